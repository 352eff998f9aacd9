#include "workflow/comparison/compare_explanations.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/codes.h"
#include "workflow/comparison/compare_messages.h"

namespace olvaren::comparison {
namespace {

using shell::FileState;

CompareFacts facts() {
  CompareFacts f;
  f.base_file = "true.csv";
  f.edits_file = "perturbed.csv";
  f.diff_file = "true_pert_res.txt";
  f.base_state = f.edits_state = f.diff_state = FileState::kUsable;
  f.records = 200;
  f.variables = 6;
  f.base_delin = f.edits_delin = code(Delineator::kComma);
  return f;
}

TEST(CompareExplanations, EveryErrorPairHasItsOwnSentence) {
  for (const ComparisonCode c : kComparisonCodes) {
    if (c == ComparisonCode::kOk) continue;
    const std::string text = compare_explanation(code(c), 1, facts());
    EXPECT_EQ(text.find("does not know"), std::string::npos) << code(c);
    EXPECT_NE(text, compare_error_message(code(c), 1, "true_pert_res.txt")) << code(c);
    EXPECT_EQ(text.back(), '.') << code(c);
  }
  EXPECT_NE(compare_explanation(77, 1, facts()).find("does not know"), std::string::npos);
}

struct Case {
  ComparisonCode code;
  std::int32_t item;
  void (*adjust)(CompareFacts&);
  const char* expected;
};

TEST(CompareExplanations, TellApartWhatOneErrorPairCovers) {
  const Case cases[] = {
      {ComparisonCode::kEditsFile, 0, [](CompareFacts& f) { f.edits_state = FileState::kMissing; },
       "The Edits file perturbed.csv does not exist"},
      {ComparisonCode::kEditsFile, 0, [](CompareFacts& f) { f.edits_state = FileState::kEmpty; },
       "The Edits file perturbed.csv is empty"},
      {ComparisonCode::kEditsFile, 0, [](CompareFacts& f) { f.edits_header = true; },
       "could not be read up to the end of its header line"},
      {ComparisonCode::kDiffFile, 0, [](CompareFacts& f) { f.diff_state = FileState::kAnInput; },
       "is one of the two data files compared"},
      {ComparisonCode::kDiffFile, 0, [](CompareFacts& f) { f.diff_state = FileState::kDenied; },
       "may not be opened (permission denied"},
      {ComparisonCode::kDiffFile, 0, [](CompareFacts& f) { f.diff_state = FileState::kNoFolder; },
       "in a folder that does not exist"},
      {ComparisonCode::kBaseTooFewFields, 1, [](CompareFacts&) {},
       "Record 1 of the Base file true.csv has fewer than 6 fields separated by commas. Already "
       "the first record is short: the delineator is likely wrong"},
      {ComparisonCode::kBaseEnds, 150, [](CompareFacts&) {},
       "ends after 150 records, while 200 records were expected"},
      {ComparisonCode::kUnbalancedQuote, 5, [](CompareFacts& f) { f.quote_file = 2; },
       "Record 5 of the Edits file perturbed.csv opens a double quote"},
      {ComparisonCode::kUnbalancedQuote, 5, [](CompareFacts&) {},
       "of the Base file true.csv or the Edits file perturbed.csv"},
  };
  for (const Case& c : cases) {
    CompareFacts f = facts();
    c.adjust(f);
    EXPECT_NE(compare_explanation(code(c.code), c.item, f).find(c.expected), std::string::npos)
        << compare_explanation(code(c.code), c.item, f);
  }
}

}  // namespace
}  // namespace olvaren::comparison
