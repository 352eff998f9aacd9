#include "workflow/common/explanation_text.h"

namespace olvaren::shell {

std::string unknown_error_explanation(const char* job, std::int32_t code, std::int32_t item) {
  return std::string("The ") + job + " stopped with error " + std::to_string(code) + " (item " +
         std::to_string(item) +
         "), which this version does not know: check that the library and the tool come from "
         "the same version.";
}

}  // namespace olvaren::shell
