#include "workflow/describe/description_state.h"

#include <cstddef>
#include <cstdint>

namespace olvaren::scripted {

shell::SharedState description_state(const DataDescription& description,
                                     const std::string& data_file, const std::string& options_file,
                                     const std::string& sum_file) {
  shell::SharedState state;
  state.names_hold_path = 1;
  state.data_file_name = data_file;
  state.options_save_name = options_file;
  state.sum_file_name = sum_file;
  state.num_obs = description.num_obs;
  state.num_vars = description.num_vars;
  state.delin_code = description.delin_code;
  state.header_flag = description.header ? 1 : 0;
  state.na_bound = description.na_bound;
  state.use_weights = description.weights_variable;
  shell::create_variable_tables(state, description.num_vars);
  for (std::size_t v = 0; v < description.variables.size(); ++v) {
    const VariableGuess& variable = description.variables[v];
    state.var_names[v] = variable.name;
    state.var_types[v] = variable.type;
    state.cat_counts[v] = static_cast<std::int32_t>(variable.codes.size());
    for (std::size_t k = 0; k < variable.codes.size() && k < shell::kCategorySlots; ++k) {
      state.cat_values[v * shell::kCategorySlots + k] = variable.codes[k];
    }
  }
  return state;
}

}  // namespace olvaren::scripted
