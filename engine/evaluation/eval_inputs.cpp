#include "engine/evaluation/eval_inputs.h"

#include <cmath>
#include <limits>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/evaluation/eval_allocations.h"

namespace olvaren {
namespace {

constexpr ErrorPair summary_error(std::int32_t item) {
  return ErrorPair{code(EvaluationCode::kSummaryFile), item};
}

std::int32_t saturate_to_int32(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// The text after opening up to closing, to the end of the line when closing is
// absent; empty when opening is absent.
std::string_view between(std::string_view line, std::string_view opening,
                         std::string_view closing) {
  const std::size_t start = line.find(opening);
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start + opening.size());
  const std::size_t stop = line.find(closing);
  return stop == std::string_view::npos ? line : line.substr(0, stop);
}

bool append_text(GrowingArray<char>& text, std::string_view piece) {
  for (const char c : piece) {
    if (!text.push_back(c)) return false;
  }
  return true;
}

// Reads one number of the summary statistics file; a text that is no number and
// the end of the file are both "unreadable".
[[nodiscard]] bool read_real(TextCursor& source, double& value, bool& no_memory_met) {
  const TextStatus status = source.read_real(value);
  if (status == TextStatus::kNoMemory) no_memory_met = true;
  return status == TextStatus::kOk;
}

[[nodiscard]] bool read_integer(TextCursor& source, std::int64_t& value, bool& no_memory_met) {
  const TextStatus status = source.read_integer(value);
  if (status == TextStatus::kNoMemory) no_memory_met = true;
  return status == TextStatus::kOk;
}

[[nodiscard]] bool skip_line(TextCursor& source, bool& no_memory_met) {
  const TextStatus status = source.skip_line();
  if (status == TextStatus::kNoMemory) no_memory_met = true;
  return status == TextStatus::kOk;
}

// One variable block; a block that ends early is reported with the code of the
// check it could not reach.
ErrorPair read_variable(TextCursor& source, SummaryStatistics& summary, VariableInfo& info) {
  bool out_of_memory = false;
  const auto failed = [&](std::int32_t item) {
    return out_of_memory ? no_memory(kSummaryReaderBuffer) : summary_error(item);
  };

  std::string_view line;
  const TextStatus status = source.read_line(line);
  if (status == TextStatus::kNoMemory) return no_memory(kSummaryReaderBuffer);
  if (status != TextStatus::kOk) return summary_error(2);
  const std::string_view name = between(line, "<var>", "<\\var>");
  info.name_offset = summary.names.size();
  info.name_length = name.size();
  if (!append_text(summary.names, name)) return no_memory(kVariableNames);

  std::int64_t type = 0;
  if (!skip_line(source, out_of_memory) || !read_integer(source, type, out_of_memory)) {
    return failed(2);
  }
  info.type = saturate_to_int32(type);
  info.code_offset = summary.codes.size();

  if (info.type > code(VariableType::kContinuous)) {
    std::int64_t ncat = 0;
    if (!skip_line(source, out_of_memory) || !read_integer(source, ncat, out_of_memory) ||
        ncat <= 0) {
      return failed(4);
    }
    info.ncat = saturate_to_int32(ncat);
    for (std::int32_t k = 0; k < info.ncat; ++k) {
      std::int64_t code = 0;
      if (!read_integer(source, code, out_of_memory)) return failed(4);
      if (!summary.codes.push_back(saturate_to_int32(code))) return no_memory(kCategoryCodes);
    }
    if (!skip_line(source, out_of_memory) || !read_real(source, info.var, out_of_memory) ||
        info.var < 0.0) {
      return failed(5);
    }
    return kSuccess;
  }

  info.ncat = 0;
  const bool complete =
      skip_line(source, out_of_memory) && read_real(source, info.iqr, out_of_memory) &&
      skip_line(source, out_of_memory) && read_real(source, info.s1, out_of_memory) &&
      read_real(source, info.s2, out_of_memory) && read_real(source, info.m, out_of_memory) &&
      read_real(source, info.q, out_of_memory) && skip_line(source, out_of_memory) &&
      read_real(source, info.var, out_of_memory);
  if (!complete || info.s2 < 0.0 || info.q < 0.0 || info.var < 0.0 || info.iqr < 0.0) {
    return failed(6);
  }
  return kSuccess;
}

bool is_separator(char c) {
#if defined(_WIN32)
  if (c == '\\') return true;
#endif
  return c == '/';
}

// A name that is not absolute: no leading separator (nor, on Windows, a drive).
bool is_relative(const char* name) {
  if (name[0] == '\0' || is_separator(name[0])) return false;
#if defined(_WIN32)
  if (name[1] == ':') return false;
#endif
  return true;
}

// The length of the folder part of path, its last separator included; 0 for a
// bare name.
std::size_t folder_length(const char* path) {
  std::size_t length = 0;
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
    if (is_separator(path[i])) length = i + 1;
  }
  return length;
}

}  // namespace

