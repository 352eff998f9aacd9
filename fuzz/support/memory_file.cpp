#include "fuzz/support/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace olvaren::fuzzing {

MemoryFile::MemoryFile() : descriptor_(memfd_create("olvaren-fuzz", 0)) {
  if (descriptor_ < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  path_ = "/proc/self/fd/" + std::to_string(descriptor_);
}

MemoryFile::~MemoryFile() { close(descriptor_); }

void MemoryFile::write(std::string_view contents) {
  if (ftruncate(descriptor_, 0) != 0) std::abort();
  std::size_t written = 0;
  while (written < contents.size()) {
    const ssize_t got = pwrite(descriptor_, contents.data() + written, contents.size() - written,
                               static_cast<off_t>(written));
    if (got <= 0) std::abort();
    written += static_cast<std::size_t>(got);
  }
}

std::string MemoryFile::read() const {
  std::string contents;
  char block[1 << 14];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(descriptor_, block, sizeof block, offset);
    if (got <= 0) break;
    contents.append(block, static_cast<std::size_t>(got));
    offset += got;
  }
  return contents;
}

std::vector<std::string_view> split_files(std::string_view text, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t stop = text.find(kFileSeparator);
    if (stop == std::string_view::npos) break;
    parts.push_back(text.substr(0, stop));
    text.remove_prefix(stop + 1);
  }
  parts.push_back(text);
  parts.resize(count);
  return parts;
}

void fail(const char* what, int code, int item) {
  std::fprintf(stderr, "finding: %s (code %d, item %d)\n", what, code, item);
  std::abort();
}

}  // namespace olvaren::fuzzing
