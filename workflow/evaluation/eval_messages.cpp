#include "workflow/evaluation/eval_messages.h"

#include "engine/common/codes.h"
#include "workflow/common/number_text.h"

namespace olvaren::evaluation {
namespace {

using shell::signed_number_text;

std::string in_brackets(std::int32_t value) { return "(" + signed_number_text(value) + ")"; }

}  // namespace

std::string eval_message(std::int32_t code, std::int32_t item, EvalProgram program) {
  if (code < 1) return "Computation complete";
  switch (static_cast<EvaluationCode>(code)) {
    case EvaluationCode::kPerturbedDifferences:
      return "Error in perturbed differences file " + in_brackets(item);
    case EvaluationCode::kImputedDifferences:
      return "Error in edit/impute differences file " + in_brackets(item);
    case EvaluationCode::kSummaryFile:
      return "Error in summary statistics file " + in_brackets(item);
    case EvaluationCode::kResultsFile:
      return "Results file locked";
    case EvaluationCode::kProbabilities:
      return item != 0 ? "Error in probabilities"
                       : "Error in probabilities file " + in_brackets(item);
    case EvaluationCode::kIdentifiers:
      if (program == EvalProgram::kSuite) return "Error with Identifer file";
      break;
    case EvaluationCode::kWeights:
      return item > 2 ? "Weights incorrect" : "Error in weights file " + in_brackets(item);
    // These, and any code the library may add, show their number.
    case EvaluationCode::kOk:
    case EvaluationCode::kOutOfStep:
    case EvaluationCode::kNoMemory:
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
