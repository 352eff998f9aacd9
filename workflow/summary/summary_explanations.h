// The sentence in plain words under the summary tool's message for an es_stats
// error pair: which file, which record and field, what was expected and the
// likely fix. The message itself stays as the tool has it; the command-line
// tool prints both, and the bindings of other languages may use the same
// sentences.
#ifndef OLVAREN_WORKFLOW_SUMMARY_SUMMARY_EXPLANATIONS_H
#define OLVAREN_WORKFLOW_SUMMARY_SUMMARY_EXPLANATIONS_H

#include <cstdint>
#include <string>

#include "workflow/common/file_state.h"

namespace olvaren::summary {

// What the calculation was asked to do, and what its files are on disk.
struct SummaryFacts {
  std::string options_file;  // empty when the description came from elsewhere
  std::string data_file;
  std::string sum_file;
  std::string weights_file;
  shell::FileState data_state = shell::FileState::kUnknown;
  shell::FileState sum_state = shell::FileState::kUnknown;
  shell::FileState weights_state = shell::FileState::kUnknown;
  std::int32_t observations = 0;
  std::int32_t variables = 0;
  std::int32_t delin = 0;
  bool header = false;
};

// The explanation of a failed calculation (code not 0); never empty.
[[nodiscard]] std::string summary_explanation(std::int32_t code, std::int32_t item,
                                              const SummaryFacts& facts);

}  // namespace olvaren::summary

#endif
