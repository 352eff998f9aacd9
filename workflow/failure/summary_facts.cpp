#include "workflow/failure/summary_facts.h"

#include "workflow/common/file_state.h"

namespace olvaren::failure {
namespace {

std::string text_of(const char* name) { return name == nullptr ? std::string() : name; }

}  // namespace

summary::SummaryFacts summary_facts(const SummaryRequest& request,
                                    const std::string& options_file) {
  summary::SummaryFacts facts;
  facts.options_file = options_file;
  facts.data_file = text_of(request.data_file);
  facts.sum_file = text_of(request.sum_file);
  facts.data_state = shell::input_state(facts.data_file);
  if (request.use_weights < 0) {
    facts.weights_file = text_of(request.weights_file);
    facts.weights_state = shell::input_state(facts.weights_file);
  }
  facts.sum_state =
      shell::output_state(facts.sum_file, {facts.data_file, facts.weights_file, options_file});
  facts.observations = request.num_obs;
  facts.variables = request.num_vars;
  facts.delin = request.delin;
  facts.header = request.header == 1;
  return facts;
}

summary::SummaryFacts summary_facts(const shell::SharedState& state,
                                    const summary::CalculationFiles& files,
                                    const std::string& options_file) {
  SummaryRequest request;
  request.data_file = files.data_file.c_str();
  request.sum_file = files.sum_file.c_str();
  request.num_obs = state.num_obs;
  request.num_vars = state.num_vars;
  request.delin = state.delin_code;
  request.header = state.header_flag;
  request.use_weights = state.use_weights;
  request.weights_file = files.weights_file.c_str();
  return summary_facts(request, options_file);
}

std::string summary_failure_explanation(const SummaryRequest& request,
                                        const std::string& options_file, std::int32_t code,
                                        std::int32_t item) {
  return summary::summary_explanation(code, item, summary_facts(request, options_file));
}

}  // namespace olvaren::failure
