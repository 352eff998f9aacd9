#include "engine/summary/fourth_spread.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace olvaren {
namespace {

constexpr std::int32_t kBuckets = 1024;
// Below this many values the plain selection is as fast as any.
constexpr std::int32_t kFewValues = 256;

// The 0-based places of x(q), x(q + 1), x(n - q) and x(n - q + 1).
struct Places {
  std::int32_t lower;
  std::int32_t upper;
};

// x(k) for k at the places, by two selections over the whole list.
double spread_by_selection(double* values, std::int32_t n, Places places, bool even) {
  double* const end = values + n;
  std::nth_element(values, values + places.lower, end);
  std::nth_element(values + places.lower + 1, values + places.upper, end);
  const double outer = values[places.upper] - values[places.lower];
  if (!even) return outer;
  // x(q + 1) is the least value after x(q), x(n - q) the greatest before
  // x(n - q + 1); both lie between the two places just selected.
  const double inner_low = *std::min_element(values + places.lower + 1, values + places.upper + 1);
  const double inner_high = *std::max_element(values + places.lower, values + places.upper);
  return (outer + (inner_high - inner_low)) / 2.0;
}

}  // namespace

// Only four order statistics enter the spread, so the list is not sorted: the
// values are spread over equal-width buckets between their least and greatest
// value (a bucket number never decreases with the value), the buckets holding
// the four places are gathered and only those are sorted. Where one bucket
// holds much of the list (heavily skewed values), two selections do it. Either
// way the values taken, ties included, are those a full sort puts there.
double fourth_spread(double* values, std::int32_t n) {
  if (n < 1) return 0.0;
  if (n == 1) return values[0];
  const std::int32_t p = (n + 1) / 2;
  const std::int32_t q = (p + 1) / 2;
  const Places places{q - 1, n - q};  // lower < upper for every n >= 2
  const bool even = p % 2 == 0;
  if (n < kFewValues) return spread_by_selection(values, n, places, even);

  const auto [least, greatest] = std::minmax_element(values, values + n);
  const double low = *least;
  if (low == *greatest) return 0.0;
  const double scale = static_cast<double>(kBuckets) / (*greatest - low);
  if (!(scale > 0.0) || scale == scale * 2.0) return spread_by_selection(values, n, places, even);
  const auto bucket_of = [low, scale](double x) {
    const double position = (x - low) * scale;
    return position >= kBuckets - 1 ? kBuckets - 1 : static_cast<std::int32_t>(position);
  };

  std::int32_t counts[kBuckets] = {};
  for (std::int32_t i = 0; i < n; ++i) ++counts[bucket_of(values[i])];

  // The bucket of each needed place, and how many values lie in lower buckets.
  const std::int32_t needed[4] = {places.lower, places.lower + 1, places.upper - 1, places.upper};
  std::int32_t needed_bucket[4] = {};
  std::int32_t before = 0;
  for (std::int32_t b = 0, k = 0; b < kBuckets && k < 4; ++b) {
    while (k < 4 && needed[k] < before + counts[b]) needed_bucket[k++] = b;
    before += counts[b];
  }
  bool is_needed[kBuckets] = {};
  std::int32_t gathered = 0;
  for (const std::int32_t b : needed_bucket) {
    if (!is_needed[b]) gathered += counts[b];
    is_needed[b] = true;
  }
  if (gathered > n / 8) return spread_by_selection(values, n, places, even);

  // Gather the needed buckets to the front; sorted, they keep the order of the
  // buckets, so a place moves down by the values of the buckets left out below it.
  std::partition(values, values + n, [&](double x) { return is_needed[bucket_of(x)]; });
  std::sort(values, values + gathered);
  std::int32_t left_out_below[4] = {};
  for (int k = 0; k < 4; ++k) {
    std::int32_t left_out = 0;
    for (std::int32_t b = 0; b < needed_bucket[k]; ++b) {
      if (!is_needed[b]) left_out += counts[b];
    }
    left_out_below[k] = left_out;
  }
  const auto sorted = [&](int k) { return values[needed[k] - left_out_below[k]]; };
  const double outer = sorted(3) - sorted(0);
  if (!even) return outer;
  return (outer + (sorted(2) - sorted(1))) / 2.0;
}

}  // namespace olvaren
