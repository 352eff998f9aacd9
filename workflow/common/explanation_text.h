// Sentences that the explanations of every tool's failures share.
#ifndef OLVAREN_WORKFLOW_COMMON_EXPLANATION_TEXT_H
#define OLVAREN_WORKFLOW_COMMON_EXPLANATION_TEXT_H

#include <cstdint>
#include <string>

namespace olvaren::shell {

// The explanation of an error pair that this version's tables do not hold;
// job names the call ("comparison", "calculation", "evaluation").
[[nodiscard]] std::string unknown_error_explanation(const char* job, std::int32_t code,
                                                    std::int32_t item);

}  // namespace olvaren::shell

#endif
