// The files that the summary tool's two writers must not replace: Calculate's
// summary statistics file and Save's options file, each checked against the
// files of the description (the data file, the weights file) and against an
// existing file that holds something else. The forms show the messages below;
// the command-line tool words its own with both names.
#ifndef OLVAREN_WORKFLOW_SUMMARY_OUTPUT_CHECKS_H
#define OLVAREN_WORKFLOW_SUMMARY_OUTPUT_CHECKS_H

#include <cstdint>
#include <string>

#include "workflow/common/shared_state.h"
#include "workflow/summary/summary_calculation.h"

namespace olvaren::summary {

inline constexpr const char* kResultsFileIsDataFile =
    "Results file is the data file: choose another results file";
inline constexpr const char* kResultsFileIsWeightsFile =
    "Results file is the weights file: choose another results file";
inline constexpr const char* kResultsFileHoldsOther =
    "Results file exists and is not a summary statistics file: choose another results file";
inline constexpr const char* kOptionsFileIsDataFile =
    "Options file is the data file: choose another options file name";
inline constexpr const char* kOptionsFileIsWeightsFile =
    "Options file is the weights file: choose another options file name";
inline constexpr const char* kOptionsFileHoldsOther =
    "Options file exists and is not an options file: choose another options file name";

// The file that an output would write over.
enum class Clash { kNone, kDataFile, kWeightsFile, kOptionsFile, kOtherContents };

// Calculate's summary statistics file against the data file, the weights file
// (when the weights come from a file) and options_file (when the description
// was read from one), then against an existing file that does not begin as a
// summary statistics file does.
[[nodiscard]] Clash summary_file_clash(const CalculationFiles& files, std::int32_t use_weights,
                                       const std::string& options_file = {});

// Save's target against the data file described, the file last picked as data
// and the weights file (when the weights come from a file), then against an
// existing file that does not begin as an options file does.
[[nodiscard]] Clash options_file_clash(const std::string& target, const shell::SharedState& state);

// The form's message for a clash of each writer; empty for none.
[[nodiscard]] std::string summary_file_message(Clash clash);
[[nodiscard]] std::string options_file_message(Clash clash);

}  // namespace olvaren::summary

#endif
