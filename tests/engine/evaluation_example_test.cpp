// The whole road of an evaluation over the example data: df_comp twice and
// es_stats, then eval_stats on their outputs; the editing and error measures
// are checked against a computation made here straight from the three data files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/comparison/comparison.h"
#include "engine/evaluation/evaluation.h"
#include "engine/summary/summary_stats.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::read_file;
using testing::TempDir;

constexpr int kRecords = 200;
constexpr int kVars = 6;
const char* const kNames[kVars] = {"id", "age", "income", "region", "education", "hours"};
constexpr std::int32_t kTypes[kVars] = {1, 1, 1, 3, 2, 1};
constexpr std::int32_t kCategories[kVars] = {0, 0, 0, 5, 4, 0};

std::string example(const char* name) {
  return std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name;
}

// The records of a comma-delimited example file; an empty field is missing (NaN).
std::vector<std::vector<double>> read_data(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // header
  std::vector<std::vector<double>> records;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<double> values;
    std::stringstream fields(line);
    std::string field;
    while (std::getline(fields, field, ','))
      values.push_back(field.empty() ? std::nan("") : std::stod(field));
    while (values.size() < kVars) values.push_back(std::nan(""));
    records.push_back(values);
  }
  return records;
}

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The rows of a results file by label; an empty field is NaN.
std::map<std::string, std::vector<double>> read_results(const std::string& text) {
  std::map<std::string, std::vector<double>> rows;
  std::stringstream lines(text);
  std::string line;
  std::getline(lines, line);  // heading
  while (std::getline(lines, line)) {
    std::stringstream fields(line);
    std::string label;
    std::getline(fields, label, '\t');
    std::vector<double> values;
    std::string field;
    while (std::getline(fields, field, '\t')) {
      if (field == " \r") break;
      values.push_back(field.empty() ? std::nan("") : std::stod(field));
    }
    rows[label] = values;
  }
  return rows;
}

// Per variable, what the method did to it, counted from the data files.
struct Expected {
  double n_untouched = 0, n_missed = 0, n_edited_error = 0, n_edited_correct = 0;
  double err_sum = 0, err_sq_sum = 0, err_cat_sum = 0;
  double s1 = 0, s2 = 0, kept1 = 0, kept2 = 0;
  std::vector<double> missed;  // differences of the missed perturbations (unit weights)
};

double jackknife(const std::vector<double>& d) {
  const double h = static_cast<double>(d.size());
  if (d.size() < 2) return 0.0;
  double total = 0.0;
  for (const double x : d) total += x;
  double squares = 0.0;
  for (const double x : d) {
    const double estimate = (total - x) * h / (h - 1.0);
    squares += (total - estimate) * (total - estimate);
  }
  return (h - 1.0) / h * squares;
}

// Cell (t, p, f) of variable v: true, perturbed and final value, counted into e; the
// record's flags and the count of cells left missing follow it.
void count_cell(int v, double t, double p, double f, Expected& e, bool& no_change, bool& no_error,
                double& unimputed) {
  const bool continuous = kTypes[v] == 1;
  e.s1 += t;
  e.s2 += t * t;
  const bool perturbed_cell = !same(t, p);
  const bool edited_cell = !same(p, f);
  double kept = t;  // the value the method left in place, else the true value
  if (!perturbed_cell && !edited_cell) {
    e.n_untouched += 1;
  } else if (perturbed_cell && edited_cell) {
    kept = 0.0;
    if (!std::isnan(p)) {
      e.n_edited_error += 1;
      no_change = no_error = false;
    }
    if (std::isnan(f)) unimputed += 1;
  } else if (edited_cell) {
    kept = 0.0;
    e.n_edited_correct += 1;
    no_change = false;
    if (std::isnan(f)) unimputed += 1;
  } else if (std::isnan(p)) {
    unimputed += 1;
  } else {
    kept = p;
    e.n_missed += 1;
    no_error = false;
    // Category codes are 1 ... c, so a position difference is a code difference.
    const double d = continuous ? p - t : (kTypes[v] == 2 ? p - t : (p != t ? 1.0 : 0.0));
    e.missed.push_back(d);
    if (continuous) {
      e.err_sum += d;
      e.err_sq_sum += d * d;
    } else {
      e.err_cat_sum += std::fabs(d);
    }
  }
  e.kept1 += kept;
  e.kept2 += kept * kept;
}

