#include "workflow/convert/user_format_file.h"

#include <readstat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/number_text.h"
#include "engine/common/records.h"
#include "engine/common/values.h"
#include "workflow/common/shared_state.h"
#include "workflow/convert/labels_file.h"
#include "workflow/convert/source_file.h"
#include "workflow/summary/options_file.h"

namespace olvaren::convert {
namespace {

constexpr std::int32_t kContinuous = 1;
constexpr std::int32_t kOrdinal = 2;
// An SPSS variable holds at most this many discrete missing values.
constexpr std::size_t kMostMissingCodes = 3;

class GatheringSink : public summary::MessageSink {
 public:
  void message(const std::string& text) override {
    gathered += (gathered.empty() ? "" : "; ") + text;
  }
  std::string gathered;
};

struct WriterDeleter {
  void operator()(readstat_writer_t* writer) const { readstat_writer_free(writer); }
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// What ReadStat's writer hands to its callbacks: the file, and what it said of a failure.
struct WriterContext {
  std::FILE* file = nullptr;
  std::string said;
};

ssize_t write_bytes(const void* data, size_t length, void* context) {
  const std::size_t written =
      std::fwrite(data, 1, length, static_cast<WriterContext*>(context)->file);
  return written == length ? static_cast<ssize_t>(written) : -1;
}

void on_writer_error(const char* message, void* context) {
  std::string& said = static_cast<WriterContext*>(context)->said;
  if (message == nullptr || !said.empty()) return;
  said = message;
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
}

const char* kind_of(TargetFormat format) {
  return format == TargetFormat::kStata ? "Stata" : "SPSS";
}

bool whole_int32(double value) {
  return std::floor(value) == value && value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

// The options file's description; a message naming the file when it is not read whole.
std::optional<std::string> read_description(const std::string& options_file,
                                            shell::SharedState& state) {
  state.names_hold_path = 1;
  state.options_load_name = options_file;
  GatheringSink sink;
  summary::StateOptionsView view(state, sink);
  if (!summary::read_options_file(state, view)) {
    return "the options file " + options_file + " cannot be read: " + sink.gathered;
  }
  if (state.num_vars < 1 || state.num_obs < 0 || state.delin_code < kBlank ||
      state.delin_code > kComma) {
    return "the options file " + options_file +
           " describes no data file that can be written back (variables, records or "
           "delineator missing)";
  }
  return std::nullopt;
}

// The value of one field: missing when it holds no digit or lies below the
// bound; false when it holds a digit but is not one number.
bool field_number(const char* field, std::size_t length, double na_bound, double& value) {
  while (length > 0 && (*field == ' ' || *field == '\t')) ++field, --length;
  while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\t')) --length;
  if (std::none_of(field, field + length, [](char c) { return c >= '0' && c <= '9'; })) {
    value = kMissing;
    return true;
  }
  if (number_prefix_length(field, length) != length || !read_number_prefix(field, length, value)) {
    return false;
  }
  if (!std::isfinite(value) || !(value >= na_bound)) value = kMissing;
  return true;
}

// The variables of the target with their measurement levels and value labels.
class TargetVariables {
 public:
  TargetVariables(readstat_writer_t* writer, TargetFormat format, const shell::SharedState& state)
      : writer_(writer), format_(format), state_(state) {}

  void add(const LabelsByVariable& labels, WriteBackSummary& summary) {
    const auto count = static_cast<std::size_t>(state_.num_vars);
    for (std::size_t v = 0; v < count; ++v) {
      const std::string& given = state_.var_names[v];
      const std::string name = given.empty() ? "V" + std::to_string(v + 1) : given;
      readstat_variable_t* variable =
          readstat_add_variable(writer_, name.c_str(), READSTAT_TYPE_DOUBLE, 0);
      const std::int32_t type = state_.var_types[v];
      if (format_ != TargetFormat::kStata) {
        readstat_variable_set_measure(variable, type == kContinuous ? READSTAT_MEASURE_SCALE
                                                : type == kOrdinal  ? READSTAT_MEASURE_ORDINAL
                                                                    : READSTAT_MEASURE_NOMINAL);
      }
      variables_.push_back(variable);
      const auto found = labels.find(name);
      if (found != labels.end()) add_labels(v, name, found->second, summary);
    }
    if (state_.use_weights > 0 && state_.use_weights <= state_.num_vars &&
        format_ != TargetFormat::kStata) {
      weights_ = readstat_writer_set_fweight_variable(
          writer_, variables_[static_cast<std::size_t>(state_.use_weights - 1)]);
    }
    for (const auto& [name, set] : labels) {
      if (std::find(state_.var_names.begin(), state_.var_names.end(), name) ==
          state_.var_names.end()) {
        summary.notes.push_back("the labels of '" + name + "' are left out: no variable of " +
                                "that name");
      }
    }
  }

  [[nodiscard]] readstat_variable_t* at(std::size_t v) const { return variables_[v]; }
  [[nodiscard]] readstat_error_t weights_error() const { return weights_; }

 private:
  bool is_code(std::size_t v, double value) const {
    const auto first = state_.cat_values.begin() + static_cast<long>(v) * shell::kCategorySlots;
    const auto count = std::min(state_.cat_counts[v], shell::kCategorySlots);
    return std::find(first, first + count, value) != first + count;
  }

  // A labelled value that is not a category code of a categorical variable was
  // missing in the data (SPSS user-missing): it is declared missing again.
  void add_labels(std::size_t v, const std::string& name, const std::vector<FileLabel>& labels,
                  WriteBackSummary& summary) {
    const bool stata = format_ == TargetFormat::kStata;
    const bool categorical = state_.var_types[v] != kContinuous;
    readstat_label_set_t* set = nullptr;
    std::size_t missing = 0;
    for (const FileLabel& label : labels) {
      if (stata && !whole_int32(label.value)) {
        summary.notes.push_back("the label of " + name + " = " + std::to_string(label.value) +
                                " is left out: Stata labels whole numbers only");
        continue;
      }
      if (categorical && !is_code(v, label.value)) {
        if (stata || missing == kMostMissingCodes) {
          summary.notes.push_back("the label \"" + label.label + "\" of '" + name +
                                  "' is left out: its value is no category code");
          continue;
        }
        readstat_variable_add_missing_double_value(variables_[v], label.value);
        ++missing;
        ++summary.missing_codes;
      }
      if (set == nullptr) {
        set = readstat_add_label_set(writer_, stata ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE,
                                     name.c_str());
        readstat_variable_set_label_set(variables_[v], set);
      }
      if (stata) {
        readstat_label_int32_value(set, static_cast<std::int32_t>(label.value),
                                   label.label.c_str());
      } else {
        readstat_label_double_value(set, label.value, label.label.c_str());
      }
      ++summary.labels;
    }
  }

  readstat_writer_t* writer_;
  TargetFormat format_;
  const shell::SharedState& state_;
  std::vector<readstat_variable_t*> variables_;
  readstat_error_t weights_ = READSTAT_OK;
};

// Reads the records of the data file into the writer, which has begun.
std::optional<std::string> write_records(const std::string& data_file,
                                         const shell::SharedState& state, readstat_writer_t* writer,
                                         const TargetVariables& variables,
                                         const std::string& target_kind) {
  InputFile input;
  if (!input.open(data_file.c_str())) return "cannot open the data file " + data_file;
  LineReader reader(input.get());
  Line line;
  const auto fail = [&](const std::string& what) { return "the data file " + data_file + what; };
  if (state.header_flag == 1 && reader.next_line(line) != ReadStatus::kOk) {
    return fail(" has no header line");
  }
  const std::int32_t delin = state.delin_code;
  for (std::int32_t record = 1; record <= state.num_obs; ++record) {
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kEnd) {
      return fail(" holds " + std::to_string(record - 1) + " records; its options file " +
                  state.options_load_name + " says " + std::to_string(state.num_obs));
    }
    if (status != ReadStatus::kOk) return "no memory to read the data file " + data_file;
    if (mask_quoted(line.text, line.length, delin) != 0) {
      return fail(": record " + std::to_string(record) + " has a quote without its closing quote");
    }
    if (readstat_begin_row(writer) != READSTAT_OK) return "cannot write " + target_kind;
    FieldCursor cursor(line.text, line.length, delin);
    for (std::int32_t v = 0; v < state.num_vars; ++v) {
      const char* field = nullptr;
      std::size_t length = 0;
      if (!cursor.next(field, length)) {
        return fail(": record " + std::to_string(record) + " has " + std::to_string(v) +
                    " fields, " + std::to_string(state.num_vars) + " expected");
      }
      double value = 0.0;
      if (!field_number(field, length, state.na_bound, value)) {
        return fail(": record " + std::to_string(record) + ", variable " + std::to_string(v + 1) +
                    " holds '" + std::string(field, length) + "', not a number");
      }
      readstat_variable_t* variable = variables.at(static_cast<std::size_t>(v));
      const readstat_error_t error = std::isfinite(value)
                                         ? readstat_insert_double_value(writer, variable, value)
                                         : readstat_insert_missing_value(writer, variable);
      if (error != READSTAT_OK) {
        return "cannot write record " + std::to_string(record) + " to " + target_kind + ": " +
               readstat_error_message(error);
      }
    }
    if (readstat_end_row(writer) != READSTAT_OK) return "cannot write " + target_kind;
  }
  while (reader.next_line(line) == ReadStatus::kOk) {
    if (line.length > 0) {
      return fail(" holds more records than the " + std::to_string(state.num_obs) +
                  " its options file " + state.options_load_name + " says");
    }
  }
  return std::nullopt;
}

std::optional<std::string> write_target(const WriteBackFiles& files, TargetFormat format,
                                        const shell::SharedState& state,
                                        const LabelsByVariable& labels, WriteBackSummary& summary) {
  const std::string target_kind = std::string("the ") + kind_of(format) + " file " + files.target;
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(files.target.c_str(), "wb"));
  if (!file) return "cannot create " + target_kind;
  const std::unique_ptr<readstat_writer_t, WriterDeleter> writer(readstat_writer_init());
  if (!writer) return "no memory to write " + target_kind;
  WriterContext context{file.get(), {}};
  readstat_set_data_writer(writer.get(), write_bytes);
  readstat_writer_set_error_handler(writer.get(), on_writer_error);
  TargetVariables variables(writer.get(), format, state);
  variables.add(labels, summary);
  if (variables.weights_error() != READSTAT_OK) {
    summary.notes.push_back("the weights variable is not marked as the file's weight variable");
  }
  readstat_error_t error = READSTAT_OK;
  if (format == TargetFormat::kStata) {
    readstat_writer_set_file_format_version(writer.get(), 118);
    error = readstat_begin_writing_dta(writer.get(), &context, state.num_obs);
  } else {
    readstat_writer_set_compression(writer.get(), format == TargetFormat::kSpssCompressed
                                                      ? READSTAT_COMPRESS_BINARY
                                                      : READSTAT_COMPRESS_ROWS);
    error = readstat_begin_writing_sav(writer.get(), &context, state.num_obs);
  }
  if (error != READSTAT_OK) {
    return "cannot write " + target_kind + ": " + readstat_error_message(error) +
           (context.said.empty() ? "" : " (" + context.said + ")");
  }
  for (std::int32_t v = 0; v < state.num_vars; ++v) {
    readstat_variable_t* variable = variables.at(static_cast<std::size_t>(v));
    error = readstat_validate_variable(writer.get(), variable);
    if (error != READSTAT_OK) {
      return "cannot write " + target_kind + ": the variable name '" +
             readstat_variable_get_name(variable) + "': " + readstat_error_message(error) +
             "; give the variables names that the format takes in the options file " +
             files.options_file;
    }
  }
  if (auto problem = write_records(files.data_file, state, writer.get(), variables, target_kind)) {
    return problem;
  }
  error = readstat_end_writing(writer.get());
  if (error != READSTAT_OK || std::fflush(file.get()) != 0 || std::ferror(file.get()) != 0) {
    return "cannot write " + target_kind +
           (error != READSTAT_OK ? std::string(": ") + readstat_error_message(error) : "");
  }
  summary.records = state.num_obs;
  summary.variables = static_cast<std::size_t>(state.num_vars);
  return std::nullopt;
}

bool ends_with(const std::string& text, const std::string& ending) {
  if (text.size() < ending.size()) return false;
  return std::equal(
      ending.begin(), ending.end(), text.end() - static_cast<long>(ending.size()),
      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

std::optional<std::string> target_format(const std::string& name, const std::string& out,
                                         TargetFormat& format) {
  if (name != "sav" && name != "dta") return "--to takes sav or dta, not '" + name + "'";
  const std::optional<SourceFormat> named = source_format(out);
  const SourceFormat wanted = name == "sav" ? SourceFormat::kSpss : SourceFormat::kStata;
  if (named && *named != wanted) {
    return out + " names a " + format_name(*named) + " file; --to " + name + " writes " +
           format_name(wanted);
  }
  format = wanted == SourceFormat::kStata ? TargetFormat::kStata
           : ends_with(out, ".zsav")      ? TargetFormat::kSpssCompressed
                                          : TargetFormat::kSpss;
  return std::nullopt;
}

std::optional<std::string> write_user_format_file(const WriteBackFiles& files, TargetFormat format,
                                                  WriteBackSummary& summary) {
  summary = WriteBackSummary{};
  shell::SharedState state;
  if (auto problem = read_description(files.options_file, state)) return problem;
  LabelsByVariable labels;
  std::error_code ignored;
  if (!files.labels_file.empty() && std::filesystem::exists(files.labels_file, ignored)) {
    if (auto problem = read_labels_file(files.labels_file, labels)) return problem;
  }
  const bool existed = std::filesystem::exists(files.target, ignored);
  std::optional<std::string> problem = write_target(files, format, state, labels, summary);
  if (problem && !existed) std::filesystem::remove(files.target, ignored);
  return problem;
}

}  // namespace olvaren::convert
