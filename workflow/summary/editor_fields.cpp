#include "workflow/summary/editor_fields.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

#include "engine/common/codes.h"
#include "engine/common/variable_name.h"
#include "workflow/common/number_text.h"
#include "workflow/summary/category_list.h"

namespace olvaren::summary {

bool make_variable_tables(shell::SharedState& state, std::int32_t count) {
  try {
    shell::create_variable_tables(state, count);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return false;
}

std::string default_variable_name(std::int32_t index) {
  return "Var " + shell::signed_number_text(index + 1);
}

std::optional<std::string> variable_name_problem(const std::string& name, std::int32_t index) {
  const NameFault fault = name_fault(name);
  if (fault == NameFault::kNone) return std::nullopt;
  return std::string("Variable name ") + name_fault_text(fault) +
         ", variable = " + shell::signed_number_text(index + 1);
}

bool has_variable(const shell::SharedState& state, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < state.var_names.size();
}

std::int32_t listed_variables(const shell::SharedState& state) {
  const auto tables = static_cast<std::int32_t>(state.var_names.size());
  return std::clamp(state.num_vars, 0, tables);
}

bool tables_cover_variables(const shell::SharedState& state) {
  return state.num_vars < 1 || static_cast<std::size_t>(state.num_vars) <= state.var_names.size();
}

void take_observations(shell::SharedState& state, const std::string& text, MessageSink& sink) {
  if (text.empty()) return;
  const std::optional<std::int32_t> value = shell::integer_value(text);
  if (!value) {
    sink.message(kNumberOutOfRange);
    return;
  }
  state.num_obs = *value;
  if (state.num_obs < 1) sink.message("Error: number of observations < 1");
}

bool take_variables(shell::SharedState& state, const std::string& text, MessageSink& sink) {
  std::int32_t count = state.num_vars;
  if (!text.empty()) {
    const std::optional<std::int32_t> value = shell::integer_value(text);
    if (!value) {
      sink.message(kNumberOutOfRange);
      return false;
    }
    count = *value;
  }
  if (!make_variable_tables(state, count)) {
    sink.message(kNoMemoryForTables);
    return false;
  }
  state.num_vars = count;
  if (!text.empty() && state.num_vars < 1) sink.message("Error: number of variables < 1");
  for (std::int32_t i = 0; i < state.num_vars; ++i) {
    state.var_names[static_cast<std::size_t>(i)] = default_variable_name(i);
    state.var_types[static_cast<std::size_t>(i)] = code(VariableType::kContinuous);
  }
  return true;
}

bool take_variable_name(shell::SharedState& state, const std::string& text, MessageSink& sink) {
  if (!has_variable(state, state.cur_var)) return false;
  if (const std::optional<std::string> problem = variable_name_problem(text, state.cur_var)) {
    sink.message(*problem);
    return false;
  }
  state.var_names[static_cast<std::size_t>(state.cur_var)] = text;
  return true;
}

void take_weights_variable(shell::SharedState& state, const std::string& text, MessageSink& sink) {
  if (text.empty()) {
    state.use_weights = code(WeightMode::kVariableNotSet);
    return;
  }
  const std::optional<std::int32_t> value = shell::integer_value(text);
  if (!value) {
    sink.message(kNumberOutOfRange);
    return;
  }
  if (*value < 1) {
    sink.message("Weight variable < 1");
    state.use_weights = code(WeightMode::kVariableNotSet);
  } else if (*value > state.num_vars) {
    sink.message("Weight variable > number of variables");
    state.use_weights = code(WeightMode::kVariableNotSet);
  } else {
    state.use_weights = *value;
  }
}

void take_na_bound(shell::SharedState& state, const std::string& text, MessageSink& sink) {
  if (text.empty()) return;
  const std::optional<double> value = shell::real_value(text);
  if (!value) {
    sink.message(kRealOutOfRange);
    return;
  }
  state.na_bound = *value;
}

void take_category_list(shell::SharedState& state, const std::string& text, MessageSink& sink) {
  if (!has_variable(state, state.cur_var)) return;
  const std::size_t first = text.find_first_not_of(' ');
  const CategoryList list =
      store_category_list(state, first == std::string::npos ? std::string() : text.substr(first));
  if (list.status == CategoryParse::kTooMany) sink.message(kTooManyCategories);
  if (list.status == CategoryParse::kOutOfRange) sink.message(kNumberOutOfRange);
}

}  // namespace olvaren::summary
