#include "workflow/perturb/error_models.h"

#include <array>
#include <cmath>

#include "engine/common/records.h"

namespace olvaren::perturb {
namespace {

struct KindNames {
  const char* word;
  const char* option;
};

constexpr std::array<KindNames, kErrorKinds> kNames = {{
    {"missing_mcar", "--missing"},
    {"missing_mar", "--missing-mar"},
    {"noise_relative", "--noise-relative"},
    {"noise_absolute", "--noise-absolute"},
    {"unit_10", "--unit-10"},
    {"unit_100", "--unit-100"},
    {"unit_1000", "--unit-1000"},
    {"sign", "--sign"},
    {"digit_swap", "--digit-swap"},
    {"typing", "--typing"},
    {"misclassification", "--misclassify"},
    {"outlier", "--outlier"},
    {"rounding", "--rounding"},
}};

// Most digits a changed value may carry: it must read back exactly.
constexpr int kMostDigits = 15;
constexpr std::uint64_t kMostMantissa = 1000000000000000ULL;  // 10^15

std::uint64_t power_of_ten(int exponent) {
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// A plain decimal: the value is ±mantissa / 10^decimals.
struct Decimal {
  bool negative = false;
  std::uint64_t mantissa = 0;
  int decimals = 0;
};

std::optional<Decimal> read_decimal(std::string_view text) {
  Decimal number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number.negative = text[i++] == '-';
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > kMostDigits) return std::nullopt;
      number.mantissa = number.mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (point) ++number.decimals;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  return number;
}

double value_of(const Decimal& number) {
  const double magnitude =
      static_cast<double>(number.mantissa) / static_cast<double>(power_of_ten(number.decimals));
  return number.negative ? -magnitude : magnitude;
}

std::string text_of(const Decimal& number) {
  std::string digits = std::to_string(number.mantissa);
  if (number.decimals > 0) {
    const auto wanted = static_cast<std::size_t>(number.decimals) + 1;
    if (digits.size() < wanted) digits.insert(0, wanted - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(number.decimals), 1, '.');
  }
  return (number.negative && number.mantissa != 0 ? "-" : "") + digits;
}

// value rounded half away from zero to the given decimals; nothing when it has
// more digits than a changed value may carry.
std::optional<Decimal> decimal_near(double value, int decimals) {
  const double scaled = std::fabs(value) * static_cast<double>(power_of_ten(decimals));
  if (!(scaled < static_cast<double>(kMostMantissa))) return std::nullopt;
  Decimal number;
  number.mantissa = static_cast<std::uint64_t>(std::floor(scaled + 0.5));
  number.negative = value < 0 && number.mantissa != 0;
  number.decimals = decimals;
  return number;
}

std::optional<Decimal> times_power_of_ten(Decimal number, int exponent) {
  number.decimals -= exponent;
  if (number.decimals < 0) {
    number.mantissa *= power_of_ten(-number.decimals);
    number.decimals = 0;
  }
  return number;
}

std::optional<Decimal> swapped_digits(const Decimal& number, RandomStream& stream) {
  if (number.decimals != 0) return std::nullopt;
  std::string digits = std::to_string(number.mantissa);
  std::vector<std::size_t> pairs;  // first positions of adjacent unequal digits
  for (std::size_t i = 0; i + 1 < digits.size(); ++i) {
    if (digits[i] != digits[i + 1] && !(i == 0 && digits[1] == '0')) pairs.push_back(i);
  }
  if (pairs.empty()) return std::nullopt;
  const std::size_t at = pairs[stream.below(static_cast<std::uint32_t>(pairs.size()))];
  std::swap(digits[at], digits[at + 1]);
  Decimal swapped = number;
  swapped.mantissa = std::stoull(digits);
  return swapped;
}

// One digit replaced by another, never a leading 0 of a number of several digits.
std::optional<Decimal> mistyped(const Decimal& number, RandomStream& stream) {
  if (number.decimals != 0) return std::nullopt;
  std::string digits = std::to_string(number.mantissa);
  const std::size_t at = stream.below(static_cast<std::uint32_t>(digits.size()));
  std::string choices;
  for (char c = '0'; c <= '9'; ++c) {
    if (c != digits[at] && !(c == '0' && at == 0 && digits.size() > 1)) choices += c;
  }
  digits[at] = choices[stream.below(static_cast<std::uint32_t>(choices.size()))];
  Decimal typed = number;
  typed.mantissa = std::stoull(digits);
  return typed;
}

std::optional<Decimal> rounded(const Decimal& number, int exponent) {
  const int dropped = exponent + number.decimals;
  if (dropped <= 0 || dropped > kMostDigits + 3) return std::nullopt;
  const std::uint64_t step = power_of_ten(dropped);
  if (number.mantissa % step == 0) return std::nullopt;
  Decimal round = number;
  const std::uint64_t multiples = (number.mantissa + step / 2) / step;
  if (exponent >= 0) {
    if (exponent > kMostDigits) return std::nullopt;
    round.mantissa = multiples * power_of_ten(exponent);
    round.decimals = 0;
  } else {
    round.mantissa = multiples;
    round.decimals = -exponent;
  }
  round.negative = number.negative && round.mantissa != 0;
  return round;
}

// Another code of the variable: any other for a nominal variable, a neighbour in
// the list for an ordinal one.
std::optional<std::string> misclassified(double value, const VariableFacts& variable,
                                         RandomStream& stream) {
  const std::vector<std::int32_t>& codes = variable.codes;
  std::size_t at = codes.size();
  for (std::size_t k = codes.size(); k-- > 0;) {
    if (static_cast<double>(codes[k]) == value) {
      at = k;
      break;
    }
  }
  if (at == codes.size()) return std::nullopt;
  std::vector<std::int32_t> others;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const bool near = k + 1 == at || k == at + 1;
    if (codes[k] != codes[at] && (variable.type != 2 || near)) others.push_back(codes[k]);
  }
  if (others.empty()) return std::nullopt;
  return std::to_string(others[stream.below(static_cast<std::uint32_t>(others.size()))]);
}

std::optional<Decimal> changed_value(ErrorKind kind, const Decimal& number,
                                     const VariableFacts& variable, const ModelSizes& sizes,
                                     RandomStream& stream) {
  const double value = value_of(number);
  switch (kind) {
    case ErrorKind::kNoiseRelative:
      return decimal_near(value * (1.0 + sizes.relative_sd * stream.normal()), number.decimals);
    case ErrorKind::kNoiseAbsolute:
      return decimal_near(value + sizes.absolute_sd * stream.normal(), number.decimals);
    case ErrorKind::kUnit10:
      return times_power_of_ten(number, 1);
    case ErrorKind::kUnit100:
      return times_power_of_ten(number, 2);
    case ErrorKind::kUnit1000:
      return times_power_of_ten(number, 3);
    case ErrorKind::kSign: {
      Decimal flipped = number;
      flipped.negative = !number.negative;
      return flipped;
    }
    case ErrorKind::kDigitSwap:
      return swapped_digits(number, stream);
    case ErrorKind::kTyping:
      return mistyped(number, stream);
    case ErrorKind::kOutlier: {
      const double spread = variable.sd > 0.0 ? variable.sd : 1.0;
      const double side = stream.below(2) == 0 ? -1.0 : 1.0;
      return decimal_near(value + side * sizes.outlier_factor * spread, number.decimals);
    }
    case ErrorKind::kRounding:
      return rounded(number, sizes.round_exponent);
    default:
      return std::nullopt;
  }
}

}  // namespace

