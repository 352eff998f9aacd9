#include "workflow/failure/eval_facts.h"

#include <vector>

#include "engine/common/input_file.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/text_cursor.h"
#include "workflow/common/file_state.h"

namespace olvaren::failure {
namespace {

std::string text_of(const char* name) { return name == nullptr ? std::string() : name; }

}  // namespace

std::string named_weights_file(const char* sum_file) {
  InputFile file;
  if (sum_file == nullptr || !file.open(sum_file)) return {};
  TextCursor source(file.get());
  SummaryStatistics summary;
  if (!read_summary(source, summary).ok() || summary.use_weights >= 0) return {};
  GrowingArray<char> name;
  GrowingArray<char> path;
  if (!read_weights_file_name(source, name).ok() ||
      !weights_file_path(sum_file, name.data(), path).ok()) {
    return {};
  }
  return path.data();
}

evaluation::EvalFacts eval_facts(const EvaluationRequest& request) {
  evaluation::EvalFacts facts;
  facts.pert_diff_file = text_of(request.pert_diff_file);
  facts.imp_diff_file = text_of(request.imp_diff_file);
  facts.sum_file = text_of(request.sum_file);
  facts.results_file = text_of(request.results_file);
  facts.pert_diff_state = shell::input_state(facts.pert_diff_file);
  facts.imp_diff_state = shell::input_state(facts.imp_diff_file);
  facts.sum_state = shell::input_state(facts.sum_file);
  facts.weights_file = named_weights_file(request.sum_file);
  if (!facts.weights_file.empty()) facts.weights_state = shell::input_state(facts.weights_file);
  std::vector<std::string> inputs = {facts.pert_diff_file, facts.imp_diff_file, facts.sum_file,
                                     facts.weights_file};
  if (request.prob_flag >= 1) {
    facts.prob_file = text_of(request.prob_file);
    facts.id_file = text_of(request.id_file);
    facts.prob_state = shell::input_state(facts.prob_file);
    facts.id_state = shell::input_state(facts.id_file);
    inputs.push_back(facts.prob_file);
    inputs.push_back(facts.id_file);
  }
  facts.results_state = shell::output_state(facts.results_file, inputs);
  facts.id_header = request.id_header == 1;
  return facts;
}

std::string eval_failure_explanation(const EvaluationRequest& request, std::int32_t code,
                                     std::int32_t item) {
  return evaluation::eval_explanation(code, item, eval_facts(request));
}

}  // namespace olvaren::failure
