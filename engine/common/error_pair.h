// The outcome of an engine call: a code (0 = success) and an item whose meaning
// each code defines.
#ifndef OLVAREN_ENGINE_COMMON_ERROR_PAIR_H
#define OLVAREN_ENGINE_COMMON_ERROR_PAIR_H

#include <cstdint>

namespace olvaren {

struct [[nodiscard]] ErrorPair {
  std::int32_t code = 0;
  std::int32_t item = 0;

  [[nodiscard]] constexpr bool ok() const { return code == 0; }
  friend constexpr bool operator==(const ErrorPair&, const ErrorPair&) = default;
};

inline constexpr ErrorPair kSuccess{0, 0};

}  // namespace olvaren

#endif
