// The delineator lists of the tools: their entries and the code of an entry.
#ifndef OLVAREN_APP_SHELL_DELINEATORS_H
#define OLVAREN_APP_SHELL_DELINEATORS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olvaren::shell {

// "Space", "Tab", "Comma": the entries in the order of their codes 0, 1, 2.
[[nodiscard]] std::vector<std::string> delineator_items();

// 0, 1 or 2 for "Space", "Tab" or "Comma"; empty for any other text.
[[nodiscard]] std::optional<std::int32_t> delineator_code(std::string_view item);

}  // namespace olvaren::shell

#endif
