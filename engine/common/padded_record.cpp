#include "engine/common/padded_record.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/common/values.h"

namespace olvaren {
namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;
constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0F;
// The most digits whose integer and power of ten are both exact doubles.
constexpr unsigned kMostExactDigits = 15;
constexpr std::uint64_t kIntegerPowers[] = {1,
                                            10,
                                            100,
                                            1000,
                                            10000,
                                            100000,
                                            1000000,
                                            10000000,
                                            100000000,
                                            1000000000,
                                            10000000000,
                                            100000000000,
                                            1000000000000,
                                            10000000000000,
                                            100000000000000,
                                            1000000000000000};
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The helpers of the field loop are inlined into it, so that the conversions
// of neighbouring fields overlap.
#if defined(__GNUC__)
#define OLVAREN_FIELD_STEP [[gnu::always_inline]] inline
#else
#define OLVAREN_FIELD_STEP inline
#endif

OLVAREN_FIELD_STEP std::uint64_t load8(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The high bit of every byte of word that is not an ASCII digit; no byte
// carries into the next.
OLVAREN_FIELD_STEP std::uint64_t non_digits(std::uint64_t word) {
  const std::uint64_t offset = word ^ (kEachByte * '0');
  return (((offset & ~kHighBits) + kEachByte * (0x80 - 10)) | offset) & kHighBits;
}

// The high bit of every byte of word that equals the byte every byte of
// pattern holds.
OLVAREN_FIELD_STEP std::uint64_t equal_bytes(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t offset = word ^ pattern;
  return ~(((offset & ~kHighBits) + ~kHighBits) | offset) & kHighBits;
}

// Bit i set for each byte i of text[0, 64) that is the delimiter.
#if defined(__SSE2__)
OLVAREN_FIELD_STEP std::uint64_t delimiter_mask(const char* text, std::uint64_t pattern) {
  using Bytes16 = char __attribute__((vector_size(16)));
  const Bytes16 delimiter = Bytes16{} + static_cast<char>(pattern);
  std::uint64_t mask = 0;
  for (std::size_t v = 0; v < 4; ++v) {
    Bytes16 bytes;
    std::memcpy(&bytes, text + 16 * v, sizeof bytes);
    const auto marks = static_cast<unsigned>(__builtin_ia32_pmovmskb128(bytes == delimiter));
    mask |= static_cast<std::uint64_t>(marks) << (16 * v);
  }
  return mask;
}
#else
OLVAREN_FIELD_STEP std::uint64_t delimiter_mask(const char* text, std::uint64_t pattern) {
  // Gathers the high bit of each byte into the top byte, in byte order.
  constexpr std::uint64_t kGather = 0x0102040810204080;
  std::uint64_t mask = 0;
  for (unsigned w = 0; w < 8; ++w) {
    const std::uint64_t marks = equal_bytes(load8(text + 8 * w), pattern);
    mask |= ((marks >> 7) * kGather >> 56) << (8 * w);
  }
  return mask;
}
#endif

// The integer the first count (0 to 8) digits of word write, the first digit
// in the lowest byte: the digits move to the top, zeros before them (in two
// shifts, so that a count of 0 leaves 0), and pairs, fours and eights of digits
// are joined in turn.
OLVAREN_FIELD_STEP std::uint64_t eight_digits(std::uint64_t word, unsigned count) {
  const unsigned half_shift = 32 - 4 * count;
  std::uint64_t value = ((word & kLowNibbles) << half_shift) << half_shift;
  value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FF;
  value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFF;
  return (value * 10000 + (value >> 32)) & 0xFFFFFFFF;
}

// The bytes of a word below byte count (0 to 8).
constexpr std::uint64_t kLowBytes[] = {0,
                                       0xFF,
                                       0xFFFF,
                                       0xFFFFFF,
                                       0xFFFFFFFF,
                                       0xFFFFFFFFFF,
                                       0xFFFFFFFFFFFF,
                                       0xFFFFFFFFFFFFFF,
                                       0xFFFFFFFFFFFFFFFF};

// The bytes of low below byte count (0 to 8), the bytes of high from there.
OLVAREN_FIELD_STEP std::uint64_t join_at(std::uint64_t low, std::uint64_t high, unsigned count) {
  return (low & kLowBytes[count]) | (high & ~kLowBytes[count]);
}

// A field's value as a quotient, so that the divisions of a run of fields are
// made together, independently of the parse of the fields.
struct Quotient {
  double numerator;
  double divisor;
};

// The value of the field text[0, length) (length > 0) as field_value gives it
// for the digit set. A field that is wholly a plain decimal (an optional minus
// sign, 1 to 15 digits with an optional point) is converted here from two words:
// the point is taken out of them, the digits checked and joined; its value is
// their integer divided by the power of ten of the fraction. Both are exact
// doubles, so the quotient is the correctly rounded decimal, as
// read_plain_decimal gives it (with the sign of the integer, as its sign).
// Any other field goes to field_value, over 1.
OLVAREN_FIELD_STEP Quotient padded_field_value(const char* text, std::size_t length,
                                               DigitSet digits) {
  constexpr std::size_t kMostPlainBytes = 16;  // 15 digits and a point
  constexpr std::uint64_t kPoints = kEachByte * '.';
  const bool negative = text[0] == '-';
  const char* const first = text + (negative ? 1 : 0);
  const std::size_t rest = length - (negative ? 1 : 0);
  if (std::endian::native != std::endian::little || rest == 0 || rest > kMostPlainBytes)
    return Quotient{field_value(text, length, digits), 1.0};
  const auto bytes = static_cast<unsigned>(rest);
  std::uint64_t low = load8(first);
  std::uint64_t high = load8(first + 8);
  const std::uint64_t low_points = equal_bytes(low, kPoints) & kLowBytes[bytes < 8 ? bytes : 8];
  const std::uint64_t high_points =
      equal_bytes(high, kPoints) & kLowBytes[bytes < 8 ? 0 : bytes - 8];
  // The point's byte, or bytes when there is none; without branches, since
  // fields with and without a point alternate.
  const unsigned low_at = static_cast<unsigned>(std::countr_zero(low_points)) / 8;
  const unsigned high_at = static_cast<unsigned>(std::countr_zero(high_points)) / 8;
  const unsigned point = low_at < 8 ? low_at : (high_at < 8 ? 8 + high_at : bytes);
  const bool has_point = point < bytes;
  const unsigned total = bytes - (has_point ? 1 : 0);
  const unsigned fraction = has_point ? total - point : 0;
  // The bytes from the point on move down one place.
  low = join_at(low, load8(first + 1), point < 8 ? point : 8);
  high = join_at(high, load8(first + 9), point < 8 ? 0 : point - 8);
  const unsigned low_count = total < 8 ? total : 8;
  const unsigned high_count = total - low_count;
  if (total == 0 || total > kMostExactDigits ||
      ((non_digits(low) & kLowBytes[low_count]) | (non_digits(high) & kLowBytes[high_count])) != 0)
    return Quotient{field_value(text, length, digits), 1.0};
  const auto mantissa = static_cast<double>(
      eight_digits(low, low_count) * kIntegerPowers[high_count] + eight_digits(high, high_count));
  return Quotient{negative ? -mantissa : mantissa, kPowersOfTen[fraction]};
}

// The values of a run of fields into their slots: a record's, or 64 fields at a time.
class QuotientRun {
 public:
  QuotientRun(double* values, std::size_t stride) : values_(values), stride_(stride) {}

  void add(Quotient quotient) {
    run_[count_++] = quotient;
    if (count_ == kMostFields) write();
  }

  void write() {
    for (std::size_t k = 0; k < count_; ++k, values_ += stride_)
      *values_ = run_[k].numerator / run_[k].divisor;
    count_ = 0;
  }

 private:
  static constexpr std::size_t kMostFields = 64;

  double* values_;
  std::size_t stride_;
  std::size_t count_ = 0;
  Quotient run_[kMostFields];  // written before it is read
};

}  // namespace

RecordStatus parse_padded_record(const char* line, std::size_t length, std::int32_t delin,
                                 std::int32_t num_vars, DigitSet inner_digits, double* values,
                                 std::size_t stride) {
  if (num_vars < 1) return RecordStatus::kOk;
  if (length > 0 && line[0] == '\0') return RecordStatus::kTooFewFields;
  const DigitSet digits = delin == kBlank ? DigitSet::kDigits : inner_digits;
  const std::uint64_t pattern = kEachByte * static_cast<unsigned char>(delineator_char(delin));
  const bool blank = delin == kBlank;
  constexpr std::size_t kBlockBytes = 64;
  QuotientRun run(values, stride);
  std::int32_t slot = 0;
  std::size_t field = 0;  // where the current field starts
  // The delineators of each 64 bytes are found at once; the fields between
  // them are converted independently of each other.
  for (std::size_t block = 0; block < length; block += kBlockBytes) {
    std::uint64_t mask = delimiter_mask(line + block, pattern);
    if (length - block < kBlockBytes) mask &= (std::uint64_t{1} << (length - block)) - 1;
    while (mask != 0) {
      const std::size_t stop = block + static_cast<std::size_t>(std::countr_zero(mask));
      mask &= mask - 1;
      // With the blank delineator an empty field is skipped: runs of blanks
      // count as one separator.
      if (stop == field) {
        ++field;
        if (blank) continue;
        run.add(Quotient{kMissing, 1.0});
      } else {
        run.add(padded_field_value(line + field, stop - field, digits));
        field = stop + 1;
      }
      if (++slot == num_vars) {
        run.write();
        return RecordStatus::kOk;
      }
    }
  }
  if (slot + 1 < num_vars) return RecordStatus::kTooFewFields;
  // The text after the last delineator is the last field, never skipped; it
  // uses the plain digit set.
  run.add(field == length ? Quotient{kMissing, 1.0}
                          : padded_field_value(line + field, length - field, DigitSet::kDigits));
  run.write();
  return RecordStatus::kOk;
}

}  // namespace olvaren
