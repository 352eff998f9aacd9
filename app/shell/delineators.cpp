#include "app/shell/delineators.h"

namespace olvaren::shell {

std::vector<std::string> delineator_items() { return {"Space", "Tab", "Comma"}; }

std::optional<std::int32_t> delineator_code(std::string_view item) {
  if (item == "Space") return 0;
  if (item == "Tab") return 1;
  if (item == "Comma") return 2;
  return std::nullopt;
}

}  // namespace olvaren::shell
