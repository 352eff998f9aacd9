#include "workflow/shape/column_names.h"

#include <algorithm>

namespace olvaren::shape {
namespace {

std::string quoted_or_none(const std::vector<std::string>& names, std::size_t column) {
  return column < names.size() ? "\"" + names[column] + "\"" : "missing";
}

}  // namespace

std::optional<std::string> names_disagree(const NamedFile& first, const NamedFile& second,
                                          std::int32_t num_vars) {
  const std::size_t columns = num_vars > 0 ? static_cast<std::size_t>(num_vars) : 0;
  for (std::size_t v = 0; v < columns; ++v) {
    const bool in_first = v < first.names.size();
    const bool in_second = v < second.names.size();
    if (!in_first && !in_second) break;
    if (in_first && in_second && first.names[v] == second.names[v]) continue;
    std::string text = "the column names of " + first.path + " and " + second.path +
                       " differ: column " + std::to_string(v + 1) + " is " +
                       quoted_or_none(first.names, v) + " in the first and " +
                       quoted_or_none(second.names, v) + " in the second";
    const auto elsewhere = in_first
                               ? std::find(second.names.begin(), second.names.end(), first.names[v])
                               : second.names.end();
    if (elsewhere != second.names.end()) {
      text += " (where it is column " + std::to_string(elsewhere - second.names.begin() + 1) + ")";
    }
    return text;
  }
  return std::nullopt;
}

}  // namespace olvaren::shape
