#include "workflow/summary/output_checks.h"

#include <optional>
#include <vector>

#include "workflow/common/output_guard.h"
#include "workflow/summary/file_names.h"
#include "workflow/summary/options_file.h"

namespace olvaren::summary {
namespace {

// The title line that es_stats writes first.
constexpr const char* kSummaryHeading = "//Summary Statistics";

// The clash of output with the first of inputs it names (each input paired
// with its kind), else with contents other than heading's.
Clash clash_of(const std::string& output, const std::vector<std::string>& inputs,
               const std::vector<Clash>& kinds, const char* heading) {
  if (const std::optional<std::size_t> input = shell::input_named_by(output, inputs)) {
    return kinds[*input];
  }
  return shell::holds_other_than(output, heading) ? Clash::kOtherContents : Clash::kNone;
}

std::string weights_from_file(std::int32_t use_weights, const std::string& weights_file) {
  return use_weights < 0 ? weights_file : std::string();
}

}  // namespace

Clash summary_file_clash(const CalculationFiles& files, std::int32_t use_weights,
                         const std::string& options_file) {
  return clash_of(
      files.sum_file,
      {options_file, files.data_file, weights_from_file(use_weights, files.weights_file)},
      {Clash::kOptionsFile, Clash::kDataFile, Clash::kWeightsFile}, kSummaryHeading);
}

Clash options_file_clash(const std::string& target, const shell::SharedState& state) {
  return clash_of(target,
                  {full_name(state, state.data_file_name), state.picked_data_file,
                   weights_from_file(state.use_weights, full_name(state, state.weights_file_name))},
                  {Clash::kDataFile, Clash::kDataFile, Clash::kWeightsFile}, kOptionsHeading);
}

std::string summary_file_message(Clash clash) {
  switch (clash) {
    case Clash::kNone:
      return {};
    case Clash::kDataFile:
      return kResultsFileIsDataFile;
    case Clash::kWeightsFile:
      return kResultsFileIsWeightsFile;
    case Clash::kOptionsFile:
    case Clash::kOtherContents:
      break;
  }
  return kResultsFileHoldsOther;
}

std::string options_file_message(Clash clash) {
  switch (clash) {
    case Clash::kNone:
      return {};
    case Clash::kDataFile:
      return kOptionsFileIsDataFile;
    case Clash::kWeightsFile:
      return kOptionsFileIsWeightsFile;
    case Clash::kOptionsFile:
    case Clash::kOtherContents:
      break;
  }
  return kOptionsFileHoldsOther;
}

}  // namespace olvaren::summary
