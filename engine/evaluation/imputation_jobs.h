// The imputation measures of every variable (rows 10 to 26), one variable to a
// job on the engine's worker threads. Each variable's measures are computed from
// its own pairs in recorded order, whichever thread takes it, so the table is the
// same for every number of threads.
#ifndef OLVAREN_ENGINE_EVALUATION_IMPUTATION_JOBS_H
#define OLVAREN_ENGINE_EVALUATION_IMPUTATION_JOBS_H

#include "engine/common/error_pair.h"
#include "engine/evaluation/cell_walk.h"
#include "engine/evaluation/imputation_measures.h"
#include "engine/evaluation/results_file.h"

namespace olvaren {

// Fills rows 10 to 26 of every evaluated variable of table; (99, item) when an
// allocation failed.
[[nodiscard]] ErrorPair imputation_rows(const CellWalk& walk, const RunWeights& weights,
                                        ResultsTable& table);

}  // namespace olvaren

#endif
