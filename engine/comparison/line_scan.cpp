#include "engine/comparison/line_scan.h"

#include <bit>
#include <cstring>

#include "engine/common/records.h"

namespace olvaren {
namespace {

#if defined(__GNUC__)
// Sixteen bytes at a time where the compiler has vector types (GCC and Clang;
// SSE2 on x86): a comparison gives -1 in each lane that matches.
using Bytes16 = signed char __attribute__((vector_size(16)));
constexpr std::size_t kVectorBytes = 16;
// Lane sums stay within a signed byte for this many vectors.
constexpr std::size_t kMostVectorsPerSum = 127;

Bytes16 load16(const char* bytes) {
  Bytes16 vector;
  std::memcpy(&vector, bytes, sizeof vector);
  return vector;
}

Bytes16 splat(char c) { return Bytes16{} + static_cast<signed char>(c); }

std::size_t lane_sum(Bytes16 sums) {
  std::size_t total = 0;
  for (std::size_t lane = 0; lane < kVectorBytes; ++lane) {
    total += static_cast<unsigned char>(sums[lane]);
  }
  return total;
}

bool any_lane(Bytes16 marks) {
  std::uint64_t halves[2];
  std::memcpy(halves, &marks, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// scan_fields over the whole vectors of text from i on (i >= 1 with the blank
// delineator, whose test looks at the byte before); i is left at the first
// byte not scanned.
void scan_vectors(const char* text, std::size_t length, std::int32_t delin, std::size_t& i,
                  FieldScan& scan) {
  const Bytes16 delimiter = splat(delineator_char(delin));
  const Bytes16 quote = splat('"');
  const bool blank = delin == kBlank;
  Bytes16 quotes{};
  while (i + kVectorBytes <= length) {
    Bytes16 sums{};
    for (std::size_t n = 0; n < kMostVectorsPerSum && i + kVectorBytes <= length;
         ++n, i += kVectorBytes) {
      const Bytes16 bytes = load16(text + i);
      Bytes16 closing = bytes == delimiter;
      if (blank) closing &= load16(text + i - 1) != delimiter;
      sums -= closing;
      quotes |= bytes == quote;
    }
    scan.closed += lane_sum(sums);
  }
  scan.quoted = scan.quoted || any_lane(quotes);
}
#else
void scan_vectors(const char*, std::size_t, std::int32_t, std::size_t&, FieldScan&) {}
#endif

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

std::uint64_t load8(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

FieldScan scan_fields(const char* text, std::size_t length, std::int32_t delin) {
  FieldScan scan;
  if (length == 0) return scan;
  const char delimiter = delineator_char(delin);
  const bool blank = delin == kBlank;
  // A blank in the first byte follows the line's start, which counts as one.
  std::size_t i = blank ? 1 : 0;
  if (blank) scan.quoted = text[0] == '"';
  scan_vectors(text, length, delin, i, scan);
  for (; i < length; ++i) {
    const char c = text[i];
    if (c == delimiter && (!blank || text[i - 1] != delimiter)) ++scan.closed;
    if (c == '"') scan.quoted = true;
  }
  return scan;
}

std::size_t fields_closed(const char* text, std::size_t length, std::int32_t delin) {
  return scan_fields(text, length, delin).closed;
}

std::size_t common_prefix(const char* a, std::size_t a_length, const char* b,
                          std::size_t b_length) {
  const std::size_t length = a_length < b_length ? a_length : b_length;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const std::uint64_t differ = load8(a + i) ^ load8(b + i);
    if (differ != 0) {
      if constexpr (kLittleEndian) {
        return i + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
      }
      break;
    }
  }
  while (i < length && a[i] == b[i]) ++i;
  return i;
}

}  // namespace olvaren
