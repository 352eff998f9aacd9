#include "engine/evaluation/probability_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/records.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::TempDir;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class Probabilities {
 public:
  Probabilities(const std::string& identifiers, const std::string& lines, std::int32_t delin,
                std::int32_t num_vars)
      : id_file_(std::fopen(dir_.write("ids.txt", identifiers).c_str(), "rb")),
        prob_file_(std::fopen(dir_.write("probs.txt", lines).c_str(), "rb")),
        id_source_(id_file_.get()),
        prob_source_(prob_file_.get()),
        source(id_source_, prob_source_, delin, num_vars) {
    EXPECT_TRUE(source.allocate());
  }

 private:
  TempDir dir_;
  File id_file_;
  File prob_file_;
  TextCursor id_source_;
  TextCursor prob_source_;

 public:
  ProbabilitySource source;
};

TEST(ProbabilitySource, WalksIdentifiersAgainstTheirLines) {
  // Identifiers 1, 1, 2, 3, 4 and lines for identifiers 1 and 3; a sixth record
  // reads neither file (the identifier file has no sixth line).
  Probabilities run("1 a\n1 b\n2 c\n3 d\n4 e\n", "1 0.1 0.2\n3 0.7 0.8\n", kBlank, 3);
  struct Step {
    std::int32_t state;
    double probability_of_variable_2;
  };
  const std::vector<Step> steps = {
      {ProbabilitySource::kApplies, 0.2},  // record 1 reads the line of identifier 1
      {ProbabilitySource::kApplies, 0.2},  // record 2 keeps it
      {ProbabilitySource::kLater, 0.0},    // record 3 reads the line of identifier 3
      {ProbabilitySource::kApplies, 0.8},  // record 4 takes it
      {ProbabilitySource::kExhausted, 0.0}, {ProbabilitySource::kExhausted, 0.0},
  };
  for (std::int32_t k = 0; k < static_cast<std::int32_t>(steps.size()); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(run.source.begin_record(k), kSuccess);
    EXPECT_EQ(run.source.state(), steps[static_cast<std::size_t>(k)].state);
    if (run.source.state() == ProbabilitySource::kApplies) {
      EXPECT_EQ(run.source.probability(2),
                steps[static_cast<std::size_t>(k)].probability_of_variable_2);
    }
  }
}

TEST(ProbabilitySource, ParsesLinesByTheDelineator) {
  Probabilities run("5\n", "5,0.2,,0.9\n", kComma, 4);
  ASSERT_EQ(run.source.begin_record(0), kSuccess);
  EXPECT_EQ(run.source.state(), ProbabilitySource::kApplies);
  EXPECT_EQ(run.source.probability(1), 0.2);
  EXPECT_EQ(run.source.probability(2), 0.0);
  EXPECT_EQ(run.source.probability(3), 0.9);
}

TEST(ProbabilitySource, ReadsALastIdentifierLineWithoutItsLineEnd) {
  Probabilities run("1\n2", "1 0.5\n2 0.25", kBlank, 2);
  ASSERT_EQ(run.source.begin_record(0), kSuccess);
  ASSERT_EQ(run.source.begin_record(1), kSuccess);
  EXPECT_EQ(run.source.state(), ProbabilitySource::kApplies);
  EXPECT_EQ(run.source.probability(1), 0.25);
}

TEST(ProbabilitySource, ReportsBadLinesWithTheirItems) {
  struct Case {
    const char* identifiers;
    const char* lines;
    std::int32_t records;
    ErrorPair expected;
  };
  const std::vector<Case> cases = {
      {"1\n1\n", "1 0.5 0.5\n", 3, {7, -2}},       {"1\nx\n", "1 0.5 0.5\n", 2, {7, 2}},
      {"1\n", "1 1.5 0.5\n", 1, {6, -1}},          {"1\n", "1 0.5 -0.1\n", 1, {6, -1}},
      {"1\n2\n", "1 0.5 0.5\n2 0.5\n", 2, {6, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Probabilities run(c.identifiers, c.lines, kBlank, 3);
    ErrorPair outcome = kSuccess;
    for (std::int32_t k = 0; k < c.records && outcome.ok(); ++k)
      outcome = run.source.begin_record(k);
    EXPECT_EQ(outcome, c.expected);
  }
}

}  // namespace
}  // namespace olvaren
