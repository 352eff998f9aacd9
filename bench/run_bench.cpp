// olvaren run on three comma-delimited files of 1,000,000 records x 20
// variables (fixed seed) against the sum of its four steps run alone (es_stats,
// df_comp twice, eval_stats, called in this process), in one run. The run also
// writes the report; the target is at most 1.2 times the sum of the steps.
//
// Usage: run_bench [records] [--keep]   (the files go to $TMPDIR or /tmp; --keep
// leaves them there)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/comparison/comparison.h"
#include "engine/evaluation/evaluation.h"
#include "engine/summary/summary_stats.h"

namespace {

constexpr std::int32_t kNumVars = 20;
constexpr int kRepetitions = 2;
constexpr double kTarget = 1.2;

// Column 1 the identifier, every fifth column a category code 1 to 5, else a
// value with two decimals.
bool categorical(std::int32_t v) { return v % 5 == 4; }

void append_number(std::string& line, double value, bool whole) {
  char text[32];
  const auto result = whole ? std::to_chars(text, text + 32, static_cast<std::int64_t>(value))
                            : std::to_chars(text, text + 32, value, std::chars_format::fixed, 2);
  line.append(text, result.ptr);
}

// Variable v (not the identifier) of one record in the true, perturbed and final lines.
void append_cell(std::string (&lines)[3], std::int32_t v, std::mt19937_64& random,
                 std::uniform_real_distribution<double>& uniform) {
  const bool whole = categorical(v);
  const double truth = whole ? static_cast<double>(1 + random() % 5)
                             : std::round(uniform(random) * 100000.0) / 100.0;
  append_number(lines[0], truth, whole);
  const double dice = uniform(random);
  if (dice < 0.02) {  // emptied, then imputed
    const double imputed = whole
                               ? static_cast<double>(1 + random() % 5)
                               : std::round(truth * (0.9 + 0.2 * uniform(random)) * 100.0) / 100.0;
    append_number(lines[2], imputed, whole);
  } else if (dice < 0.07) {  // perturbed, mostly found
    const double wrong =
        whole ? static_cast<double>(1 + (static_cast<int>(truth) % 5)) : truth * 10.0;
    append_number(lines[1], wrong, whole);
    const double edited = uniform(random) < 0.8 ? truth : wrong;
    append_number(lines[2], edited, whole);
  } else {
    append_number(lines[1], truth, whole);
    const double kept = uniform(random) < 0.005 ? (whole ? 1.0 : truth + 1.0) : truth;
    append_number(lines[2], kept, whole);
  }
}

// The true, perturbed and final files from one stream of random numbers: about
// 5% of the cells perturbed (a wrong category, a value ten times too large) and
// 2% emptied; the final file restores most perturbed cells (near the true value),
// fills every empty one and changes 0.5% of the correct cells.
bool write_files(const std::string& folder, std::int32_t records) {
  std::FILE* files[3] = {std::fopen((folder + "/true.txt").c_str(), "wb"),
                         std::fopen((folder + "/perturbed.txt").c_str(), "wb"),
                         std::fopen((folder + "/final.txt").c_str(), "wb")};
  bool ok = files[0] != nullptr && files[1] != nullptr && files[2] != nullptr;
  std::mt19937_64 random(20261224);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::string lines[3];
  for (std::int32_t r = 1; ok && r <= records; ++r) {
    for (std::string& line : lines) line.clear();
    for (std::int32_t v = 0; v < kNumVars; ++v) {
      if (v > 0) {
        for (std::string& line : lines) line.push_back(',');
      }
      if (v == 0) {
        for (std::string& line : lines) append_number(line, r, true);
        continue;
      }
      append_cell(lines, v, random, uniform);
    }
    for (int f = 0; f < 3; ++f) {
      lines[f] += "\r\n";
      ok = ok && std::fwrite(lines[f].data(), 1, lines[f].size(), files[f]) == lines[f].size();
    }
  }
  for (std::FILE* file : files) {
    if (file != nullptr && std::fclose(file) != 0) ok = false;
  }
  return ok;
}

bool write_options(const std::string& folder, std::int32_t records) {
  std::string text =
      "// Options file\r\n//input File\r\n" + folder +
      "/true.txt\r\n//Number of observations\r\n " + std::to_string(records) +
      " \r\n//Number of variables\r\n " + std::to_string(kNumVars) +
      " \r\n//Input delineator\r\n 2 \r\n//Not appllicable bound\r\n 0 \r\n//Header\r\n 0 \r\n"
      "//Use weights\r\n 0 \r\n//Results file\r\n" +
      folder +
      "/true_sst.txt\r\n"
      "//Variable information\r\n";
  for (std::int32_t v = 0; v < kNumVars; ++v) {
    text += "//Variable <var>v" + std::to_string(v + 1) + "<\\var>\r\n//Variable type\r\n";
    text += categorical(v) ? " 3 \r\n//Categories\r\n 5 \r\n  1 2 3 4 5\r\n" : " 1 \r\n";
    text += "//End of variable\r\n";
  }
  text += "//End of file\r\n";
  std::FILE* file = std::fopen((folder + "/true_ss_opt.txt").c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The four steps alone; false when one failed.
bool run_steps(const std::string& folder, std::int32_t records, double times[4]) {
  const std::string truth = folder + "/true.txt";
  const std::string perturbed = folder + "/perturbed.txt";
  const std::string final_data = folder + "/final.txt";
  const std::string sum = folder + "/alone_sst.txt";
  const std::string pert_diff = folder + "/alone_pert_res.txt";
  const std::string imp_diff = folder + "/alone_imp_res.txt";
  const std::string results = folder + "/alone_res.xls";

  std::vector<std::string> names;
  std::vector<std::int32_t> types;
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> codes(static_cast<std::size_t>(kNumVars) * 100, 0);
  for (std::int32_t v = 0; v < kNumVars; ++v) {
    names.push_back("v" + std::to_string(v + 1));
    types.push_back(categorical(v) ? 3 : 1);
    counts.push_back(categorical(v) ? 5 : 0);
    for (std::int32_t k = 0; k < counts.back(); ++k)
      codes[static_cast<std::size_t>(v * 100 + k)] = k + 1;
  }
  std::vector<char*> name_list;
  name_list.reserve(names.size());
  for (std::string& name : names) name_list.push_back(name.data());

  auto start = std::chrono::steady_clock::now();
  olvaren::SummaryRequest stats;
  stats.data_file = truth.c_str();
  stats.sum_file = sum.c_str();
  stats.num_obs = records;
  stats.num_vars = kNumVars;
  stats.delin = 2;
  stats.var_names = name_list.data();
  stats.var_types = types.data();
  stats.cat_counts = counts.data();
  stats.cat_values = codes.data();
  stats.max_cats = 100;
  if (!olvaren::compute_summary_stats(stats).ok()) return false;
  times[0] = seconds_since(start);

  olvaren::ComparisonRequest compare;
  compare.num_records = records;
  compare.num_vars = kNumVars;
  compare.base_delin = compare.edits_delin = 2;
  std::int32_t edits = 0;
  start = std::chrono::steady_clock::now();
  compare.base_file = truth.c_str();
  compare.edits_file = perturbed.c_str();
  compare.diff_file = pert_diff.c_str();
  if (!olvaren::compare_files(compare, edits).ok()) return false;
  times[1] = seconds_since(start);
  start = std::chrono::steady_clock::now();
  compare.base_file = perturbed.c_str();
  compare.edits_file = final_data.c_str();
  compare.diff_file = imp_diff.c_str();
  if (!olvaren::compare_files(compare, edits).ok()) return false;
  times[2] = seconds_since(start);

  start = std::chrono::steady_clock::now();
  olvaren::EvaluationRequest evaluation;
  evaluation.pert_diff_file = pert_diff.c_str();
  evaluation.imp_diff_file = imp_diff.c_str();
  evaluation.sum_file = sum.c_str();
  evaluation.results_file = results.c_str();
  evaluation.imp_flag = 1;
  const olvaren::ErrorPair outcome = olvaren::compute_evaluation(evaluation);
  if (!outcome.ok() && outcome.code != 66) return false;
  times[3] = seconds_since(start);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder =
      std::string(tmp != nullptr ? tmp : "/tmp") + "/olvaren_run_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(folder + "/out");
  std::printf("writing 3 files of %d records x %d variables to %s\n", records, kNumVars,
              folder.c_str());
  if (!write_files(folder, records) || !write_options(folder, records)) {
    std::fprintf(stderr, "cannot write the files\n");
    return 1;
  }
  const std::string command = std::string(OLVAREN_CLI_PATH) + " run " + folder + "/true.txt " +
                              folder + "/perturbed.txt " + folder + "/final.txt --out " + folder +
                              "/out > " + folder + "/run.log 2>&1";
  double best_steps[4] = {1e300, 1e300, 1e300, 1e300};
  double best_sum = 1e300;
  double best_run = 1e300;
  double times[4] = {0, 0, 0, 0};
  if (!run_steps(folder, records, times)) {  // once to warm the file cache
    std::fprintf(stderr, "a step failed\n");
    return 1;
  }
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    if (!run_steps(folder, records, times)) return 1;
    double sum = 0;
    for (int s = 0; s < 4; ++s) {
      best_steps[s] = std::min(best_steps[s], times[s]);
      sum += times[s];
    }
    best_sum = std::min(best_sum, sum);
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double run = seconds_since(start);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "olvaren run failed; see %s/run.log\n", folder.c_str());
      return 1;
    }
    best_run = std::min(best_run, run);
  }
  std::printf(
      "steps alone (best of %d): es_stats %.2f s, df_comp true/perturbed %.2f s, "
      "df_comp perturbed/final %.2f s, eval_stats %.2f s; sum %.2f s\n",
      kRepetitions, best_steps[0], best_steps[1], best_steps[2], best_steps[3], best_sum);
  std::printf(
      "olvaren run (with its report, best of %d): %.2f s = %.3f x the sum (target at most %.1f "
      "x)\n",
      kRepetitions, best_run, best_run / best_sum, kTarget);
  // The step lines of the last run, with each step's own time.
  if (std::FILE* log = std::fopen((folder + "/run.log").c_str(), "rb")) {
    char line[1024];
    while (std::fgets(line, sizeof line, log) != nullptr) {
      if (std::strstr(line, "done in") != nullptr) std::printf("  %s", line);
    }
    std::fclose(log);
  }
  if (argc < 3 || std::strcmp(argv[2], "--keep") != 0) std::filesystem::remove_all(folder);
  return best_run <= kTarget * best_sum ? 0 : 1;
}
