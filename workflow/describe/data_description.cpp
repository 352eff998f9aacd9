#include "workflow/describe/data_description.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <tuple>

#include "engine/common/records.h"
#include "engine/common/values.h"
#include "engine/common/variable_name.h"
#include "workflow/common/number_text.h"
#include "workflow/common/shared_state.h"
#include "workflow/shape/data_shape.h"
#include "workflow/shape/european_csv.h"
#include "workflow/summary/editor_fields.h"

namespace olvaren::scripted {
namespace {

// Codes of a proposed nominal variable from this size on look like measured
// values (coordinates, amounts) rather than categories.
constexpr double kLargestPlainCode = 100.0;

// Counts a variable's values: whole numbers and their distinct values, as far
// as a nominal guess (or an ordinal choice) needs them.
struct ColumnTally {
  std::size_t most_distinct = kMostGuessedCategories + 1;
  std::optional<double> bound;  // the bound given, to count the values below it
  std::int64_t valid = 0;
  std::int64_t below_bound = 0;
  bool whole = true;
  std::vector<double> distinct;  // at most most_distinct
  double smallest = std::numeric_limits<double>::infinity();

  void add(double value) {
    if (value == kMissing) return;
    smallest = std::min(smallest, value);
    ++valid;
    if (bound && value < *bound) ++below_bound;
    if (!whole) return;
    if (value != std::floor(value) || std::fabs(value) > 2147483647.0) {
      whole = false;
      return;
    }
    if (distinct.size() < most_distinct &&
        std::find(distinct.begin(), distinct.end(), value) == distinct.end()) {
      distinct.push_back(value);
    }
  }
};

// The description's view of the data lines: each one's values into the tallies.
class TallyLines : public shape::DataLineVisitor {
 public:
  TallyLines(const shape::DataShape& shape, const ColumnTally& empty,
             std::vector<ColumnTally>& tallies)
      : shape_(shape), empty_(empty), tallies_(tallies) {}

  void data_line(char* text, std::size_t length) override {
    if (tallies_.empty()) tallies_.assign(shape_.fields, empty_);
    (void)mask_quoted(text, length, shape_.delin);
    FieldCursor cursor(text, length, shape_.delin);
    const char* field = nullptr;
    std::size_t field_length = 0;
    for (std::size_t v = 0; v < tallies_.size() && cursor.next(field, field_length); ++v) {
      tallies_[v].add(field_value(field, field_length, DigitSet::kDigits));
    }
  }

