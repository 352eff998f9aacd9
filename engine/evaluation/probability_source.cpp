#include "engine/evaluation/probability_source.h"

#include <string_view>

#include "engine/common/codes.h"
#include "engine/common/records.h"
#include "engine/common/values.h"
#include "engine/evaluation/eval_allocations.h"

namespace olvaren {

ProbabilitySource::ProbabilitySource(TextCursor& identifiers, TextCursor& probabilities,
                                     std::int32_t delin, std::int32_t num_vars)
    : identifiers_(identifiers),
      probabilities_(probabilities),
      delin_(delin == kTab || delin == kComma ? delin : kBlank),
      num_vars_(num_vars) {}

bool ProbabilitySource::allocate() { return values_.allocate(static_cast<std::size_t>(num_vars_)); }

ErrorPair ProbabilitySource::begin_record(std::int32_t k) {
  if (state_ == kExhausted) return kSuccess;
  const std::int64_t previous_identifier = record_identifier_;
  const TextStatus status = identifiers_.read_leading_integer(record_identifier_);
  if (status == TextStatus::kNoMemory) return no_memory(kIdReaderBuffer);
  if (status == TextStatus::kEnd) return ErrorPair{code(EvaluationCode::kIdentifiers), -k};
  if (status == TextStatus::kNotNumber) return ErrorPair{code(EvaluationCode::kIdentifiers), 2};
  // The rest of the identifier line is not used; the last line may lack its line end.
  if (identifiers_.skip_line() == TextStatus::kNoMemory) return no_memory(kIdReaderBuffer);

  if (record_identifier_ == line_identifier_ && state_ != kBeforeFirstLine) {
    state_ = kApplies;
  } else if (previous_identifier != line_identifier_) {
    state_ = kLater;
  } else {
    return read_probabilities_line(k);
  }
  return kSuccess;
}

ErrorPair ProbabilitySource::read_probabilities_line(std::int32_t k) {
  std::string_view line;
  const TextStatus status = probabilities_.read_line(line);
  if (status == TextStatus::kNoMemory) return no_memory(kProbReaderBuffer);
  if (status == TextStatus::kEnd) {
    state_ = kExhausted;
    return kSuccess;
  }
  if (parse_record(line.data(), line.size(), delin_, num_vars_, DigitSet::kDigits,
                   values_.data()) != RecordStatus::kOk) {
    return ErrorPair{code(EvaluationCode::kProbabilities), k + 1};
  }
  // A field without a number is a probability of 0.
  for (std::int32_t v = 0; v < num_vars_; ++v) {
    double& value = values_[static_cast<std::size_t>(v)];
    if (is_missing(value)) value = 0.0;
    if (v > 0 && !(value >= 0.0 && value <= 1.0))
      return ErrorPair{code(EvaluationCode::kProbabilities), -1};
  }
  line_identifier_ = round_half_up_to_int32(values_[0]);
  state_ = line_identifier_ == record_identifier_ ? kApplies : kLater;
  return kSuccess;
}

}  // namespace olvaren
