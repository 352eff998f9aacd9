#include "workflow/report/measure_words.h"

#include <array>
#include <utility>

namespace olvaren::report {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 33> kWords = {{
    {"alpha", "share of the perturbed values that the method left unchanged (errors missed)"},
    {"beta", "share of the correct values that the method changed"},
    {"delta", "share of all cells treated wrongly: errors missed plus correct values changed"},
    {"RAE",
     "relative absolute error: sum of the absolute errors left in the data over the sum "
     "of the true values"},
    {"RRASE",
     "relative root of the sum of the squared errors left, over the sum of the true "
     "values"},
    {"RER", "range of the errors left (largest minus smallest) over the interquartile spread"},
    {"Dcat",
     "weighted category distance of the errors missed, per evaluated cell: 1 for each wrong "
     "nominal category, the number of steps for an ordinal one (not a share: above 1 is "
     "possible)"},
    {"tj", "total of the errors missed over its jackknife standard error"},
    {"AREm1", "relative error of the total (first moment) of the values left in place"},
    {"AREm2", "relative error of the sum of squares (second moment) of the values left in place"},
    {"W",
     "Stuart-Maxwell statistic: do the true and the final categories of the imputed "
     "cells have the same distribution"},
    {"D", "share of the imputed cells whose final category is not the true one"},
    {"Eps", "D less twice its sampling margin (0 when that is negative)"},
    {"Dgen",
     "distance of the final from the true categories of the imputed cells, in steps "
     "of the ordered categories"},
    {"Slope",
     "slope of the robust fit of the true on the final values through the origin "
     "(1 is best)"},
    {"t-val", "t value of the test that that slope is 1 (near 0: no sign that it is not)"},
    {"mse", "mean squared residual of that fit (lower-case mse; not the MSE of the mean below)"},
    {"R^2", "squared correlation of that fit"},
    {"dL1", "mean absolute distance between the final and the true values of the imputed cells"},
    {"dL2", "root mean squared distance between the final and the true values"},
    {"dLinf",
     "largest distance between a final and its true value (scaled by the number of "
     "pairs over their weight)"},
    {"K-S",
     "Kolmogorov-Smirnov distance: largest gap between the distribution functions of "
     "the true and the final values"},
    {"K-S_1", "area between the two distribution functions over the range of the values"},
    {"K-S_2", "area of the squared gap between the two distribution functions over the range"},
    {"m_1", "difference of the means of the final and the true values"},
    {"m_2", "difference of the second moments of the final and the true values"},
    {"MSE",
     "mean squared error of the mean of the final values as an estimate of the true mean "
     "(upper-case MSE; not the mse of the fit above)"},
    {"Case", "measures of whole records"},
    {"G",
     "probability score: how well the method's error probabilities pointed at the errors "
     "(0 is best)"},
    {"A", "share of the records holding errors that the method left untreated"},
    {"B", "share of the records without errors that the method changed"},
    {"C", "share of all records treated wrongly"},
    {"!vals", "counts of codes and cells that could not be evaluated"},
}};

constexpr std::array<std::string_view, 4> kCountWords = {
    "final values whose category code is not in the variable's list",
    "perturbed values whose category code is not in the variable's list",
    "perturbed cells that the method left missing",
    "true values whose category code is not in the variable's list",
};

}  // namespace

std::string_view measure_words(std::string_view label) {
  for (const auto& [name, words] : kWords) {
    if (name == label) return words;
  }
  return {};
}

bool is_rate(std::string_view label) {
  return label == "alpha" || label == "beta" || label == "delta" || label == "D" ||
         label == "Eps" || label == "A" || label == "B" || label == "C";
}

Better better_of(std::string_view label) {
  if (label == "Slope") return Better::kNearerOne;
  if (label == "R^2") return Better::kLarger;
  if (label == "tj" || label == "t-val" || label == "W" || label == "Case" || label == "!vals" ||
      measure_words(label).empty()) {
    return Better::kNeither;
  }
  return Better::kSmaller;
}

std::string_view count_words(std::size_t k) { return k < kCountWords.size() ? kCountWords[k] : ""; }

}  // namespace olvaren::report
