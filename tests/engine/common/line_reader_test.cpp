#include "engine/common/line_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using olvaren::testing::TempDir;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::vector<std::string> all_lines(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  LineReader reader(file.get());
  std::vector<std::string> lines;
  Line line;
  while (reader.next_line(line) == ReadStatus::kOk) lines.emplace_back(line.text, line.length);
  return lines;
}

TEST(LineReader, ReadsLfAndCrLfLinesAndALastLineWithoutEnd) {
  const TempDir dir;
  EXPECT_EQ(all_lines(dir.write("a.txt", "1 2\r\n3 4\n\r\n5 6")),
            (std::vector<std::string>{"1 2", "3 4", "", "5 6"}));
  EXPECT_EQ(all_lines(dir.write("b.txt", "")), std::vector<std::string>{});
  EXPECT_EQ(all_lines(dir.write("c.txt", "x\n")), std::vector<std::string>{"x"});
}

// Lines that straddle every buffer boundary, including ones longer than the
// initial buffer, come back whole.
TEST(LineReader, ReadsLinesAcrossBufferBoundaries) {
  const TempDir dir;
  std::vector<std::string> expected;
  std::string contents;
  for (std::size_t length : {1u, 65535u, 65536u, 65537u, 200000u, 3u, 131072u}) {
    expected.push_back(std::string(length, static_cast<char>('a' + length % 26)));
    contents += expected.back() + "\r\n";
  }
  EXPECT_EQ(all_lines(dir.write("long.txt", contents)), expected);
}

// With a bound, a line up to it is read and a longer one ends the reading with
// kTooLong, whether it ends in the first buffer, beyond it, or with the file.
TEST(LineReader, RefusesALineLongerThanItsBound) {
  const TempDir dir;
  struct Case {
    std::size_t bound;
    std::string contents;
    std::vector<std::string> lines;  // read before the line refused, or all of them
    bool too_long;
  };
  const std::string ten(10, 'x');
  const std::string long_line(200000, 'y');
  const std::vector<Case> cases = {
      {10, ten + "\n" + ten + "\r\nz", {ten, ten, "z"}, false},
      {10, ten + "\n" + ten + "x\nz\n", {ten}, true},
      {10, "a\n" + ten + "x", {"a"}, true},
      {200000, "a\n" + long_line + "\r\nb", {"a", long_line, "b"}, false},
      {100000, "a\n" + long_line + "\nb\n", {"a"}, true},
      {100000, long_line, {}, true},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.bound);
    SCOPED_TRACE(one.contents.substr(0, 30));
    FilePtr file(std::fopen(dir.write("bound.txt", one.contents).c_str(), "rb"));
    LineReader reader(file.get(), one.bound);
    std::vector<std::string> lines;
    Line line;
    ReadStatus status = ReadStatus::kOk;
    while ((status = reader.next_line(line)) == ReadStatus::kOk) {
      lines.emplace_back(line.text, line.length);
    }
    EXPECT_EQ(lines, one.lines);
    EXPECT_EQ(status, one.too_long ? ReadStatus::kTooLong : ReadStatus::kEnd);
    EXPECT_EQ(reader.next_line(line), ReadStatus::kEnd);
  }
}

TEST(LineReader, ReadsFreeFormatNumbersAcrossLines) {
  const TempDir dir;
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string path =
      dir.write("free.txt", "1 2.5\n\n  -3e1 1e+020\t" + tiny + " -" + tiny + " 4abc");
  FilePtr file(std::fopen(path.c_str(), "rb"));
  LineReader reader(file.get());
  std::vector<double> values;
  double value = 0;
  while (reader.next_number(value) == ReadStatus::kOk) values.push_back(value);
  EXPECT_EQ(values, (std::vector<double>{1, 2.5, -30, 1e20, 0, -0.0, 4}));
  ASSERT_EQ(values.size(), 7u);
  EXPECT_TRUE(std::signbit(values[5]));
}

std::vector<double> all_numbers(const std::string& path) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  LineReader reader(file.get());
  std::vector<double> values;
  double value = 0;
  while (reader.next_number(value) == ReadStatus::kOk) values.push_back(value);
  return values;
}

// Numbers that touch each other, an exponent without digits, and numbers that
// straddle the end of the reader's first buffer (64 KiB).
TEST(LineReader, ReadsFreeFormatNumbersThatTouchOrStraddleTheBuffer) {
  const TempDir dir;
  EXPECT_EQ(all_numbers(dir.write("touch.txt", "1-2+3.5-4e1-.5")),
            (std::vector<double>{1, -2, 3.5, -40, -0.5}));
  EXPECT_EQ(all_numbers(dir.write("exponent.txt", "5e 6")), (std::vector<double>{5}));
  for (std::size_t blanks : {65530u, 65534u, 65535u, 65536u}) {
    SCOPED_TRACE(blanks);
    const std::string path =
        dir.write("straddle.txt", std::string(blanks, ' ') + "12345.678e2 7e+");
    EXPECT_EQ(all_numbers(path), (std::vector<double>{1234567.8, 7}));
  }
}

}  // namespace
}  // namespace olvaren
