#include "workflow/report/tidy_results.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/common/output_file.h"
#include "workflow/common/csv_field.h"
#include "workflow/common/output_guard.h"

namespace olvaren::report {
namespace {

using shell::csv_field;

// The names of the four counts of the "!vals" row, in column order.
constexpr std::array<const char*, 4> kCountNames = {"bad_code_final", "bad_code_perturbed",
                                                    "unimputed", "bad_code_true"};

bool is_record_label(const std::string& label) {
  return label == "Case" || label == "G" || label == "A" || label == "B" || label == "C" ||
         label == "!vals";
}

// Dcat is computed for every categorical variable and delta for every variable,
// over the same cells: a variable with delta and no Dcat is continuous.
std::string variable_type(const ResultsTable& table, std::size_t column) {
  if (!std::isnan(table.value("Dcat", column))) return "categorical";
  if (!std::isnan(table.value("delta", column))) return "continuous";
  return "";
}

// The shortest text that reads back as the same double; empty for NaN.
std::string number_text(double value) {
  if (std::isnan(value)) return "";
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// The length of the well-formed UTF-8 sequence at text[at], 0 when there is none.
std::size_t utf8_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  }
  return length;
}

// A JSON string. Bytes that are not UTF-8 are taken as Latin-1, as names from
// older data files often are, so that the text stays valid JSON and loses nothing.
std::string json_string(const std::string& text) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || (c >= 0x80 && utf8_length(text, i) == 0)) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else if (c >= 0x80) {
      const std::size_t length = utf8_length(text, i);
      out.append(text, i, length);
      i += length - 1;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string json_text_or_null(const std::string& text) {
  return text.empty() ? "null" : json_string(text);
}

std::string csv_text(const std::vector<TidyRow>& rows) {
  std::string out = tidy_heading(TidyFormat::kCsv) + "\n";
  for (const TidyRow& row : rows) {
    out += csv_field(row.variable) + "," + csv_field(row.type) + "," + csv_field(row.measure) +
           "," + number_text(row.value) + "," + row.kind + "\n";
  }
  return out;
}

std::string json_text(const std::vector<TidyRow>& rows) {
  std::string out = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TidyRow& row = rows[i];
    const std::string value = number_text(row.value);
    out += std::string(i == 0 ? "" : ",\n ") + "{\"variable\":" + json_text_or_null(row.variable) +
           ",\"type\":" + json_text_or_null(row.type) + ",\"measure\":" + json_string(row.measure) +
           ",\"value\":" + (value.empty() ? "null" : value) + ",\"kind\":" + json_string(row.kind) +
           "}";
  }
  return out + "]\n";
}

}  // namespace

std::vector<TidyRow> tidy_rows(const ResultsTable& table) {
  std::vector<TidyRow> rows;
  for (std::size_t column = 0; column < table.names.size(); ++column) {
    const std::string type = variable_type(table, column);
    for (const ResultsRow& row : table.rows) {
      if (is_record_label(row.label)) continue;
      const double value = column < row.values.size() ? row.values[column] : NAN;
      rows.push_back({table.names[column], type, row.label, value, "variable"});
    }
  }
  for (const ResultsRow& row : table.rows) {
    if (!is_record_label(row.label) || row.label == "Case" || row.label == "!vals") continue;
    rows.push_back({"", "", row.label, row.values.empty() ? NAN : row.values[0], "records"});
  }
  if (const ResultsRow* counts = table.find("!vals")) {
    for (std::size_t k = 0; k < kCountNames.size(); ++k) {
      rows.push_back(
          {"", "", kCountNames[k], k < counts->values.size() ? counts->values[k] : NAN, "count"});
    }
  }
  return rows;
}

std::vector<TidyRow> kind_tidy_rows(const std::vector<perturb::KindMeasure>& by_kind) {
  std::vector<TidyRow> rows;
  for (const perturb::KindMeasure& measure : by_kind) {
    for (const perturb::NamedValue& value : perturb::measure_values(measure)) {
      rows.push_back({measure.variable, measure.categorical ? "categorical" : "continuous",
                      std::string(perturb::kind_word(measure.kind)) + ":" + value.name, value.value,
                      "error_kind"});
    }
  }
  return rows;
}

std::string tidy_text(const std::vector<TidyRow>& rows, TidyFormat format) {
  return format == TidyFormat::kJson ? json_text(rows) : csv_text(rows);
}

std::string tidy_heading(TidyFormat format) {
  return format == TidyFormat::kJson ? "[{\"variable\":" : "variable,type,measure,value,kind";
}

TidyFormat tidy_format_for(const std::string& path) {
  std::string ending = path.size() >= 5 ? path.substr(path.size() - 5) : "";
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".json" ? TidyFormat::kJson : TidyFormat::kCsv;
}

std::optional<std::string> write_tidy(const ResultsTable& table, TidyFormat format,
                                      const std::string& path,
                                      const std::vector<std::string>& inputs,
                                      const std::vector<perturb::KindMeasure>& by_kind) {
  if (const std::optional<std::size_t> input = shell::input_named_by(path, inputs)) {
    return "the tidy results " + path + " would overwrite the input " + inputs[*input];
  }
  if (shell::holds_other_than(path, tidy_heading(format))) {
    return path + " exists and is no tidy results file; choose another name or remove it";
  }
  std::vector<TidyRow> rows = tidy_rows(table);
  const std::vector<TidyRow> kinds = kind_tidy_rows(by_kind);
  rows.insert(rows.end(), kinds.begin(), kinds.end());
  const std::string text = tidy_text(rows, format);
  OutputFile file;
  if (!file.create(path.c_str())) return "cannot create the tidy results " + path;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    file.write(text.data() + begin, end - begin);
    file.end_line();
    begin = end + 1;
  }
  if (!file.finish()) return "cannot write the tidy results " + path;
  return std::nullopt;
}

}  // namespace olvaren::report
