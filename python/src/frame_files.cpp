#include "python/src/frame_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace olvaren::python {
namespace {

// Records go out in blocks of about this many bytes, one write each.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// The longest shortest-round-trip text of a double, a delimiter and a line end.
constexpr std::size_t kLongestField = 32;

bool name_fits_header(const std::string& name) {
  return name.find_first_of(",\"\r\n") == std::string::npos;
}

class BlockWriter {
 public:
  explicit BlockWriter(std::FILE* file) : file_(file), block_(new char[kBlockBytes]) {}

  [[nodiscard]] char* reserve() {
    if (used_ + kLongestField > kBlockBytes) static_cast<void>(flush());
    return block_.get() + used_;
  }
  void advance(char* end) { used_ = static_cast<std::size_t>(end - block_.get()); }
  void put(const std::string& text) {
    for (const char c : text) {
      char* at = reserve();
      *at++ = c;
      advance(at);
    }
  }
  [[nodiscard]] bool flush() {
    if (used_ > 0 && std::fwrite(block_.get(), 1, used_, file_) != used_) failed_ = true;
    used_ = 0;
    return !failed_;
  }
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  std::FILE* file_;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace

std::optional<std::string> write_data_file(const Frame& frame, const std::string& path) {
  for (const Column& column : frame.columns) {
    if (!name_fits_header(column.name)) {
      return "the column name '" + column.name +
             "' holds a comma, a double quote or a line end; rename it";
    }
  }
  std::FILE* opened = std::fopen(path.c_str(), "wb");
  if (opened == nullptr) return "cannot create the data file " + path;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
  BlockWriter writer(file.get());
  if (frame.header) {
    for (std::size_t v = 0; v < frame.columns.size(); ++v) {
      writer.put((v == 0 ? "" : ",") + frame.columns[v].name);
    }
    writer.put("\r\n");
  }
  const std::size_t count = frame.columns.size();
  for (std::int64_t record = 0; record < frame.records; ++record) {
    for (std::size_t v = 0; v < count; ++v) {
      char* at = writer.reserve();
      const double value = frame.columns[v].values[record];
      if (std::isnan(value) || std::isinf(value)) {
        *at++ = '.';
      } else {
        at = std::to_chars(at, at + kLongestField - 3, value).ptr;
      }
      if (v + 1 < count) {
        *at++ = ',';
      } else {
        *at++ = '\r';
        *at++ = '\n';
      }
      writer.advance(at);
    }
  }
  if (!writer.flush() || std::fflush(file.get()) != 0) return "cannot write the data file " + path;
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
