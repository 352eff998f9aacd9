#include "workflow/convert/source_file.h"

#include <readstat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/common/values.h"
#include "workflow/convert/stata_header.h"
#include "workflow/convert/stata_tagged_header.h"

namespace olvaren::convert {
namespace {

// The reading's state, handed to every ReadStat handler.
struct Reading {
  SourceDescription* description = nullptr;
  RecordSink* sink = nullptr;
  SourceRecord record;
  std::int64_t records_read = 0;
  bool begun = false;
  std::optional<std::string> stop;  // the sink's message, or why the reading stopped
  std::string library_message;      // what ReadStat said of a damaged file
};

// A numeric value of any width as a double.
double number_of(readstat_value_t value) {
  switch (readstat_value_type(value)) {
    case READSTAT_TYPE_INT8:
      return readstat_int8_value(value);
    case READSTAT_TYPE_INT16:
      return readstat_int16_value(value);
    case READSTAT_TYPE_INT32:
      return readstat_int32_value(value);
    case READSTAT_TYPE_FLOAT:
      return static_cast<double>(readstat_float_value(value));
    case READSTAT_TYPE_DOUBLE:
      return readstat_double_value(value);
    default:
      return kMissing;
  }
}

std::string text_or_empty(const char* text) { return text == nullptr ? std::string() : text; }

Measure measure_of(readstat_measure_t measure) {
  switch (measure) {
    case READSTAT_MEASURE_NOMINAL:
      return Measure::kNominal;
    case READSTAT_MEASURE_ORDINAL:
      return Measure::kOrdinal;
    case READSTAT_MEASURE_SCALE:
      return Measure::kScale;
    default:
      return Measure::kUnknown;
  }
}

int on_metadata(readstat_metadata_t* metadata, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  const int rows = readstat_get_row_count(metadata);
  reading.description->declared_records = rows >= 0 ? rows : -1;
  return READSTAT_HANDLER_OK;
}

int on_variable(int /*index*/, readstat_variable_t* variable, const char* label_set,
                void* context) {
  auto& reading = *static_cast<Reading*>(context);
  SourceVariable source;
  source.name = text_or_empty(readstat_variable_get_name(variable));
  source.label = text_or_empty(readstat_variable_get_label(variable));
  source.format = text_or_empty(readstat_variable_get_format(variable));
  source.label_set = text_or_empty(label_set);
  source.text = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING;
  source.measure = measure_of(readstat_variable_get_measure(variable));
  const int ranges = readstat_variable_get_missing_ranges_count(variable);
  for (int i = 0; i < ranges && !source.text; ++i) {
    source.user_missing.push_back({number_of(readstat_variable_get_missing_range_lo(variable, i)),
                                   number_of(readstat_variable_get_missing_range_hi(variable, i))});
  }
  reading.description->variables.push_back(std::move(source));
  return READSTAT_HANDLER_OK;
}

int on_weight(readstat_variable_t* variable, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  reading.description->weight_variable = readstat_variable_get_index(variable);
  return READSTAT_HANDLER_OK;
}

int on_value_label(const char* label_set, readstat_value_t value, const char* label,
                   void* context) {
  auto& reading = *static_cast<Reading*>(context);
  if (readstat_value_is_tagged_missing(value) || readstat_value_is_system_missing(value)) {
    return READSTAT_HANDLER_OK;
  }
  ValueLabel entry;
  if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
    entry.text = text_or_empty(readstat_string_value(value));
  } else {
    entry.value = number_of(value);
  }
  entry.label = text_or_empty(label);
  reading.description->label_sets[text_or_empty(label_set)].push_back(std::move(entry));
  return READSTAT_HANDLER_OK;
}

// Hands the description to the sink once, before the first record.
bool begin_once(Reading& reading) {
  if (reading.begun) return true;
  reading.begun = true;
  const std::size_t count = reading.description->variables.size();
  reading.record.numbers.assign(count, kMissing);
  reading.record.texts.assign(count, std::string());
  reading.stop = reading.sink->begin(*reading.description);
  return !reading.stop;
}

int on_value(int /*record*/, readstat_variable_t* variable, readstat_value_t value, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  if (!begin_once(reading)) return READSTAT_HANDLER_ABORT;
  const int index = readstat_variable_get_index(variable);
  if (index < 0 || static_cast<std::size_t>(index) >= reading.record.numbers.size()) {
    reading.stop = "a value of a variable that the file does not declare";
    return READSTAT_HANDLER_ABORT;
  }
  const auto at = static_cast<std::size_t>(index);
  if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
    const char* text = readstat_string_value(value);
    reading.record.texts[at].assign(text == nullptr ? "" : text);
  } else {
    double number = number_of(value);
    if (readstat_value_is_missing(value, variable) != 0 || !std::isfinite(number)) {
      number = kMissing;
    }
    reading.record.numbers[at] = number;
  }
  if (at + 1 == reading.record.numbers.size()) {
    ++reading.records_read;
    reading.stop = reading.sink->record(reading.record);
    if (reading.stop) return READSTAT_HANDLER_ABORT;
  }
  return READSTAT_HANDLER_OK;
}

