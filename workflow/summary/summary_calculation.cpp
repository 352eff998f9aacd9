#include "workflow/summary/summary_calculation.h"

#include "workflow/common/number_text.h"
#include "workflow/summary/editor_fields.h"
#include "workflow/summary/file_names.h"

namespace olvaren::summary {

bool check_calculation(const shell::SharedState& state, MessageSink& sink) {
  const char* failed = nullptr;
  if (state.data_file_name.empty()) {
    failed = "Data file not set";
  } else if (state.sum_file_name.empty()) {
    failed = "Results file not set";
  } else if (state.num_vars == 0) {
    failed = "Number of variables not set";
  } else if (state.num_obs == 0) {
    failed = "Number of observations not set";
  } else if (!tables_cover_variables(state)) {
    // The tables are read for num_vars variables, so they must hold them all.
    failed = kTablesDoNotCover;
  } else if (state.use_weights == -2) {
    // Without a valid number es_stats would look for a weights file instead.
    failed = kWeightsVariableNotSet;
  }
  if (failed != nullptr) {
    sink.message(failed);
    return false;
  }
  if (state.delin_code == -1) sink.message("Delineator not set");
  return true;
}

CalculationFiles calculation_files(const shell::SharedState& state) {
  return {full_name(state, state.data_file_name), full_name(state, state.sum_file_name),
          full_name(state, state.weights_file_name)};
}

std::optional<SummaryErrorPair> run_es_stats(const shell::SharedState& state,
                                             const CalculationFiles& files,
                                             SummaryLibrary& library) {
  char** names = nullptr;
  for (std::int32_t i = 0; i < state.num_vars; ++i) {
    if (!library.list_names(&names, state.num_vars, i,
                            state.var_names[static_cast<std::size_t>(i)].c_str())) {
      return std::nullopt;
    }
  }
  SummaryErrorPair err{0, 0};
  const bool called = library.es_stats(
      files.data_file.c_str(), files.sum_file.c_str(), state.num_obs, state.num_vars,
      state.delin_code, state.header_flag, names, state.var_types.data(), state.cat_counts.data(),
      state.cat_values.data(), shell::kCategorySlots, state.use_weights, files.weights_file.c_str(),
      state.na_bound, err.data());
  // The list is the library's until it is handed back, whatever es_stats did.
  const bool released = library.free_list(&names, state.num_vars);
  if (!called || !released) return std::nullopt;
  return err;
}

std::string calculation_message(const SummaryErrorPair& err) {
  const auto [code, item] = err;
  switch (code) {
    case 0:
      return "Calculations complete";
    case 1:
      return "Error in data file";
    case 2:
      return "Results file locked";
    case 12:
      return item == 3 ? "Error weights < 0" : "Error in weights file";
    default:
      break;
  }
  return "Error number " + shell::signed_number_text(code) + " (" +
         shell::signed_number_text(item) + ")";
}

}  // namespace olvaren::summary
