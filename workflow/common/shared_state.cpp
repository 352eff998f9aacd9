#include "workflow/common/shared_state.h"

namespace olvaren::shell {

void create_variable_tables(SharedState& state, std::int32_t count) {
  const std::size_t variables = count > 0 ? static_cast<std::size_t>(count) : 0;
  state.var_names.assign(variables, std::string());
  state.var_types.assign(variables, 0);
  state.cat_counts.assign(variables, 0);
  state.cat_values.assign(variables * kCategorySlots, 0);
}

}  // namespace olvaren::shell
