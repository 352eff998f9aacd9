#include "workflow/describe/data_description.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/records.h"
#include "engine/common/values.h"
#include "workflow/common/number_text.h"
#include "workflow/summary/editor_fields.h"

namespace olvaren::scripted {
namespace {

// Lines looked at to choose the delineator and the header.
constexpr std::size_t kSampleLines = 50;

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

// A field that holds text other than one number (a name of a header line).
bool is_text_field(const std::string& field) {
  if (field.empty()) return false;
  double value = 0.0;
  const char* begin = field.data() + (field[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, field.data() + field.size(), value);
  return error != std::errc() || end != field.data() + field.size();
}

std::vector<std::string> fields_of(std::string line, std::int32_t delin) {
  std::vector<std::string> fields;
  (void)mask_quoted(line.data(), line.size(), delin);
  FieldCursor cursor(line.data(), line.size(), delin);
  const char* field = nullptr;
  std::size_t length = 0;
  while (cursor.next(field, length)) fields.push_back(trimmed(field, length));
  if (delin == kBlank && !fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

// The delineator under which the sample lines split into one and the same number
// of fields, more than one, tab first, then comma, then blank.
std::int32_t detect_delineator(const std::vector<std::string>& sample, std::string& reason) {
  for (const std::int32_t delin : {kTab, kComma}) {
    std::size_t fields = 0;
    bool steady = true;
    for (const std::string& line : sample) {
      const std::size_t count = fields_of(line, delin).size();
      if (fields == 0) fields = count;
      steady = steady && count == fields;
    }
    if (steady && fields > 1) {
      reason = std::string("each of the first ") + std::to_string(sample.size()) + " data lines" +
               " splits into " + std::to_string(fields) + " fields at " +
               (delin == kTab ? "tabs" : "commas");
      return delin;
    }
  }
  reason =
      "the lines split into the same fields neither at tabs nor at commas, so blanks "
      "separate the fields";
  return kBlank;
}

std::size_t text_fields(const std::vector<std::string>& fields) {
  return static_cast<std::size_t>(std::count_if(fields.begin(), fields.end(), is_text_field));
}

// Counts a variable's values: whole numbers and their distinct values, as far
// as a nominal guess needs them.
struct ColumnTally {
  std::int64_t valid = 0;
  bool whole = true;
  std::vector<double> distinct;  // at most kMostGuessedCategories + 1
  double smallest = std::numeric_limits<double>::infinity();

  void add(double value) {
    if (value == kMissing) return;
    smallest = std::min(smallest, value);
    ++valid;
    if (!whole) return;
    if (value != std::floor(value) || std::fabs(value) > 2147483647.0) {
      whole = false;
      return;
    }
    if (distinct.size() <= kMostGuessedCategories &&
        std::find(distinct.begin(), distinct.end(), value) == distinct.end()) {
      distinct.push_back(value);
    }
  }
};

// The first non-empty lines of the file, header included.
std::optional<std::string> read_sample(const std::string& path, std::vector<std::string>& sample) {
  InputFile file;
  if (!file.open(path.c_str())) return "cannot open the data file " + path;
  LineReader reader(file.get());
  Line line;
  while (sample.size() < kSampleLines && reader.next_line(line) == ReadStatus::kOk) {
    if (line.length > 0) sample.emplace_back(line.text, line.length);
  }
  if (sample.empty()) return path + " holds no data line";
  return std::nullopt;
}

// The delineator given, or the one the data lines of the sample split at.
void choose_delineator(const std::vector<std::string>& sample, const DescribeChoices& choices,
                       DataDescription& description) {
  if (choices.delin_code) {
    description.delin_code = *choices.delin_code;
    return;
  }
  // A header line may split differently (names with blanks); check the data lines.
  std::string reason;
  description.delin_code = detect_delineator(
      std::vector<std::string>(sample.begin() + (sample.size() > 1 ? 1 : 0), sample.end()), reason);
  description.guesses.push_back("Delineator: " +
                                std::string(description.delin_code == kTab     ? "tab"
                                            : description.delin_code == kComma ? "comma"
                                                                               : "blank") +
                                ", because " + reason + ".");
}

// The header line given, or one when the first line holds more names than the
// second.
void choose_header(const std::vector<std::string>& sample, const std::vector<std::string>& first,
                   const DescribeChoices& choices, DataDescription& description) {
  if (choices.header) {
    description.header = *choices.header;
    return;
  }
  const std::size_t first_text = text_fields(first);
  const std::size_t second_text =
      sample.size() > 1 ? text_fields(fields_of(sample[1], description.delin_code)) : 0;
  description.header = first_text > second_text;
  description.guesses.push_back(
      description.header
          ? "Header line: yes, because the first line holds " + std::to_string(first_text) +
                " names where the data lines hold numbers."
          : std::string("Header line: no, because the first line holds numbers like the others."));
}

// What a pass over every record finds of the file's size: the data lines up to
// the last one that is not empty, and the fields of the first data line that
// has any.
struct RecordCount {
  std::int64_t data_lines = 0;
  std::size_t fields = 0;
};

// Reads every record with the record rules of the engines, counts them, and
// hands each non-empty data line to take_line(text, length), once the number of
// fields is known.
template <class TakeLine>
std::optional<std::string> count_records(const std::string& path,
                                         const DataDescription& description, RecordCount& count,
                                         TakeLine take_line) {
  InputFile file;
  if (!file.open(path.c_str())) return "cannot open the data file " + path;
  LineReader reader(file.get());
  Line line;
  if (description.header && reader.next_line(line) != ReadStatus::kOk)
    return path + " holds no data line";
  std::int64_t lines = 0;
  for (;;) {
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kNoMemory) return "no memory to read " + path;
    if (status == ReadStatus::kEnd) break;
    ++lines;
    if (line.length == 0) continue;
    count.data_lines = lines;
    if (count.fields == 0) {
      count.fields = fields_of(std::string(line.text, line.length), description.delin_code).size();
    }
    take_line(line.text, line.length);
  }
  if (count.data_lines == 0 || count.fields == 0) return path + " holds no data line";
  if (count.data_lines > std::numeric_limits<std::int32_t>::max())
    return path + " has too many records";
  return std::nullopt;
}

// Adds the values of one data line to the tallies of its variables.
void tally_line(char* text, std::size_t length, std::int32_t delin,
                std::vector<ColumnTally>& tallies) {
  (void)mask_quoted(text, length, delin);
  FieldCursor cursor(text, length, delin);
  const char* field = nullptr;
  std::size_t field_length = 0;
  for (std::size_t v = 0; v < tallies.size() && cursor.next(field, field_length); ++v) {
    tallies[v].add(field_value(field, field_length, DigitSet::kDigits));
  }
}

void take_counts(const RecordCount& count, DataDescription& description) {
  description.num_obs = static_cast<std::int32_t>(count.data_lines);
  description.num_vars = static_cast<std::int32_t>(count.fields);
  description.guesses.push_back(std::to_string(count.data_lines) +
                                " records: the data lines up to the last "
                                "one that is not empty; " +
                                std::to_string(count.fields) +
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

// The names of the header line; without one, the names the variable information
// editor gives.
void take_names(const std::vector<std::string>& first, std::size_t num_vars,
                DataDescription& description) {
  for (std::size_t v = 0; v < num_vars; ++v) {
    VariableGuess guess;
    guess.name = description.header && v < first.size()
                     ? first[v]
                     : summary::default_variable_name(static_cast<std::int32_t>(v));
    description.variables.push_back(std::move(guess));
  }
}

// A type per variable from its tally: nominal with its codes at or above the
// bound, or continuous (the record identifier always).
void guess_types(const std::vector<ColumnTally>& tallies, DataDescription& description) {
  std::size_t nominal = 0;
  for (std::size_t v = 0; v < tallies.size(); ++v) {
    const ColumnTally& tally = tallies[v];
    VariableGuess& guess = description.variables[v];
    std::vector<double> distinct;
    for (const double value : tally.distinct) {
      if (value >= description.na_bound) distinct.push_back(value);
    }
    guess.valid_values = tally.valid;
    guess.distinct_values = static_cast<std::int64_t>(tally.distinct.size());
    if (v > 0 && tally.whole && !distinct.empty() &&
        tally.distinct.size() <= kMostGuessedCategories &&
        static_cast<std::int64_t>(distinct.size()) < tally.valid) {
      guess.type = code(VariableType::kNominal);
      std::sort(distinct.begin(), distinct.end());
      for (const double code : distinct) guess.codes.push_back(static_cast<std::int32_t>(code));
      ++nominal;
    }
  }
  description.guesses.push_back(
      std::to_string(nominal) + " nominal " + (nominal == 1 ? "variable" : "variables") +
      ": whole numbers with at most " + std::to_string(kMostGuessedCategories) +
      " distinct values, one at least repeated; the others continuous (column 1, the record "
      "identifier, always). Ordered categories are to be marked ordinal by hand.");
}

}  // namespace

std::optional<std::string> describe_data_file(const std::string& path,
                                              const DescribeChoices& choices,
                                              DataDescription& description) {
  description = DataDescription{};
  // The shape of the file: delineator, header line, records and fields.
  std::vector<std::string> sample;
  if (std::optional<std::string> problem = read_sample(path, sample)) return problem;
  choose_delineator(sample, choices, description);
  const std::vector<std::string> first = fields_of(sample[0], description.delin_code);
  choose_header(sample, first, choices, description);
  RecordCount count;
  std::vector<ColumnTally> tallies;
  const auto tally = [&](char* text, std::size_t length) {
    if (tallies.empty()) tallies.resize(count.fields);
    tally_line(text, length, description.delin_code, tallies);
  };
  if (std::optional<std::string> problem = count_records(path, description, count, tally))
    return problem;
  take_counts(count, description);

  // What the values suggest: the bound, the names, and a type per variable.
  choose_bound(tallies, choices, description);
  take_names(first, count.fields, description);
  guess_types(tallies, description);
  return std::nullopt;
}

}  // namespace olvaren::scripted
