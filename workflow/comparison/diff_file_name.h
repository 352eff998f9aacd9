// The default name of a differences file, made from the Base file's name.
#ifndef OLVAREN_WORKFLOW_COMPARISON_DIFF_FILE_NAME_H
#define OLVAREN_WORKFLOW_COMPARISON_DIFF_FILE_NAME_H

#include <string>
#include <string_view>

namespace olvaren::comparison {

enum class CompareMode {
  kTruePerturbed,     // Base = true data, Edits = perturbed data
  kPerturbedImputed,  // Base = perturbed data, Edits = imputed data
};

// "pert_res.txt" or "imp_res.txt".
[[nodiscard]] std::string_view default_diff_name(CompareMode mode);

// The part of the bare Base name before its first ".", "_" and the mode's
// default name; the default name alone when that part is empty or there is
// no "." (‹true.txt› -> ‹true_pert_res.txt›, ‹data› and ‹.hidden› -> the
// default alone).
[[nodiscard]] std::string diff_file_name_for(std::string_view bare_base_name, CompareMode mode);

}  // namespace olvaren::comparison

#endif
