#include "workflow/shape/data_shape.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/records.h"
#include "engine/common/values.h"

namespace olvaren::shape {
namespace {

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The field without the blanks and tabs around it and the quotes around that.
void trim(const char*& text, std::size_t& length) {
  while (length > 0 && (*text == ' ' || *text == '\t')) {
    ++text;
    --length;
  }
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
  if (length >= 2 && text[0] == '"' && text[length - 1] == '"') {
    ++text;
    length -= 2;
  }
}

// Hands each field of a masked line to take(field, length) as the engines split
// it; the empty text after a last blank is no field.
template <class Take>
void for_each_field(const char* line, std::size_t length, std::int32_t delin, Take take) {
  if (delin == kFreeFormat) {
    std::size_t i = 0;
    while (i < length) {
      while (i < length && is_white(line[i])) ++i;
      const std::size_t begin = i;
      while (i < length && !is_white(line[i])) ++i;
      if (i > begin) take(line + begin, i - begin);
    }
    return;
  }
  FieldCursor cursor(line, length, delin);
  const char* field = nullptr;
  std::size_t field_length = 0;
  while (cursor.next(field, field_length)) {
    if (delin == kBlank && field_length == 0) break;  // only the last field can be empty
    take(field, field_length);
  }
}

// Masks the line's quoted delineators as the engines do; true when a quote does
// not close.
bool mask(char* line, std::size_t length, std::int32_t delin) {
  if (delin == kFreeFormat) return false;
  return mask_quoted(line, length, delin) != 0;
}

std::size_t text_field_count(const std::string& line, std::int32_t delin) {
  std::size_t count = 0;
  for (const std::string& field : fields_of(line, delin)) {
    count += is_text_field(field.data(), field.size()) ? 1 : 0;
  }
  return count;
}

// Why a line of path is refused: longer than the bound it is read under.
std::string too_long_line(const std::string& path, const std::string& which, std::size_t bound) {
  return which + " of " + path + " is longer than " + std::to_string(bound) +
         " bytes, the longest line read here: a data file holds one record per line; check that " +
         path + " is one, with its line ends";
}

std::optional<std::string> read_sample(const std::string& path, std::size_t longest_line,
                                       std::vector<std::string>& sample) {
  InputFile file;
  if (!file.open(path.c_str())) return "cannot open the data file " + path;
  LineReader reader(file.get(), longest_line);
  Line line;
  std::size_t kept = 0;
  std::int64_t lines = 0;
  while (sample.size() < kSampleLines) {
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kTooLong) {
      return too_long_line(path, "line " + std::to_string(lines + 1), longest_line);
    }
    if (status != ReadStatus::kOk) break;
    ++lines;
    if (line.length == 0) continue;
    if (longest_line != 0 && !sample.empty() && kept + line.length > longest_line) break;
    kept += line.length;
    sample.emplace_back(line.text, line.length);
  }
  if (sample.empty()) return path + " holds no data line";
  return std::nullopt;
}

// The delineator given, or the one the sample's data lines split at.
void choose_delineator(const ShapeChoices& choices, DataShape& shape) {
  if (choices.delin) {
    shape.delin = *choices.delin;
    return;
  }
  shape.delin_found = true;
  // A header line may split differently (names with blanks); look at the data lines.
  const std::vector<std::string> lines(shape.sample.begin() + (shape.sample.size() > 1 ? 1 : 0),
                                       shape.sample.end());
  for (const std::int32_t delin : {kTab, kComma}) {
    std::size_t fields = 0;
    bool steady = true;
    for (const std::string& line : lines) {
      const std::size_t count = count_fields(line, delin);
      if (fields == 0) fields = count;
      steady = steady && count == fields;
    }
    if (steady && fields > 1) {
      shape.delin = delin;
      shape.delin_reason = "each of the first " + std::to_string(lines.size()) +
                           " data lines splits into " + std::to_string(fields) + " fields at " +
                           (delin == kTab ? "tabs" : "commas");
      return;
    }
  }
  shape.delin = choices.fallback_delin;
  shape.delin_reason = choices.fallback_delin == kFreeFormat
                           ? "the lines split into the same fields neither at tabs nor at commas, "
                             "so the numbers are read in free format"
                           : "the lines split into the same fields neither at tabs nor at commas, "
                             "so blanks separate the fields";
}

// The header line given, or one when the first line holds more names than the second.
void choose_header(const ShapeChoices& choices, DataShape& shape) {
  shape.first_fields = fields_of(shape.sample[0], shape.delin);
  for (const std::string& field : shape.first_fields) {
    shape.first_line_text += is_text_field(field.data(), field.size()) ? 1 : 0;
  }
  shape.second_line_text =
      shape.sample.size() > 1 ? text_field_count(shape.sample[1], shape.delin) : 0;
  if (choices.header) {
    shape.header = *choices.header;
  } else {
    shape.header_found = true;
    shape.header = shape.first_line_text > shape.second_line_text;
  }
}

// What one pass over the records keeps of each column and of column 1.
class RecordPass {
 public:
  explicit RecordPass(DataShape& shape) : shape_(shape) {}

