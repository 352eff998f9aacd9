// Readers of the evaluation's description of the true data: the summary
// statistics file, the weights, and the header of a differences file.
#ifndef OLVAREN_ENGINE_EVALUATION_EVAL_INPUTS_H
#define OLVAREN_ENGINE_EVALUATION_EVAL_INPUTS_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/common/error_pair.h"
#include "engine/common/work_array.h"
#include "engine/evaluation/text_cursor.h"

namespace olvaren {

// One variable as the summary statistics file describes it.
struct VariableInfo {
  std::size_t name_offset = 0;
  std::size_t name_length = 0;
  std::int32_t type = 0;  // 1 continuous, 2 ordinal, other values categorical
  std::int32_t ncat = 0;  // 0 for a continuous variable (type 1 or below)
  std::size_t code_offset = 0;
  double iqr = 0.0;
  double s1 = 0.0;  // weighted sum
  double s2 = 0.0;  // weighted sum of squares
  double m = 0.0;   // running mean with weights w^2
  double q = 0.0;   // running sum of squared deviations with weights w^2
  double var = 0.0;
};

struct SummaryStatistics {
  std::int32_t num_obs = 0;
  std::int32_t num_vars = 0;
  double total_weight = 0.0;  // W
  std::int64_t use_weights = 0;
  // Grows with the variable blocks the file holds, whatever count it states.
  GrowingArray<VariableInfo> variables;
  GrowingArray<char> names;
  GrowingArray<std::int32_t> codes;

  [[nodiscard]] std::string_view name(std::int32_t variable) const {
    const VariableInfo& info = variables[static_cast<std::size_t>(variable)];
    return {names.data() + info.name_offset, info.name_length};
  }
  [[nodiscard]] const std::int32_t* codes_of(std::int32_t variable) const {
    return codes.data() + variables[static_cast<std::size_t>(variable)].code_offset;
  }
};

// Reads the summary statistics file from its title line up to and including the
// use-weights number. Errors (3, item), (99, allocation).
[[nodiscard]] ErrorPair read_summary(TextCursor& source, SummaryStatistics& summary);

// Skips the "//Weights" line and reads the line naming the weights file; the name
// (the text between "<file>" and "<\file>", empty without "<file>") is stored
// NUL-terminated into name.
[[nodiscard]] ErrorPair read_weights_file_name(TextCursor& source, GrowingArray<char>& name);

// The name under which the weights file named in the summary statistics file
// sum_file is opened, stored NUL-terminated into path: a relative name is taken
// beside the summary statistics file when a file of that name is there, and as
// given (from the current folder) otherwise. Errors (99, allocation).
[[nodiscard]] ErrorPair weights_file_path(const char* sum_file, const char* name,
                                          GrowingArray<char>& path);

// The weight of every data record, with the sums Wt and W2.
struct WeightTable {
  bool weighted = false;
  // Grows with the weights read, whatever number of records the file states.
  GrowingArray<double> weights;
  double sum = 0.0;          // Wt
  double sum_squares = 0.0;  // W2

  [[nodiscard]] double weight(std::int32_t record) const {
    return weighted ? weights[static_cast<std::size_t>(record)] : 1.0;
  }
};

// Every record weighs 1.0.
void set_unit_weights(std::int32_t num_obs, WeightTable& table);

// Reads num_obs weights from source and checks them against the sum of weights W.
// Errors (14, 2 / 3 / 4 / 51 / 52), (99, allocation).
[[nodiscard]] ErrorPair read_weights(TextCursor& source, std::int32_t num_obs, double total_weight,
                                     WeightTable& table);

// Reads a differences file up to its "<Start of Edits>" line; record_count gets
// the number of difference records the file states. code is 1 for the perturbed
// file and 2 for the edit/impute file; errors (code, 1 / 2 / 3 / 4).
[[nodiscard]] ErrorPair read_diff_header(TextCursor& source, std::int32_t code,
                                         std::int64_t& record_count, std::int32_t no_memory_item);

}  // namespace olvaren

#endif
