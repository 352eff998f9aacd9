#include "cli/progress_display.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "cli/progress_bar.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace olvaren::cli {
namespace {

// Short work prints nothing: the bar appears only after this long.
constexpr std::chrono::milliseconds kFirstDraw{1500};
constexpr std::chrono::milliseconds kRedraw{250};
constexpr std::size_t kDefaultColumns = 80;

bool error_output_is_terminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return ::isatty(STDERR_FILENO) == 1;
#endif
}

std::size_t terminal_columns() {
#if !defined(_WIN32)
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
  return kDefaultColumns;
}

}  // namespace

ProgressDisplay::ProgressDisplay(bool quiet) : start_(std::chrono::steady_clock::now()) {
  if (quiet || !error_output_is_terminal()) return;
  set_progress_meter(&meter_);
  try {
    thread_ = std::thread(&ProgressDisplay::draw_until_stopped, this);
  } catch (const std::system_error&) {
    set_progress_meter(nullptr);  // the work goes on without a display
  }
}

ProgressDisplay::~ProgressDisplay() { stop(); }

void ProgressDisplay::stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  stopping_.notify_all();
  thread_.join();
  set_progress_meter(nullptr);
  const std::lock_guard<std::mutex> lock(mutex_);
  erase_locked();
}

std::unique_lock<std::mutex> ProgressDisplay::pause() {
  std::unique_lock<std::mutex> lock(mutex_);
  erase_locked();
  return lock;
}

void ProgressDisplay::erase_locked() {
  if (!drawn_) return;
  // The line's start, and everything to its right cleared.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

void ProgressDisplay::draw_until_stopped() {
  std::unique_lock<std::mutex> lock(mutex_);
  auto next = start_ + kFirstDraw;
  while (!stopping_.wait_until(lock, next, [this] { return stop_; })) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    // One column short of the width, so that the terminal never wraps the line.
    const std::string line =
        progress_bar_text(meter_.done(), meter_.total(), elapsed, terminal_columns() - 1);
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    drawn_ = true;
    next += kRedraw;
  }
}

}  // namespace olvaren::cli
