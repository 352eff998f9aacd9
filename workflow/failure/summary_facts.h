// The facts that the explanation of a failed summary calculation needs,
// gathered after the failure from what es_stats was asked, whether that came
// from the summary tool's shared state or straight from a request; the
// command-line tool and the packages of other languages gather them alike.
#ifndef OLVAREN_WORKFLOW_FAILURE_SUMMARY_FACTS_H
#define OLVAREN_WORKFLOW_FAILURE_SUMMARY_FACTS_H

#include <cstdint>
#include <string>

#include "engine/common/requests.h"
#include "workflow/common/shared_state.h"
#include "workflow/summary/summary_calculation.h"
#include "workflow/summary/summary_explanations.h"

namespace olvaren::failure {

// The request's files as they are on disk, and the options file the
// description came from (empty when it came from elsewhere). Only the files,
// the counts, the delineator, the header and use_weights are read.
[[nodiscard]] summary::SummaryFacts summary_facts(const SummaryRequest& request,
                                                  const std::string& options_file);

// The same facts for a calculation of the summary tool over its shared state.
[[nodiscard]] summary::SummaryFacts summary_facts(const shell::SharedState& state,
                                                  const summary::CalculationFiles& files,
                                                  const std::string& options_file);

// The explanation of the failed calculation's error pair, over its facts.
[[nodiscard]] std::string summary_failure_explanation(const SummaryRequest& request,
                                                      const std::string& options_file,
                                                      std::int32_t code, std::int32_t item);

}  // namespace olvaren::failure

#endif
