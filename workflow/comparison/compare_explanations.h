// The sentence in plain words under the comparison tool's message for a df_comp
// error pair: which file, which record, what was expected and the likely fix.
// The message itself stays as the tool has it; the command-line tool prints
// both, and the bindings of other languages may use the same sentences.
#ifndef OLVAREN_WORKFLOW_COMPARISON_COMPARE_EXPLANATIONS_H
#define OLVAREN_WORKFLOW_COMPARISON_COMPARE_EXPLANATIONS_H

#include <cstdint>
#include <string>

#include "workflow/common/file_state.h"

namespace olvaren::comparison {

// What the comparison was asked to do, and what its files are on disk.
struct CompareFacts {
  std::string base_file;
  std::string edits_file;
  std::string diff_file;
  shell::FileState base_state = shell::FileState::kUnknown;
  shell::FileState edits_state = shell::FileState::kUnknown;
  shell::FileState diff_state = shell::FileState::kUnknown;
  std::int32_t records = 0;
  std::int32_t variables = 0;
  std::int32_t base_delin = 0;
  std::int32_t edits_delin = 0;
  bool base_header = false;
  bool edits_header = false;
  // The file whose record holds a lone double quote: 1 the Base file, 2 the
  // Edits file, 0 not known.
  std::int32_t quote_file = 0;
};

// The explanation of a failed comparison (code not 0); never empty.
[[nodiscard]] std::string compare_explanation(std::int32_t code, std::int32_t item,
                                              const CompareFacts& facts);

// "blank", "tab", "comma" or "free format" for a delineator code; the code's
// number for any other.
[[nodiscard]] std::string delineator_words(std::int32_t delin);

}  // namespace olvaren::comparison

#endif
