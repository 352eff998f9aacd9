// es_stats on a comma-delimited file of 1,000,000 observations x 20 variables
// (15 continuous, 5 categorical), against the floor of reading the same file
// and converting every field with std::from_chars, in one run. Also the peak
// memory of one es_stats call against the data matrix plus the work arrays.
//
// Usage: summary_stats_bench [observations]   (the file goes to $TMPDIR or /tmp)
#include <sys/resource.h>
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
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/summary/summary_stats.h"

namespace {

constexpr std::int32_t kContinuousVars = 15;
constexpr std::int32_t kCategoricalVars = 5;
constexpr std::int32_t kNumVars = kContinuousVars + kCategoricalVars;
constexpr std::int32_t kMaxCats = 100;
constexpr int kRepetitions = 3;
constexpr double kTimeTarget = 2.0;
constexpr double kMemoryTarget = 1.25;

// Continuous values with two decimals over a wide range (about one in a
// hundred missing), categorical codes 1 to 5; every fourth variable is
// categorical. Fixed seed.
bool write_data_file(const std::string& path, std::int32_t num_obs) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::mt19937_64 random(20261224);
  std::uniform_int_distribution<std::int64_t> cents(-50000, 99999999);
  std::uniform_int_distribution<int> code(1, 5);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<char> line(4096);
  for (std::int32_t i = 0; i < num_obs; ++i) {
    char* out = line.data();
    for (std::int32_t v = 0; v < kNumVars; ++v) {
      if (v > 0) *out++ = ',';
      if (v % 4 == 3) {
        out += std::snprintf(out, 8, "%d", code(random));
      } else if (percent(random) != 0) {
        const std::int64_t c = cents(random);
        const std::int64_t magnitude = c < 0 ? -c : c;
        out += std::snprintf(out, 32, "%s%lld.%02lld", c < 0 ? "-" : "",
                             static_cast<long long>(magnitude / 100),
                             static_cast<long long>(magnitude % 100));
      }
    }
    *out++ = '\r';
    *out++ = '\n';
    const std::size_t length = static_cast<std::size_t>(out - line.data());
    if (std::fwrite(line.data(), 1, length, file) != length) {
      std::fclose(file);
      return false;
    }
  }
  return std::fclose(file) == 0;
}

// The floor: read the file in large blocks, split it into lines and fields and
// convert every field with std::from_chars. Returns the sum of the values, so
// that nothing is left out. With a matrix, also stores every value there (NaN
// for an empty field).
double read_floor(const std::string& path, long& fields, double* matrix = nullptr) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0.0;
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::unique_ptr<char[]> buffer(new char[kBlock]);
  std::size_t kept = 0;
  double sum = 0.0;
  fields = 0;
  for (;;) {
    const std::size_t got = std::fread(buffer.get() + kept, 1, kBlock - kept, file);
    const std::size_t end = kept + got;
    if (end == 0) break;
    const char* line = buffer.get();
    const char* const stop = buffer.get() + end;
    for (;;) {
      const char* newline =
          static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(stop - line)));
      if (newline == nullptr) break;
      const char* field = line;
      for (;;) {
        const char* comma = static_cast<const char*>(
            std::memchr(field, ',', static_cast<std::size_t>(newline - field)));
        const char* field_end = comma == nullptr ? newline : comma;
        double value = 0.0;
        const auto converted = std::from_chars(field, field_end, value);
        sum += value;
        if (matrix != nullptr) {
          matrix[fields] = converted.ec == std::errc() ? value : std::nan("");
        }
        ++fields;
        if (comma == nullptr) break;
        field = comma + 1;
      }
      line = newline + 1;
    }
    kept = static_cast<std::size_t>(stop - line);
    std::memmove(buffer.get(), line, kept);
    if (got == 0) break;
  }
  std::fclose(file);
  return sum;
}

struct Tables {
  std::vector<std::string> names;
  std::vector<char*> name_list;
  std::vector<std::int32_t> types;
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> codes;
};

