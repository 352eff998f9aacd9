#include "engine/numeric/radix_order.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace olvaren {
namespace {

// Six digits of 11 bits cover the 64 bits of a key; 2048 counters a digit stay in
// the first-level cache while a column of tens of thousands of values is dealt.
constexpr int kDigitBits = 11;
constexpr int kDigits = 6;
constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
constexpr std::uint64_t kDigitMask = kBuckets - 1;

// An unsigned key ordered as the doubles are: negative values have every bit turned
// over, the others the sign bit set. Both zeros take the key of 0.0.
std::uint64_t sort_key(double value) {
  const std::uint64_t bits = value == 0.0 ? 0 : std::bit_cast<std::uint64_t>(value);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

std::size_t digit_of(std::uint64_t key, int digit) {
  return static_cast<std::size_t>((key >> (digit * kDigitBits)) & kDigitMask);
}

// Turns the counts of one digit into the first slot of each of its buckets.
void counts_to_starts(std::int32_t* digit_counts) {
  std::int32_t start = 0;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    const std::int32_t in_bucket = digit_counts[b];
    digit_counts[b] = start;
    start += in_bucket;
  }
}

}  // namespace

bool radix_rank(const double* values, std::int32_t n, std::int32_t offset, std::int32_t stride,
                std::int32_t* ranks) {
  if (n <= 0) return true;
  const auto count = static_cast<std::size_t>(n);
  // Two arrays of keys dealt back and forth; one of positions, which takes turns with
  // ranks, followed by the counters of every digit.
  WorkArray<std::uint64_t> keys;
  WorkArray<std::int32_t> work;
  if (!keys.allocate_for_overwrite(2 * count) ||
      !work.allocate_for_overwrite(count + kBuckets * kDigits)) {
    return false;
  }
  std::uint64_t* key_arrays[2] = {keys.data(), keys.data() + count};
  std::int32_t* spare_positions = work.data();
  std::int32_t* counts = work.data() + count;
  std::memset(counts, 0, kBuckets * kDigits * sizeof(std::int32_t));
  const double* column = values + offset;
  const auto step = static_cast<std::ptrdiff_t>(stride);
  for (std::size_t i = 0; i < count; ++i) {
    const double value = column[static_cast<std::ptrdiff_t>(i) * step];
    if (std::isnan(value)) return false;
    const std::uint64_t key = sort_key(value);
    key_arrays[0][i] = key;
    for (int d = 0; d < kDigits; ++d) ++counts[d * kBuckets + digit_of(key, d)];
  }

  // Least significant digit first; dealing each digit in the order of the pass before
  // keeps equal keys in column order, so the ranks are stable. A digit every key
  // shares leaves the order as it is and is skipped.
  int digits[kDigits];
  int passes = 0;
  for (int d = 0; d < kDigits; ++d) {
    if (counts[d * kBuckets + digit_of(key_arrays[0][0], d)] != n) digits[passes++] = d;
  }
  if (passes == 0) {
    for (std::int32_t k = 0; k < n; ++k) ranks[k] = k;
    return true;
  }
  // The last pass writes each element's slot to ranks at its position. The pass
  // before it leaves its positions in the spare array, the one before that in ranks,
  // and so on back, so that no pass reads the array it writes.
  const std::int32_t* positions = nullptr;  // null: still the column order 0, 1, ...
  int from = 0;
  for (int p = 0; p < passes; ++p) {
    const int d = digits[p];
    std::int32_t* starts = counts + d * kBuckets;
    counts_to_starts(starts);
    const std::uint64_t* source_keys = key_arrays[from];
    if (p + 1 == passes) {
      for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t position =
            positions == nullptr ? static_cast<std::int32_t>(i) : positions[i];
        ranks[position] = starts[digit_of(source_keys[i], d)]++;
      }
      break;
    }
    std::uint64_t* target_keys = key_arrays[1 - from];
    std::int32_t* target_positions = (passes - 2 - p) % 2 == 0 ? spare_positions : ranks;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t key = source_keys[i];
      const std::int32_t slot = starts[digit_of(key, d)]++;
      target_keys[slot] = key;
      target_positions[slot] = positions == nullptr ? static_cast<std::int32_t>(i) : positions[i];
    }
    from = 1 - from;
    positions = target_positions;
  }
  return true;
}

bool RadixOrder::reserve(std::size_t count) {
  capacity_ = 0;
  if (!keys_[0].allocate_for_overwrite(count) || !keys_[1].allocate_for_overwrite(count) ||
      !positions_[0].allocate_for_overwrite(count) ||
      !positions_[1].allocate_for_overwrite(count) || !counts_.allocate(kBuckets * kDigits)) {
    return false;
  }
  capacity_ = count;
  return true;
}

bool RadixOrder::sort_order(const double* values, std::int32_t n, std::int32_t* order) {
  if (n <= 0) return true;
  const auto count = static_cast<std::size_t>(n);
  if (count > capacity_) return false;
  std::uint64_t* keys = keys_[0].data();
  std::uint32_t* counts = counts_.data();
  std::memset(counts, 0, kBuckets * kDigits * sizeof(std::uint32_t));
  for (std::size_t i = 0; i < count; ++i) {
    if (std::isnan(values[i])) return false;
    const std::uint64_t key = sort_key(values[i]);
    keys[i] = key;
    for (int d = 0; d < kDigits; ++d) ++counts[d * kBuckets + digit_of(key, d)];
  }

  // Least significant digit first; dealing each digit in column order keeps equal
  // keys in column order, so the order is stable. A digit every key shares is skipped.
  std::int32_t* positions = nullptr;  // null: still the column order 0, 1, ...
  int from = 0;
  for (int d = 0; d < kDigits; ++d) {
    std::uint32_t* digit_counts = counts + d * kBuckets;
    if (digit_counts[digit_of(keys_[from][0], d)] == count) continue;
    std::uint32_t start = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
      const std::uint32_t in_bucket = digit_counts[b];
      digit_counts[b] = start;
      start += in_bucket;
    }
    const std::uint64_t* source_keys = keys_[from].data();
    std::uint64_t* target_keys = keys_[1 - from].data();
    std::int32_t* target_positions = positions_[1 - from].data();
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t key = source_keys[i];
      const std::uint32_t slot = digit_counts[digit_of(key, d)]++;
      target_keys[slot] = key;
      target_positions[slot] = positions == nullptr ? static_cast<std::int32_t>(i) : positions[i];
    }
    from = 1 - from;
    positions = positions_[from].data();
  }
  if (positions == nullptr) {
    for (std::int32_t r = 0; r < n; ++r) order[r] = r;
  } else {
    std::memcpy(order, positions, count * sizeof(std::int32_t));
  }
  return true;
}

bool RadixOrder::rank(const double* values, std::int32_t n, std::int32_t* ranks) {
  if (n <= 0) return true;
  const auto count = static_cast<std::size_t>(n);
  if (count > capacity_) return false;
  if (!sort_order(values, n, ranks)) return false;
  // The position arrays are free once the order is found: one holds it while it
  // is inverted into ranks.
  std::int32_t* order = positions_[0].data();
  std::memcpy(order, ranks, count * sizeof(std::int32_t));
  for (std::int32_t r = 0; r < n; ++r) ranks[order[r]] = r;
  return true;
}

}  // namespace olvaren
