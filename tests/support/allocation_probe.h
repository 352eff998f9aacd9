// Watches the blocks a call takes with operator new on the calling thread: how
// many, and the largest. A test program that uses it replaces the global
// operator new (the blocks still come from malloc, so the sanitizers see them).
// A probe can also make the memory run out: every block from the k-th on fails.
#ifndef OLVAREN_TESTS_SUPPORT_ALLOCATION_PROBE_H
#define OLVAREN_TESTS_SUPPORT_ALLOCATION_PROBE_H

#include <cstddef>

namespace olvaren::testing {

class AllocationProbe {
 public:
  AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;
  ~AllocationProbe();

  // Blocks taken since the probe was made, and the size of the largest.
  [[nodiscard]] long blocks() const;
  [[nodiscard]] std::size_t largest() const;
  // Makes the k-th block from now on (1-based) and every later one fail, as
  // when the memory runs out: operator new throws std::bad_alloc, its nothrow
  // form gives null. 0 lets every block through again.
  void fail_from(long k);
};

}  // namespace olvaren::testing

#endif
