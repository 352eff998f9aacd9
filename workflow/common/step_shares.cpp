#include "workflow/common/step_shares.h"

#include <algorithm>

namespace olvaren::shell {

SideBySideShares side_by_side_shares(unsigned threads) {
  const unsigned comparison = std::max(1U, (threads + 2) / 4);
  return {std::max(1U, threads - std::min(threads, 2 * comparison)), comparison};
}

}  // namespace olvaren::shell
