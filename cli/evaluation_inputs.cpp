#include "cli/evaluation_inputs.h"

#include "workflow/failure/eval_facts.h"

namespace olvaren::cli {
namespace {

std::string text_of(const char* name) { return name == nullptr ? std::string() : name; }

}  // namespace

std::vector<std::string> evaluation_inputs(const EvaluationRequest& request) {
  std::vector<std::string> inputs = {text_of(request.sum_file), text_of(request.pert_diff_file),
                                     text_of(request.imp_diff_file),
                                     failure::named_weights_file(request.sum_file)};
  if (request.prob_flag >= 1) {
    inputs.push_back(text_of(request.prob_file));
    inputs.push_back(text_of(request.id_file));
  }
  return inputs;
}

}  // namespace olvaren::cli
