#include "engine/comparison/comparison.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/output_file.h"
#include "engine/common/records.h"
#include "engine/common/values.h"
#include "engine/comparison/diff_file.h"
#include "engine/comparison/value_rows.h"

namespace olvaren {
namespace {

constexpr ErrorPair kNoMemory{code(ComparisonCode::kNoMemory), 0};

// One of the two data files with the codes its failures carry.
struct RecordSource {
  LineReader& reader;
  std::int32_t delin;
  double na_value;
  ComparisonCode end_code;     // the file ends before the record is complete
  ComparisonCode fields_code;  // a line with fewer fields than variables
  bool is_base;

  [[nodiscard]] bool free_format() const { return delin < 0; }
  [[nodiscard]] double* values(ValueRows& rows) const {
    return is_base ? rows.base() : rows.edits();
  }
};

[[nodiscard]] bool read_header(LineReader& reader, ErrorPair& failure, ComparisonCode file_code) {
  Line header;
  const ReadStatus status = reader.next_line(header);
  if (status == ReadStatus::kOk) return true;
  failure = status == ReadStatus::kNoMemory ? kNoMemory : ErrorPair{code(file_code), 0};
  return false;
}

// Reads num_vars numbers of record r in free format; a number equal to the
// file's missing-value code is missing. The arrays grow as the numbers come.
[[nodiscard]] ErrorPair read_free_record(const RecordSource& source, std::int32_t r,
                                         std::int32_t num_vars, ValueRows& rows) {
  for (std::int32_t k = 0; k < num_vars; ++k) {
    double value = 0.0;
    const ReadStatus status = source.reader.next_number(value);
    if (status == ReadStatus::kNoMemory) return kNoMemory;
    if (status != ReadStatus::kOk) return ErrorPair{code(source.end_code), r - 1};
    if (!rows.cover(static_cast<std::size_t>(k) + 1)) return kNoMemory;
    double& slot = source.values(rows)[k];
    slot = value;
    if (slot == source.na_value) slot = kMissing;
  }
  return kSuccess;
}

[[nodiscard]] ErrorPair line_failure(const RecordSource& source, ReadStatus status,
                                     std::int32_t r) {
  return status == ReadStatus::kNoMemory ? kNoMemory : ErrorPair{code(source.end_code), r - 1};
}

[[nodiscard]] bool nul_first(const Line& line) { return line.length > 0 && line.text[0] == '\0'; }

// Checks the quotes and fields of a delimited line of record r and, when
// rows is given, converts its fields into them.
[[nodiscard]] ErrorPair take_line(const RecordSource& source, Line& line, std::int32_t r,
                                  std::int32_t num_vars, ValueRows* rows) {
  // A line whose first byte is NUL holds no values: only its field count fails.
  if (nul_first(line)) return ErrorPair{code(source.fields_code), r};
  if (mask_quoted(line.text, line.length, source.delin) != 0)
    return ErrorPair{code(ComparisonCode::kUnbalancedQuote), r};
  if (rows != nullptr && !rows->cover_line(line.length)) return kNoMemory;
  double* values = rows == nullptr ? nullptr : source.values(*rows);
  const RecordStatus status =
      values == nullptr
          ? check_record_fields(line.text, line.length, source.delin, num_vars)
          : parse_record(line.text, line.length, source.delin, num_vars, DigitSet::kDigits, values);
  if (status != RecordStatus::kOk) return ErrorPair{code(source.fields_code), r};
  return kSuccess;
}

// Reads record r of two files in one delineator. Byte-identical fields hold
// equal values, so only fields whose texts differ are converted; the others
// get the same placeholder value in both arrays. Failures come in the order
// of separate reading: the Base line's, then the Edits line's.
[[nodiscard]] ErrorPair read_paired_records(const RecordSource& base, const RecordSource& edits,
                                            std::int32_t r, std::int32_t num_vars, ValueRows& rows,
                                            bool& identical) {
  Line base_line;
  const ReadStatus base_status = base.reader.next_line(base_line);
  if (base_status != ReadStatus::kOk) return line_failure(base, base_status, r);
  Line edits_line;
  const ReadStatus edits_status = edits.reader.next_line(edits_line);
  identical = edits_status == ReadStatus::kOk && base_line.length == edits_line.length &&
              std::memcmp(base_line.text, edits_line.text, base_line.length) == 0;

  ErrorPair failure = take_line(base, base_line, r, num_vars, nullptr);
  if (!failure.ok() || identical) return failure;
  if (edits_status != ReadStatus::kOk) return line_failure(edits, edits_status, r);
  if (nul_first(edits_line)) return ErrorPair{code(edits.fields_code), r};
  if (mask_quoted(edits_line.text, edits_line.length, edits.delin) != 0)
    return ErrorPair{code(ComparisonCode::kUnbalancedQuote), r};
  // The Base line holds num_vars fields, which proves the arrays' full length.
  if (!rows.cover_line(base_line.length)) return kNoMemory;
  double* base_values = rows.base();
  double* edits_values = rows.edits();

  FieldCursor base_fields(base_line.text, base_line.length, base.delin);
  FieldCursor edits_fields(edits_line.text, edits_line.length, edits.delin);
  for (std::int32_t k = 0; k < num_vars; ++k) {
    const char* base_field = nullptr;
    const char* edits_field = nullptr;
    std::size_t base_length = 0;
    std::size_t edits_length = 0;
    // The Base line has passed its field count, so only the Edits line can end.
    (void)base_fields.next(base_field, base_length);
    if (!edits_fields.next(edits_field, edits_length)) return ErrorPair{code(edits.fields_code), r};
    if (base_length == edits_length && std::memcmp(base_field, edits_field, base_length) == 0) {
      base_values[k] = edits_values[k] = 0.0;
    } else {
      base_values[k] = field_value(base_field, base_length, DigitSet::kDigits);
      edits_values[k] = field_value(edits_field, edits_length, DigitSet::kDigits);
    }
  }
  return kSuccess;
}

// Reads record r of each file on its own: free format, or delimited with its
// own delineator.
[[nodiscard]] ErrorPair read_separate_records(const RecordSource& base, const RecordSource& edits,
                                              std::int32_t r, std::int32_t num_vars,
                                              ValueRows& rows) {
  for (const RecordSource* source : {&base, &edits}) {
    if (source->free_format()) {
      const ErrorPair failure = read_free_record(*source, r, num_vars, rows);
      if (!failure.ok()) return failure;
      continue;
    }
    Line line;
    const ReadStatus status = source->reader.next_line(line);
    if (status != ReadStatus::kOk) return line_failure(*source, status, r);
    const ErrorPair failure = take_line(*source, line, r, num_vars, &rows);
    if (!failure.ok()) return failure;
  }
  return kSuccess;
}

// The item of code 60: the Base key rounded half up, saturated at the int32
// range; 0 for a missing key.
std::int32_t key_item(double base_key) {
  return is_missing(base_key) ? 0 : round_half_up_to_int32(base_key);
}

[[nodiscard]] ErrorPair compare_records(const ComparisonRequest& request, RecordSource& base,
                                        RecordSource& edits, DiffFile& diff, ValueRows& rows) {
  const std::int32_t num_vars = request.num_vars;
  const std::int32_t first_column = request.match_first > 0 ? 1 : 0;
  const bool paired = !base.free_format() && !edits.free_format() && base.delin == edits.delin;

  for (std::int32_t r = 1; r <= request.num_records; ++r) {
    bool identical = false;
    const ErrorPair failure = paired
                                  ? read_paired_records(base, edits, r, num_vars, rows, identical)
                                  : read_separate_records(base, edits, r, num_vars, rows);
    if (!failure.ok()) return failure;
    if (identical) continue;
    const double* base_values = rows.base();
    const double* edits_values = rows.edits();

    if (first_column == 1 && base_values[0] != edits_values[0]) {
      return ErrorPair{code(ComparisonCode::kKeysDisagree), key_item(base_values[0])};
    }
    // Two missing values compare equal, so a cell missing in both files is
    // not a difference.
    for (std::int32_t k = first_column; k < num_vars; ++k) {
      if (base_values[k] != edits_values[k]) {
        diff.write_difference(r, k + 1, base_values[k], edits_values[k]);
      }
    }
    // A full disk ends the comparison at once rather than after both files.
    if (diff.failed()) return ErrorPair{code(ComparisonCode::kDiffFile), 0};
  }
  return kSuccess;
}

}  // namespace

ErrorPair compare_files(const ComparisonRequest& request, std::int32_t& num_edits) {
  InputFile base_file;
  if (!base_file.open(request.base_file)) return ErrorPair{code(ComparisonCode::kBaseFile), 0};
  InputFile edits_file;
  if (!edits_file.open(request.edits_file)) return ErrorPair{code(ComparisonCode::kEditsFile), 0};
  // A differences file that names one of the inputs would empty it.
  if (request.diff_file == nullptr || same_file(request.diff_file, request.base_file) ||
      same_file(request.diff_file, request.edits_file)) {
    return ErrorPair{code(ComparisonCode::kDiffFile), 0};
  }
  DiffFile diff;
  if (!diff.create(request.diff_file)) return ErrorPair{code(ComparisonCode::kDiffFile), 0};

  if (request.num_records < 1) return ErrorPair{code(ComparisonCode::kRecordCount), 0};
  if (request.num_vars < 1) return ErrorPair{code(ComparisonCode::kVariableCount), 0};

  ValueRows rows(request.num_vars);
  LineReader base_reader(base_file.get());
  LineReader edits_reader(edits_file.get());
  ErrorPair failure;
  if (request.base_header == 1 && !read_header(base_reader, failure, ComparisonCode::kBaseFile))
    return failure;
  if (request.edits_header == 1 && !read_header(edits_reader, failure, ComparisonCode::kEditsFile))
    return failure;

  if (request.base_delin > kComma) return ErrorPair{code(ComparisonCode::kBaseDelineator), 0};
  if (request.edits_delin > kComma) return ErrorPair{code(ComparisonCode::kEditsDelineator), 0};

  diff.write_placeholders();
  RecordSource base{base_reader,
                    request.base_delin,
                    request.base_na_value,
                    ComparisonCode::kBaseEnds,
                    ComparisonCode::kBaseTooFewFields,
                    true};
  RecordSource edits{edits_reader,
                     request.edits_delin,
                     request.edits_na_value,
                     ComparisonCode::kEditsEnds,
                     ComparisonCode::kEditsTooFewFields,
                     false};
  failure = compare_records(request, base, edits, diff, rows);
  if (!failure.ok()) return failure;
  if (!diff.finish()) return ErrorPair{code(ComparisonCode::kDiffFile), 0};

  constexpr std::int64_t kMostEdits = std::numeric_limits<std::int32_t>::max();
  num_edits = static_cast<std::int32_t>(diff.count() < kMostEdits ? diff.count() : kMostEdits);
  return kSuccess;
}

}  // namespace olvaren
