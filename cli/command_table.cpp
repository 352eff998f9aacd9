#include "cli/commands.h"

namespace olvaren::cli {

// One line per command, in the order the usage text lists them.
const Command kCommands[] = {
    {nullptr, nullptr, nullptr},
};

}  // namespace olvaren::cli
