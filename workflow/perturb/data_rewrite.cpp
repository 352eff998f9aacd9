#include "workflow/perturb/data_rewrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/common/records.h"
#include "workflow/perturb/perturbation_log.h"
#include "workflow/perturb/random_stream.h"
#include "workflow/perturb/record_text.h"

namespace olvaren::perturb {
namespace {

// What the first pass over the records finds: the standard deviation of each
// column with outliers and the missing_mar probability factor of each record.
struct RecordFacts {
  std::vector<double> sd;
  std::vector<double> mar_factor;  // 2·rank/(n + 1), or 1 where the driver is missing
};

bool has_kind(const ResolvedPlan& resolved, std::size_t column, ErrorKind kind) {
  return std::any_of(resolved.columns[column].begin(), resolved.columns[column].end(),
                     [&](const ColumnModel& model) { return model.kind == kind; });
}

std::optional<std::string> first_pass(const std::string& text, const std::vector<LineSpan>& lines,
                                      std::size_t first, const DataLayout& layout,
                                      const ResolvedPlan& resolved, RecordFacts& facts) {
  const std::size_t columns = layout.names.size();
  const auto records = static_cast<std::size_t>(layout.num_obs);
  std::vector<double> count(columns, 0.0);
  std::vector<double> mean(columns, 0.0);
  std::vector<double> squares(columns, 0.0);
  std::vector<double> driver(records, -std::numeric_limits<double>::infinity());
  std::unordered_set<double> identifiers;
  std::string work;
  std::vector<FieldSpan> fields;
  for (std::size_t r = 0; r < records; ++r) {
    const LineSpan& line = lines[first + r];
    const auto record = static_cast<std::int64_t>(r + 1);
    if (auto problem = record_fields(text, line, layout.delin, columns, record, work, fields)) {
      return problem;
    }
    const double id = field_number(text, line, fields[0]);
    if (!is_present(id)) {
      return "record " + std::to_string(record) +
             " has no identifier in column 1; every record needs one for the perturbation log";
    }
    if (!identifiers.insert(id).second) {
      return "record " + std::to_string(record) + " repeats the identifier " +
             text.substr(line.begin + fields[0].begin, fields[0].length) +
             " of an earlier record; column 1 must tell the records apart";
    }
    for (std::size_t c = 1; c < columns; ++c) {
      if (!has_kind(resolved, c, ErrorKind::kOutlier)) continue;
      const double value = field_number(text, line, fields[c]);
      if (!is_present(value) || value < layout.na_bound) continue;
      count[c] += 1.0;
      const double step = value - mean[c];
      mean[c] += step / count[c];
      squares[c] += step * (value - mean[c]);
    }
    if (resolved.mar_column >= 0) {
      driver[r] = field_number(text, line, fields[static_cast<std::size_t>(resolved.mar_column)]);
    }
  }
  facts.sd.assign(columns, 0.0);
  for (std::size_t c = 0; c < columns; ++c) {
    if (count[c] > 1.0) facts.sd[c] = std::sqrt(squares[c] / (count[c] - 1.0));
  }
  facts.mar_factor.assign(records, 1.0);
  if (resolved.mar_column < 0) return std::nullopt;
  std::vector<std::size_t> order;
  for (std::size_t r = 0; r < records; ++r) {
    if (is_present(driver[r])) order.push_back(r);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return driver[a] < driver[b]; });
  const double n = static_cast<double>(order.size());
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    facts.mar_factor[order[rank]] = 2.0 * static_cast<double>(rank + 1) / (n + 1.0);
  }
  return std::nullopt;
}

