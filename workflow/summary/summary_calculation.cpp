#include "workflow/summary/summary_calculation.h"

#include "engine/common/codes.h"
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
  } else if (state.use_weights == code(WeightMode::kVariableNotSet)) {
    // Without a valid number es_stats would look for a weights file instead.
    failed = kWeightsVariableNotSet;
  }
  if (failed != nullptr) {
    sink.message(failed);
    return false;
  }
  if (state.delin_code == code(Delineator::kNotChosen)) sink.message("Delineator not set");
  return true;
}

CalculationFiles calculation_files(const shell::SharedState& state) {
  return {full_name(state, state.data_file_name), full_name(state, state.sum_file_name),
          full_name(state, state.weights_file_name)};
}

std::optional<SummaryErrorPair> run_es_stats(const shell::SharedState& state,
                                             const CalculationFiles& files, Engines& engines) {
  char** names = nullptr;
  for (std::int32_t i = 0; i < state.num_vars; ++i) {
    if (!engines.list_names(&names, state.num_vars, i,
                            state.var_names[static_cast<std::size_t>(i)].c_str())) {
      return std::nullopt;
    }
  }
  SummaryRequest request;
  request.data_file = files.data_file.c_str();
  request.sum_file = files.sum_file.c_str();
  request.num_obs = state.num_obs;
  request.num_vars = state.num_vars;
  request.delin = state.delin_code;
  request.header = state.header_flag;
  request.var_names = names;
  request.var_types = state.var_types.data();
  request.cat_counts = state.cat_counts.data();
  request.cat_values = state.cat_values.data();
  request.max_cats = shell::kCategorySlots;
  request.use_weights = state.use_weights;
  request.weights_file = files.weights_file.c_str();
  request.na_bound = state.na_bound;
  const std::optional<ErrorPair> outcome = engines.summarise(request);
  // The list is the engines' until it is handed back, whatever es_stats did.
  const bool released = engines.free_list(&names, state.num_vars);
  if (!outcome || !released) return std::nullopt;
  return SummaryErrorPair{outcome->code, outcome->item};
}

std::string calculation_message(const SummaryErrorPair& err) {
  const auto [code, item] = err;
  switch (static_cast<SummaryCode>(code)) {
    case SummaryCode::kOk:
      return "Calculations complete";
    case SummaryCode::kDataFile:
      return "Error in data file";
    case SummaryCode::kSummaryFile:
      return "Results file locked";
    case SummaryCode::kWeightsFile:
      return item == 3 ? "Error weights < 0" : "Error in weights file";
    case SummaryCode::kVariableName:
      return "Variable name not valid, variable = " + shell::signed_number_text(item) +
             ": a name may not hold a tab, a line break, <var> or <\\var>, nor begin with =, "
             "+, - or @";
    // These, and any code the library may add, show their number.
    case SummaryCode::kObservationCount:
    case SummaryCode::kVariableCount:
    case SummaryCode::kDelineator:
    case SummaryCode::kVariableTables:
    case SummaryCode::kCategoryCount:
    case SummaryCode::kWeightsVariable:
    case SummaryCode::kTooFewFields:
    case SummaryCode::kUnbalancedQuote:
    case SummaryCode::kNoMemory:
      break;
  }
  return "Error number " + shell::signed_number_text(code) + " (" +
         shell::signed_number_text(item) + ")";
}

}  // namespace olvaren::summary
