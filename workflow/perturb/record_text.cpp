#include "workflow/perturb/record_text.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/common/records.h"

namespace olvaren::perturb {

std::optional<std::string> read_whole_file(const std::string& path, const char* what,
                                           std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string("cannot open ") + what + " " + path;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::string("cannot read ") + what + " " + path;
  return std::nullopt;
}

std::vector<LineSpan> split_lines(const std::string& text) {
  std::vector<LineSpan> lines;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t newline = text.find('\n', begin);
    const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
    std::size_t stop = newline == std::string::npos ? text.size() : newline;
    if (stop > begin && text[stop - 1] == '\r') --stop;
    lines.push_back({begin, stop - begin, end});
    begin = end;
  }
  return lines;
}

std::optional<std::string> record_fields(const std::string& text, const LineSpan& line,
                                         std::int32_t delin, std::size_t num_vars,
                                         std::int64_t record, std::string& work,
                                         std::vector<FieldSpan>& fields) {
  work.assign(text, line.begin, line.length);
  if (mask_quoted(work.data(), work.size(), delin) != 0) {
    return "record " + std::to_string(record) + " holds a double quote without a closing one";
  }
  fields.clear();
  FieldCursor cursor(work.data(), work.size(), delin);
  const char* field = nullptr;
  std::size_t length = 0;
  while (fields.size() < num_vars && cursor.next(field, length)) {
    fields.push_back({static_cast<std::size_t>(field - work.data()), length});
  }
  if (fields.size() < num_vars) {
    return "record " + std::to_string(record) + " has fewer fields than the " +
           std::to_string(num_vars) + " variables of the options file";
  }
  return std::nullopt;
}

double field_number(const std::string& text, const LineSpan& line, const FieldSpan& field) {
  return field_value(text.data() + line.begin + field.begin, field.length, DigitSet::kDigits);
}

bool is_present(double value) { return !std::isinf(value) && !std::isnan(value); }

}  // namespace olvaren::perturb
