// The comparison engine behind df_comp: compares a Base file with an Edits file
// record by record and writes the differences file.
#ifndef OLVAREN_ENGINE_COMPARISON_COMPARISON_H
#define OLVAREN_ENGINE_COMPARISON_COMPARISON_H

#include <cstdint>

#include "engine/common/error_pair.h"

namespace olvaren {

struct ComparisonRequest {
  const char* base_file = nullptr;
  const char* edits_file = nullptr;
  const char* diff_file = nullptr;
  std::int32_t num_records = 0;
  std::int32_t num_vars = 0;
  std::int32_t base_header = 0;
  std::int32_t base_delin = 0;
  double base_na_value = 0.0;
  std::int32_t edits_header = 0;
  std::int32_t edits_delin = 0;
  double edits_na_value = 0.0;
  std::int32_t match_first = 0;
};

// Runs the comparison; on success num_edits receives the number of difference
// lines written (saturated at the int32 range).
[[nodiscard]] ErrorPair compare_files(const ComparisonRequest& request, std::int32_t& num_edits);

}  // namespace olvaren

#endif
