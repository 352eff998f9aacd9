// The bytes of a Stata file read from its start with their count known, for
// the checks of its header before ReadStat parses it.
#ifndef OLVAREN_WORKFLOW_CONVERT_STATA_FILE_BYTES_H
#define OLVAREN_WORKFLOW_CONVERT_STATA_FILE_BYTES_H

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace olvaren::convert {

struct StataFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file read forward, or from a byte that the file itself gives, never
// beyond its length.
class StataFileBytes {
 public:
  StataFileBytes(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}

  [[nodiscard]] std::uint64_t size() const { return size_; }
  [[nodiscard]] std::uint64_t position() const { return position_; }
  [[nodiscard]] std::uint64_t left() const { return size_ - position_; }

  [[nodiscard]] bool read(unsigned char* out, std::size_t length) {
    if (length > left() || std::fread(out, 1, length, file_) != length) return false;
    position_ += length;
    return true;
  }

  [[nodiscard]] bool skip(std::uint64_t length) {
    return length <= left() && move_to(position_ + length);
  }

  [[nodiscard]] bool move_to(std::uint64_t at) {
    if (at > size_ || at > static_cast<std::uint64_t>(LONG_MAX) ||
        std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) {
      return false;
    }
    position_ = at;
    return true;
  }

 private:
  std::FILE* file_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
};

// An unsigned number of width bytes in the file's byte order.
inline std::uint64_t stata_number(const unsigned char* bytes, std::size_t width, bool most_first) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < width; ++i) {
    number = (number << 8U) | bytes[most_first ? i : width - 1 - i];
  }
  return number;
}

}  // namespace olvaren::convert

#endif
