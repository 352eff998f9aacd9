#include "workflow/shape/european_csv.h"

#include <vector>

#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/output_file.h"

namespace olvaren::shape {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Calls take(field, number) for each field of line split at semicolons outside
// double quotes; false when a quote does not close.
template <class Take>
bool for_each_semicolon_field(std::string_view line, Take take) {
  bool quoted = false;
  std::size_t begin = 0;
  std::size_t number = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') quoted = !quoted;
    if (i < line.size() && (quoted || line[i] != ';')) continue;
    if (!take(line.substr(begin, i - begin), ++number)) return true;
    begin = i + 1;
  }
  return !quoted;
}

// Whether text is digits in groups of three after a first group of one to
// three, separated by mark, as a number with thousands separators is written.
bool thousands_groups(std::string_view text, char mark) {
  std::size_t group = 0;
  bool grouped = false;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && is_digit(text[i])) {
      ++group;
      continue;
    }
    if (group == 0 || group > 3 || (grouped && group != 3)) return false;
    if (i == text.size() || text[i] != mark) return grouped;
    grouped = true;
    group = 0;
  }
  return grouped;
}

// A blank, an apostrophe or a no-break space (UTF-8) followed by three digits:
// a thousands separator after the first digits of a number.
bool thousands_gap(std::string_view rest) {
  std::size_t gap = 0;
  if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\'')) gap = 1;
  if (rest.substr(0, 2) == "\xC2\xA0") gap = 2;
  if (rest.substr(0, 3) == "\xE2\x80\xAF") gap = 3;
  if (gap == 0 || rest.size() < gap + 3) return false;
  for (std::size_t i = gap; i < gap + 3; ++i) {
    if (!is_digit(rest[i])) return false;
  }
  return rest.size() == gap + 3 || !is_digit(rest[gap + 3]);
}

enum class FieldKind { kText, kNumber, kRefused };

// How a field that may begin with a number is read: as text (no number, or one
// that the engines read as they read it in any file), as a number whose run of
// digits and marks is [begin, end), or refused with why.
struct NumberScan {
  FieldKind kind = FieldKind::kText;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string why;
};

NumberScan scan_number(std::string_view text, const EuropeanLayout& layout) {
  NumberScan scan;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const auto mark = [](char c) { return c == ',' || c == '.'; };
  if (!(i < text.size() &&
        (is_digit(text[i]) || (mark(text[i]) && i + 1 < text.size() && is_digit(text[i + 1]))))) {
    return scan;
  }
  scan.begin = i;
  std::size_t commas = 0;
  std::size_t points = 0;
  while (i < text.size() && (is_digit(text[i]) || mark(text[i]))) {
    commas += text[i] == ',' ? 1 : 0;
    points += text[i] == '.' ? 1 : 0;
    ++i;
  }
  const std::string_view run = text.substr(scan.begin, i - scan.begin);
  const char decimal = layout.decimal_comma ? ',' : '.';
  const char other = layout.decimal_comma ? '.' : ',';
  const std::size_t decimals = layout.decimal_comma ? commas : points;
  const std::size_t others = layout.decimal_comma ? points : commas;
  const std::string_view whole = run.substr(0, run.find(decimal));
  if (others > 0 && decimals <= 1 && thousands_groups(whole, other)) {
    scan.kind = FieldKind::kRefused;
    scan.why = std::string("holds a thousands separator (\"") + other + "\"), which is not read";
    return scan;
  }
  if (others == 0 && decimals == 0 && run.size() <= 3 && thousands_gap(text.substr(i))) {
    scan.kind = FieldKind::kRefused;
    scan.why = "holds a thousands separator (a blank or an apostrophe), which is not read";
    return scan;
  }
  if (!layout.decimal_comma && commas == 1 && points == 0) {
    scan.kind = FieldKind::kRefused;
    scan.why = "holds a decimal comma where the first lines of the file have decimal points";
    return scan;
  }
  if (others > 0 || decimals > 1) return scan;  // a date, a list: text
  scan.kind = FieldKind::kNumber;
  scan.end = i;
  // An exponent belongs to the number, so that a quoted one loses its quotes too.
  std::size_t e = i + 1;
  if (e < text.size() && (text[e] == '-' || text[e] == '+')) ++e;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E') && e < text.size() &&
      is_digit(text[e])) {
    while (e < text.size() && is_digit(text[e])) ++e;
    scan.end = e;
  }
  return scan;
}

// Appends text, in double quotes when it holds a comma that would split it.
bool append_text(std::string_view text, std::string& out) {
  bool quoted = false;
  bool bare_comma = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) bare_comma = true;
  }
  if (!bare_comma) {
    out.append(text);
    return true;
  }
  if (text.find('"') != std::string_view::npos) return false;
  out += '"';
  out.append(text);
  out += '"';
  return true;
}

