// What the boxes of the variable information editor do to the shared state.
// set_var_form runs them from its controls' events; the options file read
// without windows (the command-line tool) runs them directly.
#ifndef OLVAREN_WORKFLOW_SUMMARY_EDITOR_FIELDS_H
#define OLVAREN_WORKFLOW_SUMMARY_EDITOR_FIELDS_H

#include <cstdint>
#include <optional>
#include <string>

#include "workflow/common/shared_state.h"
#include "workflow/summary/messages.h"

namespace olvaren::summary {

inline constexpr const char* kNumberOutOfRange =
    "Number out of range: a whole number from -2147483648 to 2147483647 is needed";
inline constexpr const char* kRealOutOfRange = "Number out of range";
inline constexpr const char* kTooManyCategories = "Too many categories: a variable has at most 100";
inline constexpr const char* kNoMemoryForTables = "Not enough memory for the variable tables";
inline constexpr const char* kTablesDoNotCover =
    "Variable information not set for every variable: set the number of variables again";

// Makes the four variable tables afresh for count variables (shell's
// create_variable_tables); false, with the tables as they were, when there is
// not enough memory for them.
[[nodiscard]] bool make_variable_tables(shell::SharedState& state, std::int32_t count);

// The default name of variable index (0-based): ‹Var  1› for the first.
[[nodiscard]] std::string default_variable_name(std::int32_t index);

// Why name cannot be the name of variable index (0-based), as the message that
// says so (‹Variable name holds a tab, variable =  2›); nothing for a name that
// every file holds as it is.
[[nodiscard]] std::optional<std::string> variable_name_problem(const std::string& name,
                                                               std::int32_t index);

// Whether the variable tables hold an entry for index.
[[nodiscard]] bool has_variable(const shell::SharedState& state, std::int32_t index);
// How many variables the editor lists: num_vars, as far as the tables reach.
[[nodiscard]] std::int32_t listed_variables(const shell::SharedState& state);
// Whether the tables hold every one of the num_vars variables (the comparison
// tool can change num_vars without them).
[[nodiscard]] bool tables_cover_variables(const shell::SharedState& state);

// set_n: a non-empty text sets num_obs (a count below 1 is reported and kept).
void take_observations(shell::SharedState& state, const std::string& text, MessageSink& sink);
// set_m: a non-empty text sets num_vars (a count below 1 is reported and kept);
// then the tables are made afresh with the default names, every variable
// continuous. False, and nothing changed, for a number beyond 32 bits or
// tables beyond the memory.
bool take_variables(shell::SharedState& state, const std::string& text, MessageSink& sink);
// set_var_name: the text becomes the name of cur_var; a name that no file
// could hold is reported and the name held is kept (false).
bool take_variable_name(shell::SharedState& state, const std::string& text, MessageSink& sink);
// set_wts_var: use_weights becomes the variable's number, or −2 for an empty
// text or a number outside 1 … num_vars (reported).
void take_weights_variable(shell::SharedState& state, const std::string& text, MessageSink& sink);
// set_na_bound: a non-empty text sets na_bound to its real value.
void take_na_bound(shell::SharedState& state, const std::string& text, MessageSink& sink);
// set_cat_list: the text, parsed into the slots of cur_var, and its count.
void take_category_list(shell::SharedState& state, const std::string& text, MessageSink& sink);

}  // namespace olvaren::summary

#endif
