// Opening an input file of the engines.
#ifndef OLVAREN_ENGINE_COMMON_OPEN_INPUT_H
#define OLVAREN_ENGINE_COMMON_OPEN_INPUT_H

#include <sys/stat.h>

#include <cstdio>

namespace olvaren {

// Opens path for reading in binary mode; null when it cannot be opened, and for
// a folder, which opens on some systems but holds no lines to read.
[[nodiscard]] inline std::FILE* open_input_file(const char* path) {
  if (path == nullptr) return nullptr;
  struct stat status {};
  if (::stat(path, &status) == 0 && S_ISDIR(status.st_mode)) return nullptr;
  return std::fopen(path, "rb");
}

}  // namespace olvaren

#endif
