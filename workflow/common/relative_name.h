// File names as an options file holds them.
#ifndef OLVAREN_WORKFLOW_COMMON_RELATIVE_NAME_H
#define OLVAREN_WORKFLOW_COMMON_RELATIVE_NAME_H

#include <string>

namespace olvaren::shell {

// A name as seen from the folder of the options file, so that the folder can be
// moved; the name itself when the two share no root.
[[nodiscard]] std::string relative_to_options(const std::string& name,
                                              const std::string& options_file);

}  // namespace olvaren::shell

#endif
