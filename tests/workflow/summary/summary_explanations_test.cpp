#include "workflow/summary/summary_explanations.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/codes.h"
#include "workflow/summary/summary_calculation.h"

namespace olvaren::summary {
namespace {

using shell::FileState;

SummaryFacts facts() {
  SummaryFacts f;
  f.options_file = "true_ss_opt.txt";
  f.data_file = "true.txt";
  f.sum_file = "true_sst.txt";
  f.weights_file = "weights.txt";
  f.data_state = f.sum_state = f.weights_state = FileState::kUsable;
  f.observations = 200;
  f.variables = 6;
  f.delin = code(Delineator::kBlank);
  return f;
}

TEST(SummaryExplanations, EveryErrorPairHasItsOwnSentence) {
  for (const SummaryCode c : kSummaryCodes) {
    if (c == SummaryCode::kOk) continue;
    const std::string text = summary_explanation(code(c), 1, facts());
    EXPECT_EQ(text.find("does not know"), std::string::npos) << code(c);
    EXPECT_NE(text, calculation_message({code(c), 1})) << code(c);
    EXPECT_EQ(text.back(), '.') << code(c);
  }
}

// "Error in data file" covers a name that does not exist and a file that ends early.
TEST(SummaryExplanations, TellAMisspeltDataFileFromOneThatEndsEarly) {
  SummaryFacts missing = facts();
  missing.data_state = FileState::kMissing;
  EXPECT_EQ(summary_explanation(code(SummaryCode::kDataFile), 1, missing),
            "The data file true.txt does not exist: check its name (spelling, letter case, "
            "extension). Its name is given in the options file true_ss_opt.txt.");
  EXPECT_EQ(summary_explanation(code(SummaryCode::kDataFile), 1, facts()),
            "The data file true.txt ends after 1 complete observation, while 200 observations "
            "were expected: give the number of observations the file holds in the options file "
            "true_ss_opt.txt, and say whether it has a header line.");
  SummaryFacts locked = facts();
  locked.sum_state = FileState::kAnInput;
  EXPECT_NE(summary_explanation(code(SummaryCode::kSummaryFile), 1, locked)
                .find("is one of the files read"),
            std::string::npos);
  EXPECT_NE(summary_explanation(code(SummaryCode::kTooFewFields), 1, facts())
                .find("Observation 1 of the data file true.txt has fewer than 6 fields separated "
                      "by blanks: already the first is short, so the delineator is likely wrong"),
            std::string::npos);
}

}  // namespace
}  // namespace olvaren::summary
