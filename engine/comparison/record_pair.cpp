#include "engine/comparison/record_pair.h"

#include <cstddef>
#include <cstring>

#include "engine/common/records.h"
#include "engine/common/values.h"
#include "engine/comparison/diff_sinks.h"
#include "engine/comparison/line_scan.h"

namespace olvaren {
namespace {

[[nodiscard]] bool nul_first(const Line& line) { return line.length > 0 && line.text[0] == '\0'; }

[[nodiscard]] ErrorPair ended(const FileRules& source, std::int32_t r) {
  return ErrorPair{code(source.end_code), r - 1};
}

// The checks of a delimited line, in the order that reading it makes them: a
// first byte NUL (no values), unbalanced quotes, fewer fields than num_vars.
// The count and the look for a quote are one pass; only a line with a quote
// is masked and counted again.
[[nodiscard]] ErrorPair check_line(const FileRules& source, Line& line, std::int32_t r,
                                   std::int32_t num_vars) {
  if (nul_first(line)) return ErrorPair{code(source.fields_code), r};
  FieldScan scan = scan_fields(line.text, line.length, source.delin);
  if (scan.quoted) {
    if (mask_quoted(line.text, line.length, source.delin) != 0)
      return ErrorPair{code(ComparisonCode::kUnbalancedQuote), r};
    scan.closed = fields_closed(line.text, line.length, source.delin);
  }
  if (scan.closed + 1 < static_cast<std::size_t>(num_vars))
    return ErrorPair{code(source.fields_code), r};
  return kSuccess;
}

// The item of code 60: the Base key rounded half up, saturated at the int32
// range; 0 for a missing key.
std::int32_t key_item(double base_key) {
  return is_missing(base_key) ? 0 : round_half_up_to_int32(base_key);
}

// The fields of a line as FieldCursor takes them, from a position that starts
// a field: at the line's start or just after a delineator.
struct FieldWalk {
  const char* next;  // null once the last field has been taken
  const char* end;
  char delimiter;
  bool blank;

