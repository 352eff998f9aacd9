// Reading a text file as lines and numbers mixed, the way the evaluation
// engine reads its inputs: a number is taken after any white space (line ends
// included) and the white space after it is skipped too, so that a line read
// next starts at the following line (that skip is made when the line is read).
#ifndef OLVAREN_ENGINE_EVALUATION_TEXT_CURSOR_H
#define OLVAREN_ENGINE_EVALUATION_TEXT_CURSOR_H

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/common/line_reader.h"

namespace olvaren {

enum class TextStatus {
  kOk,
  kEnd,        // no text left
  kNotNumber,  // the text there does not begin with a number (nothing is consumed)
  kNoMemory,
};

class TextCursor {
 public:
  // Reads from file, which the caller keeps open while the cursor is used.
  explicit TextCursor(std::FILE* file) : reader_(file) {}

  // The rest of the current line when a number left part of it unread, else the
  // next line; without its line end. Valid until the next read.
  [[nodiscard]] TextStatus read_line(std::string_view& text);
  [[nodiscard]] TextStatus skip_line();

  // A decimal number (sign, digits, fraction, exponent), then the white space after it.
  [[nodiscard]] TextStatus read_real(double& value);
  // An integer (sign and digits), then the white space after it. Saturates at the
  // int64 range.
  [[nodiscard]] TextStatus read_integer(std::int64_t& value);
  // An integer at the start of the next text, leaving the rest of its line unread.
  [[nodiscard]] TextStatus read_leading_integer(std::int64_t& value);
  // Skips one run of characters other than white space, then the white space after it.
  [[nodiscard]] TextStatus skip_word();

  // Two integers and then two values in their plain form, all on one line: the
  // integers unsigned with at most 18 digits, each value a plain decimal (see
  // read_plain_decimal) or the word "." (which gives word_value), every one of
  // them followed by white space or the line end. Read at once, with the values
  // read_integer and read_real give. kNotNumber, with nothing but white space
  // consumed, for any other text; kEnd and kNoMemory as the reads give them.
  [[nodiscard]] TextStatus read_plain_record(std::int64_t& first_integer,
                                             std::int64_t& second_integer, double& first_value,
                                             double& second_value, double word_value);

 private:
  // Moves to the next character that is not white space; kEnd when there is none.
  [[nodiscard]] TextStatus skip_white();
  [[nodiscard]] TextStatus take_integer(std::int64_t& value);

  LineReader reader_;
  Line line_;
  std::size_t position_ = 0;
  bool has_line_ = false;
  bool after_number_ = false;  // white space is still to be skipped before a line is read
};

}  // namespace olvaren

#endif
