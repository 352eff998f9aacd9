// The whole evaluation in Olvaren_evaluation, driven as a user drives it, on
// the example data with the real library: the summary statistics of the true
// data from its options file, the two comparisons, and the evaluation with the
// method's probabilities; nothing is typed that the shared state holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/suite/evaluation_suite.h"
#include "app/ui/ui.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace olvaren;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;
using Strings = std::vector<std::string>;

constexpr int kVariables = 6;
const Strings kExampleFiles = {"true_data.txt",        "perturbed_data.txt", "final_data.txt",
                               "true_data_ss_opt.txt", "identifiers.txt",    "probabilities.txt"};

// The program started in a folder, as a user starts it beside the data (the
// options file names its data file without a folder, and the summary tool
// takes such a name as it is); the previous current folder comes back
// afterwards.
class StartedIn {
 public:
  explicit StartedIn(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  StartedIn(const StartedIn&) = delete;
  StartedIn& operator=(const StartedIn&) = delete;
  ~StartedIn() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

Strings split(const std::string& text, char separator) {
  Strings fields;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!text.empty() && text.back() == separator) fields.emplace_back();
  return fields;
}

// The records of a comma-delimited example file, a missing cell as NaN.
std::vector<std::vector<double>> read_records(const std::string& path) {
  std::vector<std::vector<double>> records;
  Strings lines = split(read_file(path), '\n');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::vector<double> values;
    for (const std::string& field : split(lines[i], ',')) {
      values.push_back(field.empty() ? std::nan("") : std::strtod(field.c_str(), nullptr));
    }
    values.resize(kVariables, std::nan(""));
    records.push_back(values);
  }
  return records;
}

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Cells in which two data files differ, counted directly from the files.
int differing_cells(const std::vector<std::vector<double>>& a,
                    const std::vector<std::vector<double>>& b) {
  int count = 0;
  for (std::size_t r = 0; r < a.size(); ++r) {
    for (int k = 0; k < kVariables; ++k) count += same(a[r][k], b[r][k]) ? 0 : 1;
  }
  return count;
}

// The results table: its lines, each split at the tabs.
std::vector<Strings> table_of(const std::string& path) {
  std::vector<Strings> rows;
  for (const std::string& line : split(read_file(path), '\n')) rows.push_back(split(line, '\t'));
  return rows;
}

