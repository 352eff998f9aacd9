// Reading a text file as lines and numbers mixed, the way the evaluation
// engine reads its inputs: a number is taken after any white space (line ends
// included) and the white space after it is skipped too, so that a line read
// next starts at the following line (that skip is made when the line is read).
#ifndef OLVAREN_ENGINE_EVALUATION_TEXT_CURSOR_H
#define OLVAREN_ENGINE_EVALUATION_TEXT_CURSOR_H

#include <cstddef>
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

  // The position in the file where the next read starts, when the cursor stands at
  // the start of a line (a line was read last); -1 otherwise or when the file
  // cannot tell its position.
  [[nodiscard]] long line_start_offset() const;
  // Goes on reading at byte offset of the file, which starts a line or follows the
  // white space after a number; false when the file cannot move there.
  [[nodiscard]] bool restart_at(long offset);
  [[nodiscard]] std::FILE* file() const { return reader_.file(); }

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

// Two integers and two values as read_plain_record reads them.
struct PlainRecord {
  std::int64_t first_integer;
  std::int64_t second_integer;
  double first_value;
  double second_value;
};

// Every text takes at least this many bytes per plain record.
inline constexpr std::size_t kLeastPlainRecordBytes = 8;

// The records of text[0, length), whole lines of a file, one after another as a
// cursor at text[0] reads them (read_plain_record, or for a value of more digits
// the reads one by one), when each is two plain integers and two decimals on one
// line, apart by white space, into records (room for
// capacity of them; length / kLeastPlainRecordBytes + 1 always suffice). Returns how
// many were read; stop is the offset where they ended: length when every record was
// of that form, else the start of the first text that is not (after its leading
// white space), from which a cursor reads on.
[[nodiscard]] std::size_t read_plain_records(const char* text, std::size_t length,
                                             double word_value, PlainRecord* records,
                                             std::size_t capacity, std::size_t& stop);

}  // namespace olvaren

#endif
