// Semicolon-delimited data files, as R's write.csv2 and the spreadsheets of
// many countries save them, usually with decimal commas (2,5 for 2.5): found
// in a file's first lines and rewritten as the comma-delimited file with
// decimal points that the engines read. A field is split only at a semicolon
// outside double quotes, so a decimal comma is never taken for a second field.
// Thousands separators are refused, not guessed: in a file of decimal commas a
// "." inside a number, and a blank or an apostrophe between its digits, stop
// the conversion with the line and field named.
#ifndef OLVAREN_WORKFLOW_SHAPE_EUROPEAN_CSV_H
#define OLVAREN_WORKFLOW_SHAPE_EUROPEAN_CSV_H

#include <optional>
#include <string>
#include <string_view>

#include "workflow/shape/data_shape.h"

namespace olvaren::shape {

struct EuropeanLayout {
  bool decimal_comma = false;  // the numbers' decimal mark is ",", else "."
};

// The layout of a file whose sample (read with no delineator given) splits
// evenly at semicolons outside quotes, into two fields or more; decimal commas
// when a field of its data lines holds a number such as 2,5. Nothing for any
// other file.
[[nodiscard]] std::optional<EuropeanLayout> european_layout(const DataShape& shape);

// The layout of the file at path, from its first lines; nothing when it is no
// semicolon-delimited file or cannot be read.
[[nodiscard]] std::optional<EuropeanLayout> european_file(const std::string& path);

// One line rewritten comma-delimited with decimal points, appended to out
// without its line end: a number's decimal comma becomes a point, a quoted
// number loses its quotes, a text field holding a comma is put in double
// quotes. A message naming the field when the line cannot be rewritten
// faithfully: a thousands separator, a number with the other decimal mark, a
// double quote that does not close.
[[nodiscard]] std::optional<std::string> european_line(std::string_view line,
                                                       const EuropeanLayout& layout,
                                                       std::string& out);

// The whole file source rewritten into target (header line included, CR LF
// line ends). A message naming source and the line when it cannot be.
[[nodiscard]] std::optional<std::string> convert_european_file(const std::string& source,
                                                               const std::string& target,
                                                               const EuropeanLayout& layout);

// The sentence that tells the user what was found, naming path.
[[nodiscard]] std::string european_words(const std::string& path, const EuropeanLayout& layout);

}  // namespace olvaren::shape

#endif
