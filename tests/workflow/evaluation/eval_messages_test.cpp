#include "workflow/evaluation/eval_messages.h"

#include <gtest/gtest.h>

#include <vector>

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
      {1, 4, "Error in perturbed differences file ( 4)", "Error in perturbed differences file ( 4)"},
      {2, 0, "Error in edit/impute differences file ( 0)", "Error in edit/impute differences file ( 0)"},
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

}  // namespace
}  // namespace olvaren::evaluation
