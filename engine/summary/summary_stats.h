// The summary statistics engine behind es_stats: per-variable statistics of the
// true data, written to the summary statistics file.
#ifndef OLVAREN_ENGINE_SUMMARY_SUMMARY_STATS_H
#define OLVAREN_ENGINE_SUMMARY_SUMMARY_STATS_H

#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/requests.h"

namespace olvaren {

[[nodiscard]] ErrorPair compute_summary_stats(const SummaryRequest& request);

}  // namespace olvaren

#endif
