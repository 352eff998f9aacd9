// The native module of the Python package: the engines called in this process
// over data frames (numpy columns written into data files by C++, in a folder of
// the call) and over files. Every number comes from the engines' own files; the
// package only shapes them into frames. The GIL is released while files are
// written and the engines run.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/common/c_locale.h"
#include "engine/common/workers.h"
#include "python/src/engine_failures.h"
#include "python/src/evaluation_steps.h"
#include "python/src/frame_files.h"
#include "python/src/perturb_steps.h"
#include "python/src/result_files.h"
#include "python/src/temporary_folder.h"
#include "workflow/describe/data_description.h"
#include "workflow/perturb/data_rewrite.h"
#include "workflow/perturb/error_models.h"
#include "workflow/report/html_report.h"
#include "workflow/report/results_reader.h"
#include "workflow/summary/file_names.h"

namespace py = pybind11;

namespace olvaren::python {
namespace {

using ColumnArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The Python class that olvaren/errors.py turns into the exception of its kind.
PyObject* engine_error_class = nullptr;

[[noreturn]] void raise_failure(const EngineFailure& failure) {
  const py::tuple arguments =
      py::make_tuple(kind_name(failure.kind), engine_name(failure.engine), failure.code,
                     failure.item, failure.message, failure.explanation);
  PyErr_SetObject(engine_error_class, arguments.ptr());
  throw py::error_already_set();
}

[[noreturn]] void raise_value_error(const std::string& message) { throw py::value_error(message); }

// The columns of a frame, held while the GIL is released.
struct HeldFrame {
  std::vector<ColumnArray> arrays;
  Frame frame;
};

HeldFrame hold_frame(const std::vector<ColumnArray>& columns, const std::vector<std::string>& names,
                     bool header = true) {
  if (columns.size() != names.size()) raise_value_error("one name per column is needed");
  HeldFrame held;
  held.frame.header = header;
  held.arrays = columns;
  held.frame.records = columns.empty() ? 0 : static_cast<std::int64_t>(columns.front().size());
  for (std::size_t v = 0; v < columns.size(); ++v) {
    const ColumnArray& column = held.arrays[v];
    if (column.ndim() != 1 || static_cast<std::int64_t>(column.size()) != held.frame.records) {
      raise_value_error("every column must hold one value per record");
    }
    held.frame.columns.push_back(Column{names[v], column.data()});
  }
  return held;
}

Description frame_description(const Frame& frame, const std::vector<std::int32_t>& types,
                              const std::vector<std::vector<std::int32_t>>& codes,
                              std::int32_t use_weights, std::optional<double> na_bound) {
  Description description;
  description.num_obs = static_cast<std::int32_t>(frame.records);
  description.num_vars = static_cast<std::int32_t>(frame.columns.size());
  for (const Column& column : frame.columns) description.names.push_back(column.name);
  description.types = types;
  description.codes = codes;
  description.use_weights = use_weights;
  description.na_bound = na_bound ? *na_bound : bound_below_values(frame);
  return description;
}

// The folder of a call: out when given (made when missing), else a temporary one.
class CallFolder {
 public:
  explicit CallFolder(const std::optional<std::string>& out) {
    if (out) {
      std::error_code made;
      std::filesystem::create_directories(*out, made);
      if (made) raise_value_error("cannot create the folder " + *out + ": " + made.message());
      path_ = *out;
    } else {
      if (temporary_.path().empty()) raise_value_error("cannot create a temporary folder");
      path_ = temporary_.path();
    }
  }
  [[nodiscard]] std::string file(const std::string& name) const {
    return (std::filesystem::path(path_) / name).string();
  }

