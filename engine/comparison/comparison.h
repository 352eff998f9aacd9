// The comparison engine behind df_comp: compares a Base file with an Edits file
// record by record and writes the differences file.
#ifndef OLVAREN_ENGINE_COMPARISON_COMPARISON_H
#define OLVAREN_ENGINE_COMPARISON_COMPARISON_H

#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/requests.h"

namespace olvaren {

// Runs the comparison; on success num_edits receives the number of difference
// lines written (saturated at the int32 range).
[[nodiscard]] ErrorPair compare_files(const ComparisonRequest& request, std::int32_t& num_edits);

}  // namespace olvaren

#endif