 private:
  const shape::DataShape& shape_;
  ColumnTally empty_;
  std::vector<ColumnTally>& tallies_;
};

void choose_delineator(const shape::DataShape& shape, DataDescription& description) {
  description.delin_code = shape.delin;
  if (!shape.delin_found) return;
  description.guesses.push_back("Delineator: " + std::string(shape::delineator_word(shape.delin)) +
                                ", because " + shape.delin_reason + ".");
}

void choose_header(const shape::DataShape& shape, DataDescription& description) {
  description.header = shape.header;
  if (!shape.header_found) return;
  description.guesses.push_back(
      description.header
          ? "Header line: yes, because the first line holds " +
                std::to_string(shape.first_line_text) + " names where the data lines hold numbers."
          : std::string("Header line: no, because the first line holds numbers like the others."));
}

// A file whose lines split evenly at semicolons, which the engines do not read
// as it is: a message that says so and shows how to convert it (the commands
// of the command-line tool convert it themselves before they describe it).
std::optional<std::string> semicolon_file(const std::string& path, const shape::DataShape& shape) {
  const std::optional<shape::EuropeanLayout> layout = shape::european_layout(shape);
  if (!layout) return std::nullopt;
  const bool decimal_commas = layout->decimal_comma;
  std::string message = path + " is separated by semicolons";
  message += decimal_commas ? ", with decimal commas (2,5 for 2.5)," : "";
  message += " which the tools do not read: they take blanks, tabs or commas between the fields ";
  message += "and a decimal point. Convert it to a comma-separated file, for instance:\n";
  const std::filesystem::path source(path);
  const std::string out = (source.parent_path() / (source.stem().string() + "_comma.csv")).string();
  if (decimal_commas) {
    message += "  sed -e 's/,/./g' -e 's/;/,/g' " + path + " > " + out + "\n";
    message +=
        "  R:      write.csv(read.csv2(\"" + path + "\"), \"" + out + "\", row.names = FALSE)\n";
    message += "  pandas: pandas.read_csv(\"" + path + "\", sep=\";\", decimal=\",\").to_csv(\"" +
               out + "\", index=False)\n";
  } else {
    message += "  sed -e 's/;/,/g' " + path + " > " + out + "\n";
  }
  message += "and describe " + out + ".";
  return message;
}

void take_counts(const shape::DataShape& shape, DataDescription& description) {
  description.num_obs = static_cast<std::int32_t>(shape.records);
  description.num_vars = static_cast<std::int32_t>(shape.fields);
  description.guesses.push_back(std::to_string(shape.records) +
                                " records: the data lines up to the last "
                                "one that is not empty; " +
                                std::to_string(shape.fields) +
                                " variables: the fields of the first data line.");
}

// The bound given, or one below the smallest value when a value is negative.
void choose_bound(const std::vector<ColumnTally>& tallies, const DescribeChoices& choices,
                  DataDescription& description) {
  double smallest = std::numeric_limits<double>::infinity();
  for (const ColumnTally& tally : tallies) smallest = std::min(smallest, tally.smallest);
  if (choices.na_bound) {
    description.na_bound = *choices.na_bound;
  } else if (smallest < 0) {
    // Negative values may be codes for "not available" (-9, -999); the user decides.
    description.na_bound = std::floor(smallest) - 1;
    description.na_bound_guessed = true;
    description.guesses.push_back(
        "Valid value lower bound:" + shell::signed_number_text(description.na_bound) +
        ", below the smallest value; if negative values mark cells that are "
        "not available, raise it above them.");
  } else {
    description.guesses.push_back("Valid value lower bound: 0, as no value is negative.");
  }
}

// A field without the blanks and tabs around it and without enclosing quotes.
std::string trimmed(const char* text, std::size_t length) {
  std::size_t begin = 0;
  while (begin < length && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (length > begin && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
  std::string field(text + begin, length - begin);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  return field;
}

// The fields of a line as the file holds them: the texts that fields_of takes,
// before the delineators inside quotes became '_'.
std::vector<std::string> unmasked_fields(const std::string& line, std::int32_t delin) {
  std::string masked = line;
  (void)mask_quoted(masked.data(), masked.size(), delin);
  std::vector<std::string> fields;
  FieldCursor cursor(masked.data(), masked.size(), delin);
  const char* field = nullptr;
  std::size_t length = 0;
  while (cursor.next(field, length)) {
    fields.push_back(trimmed(line.data() + (field - masked.data()), length));
  }
  return fields;
}

// The names of the header line; without one, the names the variable information
// editor gives.
std::vector<std::string> column_names(const shape::DataShape& shape) {
  std::vector<std::string> names;
  for (std::size_t v = 0; v < shape.fields; ++v) {
    names.push_back(shape.header && v < shape.first_fields.size()
                        ? shape.first_fields[v]
                        : summary::default_variable_name(static_cast<std::int32_t>(v)));
  }
  return names;
}

// The column a user named by number (from 1) or by name; a message when none is.
std::optional<std::string> find_column(const std::string& option, const std::string& name,
                                       const std::vector<std::string>& names, std::size_t& column) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found != names.end()) {
    column = static_cast<std::size_t>(found - names.begin());
    return std::nullopt;
  }
  const std::optional<std::int32_t> number = shell::integer_value(name);
  if (number && *number >= 1 && static_cast<std::size_t>(*number) <= names.size()) {
    column = static_cast<std::size_t>(*number - 1);
    return std::nullopt;
  }
  return option + ": no variable " + name + " among the " + std::to_string(names.size()) +
         " variables (give a number from 1 or a name of the header line)";
}

// The types the user chose per column: 0 none, else the type's code.
std::optional<std::string> chosen_types(const ColumnChoices& choices,
                                        const std::vector<std::string>& names,
                                        std::vector<std::int32_t>& types) {
  types.assign(names.size(), 0);
  for (const auto& [option, list, type] :
       {std::tuple{"--ordinal", &choices.ordinal, VariableType::kOrdinal},
        std::tuple{"--continuous", &choices.continuous, VariableType::kContinuous}}) {
    for (const std::string& name : *list) {
      std::size_t column = 0;
      if (auto problem = find_column(option, name, names, column)) return problem;
      types[column] = code(type);
    }
  }
  return std::nullopt;
}

// The codes at or above the bound among the distinct values, ascending.
std::vector<std::int32_t> codes_of(const ColumnTally& tally, double bound) {
  std::vector<std::int32_t> codes;
  for (const double value : tally.distinct) {
    if (value >= bound) codes.push_back(static_cast<std::int32_t>(value));
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// Refuses a name of the header line that no file could hold, naming its column,
// and reports a name changed on the way (a delineator inside quotes).
std::optional<std::string> check_names(const shape::DataShape& shape,
                                       const std::vector<std::string>& names,
                                       DataDescription& description) {
  if (!shape.header || shape.sample.empty()) return std::nullopt;
  const std::vector<std::string> as_written =
      unmasked_fields(shape.sample[0], description.delin_code);
  for (std::size_t v = 0; v < names.size() && v < shape.first_fields.size(); ++v) {
    const std::string column = std::to_string(v + 1);
    if (const NameFault fault = name_fault(names[v]); fault != NameFault::kNone) {
      return "The name of column " + column + " in the header line " + name_fault_text(fault) +
             ": no options file or results table could hold it; rename it in the header line";
    }
    if (v < as_written.size() && as_written[v] != names[v]) {
      description.guesses.push_back("Name of column " + column + ": \"" + as_written[v] +
                                    "\" is taken as \"" + names[v] +
                                    "\", as a delineator inside a name would split the line.");
    }
  }
  return std::nullopt;
}

// A type per variable from its tally: nominal with its codes at or above the
// bound, or continuous (the record identifier always); the user's choices over
// the guesses.
std::optional<std::string> guess_types(const std::vector<ColumnTally>& tallies,
                                       const std::vector<std::int32_t>& chosen,
                                       DataDescription& description) {
  std::size_t nominal = 0;
  for (std::size_t v = 0; v < tallies.size(); ++v) {
    const ColumnTally& tally = tallies[v];
    VariableGuess& guess = description.variables[v];
    const std::vector<std::int32_t> codes = codes_of(tally, description.na_bound);
    guess.valid_values = tally.valid;
    guess.distinct_values =
        static_cast<std::int64_t>(std::min(tally.distinct.size(), kMostGuessedCategories + 1));
    if (chosen[v] == code(VariableType::kOrdinal)) {
      if (!tally.whole || codes.empty() || tally.distinct.size() > shell::kCategorySlots) {
        return "--ordinal: variable " + std::to_string(v + 1) + " (" + guess.name +
               ") does not hold at most " + std::to_string(shell::kCategorySlots) +
               " whole-number codes";
      }
      guess.type = code(VariableType::kOrdinal);
      guess.codes = codes;
    } else if (chosen[v] == 0 && v > 0 && tally.whole && !codes.empty() &&
               tally.distinct.size() <= kMostGuessedCategories &&
               static_cast<std::int64_t>(codes.size()) < tally.valid) {
      guess.type = code(VariableType::kNominal);
      guess.codes = codes;
      ++nominal;
    }
  }
  description.guesses.push_back(
      std::to_string(nominal) + " nominal " + (nominal == 1 ? "variable" : "variables") +
      ": whole numbers with at most " + std::to_string(kMostGuessedCategories) +
      " distinct values, one at least repeated; the others continuous (column 1, the record "
      "identifier, always). Ordered categories are to be marked ordinal by hand.");
  return std::nullopt;
}

std::string column_words(std::size_t column, const std::string& name) {
  return "Column " + std::to_string(column + 1) + " (" + name + ")";
}

// Column 1 that is not a unique increasing record key, and the columns that hold text.
void flag_columns(const shape::DataShape& shape, const ColumnChoices& choices,
                  DataDescription& description) {
  if (!choices.id_column && shape.key_break != 0) {
    description.flags.push_back(
        column_words(0, description.variables[0].name) + " is not a record key: from record " +
        std::to_string(shape.key_break) +
        " on it does not hold a whole number above the one before. Column 1 identifies the "
        "records and is never evaluated; put an identifier first (1, 2, 3, ... will do), or "
        "give --id if this column identifies the records all the same.");
  }
  for (const shape::TextColumn& text : shape.text_columns) {
    if (text.column == 0 || text.column >= description.variables.size()) continue;
    description.flags.push_back(
        column_words(text.column, description.variables[text.column].name) + " holds text (\"" +
        text.example + "\" in record " + std::to_string(text.first_record) + ", " +
        std::to_string(text.fields) + (text.fields == 1 ? " field" : " fields") +
        " in all), not numbers: the tools read a field without digits as missing and one "
        "like A12 as 0. Recode it as numbers (mark it nominal) or leave it out.");
  }
}

// Proposed nominal variables whose codes look like measured values, and a
// given bound above values of the data.
void flag_values(const std::vector<ColumnTally>& tallies, const std::vector<std::int32_t>& chosen,
                 DataDescription& description) {
  std::int64_t below = 0;
  std::string below_names;
  for (std::size_t v = 0; v < tallies.size(); ++v) {
    const VariableGuess& guess = description.variables[v];
    if (tallies[v].below_bound > 0) {
      below += tallies[v].below_bound;
      below_names += (below_names.empty() ? "" : ", ") + guess.name;
    }
    if (chosen[v] != 0 || guess.type != code(VariableType::kNominal)) continue;
    const double low = guess.codes.front();
    const double high = guess.codes.back();
    if (std::max(std::fabs(low), std::fabs(high)) < kLargestPlainCode &&
        high - low < 2.0 * static_cast<double>(guess.codes.size())) {
      continue;
    }
    description.flags.push_back(
        column_words(v, guess.name) + " is proposed nominal with the codes " +
        std::to_string(guess.codes.front()) + " to " + std::to_string(guess.codes.back()) +
        ", which look like measured values or coordinates rather than categories; give "
        "--continuous " +
        std::to_string(v + 1) + " if they are.");
  }
  if (below > 0) {
    description.flags.push_back(
        "The valid value lower bound" + shell::signed_number_text(description.na_bound) +
        " is above " + std::to_string(below) + (below == 1 ? " value" : " values") + " of " +
        below_names + ", which would be taken as not available; give a lower --na-bound if " +
        (below == 1 ? "it is a valid value." : "they are valid values."));
  }
}

}  // namespace

std::optional<std::string> describe_data_file(const std::string& path,
                                              const DescribeChoices& choices,
                                              DataDescription& description,
                                              const ColumnChoices& columns) {
  description = DataDescription{};
  // The shape of the file: delineator, header line, records and fields.
  shape::ShapeChoices shape_choices;
  shape_choices.delin = choices.delin_code;
  shape_choices.header = choices.header;
  shape_choices.fallback_delin = kBlank;
  shape_choices.longest_line = shape::kLongestDescribedLine;
  shape::DataShape data;
  if (std::optional<std::string> problem = shape::read_data_shape(path, shape_choices, data))
    return problem;
  if (std::optional<std::string> problem = semicolon_file(path, data)) return problem;
  choose_delineator(data, description);
  choose_header(data, description);
  // The first data line gives the number of tallies; each counts the values
  // below the bound given, and the codes an ordinal variable may have.
  ColumnTally empty;
  empty.bound = choices.na_bound;
  if (!columns.ordinal.empty()) empty.most_distinct = shell::kCategorySlots + 1;
  std::vector<ColumnTally> tallies;
  TallyLines tally(data, empty, tallies);
  if (std::optional<std::string> problem = shape::read_every_record(path, data, &tally))
    return problem;
  take_counts(data, description);

  // What the values suggest: the bound, the names, and a type per variable.
  choose_bound(tallies, choices, description);
  const std::vector<std::string> names = column_names(data);
  if (auto problem = check_names(data, names, description)) return problem;
  for (const std::string& name : names) {
    VariableGuess guess;
    guess.name = name;
    description.variables.push_back(std::move(guess));
  }
  std::vector<std::int32_t> chosen;
  if (auto problem = chosen_types(columns, names, chosen)) return problem;
  if (!columns.weights.empty()) {
    std::size_t column = 0;
    if (auto problem = find_column("--weights", columns.weights, names, column)) return problem;
    description.weights_variable = static_cast<std::int32_t>(column + 1);
  }
  if (auto problem = guess_types(tallies, chosen, description)) return problem;
  flag_columns(data, columns, description);
  flag_values(tallies, chosen, description);
  return std::nullopt;
}

}  // namespace olvaren::scripted
