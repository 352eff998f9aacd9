// The facts that the explanation of a failed evaluation needs, gathered from
// its request after the failure; the command-line tool and the packages of
// other languages gather them alike.
#ifndef OLVAREN_WORKFLOW_FAILURE_EVAL_FACTS_H
#define OLVAREN_WORKFLOW_FAILURE_EVAL_FACTS_H

#include <cstdint>
#include <string>

#include "engine/common/requests.h"
#include "workflow/evaluation/eval_explanations.h"

namespace olvaren::failure {

// The weights file that the summary statistics file names, where the
// evaluation looks for it; empty when it names none.
[[nodiscard]] std::string named_weights_file(const char* sum_file);

// The evaluation's files as they are on disk, with the weights file that the
// summary statistics file names.
[[nodiscard]] evaluation::EvalFacts eval_facts(const EvaluationRequest& request);

// The explanation of the evaluation's error pair (code not 0), over its facts.
[[nodiscard]] std::string eval_failure_explanation(const EvaluationRequest& request,
                                                   std::int32_t code, std::int32_t item);

}  // namespace olvaren::failure

#endif
