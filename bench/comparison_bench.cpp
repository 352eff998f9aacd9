// df_comp on two comma-delimited files of 1,000,000 records x 20 variables
// (about 150 MB each, fixed seed), against two floors measured in the same run:
// the reading floor (both files read with read(2) and their lines counted) and
// the conversion floor (both files read line by line and every field converted
// with std::from_chars). Two Edits files: about 1% of cells different (most
// lines identical), and one cell different in every line. Each time is the
// median of interleaved runs. Also the peak memory of a call over 100,000 and
// over all records of the same files, which must not grow with the records.
//
// Targets (the bench exits 3 when one is missed):
// - all cores: at most 3x the reading floor with 1% of cells different, at most
//   8x with a cell different in every line;
// - one thread: at least 30% faster than the comparison that read both files a
//   line at a time and searched for each field's end. Measured with this bench
//   on 15 cores (medians of three runs of five rounds each, load average 12 to
//   19 from other work, the reading floor 0.06 to 0.08 s), that comparison took
//   0.43 s (5.8x the reading floor) with 1% of cells different and 1.11 s
//   (14.9x) with a cell different in every line; the target is 0.7 times those
//   ratios to the reading floor.
//
// Usage: comparison_bench [records]   (the files go to $TMPDIR or /tmp)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/reading_floor.h"
#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/workers.h"
#include "engine/comparison/comparison.h"

namespace {

constexpr std::int32_t kNumVars = 20;
constexpr std::int32_t kSmallRecords = 100000;
constexpr int kRepetitions = 5;
// All cores: at most this many times the reading floor.
constexpr double kFewCellsTarget = 3.0;
constexpr double kEveryLineTarget = 8.0;
// One thread before: its ratio to the reading floor (see the head comment).
constexpr double kFewCellsOneThreadBefore = 5.8;
constexpr double kEveryLineOneThreadBefore = 14.9;
constexpr double kOneThreadShare = 0.7;

enum class Changes { kNone, kOnePercentOfCells, kOneCellPerLine };

// One field's text: the identifier in column 1, category codes 1 to 5 in every
// fifth column, else values with two decimals (about one in a hundred empty).
std::size_t write_field(char* out, std::int32_t record, std::int32_t v, std::mt19937_64& random) {
  if (v == 0) return static_cast<std::size_t>(std::to_chars(out, out + 16, record).ptr - out);
  if (v % 5 == 4)
    return static_cast<std::size_t>(std::to_chars(out, out + 16, 1 + random() % 5).ptr - out);
  if (random() % 100 == 0) return 0;
  const std::uint64_t cents = random() % 10000000;
  char* end = std::to_chars(out, out + 16, cents / 100).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + cents / 10 % 10);
  *end++ = static_cast<char>('0' + cents % 10);
  return static_cast<std::size_t>(end - out);
}

// Writes the Base file and, from the same lines, the Edits files: a changed
// cell gets a value that the Base file cannot hold there (four decimals).
bool write_files(const std::string& base, const std::string& few, const std::string& every,
                 std::int32_t records) {
  std::FILE* files[3] = {std::fopen(base.c_str(), "wb"), std::fopen(few.c_str(), "wb"),
                         std::fopen(every.c_str(), "wb")};
  bool ok = files[0] != nullptr && files[1] != nullptr && files[2] != nullptr;
  std::mt19937_64 random(20261224);
  std::mt19937_64 changes(4242);
  char lines[3][1024];
  for (std::int32_t r = 1; ok && r <= records; ++r) {
    std::size_t lengths[3] = {0, 0, 0};
    const std::int32_t changed_column = 1 + static_cast<std::int32_t>(changes() % (kNumVars - 1));
    for (std::int32_t v = 0; v < kNumVars; ++v) {
      char field[32];
      const std::size_t length = write_field(field, r, v, random);
      const bool change[3] = {false, v > 0 && changes() % 100 == 0, v == changed_column};
      for (int f = 0; f < 3; ++f) {
        char* out = lines[f] + lengths[f];
        if (v > 0) *out++ = ',';
        if (change[f]) {
          out += std::snprintf(out, 32, "%llu.0001",
                               static_cast<unsigned long long>(changes() % 100000));
        } else {
          std::memcpy(out, field, length);
          out += length;
        }
        lengths[f] = static_cast<std::size_t>(out - lines[f]);
      }
    }
    for (int f = 0; f < 3; ++f) {
      lines[f][lengths[f]++] = '\r';
      lines[f][lengths[f]++] = '\n';
      ok = ok && std::fwrite(lines[f], 1, lengths[f], files[f]) == lengths[f];
    }
  }
  for (std::FILE* file : files) {
    if (file != nullptr && std::fclose(file) != 0) ok = false;
  }
  return ok;
}

// The floor: both files read line by line with the engine's reader, every
// field converted with std::from_chars. The sum keeps every value in use.
double read_floor(const std::string& path) {
  olvaren::InputFile file;
  if (!file.open(path.c_str())) return 0.0;
  olvaren::LineReader reader(file.get());
  olvaren::Line line;
  double sum = 0.0;
  while (reader.next_line(line) == olvaren::ReadStatus::kOk) {
    const char* field = line.text;
    const char* const end = line.text + line.length;
    for (;;) {
      const char* comma =
          static_cast<const char*>(std::memchr(field, ',', static_cast<std::size_t>(end - field)));
      const char* field_end = comma == nullptr ? end : comma;
      double value = 0.0;
      (void)std::from_chars(field, field_end, value);
      sum += value;
      if (comma == nullptr) break;
      field = comma + 1;
    }
  }
  return sum;
}

