// The rows of the results table that every variable has, in the order they are
// written: the editing and error measures, then the imputation measures. The
// record rows (Case, G, A, B, C, !vals) follow at the positions of RowLayout.
#ifndef OLVAREN_ENGINE_EVALUATION_RESULTS_ROWS_H
#define OLVAREN_ENGINE_EVALUATION_RESULTS_ROWS_H

#include <cstdint>

namespace olvaren::measure_row {

enum MeasureRow : std::int32_t {
  kAlpha = 0,
  kBeta = 1,
  kDelta = 2,
  kRae = 3,
  kRrase = 4,
  kRer = 5,
  kDcat = 6,
  kTj = 7,
  kArem1 = 8,
  kArem2 = 9,
  kW = 10,  // the first imputation measure
  kD = 11,
  kEps = 12,
  kDgen = 13,
  kSlope = 14,
  kTValue = 15,
  kFitMse = 16,
  kRSquared = 17,
  kDL1 = 18,
  kDL2 = 19,
  kDLinf = 20,
  kKs = 21,
  kKs1 = 22,
  kKs2 = 23,
  kM1 = 24,
  kM2 = 25,
  kMse = 26,
};

// The rows of the editing measures alone, and of all measures.
inline constexpr std::int32_t kEditingCount = kW;
inline constexpr std::int32_t kCount = kMse + 1;

}  // namespace olvaren::measure_row

#endif
