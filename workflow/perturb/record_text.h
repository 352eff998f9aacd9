// A data file held as its text, split into lines and fields by the record
// readers' rules, so that a rewrite can keep every byte it does not change.
#ifndef OLVAREN_WORKFLOW_PERTURB_RECORD_TEXT_H
#define OLVAREN_WORKFLOW_PERTURB_RECORD_TEXT_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olvaren::perturb {

// One line: its text from begin for length bytes, then its line end up to end.
struct LineSpan {
  std::size_t begin = 0;
  std::size_t length = 0;
  std::size_t end = 0;
};

// One field, from the start of its line.
struct FieldSpan {
  std::size_t begin = 0;
  std::size_t length = 0;
};

// The whole file; a message when it cannot be read.
[[nodiscard]] std::optional<std::string> read_whole_file(const std::string& path, const char* what,
                                                         std::string& text);

// Lines end at LF, a CR before it belonging to the line end.
[[nodiscard]] std::vector<LineSpan> split_lines(const std::string& text);

// The spans of the first num_vars fields of a line (quoted delineators do not
// split); a message naming the record when it cannot be read.
[[nodiscard]] std::optional<std::string> record_fields(const std::string& text,
                                                       const LineSpan& line, std::int32_t delin,
                                                       std::size_t num_vars, std::int64_t record,
                                                       std::string& work,
                                                       std::vector<FieldSpan>& fields);

// The field's value as the comparison engine reads it (the missing marker for a
// field without a digit).
[[nodiscard]] double field_number(const std::string& text, const LineSpan& line,
                                  const FieldSpan& field);

// Neither missing nor NaN.
[[nodiscard]] bool is_present(double value);

}  // namespace olvaren::perturb

#endif