const char* kind_word(ErrorKind kind) { return kNames[static_cast<std::size_t>(kind)].word; }

std::optional<ErrorKind> kind_from_word(std::string_view word) {
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    if (word == kNames[k].word) return static_cast<ErrorKind>(k);
  }
  return std::nullopt;
}

const char* kind_option(ErrorKind kind) { return kNames[static_cast<std::size_t>(kind)].option; }

std::optional<ErrorKind> kind_from_option(std::string_view option) {
  for (std::size_t k = 0; k < kNames.size(); ++k) {
    if (option == kNames[k].option) return static_cast<ErrorKind>(k);
  }
  return std::nullopt;
}

bool applies_to(ErrorKind kind, std::int32_t type) {
  if (kind == ErrorKind::kMissingMcar || kind == ErrorKind::kMissingMar) return true;
  const bool categorical = type == 2 || type == 3;
  return kind == ErrorKind::kMisclassification ? categorical : !categorical;
}

const char* missing_text(std::int32_t delin) { return delin == kBlank ? "." : ""; }

bool is_plain_decimal(std::string_view text) { return read_decimal(text).has_value(); }

std::optional<std::string> perturbed_text(ErrorKind kind, std::string_view true_text,
                                          const VariableFacts& variable, const ModelSizes& sizes,
                                          std::int32_t delin, RandomStream& stream) {
  const std::optional<Decimal> number = read_decimal(true_text);
  if (!number) return std::nullopt;
  if (kind == ErrorKind::kMissingMcar || kind == ErrorKind::kMissingMar) {
    return std::string(missing_text(delin));
  }
  if (kind == ErrorKind::kMisclassification) {
    return misclassified(value_of(*number), variable, stream);
  }
  const std::optional<Decimal> changed = changed_value(kind, *number, variable, sizes, stream);
  if (!changed || changed->mantissa >= kMostMantissa || value_of(*changed) == value_of(*number)) {
    return std::nullopt;
  }
  return text_of(*changed);
}

}  // namespace olvaren::perturb