 private:
  TemporaryFolder temporary_;
  std::string path_;
};

py::array_t<double> as_array(const std::vector<double>& values) {
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::dict results_dict(const report::ResultsTable& table) {
  const std::size_t columns = table.names.size();
  py::array_t<double> values({table.rows.size(), columns});
  auto cells = values.mutable_unchecked<2>();
  std::vector<std::string> labels;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const report::ResultsRow& row = table.rows[r];
    labels.push_back(row.label);
    for (std::size_t c = 0; c < columns; ++c) {
      cells(r, c) = c < row.values.size() ? row.values[c] : std::nan("");
    }
  }
  // The "!vals" row holds four counts whatever the number of variables.
  std::vector<double> counts;
  if (const report::ResultsRow* row = table.find("!vals")) counts = row->values;
  py::dict result;
  result["names"] = table.names;
  result["labels"] = labels;
  result["values"] = values;
  result["counts"] = as_array(counts);
  return result;
}

py::dict filled_dict(const report::FilledMissingCells& filled) {
  std::vector<double> cells;
  std::vector<double> weights;
  // Column 1 is the identifier; the variables evaluated start at column 2.
  for (std::size_t column = 2; column < filled.by_column.size(); ++column) {
    cells.push_back(static_cast<double>(filled.by_column[column].cells));
    weights.push_back(filled.by_column[column].weight);
  }
  py::dict result;
  result["cells"] = as_array(cells);
  result["weights"] = as_array(weights);
  result["weighted"] = filled.weighted;
  return result;
}

py::dict outcome_dict(const EvaluationOutcome& outcome, const EvaluationFiles& files, bool kept,
                      double na_bound) {
  if (outcome.unwritten) raise_value_error(*outcome.unwritten);
  if (outcome.failure) raise_failure(*outcome.failure);
  if (outcome.problem) raise_value_error(*outcome.problem);
  py::dict result = results_dict(outcome.table);
  result["filled"] = filled_dict(outcome.filled);
  result["out_of_step"] = outcome.out_of_step;
  result["na_bound"] = na_bound;
  if (!outcome.by_kind.empty()) {
    std::vector<std::string> variables, types, measures;
    std::vector<double> values;
    for (const report::TidyRow& row : outcome.by_kind) {
      variables.push_back(row.variable);
      types.push_back(row.type);
      measures.push_back(row.measure);
      values.push_back(row.value);
    }
    py::dict by_kind;
    by_kind["variable"] = variables;
    by_kind["type"] = types;
    by_kind["measure"] = measures;
    by_kind["value"] = as_array(values);
    result["by_kind"] = by_kind;
  }
  if (kept) {
    py::dict names;
    names["sum_file"] = files.sum_file;
    names["pert_diff"] = files.pert_diff;
    names["imp_diff"] = files.imp_diff;
    names["results"] = files.results;
    result["files"] = names;
  }
  return result;
}

// Writes the frames side by side; the first message of a file that failed.
std::optional<std::string> write_frames(const std::vector<const Frame*>& frames,
                                        const std::vector<std::string>& paths) {
  std::vector<std::future<std::optional<std::string>>> writes;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    writes.push_back(std::async(std::launch::async, [&, i] {
      return write_data_file(*frames[i], paths[i], engine_threads());
    }));
  }
  std::optional<std::string> problem;
  for (auto& write : writes) {
    std::optional<std::string> written = write.get();
    if (written && !problem) problem = written;
  }
  return problem;
}

struct EvaluationSettings {
  bool imputations = true;
  bool match_first = false;
  std::optional<std::string> probabilities;
  std::optional<std::string> identifiers;
  std::int32_t prob_delin = 0;
  std::int32_t id_header = 0;
  std::optional<std::string> log;
};

EvaluationInputs inputs_of(const std::string& true_file, const std::string& perturbed_file,
                           const std::string& final_file, const EvaluationSettings& settings,
                           std::int32_t true_header) {
  EvaluationInputs inputs;
  inputs.true_file = true_file;
  inputs.perturbed_file = perturbed_file;
  inputs.final_file = final_file;
  inputs.imputations = settings.imputations;
  inputs.match_first = settings.match_first;
  if (settings.log) inputs.log_file = *settings.log;
  if (settings.probabilities) {
    inputs.probabilities = *settings.probabilities;
    inputs.identifiers = settings.identifiers ? *settings.identifiers : true_file;
    inputs.prob_delin = settings.prob_delin;
    inputs.id_header = settings.identifiers ? settings.id_header : true_header;
  }
  return inputs;
}

py::dict evaluate_frames(const std::vector<ColumnArray>& true_columns,
                         const std::vector<ColumnArray>& perturbed_columns,
                         const std::vector<ColumnArray>& final_columns,
                         const std::vector<std::string>& names,
                         const std::vector<std::int32_t>& types,
                         const std::vector<std::vector<std::int32_t>>& codes,
                         std::int32_t use_weights, std::optional<double> na_bound,
                         const EvaluationSettings& settings, const std::optional<std::string>& out,
                         const std::optional<std::vector<ColumnArray>>& probability_columns) {
  const HeldFrame true_frame = hold_frame(true_columns, names);
  const HeldFrame perturbed_frame = hold_frame(perturbed_columns, names);
  const HeldFrame final_frame = hold_frame(final_columns, names);
  if (perturbed_frame.frame.records != true_frame.frame.records ||
      final_frame.frame.records != true_frame.frame.records) {
    raise_value_error("the true, perturbed and final data must hold the same records");
  }
  const CallFolder folder(out);
  EvaluationInputs inputs =
      inputs_of(folder.file("true_data.txt"), folder.file("perturbed_data.txt"),
                folder.file("final_data.txt"), settings, 1);
  std::vector<const Frame*> frames = {&true_frame.frame, &perturbed_frame.frame,
                                      &final_frame.frame};
  // The probabilities of a frame: one line per record that has them, its
  // identifier first, in the true data's order; the true data file is the
  // identifier file.
  std::optional<HeldFrame> probability_frame;
  if (probability_columns) {
    probability_frame = hold_frame(*probability_columns, names, false);
    inputs.probabilities = folder.file("probabilities.txt");
    inputs.identifiers = inputs.true_file;
    inputs.prob_delin = 2;
    inputs.id_header = 1;
    frames.push_back(&probability_frame->frame);
  }
  const EvaluationFiles files = evaluation_files(inputs, folder.file(""));
  const Description description =
      frame_description(true_frame.frame, types, codes, use_weights, na_bound);
  const std::vector<std::string> paths = {inputs.true_file, inputs.perturbed_file,
                                          inputs.final_file, inputs.probabilities};
  // Each file with every core, so that the steps that read it start early; a
  // probabilities file given by name is the caller's own.
  const DataWriter writer = [&](DataFile file) -> std::optional<std::string> {
    const auto index = static_cast<std::size_t>(file);
    if (index >= frames.size()) return std::nullopt;
    return write_data_file(*frames[index], paths[index], engine_threads());
  };
  EvaluationOutcome outcome;
  {
    const py::gil_scoped_release released;
    outcome = run_evaluation(description, inputs, files, writer);
  }
  return outcome_dict(outcome, files, out.has_value(), description.na_bound);
}

py::dict evaluate_files(const std::string& true_file, const std::string& perturbed_file,
                        const std::string& final_file,
                        const std::optional<std::string>& options_name,
                        const EvaluationSettings& settings, const std::optional<std::string>& out) {
  // The options file beside the true data under its default name, as olvaren run takes it.
  const std::string options_file =
      options_name ? *options_name
                   : (std::filesystem::path(true_file).parent_path() /
                      summary::default_names(std::filesystem::path(true_file).filename().string())
                          .options_file)
                         .string();
  Description description;
  if (std::optional<std::string> problem = read_description(options_file, description)) {
    raise_value_error(*problem);
  }
  const CallFolder folder(out);
  const EvaluationInputs inputs =
      inputs_of(true_file, perturbed_file, final_file, settings, description.header);
  const EvaluationFiles files = evaluation_files(inputs, folder.file(""));
  EvaluationOutcome outcome;
  {
    const py::gil_scoped_release released;
    outcome = run_evaluation(description, inputs, files);
  }
  return outcome_dict(outcome, files, out.has_value(), description.na_bound);
}

py::dict differences_dict(const std::string& diff_file, std::int32_t count) {
  Differences differences;
  if (std::optional<std::string> problem = read_differences(diff_file, differences)) {
    raise_value_error(*problem);
  }
  py::dict result;
  result["records"] = py::array_t<std::int64_t>(
      static_cast<py::ssize_t>(differences.records.size()), differences.records.data());
  result["variables"] = py::array_t<std::int64_t>(
      static_cast<py::ssize_t>(differences.variables.size()), differences.variables.data());
  result["first"] = as_array(differences.first);
  result["second"] = as_array(differences.second);
  result["count"] = count;
  return result;
}

py::dict compare_frames(const std::vector<ColumnArray>& base_columns,
                        const std::vector<ColumnArray>& edits_columns,
                        const std::vector<std::string>& names, bool match_first,
                        const std::optional<std::string>& out) {
  const HeldFrame base = hold_frame(base_columns, names);
  const HeldFrame edits = hold_frame(edits_columns, names);
  if (edits.frame.records != base.frame.records) {
    raise_value_error("both data frames must hold the same records");
  }
  const CallFolder folder(out);
  const ComparisonInputs inputs{folder.file("base_data.txt"),
                                folder.file("edits_data.txt"),
                                folder.file("base_data_res.txt"),
                                static_cast<std::int32_t>(base.frame.records),
                                static_cast<std::int32_t>(base.frame.columns.size()),
                                1,
                                2,
                                match_first};
  std::optional<std::string> problem;
  ErrorPair outcome = kSuccess;
  std::int32_t count = 0;
  {
    const py::gil_scoped_release released;
    problem = write_frames({&base.frame, &edits.frame}, {inputs.base_file, inputs.edits_file});
    if (!problem) outcome = compare(inputs, count);
  }
  if (problem) raise_value_error(*problem);
  if (!outcome.ok()) raise_failure(comparison_failure(outcome, comparison_request(inputs)));
  py::dict result = differences_dict(inputs.diff_file, count);
  if (out) result["diff_file"] = inputs.diff_file;
  return result;
}

py::dict compare_files(const ComparisonInputs& inputs) {
  ErrorPair outcome = kSuccess;
  std::int32_t count = 0;
  {
    const py::gil_scoped_release released;
    outcome = compare(inputs, count);
  }
  if (!outcome.ok()) raise_failure(comparison_failure(outcome, comparison_request(inputs)));
  py::dict result = differences_dict(inputs.diff_file, count);
  result["diff_file"] = inputs.diff_file;
  return result;
}

py::dict summary_dict(const std::string& sum_file) {
  SummaryTable table;
  if (std::optional<std::string> problem = read_summary_table(sum_file, table)) {
    raise_value_error(*problem);
  }
  std::vector<std::string> names;
  std::vector<std::int32_t> types;
  std::vector<std::vector<std::int32_t>> codes;
  std::vector<double> iqr, s1, s2, m, q, var;
  for (const SummaryVariable& variable : table.variables) {
    names.push_back(variable.name);
    types.push_back(variable.type);
    codes.push_back(variable.codes);
    iqr.push_back(variable.iqr);
    s1.push_back(variable.s1);
    s2.push_back(variable.s2);
    m.push_back(variable.m);
    q.push_back(variable.q);
    var.push_back(variable.var);
  }
  py::dict result;
  result["names"] = names;
  result["types"] = types;
  result["codes"] = codes;
  result["iqr"] = as_array(iqr);
  result["s1"] = as_array(s1);
  result["s2"] = as_array(s2);
  result["m"] = as_array(m);
  result["q"] = as_array(q);
  result["var"] = as_array(var);
  result["num_obs"] = table.num_obs;
  result["total_weight"] = table.total_weight;
  result["use_weights"] = table.use_weights;
  return result;
}

py::dict summarise_frame(const std::vector<ColumnArray>& columns,
                         const std::vector<std::string>& names,
                         const std::vector<std::int32_t>& types,
                         const std::vector<std::vector<std::int32_t>>& codes,
                         std::int32_t use_weights, std::optional<double> na_bound,
                         const std::optional<std::string>& out) {
  const HeldFrame held = hold_frame(columns, names);
  const CallFolder folder(out);
  const std::string data_file = folder.file("data.txt");
  const std::string sum_file = folder.file("data_sst.txt");
  const Description description =
      frame_description(held.frame, types, codes, use_weights, na_bound);
  std::optional<std::string> problem;
  ErrorPair outcome = kSuccess;
  {
    const py::gil_scoped_release released;
    problem = write_data_file(held.frame, data_file);
    if (!problem) outcome = summarise(description, data_file, sum_file);
  }
  if (problem) raise_value_error(*problem);
  if (!outcome.ok()) {
    raise_failure(summary_failure(outcome, summary_outline(description, data_file, sum_file), ""));
  }
  py::dict result = summary_dict(sum_file);
  if (out) result["sum_file"] = sum_file;
  return result;
}

py::dict summarise_options(const std::string& options_file,
                           const std::optional<std::string>& out_file) {
  Description description;
  if (std::optional<std::string> problem = read_description(options_file, description)) {
    raise_value_error(*problem);
  }
  ErrorPair outcome = kSuccess;
  const std::string data_file = description.data_file;
  const std::string sum_file = out_file ? *out_file : description.sum_file;
  {
    const py::gil_scoped_release released;
    outcome = summarise(description, data_file, sum_file);
  }
  if (!outcome.ok()) {
    raise_failure(
        summary_failure(outcome, summary_outline(description, data_file, sum_file), options_file));
  }
  py::dict result = summary_dict(sum_file);
  result["sum_file"] = sum_file;
  return result;
}

py::dict describe_file(const std::string& path, std::optional<std::int32_t> delin,
                       std::optional<bool> header, std::optional<double> na_bound) {
  scripted::DescribeChoices choices;
  choices.delin_code = delin;
  choices.header = header;
  choices.na_bound = na_bound;
  scripted::DataDescription description;
  std::optional<std::string> problem;
  {
    const py::gil_scoped_release released;
    const ScopedCLocale c_locale;
    problem = scripted::describe_data_file(path, choices, description);
  }
  if (problem) raise_value_error(*problem);
  std::vector<std::string> names;
  std::vector<std::int32_t> types;
  std::vector<std::vector<std::int32_t>> codes;
  std::vector<std::int64_t> valid;
  std::vector<std::int64_t> distinct;
  for (const scripted::VariableGuess& guess : description.variables) {
    names.push_back(guess.name);
    types.push_back(guess.type);
    codes.push_back(guess.codes);
    valid.push_back(guess.valid_values);
    distinct.push_back(guess.distinct_values);
  }
  py::dict result;
  result["names"] = names;
  result["types"] = types;
  result["codes"] = codes;
  result["valid_values"] = valid;
  result["distinct_values"] = distinct;
  result["num_obs"] = description.num_obs;
  result["num_vars"] = description.num_vars;
  result["delin"] = description.delin_code;
  result["header"] = description.header;
  result["na_bound"] = description.na_bound;
  result["guesses"] = description.guesses;
  return result;
}

py::dict describe_frame(const std::vector<ColumnArray>& columns,
                        const std::vector<std::string>& names, std::optional<double> na_bound) {
  const HeldFrame held = hold_frame(columns, names);
  const TemporaryFolder folder;
  if (folder.path().empty()) raise_value_error("cannot create a temporary folder");
  const std::string data_file = folder.file("data.txt");
  std::optional<std::string> problem;
  {
    const py::gil_scoped_release released;
    problem = write_data_file(held.frame, data_file);
  }
  if (problem) raise_value_error(*problem);
  return describe_file(data_file, 2, true, na_bound);
}

// The models and sizes of a perturbation, as olvaren perturb takes them.
struct PerturbSettings {
  // Per model: its option ("--missing", ...), one rate for every variable it
  // applies to or the rates of named variables.
  std::vector<
      std::tuple<std::string, std::optional<double>, std::vector<std::pair<std::string, double>>>>
      models;
  double relative_sd = 0.1;
  double absolute_sd = 1.0;
  double outlier_factor = 5.0;
  int round_exponent = 1;
  std::string mar_by;
  std::uint64_t seed = 0;
};

perturb::PerturbPlan plan_of(const PerturbSettings& settings) {
  perturb::PerturbPlan plan;
  for (const auto& [option, all_rate, named] : settings.models) {
    const std::optional<perturb::ErrorKind> kind = perturb::kind_from_option(option);
    if (!kind) raise_value_error("no error model " + option);
    plan.models.push_back({*kind, all_rate, named});
  }
  plan.sizes = {settings.relative_sd, settings.absolute_sd, settings.outlier_factor,
                settings.round_exponent};
  plan.mar_by = settings.mar_by;
  plan.seed = settings.seed;
  return plan;
}

template <typename T>
py::array_t<T> moved_array(std::vector<T>&& values) {
  auto* held = new std::vector<T>(std::move(values));
  const py::capsule owner(held, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>(static_cast<py::ssize_t>(held->size()), held->data(), owner);
}

// Perturbs true_file in folder and reads the perturbed data and the log back.
py::dict perturbed_dict(const std::string& true_file, const perturb::DataLayout& layout,
                        const PerturbSettings& settings, const TemporaryFolder& folder) {
  const perturb::PerturbPlan plan = plan_of(settings);
  const std::string perturbed_file = folder.file("perturbed_data.txt");
  const std::string log_file = folder.file("perturbed_data_log.csv");
  std::vector<std::vector<double>> columns;
  LogColumns log;
  std::optional<std::string> problem;
  {
    const py::gil_scoped_release released;
    const ScopedCLocale c_locale;
    perturb::PerturbCounts counts;
    problem = perturb::perturb_data_file(true_file, layout, plan, perturbed_file, log_file, counts);
    if (!problem) problem = read_data_columns(perturbed_file, layout, columns);
    if (!problem) problem = read_log_columns(log_file, layout, log);
  }
  if (problem) raise_value_error(*problem);
  py::list arrays;
  for (std::vector<double>& column : columns) arrays.append(moved_array(std::move(column)));
  std::vector<std::string> kind_words;
  kind_words.reserve(perturb::kErrorKinds);
  for (int k = 0; k < perturb::kErrorKinds; ++k) {
    kind_words.emplace_back(perturb::kind_word(static_cast<perturb::ErrorKind>(k)));
  }
  py::dict result;
  result["columns"] = arrays;
  result["names"] = layout.names;
  result["types"] = layout.types;
  result["codes"] = layout.codes;
  result["records"] = moved_array(std::move(log.records));
  result["variables"] = moved_array(std::move(log.variables));
  result["true_values"] = moved_array(std::move(log.true_values));
  result["perturbed_values"] = moved_array(std::move(log.perturbed_values));
  result["kinds"] = moved_array(std::move(log.kinds));
  result["kind_words"] = kind_words;
  return result;
}

py::dict perturb_frame(const std::vector<ColumnArray>& columns,
                       const std::vector<std::string>& names,
                       const std::vector<std::int32_t>& types,
                       const std::vector<std::vector<std::int32_t>>& codes,
                       std::int32_t use_weights, std::optional<double> na_bound,
                       const PerturbSettings& settings) {
  const HeldFrame held = hold_frame(columns, names);
  const TemporaryFolder folder;
  if (folder.path().empty()) raise_value_error("cannot create a temporary folder");
  const std::string true_file = folder.file("true_data.txt");
  perturb::DataLayout layout;
  std::optional<std::string> problem =
      layout_of(frame_description(held.frame, types, codes, use_weights, na_bound), layout);
  if (!problem) {
    const py::gil_scoped_release released;
    problem = write_data_file(held.frame, true_file);
  }
  if (problem) raise_value_error(*problem);
  return perturbed_dict(true_file, layout, settings, folder);
}

py::dict perturb_file(const std::string& true_file, const std::optional<std::string>& options_name,
                      const PerturbSettings& settings) {
  const std::string options_file =
      options_name ? *options_name
                   : (std::filesystem::path(true_file).parent_path() /
                      summary::default_names(std::filesystem::path(true_file).filename().string())
                          .options_file)
                         .string();
  Description description;
  perturb::DataLayout layout;
  std::optional<std::string> problem = read_description(options_file, description);
  if (!problem) problem = layout_of(description, layout);
  if (problem) raise_value_error(*problem);
  const TemporaryFolder folder;
  if (folder.path().empty()) raise_value_error("cannot create a temporary folder");
  return perturbed_dict(true_file, layout, settings, folder);
}

void write_log(
    const std::string& path, const ColumnArray& records,
    const py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>& variables,
    const std::vector<std::string>& variable_names, const ColumnArray& true_values,
    const ColumnArray& perturbed_values,
    const py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>& kinds,
    const std::vector<std::string>& kind_names) {
  const py::ssize_t rows = records.size();
  if (variables.size() != rows || true_values.size() != rows || perturbed_values.size() != rows ||
      kinds.size() != rows) {
    raise_value_error("every column of the perturbation log must hold one value per row");
  }
  const LogFrame frame{rows,           records.data(),     variables.data(),
                       variable_names, true_values.data(), perturbed_values.data(),
                       kinds.data(),   kind_names};
  std::optional<std::string> problem;
  {
    const py::gil_scoped_release released;
    problem = write_log_file(frame, path);
  }
  if (problem) raise_value_error(*problem);
}

py::dict read_results_file(const std::string& path) {
  report::ResultsTable table;
  std::optional<std::string> problem;
  {
    const py::gil_scoped_release released;
    problem = report::read_results(path, table);
  }
  if (problem) raise_value_error(*problem);
  return results_dict(table);
}

std::string write_report_file(const std::string& results, const std::string& pert_diff,
                              const std::string& imp_diff, double na_bound,
                              const std::optional<std::string>& report_file, bool force) {
  std::string page = report_file ? *report_file : report::default_report_name(results);
  std::error_code ignored;
  if (!force && std::filesystem::exists(page, ignored)) {
    raise_value_error(page + " exists already; pass force=True to replace it");
  }
  std::optional<std::string> problem;
  {
    const py::gil_scoped_release released;
    const ScopedCLocale c_locale;
    problem = report::write_report({results, pert_diff, imp_diff}, na_bound, page);
  }
  if (problem) raise_value_error(*problem);
  return page;
}

}  // namespace
}  // namespace olvaren::python

