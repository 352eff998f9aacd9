// How the commands print a failure: the tool's message for the error pair, as
// the forms show it, and under it the sentence that explains it in plain words,
// on the error output after what the standard output holds so far; and the
// facts of the files that the explanations need, looked at after the failure.
#ifndef OLVAREN_CLI_FAILURE_OUTPUT_H
#define OLVAREN_CLI_FAILURE_OUTPUT_H

#include <string>

#include "engine/common/requests.h"
#include "workflow/common/shared_state.h"
#include "workflow/comparison/compare_explanations.h"
#include "workflow/evaluation/eval_explanations.h"
#include "workflow/summary/summary_calculation.h"
#include "workflow/summary/summary_explanations.h"

namespace olvaren::cli {

// The message, then the explanation when there is one, each on a line of its own.
void print_failure(const std::string& message, const std::string& explanation);

// A message and its explanation as the lines of one text.
[[nodiscard]] std::string with_explanation(const std::string& message,
                                           const std::string& explanation);

// A notice on the error output, after what the standard output holds so far.
void print_notice(const std::string& text);

// The comparison's files as they are on disk, for the explanation of code; the
// record of a lone quote is looked for in both files for that code alone.
[[nodiscard]] comparison::CompareFacts compare_facts(const ComparisonRequest& request,
                                                     std::int32_t code, std::int32_t item);

// The calculation's files as they are on disk, and the description it took
// from options_file.
[[nodiscard]] summary::SummaryFacts summary_facts(const shell::SharedState& state,
                                                  const summary::CalculationFiles& files,
                                                  const std::string& options_file);

// The evaluation's files as they are on disk, with the weights file that the
// summary statistics file names.
[[nodiscard]] evaluation::EvalFacts eval_facts(const EvaluationRequest& request);

}  // namespace olvaren::cli

#endif
