#include "workflow/convert/converted_data.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/common/values.h"

namespace olvaren::convert {
namespace {

// Bytes gathered before they go to the file.
constexpr std::size_t kFlushAt = 1 << 16;

}  // namespace

std::optional<std::string> ConvertedDataWriter::begin(const SourceDescription& description) {
  if (auto problem = plan_columns(description, choices_, texts_, plan_)) return problem;
  if (!file_.create(path_.c_str())) return "cannot create the data file " + path_;
  line_.reserve(kFlushAt * 2);
  for (std::size_t c = 0; c < plan_.columns.size(); ++c) {
    if (c > 0) line_ += ',';
    line_ += plan_.columns[c].name;
  }
  line_ += kLineEnd;
  return std::nullopt;
}

void ConvertedDataWriter::put_number(double value) {
  if (is_missing(value)) {
    line_ += '.';
    return;
  }
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  line_.append(text, static_cast<std::size_t>(end - text));
  if (value < smallest_) smallest_ = value;
}

std::optional<std::string> ConvertedDataWriter::record(const SourceRecord& values) {
  ++records_;
  for (std::size_t c = 0; c < plan_.columns.size(); ++c) {
    OutputColumn& column = plan_.columns[c];
    if (c > 0) line_ += ',';
    if (column.source < 0) {
      put_number(static_cast<double>(records_));
      continue;
    }
    const auto at = static_cast<std::size_t>(column.source);
    if (!column.text_codes.empty()) {
      const auto code = column.text_codes.find(values.texts[at]);
      put_number(code == column.text_codes.end() ? kMissing : code->second);
      continue;
    }
    const double value = values.numbers[at];
    if (c == 0) {
      // The file's own identifier: whole numbers, each above the one before.
      if (is_missing(value) || std::floor(value) != value ||
          (records_ > 1 && value <= last_identifier_)) {
        return "--id: the first variable '" + column.name + "' does not identify record " +
               std::to_string(records_) +
               " by a whole number above the one before; leave out --id to number the records";
      }
      last_identifier_ = value;
    }
    put_number(value);
    if (!is_missing(value) && !column.fraction_seen && column.seen.size() <= kMostCodes) {
      if (std::floor(value) != value) {
        column.fraction_seen = true;
      } else {
        column.seen.insert(value);
      }
    }
  }
  line_ += kLineEnd;
  if (line_.size() >= kFlushAt) {
    file_.write(line_.data(), line_.size());
    line_.clear();
  }
  return std::nullopt;
}

std::optional<std::string> ConvertedDataWriter::finish() {
  file_.write(line_.data(), line_.size());
  line_.clear();
  if (!file_.finish()) return "cannot write the data file " + path_;
  return std::nullopt;
}

double ConvertedDataWriter::na_bound() const {
  return smallest_ < 0.0 ? std::floor(smallest_) - 1.0 : 0.0;
}

std::optional<std::string> TextGatherer::begin(const SourceDescription& description) {
  for (std::size_t v = 0; v < description.variables.size(); ++v) {
    if (description.variables[v].text) texts_[static_cast<int>(v)];
  }
  return std::nullopt;
}

std::optional<std::string> TextGatherer::record(const SourceRecord& values) {
  for (auto& [variable, seen] : texts_) {
    const std::string& text = values.texts[static_cast<std::size_t>(variable)];
    if (!text.empty() && seen.size() <= kMostCodes) seen.insert(text);
  }
  return std::nullopt;
}

}  // namespace olvaren::convert
