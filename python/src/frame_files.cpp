#include "python/src/frame_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/common/workers.h"

namespace olvaren::python {
namespace {

// The longest shortest-round-trip text of a double, a delimiter and a line end.
constexpr std::size_t kLongestField = 32;
// Each job formats a block of records into a buffer of at most about this many bytes.
constexpr std::size_t kBlockBytes = std::size_t{4} << 20;

bool name_fits_header(const std::string& name) {
  return name.find_first_of(",\"\r\n") == std::string::npos;
}

constexpr double kPowersOfTen[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
// Whole numbers below this, and their quotients by the powers of ten, are exact.
constexpr double kExactWhole = 9007199254740992.0;

// The value as a plain decimal when one with at most six decimals reads back
// as the same double (the one with the fewest decimals: no other text is
// shorter without an exponent), else as the shortest text that does; a few
// integer steps where the general conversion takes many.
char* put_value(char* out, double value) {
  if (std::fabs(value) < 1e15 && !(value == 0.0 && std::signbit(value))) {
    for (std::size_t k = 0; k < std::size(kPowersOfTen); ++k) {
      const double whole = std::nearbyint(value * kPowersOfTen[k]);
      if (std::fabs(whole) >= kExactWhole || whole / kPowersOfTen[k] != value) continue;
      auto digits_of = static_cast<std::int64_t>(whole);
      if (digits_of < 0) {
        *out++ = '-';
        digits_of = -digits_of;
      }
      char digits[24];
      const auto length = static_cast<std::size_t>(
          std::to_chars(digits, digits + sizeof digits, digits_of).ptr - digits);
      if (k == 0) return std::copy(digits, digits + length, out);
      if (length <= k) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, k - length, '0');
        return std::copy(digits, digits + length, out);
      }
      out = std::copy(digits, digits + length - k, out);
      *out++ = '.';
      return std::copy(digits + length - k, digits + length, out);
    }
  }
  return std::to_chars(out, out + kLongestField - 3, value).ptr;
}

// The records from begin to end as lines of the file, written from out on; the
// end of the text.
char* format_records(const Frame& frame, std::int64_t begin, std::int64_t end, char* out) {
  const std::size_t count = frame.columns.size();
  for (std::int64_t record = begin; record < end; ++record) {
    for (std::size_t v = 0; v < count; ++v) {
      const double value = frame.columns[v].values[record];
      if (std::isnan(value) || std::isinf(value)) {
        *out++ = '.';
      } else {
        out = put_value(out, value);
      }
      if (v + 1 < count) {
        *out++ = ',';
      } else {
        *out++ = '\r';
        *out++ = '\n';
      }
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> write_data_file(const Frame& frame, const std::string& path,
                                           unsigned threads) {
  for (const Column& column : frame.columns) {
    if (!name_fits_header(column.name)) {
      return "the column name '" + column.name +
             "' holds a comma, a double quote or a line end; rename it";
    }
  }
  std::FILE* opened = std::fopen(path.c_str(), "wb");
  if (opened == nullptr) return "cannot create the data file " + path;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
  bool written = true;
  if (frame.header) {
    std::string header;
    for (std::size_t v = 0; v < frame.columns.size(); ++v) {
      header += (v == 0 ? "" : ",") + frame.columns[v].name;
    }
    header += "\r\n";
    written = std::fwrite(header.data(), 1, header.size(), file.get()) == header.size();
  }
  // The blocks of records are formatted side by side and each is written as
  // soon as the one before it is. Jobs start in index order and a job ends only
  // once its block is written, so the jobs running at a time are consecutive
  // and no more than the threads: job j's buffer is j modulo the threads.
  const std::size_t line_bytes = std::max<std::size_t>(frame.columns.size(), 1) * kLongestField;
  const auto block_records =
      static_cast<std::int64_t>(std::max<std::size_t>(kBlockBytes / line_bytes, 1));
  const auto block_count =
      static_cast<std::size_t>((frame.records + block_records - 1) / block_records);
  const std::size_t buffer_count =
      std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(block_count, 1));
  std::vector<std::unique_ptr<char[]>> buffers(buffer_count);
  for (std::unique_ptr<char[]>& buffer : buffers) {
    buffer.reset(new char[static_cast<std::size_t>(block_records) * line_bytes]);
  }
  std::mutex turn_mutex;
  std::condition_variable turn_changed;
  std::size_t turn = 0;
  run_jobs(block_count, threads, [&](std::size_t j) {
    char* const buffer = buffers[j % buffer_count].get();
    const std::int64_t begin = static_cast<std::int64_t>(j) * block_records;
    const std::int64_t end = std::min(frame.records, begin + block_records);
    const auto used = static_cast<std::size_t>(format_records(frame, begin, end, buffer) - buffer);
    std::unique_lock<std::mutex> lock(turn_mutex);
    turn_changed.wait(lock, [&] { return turn == j; });
    if (written) written = std::fwrite(buffer, 1, used, file.get()) == used;
    ++turn;
    turn_changed.notify_all();
  });
  if (!written || std::fflush(file.get()) != 0) return "cannot write the data file " + path;
  return std::nullopt;
}

double bound_below_values(const Frame& frame) {
  double smallest = std::numeric_limits<double>::infinity();
  for (const Column& column : frame.columns) {
    for (std::int64_t record = 0; record < frame.records; ++record) {
      const double value = column.values[record];
      if (std::isfinite(value)) smallest = std::min(smallest, value);
    }
  }
  return std::isfinite(smallest) ? std::floor(smallest) - 1 : 0.0;
}

}  // namespace olvaren::python
