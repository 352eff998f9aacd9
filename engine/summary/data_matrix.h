// Filling the data matrix of the summary statistics engine from the lines of
// the data file.
#ifndef OLVAREN_ENGINE_SUMMARY_DATA_MATRIX_H
#define OLVAREN_ENGINE_SUMMARY_DATA_MATRIX_H

#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/line_reader.h"

namespace olvaren {

// Reads num_obs lines into matrix by variable, observation i of variable v at
// v * num_obs + i, so that each variable's column is contiguous; row is work
// space for one line's num_vars values. It uses the summary statistics digit sets ("." counts as a
// digit in the inner fields of tab- and comma-delimited lines). Lines after the
// num_obs-th are not read. (1, k) the file ends after k complete observations;
// (70, i) observation i holds an unbalanced double quote; (53, i) it has fewer
// fields than variables; (99, 2) no memory for the line buffer.
[[nodiscard]] ErrorPair read_data_matrix(LineReader& reader, std::int32_t num_obs,
                                         std::int32_t num_vars, std::int32_t delin, double* row,
                                         double* matrix);

}  // namespace olvaren

#endif