// The model whose stretch of [0, 1) holds u, or nothing.
const ColumnModel* chosen_model(const std::vector<ColumnModel>& models, double u,
                                double mar_factor) {
  double start = 0.0;
  for (const ColumnModel& model : models) {
    const double width =
        model.kind == ErrorKind::kMissingMar ? model.rate * mar_factor : model.rate;
    if (u < start + width) return &model;
    start += width;
  }
  return nullptr;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::string> perturb_data_file(const std::string& true_file, const DataLayout& layout,
                                             const PerturbPlan& plan,
                                             const std::string& perturbed_file,
                                             const std::string& log_file, PerturbCounts& counts) {
  counts = PerturbCounts{};
  ResolvedPlan resolved;
  if (auto problem = resolve_plan(plan, layout, resolved)) return problem;
  std::string text;
  if (auto problem = read_whole_file(true_file, "the true data file", text)) return problem;
  const std::vector<LineSpan> lines = split_lines(text);
  const std::size_t first = layout.header ? 1 : 0;
  if (layout.num_obs < 1 || lines.size() < first + static_cast<std::size_t>(layout.num_obs)) {
    return true_file + " holds " + std::to_string(lines.size() > first ? lines.size() - first : 0) +
           " records, and its options file counts " + std::to_string(layout.num_obs);
  }
  RecordFacts facts;
  if (auto problem = first_pass(text, lines, first, layout, resolved, facts)) {
    return true_file + ": " + *problem;
  }

  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(perturbed_file.c_str(), "wb"));
  if (!out) return "cannot create the perturbed data file " + perturbed_file;
  LogWriter log;
  if (!log.create(log_file)) return "cannot create the perturbation log " + log_file;

  const std::size_t columns = layout.names.size();
  std::vector<VariableFacts> variables(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    variables[c].type = layout.types[c];
    if (c < layout.codes.size()) variables[c].codes = layout.codes[c];
    variables[c].sd = facts.sd[c];
  }
  RandomStream stream(plan.seed);
  std::string work;
  std::string line_out;
  std::vector<FieldSpan> fields;
  bool written = first == 0 || std::fwrite(text.data(), 1, lines[0].end, out.get()) == lines[0].end;
  for (std::size_t r = 0; r < static_cast<std::size_t>(layout.num_obs); ++r) {
    const LineSpan& line = lines[first + r];
    (void)record_fields(text, line, layout.delin, columns, static_cast<std::int64_t>(r + 1), work,
                        fields);
    line_out.clear();
    std::size_t copied = 0;  // bytes of the line already in line_out
    for (std::size_t c = 1; c < columns; ++c) {
      if (resolved.columns[c].empty()) continue;
      const ColumnModel* model =
          chosen_model(resolved.columns[c], stream.uniform(), facts.mar_factor[r]);
      if (model == nullptr) continue;
      const std::string_view true_text(text.data() + line.begin + fields[c].begin,
                                       fields[c].length);
      const double value = field_number(text, line, fields[c]);
      if (!is_present(value) || value < layout.na_bound) continue;
      const std::optional<std::string> changed =
          perturbed_text(model->kind, true_text, variables[c], plan.sizes, layout.delin, stream);
      if (!changed) continue;
      const bool missing =
          model->kind == ErrorKind::kMissingMcar || model->kind == ErrorKind::kMissingMar;
      line_out.append(text, line.begin + copied, fields[c].begin - copied);
      line_out += *changed;
      copied = fields[c].begin + fields[c].length;
      log.write({text.substr(line.begin + fields[0].begin, fields[0].length), layout.names[c],
                 std::string(true_text), missing ? std::string() : *changed, model->kind});
      ++counts.by_kind[static_cast<std::size_t>(model->kind)];
    }
    line_out.append(text, line.begin + copied, line.end - line.begin - copied);
    written =
        written && std::fwrite(line_out.data(), 1, line_out.size(), out.get()) == line_out.size();
  }
  const std::size_t rest = lines[first + static_cast<std::size_t>(layout.num_obs) - 1].end;
  written = written &&
            std::fwrite(text.data() + rest, 1, text.size() - rest, out.get()) == text.size() - rest;
  counts.records = layout.num_obs;
  if (std::fclose(out.release()) != 0 || !written) {
    return "cannot write the perturbed data file " + perturbed_file;
  }
  if (!log.finish()) return "cannot write the perturbation log " + log_file;
  return std::nullopt;
}

}  // namespace olvaren::perturb
