// "Calculate" of the summary tool: the checks of the description, the name
// list, es_stats and the message for its error pair. The forms reach the
// engines through ocomp_dll; the command-line tool calls them in its process.
#ifndef OLVAREN_WORKFLOW_SUMMARY_SUMMARY_CALCULATION_H
#define OLVAREN_WORKFLOW_SUMMARY_SUMMARY_CALCULATION_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/engines.h"
#include "workflow/common/shared_state.h"
#include "workflow/summary/messages.h"

namespace olvaren::summary {

// The data, summary statistics and weights files as es_stats gets them.
struct CalculationFiles {
  std::string data_file;
  std::string sum_file;
  std::string weights_file;
};

using SummaryErrorPair = std::array<std::int32_t, 2>;

inline constexpr const char* kWeightsVariableNotSet =
    "Weight variable not set: give its number or choose another weights option";

// The checks in order (data file, results file, numbers of variables and of
// observations, a weights variable chosen but not set), each stopping with its
// message, then the warning for the delineator. False when a check stopped.
bool check_calculation(const shell::SharedState& state, MessageSink& sink);

// The file names, inside work_path unless names_hold_path is 1.
[[nodiscard]] CalculationFiles calculation_files(const shell::SharedState& state);

// Builds the name list, calls es_stats with the description and releases the
// list. Empty when the library could not be reached.
[[nodiscard]] std::optional<SummaryErrorPair> run_es_stats(const shell::SharedState& state,
                                                           const CalculationFiles& files,
                                                           Engines& engines);

// The message for es_stats's error pair: "Calculations complete", the texts of
// codes 1, 2 and 12, else ‹Error number  53 ( 7)›.
[[nodiscard]] std::string calculation_message(const SummaryErrorPair& err);

}  // namespace olvaren::summary

#endif
