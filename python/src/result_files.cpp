#include "python/src/result_files.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/text_cursor.h"

namespace olvaren::python {
namespace {

constexpr double kNotAvailable = std::numeric_limits<double>::quiet_NaN();

// The next word of text after blanks, moving text past it; empty at the end.
std::string_view next_word(std::string_view& text) {
  const std::size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  const std::size_t end = std::min(text.find_first_of(" \t\r"), text.size());
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

bool read_number(std::string_view word, double& value) {
  if (word == ".") {
    value = kNotAvailable;
    return true;
  }
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

bool read_whole(std::string_view word, std::int64_t& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

}  // namespace

std::optional<std::string> read_differences(const std::string& path, Differences& differences) {
  InputFile file;
  if (!file.open(path.c_str())) return "cannot open the differences file " + path;
  LineReader reader(file.get());
  Line line;
  bool started = false;
  while (reader.next_line(line) == ReadStatus::kOk) {
    std::string_view text(line.text, line.length);
    if (!started) {
      if (text.rfind("<Not complete", 0) == 0) return "the differences file is not complete";
      started = text.rfind("<Start of Edits>", 0) == 0;
      continue;
    }
    if (text.rfind("<End of Edits>", 0) == 0) return std::nullopt;
    std::int64_t record = 0;
    std::int64_t variable = 0;
    double first = 0.0;
    double second = 0.0;
    if (!read_whole(next_word(text), record) || !read_whole(next_word(text), variable) ||
        !read_number(next_word(text), first) || !read_number(next_word(text), second)) {
      return "a line of the differences file " + path + " is not a difference";
    }
    differences.records.push_back(record);
    differences.variables.push_back(variable);
    differences.first.push_back(first);
    differences.second.push_back(second);
  }
  return "the differences file " + path + " has no end line";
}

std::optional<std::string> read_summary_table(const std::string& path, SummaryTable& table) {
  InputFile file;
  if (!file.open(path.c_str())) return "cannot open the summary statistics file " + path;
  TextCursor cursor(file.get());
  SummaryStatistics summary;
  if (!read_summary(cursor, summary).ok()) {
    return "the summary statistics file " + path + " cannot be read";
  }
  table.num_obs = summary.num_obs;
  table.total_weight = summary.total_weight;
  table.use_weights = summary.use_weights;
  const auto count = static_cast<std::int32_t>(summary.variables.size());
  for (std::int32_t v = 0; v < count; ++v) {
    const VariableInfo& info = summary.variables[static_cast<std::size_t>(v)];
    SummaryVariable variable;
    variable.name = std::string(summary.name(v));
    variable.type = info.type;
    const std::int32_t* codes = summary.codes_of(v);
    variable.codes.assign(codes, codes + info.ncat);
    variable.iqr = info.iqr;
    variable.s1 = info.s1;
    variable.s2 = info.s2;
    variable.m = info.m;
    variable.q = info.q;
    variable.var = info.var;
    table.variables.push_back(variable);
  }
  return std::nullopt;
}

}  // namespace olvaren::python
