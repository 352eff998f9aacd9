#include "workflow/summary/options_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/common/codes.h"
#include "workflow/common/number_text.h"
#include "workflow/summary/category_list.h"
#include "workflow/summary/editor_fields.h"
#include "workflow/summary/file_names.h"

namespace olvaren::summary {
namespace {

using shell::number_line;

constexpr std::int32_t kUseWeightsNone = code(WeightMode::kNone);
constexpr std::int32_t kUseWeightsFile = code(WeightMode::kWeightsFile);
constexpr std::int32_t kUseWeightsNotSet = code(WeightMode::kVariableNotSet);
constexpr std::int32_t kNoDelineator = code(Delineator::kNotChosen);
constexpr std::int32_t kFirstDelineator = code(Delineator::kBlank);
constexpr std::int32_t kLastDelineator = code(Delineator::kComma);
using shell::signed_number_text;

constexpr const char* kOpenMarker = "<var>";
constexpr const char* kCloseMarker = "<\\var>";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The lines of the options file, read by position. A line ends at CR LF, LF
// or a lone CR, and may be of any length. Every failure shows its message.
class OptionsReader {
 public:
  OptionsReader(std::string source, MessageSink& sink) : source_(std::move(source)), sink_(sink) {}

  bool open() {
    file_.reset(std::fopen(source_.c_str(), "rb"));
    if (file_ == nullptr) {
      return fail_with("Cannot open the options file " + source_ + ": " + std::strerror(errno));
    }
    return true;
  }
  void close() { file_.reset(); }

  bool skip(int lines) {
    std::string line;
    for (int i = 0; i < lines; ++i) {
      if (!text(line)) return false;
    }
    return true;
  }

  bool text(std::string& line) {
    line.clear();
    ++line_number_;
    bool any = false;
    for (int c = std::getc(file_.get()); c != EOF; c = std::getc(file_.get())) {
      any = true;
      if (c == '\n') return true;
      if (c == '\r') {
        const int next = std::getc(file_.get());
        if (next != '\n' && next != EOF) std::ungetc(next, file_.get());
        return true;
      }
      line += static_cast<char>(c);
    }
    if (std::ferror(file_.get()) != 0) {
      return fail_with("Cannot read the options file " + source_ + ": " + std::strerror(errno));
    }
    if (any) return true;
    return fail_with("The options file " + source_ + " ends before line " +
                     std::to_string(line_number_));
  }

  bool integer(std::int32_t& value) {
    std::string line;
    if (!text(line)) return false;
    const std::optional<std::int32_t> number = shell::integer_value(line);
    if (!number) return fail_at_line("number out of range");
    value = *number;
    return true;
  }

  bool real(double& value) {
    std::string line;
    if (!text(line)) return false;
    const std::optional<double> number = shell::real_value(line);
    if (!number) return fail_at_line("number out of range");
    value = *number;
    return true;
  }

  // Bytes of the file after the current position; -1 when that cannot be told.
  long bytes_left() {
    std::FILE* file = file_.get();
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here) return -1;
    return end - here;
  }

  bool fail_at_line(const std::string& what) {
    return fail_with("Line " + std::to_string(line_number_) + " of the options file " + source_ +
                     ": " + what);
  }
  bool stop(const std::string& message) { return fail_with(message); }

 private:
  bool fail_with(const std::string& message) {
    close();
    sink_.message(message);
    return false;
  }

