// The shape of a data file as the engines will read it: its delineator, whether
// it starts with a header line, its records and fields per line, whether column
// 1 is a unique increasing record key, and which columns hold text. describe,
// compare and run take it from here, so they agree with each other and with the
// engines' record rules.
#ifndef OLVAREN_WORKFLOW_SHAPE_DATA_SHAPE_H
#define OLVAREN_WORKFLOW_SHAPE_DATA_SHAPE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olvaren::shape {

// The comparison engine's free format: numbers separated by any white space.
inline constexpr std::int32_t kFreeFormat = -1;

// Lines looked at to choose the delineator and the header line.
inline constexpr std::size_t kSampleLines = 50;

// The longest line that describe reads, 16 MiB: a longer one is refused with
// its record named, so that a line of any length costs a bounded memory.
inline constexpr std::size_t kLongestDescribedLine = std::size_t{1} << 24;

// What the user gave; what is empty is found in the file.
struct ShapeChoices {
  std::optional<std::int32_t> delin;  // blank, tab, comma or kFreeFormat
  std::optional<bool> header;
  // Without a delineator given: the one taken when neither tabs nor commas
  // split the lines evenly.
  std::int32_t fallback_delin = 0;
  // When not 0: a line longer than this is refused, and the sample keeps its
  // lines only while they hold this many bytes in all (the first line always).
  std::size_t longest_line = 0;
};

// A column that holds text other than one number, with its first such field.
struct TextColumn {
  std::size_t column = 0;  // from 0
  std::int64_t fields = 0;
  std::int64_t first_record = 0;  // from 1
  std::string example;
};

struct DataShape {
  std::int32_t delin = 0;
  bool delin_found = false;  // found in the file, not given
  std::string delin_reason;  // why, when found
  bool header = false;
  bool header_found = false;
  // The fields of the first line (trimmed, quotes removed): the names when it
  // is a header line.
  std::vector<std::string> first_fields;
  std::size_t first_line_text = 0;   // its fields that are not one number
  std::size_t second_line_text = 0;  // the same of the second line
  // The first non-empty lines of the file, header included.
  std::vector<std::string> sample;
  std::size_t longest_line = 0;  // the bound the file is read under (0: none)

  // What a pass over every record finds (read_every_record).
  std::int64_t records = 0;             // data lines up to the last one that is not empty
  std::size_t fields = 0;               // of the first data line
  bool first_line_quotes_open = false;  // its quotes do not close
  std::int64_t uneven_record = 0;       // first data line with other fields, 0 none
  bool key_column = false;              // column 1 a unique increasing number
  std::int64_t key_break = 0;           // the record where it stops being one
  std::vector<TextColumn> text_columns;
};

// Takes each non-empty data line (writable, until the next one) once the number
// of fields is known.
class DataLineVisitor {
 public:
  virtual ~DataLineVisitor() = default;
  virtual void data_line(char* text, std::size_t length) = 0;
};

// Fields of one data line under a delineator: tab and comma split at each,
// blank at runs of blanks, free format at runs of white space. The line is
// masked for quotes as the engines mask it.
[[nodiscard]] std::size_t count_fields(std::string line, std::int32_t delin);

// A field that holds text other than one number (a name of a header line).
[[nodiscard]] bool is_text_field(const char* text, std::size_t length);

// The fields of a line, trimmed of blanks and tabs and of the quotes around them.
[[nodiscard]] std::vector<std::string> fields_of(std::string line, std::int32_t delin);

// The delineator, tab first, then comma, then blank, that splits every line of
// lines into one and the same number of fields, more than one; empty when none
// does. fields is that number.
[[nodiscard]] std::optional<std::int32_t> even_delineator(const std::vector<std::string>& lines,
                                                          std::size_t& fields);

// The sample's data lines: all but a header line.
[[nodiscard]] std::vector<std::string> sample_data_lines(const DataShape& shape);

// Reads the first lines of path: the delineator and the header line, given or
// found. A message when the file cannot be read or holds no line.
[[nodiscard]] std::optional<std::string> read_data_shape(const std::string& path,
                                                         const ShapeChoices& choices,
                                                         DataShape& shape);

// Reads every record of path as shape's delineator and header line take them
// (records, fields, record key, text columns), handing each data line to
// visitor when given. A message when the file cannot be read or holds no data line.
[[nodiscard]] std::optional<std::string> read_every_record(const std::string& path,
                                                           DataShape& shape,
                                                           DataLineVisitor* visitor = nullptr);

// Why the delineator and header line given contradict the file, in words that
// name it, without the fix (which the caller knows); empty when they do not.
// The first line looks like names when it holds more text fields than the second.
struct Contradiction {
  enum class Kind { kNamesWithoutHeader, kOneFieldPerLine } kind;
  std::string text;
  std::int32_t better_delin = 0;  // kOneFieldPerLine: the delineator that splits the lines
};
[[nodiscard]] std::optional<Contradiction> given_shape_contradiction(const std::string& path,
                                                                     const DataShape& shape);

// The name of a delineator code: blank, tab, comma or free.
[[nodiscard]] const char* delineator_word(std::int32_t delin);

}  // namespace olvaren::shape

#endif
