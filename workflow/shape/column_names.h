// Whether two data files with header lines name their columns alike, so that a
// comparison does not pair one variable of the first with another of the second.
#ifndef OLVAREN_WORKFLOW_SHAPE_COLUMN_NAMES_H
#define OLVAREN_WORKFLOW_SHAPE_COLUMN_NAMES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olvaren::shape {

struct NamedFile {
  std::string path;
  std::vector<std::string> names;  // the fields of its header line
};

// Where the first num_vars names of the two files disagree, in words that name
// both files and the first column that differs; empty when they agree.
[[nodiscard]] std::optional<std::string> names_disagree(const NamedFile& first,
                                                        const NamedFile& second,
                                                        std::int32_t num_vars);

}  // namespace olvaren::shape

#endif
