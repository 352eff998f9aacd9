#include "cli/evaluation_inputs.h"

#include "engine/common/input_file.h"
#include "engine/common/work_array.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/text_cursor.h"

namespace olvaren::cli {
namespace {

std::string text_of(const char* name) { return name == nullptr ? std::string() : name; }

// The weights file that the summary statistics file names, where the
// evaluation looks for it; empty when it names none.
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

}  // namespace

std::vector<std::string> evaluation_inputs(const EvaluationRequest& request) {
  std::vector<std::string> inputs = {text_of(request.sum_file), text_of(request.pert_diff_file),
                                     text_of(request.imp_diff_file),
                                     named_weights_file(request.sum_file)};
  if (request.prob_flag >= 1) {
    inputs.push_back(text_of(request.prob_file));
    inputs.push_back(text_of(request.id_file));
  }
  return inputs;
}

}  // namespace olvaren::cli
