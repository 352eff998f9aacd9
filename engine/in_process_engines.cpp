#include "engine/in_process_engines.h"

#include "engine/common/string_list.h"
#include "engine/engine_calls.h"

namespace olvaren {

std::optional<ErrorPair> InProcessEngines::compare(const ComparisonRequest& request,
                                                   std::int32_t& num_edits) {
  return call_df_comp(request, num_edits);
}

std::optional<ErrorPair> InProcessEngines::summarise(const SummaryRequest& request) {
  return call_es_stats(request);
}

std::optional<ErrorPair> InProcessEngines::evaluate(const EvaluationRequest& request) {
  return call_eval_stats(request);
}

bool InProcessEngines::list_names(char*** list, std::int32_t count, std::int32_t index,
                                  const char* name) {
  store_list_name(list, count, index, name);
  return true;
}

bool InProcessEngines::free_list(char*** list, std::int32_t count) {
  release_list(list, count);
  return true;
}

}  // namespace olvaren
