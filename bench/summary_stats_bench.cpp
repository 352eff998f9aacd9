// es_stats on a comma-delimited file of 1,000,000 observations x 20 variables
// (15 continuous, 5 categorical) on all cores and on one thread, against the
// reading floor (the file read with read(2), lines counted) and the conversion
// floor (every field converted with std::from_chars), in one run. Also the peak
// memory of one call at 1,000,000 and at 10,000,000 observations streamed from
// a FIFO, which must not grow, and optionally at 100,000,000 (--huge): the
// smaller data set is measured with its records held (within the budget) and
// read again, and the larger, beyond the budget, is always read again.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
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
#include "engine/summary/held_records.h"
#include "engine/summary/summary_stats.h"

namespace {

constexpr std::int32_t kContinuousVars = 15;
constexpr std::int32_t kCategoricalVars = 5;
constexpr std::int32_t kNumVars = kContinuousVars + kCategoricalVars;
constexpr std::int32_t kMaxCats = 100;
constexpr int kRepetitions = 5;
constexpr double kTimeTarget = 10.0;
constexpr double kMemoryTolerance = 1.05;
constexpr double kHugeMemoryMib = 1024.0;

// Continuous values with two decimals over a wide range (about one in a
// hundred missing), categorical codes 1 to 5; every fourth variable is
// categorical. Fixed seed: every call writes the same records, and records
// after the num_obs-th as long as write accepts them. write takes a block of
// lines and returns false to stop.
template <class Write>
bool write_records(std::int32_t num_obs, bool beyond, const Write& write) {
  std::mt19937_64 random(20261224);
  std::uniform_int_distribution<std::int64_t> cents(-50000, 99999999);
  std::uniform_int_distribution<int> code(1, 5);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<char> block(std::size_t{1} << 20);
  std::size_t used = 0;
  for (std::int64_t i = 0; beyond || i < num_obs; ++i) {
    if (block.size() - used < 4096) {
      if (!write(block.data(), used)) return !beyond;
      used = 0;
    }
    char* out = block.data() + used;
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
    used = static_cast<std::size_t>(out - block.data());
  }
  return write(block.data(), used);
}

bool write_data_file(const std::string& path, std::int32_t num_obs) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = write_records(num_obs, false, [file](const char* bytes, std::size_t n) {
    return std::fwrite(bytes, 1, n, file) == n;
  });
  return std::fclose(file) == 0 && written;
}

// Makes a FIFO at path and starts a process that writes the records into it
// each time a reader opens it, and waits for that reader to close it before
// it opens the FIFO again (so that a reader that opens it anew never joins the
// last reading). Returns the process, or -1.
pid_t start_fifo_writer(const std::string& path, std::int32_t num_obs) {
  if (::mkfifo(path.c_str(), 0600) != 0) return -1;
  const int watch = inotify_init();
  if (watch < 0 || inotify_add_watch(watch, path.c_str(), IN_CLOSE_NOWRITE) < 0) return -1;
  const pid_t writer = fork();
  if (writer != 0) {
    ::close(watch);
    return writer;
  }
  std::signal(SIGPIPE, SIG_IGN);
  for (;;) {
    const int fifo = ::open(path.c_str(), O_WRONLY);
    if (fifo < 0) _exit(1);
    // A reader may stop before the end; it closes the FIFO and write fails.
    (void)write_records(num_obs, false, [fifo](const char* bytes, std::size_t n) {
      while (n > 0) {
        const ssize_t put = ::write(fifo, bytes, n);
        if (put <= 0) return false;
        bytes += put;
        n -= static_cast<std::size_t>(put);
      }
      return true;
    });
    ::close(fifo);
    alignas(inotify_event) char events[4096];
    if (::read(watch, events, sizeof events) <= 0) _exit(1);
  }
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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Peak resident memory of one es_stats call in a child process that does
// nothing else; -1 when the call fails.
double peak_mib(const std::string& data, const std::string& sum, std::int32_t num_obs,
                Tables& tables) {
  const pid_t child = fork();
  if (child == 0) _exit(run_es_stats(data, sum, num_obs, tables).ok() ? 0 : 1);
  int status = 0;
  struct rusage usage {};
  if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
      WEXITSTATUS(status) == 0) {
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  return -1.0;
}

// The peak memory of es_stats on num_obs records streamed from a FIFO.
double fifo_peak_mib(const std::string& folder, const std::string& tag, std::int32_t num_obs,
                     Tables& tables) {
  const std::string fifo = folder + "/olvaren_summary_fifo_" + tag + "_" + std::to_string(num_obs);
  const std::string sum = fifo + "_sst.txt";
  const pid_t writer = start_fifo_writer(fifo, num_obs);
  double peak = -1.0;
  if (writer > 0) {
    peak = peak_mib(fifo, sum, num_obs, tables);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
  }
  std::remove(fifo.c_str());
  std::remove(sum.c_str());
  return peak;
}

}  // namespace

