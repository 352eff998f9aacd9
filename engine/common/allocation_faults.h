// In a build with OLVAREN_ALLOCATION_FAULTS, tests can make the k-th allocation
// of the engines fail; in every other build each allocation is permitted.
#ifndef OLVAREN_ENGINE_COMMON_ALLOCATION_FAULTS_H
#define OLVAREN_ENGINE_COMMON_ALLOCATION_FAULTS_H

namespace olvaren {

#if defined(OLVAREN_ALLOCATION_FAULTS)
// Counts one allocation of the calling thread; false for the one set to fail.
[[nodiscard]] bool allocation_permitted();
// Makes the k-th allocation from now on (1-based) fail; 0 lets every one through.
void fail_allocation_at(long k);
// Allocations counted since the last fail_allocation_at.
[[nodiscard]] long allocations_counted();
#else
[[nodiscard]] inline bool allocation_permitted() { return true; }
#endif

}  // namespace olvaren

#endif
