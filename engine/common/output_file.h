// An output text file of the engines: created (emptied) when opened, written
// in binary mode with explicit CR LF line ends so that it holds the same bytes
// on every platform, and checked on close so that a failed write is never
// taken for success.
#ifndef OLVAREN_ENGINE_COMMON_OUTPUT_FILE_H
#define OLVAREN_ENGINE_COMMON_OUTPUT_FILE_H

#include <cstdio>

#include "engine/common/file_identity.h"

namespace olvaren {

inline constexpr const char* kLineEnd = "\r\n";

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Creates or empties the file; false when it cannot be created.
  [[nodiscard]] bool create(const char* path);

  // printf-style output; a failure is remembered and reported by finish().
  [[gnu::format(printf, 2, 3)]] void print(const char* format, ...);
  void write(const char* text, std::size_t length);
  void end_line() { write("\r\n", 2); }

  // Pushes everything written so far to the file; false when any write failed.
  [[nodiscard]] bool flush();

  // Moves back to the first byte, to overwrite the start of the file.
  void rewind_to_start();

  // Flushes and closes; false when any write, the flush or the close failed.
  [[nodiscard]] bool finish();

  [[nodiscard]] bool failed() const { return failed_; }
  [[nodiscard]] std::FILE* get() const { return file_; }

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace olvaren

#endif