ErrorPair read_summary(TextCursor& source, SummaryStatistics& summary) {
  bool out_of_memory = false;
  const auto failed = [&](std::int32_t item) {
    return out_of_memory ? no_memory(kSummaryReaderBuffer) : summary_error(item);
  };

  if (!skip_line(source, out_of_memory)) return failed(0);
  std::int64_t num_obs = 0;
  if (!skip_line(source, out_of_memory) || !read_integer(source, num_obs, out_of_memory) ||
      num_obs < 2) {
    return failed(1);
  }
  summary.num_obs = saturate_to_int32(num_obs);

  std::int64_t num_vars = 0;
  if (!skip_line(source, out_of_memory) || !read_integer(source, num_vars, out_of_memory) ||
      num_vars < 1) {
    return failed(2);
  }
  summary.num_vars = saturate_to_int32(num_vars);

  if (!skip_line(source, out_of_memory) ||
      !read_real(source, summary.total_weight, out_of_memory) || !(summary.total_weight >= 0.0)) {
    return failed(3);
  }

  for (std::int32_t v = 0; v < summary.num_vars; ++v) {
    if (!summary.variables.push_back(VariableInfo{})) return no_memory(kVariableTable);
    const ErrorPair outcome =
        read_variable(source, summary, summary.variables[static_cast<std::size_t>(v)]);
    if (!outcome.ok()) return outcome;
  }

  // A file that ends before its use-weights number does not describe its weights.
  std::int64_t use_weights = 0;
  if (!skip_line(source, out_of_memory) || !skip_line(source, out_of_memory) ||
      !read_integer(source, use_weights, out_of_memory)) {
    return failed(0);
  }
  summary.use_weights = use_weights;
  return kSuccess;
}

ErrorPair read_weights_file_name(TextCursor& source, GrowingArray<char>& name) {
  name.clear();
  std::string_view line;
  TextStatus status = source.skip_line();
  if (status == TextStatus::kOk) status = source.read_line(line);
  if (status == TextStatus::kNoMemory) return no_memory(kSummaryReaderBuffer);
  if (status == TextStatus::kOk && !append_text(name, between(line, "<file>", "<\\file>"))) {
    return no_memory(kWeightsFileName);
  }
  if (!name.push_back('\0')) return no_memory(kWeightsFileName);
  return kSuccess;
}

ErrorPair weights_file_path(const char* sum_file, const char* name, GrowingArray<char>& path) {
  path.clear();
  const std::size_t folder =
      sum_file == nullptr || !is_relative(name) ? 0 : folder_length(sum_file);
  if (folder > 0) {
    if (!append_text(path, std::string_view(sum_file, folder)) || !append_text(path, name) ||
        !path.push_back('\0')) {
      return no_memory(kWeightsFileName);
    }
    InputFile beside;
    if (beside.open(path.data())) return kSuccess;
    path.clear();
  }
  if (!append_text(path, name) || !path.push_back('\0')) return no_memory(kWeightsFileName);
  return kSuccess;
}

void set_unit_weights(std::int32_t num_obs, WeightTable& table) {
  table.weighted = false;
  table.sum = static_cast<double>(num_obs);
  table.sum_squares = static_cast<double>(num_obs);
}

ErrorPair read_weights(TextCursor& source, std::int32_t num_obs, double total_weight,
                       WeightTable& table) {
  table.weighted = true;
  table.weights.clear();
  double sum = 0.0;
  double sum_squares = 0.0;
  for (std::int32_t k = 0; k < num_obs; ++k) {
    double weight = 0.0;
    const TextStatus status = source.read_real(weight);
    if (status == TextStatus::kNoMemory) return no_memory(kWeightsFileBuffer);
    if (status != TextStatus::kOk) return ErrorPair{code(EvaluationCode::kWeights), 2};
    if (weight < 0.0) return ErrorPair{code(EvaluationCode::kWeights), 3};
    if (weight >= total_weight) return ErrorPair{code(EvaluationCode::kWeights), 4};
    if (!table.weights.push_back(weight)) return no_memory(kWeightsArray);
    sum += weight;
    sum_squares += weight * weight;
  }
  if (sum <= 0.0) return ErrorPair{code(EvaluationCode::kWeights), 51};
  if (std::fabs(sum - total_weight) > 1e-8 * total_weight)
    return ErrorPair{code(EvaluationCode::kWeights), 52};
  table.sum = sum;
  table.sum_squares = sum_squares;
  return kSuccess;
}

ErrorPair read_diff_header(TextCursor& source, std::int32_t code, std::int64_t& record_count,
                           std::int32_t no_memory_item) {
  std::string_view line;
  for (;;) {
    const TextStatus status = source.read_line(line);
    if (status == TextStatus::kNoMemory) return no_memory(no_memory_item);
    if (status != TextStatus::kOk) return ErrorPair{code, 1};
    if (line.find("<Number of Edits>") != std::string_view::npos) break;
  }
  const TextStatus count_status = source.read_integer(record_count);
  if (count_status == TextStatus::kNoMemory) return no_memory(no_memory_item);
  if (count_status != TextStatus::kOk) return ErrorPair{code, 2};
  const TextStatus start_status = source.read_line(line);
  if (start_status == TextStatus::kNoMemory) return no_memory(no_memory_item);
  if (start_status != TextStatus::kOk) return ErrorPair{code, 3};
  if (line.find("<Start of Edits>") == std::string_view::npos) return ErrorPair{code, 4};
  return kSuccess;
}

}  // namespace olvaren
