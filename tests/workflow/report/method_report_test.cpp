// The comparison of methods: means and spreads over replicates and imputations,
// the best of each row in the measure's direction, the ranking per variable, and
// the page written from (method, replicate, table) entries, and the imputed
// cells of each method drawn from the differences files beside its tables.
#include "workflow/report/method_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "workflow/report/method_charts.h"
#include "workflow/report/method_comparison.h"
#include "workflow/report/method_distributions.h"

namespace olvaren::report {
namespace {

using testing::read_file;
using testing::TempDir;

// A results table of x (continuous) and c (categorical); each value pair is
// x's field then c's ("" for an empty field), A of whole records alone.
struct TableValues {
  const char* alpha[2];
  const char* beta[2];
  const char* delta[2];
  const char* dcat;
  const char* tj[2];
  const char* slope;
  const char* r2;
  const char* a;
};

std::string results_text(const TableValues& v) {
  const auto row = [](const char* label, const char* x, const char* c) {
    return std::string(label) + "\t" + x + "\t" + c + "\t \r\n";
  };
  return "\tx\tc\r\n" + row("alpha", v.alpha[0], v.alpha[1]) + row("beta ", v.beta[0], v.beta[1]) +
         row("delta", v.delta[0], v.delta[1]) + row("Dcat ", "", v.dcat) +
         row("tj", v.tj[0], v.tj[1]) + row("Slope", v.slope, "") + row("R^2  ", v.r2, "") +
         row("Case ", "", "") + "A    \t" + v.a + "\t \r\n" +
         "!vals\t0.000000\t0.000000\t0.000000\t0.000000\t \r\n";
}

// Method A on two perturbations, method B on the first.
struct ThreeTables {
  TempDir dir;
  std::string a1 = dir.write("a1_res.xls", results_text({{"0.2", "0.4"},
                                                         {"0.1", "0"},
                                                         {"0.15", "0.2"},
                                                         "0.5",
                                                         {"3", "-1"},
                                                         "0.5",
                                                         "0.8",
                                                         "0.3"}));
  std::string a2 = dir.write(
      "a2_res.xls",
      results_text(
          {{"0.4", "0.2"}, {"0.3", "0"}, {"0.35", "0.1"}, "0.3", {"1", "2"}, "1.5", "0.6", "0.5"}));
  std::string b1 = dir.write("b1_res.xls", results_text({{"0.25", "0.1"},
                                                         {"0.05", "0"},
                                                         {"0.15", "0.05"},
                                                         "0.5",
                                                         {"0", "0"},
                                                         "1.25",
                                                         "0.9",
                                                         "0.2"}));
  std::vector<MethodTable> entries() const {
    return {{"A", "1", a1}, {"B", "1", b1}, {"A", "2", a2}};
  }
};

const ComparedRow& row_of(const MethodComparison& comparison, const std::string& label) {
  for (const ComparedRow& row : comparison.rows) {
    if (row.label == label) return row;
  }
  ADD_FAILURE() << "no row " << label;
  return comparison.rows.front();
}

TEST(MethodComparison, GivesMeansSpreadsBestMarksAndRanks) {
  const ThreeTables tables;
  MethodComparison comparison;
  ASSERT_FALSE(compare_methods(tables.entries(), comparison));
  ASSERT_EQ(comparison.methods.size(), 2U);
  EXPECT_EQ(comparison.methods[0].name, "A");
  EXPECT_EQ(comparison.methods[0].replicates, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(comparison.categorical, (std::vector<bool>{false, true}));
  const MeasureSpread& alpha_a = row_of(comparison, "alpha").cells[0][0];
  EXPECT_EQ(alpha_a.count, 2U);
  EXPECT_DOUBLE_EQ(alpha_a.mean, 0.3);
  EXPECT_NEAR(alpha_a.sd, 0.1414213562, 1e-9);
  EXPECT_EQ(alpha_a.min, 0.2);
  EXPECT_EQ(alpha_a.max, 0.4);
  EXPECT_TRUE(std::isnan(alpha_a.between_sd));
  const MeasureSpread& alpha_b = row_of(comparison, "alpha").cells[0][1];
  EXPECT_EQ(alpha_b.count, 1U);
  EXPECT_TRUE(std::isnan(alpha_b.sd));
  EXPECT_TRUE(row_of(comparison, "A").record);
  EXPECT_EQ(comparison.rows.back().label, "A");

  struct Case {
    const char* label;
    std::size_t column;
    std::vector<bool> best;
  };
  const Case cases[] = {
      {"alpha", 0, {false, true}},  // smaller is better
      {"Slope", 0, {true, false}},  // A's mean 1 is nearer 1 than B's 1.25
      {"R^2", 0, {false, true}},    // larger is better
      {"beta", 1, {true, true}},    // a tie marks both
      {"Dcat", 1, {true, false}},  {"tj", 0, {false, false}},  // a test statistic: no direction
      {"A", 0, {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(best_methods(c.label, row_of(comparison, c.label).cells[c.column]), c.best);
  }

  // x: alpha, beta, delta, R^2 for B, Slope for A; c: alpha and delta for B,
  // Dcat for A, beta tied.
  const Ranking x = rank_methods(comparison, 0);
  EXPECT_EQ(x.measures, 5U);
  EXPECT_EQ(x.mean_rank, (std::vector<double>{1.8, 1.2}));
  const Ranking c = rank_methods(comparison, 1);
  EXPECT_EQ(c.measures, 4U);
  EXPECT_EQ(c.mean_rank, (std::vector<double>{1.625, 1.375}));
  EXPECT_EQ(rank_methods_overall(comparison).measures, 9U);
}

TEST(MethodComparison, AveragesImputationsOfOnePerturbationFirst) {
  const ThreeTables tables;
  MethodComparison comparison;
  // A's two tables as imputations of one perturbation: one replicate.
  ASSERT_FALSE(compare_methods({{"A", "1", tables.a1}, {"A", "1", tables.a2}}, comparison));
  EXPECT_TRUE(comparison.methods[0].imputations);
  const MeasureSpread& alpha = row_of(comparison, "alpha").cells[0][0];
  EXPECT_EQ(alpha.count, 1U);
  EXPECT_DOUBLE_EQ(alpha.mean, 0.3);
  EXPECT_TRUE(std::isnan(alpha.sd));
  EXPECT_NEAR(alpha.between_sd, 0.1414213562, 1e-9);
}

TEST(MethodComparison, RefusesTablesOfOtherVariablesAndAPageOverAnInput) {
  const ThreeTables tables;
  const std::string other =
      tables.dir.write("y_res.xls", "\ty\r\nalpha\t0.1\t \r\n!vals\t0\t \r\n");
  MethodComparison comparison;
  const auto problem = compare_methods({{"A", "1", tables.a1}, {"B", "1", other}}, comparison);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("evaluates other variables than"), std::string::npos) << *problem;
  const auto over_input = write_method_report(tables.entries(), tables.b1);
  ASSERT_TRUE(over_input);
  EXPECT_NE(over_input->find("would overwrite its input"), std::string::npos);
  EXPECT_EQ(read_file(tables.b1).substr(0, 4), "\tx\tc");
}

TEST(MethodReport, PageShowsSpreadsMarksRanksAndBars) {
  const ThreeTables tables;
  const std::string page_file = tables.dir.path("methods.html");
  ASSERT_FALSE(write_method_report(tables.entries(), page_file));
  const std::string page = read_file(page_file);
  EXPECT_EQ(page.substr(0, 17), "<!DOCTYPE html>\r\n");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos);
  for (const char* text : {
           // x's alpha: A's mean, sd and range; B best with one replicate.
           "<td class=\"num\">0.3 &#177; 0.141421<br><span class=\"range\">0.2&#8211;0.4</span>"
           "</td><td class=\"num best\">0.25</td></tr>",
           // Both best in a tie.
           "<td class=\"num best\">0 &#177; 0<br><span class=\"range\">0&#8211;0</span></td>"
           "<td class=\"num best\">0</td></tr>",
           // tj has no direction: none marked.
           "tj</th><td>&#8212;</td><td class=\"num\">2 &#177; 1.41421",
           // The ranking of x and of all variables.
           "<tr><th>x</th><td>continuous</td><td class=\"num\">5</td><td class=\"num\">1.8</td>"
           "<td class=\"num best\">1.2</td></tr>",
           "<tr><th>all variables</th><td></td><td class=\"num\">9</td>"
           "<td class=\"num\">1.72222</td><td class=\"num best\">1.27778</td></tr>",
           // A bar per method, B's alpha of x.
           "<title>B alpha 0.25</title>",
       }) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(page.find("tj</th><td>&#8212;</td><td class=\"num best\""), std::string::npos);
}

// A differences file with the given difference lines.
std::string diff_text(const std::string& lines) {
  return "<Number of Edits>\r\n 3 \r\n<Start of Edits>\r\n" + lines + "<End of Edits>\r\n";
}

// ThreeTables with differences files: x (data column 2) of record 1 made
// missing and of record 2 ten times too large; each method changes cells of x
// and one of c (column 3), which no distribution function takes.
struct TablesWithDifferences : ThreeTables {
  std::string pert = dir.write("pert.txt", diff_text(" 1 2 10 . \r\n 2 2 20 200 \r\n"));
  std::string imp_a1 =
      dir.write("imp_a1.txt", diff_text(" 1 2 . 12 \r\n 2 2 200 20 \r\n 3 3 1 2 \r\n"));
  std::string imp_a2 = dir.write("imp_a2.txt", diff_text(" 1 2 . 14 \r\n"));
  std::string imp_b1 = dir.write("imp_b1.txt", diff_text(" 1 2 . 30 \r\n 4 2 5 6 \r\n"));
  std::vector<MethodTable> with_differences() const {
    return {
        {"A", "1", a1, pert, imp_a1}, {"B", "1", b1, pert, imp_b1}, {"A", "2", a2, pert, imp_a2}};
  }
};

// The chart elements of a kind in a page, each from "<svg" to "</svg>".
std::vector<std::string> charts_of(const std::string& page, const std::string& kind) {
  std::vector<std::string> charts;
  const std::string open = "<svg class=\"chart " + kind + "\"";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    charts.push_back(page.substr(at, page.find("</svg>", at) - at));
  }
  return charts;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(MethodDistributions, PoolsEachMethodsImputedCellsOverItsTables) {
  const TablesWithDifferences tables;
  MethodComparison comparison;
  ASSERT_FALSE(compare_methods(tables.with_differences(), comparison));
  MethodDistributions distributions;
  ASSERT_FALSE(read_method_distributions(tables.with_differences(), comparison, distributions));
  EXPECT_EQ(distributions.tables_read, (std::vector<std::size_t>{2, 1}));
  // x: A's cells of both replicates, B's own; record 4 of B was not perturbed,
  // so its true value is the perturbed one.
  EXPECT_EQ(distributions.final_values[0][0], (std::vector<double>{12, 20, 14}));
  EXPECT_EQ(distributions.final_values[0][1], (std::vector<double>{30, 6}));
  EXPECT_EQ(distributions.true_values[0], (std::vector<double>{10, 20, 10, 5, 10}));
  EXPECT_TRUE(distributions.final_values[1][0].empty());  // c is categorical
  EXPECT_TRUE(distributions.true_values[1].empty());

  std::vector<MethodTable> one_file = tables.with_differences();
  one_file[1].imp_diff.clear();
  const auto problem = read_method_distributions(one_file, comparison, distributions);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find(tables.b1 + " names one differences file"), std::string::npos)
      << *problem;
  std::vector<MethodTable> missing = tables.with_differences();
  missing[2].imp_diff = tables.dir.path("none.txt");
  const auto unread = write_method_report(missing, tables.dir.path("methods.html"));
  ASSERT_TRUE(unread);
  EXPECT_EQ(*unread, "cannot open " + tables.dir.path("none.txt"));
}

TEST(MethodReport, OverlaysTheMethodsImputedCellsPerContinuousVariable) {
  const TablesWithDifferences tables;
  const std::string page_file = tables.dir.path("methods.html");
  ASSERT_FALSE(write_method_report(tables.with_differences(), page_file));
  const std::string page = read_file(page_file);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  const std::vector<std::string> overlays = charts_of(page, "distribution overlay");
  ASSERT_EQ(overlays.size(), 1U);  // x alone: c is categorical
  const std::string& overlay = overlays[0];
  EXPECT_NE(overlay.find("imputed cells of x per method"), std::string::npos) << overlay;
  // The true values and each method, from 0 at the left of the plot.
  EXPECT_EQ(count_of(overlay, "<path d=\"M55.0 200.0"), 3U) << overlay;
  for (const std::string& colour :
       {std::string("#555"), std::string(method_colour(0)), std::string(method_colour(1))}) {
    EXPECT_NE(overlay.find("fill=\"none\" stroke=\"" + colour + "\""), std::string::npos) << colour;
  }
  for (const char* legend : {">true</text>", ">A</text>", ">B</text>"}) {
    EXPECT_NE(overlay.find(legend), std::string::npos) << legend;
  }
  EXPECT_NE(page.find("pooled over all its replicates"), std::string::npos);

  // A method without differences files is named in the legend, not drawn.
  std::vector<MethodTable> mixed = tables.with_differences();
  mixed[1].pert_diff.clear();
  mixed[1].imp_diff.clear();
  ASSERT_FALSE(write_method_report(mixed, page_file));
  const std::vector<std::string> partial = charts_of(read_file(page_file), "distribution overlay");
  ASSERT_EQ(partial.size(), 1U);
  EXPECT_EQ(count_of(partial[0], "<path "), 2U);
  EXPECT_NE(partial[0].find(">B (no differences files)</text>"), std::string::npos) << partial[0];

  // Without differences files the page is the same page without the overlay
  // and its words.
  ASSERT_FALSE(write_method_report(tables.entries(), page_file));
  std::string reduced = page;
  reduced.erase(reduced.find(overlay), overlay.size() + std::string("</svg>\r\n").size());
  const std::size_t words = reduced.find(" For each continuous variable");
  ASSERT_NE(words, std::string::npos);
  reduced.erase(words, reduced.find("left out.</p>", words) + 9 - words);
  EXPECT_EQ(read_file(page_file), reduced);
}

}  // namespace
}  // namespace olvaren::report
