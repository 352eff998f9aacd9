// An input file opened for reading in binary mode and closed on every exit.
#ifndef OLVAREN_ENGINE_COMMON_INPUT_FILE_H
#define OLVAREN_ENGINE_COMMON_INPUT_FILE_H

#include <cstdio>

#include "engine/common/open_input.h"

namespace olvaren {

class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    if (file_ != nullptr) std::fclose(file_);
  }

  // Opens path for reading; false when it cannot be opened (or path is null).
  [[nodiscard]] bool open(const char* path) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = open_input_file(path);
    return file_ != nullptr;
  }

  [[nodiscard]] std::FILE* get() const { return file_; }

  // The length of the file in bytes, or -1 when it cannot be told (a pipe, a file
  // longer than a long can count). Called before the file is read: the next read
  // starts at its first byte again.
  [[nodiscard]] long length() const {
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0) return -1;
    const long bytes = std::ftell(file_);
    if (std::fseek(file_, 0, SEEK_SET) != 0) return -1;
    return bytes;
  }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace olvaren

#endif
