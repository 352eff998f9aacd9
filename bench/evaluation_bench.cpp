// eval_stats on the differences files of 1,000,000 records x 20 variables with
// 5% of the cells perturbed and most of those changed by the method (the files
// made by df_comp, the summary statistics by es_stats; outliers stay in the final
// data, so the robust fits run their full length), against two floors in one run:
// reading the inputs with read(2) and counting their lines, and converting both
// differences files' numbers with std::from_chars; on all cores and on one
// thread; then the same at 100,000 records to show the growth, and the peak
// memory of one call against the records of the differences files. Exits 1 when
// eval_stats with imputations on all cores takes more than 15 times the reading
// floor at the larger size.
//
// Usage: evaluation_bench [records]   (the files go to $TMPDIR or /tmp)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/reading_floor.h"
#include "engine/common/workers.h"
#include "engine/comparison/comparison.h"
#include "engine/evaluation/evaluation.h"
#include "engine/summary/summary_stats.h"

namespace {

constexpr std::int32_t kNumVars = 20;
constexpr int kRepetitions = 3;
// With imputations supplied and every fit at its full length, on all cores.
constexpr double kReadingFloorTarget = 15.0;
// The first argument of the memory run: one call with imputations supplied.
constexpr const char* kOneCall = "--one-call";

bool categorical(std::int32_t v) { return v % 5 == 4; }

// The draws of the data files, in the order the cells are written.
struct CellDraws {
  std::mt19937_64 random{20261224};
  std::uniform_int_distribution<std::int64_t> cents{0, 9999999};
  std::uniform_int_distribution<int> code{1, 5};
  std::uniform_int_distribution<int> per_mille{0, 999};