  std::string source_;
  MessageSink& sink_;
  File file_;
  int line_number_ = 0;
};

// The name between "<var>" and "<\var>" (letter case ignored); empty when the
// markers are missing or out of order.
std::optional<std::string> variable_name(const std::string& line) {
  const std::string folded = lower_case(line);
  const std::size_t open = folded.find(kOpenMarker);
  const std::size_t close = folded.find(kCloseMarker);
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  const std::size_t name_start = open + std::strlen(kOpenMarker);
  if (close < name_start) return std::nullopt;
  return line.substr(name_start, close - name_start);
}

bool is_variable_type(std::int32_t type) {
  return type >= code(VariableType::kContinuous) && type <= code(VariableType::kNominal);
}

bool is_categorical(std::int32_t type) {
  return type == code(VariableType::kOrdinal) || type == code(VariableType::kNominal);
}

// Reads one variable block into the tables; false when the reading stopped.
bool read_variable(shell::SharedState& state, OptionsReader& in, std::int32_t i) {
  const auto v = static_cast<std::size_t>(i);
  const std::string number = signed_number_text(i + 1);
  std::string line;
  if (!in.text(line)) return false;
  const std::optional<std::string> name = variable_name(line);
  if (!name) return in.stop("Error in options file");
  if (const std::optional<std::string> problem = variable_name_problem(*name, i))
    return in.stop(*problem);
  state.var_names[v] = *name;

  std::int32_t type = 0;
  if (!in.skip(1) || !in.integer(type)) return false;
  if (!is_variable_type(type)) return in.stop("Variable type invalid, variable = " + number);
  state.var_types[v] = type;

  if (is_categorical(type)) {
    std::int32_t count = 0;
    if (!in.skip(1) || !in.integer(count)) return false;
    if (count < 1) return in.stop("Number of categories < 0, variable = " + number);
    if (count > shell::kCategorySlots) return in.stop(kTooManyCategories);
    state.cat_counts[v] = count;
    if (!in.text(line)) return false;
    const CategoryList list = parse_category_list(line);
    if (list.status == CategoryParse::kOutOfRange) return in.fail_at_line("number out of range");
    if (list.status == CategoryParse::kTooMany) return in.stop(kTooManyCategories);
    // A trailing value that was not found takes the slot after the last code,
    // which for a full list lies past the variable's slots.
    const std::size_t used =
        std::min(list.slots.size(), static_cast<std::size_t>(shell::kCategorySlots));
    std::copy_n(list.slots.begin(), used,
                state.cat_values.begin() + static_cast<std::ptrdiff_t>(v * shell::kCategorySlots));
    if (list.count != count) {
      return in.stop("Incorrect number of categories, variable = " + number);
    }
  }
  return in.skip(1);
}

bool holds_line_break(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// The first part of the description that the reader would not read back, as
// the message that says so; each check stands for one of the reader's stops.
std::optional<std::string> unreadable_part(const shell::SharedState& state) {
  if (state.num_vars < 1) return "Number of variables not valid";
  if (state.delin_code < kNoDelineator || state.delin_code > kLastDelineator) {
    return "Delineator not valid";
  }
  // The bound is written with 15 digits, which may round it beyond a double.
  if (!std::isfinite(state.na_bound) || !shell::real_value(number_line(state.na_bound))) {
    return "Valid value lower bound out of range";
  }
  if (state.header_flag < 0 || state.header_flag > 2) return "Header indicator not valid";
  const std::string sum_line = full_name(state, state.sum_file_name);
  if (trimmed(sum_line).empty()) return "Results file not set";
  // A line break in a name would move every line after it.
  if (holds_line_break(full_name(state, state.data_file_name))) {
    return "Data file name holds a line break";
  }
  if (state.use_weights < 0 && state.use_weights != kUseWeightsNotSet &&
      holds_line_break(state.weights_file_name)) {
    return "Weights file name holds a line break";
  }
  if (holds_line_break(sum_line)) return "Results file name holds a line break";
  const std::int32_t listed = listed_variables(state);
  for (std::int32_t i = 0; i < listed; ++i) {
    const auto v = static_cast<std::size_t>(i);
    const std::string number = signed_number_text(i + 1);
    const std::string& name = state.var_names[v];
    // A name the reader would refuse, or cut at a line break or a closing marker.
    if (std::optional<std::string> problem = variable_name_problem(name, i)) return problem;
    const std::int32_t type = state.var_types[v];
    if (!is_variable_type(type)) return "Variable type invalid, variable = " + number;
    // A categorical variable is read with its category lines, so it needs codes.
    if (is_categorical(type) && state.cat_counts[v] < 1) {
      return "Categories not set, variable = " + number;
    }
  }
  return std::nullopt;
}

// The lines of the file for the description in state.
std::string options_text(const shell::SharedState& state) {
  std::string text;
  const auto line = [&text](const std::string& content) {
    text += content;
    text += "\r\n";
  };
  line(kOptionsHeading);
  line("//input File");
  line(full_name(state, state.data_file_name));
  line("//Number of observations");
  line(number_line(state.num_obs));
  line("//Number of variables");
  line(number_line(state.num_vars));
  line("//Input delineator");
  line(number_line(state.delin_code));
  line("//Not appllicable bound");
  line(number_line(state.na_bound));
  line("//Header");
  line(number_line(state.header_flag));
  line("//Use weights");
  line(number_line(state.use_weights));
  // A weights variable that was chosen but not set (−2) has no file, and
  // reads back as that choice.
  if (state.use_weights < 0 && state.use_weights != kUseWeightsNotSet) {
    line("//Weights file");
    line(state.weights_file_name);
  }
  line("//Results file");
  line(full_name(state, state.sum_file_name));
  line("//Variable information");
  for (std::int32_t i = 0; i < state.num_vars; ++i) {
    const auto v = static_cast<std::size_t>(i);
    line(std::string("//Variable ") + kOpenMarker + state.var_names[v] + kCloseMarker);
    line("//Variable type");
    line(number_line(state.var_types[v]));
    const std::int32_t count = std::min(state.cat_counts[v], shell::kCategorySlots);
    if (is_categorical(state.var_types[v]) && count > 0) {
      line("//Categories");
      line(number_line(count));
      std::string codes = " ";
      for (std::int32_t k = 0; k < count; ++k) {
        codes += ' ';
        codes += shell::plain_number_text(
            state.cat_values[v * shell::kCategorySlots + static_cast<std::size_t>(k)]);
      }
      line(codes);
    }
    line("//End of variable");
  }
  line("//End of file");
  return text;
}

// The weights: none, a weights variable (chosen, or chosen but not set) or a weights
// file, whose name is on the next line.
bool read_weights_choice(shell::SharedState& state, OptionsView& view, OptionsReader& in,
                         const std::string& source) {
  if (!in.skip(1) || !in.integer(state.use_weights)) return false;
  const std::string work_folder = state.work_path + kPathSeparator;
  if (state.use_weights == kUseWeightsNone) {
    view.select_no_weights();
    view.show_weights_file(work_folder);
  } else if (state.use_weights > 0 || state.use_weights == kUseWeightsNotSet) {
    if (state.use_weights > state.num_vars) view.message("Weight variable not valid");
    view.select_weights_variable();
    view.show_weights_file(work_folder);
    // −2 is a weights variable chosen but not set: an empty box says so.
    view.show_weights_variable(state.use_weights > 0 ? shell::plain_number_text(state.use_weights)
                                                     : std::string());
  } else {
    std::string line;
    if (!in.skip(1) || !in.text(line)) return false;
    state.weights_file_name = inside_folder_of(source, trimmed(line));
    view.select_weights_file();
    state.use_weights = kUseWeightsFile;
    view.show_weights_file(state.weights_file_name);
  }
  return true;
}

}  // namespace

void StateOptionsView::show_options_name(const std::string& text) {
  state_.options_save_name = text;
}

void StateOptionsView::show_observations(const std::string& text) {
  take_observations(state_, text, sink_);
}

void StateOptionsView::show_variables(const std::string& text) {
  take_variables(state_, text, sink_);
  state_.cur_var = 0;
}

bool StateOptionsView::select_delineator(std::int32_t code) {
  if (code < kNoDelineator || code > kLastDelineator) return false;
  if (code >= kFirstDelineator) state_.delin_code = code;
  return true;
}

void StateOptionsView::show_na_bound(const std::string& text) {
  take_na_bound(state_, text, sink_);
}

bool StateOptionsView::show_header(std::int32_t value) {
  if (value < 0 || value > 2) return false;
  state_.header_flag = value;
  return true;
}

void StateOptionsView::select_no_weights() { state_.use_weights = kUseWeightsNone; }

void StateOptionsView::select_weights_file() { state_.use_weights = kUseWeightsFile; }

void StateOptionsView::show_weights_file(const std::string& text) {
  state_.weights_file_name = text;
}

void StateOptionsView::show_weights_variable(const std::string& text) {
  take_weights_variable(state_, text, sink_);
}

void StateOptionsView::refill_variable_list() { state_.cur_var = 0; }

void StateOptionsView::show_sum_file(const std::string& text) { state_.sum_file_name = text; }

bool write_options_file(const shell::SharedState& state, MessageSink& sink) {
  if (state.data_file_name.empty()) {
    sink.message("Data file not set");
    return false;
  }
  if (state.num_vars == 0) {
    sink.message("Number of variables not set");
    return false;
  }
  if (state.num_obs == 0) {
    sink.message("Number of observations not set");
    return false;
  }
  if (const std::optional<std::string> refused = unreadable_part(state)) {
    sink.message(*refused);
    return false;
  }
  if (state.use_weights == kUseWeightsNotSet) sink.message("Weight variable not set");
  if (state.delin_code == kNoDelineator) sink.message("Delineator not set");
  if (!tables_cover_variables(state)) {
    sink.message(kTablesDoNotCover);
    return false;
  }
  const std::string target = full_name(state, state.options_save_name);
  const std::string text = options_text(state);
  File file(std::fopen(target.c_str(), "wb"));
  if (file == nullptr) {
    sink.message("Cannot create the options file " + target + ": " + std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  const int write_error = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed) {
    sink.message("Cannot write the options file " + target + ": " +
                 std::strerror(written ? errno : write_error));
    return false;
  }
  return true;
}

bool read_options_file(shell::SharedState& state, OptionsView& view) {
  const std::string source = full_name(state, state.options_load_name);
  view.show_options_name(source);
  state.names_hold_path = 1;
  OptionsReader in(source, view);
  if (!in.open()) return false;

  std::string line;
  if (!in.skip(2) || !in.text(line)) return false;
  // A name without its folder lies beside the options file, wherever the
  // program was started.
  state.data_file_name = inside_folder_of(source, trimmed(line));

  if (!in.skip(1) || !in.integer(state.num_obs)) return false;
  if (state.num_obs < 1) view.message("Number of observations not valid");
  view.show_observations(signed_number_text(state.num_obs));

  if (!in.skip(1) || !in.integer(state.num_vars)) return false;
  if (state.num_vars < 1) return in.stop("Number of variables not valid");
  // Each variable takes at least four lines: a number of variables that the
  // rest of the file cannot hold is not valid, and no tables are made for it.
  const long left = in.bytes_left();
  if (left >= 0 && 4 * static_cast<std::int64_t>(state.num_vars) - 1 > left) {
    return in.stop("Number of variables not valid");
  }
  view.show_variables(signed_number_text(state.num_vars));
  if (!make_variable_tables(state, state.num_vars)) return in.stop(kNoMemoryForTables);

  if (!in.skip(1) || !in.integer(state.delin_code)) return false;
  if (state.delin_code < kFirstDelineator || state.delin_code > kLastDelineator) {
    view.message("Delineator not valid");
  }
  if (!view.select_delineator(state.delin_code)) {
    return in.fail_at_line("the delineator list has no entry " + std::to_string(state.delin_code));
  }

  if (!in.skip(1) || !in.real(state.na_bound)) return false;
  view.show_na_bound(signed_number_text(state.na_bound));

  if (!in.skip(1) || !in.integer(state.header_flag)) return false;
  if (state.header_flag != 0 && state.header_flag != 1) view.message("Header indicator not valid");
  if (!view.show_header(state.header_flag)) {
    return in.fail_at_line("the header box has no state " + std::to_string(state.header_flag));
  }

  if (!read_weights_choice(state, view, in, source)) return false;

  if (!in.skip(1) || !in.text(line)) return false;
  state.sum_file_name = inside_folder_of(source, trimmed(line));
  if (state.sum_file_name.empty()) return in.stop("Error in results file name");

  if (!in.skip(1)) return false;
  for (std::int32_t i = 0; i < state.num_vars; ++i) {
    state.cur_var = i;
    if (!read_variable(state, in, i)) return false;
  }

  view.refill_variable_list();
  in.close();
  view.show_sum_file(state.sum_file_name);
  return true;
}

}  // namespace olvaren::summary
