// Sorting a column of 1,000,000 doubles in place with rank_values followed by
// rearrange_by_rank, against std::stable_sort of the same values in the same run,
// on random and on already sorted input. Fixed seed; best of several repetitions.
// Exits 1 when a target is missed.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/numeric/ranking.h"

namespace {

constexpr std::int32_t kCount = 1000000;
constexpr int kRepetitions = 7;
constexpr double kMostTimesStableSort = 2.0;
constexpr double kLeastSortedSpeedup = 5.0;

template <class Sort>
double best_seconds(const std::vector<double>& input, Sort sort) {
  double best = 1e300;
  std::vector<double> column;
  for (int rep = 0; rep < kRepetitions; ++rep) {
    column = input;
    const auto start = std::chrono::steady_clock::now();
    sort(column);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
    if (!std::is_sorted(column.begin(), column.end())) {
      std::printf("column not sorted\n");
      return -1.0;
    }
  }
  return best;
}

}  // namespace

int main() {
  std::mt19937_64 random(20261224);
  std::uniform_real_distribution<double> uniform(-1e6, 1e6);
  std::vector<double> random_values(kCount);
  for (double& v : random_values) v = uniform(random);
  std::vector<double> sorted_values = random_values;
  std::sort(sorted_values.begin(), sorted_values.end());

  std::vector<std::int32_t> ranks(kCount);
  const auto rank_and_rearrange = [&ranks](std::vector<double>& column) {
    olvaren::rank_values(column.data(), kCount, 0, 1, ranks.data());
    olvaren::rearrange_by_rank(column.data(), kCount, 0, 1, ranks.data());
  };
  const auto stable_sort = [](std::vector<double>& column) {
    std::stable_sort(column.begin(), column.end());
  };

  const double ranked_random = best_seconds(random_values, rank_and_rearrange);
  const double stable_random = best_seconds(random_values, stable_sort);
  const double ranked_sorted = best_seconds(sorted_values, rank_and_rearrange);
  const double stable_sorted = best_seconds(sorted_values, stable_sort);
  if (ranked_random < 0 || stable_random < 0 || ranked_sorted < 0 || stable_sorted < 0) return 1;

  const double times_stable_sort = ranked_random / stable_random;
  const double sorted_speedup = ranked_random / ranked_sorted;
  const bool random_met = times_stable_sort <= kMostTimesStableSort;
  const bool sorted_met = sorted_speedup >= kLeastSortedSpeedup;
  std::printf("%d doubles, best of %d\n", kCount, kRepetitions);
  std::printf("random: rank_values + rearrange_by_rank %.2f ms, std::stable_sort %.2f ms\n",
              ranked_random * 1e3, stable_random * 1e3);
  std::printf("sorted: rank_values + rearrange_by_rank %.2f ms, std::stable_sort %.2f ms\n",
              ranked_sorted * 1e3, stable_sorted * 1e3);
  std::printf("random input: %.2f x std::stable_sort (floor: at most %.1f x) %s\n",
              times_stable_sort, kMostTimesStableSort, random_met ? "met" : "MISSED");
  std::printf("sorted input: %.1f x faster than random input (floor: at least %.1f x) %s\n",
              sorted_speedup, kLeastSortedSpeedup, sorted_met ? "met" : "MISSED");
  // A missed target fails the run, so that a script running the benches sees it.
  return random_met && sorted_met ? 0 : 1;
}
