// An input file opened for reading in binary mode and closed on every exit.
#ifndef OLVAREN_ENGINE_INPUT_FILE_H
#define OLVAREN_ENGINE_INPUT_FILE_H

#include <cstdio>

#include "engine/open_input.h"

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

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace olvaren

#endif
