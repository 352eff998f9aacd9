// The report page: the results table of every row layout with its measures in
// words, "n/a" and the colour scale, the record-level rows, a chart of each kind
// per variable, and the file it is written to.
#include "workflow/report/html_report.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/common/workers.h"
#include "engine/evaluation/results_file.h"
#include "tests/support/allocation_probe.h"
#include "tests/support/temp_dir.h"
#include "workflow/report/differences_check.h"
#include "workflow/report/differences_readings.h"
#include "workflow/report/svg_charts.h"

namespace olvaren::report {
namespace {

using testing::read_file;
using testing::TempDir;

// A table as eval_stats writes it for x (continuous: RAE and Slope, no Dcat) and
// c (categorical: Dcat, no RAE); the rates alpha, beta and delta are 0.25, 0.5, 1.
std::string results_text(bool imputed, bool probabilities) {
  const RowLayout layout = row_layout(imputed, probabilities);
  std::string text = "\tx\tc\r\n";
  for (std::int32_t row = 0; row + 1 < layout.count; ++row) {
    const std::string label = row_label(layout, row);
    std::string x = "\t";
    std::string c = "\t";
    if (row <= 2) x = c = std::to_string(row == 0 ? 0.25 : row == 1 ? 0.5 : 1.0) + "\t";
    if (label == "RAE  " || label == "Slope") x = "0.900000\t";
    if (label == "Dcat ") c = "0.125000\t";
    if (label == "A    ") x = "0.300000\t";
    text += label + "\t" + x + c + " \r\n";
  }
  return text + "!vals\t0.000000\t2.000000\t0.000000\t7.000000\t \r\n";
}

// Cell (1, 2) of x and cell (1, 3) of c perturbed; cells (1, 2), (1, 3) and (2, 3) imputed.
constexpr const char* kPerturbed =
    "<Number of Edits>\r\n 2              \r\n<Start of Edits>\r\n"
    " 1 2                 10                 99 \r\n"
    " 1 3                  1                  2 \r\n<End of Edits>";
constexpr const char* kImputed =
    "<Number of Edits>\r\n 3              \r\n<Start of Edits>\r\n"
    " 1 2                 99                 11 \r\n"
    " 1 3                  2                  1 \r\n"
    " 2 3                  2                  3 \r\n<End of Edits>";

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(HtmlReport, ShowsEveryLayoutWithWordsAndCharts) {
  const struct {
    bool imputed;
    bool probabilities;
  } layouts[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(std::to_string(layout.imputed) + std::to_string(layout.probabilities));
    const TempDir dir;
    const ReportSources sources{
        dir.write("t_res.xls", results_text(layout.imputed, layout.probabilities)),
        dir.write("t_pert_res.txt", kPerturbed), dir.write("p_imp_res.txt", kImputed)};
    const std::string page = dir.path("t_res_report.html");
    ASSERT_FALSE(write_report(sources, 0.0, page));
    const std::string html = read_file(page);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\r\n", 0), 0u);
    EXPECT_EQ(count_of(html, "\n"), count_of(html, "\r\n"));
    EXPECT_EQ(html.find("<script"), std::string::npos);

    EXPECT_NE(html.find("<th>alpha</th><td class=\"words\">share of the perturbed values that the "
                        "method left unchanged (errors missed)</td>"),
              std::string::npos);
    EXPECT_EQ(html.find("Kolmogorov-Smirnov") != std::string::npos, layout.imputed);
    EXPECT_EQ(html.find("<th>G</th>") != std::string::npos, layout.probabilities);
    // Rates shaded from white to red; RAE of c was not computed.
    EXPECT_NE(html.find("<td class=\"num\" style=\"background:rgb(255,230,230)\">0.25</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td class=\"num\" style=\"background:rgb(255,155,155)\">1</td>"),
              std::string::npos);
    EXPECT_NE(
        html.find("<th>RAE</th><td class=\"words\">relative absolute error: sum of the absolute "
                  "errors left in the data over the sum of the true values</td>"
                  "<td class=\"num\">0.9</td><td class=\"na\" title=\"a measure of continuous "
                  "variables\">n/a<sup>1</sup></td>"),
        std::string::npos);
    EXPECT_NE(html.find("share of the records holding errors that the method left untreated</td>"
                        "<td class=\"num\" style=\"background:rgb(255,225,225)\">0.3</td>"),
              std::string::npos);
    EXPECT_NE(html.find("true values whose category code is not in the variable's list</td>"
                        "<td class=\"num\">7</td>"),
              std::string::npos);
    EXPECT_EQ(html.find("<th>Case</th>"), std::string::npos);

    EXPECT_NE(html.find("<p class=\"note na-reasons\">Why n/a: <sup>1</sup> a measure of "
                        "continuous variables; "),
              std::string::npos);
    EXPECT_NE(html.find("</sup> a measure of categorical variables"), std::string::npos);
    // Dcat is a distance, not a share: no colour scale.
    EXPECT_NE(html.find("possible)</td><td class=\"na\""), std::string::npos);
    EXPECT_NE(html.find("<td class=\"num\">0.125</td>"), std::string::npos);
    EXPECT_EQ(count_of(html, "class=\"chart rates\""), 2u);
    EXPECT_EQ(count_of(html, "class=\"fit\""), layout.imputed ? 1u : 0u);  // Slope given
    // Without imputations no imputed cell is drawn.
    const std::size_t charts = layout.imputed ? 1 : 0;
    EXPECT_EQ(count_of(html, "class=\"chart distribution\""), charts);
    EXPECT_EQ(count_of(html, "class=\"chart scatter\""), charts);
    EXPECT_EQ(count_of(html, "class=\"chart heatmap\""), charts);
    if (!layout.imputed) {
      EXPECT_NE(html.find("<h3>x <span class=\"note\">(continuous)</span></h3>"),
                std::string::npos);
      EXPECT_NE(html.find("without imputations: no imputed cells are drawn"), std::string::npos);
      continue;
    }
    EXPECT_NE(html.find("<h3>x <span class=\"note\">(continuous, 1 imputed cell"),
              std::string::npos);
    EXPECT_NE(html.find("<h3>c <span class=\"note\">(categorical, 2 imputed cells"),
              std::string::npos);
    // c: true 1 became 1 (the perturbation undone), true 2 became 3.
    EXPECT_NE(html.find("<title>true 1, final 1: 1</title>"), std::string::npos);
    EXPECT_NE(html.find("<title>true 2, final 3: 1</title>"), std::string::npos);
    EXPECT_NE(html.find("<title>true 1, final 3: 0</title>"), std::string::npos);
    EXPECT_EQ(html.find("filled-missing"), std::string::npos);
  }
}

TEST(HtmlReport, NotesTheCellsMissingInTheTrueDataThatTheMethodFilled) {
  const TempDir dir;
  // Record 3's x and record 4's c missing in the true and the perturbed data, filled.
  std::string imputed = kImputed;
  imputed.replace(imputed.find(" 3              "), 16, " 5              ");
  imputed.replace(imputed.find("<End of Edits>"), 0,
                  " 3 2 .                    7 \r\n 4 3 .                    2 \r\n");
  const struct {
    bool imputed;
    const char* x_words;
  } layouts[] = {
      {true,
       " and enters the divisor of dL1, dL2, dLinf, m_1, m_2 and the K-S measures, which it "
       "makes smaller"},
      {false, ""},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.imputed);
    const ReportSources sources{dir.write("t_res.xls", results_text(layout.imputed, false)),
                                dir.write("t_pert_res.txt", kPerturbed),
                                dir.write("p_imp_res.txt", imputed)};
    ASSERT_FALSE(write_report(sources, 0.0, dir.path("r.html")));
    const std::string html = read_file(dir.path("r.html"));
    const std::string one =
        "1 cell missing in the true data was filled by the method; it counts "
        "as a correct value changed (beta)";
    EXPECT_NE(html.find("</table>\r\n<p class=\"note filled-missing\"><b>x</b>: " + one +
                        layout.x_words + ".</p>\r\n<p class=\"note filled-missing\"><b>c</b>: " +
                        one + ".</p>\r\n<h2>Measures of whole records</h2>"),
              std::string::npos)
        << html;
  }

