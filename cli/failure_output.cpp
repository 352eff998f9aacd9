#include "cli/failure_output.h"

#include <cstdio>
#include <vector>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/records.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/text_cursor.h"
#include "workflow/common/file_state.h"

namespace olvaren::cli {
namespace {

using shell::FileState;

// True when record (1-based, after the header line) of the file holds a lone
// double quote with the delineator.
bool record_has_lone_quote(const char* file_name, bool header, std::int32_t delin,
                           std::int32_t record) {
  InputFile file;
  if (record < 1 || !file.open(file_name)) return false;
  LineReader reader(file.get());
  Line line;
  for (std::int64_t at = header ? 0 : 1; at <= record; ++at) {
    if (reader.next_line(line) != ReadStatus::kOk) return false;
  }
  return mask_quoted(line.text, line.length, delin) != 0;
}

// The weights file that the summary statistics file names, where the
// evaluation looks for it; empty when it names none.
std::string weights_file_of(const char* sum_file) {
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

std::string text_of(const char* name) { return name == nullptr ? std::string() : name; }

}  // namespace

void print_failure(const std::string& message, const std::string& explanation) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", with_explanation(message, explanation).c_str());
  std::fflush(stderr);
}

std::string with_explanation(const std::string& message, const std::string& explanation) {
  return explanation.empty() ? message : message + "\n" + explanation;
}

void print_notice(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

comparison::CompareFacts compare_facts(const ComparisonRequest& request, std::int32_t code,
                                       std::int32_t item) {
  comparison::CompareFacts facts;
  facts.base_file = text_of(request.base_file);
  facts.edits_file = text_of(request.edits_file);
  facts.diff_file = text_of(request.diff_file);
  facts.base_state = shell::input_state(facts.base_file);
  facts.edits_state = shell::input_state(facts.edits_file);
  facts.diff_state = shell::output_state(facts.diff_file, {facts.base_file, facts.edits_file});
  facts.records = request.num_records;
  facts.variables = request.num_vars;
  facts.base_delin = request.base_delin;
  facts.edits_delin = request.edits_delin;
  facts.base_header = request.base_header == 1;
  facts.edits_header = request.edits_header == 1;
  if (code == olvaren::code(ComparisonCode::kUnbalancedQuote)) {
    if (record_has_lone_quote(request.base_file, facts.base_header, request.base_delin, item)) {
      facts.quote_file = 1;
    } else if (record_has_lone_quote(request.edits_file, facts.edits_header, request.edits_delin,
                                     item)) {
      facts.quote_file = 2;
    }
  }
  return facts;
}

summary::SummaryFacts summary_facts(const shell::SharedState& state,
                                    const summary::CalculationFiles& files,
                                    const std::string& options_file) {
  summary::SummaryFacts facts;
  facts.options_file = options_file;
  facts.data_file = files.data_file;
  facts.sum_file = files.sum_file;
  facts.data_state = shell::input_state(files.data_file);
  if (state.use_weights < 0) {
    facts.weights_file = files.weights_file;
    facts.weights_state = shell::input_state(files.weights_file);
  }
  facts.sum_state =
      shell::output_state(files.sum_file, {files.data_file, facts.weights_file, options_file});
  facts.observations = state.num_obs;
  facts.variables = state.num_vars;
  facts.delin = state.delin_code;
  facts.header = state.header_flag == 1;
  return facts;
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
  facts.weights_file = weights_file_of(request.sum_file);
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

}  // namespace olvaren::cli