  // The texts of variable v of record r in the true, perturbed and final data.
  void cell_texts(std::int32_t r, std::int32_t v, char (&text)[3][32]) {
    if (v == 0) {
      std::snprintf(text[0], 32, "%d", r + 1);
      std::strcpy(text[1], text[0]);
      std::strcpy(text[2], text[0]);
    } else {
      const bool cat = categorical(v);
      const std::int64_t c = cents(random);
      if (cat) {
        std::snprintf(text[0], 32, "%d", code(random));
      } else {
        std::snprintf(text[0], 32, "%lld.%02lld", static_cast<long long>(c / 100),
                      static_cast<long long>(c % 100));
      }
      std::strcpy(text[1], text[0]);
      std::strcpy(text[2], text[0]);
      const int draw = per_mille(random);
      if (draw < 50) {
        if (draw < 5) {
          text[1][0] = '\0';
        } else if (cat) {
          std::snprintf(text[1], 32, "%d", code(random));
        } else {
          std::snprintf(text[1], 32, "%lld.%02lld", static_cast<long long>(cents(random) / 100),
                        static_cast<long long>(c % 100));
        }
        std::strcpy(text[2], text[1]);
        if (draw < 40) {
          if (cat) {
            std::snprintf(text[2], 32, "%d", code(random));
          } else if (draw < 2) {
            // A gross error of the imputation: ten times the true value, an outlier
            // that the robust fit weighs down over all its iterations.
            std::snprintf(text[2], 32, "%lld.%02lld", static_cast<long long>(c / 10),
                          static_cast<long long>(c % 10 * 10));
          } else {
            std::snprintf(text[2], 32, "%lld.%02lld", static_cast<long long>(c / 100 + 1),
                          static_cast<long long>(c % 100));
          }
        }
      } else if (draw < 55) {
        std::snprintf(text[2], 32, cat ? "%d" : "%d.5", code(random));
      }
    }
  }
};

// True data (identifier, continuous values with two decimals, categorical codes
// 1 to 5 in every fifth variable), the perturbed data (5% of the cells other than
// the identifier changed, a tenth of them to missing) and the final data (80% of
// the perturbed cells changed back near the true value, 0.5% of the others
// changed). Two in five of the continuous missing values are imputed as ten
// times their true value: outliers that stay in the final data, so that every
// robust fit runs its full 49 iterations, as it does on real data. Fixed seed.
bool write_data(const std::string& truth, const std::string& perturbed,
                const std::string& final_data, std::int32_t num_records) {
  std::FILE* files[3] = {std::fopen(truth.c_str(), "wb"), std::fopen(perturbed.c_str(), "wb"),
                         std::fopen(final_data.c_str(), "wb")};
  bool ok = files[0] != nullptr && files[1] != nullptr && files[2] != nullptr;
  CellDraws draws;
  std::vector<char> lines[3];
  for (auto& line : lines) line.resize(4096);
  for (std::int32_t r = 0; ok && r < num_records; ++r) {
    char* out[3] = {lines[0].data(), lines[1].data(), lines[2].data()};
    for (std::int32_t v = 0; v < kNumVars; ++v) {
      if (v > 0) {
        for (char*& o : out) *o++ = ',';
      }
      char text[3][32];
      draws.cell_texts(r, v, text);
      for (int f = 0; f < 3; ++f) {
        const std::size_t length = std::strlen(text[f]);
        std::memcpy(out[f], text[f], length);
        out[f] += length;
      }
    }
    for (int f = 0; f < 3; ++f) {
      *out[f]++ = '\r';
      *out[f]++ = '\n';
      const std::size_t length = static_cast<std::size_t>(out[f] - lines[f].data());
      ok = ok && std::fwrite(lines[f].data(), 1, length, files[f]) == length;
    }
  }
  for (std::FILE* file : files) {
    if (file != nullptr && std::fclose(file) != 0) ok = false;
  }
  return ok;
}

// The floor: read a differences file in large blocks and convert every number of
// its difference lines with std::from_chars ("." is skipped). Returns the sum.
double read_floor(const std::string& path, long& numbers) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0.0;
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::unique_ptr<char[]> buffer(new char[kBlock]);
  std::size_t kept = 0;
  double sum = 0.0;
  for (;;) {
    const std::size_t got = std::fread(buffer.get() + kept, 1, kBlock - kept, file);
    const std::size_t end = kept + got;
    if (end == 0) break;
    const char* p = buffer.get();
    const char* const stop = buffer.get() + end;
    // Whole lines only, unless the file has ended.
    const char* limit = stop;
    if (got != 0) {
      while (limit > p && limit[-1] != '\n') --limit;
      if (limit == p) limit = stop;
    }
    while (p < limit) {
      while (p < limit && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
      if (p >= limit) break;
      double value = 0.0;
      const auto result = std::from_chars(p, limit, value);
      if (result.ec == std::errc()) {
        sum += value;
        ++numbers;
        p = result.ptr;
      } else {
        while (p < limit && *p != ' ' && *p != '\n') ++p;
      }
    }
    kept = static_cast<std::size_t>(stop - limit);
    std::memmove(buffer.get(), limit, kept);
    if (got == 0) break;
  }
  std::fclose(file);
  return sum;
}

struct Files {
  std::string truth, perturbed, final_data, pert_diff, imp_diff, summary, results;
};

Files files_for(const std::string& folder, std::int32_t num_records) {
  const std::string base = folder + "/olvaren_eval_bench_" + std::to_string(getpid()) + "_" +
                           std::to_string(num_records);
  return {base + "_true.csv",    base + "_pert.csv", base + "_final.csv", base + "_pert_res.txt",
          base + "_imp_res.txt", base + "_sst.txt",  base + "_res.xls"};
}

bool prepare(const Files& files, std::int32_t num_records, std::int32_t& pert_edits,
             std::int32_t& imp_edits) {
  if (!write_data(files.truth, files.perturbed, files.final_data, num_records)) return false;
  olvaren::ComparisonRequest compare;
  compare.num_records = num_records;
  compare.num_vars = kNumVars;
  compare.base_delin = 2;
  compare.edits_delin = 2;
  compare.base_file = files.truth.c_str();
  compare.edits_file = files.perturbed.c_str();
  compare.diff_file = files.pert_diff.c_str();
  if (!olvaren::compare_files(compare, pert_edits).ok()) return false;
  compare.base_file = files.perturbed.c_str();
  compare.edits_file = files.final_data.c_str();
  compare.diff_file = files.imp_diff.c_str();
  if (!olvaren::compare_files(compare, imp_edits).ok()) return false;

  std::vector<std::string> names;
  std::vector<char*> name_list;
  std::vector<std::int32_t> types;
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> codes(static_cast<std::size_t>(kNumVars) * 100, 0);
  for (std::int32_t v = 0; v < kNumVars; ++v) {
    names.push_back("var" + std::to_string(v + 1));
    types.push_back(categorical(v) ? (v % 10 == 4 ? 2 : 3) : 1);
    counts.push_back(categorical(v) ? 5 : 0);
    for (std::int32_t k = 0; k < 5; ++k) codes[static_cast<std::size_t>(v * 100 + k)] = k + 1;
  }
  name_list.reserve(names.size());
  for (std::string& name : names) name_list.push_back(name.data());
  olvaren::SummaryRequest summary;
  summary.data_file = files.truth.c_str();
  summary.sum_file = files.summary.c_str();
  summary.num_obs = num_records;
  summary.num_vars = kNumVars;
  summary.delin = 2;
  summary.var_names = name_list.data();
  summary.var_types = types.data();
  summary.cat_counts = counts.data();
  summary.cat_values = codes.data();
  summary.max_cats = 100;
  return olvaren::compute_summary_stats(summary).ok();
}

olvaren::ErrorPair evaluate(const Files& files, std::int32_t imp_flag) {
  olvaren::EvaluationRequest request;
  request.pert_diff_file = files.pert_diff.c_str();
  request.imp_diff_file = files.imp_diff.c_str();
  request.sum_file = files.summary.c_str();
  request.results_file = files.results.c_str();
  request.imp_flag = imp_flag;
  request.na_bound = 0.0;
  return olvaren::compute_evaluation(request);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void remove_files(const Files& files) {
  for (const std::string* path :
       {&files.truth, &files.perturbed, &files.final_data, &files.pert_diff, &files.imp_diff,
        &files.summary, &files.results}) {
    std::remove(path->c_str());
  }
}

// The peak resident memory of this program image in KiB (VmHWM), -1 if unknown.
long own_peak_kib() {
  std::FILE* status = std::fopen("/proc/self/status", "rb");
  if (status == nullptr) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

// One call with imputations supplied, in a fresh image of this program, so that
// its peak memory is that of the call alone and not what this process still
// holds from the runs before (a child's maximum resident size would count the
// memory it inherits). The image prints its peak to a pipe. -1 when it failed.
long peak_of_one_call(const Files& files) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    execl("/proc/self/exe", "evaluation_bench", kOneCall, files.pert_diff.c_str(),
          files.imp_diff.c_str(), files.summary.c_str(), files.results.c_str(),
          static_cast<char*>(nullptr));
    _exit(1);
  }
  close(channel[1]);
  char text[64] = {};
  std::size_t got = 0;
  while (child > 0 && got + 1 < sizeof text) {
    const ssize_t part = read(channel[0], text + got, sizeof text - 1 - got);
    if (part <= 0) break;
    got += static_cast<std::size_t>(part);
  }
  close(channel[0]);
  int status = 0;
  if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  return std::atol(text);
}

// The figures of one size: best times in seconds and the two floors.
struct Figures {
  double conversion_floor = 1e300;  // both differences files' numbers read with from_chars
  double reading_floor = 1e300;     // the inputs read with read(2) and their lines counted
  double editing = 1e300;           // imputations not supplied, all cores
  double imputed = 1e300;           // imputations supplied (the robust fits too), all cores
  double imputed_one_thread = 1e300;
};

// The best of kRepetitions calls with the engine's threads set to threads (0: all
// cores); false when a call failed.
bool best_evaluation(const Files& files, std::int32_t imp_flag, unsigned threads, double& best) {
  olvaren::set_engine_threads(threads);
  bool ok = true;
  for (int round = 0; ok && round < kRepetitions; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const olvaren::ErrorPair outcome = evaluate(files, imp_flag);
    const double seconds = seconds_since(start);
    if (!outcome.ok()) {
      std::fprintf(stderr, "eval_stats failed with (%d, %d)\n", outcome.code, outcome.item);
      ok = false;
    }
    best = std::min(best, seconds);
  }
  olvaren::set_engine_threads(0);
  return ok;
}

// Times one size; false when a step failed. Prints the figures, the floors and the memory.
bool measure(const std::string& folder, std::int32_t num_records, Figures& figures) {
  const Files files = files_for(folder, num_records);
  std::int32_t pert_edits = 0;
  std::int32_t imp_edits = 0;
  if (!prepare(files, num_records, pert_edits, imp_edits)) {
    std::fprintf(stderr, "cannot prepare the inputs of %d records\n", num_records);
    remove_files(files);
    return false;
  }

  const long peak_kib = peak_of_one_call(files);

  long numbers = 0;
  double checksum = read_floor(files.pert_diff, numbers) + read_floor(files.imp_diff, numbers);
  for (int round = 0; round < kRepetitions; ++round) {
    const auto start = std::chrono::steady_clock::now();
    long counted = 0;
    checksum += read_floor(files.pert_diff, counted) + read_floor(files.imp_diff, counted);
    figures.conversion_floor = std::min(figures.conversion_floor, seconds_since(start));
  }
  figures.reading_floor = olvaren::bench::reading_floor_seconds(
      {files.pert_diff, files.imp_diff, files.summary}, kRepetitions);
  const bool ok = figures.reading_floor > 0.0 && best_evaluation(files, 0, 0, figures.editing) &&
                  best_evaluation(files, 1, 0, figures.imputed) &&
                  best_evaluation(files, 1, 1, figures.imputed_one_thread);
  if (std::getenv("OLVAREN_BENCH_KEEP") == nullptr) remove_files(files);
  if (!ok) return false;
  const double cells = static_cast<double>(num_records) * kNumVars;
  std::printf("records %d, cells %.0f, difference records %d + %d (%ld numbers, checksum %.6g)\n",
              num_records, cells, pert_edits, imp_edits, numbers, checksum);
  std::printf(
      "  reading floor %.4f s (read(2), lines counted), conversion floor %.3f s (from_chars)\n",
      figures.reading_floor, figures.conversion_floor);
  const auto line = [&figures](const char* what, double seconds) {
    std::printf("  %-44s %.3f s: %5.2fx the reading floor, %5.2fx the conversion floor\n", what,
                seconds, seconds / figures.reading_floor, seconds / figures.conversion_floor);
  };
  line("eval_stats, no imputations, all cores", figures.editing);
  line("eval_stats, imputations, all cores", figures.imputed);
  line("eval_stats, imputations, one thread", figures.imputed_one_thread);
  std::printf("  peak memory of one call %ld KiB, %.1f bytes per difference record\n", peak_kib,
              static_cast<double>(peak_kib) * 1024.0 / static_cast<double>(pert_edits + imp_edits));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], kOneCall) == 0) {
    Files files;
    files.pert_diff = argv[2];
    files.imp_diff = argv[3];
    files.summary = argv[4];
    files.results = argv[5];
    if (!evaluate(files, 1).ok()) return 1;
    std::printf("%ld\n", own_peak_kib());
    return 0;
  }
  const std::int32_t num_records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  if (num_records < 10) {
    std::fprintf(stderr, "usage: evaluation_bench [records]\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  Figures large;
  Figures small;
  if (!measure(folder, num_records, large)) return 1;
  if (!measure(folder, num_records / 10, small)) return 1;
  const double ratio = large.imputed / large.reading_floor;
  const bool within = ratio <= kReadingFloorTarget;
  std::printf(
      "%s: with imputations on %u cores %.2fx the reading floor at %d records (target at most "
      "%.0fx), %.2fx at %d\n",
      within ? "within the target" : "MISSED", olvaren::engine_threads(), ratio, num_records,
      kReadingFloorTarget, small.imputed / small.reading_floor, num_records / 10);
  return within ? 0 : 1;
}
