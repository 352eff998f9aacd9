#include "engine/common/padded_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/common/records.h"

namespace olvaren {
namespace {

// Compares the two parses of line, its padding filled with fill, bit for bit.
void expect_same_parse(const std::string& line, std::int32_t delin, std::int32_t num_vars,
                       DigitSet digits, char fill) {
  std::vector<char> held(line.size() + kRecordPadding, fill);
  if (!line.empty()) std::memcpy(held.data(), line.data(), line.size());
  std::vector<double> expected(static_cast<std::size_t>(num_vars), 42.0);
  constexpr std::size_t kStride = 3;
  std::vector<double> got(static_cast<std::size_t>(num_vars) * kStride, 42.0);
  const RecordStatus want =
      parse_record(line.data(), line.size(), delin, num_vars, digits, expected.data());
  ASSERT_EQ(
      parse_padded_record(held.data(), line.size(), delin, num_vars, digits, got.data(), kStride),
      want)
      << "<" << line << "> delin " << delin << " vars " << num_vars;
  if (want != RecordStatus::kOk) return;
  for (std::size_t v = 0; v < expected.size(); ++v) {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, &expected[v], sizeof a);
    std::memcpy(&b, &got[v * kStride], sizeof b);
    ASSERT_EQ(a, b) << "<" << line << "> delin " << delin << " slot " << v << ": " << expected[v]
                    << " against " << got[v * kStride];
  }
}

// A field of the kinds data files hold: plain decimals of every length
// around the fifteen exact digits, signs, points, exponents, text, quotes.
std::string random_field(std::mt19937_64& random) {
  const std::string junk = "0123456789.-+eE x\"";
  std::string field;
  switch (random() % 4) {
    case 0: {
      for (int n = static_cast<int>(random() % 6); n > 0; --n)
        field += junk[random() % junk.size()];
      return field;
    }
    default: {
      if (random() % 4 == 0) field += '-';
      const int digits = static_cast<int>(random() % 19);
      const int point = static_cast<int>(random() % (digits + 2)) - 1;
      for (int d = 0; d < digits; ++d) {
        if (d == point) field += '.';
        field += static_cast<char>('0' + random() % 10);
      }
      if (point == digits) field += '.';
      if (random() % 16 == 0) field += junk[random() % junk.size()];
      return field;
    }
  }
}

// Lines that cross the 64 bytes of one scan, with empty and long fields,
// runs of delineators and delineators at either end, for every delineator.
TEST(PaddedRecord, ParsesAsParseRecordDoes) {
  std::mt19937_64 random(20261225);
  for (int i = 0; i < 30000; ++i) {
    for (const std::int32_t delin : {kBlank, kTab, kComma}) {
      const char delimiter = delineator_char(delin);
      std::string line;
      const int fields = static_cast<int>(random() % 24);
      for (int f = 0; f < fields; ++f) {
        if (f > 0 || random() % 8 == 0) line += delimiter;
        if (random() % 10 == 0) line += delimiter;
        line += random_field(random);
      }
      if (random() % 8 == 0) line += delimiter;
      if (i % 500 == 0) line.insert(0, 1, '\0');
      const char fill = "0,. 9\n"[random() % 6];
      const auto num_vars = static_cast<std::int32_t>(1 + random() % 26);
      const DigitSet digits = random() % 2 == 0 ? DigitSet::kDigits : DigitSet::kDigitsOrPoint;
      expect_same_parse(line, delin, num_vars, digits, fill);
    }
  }
}

TEST(PaddedRecord, KeepsTheEdgesOfThePlainDecimals) {
  const std::string z(400, '0');
  for (const std::string& field : std::vector<std::string>{"0",
                                                           "-0",
                                                           "-0.0",
                                                           "5.",
                                                           ".5",
                                                           "-.5",
                                                           "-",
                                                           ".",
                                                           "-.",
                                                           "1.2.3",
                                                           "123456789012345",
                                                           "1234567890123456",
                                                           "12345678.1234567",
                                                           "1234567.12345678",
                                                           "123456789.012345",
                                                           ".000000000000001",
                                                           "-99999999999999.9",
                                                           "9007199254740993",
                                                           "1e5",
                                                           "1.5E-3",
                                                           "7x",
                                                           "+7",
                                                           "\"12\"",
                                                           " 8",
                                                           "0." + z + "1"}) {
    for (const std::int32_t delin : {kBlank, kComma}) {
      const std::string separator(1, delineator_char(delin));
      const std::string line = field + separator + field;
      expect_same_parse(line, delin, 2, DigitSet::kDigitsOrPoint, '5');
      expect_same_parse(field, delin, 1, DigitSet::kDigitsOrPoint, '.');
    }
  }
}

}  // namespace
}  // namespace olvaren
