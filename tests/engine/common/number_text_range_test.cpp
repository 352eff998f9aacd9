#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/number_text.h"
#include "engine/common/records.h"
#include "tests/support/number_texts.h"

namespace olvaren {
namespace {

using testing::StrtodReading;

// Every reader of a number text gives strtod's double, bit for bit, and reads
// the prefix strtod reads: the general reader always, the plain-decimal reader
// whenever it takes the text, and a field's value in a record.
void expect_strtod_values(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const StrtodReading expected = testing::strtod_reading(text);
    ASSERT_GT(expected.length, 0u);
    EXPECT_EQ(number_prefix_length(text.data(), text.size()), expected.length);
    double value = 1.0;
    ASSERT_TRUE(read_number_prefix(text.data(), text.size(), value));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), expected.bits) << value;
    std::size_t used = 0;
    double plain = 1.0;
    if (read_plain_decimal(text.data(), text.size(), plain, used)) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(plain), expected.bits) << plain;
      EXPECT_EQ(used, expected.length);
    }
    const double field = field_value(text.data(), text.size(), DigitSet::kDigits);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(field), expected.bits) << field;
  }
}

TEST(NumberTextRange, ReadsTheEdgesOfTheDoubleRangeAsStrtodDoes) {
  expect_strtod_values(testing::edge_number_texts());
}

TEST(NumberTextRange, ReadsGeneratedTextsNearTheEdgesAsStrtodDoes) {
  expect_strtod_values(testing::generated_number_texts(20260515, 5000));
}

TEST(NumberTextRange, ThePlainDecimalReaderTakesUpToFifteenDigits) {
  // The fast path is taken where it is exact, so the table above reaches it.
  const struct {
    const char* text;
    bool taken;
  } cases[] = {{"999999999999999", true},
               {"-0.00000000000001", true},
               {"5.", true},
               {"1234567890123456", false},
               {"1e5", false},
               {"+1", false}};
  for (const auto& c : cases) {
    double value = 0.0;
    std::size_t used = 0;
    EXPECT_EQ(read_plain_decimal(c.text, std::char_traits<char>::length(c.text), value, used),
              c.taken)
        << c.text;
  }
}

}  // namespace
}  // namespace olvaren