olvaren::ErrorPair run_df_comp(const std::string& base, const std::string& edits,
                               const std::string& diff, std::int32_t records,
                               std::int32_t& num_edits) {
  olvaren::ComparisonRequest request;
  request.base_file = base.c_str();
  request.edits_file = edits.c_str();
  request.diff_file = diff.c_str();
  request.num_records = records;
  request.num_vars = kNumVars;
  request.base_delin = 2;
  request.edits_delin = 2;
  request.match_first = 1;
  return olvaren::compare_files(request, num_edits);
}

// Peak resident memory of one call in a child process that does nothing else.
double peak_mib(const std::string& base, const std::string& edits, const std::string& diff,
                std::int32_t records) {
  const pid_t child = fork();
  if (child == 0) {
    std::int32_t num_edits = 0;
    _exit(run_df_comp(base, edits, diff, records, num_edits).ok() ? 0 : 1);
  }
  int status = 0;
  struct rusage usage {};
  if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
      WEXITSTATUS(status) == 0) {
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  return -1.0;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double file_mb(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<double>(status.st_size) / 1e6 : 0.0;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The times of one scenario, each the median of the rounds.
struct Times {
  double reading = 0.0;
  double conversion = 0.0;
  double all_cores = 0.0;
  double one_thread = 0.0;
};

// Interleaved rounds of the two floors and df_comp on all cores and on one.
bool time_scenario(const std::string& base, const std::string& edits, const std::string& diff,
                   std::int32_t records, Times& times, std::int32_t& num_edits, double& checksum) {
  std::vector<double> reading;
  std::vector<double> conversion;
  std::vector<double> all_cores;
  std::vector<double> one_thread;
  for (int round = 0; round < kRepetitions; ++round) {
    reading.push_back(olvaren::bench::reading_floor_seconds({base, edits}, 1));
    auto start = std::chrono::steady_clock::now();
    checksum += read_floor(base) + read_floor(edits);
    conversion.push_back(seconds_since(start));
    for (const unsigned threads : {0U, 1U}) {
      olvaren::set_engine_threads(threads);
      start = std::chrono::steady_clock::now();
      const olvaren::ErrorPair outcome = run_df_comp(base, edits, diff, records, num_edits);
      (threads == 0 ? all_cores : one_thread).push_back(seconds_since(start));
      olvaren::set_engine_threads(0);
      if (!outcome.ok()) {
        std::fprintf(stderr, "df_comp failed: code %d item %d\n", outcome.code, outcome.item);
        return false;
      }
    }
  }
  times = Times{median(reading), median(conversion), median(all_cores), median(one_thread)};
  return true;
}

bool report_target(const char* what, double ratio, double target) {
  const bool met = ratio <= target;
  std::printf("  %s: %.2fx the reading floor (target at most %.2fx) %s\n", what, ratio, target,
              met ? "met" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  if (records < 1) {
    std::fprintf(stderr, "usage: comparison_bench [records]\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  const std::string stem = folder + "/olvaren_comparison_bench_" + std::to_string(getpid());
  const std::string base = stem + "_base.csv";
  const std::string few = stem + "_few.csv";
  const std::string every = stem + "_every.csv";
  const std::string diff = stem + "_res.txt";
  if (!write_files(base, few, every, records)) {
    std::fprintf(stderr, "cannot write the data files into %s\n", folder.c_str());
    return 1;
  }

  std::printf("comparison_bench: %d records x %d variables; Base file %.1f MB; %u cores\n", records,
              kNumVars, file_mb(base), olvaren::engine_threads());
  int exit_status = 0;
  const struct {
    const char* what;
    const std::string& edits;
    double target;
    double one_thread_before;
  } scenarios[] = {
      {"about 1% of cells different", few, kFewCellsTarget, kFewCellsOneThreadBefore},
      {"one cell different in every line", every, kEveryLineTarget, kEveryLineOneThreadBefore}};
  for (const auto& scenario : scenarios) {
    const double input_mb = file_mb(base) + file_mb(scenario.edits);
    double checksum = read_floor(base) + read_floor(scenario.edits);  // warms the cache
    std::int32_t num_edits = 0;
    Times times;
    if (!time_scenario(base, scenario.edits, diff, records, times, num_edits, checksum)) return 1;
    const double small_peak =
        peak_mib(base, scenario.edits, diff, std::min(records, kSmallRecords));
    const double full_peak = peak_mib(base, scenario.edits, diff, records);
    std::printf("\n%s: %d difference lines (checksum %g)\n", scenario.what, num_edits, checksum);
    const struct {
      const char* what;
      double seconds;
    } rows[] = {{"reading floor (read(2) both, count lines)", times.reading},
                {"conversion floor (read both, from_chars all)", times.conversion},
                {"df_comp, all cores", times.all_cores},
                {"df_comp, one thread", times.one_thread}};
    for (const auto& row : rows) {
      std::printf("  %-46s %.3f s  %5.0f MB/s  %5.2fx reading  %5.2fx conversion\n", row.what,
                  row.seconds, input_mb / row.seconds, row.seconds / times.reading,
                  row.seconds / times.conversion);
    }
    const bool all_met =
        report_target("all cores", times.all_cores / times.reading, scenario.target);
    const bool one_met = report_target("one thread", times.one_thread / times.reading,
                                       kOneThreadShare * scenario.one_thread_before);
    if (!all_met || !one_met) exit_status = 3;
    std::printf("  peak memory: %.1f MiB over %d records, %.1f MiB over %d records\n", small_peak,
                std::min(records, kSmallRecords), full_peak, records);
  }
  std::remove(base.c_str());
  std::remove(few.c_str());
  std::remove(every.c_str());
  std::remove(diff.c_str());
  return exit_status;
}
