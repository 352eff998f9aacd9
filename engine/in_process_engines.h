// The engines called in this process through their one call layer: what the
// command-line tool and the tests have instead of ocomp_dll.
#ifndef OLVAREN_ENGINE_IN_PROCESS_ENGINES_H
#define OLVAREN_ENGINE_IN_PROCESS_ENGINES_H

#include "engine/engines.h"

namespace olvaren {

class InProcessEngines : public Engines {
 public:
  [[nodiscard]] std::optional<ErrorPair> compare(const ComparisonRequest& request,
                                                 std::int32_t& num_edits) override;
  [[nodiscard]] std::optional<ErrorPair> summarise(const SummaryRequest& request) override;
  [[nodiscard]] std::optional<ErrorPair> evaluate(const EvaluationRequest& request) override;
  [[nodiscard]] bool list_names(char*** list, std::int32_t count, std::int32_t index,
                                const char* name) override;
  [[nodiscard]] bool free_list(char*** list, std::int32_t count) override;
};

}  // namespace olvaren

#endif
