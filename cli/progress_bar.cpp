#include "cli/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace olvaren::cli {
namespace {

constexpr double kMegabyte = 1e6;
constexpr double kGigabyte = 1e9;
// A bar narrower than this says nothing the share in figures does not.
constexpr std::size_t kNarrowestBar = 10;
constexpr int kSpinnerTurnsPerSecond = 4;

// Seconds as m:ss, or h:mm:ss from an hour on.
std::string clock_time(double seconds) {
  const auto whole = static_cast<long long>(std::max(0.0, std::round(seconds)));
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

// done and total in megabytes, or in gigabytes from a gigabyte of total on.
std::string amounts(std::uint64_t done, std::uint64_t total) {
  char text[64];
  if (static_cast<double>(total) >= kGigabyte) {
    std::snprintf(text, sizeof text, "%.2f/%.2f GB", static_cast<double>(done) / kGigabyte,
                  static_cast<double>(total) / kGigabyte);
  } else {
    std::snprintf(text, sizeof text, "%.1f/%.1f MB", static_cast<double>(done) / kMegabyte,
                  static_cast<double>(total) / kMegabyte);
  }
  return text;
}

std::string fitted(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

std::string busy_text(double elapsed_seconds, std::size_t width) {
  static constexpr char kTurns[] = {'|', '/', '-', '\\'};
  const auto turn =
      static_cast<std::size_t>(std::max(0.0, elapsed_seconds) * kSpinnerTurnsPerSecond) %
      sizeof kTurns;
  return fitted(std::string(1, kTurns[turn]) + " working, " + clock_time(elapsed_seconds), width);
}

}  // namespace

std::string progress_bar_text(std::uint64_t done, std::uint64_t total, double elapsed_seconds,
                              std::size_t width) {
  if (total == 0 || done == 0 || elapsed_seconds <= 0.0) return busy_text(elapsed_seconds, width);
  done = std::min(done, total);
  const double share = static_cast<double>(done) / static_cast<double>(total);
  const double rate = static_cast<double>(done) / elapsed_seconds;
  const double left = static_cast<double>(total - done) / rate;
  char figures[128];
  std::snprintf(figures, sizeof figures, " %3d%%  %s  %.1f MB/s  %s left",
                static_cast<int>(share * 100.0), amounts(done, total).c_str(), rate / kMegabyte,
                clock_time(left).c_str());
  const std::string tail = figures;
  if (width < tail.size() + 2 + kNarrowestBar) {
    return fitted(tail.substr(tail.find_first_not_of(' ')), width);
  }
  const std::size_t inside = width - tail.size() - 2;
  const auto filled = static_cast<std::size_t>(share * static_cast<double>(inside));
  std::string line = "[";
  line.append(filled, '=');
  if (filled < inside) {
    line.push_back('>');
    line.append(inside - filled - 1, ' ');
  }
  return line + "]" + tail;
}

}  // namespace olvaren::cli
