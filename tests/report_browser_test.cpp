// The report of the example evaluation opened in headless Chromium, as a reader
// opens it: the page loads without a console message, shows the results table
// and one chart of each kind, and leaves a screenshot in the build folder
// (report/example_report.png) for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/report/html_report.h"
#include "engine/comparison.h"
#include "engine/evaluation.h"
#include "engine/summary_stats.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::CommandRun;
using testing::read_file;
using testing::run_command;

constexpr int kRecords = 200;
constexpr int kVars = 6;
const char* const kNames[kVars] = {"id", "age", "income", "region", "education", "hours"};
constexpr std::int32_t kTypes[kVars] = {1, 1, 1, 3, 2, 1};
constexpr std::int32_t kCategories[kVars] = {0, 0, 0, 5, 4, 0};

std::string example(const char* name) {
  return std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name;
}

// The example evaluation, its files in folder: the two differences files, the
// summary statistics and the results table.
void evaluate_example(const std::filesystem::path& folder, report::ReportSources& sources) {
  sources.pert_diff_file = (folder / "true_data_pert_res.txt").string();
  sources.imp_diff_file = (folder / "perturbed_data_imp_res.txt").string();
  sources.results_file = (folder / "true_data_res.xls").string();
  const std::string summary = (folder / "true_data_sst.txt").string();
  const std::string truth = example("true_data.txt");
  const std::string perturbed = example("perturbed_data.txt");
  const std::string final_data = example("final_data.txt");

  ComparisonRequest compare;
  compare.num_records = kRecords;
  compare.num_vars = kVars;
  compare.base_header = compare.edits_header = 1;
  compare.base_delin = compare.edits_delin = 2;
  std::int32_t edits = 0;
  compare.base_file = truth.c_str();
  compare.edits_file = perturbed.c_str();
  compare.diff_file = sources.pert_diff_file.c_str();
  ASSERT_EQ(compare_files(compare, edits), kSuccess);
  compare.base_file = perturbed.c_str();
  compare.edits_file = final_data.c_str();
  compare.diff_file = sources.imp_diff_file.c_str();
  ASSERT_EQ(compare_files(compare, edits), kSuccess);

  std::vector<std::string> names(kNames, kNames + kVars);
  std::vector<char*> name_list;
  for (std::string& name : names) name_list.push_back(name.data());
  std::vector<std::int32_t> codes(kVars * 100, 0);
  for (int v = 0; v < kVars; ++v) {
    for (int k = 0; k < kCategories[v]; ++k) codes[static_cast<std::size_t>(v * 100 + k)] = k + 1;
  }
  SummaryRequest stats;
  stats.data_file = truth.c_str();
  stats.sum_file = summary.c_str();
  stats.num_obs = kRecords;
  stats.num_vars = kVars;
  stats.delin = 2;
  stats.header = 1;
  stats.var_names = name_list.data();
  stats.var_types = kTypes;
  stats.cat_counts = kCategories;
  stats.cat_values = codes.data();
  stats.max_cats = 100;
  ASSERT_EQ(compute_summary_stats(stats), kSuccess);

  EvaluationRequest request;
  request.pert_diff_file = sources.pert_diff_file.c_str();
  request.imp_diff_file = sources.imp_diff_file.c_str();
  request.sum_file = summary.c_str();
  request.results_file = sources.results_file.c_str();
  request.imp_flag = 1;
  ASSERT_EQ(compute_evaluation(request), kSuccess);
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(ReportBrowser, TheExampleReportLoadsCleanlyAndShowsEveryKindOfChart) {
  const std::filesystem::path folder = std::filesystem::path(OLVAREN_BINARY_DIR) / "report";
  std::filesystem::create_directories(folder);
  report::ReportSources sources;
  ASSERT_NO_FATAL_FAILURE(evaluate_example(folder, sources));
  const std::string page = (folder / "example_report.html").string();
  const std::optional<std::string> problem = report::write_report(sources, 0.0, page);
  ASSERT_FALSE(problem) << *problem;
  const std::string html = read_file(page);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);  // nothing to fetch

  const CommandRun found = run_command("command -v chromium");
  ASSERT_EQ(found.status, 0) << "chromium is missing: run bash scripts/install-deps.sh as root";
  const std::string browser =
      "chromium --headless --no-sandbox --disable-gpu --no-first-run --enable-logging=stderr "
      "--v=0 --user-data-dir=" +
      (folder / "chromium-profile").string() + " ";
  const std::string url = "file://" + page;
  const CommandRun dom =
      run_command(browser + "--dump-dom " + url + " 2>" + (folder / "chromium-dom.log").string());
  ASSERT_EQ(dom.status, 0);
  const std::string log = read_file((folder / "chromium-dom.log").string());
  EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << log;

  EXPECT_EQ(count_of(dom.output, "<table class=\"results\">"), 1u);
  EXPECT_NE(dom.output.find("<th>income</th>"), std::string::npos);
  EXPECT_NE(dom.output.find("Kolmogorov-Smirnov distance"), std::string::npos);
  EXPECT_EQ(count_of(dom.output, "class=\"chart rates\""), 5u);         // every variable
  EXPECT_EQ(count_of(dom.output, "class=\"chart distribution\""), 3u);  // age, income, hours
  EXPECT_EQ(count_of(dom.output, "class=\"chart scatter\""), 3u);
  EXPECT_EQ(count_of(dom.output, "class=\"chart heatmap\""), 2u);  // region, education
  EXPECT_NE(dom.output.find("class=\"fit\""), std::string::npos);

  const std::string picture = (folder / "example_report.png").string();
  std::filesystem::remove(picture);
  const CommandRun shot =
      run_command(browser + "--hide-scrollbars --window-size=1280,2400 --screenshot=" + picture +
                  " " + url + " 2>" + (folder / "chromium-screenshot.log").string());
  ASSERT_EQ(shot.status, 0);
  EXPECT_EQ(read_file(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace olvaren
