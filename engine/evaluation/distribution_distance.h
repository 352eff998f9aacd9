// The distance between the distribution of the final values and that of the
// true values of a variable's imputed pairs (the K-S rows of the results table).
#ifndef OLVAREN_ENGINE_EVALUATION_DISTRIBUTION_DISTANCE_H
#define OLVAREN_ENGINE_EVALUATION_DISTRIBUTION_DISTANCE_H

#include <cstddef>

namespace olvaren {

struct DistributionDistance {
  double largest = 0.0;       // K: the largest distance of the two step functions
  double area = 0.0;          // S_1: the distance summed over the gaps between values
  double squared_area = 0.0;  // S_2: the squared distance summed over the same gaps
  double range = 0.0;         // R = hi - lo
};

// Walks the final values and the true values, each sorted ascending with its
// weights, in one merge; the cumulative weights are divided by total_weight.
// count >= 1 values in each list.
[[nodiscard]] DistributionDistance distribution_distance(const double* final_values,
                                                         const double* final_weights,
                                                         const double* true_values,
                                                         const double* true_weights,
                                                         std::size_t count, double total_weight);

}  // namespace olvaren

#endif
