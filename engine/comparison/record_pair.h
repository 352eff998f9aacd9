// One record of the Base file against the same record of the Edits file: the
// checks of both lines in the order the comparison makes them, the values of
// the fields that differ, and the difference lines they give.
#ifndef OLVAREN_ENGINE_COMPARISON_RECORD_PAIR_H
#define OLVAREN_ENGINE_COMPARISON_RECORD_PAIR_H

#include <cstdint>

#include "engine/common/codes.h"
#include "engine/common/error_pair.h"
#include "engine/common/line_reader.h"
#include "engine/comparison/diff_file.h"
#include "engine/comparison/value_rows.h"

namespace olvaren {

// How one of the two data files is read, and the codes its failures carry.
struct FileRules {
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

// What a comparison asks of every record.
struct RecordShape {
  std::int32_t num_vars;
  std::int32_t first_column;  // 1 when the first column is a key that must agree
};

// The line of a record in one file; present is false when the file ended
// before it.
struct RecordLine {
  bool present = false;
  Line line;
};

// Where the difference lines of a comparison go.
class DifferenceSink {
 public:
  // Writes one difference line; a failure ends the comparison with it.
  [[nodiscard]] virtual ErrorPair write_difference(std::int32_t record, std::int32_t variable,
                                                   double base_value, double edits_value) = 0;

 protected:
  ~DifferenceSink() = default;
};

inline constexpr ErrorPair kNoMemory{code(ComparisonCode::kNoMemory), 0};

// Compares record r of two delimited files and writes its differences into
// lines (none of them when the record fails). Two
// files in one delineator are walked field by field where their lines differ,
// and only fields whose texts differ are converted; files in two delineators
// are parsed into rows. Failures come in the order of reading the Base line,
// then the Edits line, then comparing.
[[nodiscard]] ErrorPair compare_record_lines(const FileRules& base, RecordLine& base_line,
                                             const FileRules& edits, RecordLine& edits_line,
                                             std::int32_t r, const RecordShape& shape,
                                             ValueRows& rows, DiffLines& lines);

// Checks the quotes and fields of a delimited line of record r and converts
// its fields into rows.
[[nodiscard]] ErrorPair take_line(const FileRules& source, Line& line, std::int32_t r,
                                  std::int32_t num_vars, ValueRows& rows);

// Writes the differences of record r between the values in rows.
[[nodiscard]] ErrorPair write_row_differences(ValueRows& rows, std::int32_t r,
                                              const RecordShape& shape, DifferenceSink& sink);

}  // namespace olvaren

#endif
