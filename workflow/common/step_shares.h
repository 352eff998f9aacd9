// The threads of the steps of an evaluation that run side by side.
#ifndef OLVAREN_WORKFLOW_COMMON_STEP_SHARES_H
#define OLVAREN_WORKFLOW_COMMON_STEP_SHARES_H

namespace olvaren::shell {

// The threads of the summary and of each comparison while they run side by
// side, so that none waits for cores the others took first: about half for the
// summary, the longest of the three, and a quarter for each comparison, at least
// one each.
struct SideBySideShares {
  unsigned summary;
  unsigned comparison;
};

[[nodiscard]] SideBySideShares side_by_side_shares(unsigned threads);

}  // namespace olvaren::shell

#endif
