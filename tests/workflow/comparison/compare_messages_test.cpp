#include "workflow/comparison/compare_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/common/codes.h"

namespace olvaren::comparison {
namespace {

struct MessageCase {
  std::int32_t code;
  std::int32_t item;
  std::string message;
};

TEST(CompareMessages, OneTextPerCodeWithSignedNumbers) {
  const std::vector<MessageCase> cases = {
      {1, 0, "Error: Base file empty"},
      {2, 0, "Error: Edit file empty"},
      {3, 0, "Error: Results file locked file is /data/true_pert_res.txt"},
      {51, 2, "Error: only  2 records input from Base file"},
      {53, 4, "Error: not enough values in Base record  4"},
      {54, 2, "Error: only  2 records input from Edits file"},
      {56, 12, "Error: not enough values in Edits record  12"},
      {60, 17, "Error: record  17 not in correct order"},
      {60, -3, "Error: record -3 not in correct order"},
      {70, 3, "Error: number 70 ( 3)"},
      {4, 0, "Error: number 4 ( 0)"},
      {99, 0, "Error: number 99 ( 0)"},
      {-1, 0, "Error: number-1 ( 0)"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(compare_error_message(c.code, c.item, "/data/true_pert_res.txt"), c.message);
  }
}

// Every code df_comp returns shows either a text of its own or, where the tool
// has none, its number; a code missing from the message table would show its
// number where a text is due, and a code missing here fails the count.
TEST(CompareMessages, EveryCodeOfTheEngineHasItsMessage) {
  const std::vector<ComparisonCode> own_text = {
      ComparisonCode::kBaseFile,          ComparisonCode::kEditsFile,
      ComparisonCode::kDiffFile,          ComparisonCode::kBaseEnds,
      ComparisonCode::kBaseTooFewFields,  ComparisonCode::kEditsEnds,
      ComparisonCode::kEditsTooFewFields, ComparisonCode::kKeysDisagree,
  };
  const std::vector<ComparisonCode> numbered = {
      ComparisonCode::kOk,
      ComparisonCode::kRecordCount,
      ComparisonCode::kVariableCount,
      ComparisonCode::kBaseDelineator,
      ComparisonCode::kEditsDelineator,
      ComparisonCode::kUnbalancedQuote,
      ComparisonCode::kNoMemory,
  };
  EXPECT_EQ(own_text.size() + numbered.size(), kComparisonCodes.size());
  for (const ComparisonCode c : kComparisonCodes) {
    const std::string numbered_text = "Error: number " + std::to_string(code(c)) + " ( 5)";
    const std::string message = compare_error_message(code(c), 5, "d.txt");
    if (std::find(numbered.begin(), numbered.end(), c) != numbered.end()) {
      EXPECT_EQ(message, numbered_text) << code(c);
    } else {
      EXPECT_NE(std::find(own_text.begin(), own_text.end(), c), own_text.end()) << code(c);
      EXPECT_NE(message, numbered_text) << code(c);
    }
  }
}

}  // namespace
}  // namespace olvaren::comparison
