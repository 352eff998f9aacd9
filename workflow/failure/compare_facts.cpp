#include "workflow/failure/compare_facts.h"

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/records.h"
#include "workflow/common/file_state.h"

namespace olvaren::failure {
namespace {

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

std::string text_of(const char* name) { return name == nullptr ? std::string() : name; }

}  // namespace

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

std::string compare_failure_explanation(const ComparisonRequest& request, std::int32_t code,
                                        std::int32_t item) {
  return comparison::compare_explanation(code, item, compare_facts(request, code, item));
}

}  // namespace olvaren::failure
