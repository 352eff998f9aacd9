// The cell probabilities of the evaluation: the identifier file gives the
// identifier of each data record, the probabilities file one line of
// probabilities per identifier, in identifier-file order.
#ifndef OLVAREN_ENGINE_EVALUATION_PROBABILITY_SOURCE_H
#define OLVAREN_ENGINE_EVALUATION_PROBABILITY_SOURCE_H

#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/work_array.h"
#include "engine/evaluation/text_cursor.h"

namespace olvaren {

class ProbabilitySource {
 public:
  // States: 2 before the first line, 1 the current line applies to the record,
  // 0 it belongs to a later record, -1 no probabilities are left.
  static constexpr std::int32_t kBeforeFirstLine = 2;
  static constexpr std::int32_t kApplies = 1;
  static constexpr std::int32_t kLater = 0;
  static constexpr std::int32_t kExhausted = -1;

  ProbabilitySource(TextCursor& identifiers, TextCursor& probabilities, std::int32_t delin,
                    std::int32_t num_vars);

  // Allocates the values of one probabilities line; false when no memory.
  [[nodiscard]] bool allocate();

  // Moves to data record k (0-based): reads its identifier and, when needed, the
  // next probabilities line. Errors (7, -k), (7, 2), (6, -1), (6, k + 1), (99, ...).
  [[nodiscard]] ErrorPair begin_record(std::int32_t k);

  [[nodiscard]] std::int32_t state() const { return state_; }
  // The probability of variable i (field i + 1 of the current line).
  [[nodiscard]] double probability(std::int32_t i) const {
    return values_[static_cast<std::size_t>(i)];
  }

 private:
  [[nodiscard]] ErrorPair read_probabilities_line(std::int32_t k);

  TextCursor& identifiers_;
  TextCursor& probabilities_;
  std::int32_t delin_;
  std::int32_t num_vars_;
  WorkArray<double> values_;
  std::int32_t state_ = kBeforeFirstLine;
  std::int64_t line_identifier_ = 0;
  std::int64_t record_identifier_ = 0;
};

}  // namespace olvaren

#endif