  // Counted with the weights of the evaluation.
  ResultsTable table;
  ASSERT_FALSE(read_results(dir.write("w.xls", results_text(true, false)), table));
  FilledMissingCells filled;
  filled.weighted = true;
  filled.by_column.resize(3);
  filled.by_column[2].cells = 2;
  filled.by_column[2].weight = 7.5;
  const std::string html = report_html(table, ImputedPairs{}, {"w.xls", "p.txt", "i.txt"}, filled);
  EXPECT_NE(html.find("<b>x</b>: 2 cells (weight 7.5) missing in the true data were filled by the "
                      "method; they count as correct values changed (beta) and their weight "
                      "enters the divisor of"),
            std::string::npos);
  EXPECT_EQ(count_of(html, "filled-missing"), 1u);
}

TEST(HtmlReport, ListsAChangeTableOfManyCategoriesByItsSizeAndThinsLargeScatters) {
  const TempDir dir;
  ResultsTable table;
  ASSERT_FALSE(read_results(dir.write("r.xls", results_text(true, false)), table));
  ImputedPairs pairs;
  pairs.by_column.resize(4);
  for (int i = 0; i < 3000; ++i) pairs.by_column[2].push_back({i * 0.5, i * 0.5 + 1});
  for (int i = 0; i < 70; ++i) pairs.by_column[3].push_back({double(i), double(i + 1)});
  std::string html = report_html(table, pairs, {"r.xls", "p.txt", "i.txt"});
  EXPECT_NE(html.find("71 categories: too many to draw the change table."), std::string::npos);
  EXPECT_EQ(html.find("class=\"chart heatmap\""), std::string::npos);
  EXPECT_EQ(count_of(html, "<circle "), kMostScatterPoints);
  EXPECT_NE(html.find("The scatter shows 2000 of the 3000 cells"), std::string::npos);

  for (int i = 70; i < 1200; ++i) pairs.by_column[3].push_back({double(i), double(i)});
  html = report_html(table, pairs, {"r.xls", "p.txt", "i.txt"});
  EXPECT_NE(html.find("More than 1000 categories: too many"), std::string::npos);
}

// Whether a coordinate or size attribute of the page holds "nan" or "inf" in any
// letter case.
bool has_non_finite_coordinate(const std::string& html) {
  for (const char* name : {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "d", "width", "height"}) {
    const std::string opening = std::string(" ") + name + "=\"";
    for (std::size_t at = html.find(opening); at != std::string::npos;
         at = html.find(opening, at + 1)) {
      const std::size_t begin = at + opening.size();
      std::string value = html.substr(begin, html.find('"', begin) - begin);
      for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (value.find("nan") != std::string::npos || value.find("inf") != std::string::npos) {
        return true;
      }
    }
  }
  return false;
}

TEST(HtmlReport, LeavesInfiniteValuesOutAndPlacesExtremeOnesWithoutOverflow) {
  // The comparison writes a value beyond the double range (1e400 in the data) as inf:
  // cell (1, 2) has one; the cells of the second file reach +-1e308.
  constexpr const char* kNoPerturbation = "<Number of Edits>\r\n 0 \r\n<Start of Edits>\r\n";
  const struct {
    const char* imputed;
    const char* note;
  } cases[] = {
      {"<Number of Edits>\r\n 2 \r\n<Start of Edits>\r\n 1 2 5 inf \r\n 2 2 3 4 \r\n"
       "<End of Edits>",
       "1 imputed cell is left out of the charts"},
      {"<Number of Edits>\r\n 3 \r\n<Start of Edits>\r\n 1 2 1e308 -1e308 \r\n"
       " 2 2 -1e308 1e308 \r\n 3 2 1.7e308 -1.7e308 \r\n<End of Edits>",
       nullptr},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.imputed);
    const TempDir dir;
    const ReportSources sources{dir.write("t_res.xls", results_text(true, false)),
                                dir.write("t_pert_res.txt", kNoPerturbation),
                                dir.write("p_imp_res.txt", each.imputed)};
    ASSERT_FALSE(write_report(sources, std::numeric_limits<double>::lowest(), dir.path("r.html")));
    const std::string html = read_file(dir.path("r.html"));
    EXPECT_FALSE(has_non_finite_coordinate(html));
    EXPECT_EQ(html.find("nan"), std::string::npos);
    EXPECT_EQ(
        html.find(each.note != nullptr ? each.note : "left out of the charts") != std::string::npos,
        each.note != nullptr);
    EXPECT_NE(html.find("<path d=\"M55.0 200.0"), std::string::npos);
  }
}

