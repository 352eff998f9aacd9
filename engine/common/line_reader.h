// Buffered reading of a text file line by line, or number by number in free
// format. One growing buffer per file: lines of any length are read whole (or,
// with a bound, lines up to it) and nothing is allocated per line.
#ifndef OLVAREN_ENGINE_COMMON_LINE_READER_H
#define OLVAREN_ENGINE_COMMON_LINE_READER_H

#include <cstddef>
#include <cstdio>
#include <memory>

namespace olvaren {

// kTooLong: a line longer than the reader's bound; the reader reads no further.
enum class ReadStatus { kOk, kEnd, kNoMemory, kTooLong };

// A line without its line end (LF or CR LF). It points into the reader's buffer
// and stays valid, and writable, until the next read.
struct Line {
  char* text = nullptr;
  std::size_t length = 0;
};

class LineReader {
 public:
  // Reads from file, which the caller keeps open while the reader is used.
  // longest_line, when not 0, is the longest line read: the buffer never holds
  // more than twice as much.
  explicit LineReader(std::FILE* file, std::size_t longest_line = 0);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line; kEnd when the file has no byte left, kTooLong for a line
  // longer than the bound.
  [[nodiscard]] ReadStatus next_line(Line& line);

  // The next number after any white space, line ends included, read as far as
  // it goes (‹12abc› gives 12 and leaves ‹abc›); kEnd when the file ends first
  // or the text there does not begin with a number.
  [[nodiscard]] ReadStatus next_number(double& value);

  // The position in the file of the first byte not yet read from the buffer; -1
  // when the file cannot tell its position (a pipe).
  [[nodiscard]] long unread_offset() const;
  // Goes on reading at byte offset of the file, as if the bytes before it had been
  // read; false when the file cannot move there.
  [[nodiscard]] bool seek(long offset);
  [[nodiscard]] std::FILE* file() const { return file_; }

 private:
  // Makes at least one unread byte available; false at end of file.
  [[nodiscard]] bool fill(ReadStatus& status);

  // Ends the reading at a line longer than the bound.
  [[nodiscard]] ReadStatus too_long();

  std::FILE* file_;
  std::size_t longest_line_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read from the file
  bool at_eof_ = false;
};

}  // namespace olvaren

#endif
