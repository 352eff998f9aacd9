#include "workflow/report/differences_check.h"

#include <limits>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/evaluation/diff_stream.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/text_cursor.h"
#include "workflow/evaluation/eval_messages.h"

namespace olvaren::report {
namespace {

constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();

std::optional<std::string> refused(const std::string& path, ErrorPair outcome) {
  return path + ": " + evaluation::eval_message(outcome.code, outcome.item);
}

}  // namespace

std::optional<std::string> check_differences_file(const std::string& path, DifferencesKind kind) {
  const std::int32_t which =
      code(kind == DifferencesKind::kPerturbed ? EvaluationCode::kPerturbedDifferences
                                               : EvaluationCode::kImputedDifferences);
  InputFile file;
  if (!file.open(path.c_str())) return refused(path, ErrorPair{which, 0});
  TextCursor source(file.get());
  std::int64_t count = 0;
  ErrorPair outcome = read_diff_header(source, which, count, 0);
  if (!outcome.ok()) return refused(path, outcome);
  // Whether a reserved code counts as missing changes no record's reading.
  DiffStream stream(source, which, count, kNoLimit, kNoLimit, false, 0);
  outcome = stream.start();
  while (outcome.ok() && !stream.at_end()) outcome = stream.advance();
  if (!outcome.ok()) return refused(path, outcome);
  return std::nullopt;
}

}  // namespace olvaren::report
