// The engines as one C++ interface: df_comp, es_stats and eval_stats with their
// arguments as requests, and the name list that es_stats takes. The desktop
// forms reach them through ocomp_dll loaded at run time, the command-line tool
// and the tests in this process. A plain header: the forms see it beside
// ocomp_dll.h and link no engine.
#ifndef OLVAREN_ENGINE_ENGINES_H
#define OLVAREN_ENGINE_ENGINES_H

#include <cstdint>
#include <optional>

#include "engine/common/error_pair.h"
#include "engine/common/requests.h"

namespace olvaren {

// Each call is empty when the engine could not be reached (the library or the
// export is missing), else the engine's error pair.
class Engines {
 public:
  virtual ~Engines() = default;

  // df_comp; num_edits receives the number of difference lines on success.
  [[nodiscard]] virtual std::optional<ErrorPair> compare(const ComparisonRequest& request,
                                                         std::int32_t& num_edits) = 0;
  [[nodiscard]] virtual std::optional<ErrorPair> summarise(const SummaryRequest& request) = 0;
  [[nodiscard]] virtual std::optional<ErrorPair> evaluate(const EvaluationRequest& request) = 0;

  // The variable names of a SummaryRequest, kept where the engines can release
  // them: list_names stores name at index (index 0 makes the list of count
  // names), free_list releases the list. False when they could not be reached.
  [[nodiscard]] virtual bool list_names(char*** list, std::int32_t count, std::int32_t index,
                                        const char* name) = 0;
  [[nodiscard]] virtual bool free_list(char*** list, std::int32_t count) = 0;
};

}  // namespace olvaren

#endif
