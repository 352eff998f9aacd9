#include "workflow/failure/compare_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/codes.h"
#include "tests/support/temp_dir.h"

namespace olvaren::failure {
namespace {

using shell::FileState;

struct QuoteCase {
  const char* base;
  const char* edits;
  std::int32_t record;
  std::int32_t quote_file;
};

// The record of a lone quote is the record after the header line, in either file.
TEST(CompareFacts, FindsTheFileWhoseRecordHoldsTheLoneQuote) {
  const QuoteCase cases[] = {
      {"id,x\n1,\"2\n2,3\n", "id,x\n1,2\n2,3\n", 1, 1},
      {"id,x\n1,2\n2,3\n", "id,x\n1,2\n2,\"3\n", 2, 2},
      {"id,x\n1,2\n2,3\n", "id,x\n1,\"2\n2,3\n", 2, 0},
      {"id,x\n1,2\n2,3\n", "id,x\n1,2\n2,3\n", 9, 0},
  };
  for (const QuoteCase& c : cases) {
    const testing::TempDir dir;
    const std::string base = dir.write("base.csv", c.base);
    const std::string edits = dir.write("edits.csv", c.edits);
    const std::string diff = dir.write("diff.txt", "");
    ComparisonRequest request;
    request.base_file = base.c_str();
    request.edits_file = edits.c_str();
    request.diff_file = diff.c_str();
    request.num_records = 2;
    request.num_vars = 2;
    request.base_header = request.edits_header = 1;
    request.base_delin = request.edits_delin = code(Delineator::kComma);
    const comparison::CompareFacts facts =
        compare_facts(request, code(ComparisonCode::kUnbalancedQuote), c.record);
    EXPECT_EQ(facts.quote_file, c.quote_file) << c.base << c.edits;
    EXPECT_EQ(facts.base_state, FileState::kUsable);
    EXPECT_EQ(facts.diff_state, FileState::kUsable);
    EXPECT_TRUE(facts.base_header && facts.edits_header);
    // Other codes do not read the records.
    EXPECT_EQ(compare_facts(request, code(ComparisonCode::kKeysDisagree), c.record).quote_file, 0);
  }
}

TEST(CompareFacts, TheExplanationNamesTheMissingFile) {
  const testing::TempDir dir;
  const std::string base = dir.write("base.csv", "1,2\n");
  const std::string edits = dir.path("no_such.csv");
  ComparisonRequest request;
  request.base_file = base.c_str();
  request.edits_file = edits.c_str();
  request.diff_file = "";
  const std::string text =
      compare_failure_explanation(request, code(ComparisonCode::kEditsFile), 0);
  EXPECT_NE(text.find(edits + " does not exist"), std::string::npos) << text;
}

}  // namespace
}  // namespace olvaren::failure
