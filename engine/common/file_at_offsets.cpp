#include "engine/common/file_at_offsets.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#endif

namespace olvaren {

#if defined(_WIN32)
// Read in turn through the stream, as any other input: a read at an offset
// there would move the file's position under the other threads.
bool FileAtOffsets::open(std::FILE* /*file*/) {
  descriptor_ = -1;
  length_ = 0;
  return false;
}

std::size_t FileAtOffsets::read(std::uint64_t /*offset*/, char* /*bytes*/,
                                std::size_t /*count*/) const {
  return 0;
}
#else
bool FileAtOffsets::open(std::FILE* file) {
  descriptor_ = -1;
  length_ = 0;
  if (file == nullptr) return false;
  const int descriptor = ::fileno(file);
  struct stat status {};
  if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size < 0) {
    return false;
  }
  descriptor_ = descriptor;
  length_ = static_cast<std::uint64_t>(status.st_size);
  return true;
}

std::size_t FileAtOffsets::read(std::uint64_t offset, char* bytes, std::size_t count) const {
  constexpr auto kLastOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  std::size_t got = 0;
  while (got < count && offset <= kLastOffset - got) {
    const ssize_t read =
        ::pread(descriptor_, bytes + got, count - got, static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  return got;
}
#endif

}  // namespace olvaren