TEST(EvaluationExample, MeasuresTheExampleMethod) {
  const TempDir dir;
  const std::string pert_res = dir.path("true_pert_res.txt");
  const std::string imp_res = dir.path("true_imp_res.txt");
  const std::string summary = dir.path("true_data_sst.txt");
  const std::string results = dir.path("true_data_res.xls");
  const std::string truth = example("true_data.txt");
  const std::string perturbed = example("perturbed_data.txt");
  const std::string final_data = example("final_data.txt");

  ComparisonRequest compare;
  compare.num_records = kRecords;
  compare.num_vars = kVars;
  compare.base_header = compare.edits_header = 1;
  compare.base_delin = compare.edits_delin = 2;
  compare.match_first = 1;
  std::int32_t edits = 0;
  compare.base_file = truth.c_str();
  compare.edits_file = perturbed.c_str();
  compare.diff_file = pert_res.c_str();
  ASSERT_EQ(compare_files(compare, edits), kSuccess);
  compare.base_file = perturbed.c_str();
  compare.edits_file = final_data.c_str();
  compare.diff_file = imp_res.c_str();
  ASSERT_EQ(compare_files(compare, edits), kSuccess);

  std::vector<std::string> names(kNames, kNames + kVars);
  std::vector<char*> name_list;
  name_list.reserve(names.size());
  for (std::string& name : names) name_list.push_back(name.data());
  std::vector<std::int32_t> codes(static_cast<std::size_t>(kVars) * 100, 0);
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
  request.pert_diff_file = pert_res.c_str();
  request.imp_diff_file = imp_res.c_str();
  request.sum_file = summary.c_str();
  request.results_file = results.c_str();
  request.imp_flag = 1;
  ASSERT_EQ(compute_evaluation(request), kSuccess);
  const std::string text = read_file(results);
  ASSERT_EQ(text.rfind("\tage\tincome\tregion\teducation\thours\r\n", 0), 0u) << text;
  std::map<std::string, std::vector<double>> rows = read_results(text);
  ASSERT_EQ(rows.size(), 32u);

  // The same measures straight from the data.
  const auto t_data = read_data(truth);
  const auto p_data = read_data(perturbed);
  const auto f_data = read_data(final_data);
  ASSERT_EQ(t_data.size(), static_cast<std::size_t>(kRecords));
  std::vector<Expected> expected(kVars);
  double rec_ok = 0, rec_missed = 0, rec_false = 0, rec_treated = 0, unimputed = 0;
  for (int r = 0; r < kRecords; ++r) {
    bool no_change = true;
    bool no_error = true;
    for (int v = 1; v < kVars; ++v) {
      Expected& e = expected[static_cast<std::size_t>(v)];
      const double t = t_data[r][v];
      const double p = p_data[r][v];
      const double f = f_data[r][v];
      ASSERT_FALSE(std::isnan(t));
      ASSERT_GE(t, 0.0);
      count_cell(v, t, p, f, e, no_change, no_error, unimputed);
    }
    if (no_change && no_error) rec_ok += 1;
    if (no_change && !no_error) rec_missed += 1;
    if (!no_change && no_error) rec_false += 1;
    if (!no_change && !no_error) rec_treated += 1;
  }

  for (int v = 1; v < kVars; ++v) {
    SCOPED_TRACE(kNames[v]);
    const Expected& e = expected[static_cast<std::size_t>(v)];
    const std::size_t column = static_cast<std::size_t>(v - 1);
    const double total = e.n_untouched + e.n_missed + e.n_edited_error + e.n_edited_correct;
    // Cells perturbed to missing and imputed count in none of the four classes.
    EXPECT_LT(total, kRecords);
    EXPECT_NEAR(rows["alpha"][column],
                e.n_missed == 0 ? 0 : e.n_missed / (e.n_missed + e.n_edited_error), 1e-6);
    EXPECT_NEAR(
        rows["beta "][column],
        e.n_edited_correct == 0 ? 0 : e.n_edited_correct / (e.n_edited_correct + e.n_untouched),
        1e-6);
    EXPECT_NEAR(rows["delta"][column], (e.n_missed + e.n_edited_correct) / total, 1e-6);
    const double v_jack = jackknife(e.missed);
    if (kTypes[v] == 1) {
      const double r = kRecords / (e.n_missed + e.n_untouched);
      EXPECT_NEAR(rows["RAE  "][column], e.err_sum / e.s1, 1e-6);
      EXPECT_NEAR(rows["RRASE"][column], std::sqrt(e.err_sq_sum) / e.s1, 1e-6);
      EXPECT_NEAR(rows["AREm1"][column], std::fabs(r * e.kept1 / e.s1 - 1.0), 1e-6);
      EXPECT_NEAR(rows["AREm2"][column], std::fabs(r * e.kept2 / e.s2 - 1.0), 1e-6);
      EXPECT_TRUE(std::isnan(rows["Dcat "][column]));
      if (v_jack > 0) {
        EXPECT_NEAR(rows["tj"][column], e.err_sum / std::sqrt(v_jack), 1e-6);
      }
    } else {
      EXPECT_NEAR(rows["Dcat "][column], e.err_cat_sum / total, 1e-6);
      EXPECT_TRUE(std::isnan(rows["RAE  "][column]));
      if (v_jack > 0) {
        EXPECT_NEAR(rows["tj"][column], e.err_cat_sum / std::sqrt(v_jack), 1e-6);
      }
    }
    if (v_jack <= 0) {
      EXPECT_TRUE(std::isnan(rows["tj"][column]));
    }
  }
  // The example method missed some errors and changed some correct values.
  EXPECT_GT(expected[2].n_missed + expected[3].n_missed, 0);
  EXPECT_GT(rec_false, 0);
  EXPECT_NEAR(rows["A    "][0], rec_missed == 0 ? 0 : rec_missed / (rec_missed + rec_treated),
              1e-6);
  EXPECT_NEAR(rows["B    "][0], rec_false == 0 ? 0 : rec_false / (rec_false + rec_ok), 1e-6);
  EXPECT_NEAR(rows["C    "][0], (rec_missed + rec_false) / kRecords, 1e-6);
  ASSERT_EQ(rows["!vals"].size(), 4u);
  EXPECT_EQ(rows["!vals"][2], unimputed);
  EXPECT_EQ(rows["!vals"][0], 0.0);
  EXPECT_EQ(rows["!vals"][1], 0.0);
  EXPECT_EQ(rows["!vals"][3], 0.0);
}

}  // namespace
}  // namespace olvaren
