// The facts that the explanation of a failed comparison needs, gathered from
// its request after the failure; the command-line tool and the packages of
// other languages gather them alike.
#ifndef OLVAREN_WORKFLOW_FAILURE_COMPARE_FACTS_H
#define OLVAREN_WORKFLOW_FAILURE_COMPARE_FACTS_H

#include <cstdint>
#include <string>

#include "engine/common/requests.h"
#include "workflow/comparison/compare_explanations.h"

namespace olvaren::failure {

// The comparison's files as they are on disk, for the explanation of code; the
// record of a lone quote is looked for in both files for that code alone.
[[nodiscard]] comparison::CompareFacts compare_facts(const ComparisonRequest& request,
                                                     std::int32_t code, std::int32_t item);

// The explanation of the failed comparison's error pair, over its facts.
[[nodiscard]] std::string compare_failure_explanation(const ComparisonRequest& request,
                                                      std::int32_t code, std::int32_t item);

}  // namespace olvaren::failure

#endif
