// A regular file read at byte offsets, by several threads at once, without
// moving the position of its stream: each thread reads its own part of it.
#ifndef OLVAREN_ENGINE_COMMON_FILE_AT_OFFSETS_H
#define OLVAREN_ENGINE_COMMON_FILE_AT_OFFSETS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace olvaren {

class FileAtOffsets {
 public:
  // Whether file is a regular file that can be read at offsets (a pipe, a
  // device or a terminal cannot); its length is then taken once, here.
  [[nodiscard]] bool open(std::FILE* file);

  // The file's length in bytes when it was opened.
  [[nodiscard]] std::uint64_t length() const { return length_; }

  // Reads count bytes at offset into bytes: the bytes read, fewer only where
  // the file ends or cannot be read.
  [[nodiscard]] std::size_t read(std::uint64_t offset, char* bytes, std::size_t count) const;

 private:
  int descriptor_ = -1;
  std::uint64_t length_ = 0;
};

}  // namespace olvaren

#endif