Tables make_tables() {
  Tables tables;
  tables.codes.assign(static_cast<std::size_t>(kNumVars * kMaxCats), 0);
  for (std::int32_t v = 0; v < kNumVars; ++v) {
    tables.names.push_back("var" + std::to_string(v + 1));
    const bool categorical = v % 4 == 3;
    tables.types.push_back(categorical ? (v % 8 == 3 ? 2 : 3) : 1);
    tables.counts.push_back(categorical ? 5 : 0);
    for (std::int32_t k = 0; k < 5; ++k)
      tables.codes[static_cast<std::size_t>(v * kMaxCats + k)] = k + 1;
  }
  for (std::string& name : tables.names) tables.name_list.push_back(name.data());
  return tables;
}

olvaren::ErrorPair run_es_stats(const std::string& data, const std::string& sum,
                                std::int32_t num_obs, Tables& tables) {
  olvaren::SummaryRequest request;
  request.data_file = data.c_str();
  request.sum_file = sum.c_str();
  request.num_obs = num_obs;
  request.num_vars = kNumVars;
  request.delin = 2;
  request.var_names = tables.name_list.data();
  request.var_types = tables.types.data();
  request.cat_counts = tables.counts.data();
  request.cat_values = tables.codes.data();
  request.max_cats = kMaxCats;
  request.na_bound = -1e300;
  return olvaren::compute_summary_stats(request);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t num_obs = argc > 1 ? std::atoi(argv[1]) : 1000000;
  if (num_obs < 1) {
    std::fprintf(stderr, "usage: summary_stats_bench [observations]\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  const std::string tag = std::to_string(static_cast<long>(getpid()));
  const std::string data = folder + "/olvaren_summary_bench_" + tag + ".csv";
  const std::string sum = folder + "/olvaren_summary_bench_" + tag + "_sst.txt";
  if (!write_data_file(data, num_obs)) {
    std::fprintf(stderr, "cannot write %s\n", data.c_str());
    return 1;
  }
  Tables tables = make_tables();

  // Peak memory of one call, in a child process that does nothing else.
  long peak_kib = -1;
  const pid_t child = fork();
  if (child == 0) {
    _exit(run_es_stats(data, sum, num_obs, tables).ok() ? 0 : 1);
  }
  int status = 0;
  struct rusage usage {};
  if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
      WEXITSTATUS(status) == 0) {
    peak_kib = usage.ru_maxrss;
  }

  long fields = 0;
  double checksum = read_floor(data, fields);  // also brings the file into the cache
  double floor_best = 1e300;
  double stats_best = 1e300;
  for (int round = 0; round < kRepetitions; ++round) {
    auto start = std::chrono::steady_clock::now();
    checksum += read_floor(data, fields);
    floor_best = std::min(floor_best, seconds_since(start));

    start = std::chrono::steady_clock::now();
    const olvaren::ErrorPair outcome = run_es_stats(data, sum, num_obs, tables);
    stats_best = std::min(stats_best, seconds_since(start));
    if (!outcome.ok()) {
      std::fprintf(stderr, "es_stats failed: code %d item %d\n", outcome.code, outcome.item);
      return 1;
    }
  }

  std::remove(data.c_str());
  std::remove(sum.c_str());

  const double arrays_mib = (static_cast<double>(num_obs) * kNumVars * sizeof(double) +
                             static_cast<double>(num_obs) * sizeof(double)) /
                            (1024.0 * 1024.0);
  const double peak_mib = static_cast<double>(peak_kib) / 1024.0;
  std::printf(
      "summary_stats_bench: %d observations x %d variables (%d continuous), "
      "%ld fields (checksum %g)\n",
      num_obs, kNumVars, kContinuousVars, fields, checksum);
  std::printf("floor (read + std::from_chars every field): %.3f s\n", floor_best);
  std::printf(
      "es_stats:                                   %.3f s  = %.2fx the floor "
      "(target at most %.2fx)\n",
      stats_best, stats_best / floor_best, kTimeTarget);
  std::printf(
      "peak memory of es_stats: %.1f MiB; data matrix + work arrays %.1f MiB  "
      "= %.2fx (target at most %.2fx)\n",
      peak_mib, arrays_mib, peak_mib / arrays_mib, kMemoryTarget);
  return 0;
}
