// The error models of a perturbation: each changes one cell's true text into a
// perturbed text, or leaves the cell alone when it cannot change that value (a
// sign error of 0, a digit swap of 7, a rounding of a value already round).
// Only plain decimal fields (optional sign, digits, optional point and digits)
// are changed; a changed value keeps the decimals of the true one.
#ifndef OLVAREN_WORKFLOW_PERTURB_ERROR_MODELS_H
#define OLVAREN_WORKFLOW_PERTURB_ERROR_MODELS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workflow/perturb/random_stream.h"

namespace olvaren::perturb {

// In the order the log's rows of one cell would be ranked and the measures list them.
enum class ErrorKind {
  kMissingMcar,
  kMissingMar,
  kNoiseRelative,
  kNoiseAbsolute,
  kUnit10,
  kUnit100,
  kUnit1000,
  kSign,
  kDigitSwap,
  kTyping,
  kMisclassification,
  kOutlier,
  kRounding,
};
inline constexpr int kErrorKinds = 13;

// The kind's word in the log ("missing_mcar", ... "rounding").
[[nodiscard]] const char* kind_word(ErrorKind kind);
[[nodiscard]] std::optional<ErrorKind> kind_from_word(std::string_view word);
// The command-line option that asks for the kind ("--missing", ... "--rounding").
[[nodiscard]] const char* kind_option(ErrorKind kind);
[[nodiscard]] std::optional<ErrorKind> kind_from_option(std::string_view option);

// Whether the kind can be put into a variable of this type (1 continuous, 2
// ordinal, 3 nominal): missing values into any; misclassification into
// categorical variables only; every other kind into continuous ones only.
[[nodiscard]] bool applies_to(ErrorKind kind, std::int32_t type);

// The sizes of the models that have one.
struct ModelSizes {
  double relative_sd = 0.1;     // noise_relative: p = t·(1 + sd·z)
  double absolute_sd = 1.0;     // noise_absolute: p = t + sd·z
  double outlier_factor = 5.0;  // outlier: p = t ± factor·(t's variable's standard deviation)
  int round_exponent = 1;       // rounding: to the nearest multiple of 10^exponent
};

// What a model needs to know of the variable.
struct VariableFacts {
  std::int32_t type = 1;
  std::vector<std::int32_t> codes;  // categorical: the codes in the options file's order
  double sd = 0.0;                  // standard deviation of the true values (outliers)
};

// A missing value as the data file writes it: "." with the blank delineator (an
// empty field would merge with its neighbours), empty with tab or comma.
[[nodiscard]] const char* missing_text(std::int32_t delin);

// The perturbed text of a cell whose true text is true_text, or nothing when the
// model cannot change it; draws what it needs from stream.
[[nodiscard]] std::optional<std::string> perturbed_text(ErrorKind kind, std::string_view true_text,
                                                        const VariableFacts& variable,
                                                        const ModelSizes& sizes, std::int32_t delin,
                                                        RandomStream& stream);

// True when text is a plain decimal number, which the models may change.
[[nodiscard]] bool is_plain_decimal(std::string_view text);

}  // namespace olvaren::perturb

#endif
