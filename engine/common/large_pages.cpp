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
  const auto size = static_cast<std::uintptr_t>(page);
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (begin + size - 1) / size * size;
  const std::uintptr_t end = (begin + bytes) / size * size;
  if (end <= first) return;
  // A refusal leaves the block on small pages, as it was.
  (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}
#else
void advise_large_pages(void* /*block*/, std::size_t /*bytes*/) noexcept {}
#endif

}  // namespace olvaren
