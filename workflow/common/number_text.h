// How the front end writes a number into a message, a control or the options
// file, and how it takes the value of a text that the user typed or a file holds.
#ifndef OLVAREN_WORKFLOW_COMMON_NUMBER_TEXT_H
#define OLVAREN_WORKFLOW_COMMON_NUMBER_TEXT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace olvaren::shell {

// One blank before a number that is not negative, "-" before a negative one:
// " 5", "-5".
[[nodiscard]] std::string signed_number_text(std::int32_t value);
// The same for a real: up to 15 significant digits, no trailing zeros, no zero
// before the point of a magnitude below 1 (" .5"), exponent form from 1E+15
// up and below 1E-04 (" 1E+20", " 1.5E-07").
[[nodiscard]] std::string signed_number_text(double value);

// A signed number text and one blank: the number lines of the options file.
[[nodiscard]] std::string number_line(std::int32_t value);
[[nodiscard]] std::string number_line(double value);

// The digits with "-" before a negative number and no blank: "5", "-5".
[[nodiscard]] std::string plain_number_text(std::int32_t value);
// The same for a real, with the digits of the signed text and a zero before
// the point of a magnitude below 1 ("0.5", "-999").
[[nodiscard]] std::string plain_number_text(double value);

// The value of a text: blanks, tabs and line feeds anywhere are ignored; the
// longest leading decimal number (sign, digits, point, digits, exponent after
// E or D) is taken, 0 when none starts the text. Empty when the number lies
// beyond the range of a double.
[[nodiscard]] std::optional<double> real_value(std::string_view text);
// The value of a text rounded to the nearest integer, a half to the even
// neighbour (2.5 gives 2, 3.5 gives 4); empty when it lies outside 32 bits.
[[nodiscard]] std::optional<std::int32_t> integer_value(std::string_view text);

}  // namespace olvaren::shell

#endif
