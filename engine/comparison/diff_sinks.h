// The two places a comparison writes its difference lines to: the
// differences file itself, or lines in memory that a worker thread fills for
// the file to take in record order.
#ifndef OLVAREN_ENGINE_COMPARISON_DIFF_SINKS_H
#define OLVAREN_ENGINE_COMPARISON_DIFF_SINKS_H

#include <cstdint>

#include "engine/common/codes.h"
#include "engine/common/error_pair.h"
#include "engine/comparison/diff_file.h"
#include "engine/comparison/record_pair.h"

namespace olvaren {

class FileSink final : public DifferenceSink {
 public:
  explicit FileSink(DiffFile& file) : file_(file) {}
  // A full disk ends the comparison at once rather than after both files.
  [[nodiscard]] ErrorPair write_difference(std::int32_t record, std::int32_t variable,
                                           double base_value, double edits_value) override {
    file_.write_difference(record, variable, base_value, edits_value);
    return file_.failed() ? ErrorPair{code(ComparisonCode::kDiffFile), 0} : kSuccess;
  }

 private:
  DiffFile& file_;
};

class LinesSink final : public DifferenceSink {
 public:
  explicit LinesSink(DiffLines& lines) : lines_(lines) {}
  [[nodiscard]] ErrorPair write_difference(std::int32_t record, std::int32_t variable,
                                           double base_value, double edits_value) override {
    return lines_.write_difference(record, variable, base_value, edits_value) ? kSuccess
                                                                              : kNoMemory;
  }

 private:
  DiffLines& lines_;
};

}  // namespace olvaren

#endif
