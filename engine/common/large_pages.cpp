#include "engine/common/large_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace olvaren {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
void advise_large_pages(void* block, std::size_t bytes) noexcept {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (block == nullptr || page <= 0) return;
  const auto size = static_cast<std::size_t>(page);
  // The whole pages of the block: from the first page boundary in it.
  const std::size_t skip = (size - reinterpret_cast<std::uintptr_t>(block) % size) % size;
  if (bytes <= skip) return;
  const std::size_t length = (bytes - skip) / size * size;
  if (length == 0) return;
  // A refusal leaves the block on small pages, as it was.
  (void)::madvise(static_cast<char*>(block) + skip, length, MADV_HUGEPAGE);
}
#else
void advise_large_pages(void* /*block*/, std::size_t /*bytes*/) noexcept {}
#endif

}  // namespace olvaren