  // Fields are short: a byte loop finds their end sooner than a library search.
  [[nodiscard]] bool take(const char*& field, std::size_t& length) {
    while (next != nullptr) {
      const char* stop = next;
      while (stop < end && *stop != delimiter) ++stop;
      field = next;
      length = static_cast<std::size_t>(stop - next);
      next = stop < end ? stop + 1 : nullptr;
      if (length > 0 || !blank || next == nullptr) return true;
    }
    return false;
  }
};

// The differences of two lines in one delineator, the Base line holding
// num_vars fields or more. Where the lines agree byte for byte their fields
// agree, so the walk jumps over each agreeing stretch to the field in which
// they part, and only that field's two texts are converted. The Edits line
// holds as many fields as the Base line unless the walk runs off its end
// first: then its lines of the record are taken back and it has too few.
[[nodiscard]] ErrorPair walk_differing_lines(const FileRules& edits_rules, const Line& base_line,
                                             const Line& edits_line, std::int32_t r,
                                             const RecordShape& shape, DiffLines& lines) {
  const std::int32_t delin = edits_rules.delin;
  const char delimiter = delineator_char(delin);
  const bool blank = delin == kBlank;
  const DiffLines::Mark record_start = lines.mark();
  FieldWalk base{base_line.text, base_line.text + base_line.length, delimiter, blank};
  FieldWalk edits{edits_line.text, edits_line.text + edits_line.length, delimiter, blank};
  std::int32_t k = 0;  // the field that base.next and edits.next start
  while (k < shape.num_vars && base.next != nullptr && edits.next != nullptr) {
    const auto base_rest = static_cast<std::size_t>(base.end - base.next);
    const auto edits_rest = static_cast<std::size_t>(edits.end - edits.next);
    const std::size_t same = common_prefix(base.next, base_rest, edits.next, edits_rest);
    if (same == base_rest && same == edits_rest) return kSuccess;
    std::size_t start = same;
    while (start > 0 && base.next[start - 1] != delimiter) --start;
    const std::size_t closed = fields_closed(base.next, start, delin);
    if (closed >= static_cast<std::size_t>(shape.num_vars - k)) return kSuccess;
    k += static_cast<std::int32_t>(closed);
    base.next += start;
    edits.next += start;

    const char* base_field = nullptr;
    const char* edits_field = nullptr;
    std::size_t base_length = 0;
    std::size_t edits_length = 0;
    (void)base.take(base_field, base_length);  // the Base line holds field k
    (void)edits.take(edits_field, edits_length);
    if (base_length != edits_length || std::memcmp(base_field, edits_field, base_length) != 0) {
      const double a = field_value(base_field, base_length, DigitSet::kDigits);
      const double b = field_value(edits_field, edits_length, DigitSet::kDigits);
      // Two missing values compare equal, so a cell missing in both files is
      // not a difference.
      if (a != b) {
        if (k < shape.first_column) {
          // Reading the record would have found a short Edits line first.
          if (scan_fields(edits_line.text, edits_line.length, delin).closed + 1 <
              static_cast<std::size_t>(shape.num_vars)) {
            return ErrorPair{code(edits_rules.fields_code), r};
          }
          return ErrorPair{code(ComparisonCode::kKeysDisagree), key_item(a)};
        }
        if (!lines.write_difference(r, k + 1, a, b)) return kNoMemory;
      }
    }
    ++k;
  }
  if (k >= shape.num_vars) return kSuccess;
  lines.take_back(record_start);
  return ErrorPair{code(edits_rules.fields_code), r};
}

// Record r of two files in one delineator. Byte-identical lines hold equal
// values, so only the Base line's checks are made on them.
[[nodiscard]] ErrorPair compare_paired_lines(const FileRules& base, RecordLine& base_line,
                                             const FileRules& edits, RecordLine& edits_line,
                                             std::int32_t r, const RecordShape& shape,
                                             DiffLines& lines) {
  if (!base_line.present) return ended(base, r);
  Line& b = base_line.line;
  Line& e = edits_line.line;
  const bool identical =
      edits_line.present && b.length == e.length && std::memcmp(b.text, e.text, b.length) == 0;
  ErrorPair failure = check_line(base, b, r, shape.num_vars);
  if (!failure.ok() || identical) return failure;
  if (!edits_line.present) return ended(edits, r);
  if (nul_first(e)) return ErrorPair{code(edits.fields_code), r};
  if (mask_quoted(e.text, e.length, edits.delin) != 0)
    return ErrorPair{code(ComparisonCode::kUnbalancedQuote), r};
  return walk_differing_lines(edits, b, e, r, shape, lines);
}

}  // namespace

ErrorPair take_line(const FileRules& source, Line& line, std::int32_t r, std::int32_t num_vars,
                    ValueRows& rows) {
  // A line whose first byte is NUL holds no values: only its field count fails.
  if (nul_first(line)) return ErrorPair{code(source.fields_code), r};
  if (mask_quoted(line.text, line.length, source.delin) != 0)
    return ErrorPair{code(ComparisonCode::kUnbalancedQuote), r};
  if (!rows.cover_line(line.length)) return kNoMemory;
  const RecordStatus status = parse_record(line.text, line.length, source.delin, num_vars,
                                           DigitSet::kDigits, source.values(rows));
  if (status != RecordStatus::kOk) return ErrorPair{code(source.fields_code), r};
  return kSuccess;
}

ErrorPair write_row_differences(ValueRows& rows, std::int32_t r, const RecordShape& shape,
                                DifferenceSink& sink) {
  const double* base_values = rows.base();
  const double* edits_values = rows.edits();
  if (shape.first_column == 1 && base_values[0] != edits_values[0]) {
    return ErrorPair{code(ComparisonCode::kKeysDisagree), key_item(base_values[0])};
  }
  for (std::int32_t k = shape.first_column; k < shape.num_vars; ++k) {
    if (base_values[k] != edits_values[k]) {
      const ErrorPair failure = sink.write_difference(r, k + 1, base_values[k], edits_values[k]);
      if (!failure.ok()) return failure;
    }
  }
  return kSuccess;
}

ErrorPair compare_record_lines(const FileRules& base, RecordLine& base_line, const FileRules& edits,
                               RecordLine& edits_line, std::int32_t r, const RecordShape& shape,
                               ValueRows& rows, DiffLines& lines) {
  if (base.delin == edits.delin) {
    return compare_paired_lines(base, base_line, edits, edits_line, r, shape, lines);
  }
  for (const auto& [source, line] :
       {std::pair{&base, &base_line}, std::pair{&edits, &edits_line}}) {
    if (!line->present) return ended(*source, r);
    const ErrorPair failure = take_line(*source, line->line, r, shape.num_vars, rows);
    if (!failure.ok()) return failure;
  }
  LinesSink sink(lines);
  return write_row_differences(rows, r, shape, sink);
}

}  // namespace olvaren