  void take(char* text, std::size_t length, std::int64_t record) {
    const bool open = mask(text, length, shape_.delin);
    std::size_t fields = 0;
    for_each_field(text, length, shape_.delin, [&](const char* field, std::size_t field_length) {
      if (fields == 0) take_key(field, field_length, record);
      trim(field, field_length);
      if (is_text_field(field, field_length)) take_text(fields, field, field_length, record);
      ++fields;
    });
    if (shape_.fields == 0) {
      shape_.fields = fields;
      shape_.first_line_quotes_open = open;
    } else if (fields != shape_.fields && shape_.uneven_record == 0) {
      shape_.uneven_record = record;
    }
  }

  void finish() {
    shape_.key_column = shape_.fields > 0 && shape_.key_break == 0;
    for (TextColumn& column : columns_) {
      if (column.fields > 0) shape_.text_columns.push_back(std::move(column));
    }
  }

 private:
  void take_key(const char* field, std::size_t length, std::int64_t record) {
    if (shape_.key_break != 0) return;
    const double key = field_value(field, length, DigitSet::kDigits);
    const bool whole = key != kMissing && key == std::floor(key);
    if (!whole || (record > 1 && key <= last_key_)) {
      shape_.key_break = record;
      return;
    }
    last_key_ = key;
  }

  void take_text(std::size_t column, const char* field, std::size_t length, std::int64_t record) {
    if (column >= columns_.size()) columns_.resize(column + 1);
    TextColumn& text = columns_[column];
    if (text.fields++ == 0) {
      text.column = column;
      text.first_record = record;
      text.example.assign(field, length);
    }
  }

  DataShape& shape_;
  std::vector<TextColumn> columns_;
  double last_key_ = -std::numeric_limits<double>::infinity();
};

// Reads every record with the engines' record rules and counts them.
std::optional<std::string> read_records(const std::string& path, DataShape& shape,
                                        DataLineVisitor* visitor) {
  InputFile file;
  if (!file.open(path.c_str())) return "cannot open the data file " + path;
  LineReader reader(file.get(), shape.longest_line);
  Line line;
  if (shape.header) {
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kTooLong) {
      return too_long_line(path, "the header line", shape.longest_line);
    }
    if (status != ReadStatus::kOk) return path + " holds no data line";
  }
  RecordPass pass(shape);
  std::int64_t lines = 0;
  for (;;) {
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kNoMemory) return "no memory to read " + path;
    if (status == ReadStatus::kTooLong) {
      return too_long_line(path, "record " + std::to_string(lines + 1), shape.longest_line);
    }
    if (status == ReadStatus::kEnd) break;
    ++lines;
    if (line.length == 0) continue;
    shape.records = lines;
    pass.take(line.text, line.length, lines);
    if (visitor != nullptr) visitor->data_line(line.text, line.length);
  }
  pass.finish();
  if (shape.records == 0 || shape.fields == 0) return path + " holds no data line";
  if (shape.records > std::numeric_limits<std::int32_t>::max()) {
    return path + " has too many records";
  }
  return std::nullopt;
}

