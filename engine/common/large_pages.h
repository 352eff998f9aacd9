// Large blocks backed by the system's large pages where it offers them on
// request (Linux's transparent huge pages in their "madvise" setting): a block
// of a few hundred MiB written once over its whole length then takes a few
// hundred page faults instead of tens of thousands, and is given back as fast.
#ifndef OLVAREN_ENGINE_COMMON_LARGE_PAGES_H
#define OLVAREN_ENGINE_COMMON_LARGE_PAGES_H

#include <cstddef>

namespace olvaren {

// Asks for large pages under the whole pages of block[0, bytes). Only a hint:
// nothing changes where the system has none or refuses.
void advise_large_pages(void* block, std::size_t bytes) noexcept;

}  // namespace olvaren

#endif
