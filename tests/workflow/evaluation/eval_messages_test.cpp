#include "workflow/evaluation/eval_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/common/codes.h"

namespace olvaren::evaluation {
namespace {

TEST(EvalMessages, OneMessagePerErrorPair) {
  struct Case {
    std::int32_t code;
    std::int32_t item;
    const char* suite;
    const char* standalone;
  };
  const std::vector<Case> cases = {
      {0, 0, "Computation complete", "Computation complete"},
      {-3, 5, "Computation complete", "Computation complete"},
      {1, 4, "Error in perturbed differences file ( 4)",
       "Error in perturbed differences file ( 4)"},
      {2, 0, "Error in edit/impute differences file ( 0)",
       "Error in edit/impute differences file ( 0)"},
      {3, 6, "Error in summary statistics file ( 6)", "Error in summary statistics file ( 6)"},
      {4, 0, "Results file locked", "Results file locked"},
      {6, 0, "Error in probabilities file ( 0)", "Error in probabilities file ( 0)"},
      {6, -1, "Error in probabilities", "Error in probabilities"},
      {6, 12, "Error in probabilities", "Error in probabilities"},
      {7, -3, "Error with Identifer file", "Error number  7 (-3)"},
      {14, 2, "Error in weights file ( 2)", "Error in weights file ( 2)"},
      {14, 3, "Weights incorrect", "Weights incorrect"},
      {14, 52, "Weights incorrect", "Weights incorrect"},
      {66, 12, "Error number  66 ( 12)", "Error number  66 ( 12)"},
      {99, 5, "Error number  99 ( 5)", "Error number  99 ( 5)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval_message(c.code, c.item), c.suite);
    EXPECT_EQ(eval_message(c.code, c.item, EvalProgram::kStandalone), c.standalone);
  }
}

// Every code eval_stats returns shows either a text of its own or, where the
// tool has none, its number; a code missing from the message table would show
// its number where a text is due, and a code missing here fails the count.
TEST(EvalMessages, EveryCodeOfTheEngineHasItsMessage) {
  const std::vector<EvaluationCode> own_text = {
      EvaluationCode::kOk,
      EvaluationCode::kPerturbedDifferences,
      EvaluationCode::kImputedDifferences,
      EvaluationCode::kSummaryFile,
      EvaluationCode::kResultsFile,
      EvaluationCode::kProbabilities,
      EvaluationCode::kIdentifiers,
      EvaluationCode::kWeights,
  };
  const std::vector<EvaluationCode> numbered = {EvaluationCode::kOutOfStep,
                                                EvaluationCode::kNoMemory};
  EXPECT_EQ(own_text.size() + numbered.size(), kEvaluationCodes.size());
  for (const EvaluationCode c : kEvaluationCodes) {
    const std::string numbered_text = "Error number  " + std::to_string(code(c)) + " ( 5)";
    const std::string message = eval_message(code(c), 5);
    if (std::find(numbered.begin(), numbered.end(), c) != numbered.end()) {
      EXPECT_EQ(message, numbered_text) << code(c);
    } else {
      EXPECT_NE(std::find(own_text.begin(), own_text.end(), c), own_text.end()) << code(c);
      EXPECT_NE(message, numbered_text) << code(c);
    }
  }
}

}  // namespace
}  // namespace olvaren::evaluation
