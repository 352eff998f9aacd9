#include "workflow/perturb/perturbation_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace olvaren::perturb {
namespace {

std::optional<double> rate_value(std::string_view text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value >= 0.0 && value <= 1.0)) {
    return std::nullopt;
  }
  return value;
}

const char* type_word(std::int32_t type) {
  return type == 2 ? "ordinal" : type == 3 ? "nominal" : "continuous";
}

const char* applies_word(ErrorKind kind) {
  if (kind == ErrorKind::kMisclassification) return "ordinal and nominal";
  if (kind == ErrorKind::kMissingMcar || kind == ErrorKind::kMissingMar) return "all";
  return "continuous";
}

// The 0-based column of a name; a message when there is none or more than one.
std::optional<std::string> column_named(const DataLayout& layout, const std::string& name,
                                        const char* option, std::int32_t& column) {
  column = -1;
  for (std::size_t c = 0; c < layout.names.size(); ++c) {
    if (layout.names[c] != name) continue;
    if (column >= 0) {
      return std::string(option) + ": two variables are named '" + name +
             "' in the options file; give them different names";
    }
    column = static_cast<std::int32_t>(c);
  }
  if (column < 0) {
    return std::string(option) + ": the options file has no variable named '" + name + "'";
  }
  return std::nullopt;
}

bool untouchable(const DataLayout& layout, std::int32_t column) {
  return column == 0 || column == layout.weights_column;
}

// The column of a variable named for a model, in column; a message when the
// model may not perturb it at that rate.
std::optional<std::string> named_column_refused(ErrorKind kind, const DataLayout& layout,
                                                const std::string& name, double rate,
                                                std::int32_t& column) {
  const char* option = kind_option(kind);
  if (auto problem = column_named(layout, name, option, column)) return problem;
  if (column == 0) {
    return std::string(option) + ": '" + name +
           "' is column 1, the record identifier, which is never perturbed";
  }
  if (column == layout.weights_column) {
    return std::string(option) + ": '" + name + "' holds the weights, which are never perturbed";
  }
  const std::int32_t type = layout.types[static_cast<std::size_t>(column)];
  if (!applies_to(kind, type)) {
    std::string message = std::string(option) + " does not apply to the ";
    message += type_word(type);
    message += " variable '" + name + "' (it applies to ";
    message += applies_word(kind);
    message += " variables)";
    return message;
  }
  if (kind == ErrorKind::kMissingMar && rate > 0.5) {
    return std::string(option) + ": the rate of '" + name + "' may not be above 0.5";
  }
  return std::nullopt;
}

// Each column's models in the order of the kinds; a message when a variable's
// rates add up to more than 1 or two perturbed variables share a name.
std::optional<std::string> columns_refused(const DataLayout& layout,
                                           const std::vector<double>& rate_sum,
                                           ResolvedPlan& resolved) {
  for (std::size_t c = 0; c < resolved.columns.size(); ++c) {
    std::stable_sort(resolved.columns[c].begin(), resolved.columns[c].end(),
                     [](const ColumnModel& a, const ColumnModel& b) { return a.kind < b.kind; });
    if (rate_sum[c] > 1.0) {
      return "the rates of the variable '" + layout.names[c] +
             "' add up to more than 1 (missing_mar counts twice its rate); lower them";
    }
    for (std::size_t d = 0; d < c && !resolved.columns[c].empty(); ++d) {
      if (!resolved.columns[d].empty() && layout.names[d] == layout.names[c]) {
        return "two perturbed variables are named '" + layout.names[c] +
               "', which the perturbation log could not tell apart; rename one";
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_model_rates(ErrorKind kind, std::string_view text,
                                            ModelRequest& request) {
  const std::string option = kind_option(kind);
  request.kind = kind;
  if (text.find('=') == std::string_view::npos) {
    request.all_rate = rate_value(text);
    if (!request.all_rate) {
      return option + " needs a rate from 0 to 1, or NAME=RATE,... (not '" + std::string(text) +
             "')";
    }
    return std::nullopt;
  }
  for (std::size_t begin = 0; begin <= text.size();) {
    const std::size_t end = std::min(text.find(',', begin), text.size());
    const std::string_view item = text.substr(begin, end - begin);
    const std::size_t equals = item.rfind('=');
    const std::optional<double> rate =
        equals == std::string_view::npos ? std::nullopt : rate_value(item.substr(equals + 1));
    if (equals == 0 || !rate) {
      return option + ": '" + std::string(item) + "' is not NAME=RATE with a rate from 0 to 1";
    }
    const std::string name(item.substr(0, equals));
    for (const auto& [known, ignored] : request.named) {
      if (known == name) {
        std::string message = option;
        message += ": the variable '" + name + "' is named twice";
        return message;
      }
    }
    request.named.emplace_back(name, *rate);
    begin = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> resolve_plan(const PerturbPlan& plan, const DataLayout& layout,
                                        ResolvedPlan& resolved) {
  const std::size_t columns = layout.names.size();
  resolved.columns.assign(columns, {});
  resolved.mar_column = -1;
  std::vector<double> rate_sum(columns, 0.0);
  for (const ModelRequest& model : plan.models) {
    const char* option = kind_option(model.kind);
    const bool mar = model.kind == ErrorKind::kMissingMar;
    const auto add = [&](std::size_t column, double rate) {
      resolved.columns[column].push_back({model.kind, rate});
      rate_sum[column] += mar ? 2.0 * rate : rate;
    };
    if (mar && (model.all_rate.value_or(0.0) > 0.5)) {
      return std::string(option) + ": a rate above 0.5 cannot be given (the records of highest " +
             "rank get twice the rate)";
    }
    if (model.all_rate) {
      for (std::size_t c = 0; c < columns; ++c) {
        if (!untouchable(layout, static_cast<std::int32_t>(c)) &&
            applies_to(model.kind, layout.types[c])) {
          add(c, *model.all_rate);
        }
      }
    }
    for (const auto& [name, rate] : model.named) {
      std::int32_t column = -1;
      if (auto problem = named_column_refused(model.kind, layout, name, rate, column)) {
        return problem;
      }
      add(static_cast<std::size_t>(column), rate);
    }
    if (mar) {
      if (plan.mar_by.empty()) return std::string(option) + " needs --mar-by VARIABLE";
      if (auto problem = column_named(layout, plan.mar_by, "--mar-by", resolved.mar_column)) {
        return problem;
      }
    }
  }
  if (auto problem = columns_refused(layout, rate_sum, resolved)) return problem;
  if (!plan.mar_by.empty() && resolved.mar_column < 0) {
    return "--mar-by goes with --missing-mar";
  }
  return std::nullopt;
}

}  // namespace olvaren::perturb
