// df_comp over 10,000,000 records (6 variables, blank-delimited, fixed seed;
// about 300 MB per file): the peak resident memory of the call, against the
// floor of the same call over a single record, and at 100,000 and 1,000,000
// records on the way. The comparison streams a bounded window of chunks (16 MiB
// of input with their difference lines), full by 1,000,000 records: the peak
// must stay within 32 MiB of the floor, and beyond 1,000,000 records within
// 4 MiB of the peak there, however many records are compared.
//
// Usage: comparison_memory_bench [records]   (the files go to $TMPDIR or /tmp)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/comparison/comparison.h"

namespace {

constexpr std::int32_t kNumVars = 6;
constexpr double kWindowMib = 32.0;
constexpr double kAllowedGrowthMib = 4.0;
constexpr std::int32_t kWindowFullRecords = 1000000;

// The Base file and an Edits file in which about one cell in twenty differs.
bool write_files(const std::string& base, const std::string& edits, std::int32_t records) {
  std::FILE* base_file = std::fopen(base.c_str(), "wb");
  std::FILE* edits_file = std::fopen(edits.c_str(), "wb");
  bool ok = base_file != nullptr && edits_file != nullptr;
  std::mt19937_64 random(20261224);
  char base_line[256];
  char edits_line[256];
  for (std::int32_t r = 1; ok && r <= records; ++r) {
    char* b = std::to_chars(base_line, base_line + 16, r).ptr;
    char* e = std::to_chars(edits_line, edits_line + 16, r).ptr;
    for (std::int32_t v = 1; v < kNumVars; ++v) {
      const std::uint64_t value = random() % 100000;
      *b++ = ' ';
      *e++ = ' ';
      b = std::to_chars(b, b + 16, value).ptr;
      e = std::to_chars(e, e + 16, random() % 20 == 0 ? value + 1 : value).ptr;
    }
    *b++ = '\n';
    *e++ = '\n';
    const auto base_length = static_cast<std::size_t>(b - base_line);
    const auto edits_length = static_cast<std::size_t>(e - edits_line);
    ok = std::fwrite(base_line, 1, base_length, base_file) == base_length &&
         std::fwrite(edits_line, 1, edits_length, edits_file) == edits_length;
  }
  if (base_file != nullptr && std::fclose(base_file) != 0) ok = false;
  if (edits_file != nullptr && std::fclose(edits_file) != 0) ok = false;
  return ok;
}

struct Run {
  double peak_mib = -1.0;
  double seconds = 0.0;
};

// One call over the first records records, in a child process that does
// nothing else, so that its peak resident memory is the call's.
Run run_in_child(const std::string& base, const std::string& edits, const std::string& diff,
                 std::int32_t records) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    olvaren::ComparisonRequest request;
    request.base_file = base.c_str();
    request.edits_file = edits.c_str();
    request.diff_file = diff.c_str();
    request.num_records = records;
    request.num_vars = kNumVars;
    request.match_first = 1;
    std::int32_t num_edits = 0;
    _exit(olvaren::compare_files(request, num_edits).ok() ? 0 : 1);
  }
  int status = 0;
  struct rusage usage {};
  Run run;
  if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
      WEXITSTATUS(status) == 0) {
    run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t records = argc > 1 ? std::atoi(argv[1]) : 10000000;
  if (records < 1) {
    std::fprintf(stderr, "usage: comparison_memory_bench [records]\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string stem = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                           "/olvaren_memory_bench_" + std::to_string(getpid());
  const std::string base = stem + "_base.txt";
  const std::string edits = stem + "_edits.txt";
  const std::string diff = stem + "_res.txt";
  if (!write_files(base, edits, records)) {
    std::fprintf(stderr, "cannot write the data files\n");
    return 1;
  }

  std::printf("comparison_memory_bench: %d records x %d variables\n", records, kNumVars);
  const Run floor = run_in_child(base, edits, diff, 1);
  std::printf("  floor (one record):        peak %.1f MiB\n", floor.peak_mib);
  int exit_status = floor.peak_mib < 0 ? 1 : 0;
  double window_full_peak = -1.0;
  for (const std::int32_t count : {100000, kWindowFullRecords, records}) {
    if (count > records) continue;
    const Run run = run_in_child(base, edits, diff, count);
    const double growth = run.peak_mib - floor.peak_mib;
    bool met = run.peak_mib >= 0 && growth <= kWindowMib;
    std::printf("  %9d records: %6.2f s  peak %.1f MiB (%+.1f MiB over the floor, at most %.0f)",
                count, run.seconds, run.peak_mib, growth, kWindowMib);
    if (count == kWindowFullRecords) window_full_peak = run.peak_mib;
    if (count > kWindowFullRecords && window_full_peak >= 0) {
      const double beyond = run.peak_mib - window_full_peak;
      met = met && beyond <= kAllowedGrowthMib;
      std::printf(" (%+.1f MiB over %d records, at most %.0f)", beyond, kWindowFullRecords,
                  kAllowedGrowthMib);
    }
    std::printf(" %s\n", met ? "met" : "MISSED");
    if (!met) exit_status = 3;
    if (count == records) break;
  }
  std::remove(base.c_str());
  std::remove(edits.c_str());
  std::remove(diff.c_str());
  return exit_status;
}
