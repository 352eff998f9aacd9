// A progress bar on the error output while a long engine call runs: a thread
// that redraws the line a few times a second from the process's progress
// meter. Only on a terminal and only after the work has taken a moment, so that
// short runs and output sent to a file or a pipe look as they would without it.
#ifndef OLVAREN_CLI_PROGRESS_DISPLAY_H
#define OLVAREN_CLI_PROGRESS_DISPLAY_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/common/progress.h"

namespace olvaren::cli {

class ProgressDisplay {
 public:
  // Starts the display unless quiet, or the error output is no terminal.
  explicit ProgressDisplay(bool quiet);
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;
  ~ProgressDisplay();

  // Stops the display and erases its line, before the command prints its result.
  void stop();

  // Erases the line and keeps it away while the lock is held, so that lines the
  // command prints meanwhile start at the left margin.
  [[nodiscard]] std::unique_lock<std::mutex> pause();

 private:
  void draw_until_stopped();
  void erase_locked();

  ProgressMeter meter_;
  std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable stopping_;
  bool stop_ = false;
  bool drawn_ = false;
  std::thread thread_;
};

}  // namespace olvaren::cli

#endif
