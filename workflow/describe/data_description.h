// A data file described from its own contents, to draft its options file: the
// numbers of records and variables, the delineator, the header line, the names,
// and a proposed type per variable with its category codes.
#ifndef OLVAREN_WORKFLOW_DESCRIBE_DATA_DESCRIPTION_H
#define OLVAREN_WORKFLOW_DESCRIBE_DATA_DESCRIPTION_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/codes.h"

namespace olvaren::scripted {

// A column with at most this many distinct values, all whole numbers and at
// least one repeated, is proposed as nominal.
inline constexpr std::size_t kMostGuessedCategories = 10;

struct VariableGuess {
  std::string name;
  std::int32_t type = code(VariableType::kContinuous);  // or nominal
  std::vector<std::int32_t> codes;                      // ascending; nominal only
  std::int64_t valid_values = 0;                        // values at or above the bound
  std::int64_t distinct_values = 0;                     // counted up to kMostGuessedCategories + 1
};

struct DataDescription {
  std::int32_t num_obs = 0;
  std::int32_t num_vars = 0;
  std::int32_t delin_code = 0;  // 0 blank, 1 tab, 2 comma
  bool header = false;
  double na_bound = 0.0;
  bool na_bound_guessed = false;  // taken from the data, not given
  std::vector<VariableGuess> variables;
  std::int32_t weights_variable = 0;  // from 1; 0 none
  // One sentence per guess, to tell the user what to check.
  std::vector<std::string> guesses;
  // One sentence per thing in the file that the draft cannot capture, with what
  // to do about it.
  std::vector<std::string> flags;
};

struct DescribeChoices {
  std::optional<std::int32_t> delin_code;  // given instead of detected
  std::optional<bool> header;
  std::optional<double> na_bound;
};

// What the user says of the variables, each named by its number (from 1) or
// its name.
struct ColumnChoices {
  bool id_column = false;  // column 1 is the record identifier, key or not
  std::string weights;     // the weights variable
  // Variables of ordered categories, and variables that are continuous.
  std::vector<std::string> ordinal;
  std::vector<std::string> continuous;
};

// Reads the data file twice (a look at its first lines, then every record) and
// describes it. A message when it cannot be read, holds no data line, is not in
// a delineator the tools read (with how to convert it), or a variable chosen by
// number or name is not in it.
[[nodiscard]] std::optional<std::string> describe_data_file(const std::string& path,
                                                            const DescribeChoices& choices,
                                                            DataDescription& description,
                                                            const ColumnChoices& columns = {});

}  // namespace olvaren::scripted

#endif
