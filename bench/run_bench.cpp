// olvaren run on three comma-delimited files of 1,000,000 records x 20
// variables (fixed seed) against the sum of its five steps run one after
// another as the separate commands (summary, compare twice, evaluate, report),
// medians of interleaved runs. The run's summary and comparisons go side by
// side; the target is at most 0.7 times the sum of the steps. The reading floor
// of the three inputs is printed beside it. Exits 1 on a miss.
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
#include <thread>
#include <vector>

#include "bench/reading_floor.h"

namespace {

constexpr std::int32_t kNumVars = 20;
constexpr int kRepetitions = 5;
constexpr double kTarget = 0.7;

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

// The tool with arguments, its output to log; the seconds it took, or -1 when
// it failed.
double timed_tool(const std::string& arguments, const std::string& log) {
  const std::string command =
      std::string(OLVAREN_CLI_PATH) + " " + arguments + " > " + log + " 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = seconds_since(start);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

constexpr int kSteps = 5;
constexpr const char* kStepNames[kSteps] = {"summary", "compare true/perturbed",
                                            "compare perturbed/final", "evaluate", "report"};

// The five steps of a run as the separate commands, one after another; false
// when one failed.
bool run_steps(const std::string& folder, std::int32_t records, double (&times)[kSteps]) {
  const std::string truth = folder + "/true.txt";
  const std::string perturbed = folder + "/perturbed.txt";
  const std::string final_data = folder + "/final.txt";
  const std::string alone = folder + "/alone";
  const std::string sum = alone + "/true_sst.txt";
  const std::string pert_diff = alone + "/true_pert_res.txt";
  const std::string imp_diff = alone + "/perturbed_imp_res.txt";
  const std::string results = alone + "/true_res.xls";
  const std::string log = folder + "/steps.log";
  std::filesystem::remove_all(alone);
  std::filesystem::create_directories(alone);
  // The comparisons told the shape, as the run tells them from the options file.
  const std::string shape = " --records " + std::to_string(records) + " --vars " +
                            std::to_string(kNumVars) + " --delin comma --no-header";
  const std::string commands[kSteps] = {
      "summary " + folder + "/true_ss_opt.txt --out " + sum,
      "compare " + truth + " " + perturbed + " " + pert_diff + shape,
      "compare " + perturbed + " " + final_data + " " + imp_diff + shape,
      "evaluate " + pert_diff + " " + imp_diff + " " + sum + " " + results,
      "report " + results + " " + pert_diff + " " + imp_diff,
  };
  for (int s = 0; s < kSteps; ++s) {
    times[s] = timed_tool(commands[s], log);
    if (times[s] < 0) {
      std::fprintf(stderr, "olvaren %s failed; see %s\n", kStepNames[s], log.c_str());
      return false;
    }
  }
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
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
  const std::vector<std::string> inputs = {folder + "/true.txt", folder + "/perturbed.txt",
                                           folder + "/final.txt"};
  const std::string run_arguments =
      "run " + inputs[0] + " " + inputs[1] + " " + inputs[2] + " --out " + folder + "/out";
  const std::string run_log = folder + "/run.log";
  double times[kSteps] = {};
  if (!run_steps(folder, records, times)) return 1;  // once to warm the file cache
  std::vector<double> step_times[kSteps];
  std::vector<double> sums;
  std::vector<double> runs;
  // The steps and the run interleaved, so that a change in the machine's load
  // falls on both.
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    if (!run_steps(folder, records, times)) return 1;
    double sum = 0;
    for (int s = 0; s < kSteps; ++s) {
      step_times[s].push_back(times[s]);
      sum += times[s];
    }
    sums.push_back(sum);
    const double run = timed_tool(run_arguments, run_log);
    if (run < 0) {
      std::fprintf(stderr, "olvaren run failed; see %s\n", run_log.c_str());
      return 1;
    }
    runs.push_back(run);
  }
  const double floor = olvaren::bench::reading_floor_seconds(inputs);
  const double sum = median(sums);
  const double run = median(runs);
  std::printf("%u cores; load average at the end:", std::thread::hardware_concurrency());
  if (std::FILE* load = std::fopen("/proc/loadavg", "rb")) {
    char text[128] = {};
    if (std::fgets(text, sizeof text, load) != nullptr) std::printf(" %s", text);
    std::fclose(load);
  } else {
    std::printf(" unknown\n");
  }
  std::printf("steps one after another, as the separate commands (median of %d):\n", kRepetitions);
  for (int s = 0; s < kSteps; ++s) {
    std::printf("  olvaren %-24s %.3f s\n", kStepNames[s], median(step_times[s]));
  }
  std::printf("  sum                              %.3f s\n", sum);
  std::printf("olvaren run (median of %d): %.3f s = %.3f x the sum (target at most %.2f x)\n",
              kRepetitions, run, run / sum, kTarget);
  std::printf("reading floor of its 3 inputs (read(2), lines counted): %.3f s; run = %.1f x it\n",
              floor, run / floor);
  // The step lines of the last run, with each step's own time.
  if (std::FILE* log = std::fopen(run_log.c_str(), "rb")) {
    char line[1024];
    while (std::fgets(line, sizeof line, log) != nullptr) {
      if (std::strstr(line, "done in") != nullptr) std::printf("  %s", line);
    }
    std::fclose(log);
  }
  if (argc < 3 || std::strcmp(argv[2], "--keep") != 0) std::filesystem::remove_all(folder);
  const bool met = run <= kTarget * sum;
  if (!met)
    std::printf("MISSED: olvaren run took more than %.2f x the sum of its steps\n", kTarget);
  return met ? 0 : 1;
}
