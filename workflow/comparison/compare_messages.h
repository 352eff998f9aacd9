// The comparison tool's messages for the outcome of a df_comp call, shared by
// the comparison form and the command-line tool. Plain C++, no toolkit.
#ifndef OLVAREN_WORKFLOW_COMPARISON_COMPARE_MESSAGES_H
#define OLVAREN_WORKFLOW_COMPARISON_COMPARE_MESSAGES_H

#include <cstdint>
#include <string>
#include <string_view>

namespace olvaren::comparison {

// The message for a failed comparison (code not 0): code and item of the error
// pair, and the differences file name that code 3 names. Numbers are written
// as signed number text (" 7", "-7").
[[nodiscard]] std::string compare_error_message(std::int32_t code, std::int32_t item,
                                                std::string_view results_file_name);

}  // namespace olvaren::comparison

#endif
