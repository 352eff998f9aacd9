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

}  // namespace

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
