// The layout of the summary statistics file, line by line. The evaluation
// engine reads these labels back, so each keeps its trailing blanks exactly.
// Every line ends with CR LF.
#ifndef OLVAREN_ENGINE_SUMMARY_SUMMARY_FILE_H
#define OLVAREN_ENGINE_SUMMARY_SUMMARY_FILE_H

#include <cstdint>

#include "engine/common/output_file.h"

namespace olvaren {

// The four sums of a continuous variable, in the order the file holds them.
struct ContinuousSums {
  double s1 = 0.0;  // weighted sum
  double s2 = 0.0;  // weighted sum of squares
  double m = 0.0;   // running mean
  double q = 0.0;   // running sum of squared deviations
};

// The six head lines: title, numbers of observations and of variables, and the
// label of the sum of weights.
void write_summary_head(OutputFile& out, std::int32_t num_obs, std::int32_t num_vars);

// The value line of the sum of weights.
void write_sum_of_weights(OutputFile& out, double sum_of_weights);

// The name and type lines that open a variable block.
void write_variable_head(OutputFile& out, const char* name, std::int32_t type);

// The spread and sums of a continuous variable.
void write_continuous_part(OutputFile& out, double iqr, const ContinuousSums& sums);

// The category count and the codes of a categorical variable, codes[0, count).
void write_categorical_part(OutputFile& out, std::int32_t count, const std::int32_t* codes);

// The variance value that closes a variable block.
void write_variance(OutputFile& out, double variance);

// The end label, the use_weights value and the label of the weights part.
void write_weights_head(OutputFile& out, std::int32_t use_weights);

// One line of the weights part for weights held in a variable.
void write_observation_weight(OutputFile& out, double weight);

// The line of the weights part that names a weights file.
void write_weights_file_name(OutputFile& out, const char* path);

}  // namespace olvaren

#endif
