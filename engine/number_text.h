// Conversion of the text of a numeric field to a double, as the data readers do it.
#ifndef OLVAREN_ENGINE_NUMBER_TEXT_H
#define OLVAREN_ENGINE_NUMBER_TEXT_H

#include <cstddef>

namespace olvaren {

// Length of the longest prefix of text[0, length) of the form: optional sign,
// digits with an optional decimal point and fraction (at least one digit), and
// an optional exponent (e or E, optional sign, digits). 0 when there is none.
[[nodiscard]] std::size_t number_prefix_length(const char* text, std::size_t length);

// Reads that prefix, after leading white space, rounded to the nearest double;
// magnitudes beyond the double range become infinities, below it zeros.
// Returns false (value untouched) when the text does not begin with a number.
[[nodiscard]] bool read_number_prefix(const char* text, std::size_t length, double& value);

// The value of a plain decimal at the start of text[0, length): an optional
// minus sign and at most 15 digits with an optional decimal point, not followed
// by an exponent. It is the common form of a number in a data file and is read
// in one pass, exactly (the nearest double). used receives its length. False,
// with nothing written, for any other text, which read_number_prefix takes.
[[nodiscard]] bool read_plain_decimal(const char* text, std::size_t length, double& value,
                                      std::size_t& used);

}  // namespace olvaren

#endif
