#include "workflow/report/imputed_pairs.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/number_text.h"
#include "engine/common/values.h"

namespace olvaren::report {
namespace {

struct Difference {
  std::int64_t record = 0;
  std::int64_t variable = 0;
  double first = kMissing;
  double second = kMissing;
};

// The difference lines of one file, read one at a time.
class DifferenceReader {
 public:
  explicit DifferenceReader(std::FILE* file) : reader_(file) {}

  // The first line after "<Start of Edits>"; a message when the file is no
  // finished differences file. As in the evaluation, a line that holds a
  // marker counts as the marker, whatever else it holds.
  [[nodiscard]] std::optional<std::string> start(const std::string& path) {
    Line line;
    if (reader_.next_line(line) != ReadStatus::kOk) return path + " is empty";
    while (!holds(line, "<Number of Edits>")) {
      if (reader_.next_line(line) != ReadStatus::kOk) {
        return path + " is not a finished differences file";
      }
    }
    while (reader_.next_line(line) == ReadStatus::kOk) {
      if (holds(line, "<Start of Edits>")) return std::nullopt;
    }
    return path + " has no \"<Start of Edits>\" line";
  }

  // The next difference; false at "<End of Edits>" or the end of the file.
  [[nodiscard]] bool next(Difference& difference) {
    Line line;
    while (reader_.next_line(line) == ReadStatus::kOk) {
      if (line.length > 0 && line.text[0] == '<') return false;
      const char* cursor = line.text;
      const char* end = line.text + line.length;
      if (!next_whole(cursor, end, difference.record) ||
          !next_whole(cursor, end, difference.variable) ||
          !next_value(cursor, end, difference.first) ||
          !next_value(cursor, end, difference.second)) {
        continue;  // not a difference line
      }
      return true;
    }
    return false;
  }

 private:
  static bool holds(const Line& line, std::string_view marker) {
    return std::string_view(line.text, line.length).find(marker) != std::string_view::npos;
  }
  static void skip_blanks(const char*& cursor, const char* end) {
    while (cursor < end && *cursor == ' ') ++cursor;
  }
  // The record and variable numbers: whole numbers.
  static bool next_whole(const char*& cursor, const char* end, std::int64_t& number) {
    skip_blanks(cursor, end);
    // The common form, up to 18 digits, in one pass; any other text as from_chars reads it.
    constexpr int kMostPlainDigits = 18;
    std::int64_t plain = 0;
    int digits = 0;
    const char* at = cursor;
    for (; at < end && *at >= '0' && *at <= '9'; ++at) {
      if (++digits > kMostPlainDigits) break;
      plain = plain * 10 + (*at - '0');
    }
    if (digits > 0 && digits <= kMostPlainDigits) {
      number = plain;
      cursor = at;
      return true;
    }
    const auto [stop, error] = std::from_chars(cursor, end, number);
    cursor = stop;
    return error == std::errc();
  }
  // A value token: a number, or "." for a missing value.
  static bool next_value(const char*& cursor, const char* end, double& value) {
    skip_blanks(cursor, end);
    if (cursor < end && *cursor == '.' && (cursor + 1 == end || cursor[1] == ' ')) {
      value = kMissing;
      ++cursor;
      return true;
    }
    if (cursor < end && *cursor == '+') ++cursor;
#if FLT_EVAL_METHOD == 0
    // A plain decimal, the common form, in one pass: exactly the value from_chars
    // gives, where each division rounds to double (not in the x87 registers).
    std::size_t used = 0;
    if (read_plain_decimal(cursor, static_cast<std::size_t>(end - cursor), value, used)) {
      cursor += used;
      return true;
    }
#endif
    const auto [stop, error] = std::from_chars(cursor, end, value);
    cursor = stop;
    return error == std::errc();
  }

  LineReader reader_;
};

bool before(const Difference& a, const Difference& b) {
  return a.record < b.record || (a.record == b.record && a.variable < b.variable);
}

bool valid(double value, double na_bound) { return value != kMissing && value >= na_bound; }

}  // namespace

const std::vector<ValuePair>& ImputedPairs::of(std::int32_t column) const {
  static const std::vector<ValuePair> kNone;
  return column >= 0 && static_cast<std::size_t>(column) < by_column.size()
             ? by_column[static_cast<std::size_t>(column)]
             : kNone;
}

std::int64_t ImputedPairs::non_finite_of(std::int32_t column) const {
  return column >= 0 && static_cast<std::size_t>(column) < non_finite_by_column.size()
             ? non_finite_by_column[static_cast<std::size_t>(column)]
             : 0;
}

std::optional<std::string> read_imputed_pairs(const std::string& pert_diff_file,
                                              const std::string& imp_diff_file, double na_bound,
                                              ImputedPairs& pairs) {
  pairs = ImputedPairs{};
  InputFile pert_file;
  InputFile imp_file;
  if (!pert_file.open(pert_diff_file.c_str())) return "cannot open " + pert_diff_file;
  if (!imp_file.open(imp_diff_file.c_str())) return "cannot open " + imp_diff_file;
  DifferenceReader perturbed(pert_file.get());
  DifferenceReader imputed(imp_file.get());
  if (auto problem = perturbed.start(pert_diff_file)) return problem;
  if (auto problem = imputed.start(imp_diff_file)) return problem;

  Difference perturbation;
  bool more_perturbations = perturbed.next(perturbation);
  Difference change;
  while (imputed.next(change)) {
    while (more_perturbations && before(perturbation, change)) {
      more_perturbations = perturbed.next(perturbation);
    }
    const bool was_perturbed = more_perturbations && !before(change, perturbation);
    const double true_value = was_perturbed ? perturbation.first : change.first;
    if (!valid(true_value, na_bound) || !valid(change.second, na_bound)) continue;
    if (change.variable < 1 || change.variable > kMostReportedColumns) continue;
    const auto column = static_cast<std::size_t>(change.variable);
    if (!std::isfinite(true_value) || !std::isfinite(change.second)) {
      if (pairs.non_finite_by_column.size() <= column)
        pairs.non_finite_by_column.resize(column + 1);
      ++pairs.non_finite_by_column[column];
      continue;
    }
    if (pairs.by_column.size() <= column) pairs.by_column.resize(column + 1);
    pairs.by_column[column].push_back({true_value, change.second});
  }
  return std::nullopt;
}

}  // namespace olvaren::report
