#include "workflow/evaluation/eval_explanations.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/codes.h"
#include "workflow/evaluation/eval_messages.h"

namespace olvaren::evaluation {
namespace {

using shell::FileState;

EvalFacts facts() {
  EvalFacts f;
  f.pert_diff_file = "true_pert_res.txt";
  f.imp_diff_file = "perturbed_imp_res.txt";
  f.sum_file = "true_sst.txt";
  f.results_file = "true_res.xls";
  f.prob_file = "p.txt";
  f.id_file = "ids.txt";
  f.pert_diff_state = f.imp_diff_state = f.sum_state = f.results_state = FileState::kUsable;
  f.prob_state = f.id_state = FileState::kUsable;
  return f;
}

TEST(EvalExplanations, EveryErrorPairHasItsOwnSentence) {
  for (const EvaluationCode c : kEvaluationCodes) {
    if (c == EvaluationCode::kOk) continue;
    for (const std::int32_t item : {0, 1, 5, 6, -1, 52}) {
      const std::string text = eval_explanation(code(c), item, facts());
      EXPECT_EQ(text.find("does not know"), std::string::npos) << code(c) << " " << item;
      EXPECT_NE(text, eval_message(code(c), item)) << code(c);
      EXPECT_EQ(text.back(), '.') << code(c) << " " << item;
    }
  }
}

// "Results file locked" covers a file that may not be written and an output
// that is one of the inputs.
TEST(EvalExplanations, TellALockedResultsFileFromOneThatIsAnInput) {
  EvalFacts denied = facts();
  denied.results_state = FileState::kDenied;
  EvalFacts input = facts();
  input.results_state = FileState::kAnInput;
  EXPECT_NE(eval_explanation(code(EvaluationCode::kResultsFile), 0, denied)
                .find("The results file true_res.xls may not be opened (permission denied"),
            std::string::npos);
  EXPECT_EQ(eval_explanation(code(EvaluationCode::kResultsFile), 0, input),
            "The results file true_res.xls is one of the files read: choose another name for "
            "it.");
  EvalFacts missing = facts();
  missing.pert_diff_state = FileState::kMissing;
  EXPECT_EQ(eval_explanation(code(EvaluationCode::kPerturbedDifferences), 0, missing),
            "The perturbed differences file true_pert_res.txt does not exist: check its name "
            "(spelling, letter case, extension).");
  EXPECT_NE(eval_explanation(code(EvaluationCode::kImputedDifferences), 1, facts())
                .find("has no header of a differences file"),
            std::string::npos);
}

}  // namespace
}  // namespace olvaren::evaluation