TEST(WholeEvaluation, FromTheTrueDataToTheResultsTableUnderTheMainMenu) {
  const TempDir dir;
  for (const std::string& name : kExampleFiles) {
    std::filesystem::copy_file(std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name,
                               dir.path(name));
  }
  const StartedIn started(dir.root());
  ui::RecordingHost host;
  shell::EvaluationSuite suite(host, OCOMP_DLL_FOLDER);
  shell::MainMenuForm& menu = suite.Main_menu_form;
  suite.start();

  // 1. Summary statistics of the true data, described by its options file.
  menu.run_s.click();
  summary::SummaryForm& summary = suite.Summary_form;
  ASSERT_TRUE(summary.visible());
  ASSERT_TRUE(summary.File_set.select_text("true_data_ss_opt.txt"));
  summary.load_inp_file.click();
  EXPECT_EQ(suite.state.num_obs, 200);
  EXPECT_EQ(suite.state.num_vars, kVariables);
  summary.go_calc.click();
  ASSERT_EQ(host.messages, Strings{"Calculations complete"});
  summary.go_end.click();
  EXPECT_FALSE(summary.visible());
  ASSERT_TRUE(std::filesystem::exists(dir.path("true_data_sst.txt")));

  // 2. True data against perturbed data: numbers, delineators and header
  // boxes come from the summary tool.
  menu.run_c.click();
  comparison::OcompForm& compare = suite.Ocomp_form;
  ASSERT_TRUE(compare.visible());
  EXPECT_EQ(compare.Get_dir.path(), dir.root().string());
  EXPECT_EQ(compare.num_rec.text(), " 200");
  EXPECT_EQ(compare.num_var.text(), " 6");
  EXPECT_EQ(compare.in_del_list.selected_text(), "Comma");
  EXPECT_EQ(compare.out_del_list.selected_text(), "Comma");
  EXPECT_TRUE(compare.In_head_box.checked() && compare.Out_head_box.checked());
  compare.t_comp_set.click();
  ASSERT_TRUE(compare.Get_base_file.select_text("true_data.txt"));
  ASSERT_TRUE(compare.Get_edits_file.select_text("perturbed_data.txt"));
  EXPECT_EQ(compare.Results_file_name_choose.text(), "true_data_pert_res.txt");
  compare.Go_compare.click();
  const auto true_data = read_records(dir.path("true_data.txt"));
  const auto perturbed = read_records(dir.path("perturbed_data.txt"));
  const auto final_data = read_records(dir.path("final_data.txt"));
  ASSERT_EQ(true_data.size(), 200u);
  EXPECT_EQ(compare.Num_edits_text.text(),
            " " + std::to_string(differing_cells(true_data, perturbed)));

  // 3. Perturbed data against final data, record keys matched.
  compare.i_comp_set.click();
  ASSERT_TRUE(compare.Get_base_file.select_text("perturbed_data.txt"));
  ASSERT_TRUE(compare.Get_edits_file.select_text("final_data.txt"));
  compare.set_mfc.click();
  EXPECT_EQ(compare.Results_file_name_choose.text(), "perturbed_data_imp_res.txt");
  compare.Go_compare.click();
  EXPECT_EQ(compare.Num_edits_text.text(),
            " " + std::to_string(differing_cells(perturbed, final_data)));
  compare.go_out.click();
  EXPECT_FALSE(compare.visible());
  EXPECT_EQ(host.messages, Strings{"Calculations complete"});  // the comparisons said nothing

  // 4. The evaluation: every file the other tools wrote is preselected; the
  // user adds the method's probabilities.
  menu.run_e.click();
  evaluation::EvalForm& evaluate = suite.eval_form;
  ASSERT_TRUE(evaluate.visible());
  EXPECT_EQ(evaluate.get_dir.path(), dir.root().string());
  EXPECT_EQ(evaluate.set_pfile.file_name(), "true_data_pert_res.txt");
  EXPECT_EQ(evaluate.set_efile.file_name(), "perturbed_data_imp_res.txt");
  EXPECT_EQ(evaluate.set_sfile.file_name(), "true_data_sst.txt");
  EXPECT_EQ(evaluate.set_rfile.text(), "true_data_res.xls");
  EXPECT_EQ(evaluate.set_na_bound.text(), "0");
  EXPECT_EQ(evaluate.pf_del_list.selected_text(), "Comma");
  evaluate.give_prob.click();
  ASSERT_TRUE(evaluate.set_prob_file.select_text("probabilities.txt"));
  ASSERT_TRUE(evaluate.Set_idfile.select_text("identifiers.txt"));
  evaluate.go_calc.click();
  ASSERT_EQ(host.messages, (Strings{"Calculations complete", "Computation complete"}));
  EXPECT_EQ(host.end_count, 0);

  // 5. The results table: the heading, the rows of imputations with
  // probabilities, and alpha and beta of every variable against the cells
  // counted directly in the three data files.
  const std::vector<Strings> table = table_of(dir.path("true_data_res.xls"));
  ASSERT_EQ(table.size(), 35u);  // the heading, 33 rows, the empty piece after the last line end
  EXPECT_EQ(table[0], (Strings{"", "age", "income", "region", "education", "hours\r"}));
  const Strings labels = {"alpha", "beta ", "delta", "RAE  ", "RRASE", "RER  ", "Dcat ",
                          "tj",    "AREm1", "AREm2", "W    ", "D    ", "Eps ",  "Dgen ",
                          "Slope", "t-val", "mse  ", "R^2  ", "dL1  ", "dL2  ", "dLinf",
                          "K-S  ", "K-S_1", "K-S_2", "m_1  ", "m_2  ", "MSE",   "Case ",
                          "G    ", "A    ", "B    ", "C    ", "!vals"};
  for (std::size_t row = 0; row < labels.size(); ++row) {
    EXPECT_EQ(table[row + 1].front(), labels[row]) << row;
    EXPECT_EQ(table[row + 1].back(), " \r") << row;
  }
  for (int k = 1; k < kVariables; ++k) {
    int missed = 0, edited_error = 0, edited_correct = 0, untouched = 0;
    for (std::size_t r = 0; r < true_data.size(); ++r) {
      const double t = true_data[r][k], p = perturbed[r][k], f = final_data[r][k];
      if (same(t, p)) {
        (same(p, f) ? untouched : edited_correct) += 1;
      } else if (!std::isnan(p)) {
        (same(p, f) ? missed : edited_error) += 1;
      }
    }
    const double alpha = missed == 0 ? 0.0 : double(missed) / (missed + edited_error);
    const double beta =
        edited_correct == 0 ? 0.0 : double(edited_correct) / (edited_correct + untouched);
    EXPECT_NEAR(std::stod(table[1][k]), alpha, 5e-7) << "alpha of variable " << k + 1;
    EXPECT_NEAR(std::stod(table[2][k]), beta, 5e-7) << "beta of variable " << k + 1;
  }
  EXPECT_GT(std::stod(table[29][1]), 0.0);  // G: the probabilities were read
  // No cell left missing, no code outside the categories.
  EXPECT_EQ(table[33], (Strings{"!vals", "0.000000", "0.000000", "0.000000", "0.000000", " \r"}));
}

}  // namespace
