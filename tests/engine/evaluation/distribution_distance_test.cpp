#include "engine/evaluation/distribution_distance.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace olvaren {
namespace {

struct DistanceCase {
  const char* name;
  std::vector<double> final_values;  // sorted
  std::vector<double> final_weights;
  std::vector<double> true_values;  // sorted
  std::vector<double> true_weights;
  double total_weight;
  double largest;
  double area;
  double squared_area;
  double range;
};

// Expected values worked out by hand, step by step over the merged lists.
TEST(DistributionDistance, WalksBothSortedListsInOneMerge) {
  const std::vector<DistanceCase> cases = {
      // The tie at 1 takes the gap to the next value 2 with distance 0; the final
      // value 2 has gap 0 and distance 0.5; the true value 3 gap 1 and distance 0.
      {"tie then steps", {1, 2}, {1, 1}, {1, 3}, {1, 1}, 2, 0.5, 0, 0, 2},
      {"identical lists", {1, 2, 3}, {1, 1, 1}, {1, 2, 3}, {1, 1, 1}, 3, 0, 0, 0, 2},
      {"weights carried", {2, 4}, {1, 3}, {1, 3}, {1, 3}, 4, 0.75, 0.75, 0.5625, 3},
      {"lists weighted apart", {2, 4}, {1, 3}, {1, 3}, {3, 1}, 4, 0.75, 1.25, 0.8125, 3},
      // Ties inside a list join the tie; the last tie uses the gap to hi.
      {"ties inside lists",
       {1, 1, 2},
       {1, 1, 1},
       {1, 2, 2},
       {1, 1, 1},
       3,
       1.0 / 3,
       1.0 / 3,
       1.0 / 9,
       1},
      // The cumulative weights reach only 0.5 when the total exceeds the pairs' weight.
      {"total above the pairs", {1, 2}, {1, 1}, {1, 3}, {1, 1}, 4, 0.25, 0, 0, 2},
      {"one value each", {5}, {1}, {3}, {1}, 1, 1, 0, 0, 2},
      {"lo is rounded down", {1.5, 2.5}, {1, 1}, {1.5, 2.5}, {1, 1}, 2, 0, 0, 0, 1.5},
  };
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DistributionDistance d =
        distribution_distance(c.final_values.data(), c.final_weights.data(), c.true_values.data(),
                              c.true_weights.data(), c.final_values.size(), c.total_weight);
    EXPECT_NEAR(d.largest, c.largest, 1e-15);
    EXPECT_NEAR(d.area, c.area, 1e-15);
    EXPECT_NEAR(d.squared_area, c.squared_area, 1e-15);
    EXPECT_DOUBLE_EQ(d.range, c.range);
  }
}

// A value beyond 1e300 is still an ordinary value: the walk neither stops early
// nor reads past the end of the other list.
TEST(DistributionDistance, HugeValuesStayInsideTheLists) {
  const std::vector<double> finals = {1, 1e301};
  const std::vector<double> trues = {1, 2};
  const std::vector<double> weights = {1, 1};
  const DistributionDistance d =
      distribution_distance(finals.data(), weights.data(), trues.data(), weights.data(), 2, 2);
  EXPECT_DOUBLE_EQ(d.largest, 0.5);
  EXPECT_DOUBLE_EQ(d.area, 0.0);
  EXPECT_DOUBLE_EQ(d.range, 1e301 - 1);
}

// An infinite value (1e400 in a data file) ties with the +infinity that a used-up
// list reads as: the walk still takes it from the list that holds it, and reads
// no weight beyond either list.
TEST(DistributionDistance, InfiniteValuesAreTakenFromTheirOwnList) {
  const double infinity = std::numeric_limits<double>::infinity();
  const std::vector<double> finals = {1, 2};
  const std::vector<double> trues = {1, infinity};
  const std::vector<double> weights = {1, 1};
  const DistributionDistance d =
      distribution_distance(finals.data(), weights.data(), trues.data(), weights.data(), 2, 2);
  EXPECT_DOUBLE_EQ(d.largest, 0.5);
  EXPECT_EQ(d.range, infinity);
}

}  // namespace
}  // namespace olvaren
