// The reading floor of a bench: its input files read with read(2) into one
// buffer and their lines counted, the least any reader of them must do.
#ifndef OLVAREN_BENCH_READING_FLOOR_H
#define OLVAREN_BENCH_READING_FLOOR_H

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace olvaren::bench {

// Reads every file once and counts its line ends; the lines, so that the
// compiler keeps the work. -1 when a file cannot be read.
inline std::int64_t read_and_count_lines(const std::vector<std::string>& files) {
  std::vector<char> buffer(std::size_t{1} << 20);
  std::int64_t lines = 0;
  for (const std::string& path : files) {
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0) return -1;
    for (;;) {
      const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
      if (got <= 0) break;
      lines += std::count(buffer.data(), buffer.data() + got, '\n');
    }
    ::close(descriptor);
  }
  return lines;
}

// The fastest of `repetitions` reads of the files, in seconds.
inline double reading_floor_seconds(const std::vector<std::string>& files, int repetitions = 3) {
  double best = 1e300;
  for (int run = 0; run < repetitions; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (read_and_count_lines(files) < 0) return -1.0;
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace olvaren::bench

#endif
