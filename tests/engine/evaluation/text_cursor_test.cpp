#include "engine/evaluation/text_cursor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/number_texts.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::TempDir;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The texts that strtod reads to their end, as the numbers of a file are written.
std::vector<std::string> whole_numbers() {
  std::vector<std::string> texts = testing::edge_number_texts();
  const std::vector<std::string> generated = testing::generated_number_texts(20260516, 3000);
  texts.insert(texts.end(), generated.begin(), generated.end());
  std::erase_if(texts, [](const std::string& text) {
    return testing::strtod_reading(text).length != text.size();
  });
  return texts;
}

std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Numbers read one by one, blank- and line-separated, give strtod's doubles bit for bit.
TEST(TextCursor, ReadsRealsAsStrtodDoes) {
  const std::vector<std::string> texts = whole_numbers();
  std::string contents;
  for (std::size_t n = 0; n < texts.size(); ++n) contents += texts[n] + (n % 3 == 2 ? "\n" : "  ");
  const TempDir dir;
  const std::unique_ptr<std::FILE, FileCloser> file(
      std::fopen(dir.write("numbers.txt", contents).c_str(), "rb"));
  TextCursor cursor(file.get());
  for (const std::string& text : texts) {
    double value = 0.0;
    ASSERT_EQ(cursor.read_real(value), TextStatus::kOk) << text;
    EXPECT_EQ(bits(value), testing::strtod_reading(text).bits) << text << " read as " << value;
  }
  double after = 0.0;
  EXPECT_EQ(cursor.read_real(after), TextStatus::kEnd);
}

// Difference lines of two record numbers and two values: read at once when the
// values are plain, else number by number, as the differences files are read,
// with strtod's doubles either way.
TEST(TextCursor, ReadsDifferenceLinesAsStrtodDoes) {
  const std::vector<std::string> texts = whole_numbers();
  std::string contents;
  for (std::size_t n = 0; n + 1 < texts.size(); n += 2) {
    contents += " " + std::to_string(n) + " 7 " + texts[n] + " " + texts[n + 1] + " \n";
  }
  const TempDir dir;
  const std::unique_ptr<std::FILE, FileCloser> file(
      std::fopen(dir.write("diff.txt", contents).c_str(), "rb"));
  TextCursor cursor(file.get());
  int taken_at_once = 0;
  for (std::size_t n = 0; n + 1 < texts.size(); n += 2) {
    SCOPED_TRACE(texts[n] + " " + texts[n + 1]);
    std::int64_t record = 0;
    std::int64_t variable = 0;
    double first = 0.0;
    double second = 0.0;
    TextStatus status = cursor.read_plain_record(record, variable, first, second, -1.0);
    if (status == TextStatus::kOk) {
      ++taken_at_once;
    } else {
      ASSERT_EQ(status, TextStatus::kNotNumber);
      ASSERT_EQ(cursor.read_integer(record), TextStatus::kOk);
      ASSERT_EQ(cursor.read_integer(variable), TextStatus::kOk);
      ASSERT_EQ(cursor.read_real(first), TextStatus::kOk);
      ASSERT_EQ(cursor.read_real(second), TextStatus::kOk);
    }
    EXPECT_EQ(record, static_cast<std::int64_t>(n));
    EXPECT_EQ(variable, 7);
    EXPECT_EQ(bits(first), testing::strtod_reading(texts[n]).bits) << first;
    EXPECT_EQ(bits(second), testing::strtod_reading(texts[n + 1]).bits) << second;
  }
  // Both ways are taken.
  EXPECT_GT(taken_at_once, 100);
  EXPECT_LT(taken_at_once, static_cast<int>(texts.size() / 2));
}

}  // namespace
}  // namespace olvaren