// Usage: summary_stats_bench [observations] [--huge]
//   The file goes to $TMPDIR or /tmp. The memory check streams observations and
//   ten times as many from a FIFO; --huge also streams 100,000,000 observations
//   (about 15 GB a reading, read two or three times), which must stay within 1 GiB:
//     summary_stats_bench 1000000 --huge
int main(int argc, char** argv) {
  std::int32_t num_obs = 1000000;
  bool huge = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--huge") == 0) {
      huge = true;
    } else {
      num_obs = std::atoi(argv[i]);
    }
  }
  if (num_obs < 1 || num_obs > 200000000) {
    std::fprintf(stderr, "usage: summary_stats_bench [observations] [--huge]\n");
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
  // The peaks first, while this process holds little: a child's peak counts
  // the pages it shares with its parent.
  const double peak_held = fifo_peak_mib(folder, tag, num_obs, tables);
  olvaren::set_summary_held_bytes(1);
  const double peak = fifo_peak_mib(folder, tag, num_obs, tables);
  olvaren::set_summary_held_bytes(0);
  const double peak_ten = fifo_peak_mib(folder, tag, num_obs * 10, tables);
  const double peak_huge = huge ? fifo_peak_mib(folder, tag, 100000000, tables) : 0.0;

  long fields = 0;
  double checksum = read_floor(data, fields);  // also brings the file into the cache
  std::vector<double> reading;
  std::vector<double> converting;
  std::vector<double> all_cores;
  std::vector<double> one_thread;
  const unsigned cores = olvaren::engine_threads();
  for (int round = 0; round < kRepetitions; ++round) {
    reading.push_back(olvaren::bench::reading_floor_seconds({data}, 1));
    auto start = std::chrono::steady_clock::now();
    checksum += read_floor(data, fields);
    converting.push_back(seconds_since(start));
    for (const unsigned threads : {0U, 1U}) {
      olvaren::set_engine_threads(threads);
      start = std::chrono::steady_clock::now();
      const olvaren::ErrorPair outcome = run_es_stats(data, sum, num_obs, tables);
      (threads == 0 ? all_cores : one_thread).push_back(seconds_since(start));
      if (!outcome.ok()) {
        std::fprintf(stderr, "es_stats failed: code %d item %d\n", outcome.code, outcome.item);
        return 1;
      }
    }
    olvaren::set_engine_threads(0);
  }
  std::remove(data.c_str());
  std::remove(sum.c_str());

  const double floor_read = median(reading);
  const double floor_convert = median(converting);
  const double stats = median(all_cores);
  const double stats_one = median(one_thread);
  const double ratio = stats / floor_read;
  const bool time_met = ratio <= kTimeTarget;
  const bool memory_met = peak > 0.0 && peak_ten > 0.0 && peak_ten <= peak * kMemoryTolerance;
  const double held_mib = static_cast<double>(olvaren::summary_held_bytes()) / (1024.0 * 1024.0);
  const bool held_met = peak_held > 0.0 && peak_held <= peak * kMemoryTolerance + held_mib;
  const bool huge_met = !huge || (peak_huge > 0.0 && peak_huge <= kHugeMemoryMib);
  std::printf(
      "summary_stats_bench: %d observations x %d variables (%d continuous), %ld fields "
      "(checksum %g), %u cores, medians of %d runs\n",
      num_obs, kNumVars, kContinuousVars, fields, checksum, cores, kRepetitions);
  std::printf("reading floor (read(2), lines counted):      %.3f s\n", floor_read);
  std::printf("conversion floor (+ std::from_chars fields): %.3f s\n", floor_convert);
  std::printf(
      "es_stats, all cores:  %.3f s = %.2fx the reading floor (target at most %.0fx), %.2fx the "
      "conversion floor%s\n",
      stats, ratio, kTimeTarget, stats / floor_convert, time_met ? "" : "  MISSED");
  std::printf(
      "es_stats, one thread: %.3f s = %.2fx the reading floor, %.2fx the conversion floor\n",
      stats_one, stats_one / floor_read, stats_one / floor_convert);
  std::printf(
      "peak memory (from a FIFO): %.1f MiB at %d observations read again, %.1f MiB at %d "
      "(target: no more, %.0f%% for noise)%s\n",
      peak, num_obs, peak_ten, num_obs * 10, (kMemoryTolerance - 1.0) * 100.0,
      memory_met ? "" : "  MISSED");
  std::printf(
      "peak memory (from a FIFO): %.1f MiB at %d observations held (target: at most %.0f MiB "
      "more)%s\n",
      peak_held, num_obs, held_mib, held_met ? "" : "  MISSED");
  if (huge) {
    std::printf("peak memory at 100000000 observations: %.1f MiB (target at most %.0f MiB)%s\n",
                peak_huge, kHugeMemoryMib, huge_met ? "" : "  MISSED");
  }
  return time_met && memory_met && held_met && huge_met ? 0 : 1;
}
