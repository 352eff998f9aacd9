// The columns of a data frame written as a data file that the engines read: a
// header line of the names (unless the frame goes without one), one record per
// line, comma-delimited, CR LF line ends, every value as the shortest plain
// decimal with at most six decimals that reads back as the same double (else
// the shortest text that does) and a missing value (NaN) as ".", a field
// without a digit.
#ifndef OLVAREN_PYTHON_SRC_FRAME_FILES_H
#define OLVAREN_PYTHON_SRC_FRAME_FILES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olvaren::python {

// One variable's values, one per record; the caller keeps them alive.
struct Column {
  std::string name;
  const double* values = nullptr;
};

struct Frame {
  std::int64_t records = 0;
  bool header = true;  // a first line of the names
  std::vector<Column> columns;
};

// A message when the file cannot be written or a name cannot stand in the
// header line (a comma, a double quote or a line end in it). The records are
// formatted on up to threads threads (shared with the engines' other calls).
[[nodiscard]] std::optional<std::string> write_data_file(const Frame& frame,
                                                         const std::string& path,
                                                         unsigned threads = 1);

// The valid value lower bound that describe proposes: one below the floor of the
// smallest value of the frame (0 when it has none).
[[nodiscard]] double bound_below_values(const Frame& frame);

}  // namespace olvaren::python

#endif
