#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/common/codes.h"
#include "workflow/summary/summary_calculation.h"

namespace olvaren::summary {
namespace {

// Every code es_stats returns shows either a text of its own or, where the tool
// has none, its number; a code missing from the message table would show its
// number where a text is due, and a code missing here fails the count.
TEST(SummaryMessages, EveryCodeOfTheEngineHasItsMessage) {
  const std::vector<SummaryCode> own_text = {SummaryCode::kOk, SummaryCode::kDataFile,
                                             SummaryCode::kSummaryFile, SummaryCode::kWeightsFile,
                                             SummaryCode::kVariableName};
  const std::vector<SummaryCode> numbered = {
      SummaryCode::kObservationCount, SummaryCode::kVariableCount,   SummaryCode::kDelineator,
      SummaryCode::kVariableTables,   SummaryCode::kCategoryCount,   SummaryCode::kWeightsVariable,
      SummaryCode::kTooFewFields,     SummaryCode::kUnbalancedQuote, SummaryCode::kNoMemory,
  };
  EXPECT_EQ(own_text.size() + numbered.size(), kSummaryCodes.size());
  for (const SummaryCode c : kSummaryCodes) {
    const std::string numbered_text = "Error number  " + std::to_string(code(c)) + " ( 1)";
    const std::string message = calculation_message({code(c), 1});
    if (std::find(numbered.begin(), numbered.end(), c) != numbered.end()) {
      EXPECT_EQ(message, numbered_text) << code(c);
    } else {
      EXPECT_NE(std::find(own_text.begin(), own_text.end(), c), own_text.end()) << code(c);
      EXPECT_NE(message, numbered_text) << code(c);
    }
  }
}

// A refused name is named by its variable's number, with what a name may not hold.
TEST(SummaryMessages, ARefusedNameNamesItsVariable) {
  EXPECT_EQ(calculation_message({code(SummaryCode::kVariableName), 3}),
            "Variable name not valid, variable =  3: a name may not hold a tab, a line break, "
            "<var> or <\\var>, nor begin with =, +, - or @");
}

}  // namespace
}  // namespace olvaren::summary