std::optional<std::string> append_field(std::string_view field, std::size_t number,
                                        const EuropeanLayout& layout, std::string& out) {
  const std::string_view text = trimmed(field);
  const auto named = [&](const std::string& why) {
    return "field " + std::to_string(number) + " (" + std::string(text) + ") " + why;
  };
  // A number in quotes, as some spreadsheets write every field, loses its quotes.
  std::string_view inner = text;
  const bool in_quotes = text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
                         text.substr(1, text.size() - 2).find('"') == std::string_view::npos;
  if (in_quotes) inner = trimmed(text.substr(1, text.size() - 2));
  const NumberScan scan = scan_number(inner, layout);
  if (scan.kind == FieldKind::kRefused) return named(scan.why);
  if (scan.kind == FieldKind::kText || (in_quotes && scan.end != inner.size())) {
    if (!append_text(field, out)) return named("holds a comma outside its double quotes");
    return std::nullopt;
  }
  std::string converted(inner);
  for (std::size_t i = scan.begin; i < scan.end; ++i) {
    if (converted[i] == ',') converted[i] = '.';
  }
  if (!append_text(converted, out)) return named("holds a comma outside its double quotes");
  return std::nullopt;
}

}  // namespace

std::optional<EuropeanLayout> european_layout(const DataShape& shape) {
  const std::vector<std::string>& lines = shape.sample;
  if (lines.empty()) return std::nullopt;
  std::size_t fields = 0;
  bool commas = false;
  bool points = false;
  const EuropeanLayout probe{true};
  for (const std::string& line : lines) {
    std::size_t count = 0;
    const bool closed = for_each_semicolon_field(line, [&](std::string_view field, std::size_t) {
      ++count;
      std::string_view text = trimmed(field);
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
      }
      const NumberScan scan = scan_number(text, probe);
      const std::string_view run = text.substr(scan.begin, scan.end - scan.begin);
      if (scan.kind == FieldKind::kNumber) commas = commas || run.find(',') != run.npos;
      if (scan.kind == FieldKind::kText && text.find('.') != text.npos &&
          scan_number(text, EuropeanLayout{false}).kind == FieldKind::kNumber) {
        points = true;
      }
      return true;
    });
    if (!closed) return std::nullopt;
    if (fields == 0) fields = count;
    if (count != fields || count < 2) return std::nullopt;
  }
  // Without a decimal mark in the first lines, the comma of the semicolon files.
  return EuropeanLayout{commas || !points};
}

std::optional<EuropeanLayout> european_file(const std::string& path) {
  DataShape shape;
  ShapeChoices choices;
  choices.longest_line = kLongestDescribedLine;
  if (read_data_shape(path, choices, shape)) return std::nullopt;
  return european_layout(shape);
}

std::optional<std::string> european_line(std::string_view line, const EuropeanLayout& layout,
                                         std::string& out) {
  std::optional<std::string> problem;
  const bool closed =
      for_each_semicolon_field(line, [&](std::string_view field, std::size_t number) {
        if (number > 1) out += ',';
        problem = append_field(field, number, layout, out);
        return !problem;
      });
  if (problem) return problem;
  if (!closed) return std::string("holds a double quote that does not close");
  return std::nullopt;
}

std::optional<std::string> convert_european_file(const std::string& source,
                                                 const std::string& target,
                                                 const EuropeanLayout& layout) {
  InputFile input;
  if (!input.open(source.c_str())) return "cannot open the data file " + source;
  OutputFile output;
  if (!output.create(target.c_str())) return "cannot create the converted file " + target;
  LineReader reader(input.get(), kLongestDescribedLine);
  Line line;
  std::string converted;
  for (std::int64_t number = 1;; ++number) {
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kEnd) break;
    if (status != ReadStatus::kOk) {
      return "line " + std::to_string(number) + " of " + source + " cannot be read whole";
    }
    converted.clear();
    if (auto problem = european_line({line.text, line.length}, layout, converted)) {
      return "line " + std::to_string(number) + " of " + source + ": " + *problem +
             "; save the file without thousands separators and with one decimal mark";
    }
    output.write(converted.data(), converted.size());
    output.end_line();
  }
  if (!output.finish()) return "cannot write the converted file " + target;
  return std::nullopt;
}

std::string european_words(const std::string& path, const EuropeanLayout& layout) {
  return path + " is separated by semicolons" +
         (layout.decimal_comma ? ", with decimal commas (2,5 for 2.5)" : ", with decimal points") +
         ": read through its conversion into a comma-separated file with decimal points";
}

}  // namespace olvaren::shape