void on_error(const char* message, void* context) {
  auto& reading = *static_cast<Reading*>(context);
  if (message == nullptr) return;
  std::string text = message;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  if (reading.library_message.empty()) reading.library_message = text;
}

readstat_error_t parse(readstat_parser_t* parser, SourceFormat format, const std::string& path,
                       Reading& reading) {
  switch (format) {
    case SourceFormat::kSpss:
      return readstat_parse_sav(parser, path.c_str(), &reading);
    case SourceFormat::kStata:
      return readstat_parse_dta(parser, path.c_str(), &reading);
    case SourceFormat::kSas:
      return readstat_parse_sas7bdat(parser, path.c_str(), &reading);
    case SourceFormat::kSasTransport:
      return readstat_parse_xport(parser, path.c_str(), &reading);
  }
  return READSTAT_ERROR_PARSE;
}

struct ParserDeleter {
  void operator()(readstat_parser_t* parser) const { readstat_parser_free(parser); }
};

bool ends_with(const std::string& text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  return std::equal(
      ending.begin(), ending.end(), text.end() - static_cast<long>(ending.size()),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Whether a Stata file of the tagged layout (release 117 on) lacks its closing
// tag: ReadStat takes a file cut inside its value labels as whole.
bool stata_file_cut(const std::string& path) {
  constexpr std::string_view kOpening = "<stata_dta>";
  constexpr std::string_view kClosing = "</stata_dta>";
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  char head[kOpening.size()];
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head ||
      std::string_view(head, sizeof head) != kOpening) {
    return false;
  }
  char tail[kClosing.size()];
  return std::fseek(file.get(), -static_cast<long>(sizeof tail), SEEK_END) != 0 ||
         std::fread(tail, 1, sizeof tail, file.get()) != sizeof tail ||
         std::string_view(tail, sizeof tail) != kClosing;
}

}  // namespace

std::optional<SourceFormat> source_format(const std::string& path) {
  if (ends_with(path, ".sav") || ends_with(path, ".zsav")) return SourceFormat::kSpss;
  if (ends_with(path, ".dta")) return SourceFormat::kStata;
  if (ends_with(path, ".sas7bdat")) return SourceFormat::kSas;
  if (ends_with(path, ".xpt")) return SourceFormat::kSasTransport;
  return std::nullopt;
}

const char* format_name(SourceFormat format) {
  switch (format) {
    case SourceFormat::kSpss:
      return "SPSS";
    case SourceFormat::kStata:
      return "Stata";
    case SourceFormat::kSas:
      return "SAS";
    case SourceFormat::kSasTransport:
      return "SAS transport";
  }
  return "";
}

std::optional<std::string> read_source_file(const std::string& path, SourceFormat format,
                                            SourceDescription& description, RecordSink& sink) {
  description = SourceDescription{};
  const std::string kind = std::string("the ") + format_name(format) + " file " + path;
  if (format == SourceFormat::kStata) {
    if (auto problem = binary_stata_header_problem(path)) return kind + " " + *problem;
    if (auto problem = tagged_stata_header_problem(path)) return kind + " " + *problem;
  }
  const std::unique_ptr<readstat_parser_t, ParserDeleter> parser(readstat_parser_init());
  if (!parser) return "no memory to read " + path;
  readstat_set_metadata_handler(parser.get(), on_metadata);
  readstat_set_variable_handler(parser.get(), on_variable);
  readstat_set_fweight_handler(parser.get(), on_weight);
  readstat_set_value_label_handler(parser.get(), on_value_label);
  readstat_set_value_handler(parser.get(), on_value);
  readstat_set_error_handler(parser.get(), on_error);
  readstat_set_handler_character_encoding(parser.get(), "UTF-8");

  Reading reading;
  reading.description = &description;
  reading.sink = &sink;
  const readstat_error_t error = parse(parser.get(), format, path, reading);
  if (reading.stop) return *reading.stop;
  if (error == READSTAT_ERROR_OPEN) return kind + " cannot be opened";
  if (error == READSTAT_ERROR_ROW_COUNT_MISMATCH) {
    return kind + " is cut short: it holds fewer records than its header declares";
  }
  if (error != READSTAT_OK) {
    std::string message = kind + " cannot be read: " + readstat_error_message(error);
    if (!reading.library_message.empty()) message += " (" + reading.library_message + ")";
    return message + "; is it a complete, unencrypted " + format_name(format) + " file?";
  }
  if (description.declared_records >= 0 && reading.records_read < description.declared_records) {
    return kind + " is cut short: its header declares " +
           std::to_string(description.declared_records) + " records, " +
           std::to_string(reading.records_read) + " could be read";
  }
  if (format == SourceFormat::kStata && stata_file_cut(path)) {
    return kind + " is cut short: it does not end with the closing tag of a Stata file";
  }
  if (!begin_once(reading)) return *reading.stop;
  return std::nullopt;
}

}  // namespace olvaren::convert
