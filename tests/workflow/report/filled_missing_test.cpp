// The cells missing in the true data that the method filled, counted from the two
// differences files as the evaluation takes them, and the words that tell of them.
#include "workflow/report/filled_missing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "workflow/report/imputed_pairs.h"

namespace olvaren::report {
namespace {

using testing::TempDir;

// Four records of id, x (continuous) and c (categorical, codes 1 2 3); weights
// 1, 2, 3, 4 in the file itself (use_weights 1), in a weights file (-1), or none (0).
std::string summary_text(int use_weights, const std::string& weights_file = "") {
  std::string text =
      "//Summary Statistics \r\n//Number of Observations \r\n 4 \r\n"
      "//Number of Variables  \r\n 3 \r\n//Sum of weights \r\n" +
      std::string(use_weights == 0 ? " 4.000000 \r\n" : " 10.000000 \r\n") +
      "//Variable <var>id<\\var> \r\n//Variable type \r\n1 \r\n//IQR \r\n 1.000000 \r\n"
      "//Sums \r\n 10.000000 30.000000 2.500000 5.000000 \r\n//Var \r\n 1.000000 \r\n"
      "//Variable <var>x<\\var> \r\n//Variable type \r\n1 \r\n//IQR \r\n 2.000000 \r\n"
      "//Sums \r\n 40.000000 500.000000 10.000000 50.000000 \r\n//Var \r\n 4.000000 \r\n"
      "//Variable <var>c<\\var> \r\n//Variable type \r\n3 \r\n//Number of Categories \r\n"
      "3 \r\n1 2 3  \r\n//Var \r\n 0.500000 \r\n"
      "//End of Summary Statistics \r\n//Use weights \r\n " +
      std::to_string(use_weights) + " \r\n//Weights \r\n";
  if (use_weights > 0) text += " 1.000000 \r\n 2.000000 \r\n 3.000000 \r\n 4.000000 \r\n";
  if (use_weights < 0) text += "<file>" + weights_file + "<\\file>\r\n";
  return text;
}

std::string diff_text(const std::vector<std::string>& lines) {
  std::string text = "<Number of Edits>\r\n " + std::to_string(lines.size()) +
                     "              \r\n<Start of Edits>\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "<End of Edits>";
}

// Record 1's x perturbed and imputed, so that the true-perturbed file is not empty.
constexpr const char* kPerturbedX = " 1 2 10 12 ";
constexpr const char* kImputedX = " 1 2 12 10 ";

TEST(FilledMissing, CountsTheCellsTheEvaluationTakesAsCorrectValuesChanged) {
  const struct {
    const char* what;
    std::vector<std::string> perturbed;
    std::vector<std::string> imputed;
    double bound;
    bool with_summary;
    std::int64_t x_cells;
    std::int64_t c_cells;
  } cases[] = {
      {"missing and filled", {kPerturbedX}, {kImputedX, " 3 2 .  7 ", " 4 3 .  2 "}, 0, true, 1, 1},
      {"given a value by the perturbation, then changed",
       {kPerturbedX, " 2 2 .  5 "},
       {kImputedX, " 2 2 5 6 "},
       0,
       true,
       0,
       0},
      {"below the bound", {kPerturbedX}, {kImputedX, " 3 2 -1 7 "}, 0, true, 1, 0},
      {"valid under a lower bound", {kPerturbedX}, {kImputedX, " 3 2 -1 7 "}, -5, true, 0, 0},
      {"final value below the bound",
       {kPerturbedX},
       {kImputedX, " 3 2 .  -3 ", " 4 2 -1 .  "},
       0,
       true,
       0,
       0},
      {"reserved missing code", {kPerturbedX}, {kImputedX, " 3 2 -30990407 7 "}, 0, true, 1, 0},
      {"reserved code valid under a low bound",
       {kPerturbedX},
       {kImputedX, " 3 2 -30990407 7 "},
       -40000000,
       true,
       0,
       0},
      {"identifier", {kPerturbedX}, {kImputedX, " 3 1 .  7 "}, 0, true, 0, 0},
      {"beyond the records", {kPerturbedX}, {kImputedX, " 5 2 .  7 "}, 0, true, 0, 0},
      {"beyond the records, no summary", {kPerturbedX}, {kImputedX, " 5 2 .  7 "}, 0, false, 1, 0},
      {"beyond the variables", {kPerturbedX}, {kImputedX, " 3 4 .  7 "}, 0, true, 0, 0},
      {"repeated", {kPerturbedX}, {kImputedX, " 3 2 .  7 ", " 3 2 .  7 "}, 0, true, 1, 0},
      {"behind the last", {kPerturbedX}, {kImputedX, " 3 3 .  2 ", " 3 2 .  7 "}, 0, true, 0, 1},
      {"the perturbation after the change",
       {" 4 2 .  5 "},
       {" 3 2 .  7 ", " 4 2 5 6 "},
       0,
       true,
       1,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    const FilledMissingSources sources{dir.write("p.txt", diff_text(c.perturbed)),
                                       dir.write("i.txt", diff_text(c.imputed)),
                                       c.with_summary ? dir.write("s.txt", summary_text(0)) : ""};
    FilledMissingCells cells;
    ASSERT_FALSE(count_filled_missing(sources, c.bound, cells));
    EXPECT_EQ(cells.of(2).cells, c.x_cells);
    EXPECT_EQ(cells.of(2).weight, static_cast<double>(c.x_cells));
    EXPECT_EQ(cells.of(3).cells, c.c_cells);
    EXPECT_EQ(cells.any(), c.x_cells + c.c_cells > 0);
    EXPECT_EQ(cells.of(1).cells + cells.of(4).cells + cells.of(5).cells, 0);
    EXPECT_FALSE(cells.weighted);
  }
}

TEST(FilledMissing, AddsTheWeightsOfTheirRecords) {
  const TempDir dir;
  const std::string weights = dir.write("w.txt", "1\r\n2\r\n3\r\n4\r\n");
  for (const int use_weights : {1, -1}) {
    SCOPED_TRACE(use_weights);
    const FilledMissingSources sources{
        dir.write("p.txt", diff_text({kPerturbedX})),
        dir.write("i.txt", diff_text({kImputedX, " 2 3 .  1 ", " 3 2 .  7 ", " 4 2 .  8 "})),
        dir.write("s.txt", summary_text(use_weights, weights))};
    FilledMissingCells cells;
    ASSERT_FALSE(count_filled_missing(sources, 0.0, cells));
    EXPECT_TRUE(cells.weighted);
    EXPECT_EQ(cells.of(2).cells, 2);
    EXPECT_EQ(cells.of(2).weight, 7.0);  // records 3 and 4
    EXPECT_EQ(cells.of(2).name, "x");
    EXPECT_TRUE(cells.of(2).continuous);
    EXPECT_EQ(cells.of(3).cells, 1);
    EXPECT_EQ(cells.of(3).weight, 2.0);
    EXPECT_FALSE(cells.of(3).continuous);
    EXPECT_EQ(filled_missing_lines(cells, true),
              (std::vector<std::string>{
                  "Var  2 (x): 2 cells (weight 7) missing in the true data were filled by the "
                  "method; they count as correct values changed (beta) and their weight enters "
                  "the divisor of dL1, dL2, dLinf, m_1, m_2 and the K-S measures, which it "
                  "makes smaller",
                  "Var  3 (c): 1 cell (weight 2) missing in the true data was filled by the "
                  "method; it counts as a correct value changed (beta)"}));
  }
}

TEST(FilledMissing, SaysWhatTheyDoToTheMeasures) {
  FilledMissing one;
  one.cells = 1;
  one.weight = 1.0;
  FilledMissing four;
  four.cells = 4;
  four.weight = 2.5;
  EXPECT_EQ(filled_missing_words(one, false, true),
            "1 cell missing in the true data was filled by the method; it counts as a correct "
            "value changed (beta) and enters the divisor of dL1, dL2, dLinf, m_1, m_2 and the "
            "K-S measures, which it makes smaller");
  EXPECT_EQ(filled_missing_words(four, false, true),
            "4 cells missing in the true data were filled by the method; they count as correct "
            "values changed (beta) and enter the divisor of dL1, dL2, dLinf, m_1, m_2 and the "
            "K-S measures, which they make smaller");
  EXPECT_EQ(filled_missing_words(four, true, false),
            "4 cells (weight 2.5) missing in the true data were filled by the method; they count "
            "as correct values changed (beta)");

  // Without imputations no measure of imputed values is computed.
  FilledMissingCells cells;
  cells.by_column.resize(3);
  cells.by_column[2] = four;
  EXPECT_EQ(filled_missing_lines(cells, false),
            std::vector<std::string>{"Var  2: 4 cells missing in the true data were filled by "
                                     "the method; they count as correct values changed (beta)"});
  EXPECT_TRUE(filled_missing_lines(FilledMissingCells{}, true).empty());
}

// Without a summary file, a variable number far beyond any table the report
// draws sizes no list: its cell is left out, the nearer ones counted.
TEST(FilledMissing, LeavesOutAColumnBeyondTheMostReported) {
  const TempDir dir;
  const std::string perturbed = dir.write("p.txt", diff_text({kPerturbedX}));
  const std::string imputed =
      dir.write("i.txt", diff_text({kImputedX, " 2 3 .  8 ", " 3 2147483646 .  8 "}));
  FilledMissingCells cells;
  ASSERT_FALSE(count_filled_missing({perturbed, imputed, ""}, 0.0, cells));
  EXPECT_EQ(cells.of(3).cells, 1);
  EXPECT_EQ(cells.of(2147483647).cells, 0);
  EXPECT_LE(cells.by_column.size(), static_cast<std::size_t>(kMostReportedColumns) + 1);
}

TEST(FilledMissing, SaysWhichFileCannotBeRead) {
  const TempDir dir;
  const std::string perturbed = dir.write("p.txt", diff_text({kPerturbedX}));
  const std::string imputed = dir.write("i.txt", diff_text({kImputedX}));
  const std::string unfinished =
      dir.write("u.txt", "<Not complete   >\r\n                \r\n<Start of Edits>\r\n");
  const std::string short_weights = dir.write("w.txt", "1\r\n2\r\n");
  const std::string no_change = dir.write("n.txt", diff_text({}));
  FilledMissingCells cells;
  const std::optional<std::string> none =
      count_filled_missing({dir.path("none.txt"), imputed, ""}, 0.0, cells);
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, "cannot open " + dir.path("none.txt"));
  const std::optional<std::string> cut =
      count_filled_missing({perturbed, unfinished, ""}, 0.0, cells);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->rfind("cannot read " + unfinished, 0), 0u) << *cut;
  const std::string changed = dir.write("c.txt", diff_text({kImputedX, " 4 2 .  8 "}));
  const std::optional<std::string> weights = count_filled_missing(
      {perturbed, changed, dir.write("s.txt", summary_text(-1, short_weights))}, 0.0, cells);
  ASSERT_TRUE(weights);
  EXPECT_EQ(*weights, "cannot read the weight of record 3 in " + short_weights);
  // A file of no differences holds no such cell.
  EXPECT_FALSE(count_filled_missing({no_change, no_change, ""}, 0.0, cells));
  EXPECT_FALSE(cells.any());
}

}  // namespace
}  // namespace olvaren::report