TEST(HtmlReport, RefusesADifferencesFileThatTheEvaluationRefuses) {
  const TempDir dir;
  // The edit/impute file states three differences and ends after two.
  const std::string cut = std::string(kImputed).substr(0, std::string(kImputed).rfind(" 2 3"));
  const ReportSources sources{dir.write("t_res.xls", results_text(true, false)),
                              dir.write("t_pert_res.txt", kPerturbed),
                              dir.write("p_imp_res.txt", cut)};
  const std::optional<std::string> problem = write_report(sources, 0.0, dir.path("r.html"));
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, sources.imp_diff_file + ": Error in edit/impute differences file ( 6)");
  EXPECT_FALSE(testing::file_exists(dir.path("r.html")));
}

// The readings of the differences files run side by side, but the page is
// refused with the problem that reading them one after another finds first:
// the results table's, the true-perturbed file's, then the perturbed-final
// file's, whatever the readings after it find, on one thread or several and
// with the readings started before the results table is read. Among them files
// that the report's own reader of the imputed cells takes apart too: records
// out of order, variable numbers beyond any column, counts beyond any file.
TEST(HtmlReport, RefusesWithTheFirstProblemOfTheReadingsInTheirOrder) {
  const std::string cut = std::string(kImputed).substr(0, std::string(kImputed).rfind(" 2 3"));
  const std::string unordered =
      "<Number of Edits>\r\n 4 \r\n<Start of Edits>\r\n 2 3 2 3 \r\n 1 99999999999 1 2 \r\n"
      " 1 2 99 11 \r\n<End of Edits>";
  const std::string huge_count =
      "<Number of Edits>\r\n 9223372036854775807 \r\n<Start of Edits>\r\n 1 2 10 99 \r\n"
      "<End of Edits>";
  const std::string no_start = "<Number of Edits>\r\n 2 \r\n";
  const struct {
    const char* what;
    std::string results;
    std::string perturbed;
    std::string imputed;
    int refused;  // 0: the results table, 1: the true-perturbed file, 2: the perturbed-final file
  } cases[] = {
      {"every input refused", "", no_start, no_start, 0},
      {"both differences files refused", results_text(true, false), no_start, cut, 1},
      {"the imputed cells unreadable too", results_text(true, false), kPerturbed, no_start, 2},
      {"out of order, one short", results_text(true, false), unordered, kImputed, 1},
      {"out of order, one short, perturbed-final", results_text(true, false), kPerturbed, unordered,
       2},
      {"a count beyond any file", results_text(true, false), huge_count, kImputed, 1},
  };
  const auto expected = [](int refused, const ReportSources& sources) {
    ResultsTable table;
    if (refused == 0) return read_results(sources.results_file, table);
    return refused == 1
               ? check_differences_file(sources.pert_diff_file, DifferencesKind::kPerturbed)
               : check_differences_file(sources.imp_diff_file, DifferencesKind::kImputed);
  };
  for (const auto& each : cases) {
    for (const unsigned threads : {1U, 0U}) {
      for (const bool started : {false, true}) {
        SCOPED_TRACE(std::string(each.what) + (threads == 1 ? ", one thread" : "") +
                     (started ? ", started before" : ""));
        set_engine_threads(threads);
        const TempDir dir;
        const ReportSources sources{dir.write("t_res.xls", each.results),
                                    dir.write("t_pert_res.txt", each.perturbed),
                                    dir.write("p_imp_res.txt", each.imputed)};
        const std::optional<std::string> message = expected(each.refused, sources);
        ASSERT_TRUE(message);
        std::optional<std::string> problem;
        if (started) {
          DifferencesReadings readings;
          readings.start(sources.pert_diff_file, sources.imp_diff_file, 0.0, false);
          problem =
              write_report(sources, FilledMissingCells{}, 0.0, dir.path("r.html"), {}, &readings);
        } else {
          problem = write_report(sources, 0.0, dir.path("r.html"));
        }
        EXPECT_EQ(problem, message);
        EXPECT_FALSE(testing::file_exists(dir.path("r.html")));
      }
    }
  }
  set_engine_threads(0);
}