std::string some_names(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < 4; ++i) {
    text += (i == 0 ? "" : ", ") + names[i];
  }
  return names.size() > 4 ? text + ", ..." : text;
}

const char* delineator_plural(std::int32_t delin) {
  return delin == kTab ? "tabs" : delin == kComma ? "commas" : "blanks";
}

}  // namespace

std::size_t count_fields(std::string line, std::int32_t delin) {
  (void)mask(line.data(), line.size(), delin);
  std::size_t fields = 0;
  for_each_field(line.data(), line.size(), delin, [&](const char*, std::size_t) { ++fields; });
  return fields;
}

bool is_text_field(const char* text, std::size_t length) {
  if (length == 0) return false;
  double value = 0.0;
  const char* begin = text + (text[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, text + length, value);
  return error != std::errc() || end != text + length;
}

std::vector<std::string> fields_of(std::string line, std::int32_t delin) {
  std::vector<std::string> fields;
  (void)mask(line.data(), line.size(), delin);
  for_each_field(line.data(), line.size(), delin, [&](const char* field, std::size_t length) {
    trim(field, length);
    fields.emplace_back(field, length);
  });
  return fields;
}

std::optional<std::int32_t> even_delineator(const std::vector<std::string>& lines,
                                            std::size_t& fields) {
  for (const std::int32_t delin : {kTab, kComma, kBlank}) {
    fields = 0;
    bool steady = !lines.empty();
    for (const std::string& line : lines) {
      const std::size_t count = count_fields(line, delin);
      if (fields == 0) fields = count;
      steady = steady && count == fields;
    }
    if (steady && fields > 1) return delin;
  }
  fields = 0;
  return std::nullopt;
}

std::vector<std::string> sample_data_lines(const DataShape& shape) {
  const std::size_t skip = shape.header && shape.sample.size() > 1 ? 1 : 0;
  return {shape.sample.begin() + static_cast<std::ptrdiff_t>(skip), shape.sample.end()};
}

std::optional<std::string> read_data_shape(const std::string& path, const ShapeChoices& choices,
                                           DataShape& shape) {
  shape = DataShape{};
  shape.longest_line = choices.longest_line;
  if (std::optional<std::string> problem = read_sample(path, choices.longest_line, shape.sample)) {
    return problem;
  }
  choose_delineator(choices, shape);
  choose_header(choices, shape);
  return std::nullopt;
}

std::optional<std::string> read_every_record(const std::string& path, DataShape& shape,
                                             DataLineVisitor* visitor) {
  shape.records = 0;
  shape.fields = 0;
  shape.uneven_record = 0;
  shape.key_break = 0;
  shape.text_columns.clear();
  return read_records(path, shape, visitor);
}

std::optional<Contradiction> given_shape_contradiction(const std::string& path,
                                                       const DataShape& shape) {
  const std::vector<std::string> lines = sample_data_lines(shape);
  bool one_field = !lines.empty();
  for (const std::string& line : lines)
    one_field = one_field && count_fields(line, shape.delin) == 1;
  std::size_t fields = 0;
  const std::optional<std::int32_t> other =
      one_field ? even_delineator(lines, fields) : std::nullopt;
  if (other && *other != shape.delin) {
    return Contradiction{Contradiction::Kind::kOneFieldPerLine,
                         std::string("with the delineator ") + delineator_word(shape.delin) +
                             " every line of " + path + " is one field, while " +
                             delineator_plural(*other) + " split its lines into " +
                             std::to_string(fields) + " fields each",
                         *other};
  }
  if (!shape.header && shape.sample.size() > 1 && shape.first_line_text > shape.second_line_text) {
    return Contradiction{Contradiction::Kind::kNamesWithoutHeader,
                         "the first line of " + path + " holds names (" +
                             some_names(shape.first_fields) +
                             "), not numbers like the lines after it",
                         shape.delin};
  }
  return std::nullopt;
}

const char* delineator_word(std::int32_t delin) {
  return delin == kTab ? "tab" : delin == kComma ? "comma" : delin == kBlank ? "blank" : "free";
}

}  // namespace olvaren::shape
