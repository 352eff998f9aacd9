// The line of the progress display: bar, share, amounts, speed and time left
// for a given count, and the turning mark while nothing is counted.
#include "cli/progress_bar.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using olvaren::cli::progress_bar_text;

struct Case {
  const char* what;
  std::uint64_t done;
  std::uint64_t total;
  double elapsed;
  std::size_t width;
  const char* expected;
};

TEST(ProgressBar, DrawsTheShareDoneTheSpeedAndTheTimeLeft) {
  constexpr std::uint64_t kMb = 1000000;
  // clang-format off
  const Case cases[] = {
      {"a quarter in 2 s", 25 * kMb, 100 * kMb, 2.0, 60,
       "[====>           ]  25%  25.0/100.0 MB  12.5 MB/s  0:06 left"},
      {"all done", 100 * kMb, 100 * kMb, 4.0, 60,
       "[===============] 100%  100.0/100.0 MB  25.0 MB/s  0:00 left"},
      {"more done than counted is all done", 120 * kMb, 100 * kMb, 4.0, 60,
       "[===============] 100%  100.0/100.0 MB  25.0 MB/s  0:00 left"},
      {"gigabytes and hours", 1000 * kMb, 4000 * kMb, 1200.0, 70,
       "[======>                  ]  25%  1.00/4.00 GB  0.8 MB/s  1:00:00 left"},
      {"too narrow for a bar", 25 * kMb, 100 * kMb, 2.0, 50,
       "25%  25.0/100.0 MB  12.5 MB/s  0:06 left"},
      {"too narrow for the figures", 25 * kMb, 100 * kMb, 2.0, 12, "25%  25.0/10"},
      {"nothing counted yet", 0, 0, 5.8, 60, "\\ working, 0:06"},
      {"nothing read yet", 0, 100 * kMb, 0.1, 60, "| working, 0:00"},
      {"a quarter turn later", 0, 100 * kMb, 0.3, 60, "/ working, 0:00"},
      {"busy and narrow", 0, 0, 1.0, 5, "| wor"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string line = progress_bar_text(c.done, c.total, c.elapsed, c.width);
    EXPECT_EQ(line, c.expected) << c.what;
    EXPECT_LE(line.size(), c.width) << c.what;
    // A line with a bar fills the width, so that it covers the line before it.
    if (line[0] == '[') {
      EXPECT_EQ(line.size(), c.width) << c.what;
    }
  }
}

}  // namespace
