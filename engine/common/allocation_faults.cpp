#include "engine/common/allocation_faults.h"

#if defined(OLVAREN_ALLOCATION_FAULTS)
namespace olvaren {
namespace {
thread_local long g_counted = 0;
thread_local long g_fail_at = 0;
}  // namespace

bool allocation_permitted() {
  ++g_counted;
  return g_fail_at == 0 || g_counted != g_fail_at;
}

void fail_allocation_at(long k) {
  g_counted = 0;
  g_fail_at = k;
}

long allocations_counted() { return g_counted; }
}  // namespace olvaren
#endif
