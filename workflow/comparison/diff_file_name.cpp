#include "workflow/comparison/diff_file_name.h"

namespace olvaren::comparison {

std::string_view default_diff_name(CompareMode mode) {
  return mode == CompareMode::kTruePerturbed ? "pert_res.txt" : "imp_res.txt";
}

std::string diff_file_name_for(std::string_view bare_base_name, CompareMode mode) {
  const std::size_t dot = bare_base_name.find('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(default_diff_name(mode));
  return std::string(bare_base_name.substr(0, dot)) + "_" + std::string(default_diff_name(mode));
}

}  // namespace olvaren::comparison