TEST(HtmlReport, WritesThePageInPiecesNotAsOneBlock) {
  // 400 variables, each with its own charts: a page far larger than any section.
  const RowLayout layout = row_layout(true, false);
  std::string text;
  for (int v = 0; v < 400; ++v) text += "\tv" + std::to_string(v);
  text += "\r\n";
  for (std::int32_t row = 0; row + 1 < layout.count; ++row) {
    text += row_label(layout, row);
    for (int v = 0; v < 400; ++v) text += "\t0.500000";
    text += "\t \r\n";
  }
  text += "!vals\t0.000000\t2.000000\t0.000000\t7.000000\t \r\n";
  const TempDir dir;
  const ReportSources sources{dir.write("t_res.xls", text), dir.write("t_pert_res.txt", kPerturbed),
                              dir.write("p_imp_res.txt", kImputed)};
  std::size_t largest = 0;
  {
    const testing::AllocationProbe probe;
    ASSERT_FALSE(write_report(sources, 0.0, dir.path("r.html")));
    largest = probe.largest();
  }
  const std::size_t page = read_file(dir.path("r.html")).size();
  EXPECT_GT(page, 400000u);
  EXPECT_LT(largest, page / 8);
}

TEST(HtmlReport, NeverWritesOverAnInputAndNamesThePageAfterTheResults) {
  const TempDir dir;
  const ReportSources sources{dir.write("t_res.xls", results_text(true, false)),
                              dir.write("t_pert_res.txt", kPerturbed),
                              dir.write("p_imp_res.txt", kImputed)};
  for (const std::string* input :
       {&sources.results_file, &sources.pert_diff_file, &sources.imp_diff_file}) {
    const std::string before = read_file(*input);
    const std::optional<std::string> problem = write_report(sources, 0.0, *input);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("would overwrite its input"), std::string::npos);
    EXPECT_EQ(read_file(*input), before);
  }
  EXPECT_TRUE(write_report({dir.path("none.xls"), sources.pert_diff_file, sources.imp_diff_file},
                           0.0, dir.path("r.html")));

  EXPECT_EQ(default_report_name("out/true_data_res.xls"), "out/true_data_res_report.html");
  EXPECT_EQ(default_report_name("results"), "results_report.html");
  EXPECT_EQ(default_report_name(".xls"), "results_report.html");
  EXPECT_EQ(html_escaped("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
}

}  // namespace
}  // namespace olvaren::report
