// Files of the fuzz targets, held in memory: an engine opens them by path as it
// opens any file, while nothing touches the disk.
#ifndef OLVAREN_FUZZ_SUPPORT_MEMORY_FILE_H
#define OLVAREN_FUZZ_SUPPORT_MEMORY_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace olvaren::fuzzing {

class MemoryFile {
 public:
  MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  // Replaces the whole contents.
  void write(std::string_view contents);
  // The whole contents, as an engine left them.
  [[nodiscard]] std::string read() const;
  // A path under which fopen reaches this file.
  [[nodiscard]] const char* path() const { return path_.c_str(); }

 private:
  int descriptor_ = -1;
  std::string path_;
};

// Splits text at every kFileSeparator into at most count parts; missing parts
// are empty.
inline constexpr char kFileSeparator = '\x1e';
[[nodiscard]] std::vector<std::string_view> split_files(std::string_view text, std::size_t count);

// Ends the run with a message, so that libFuzzer keeps the input as a finding.
[[noreturn]] void fail(const char* what, int code, int item);

}  // namespace olvaren::fuzzing

#endif
