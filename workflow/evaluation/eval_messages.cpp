#include "workflow/evaluation/eval_messages.h"

#include "workflow/common/number_text.h"

namespace olvaren::evaluation {
namespace {

using shell::signed_number_text;

std::string in_brackets(std::int32_t value) { return "(" + signed_number_text(value) + ")"; }

}  // namespace

std::string eval_message(std::int32_t code, std::int32_t item, EvalProgram program) {
  if (code < 1) return "Computation complete";
  switch (code) {
    case 1:
      return "Error in perturbed differences file " + in_brackets(item);
    case 2:
      return "Error in edit/impute differences file " + in_brackets(item);
    case 3:
      return "Error in summary statistics file " + in_brackets(item);
    case 4:
      return "Results file locked";
    case 6:
      return item != 0 ? "Error in probabilities"
                       : "Error in probabilities file " + in_brackets(item);
    case 7:
      if (program == EvalProgram::kSuite) return "Error with Identifer file";
      break;
    case 14:
      return item > 2 ? "Weights incorrect" : "Error in weights file " + in_brackets(item);
    default:
      break;
  }
  return "Error number " + signed_number_text(code) + " " + in_brackets(item);
}

std::string results_file_is_input_message(EvalInput input) {
  const char* file = "identifier file";
  switch (input) {
    case EvalInput::kPerturbedDifferences:
      file = "perturbed differences file";
      break;
    case EvalInput::kImputedDifferences:
      file = "edit/impute differences file";
      break;
    case EvalInput::kSummaryStatistics:
      file = "summary statistics file";
      break;
    case EvalInput::kProbabilities:
      file = "probabilities file";
      break;
    case EvalInput::kIdentifiers:
      break;
  }
  return std::string("Results file is the ") + file + ": choose another results file";
}

}  // namespace olvaren::evaluation
