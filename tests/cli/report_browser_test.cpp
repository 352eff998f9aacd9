// The report of the example evaluation (olvaren run on the bundled example)
// opened in headless Chromium, as a reader opens it: the page loads without a
// console message, shows the results table and one chart of each kind, and
// leaves a screenshot in the build folder (report/example_report.png) for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::CommandRun;
using testing::olvaren;
using testing::read_file;
using testing::run_command;

std::string example(const char* name) {
  return std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name;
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
  const CommandRun run =
      olvaren("run " + example("true_data.txt") + " " + example("perturbed_data.txt") + " " +
              example("final_data.txt") + " --out " + folder.string());
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string page = (folder / "true_data_res_report.html").string();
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
