// The sentence in plain words under the evaluation tool's message for an
// eval_stats error pair: which file, which record, what was expected and the
// likely fix. The message itself stays as the tool has it; the command-line
// tool prints both, and the bindings of other languages may use the same
// sentences.
#ifndef OLVAREN_WORKFLOW_EVALUATION_EVAL_EXPLANATIONS_H
#define OLVAREN_WORKFLOW_EVALUATION_EVAL_EXPLANATIONS_H

#include <cstdint>
#include <string>

#include "workflow/common/file_state.h"

namespace olvaren::evaluation {

// What the evaluation was asked to do, and what its files are on disk.
struct EvalFacts {
  std::string pert_diff_file;
  std::string imp_diff_file;
  std::string sum_file;
  std::string results_file;
  std::string prob_file;
  std::string id_file;
  std::string weights_file;  // the weights file the summary statistics file names, if any
  shell::FileState pert_diff_state = shell::FileState::kUnknown;
  shell::FileState imp_diff_state = shell::FileState::kUnknown;
  shell::FileState sum_state = shell::FileState::kUnknown;
  shell::FileState results_state = shell::FileState::kUnknown;
  shell::FileState prob_state = shell::FileState::kUnknown;
  shell::FileState id_state = shell::FileState::kUnknown;
  shell::FileState weights_state = shell::FileState::kUnknown;
  bool id_header = false;
};

// The explanation of an evaluation that failed or met cells out of step (code
// not 0); never empty.
[[nodiscard]] std::string eval_explanation(std::int32_t code, std::int32_t item,
                                           const EvalFacts& facts);

}  // namespace olvaren::evaluation

#endif
