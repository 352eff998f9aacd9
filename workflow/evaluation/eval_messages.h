// The evaluation tool's message for the outcome of an eval_stats call, shared by
// the evaluation form and the command-line tool. Plain C++, no toolkit.
#ifndef OLVAREN_WORKFLOW_EVALUATION_EVAL_MESSAGES_H
#define OLVAREN_WORKFLOW_EVALUATION_EVAL_MESSAGES_H

#include <cstdint>
#include <string>

namespace olvaren::evaluation {

// The program whose form shows the message: the standalone eval program has no
// message of its own for the identifier file.
enum class EvalProgram { kSuite, kStandalone };

// The message for the error pair (code, item); codes below 1 are success.
// Numbers are written as signed number text (" 7", "-7").
[[nodiscard]] std::string eval_message(std::int32_t code, std::int32_t item,
                                       EvalProgram program = EvalProgram::kSuite);

// The files that Calculate reads, in the order the results file is checked
// against them.
enum class EvalInput {
  kPerturbedDifferences,
  kImputedDifferences,
  kSummaryStatistics,
  kProbabilities,
  kIdentifiers,
};

// The message when the results file is one of the inputs:
// "Results file is the summary statistics file: choose another results file".
[[nodiscard]] std::string results_file_is_input_message(EvalInput input);

}  // namespace olvaren::evaluation

#endif