PYBIND11_MODULE(_olvaren, module) {
  using namespace olvaren::python;
  module.doc() = "The engines of Olvaren in this process; see the package olvaren.";
  static py::exception<std::runtime_error> engine_error(module, "EngineError");
  engine_error_class = engine_error.ptr();

  py::class_<EvaluationSettings>(module, "EvaluationSettings")
      .def(py::init<>())
      .def_readwrite("imputations", &EvaluationSettings::imputations)
      .def_readwrite("match_first", &EvaluationSettings::match_first)
      .def_readwrite("probabilities", &EvaluationSettings::probabilities)
      .def_readwrite("identifiers", &EvaluationSettings::identifiers)
      .def_readwrite("prob_delin", &EvaluationSettings::prob_delin)
      .def_readwrite("id_header", &EvaluationSettings::id_header)
      .def_readwrite("log", &EvaluationSettings::log);

  py::class_<PerturbSettings>(module, "PerturbSettings")
      .def(py::init<>())
      .def_readwrite("models", &PerturbSettings::models)
      .def_readwrite("relative_sd", &PerturbSettings::relative_sd)
      .def_readwrite("absolute_sd", &PerturbSettings::absolute_sd)
      .def_readwrite("outlier_factor", &PerturbSettings::outlier_factor)
      .def_readwrite("round_exponent", &PerturbSettings::round_exponent)
      .def_readwrite("mar_by", &PerturbSettings::mar_by)
      .def_readwrite("seed", &PerturbSettings::seed);

  module.def("evaluate_frames", &evaluate_frames);
  module.def("evaluate_files", &evaluate_files);
  module.def("compare_frames", &compare_frames);
  module.def("compare_files", [](const std::string& base, const std::string& edits,
                                 const std::string& diff, std::int32_t records, std::int32_t vars,
                                 std::int32_t header, std::int32_t delin, bool match_first) {
    return compare_files(
        ComparisonInputs{base, edits, diff, records, vars, header, delin, match_first});
  });
  module.def("summarise_frame", &summarise_frame);
  module.def("summarise_options", &summarise_options);
  module.def("describe_file", &describe_file);
  module.def("describe_frame", &describe_frame);
  module.def("perturb_frame", &perturb_frame);
  module.def("perturb_file", &perturb_file);
  module.def("write_log", &write_log);
  module.def("read_results", &read_results_file);
  module.def("write_report", &write_report_file);
}
