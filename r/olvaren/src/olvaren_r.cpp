// The package's way into the engines: each entry takes R vectors, calls one
// engine or reader of the command-line tool's layers in this process and hands
// back plain R lists. An engine's error pair comes back as data (tool, code,
// item, message) and the R side raises the condition, so that no R error ever
// jumps over a C++ frame that owns a file or a block.
#include <R_ext/Rdynload.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cpp11.hpp>
#include <cpp11/declarations.hpp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/common/c_locale.h"
#include "engine/common/codes.h"
#include "engine/common/requests.h"
#include "engine/engine_calls.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/text_cursor.h"
#include "engine/in_process_engines.h"
#include "workflow/common/shared_state.h"
#include "workflow/comparison/compare_messages.h"
#include "workflow/describe/data_description.h"
#include "workflow/evaluation/eval_messages.h"
#include "workflow/failure/compare_facts.h"
#include "workflow/failure/eval_facts.h"
#include "workflow/failure/summary_facts.h"
#include "workflow/report/filled_missing.h"
#include "workflow/report/html_report.h"
#include "workflow/report/imputed_pairs.h"
#include "workflow/report/results_reader.h"
#include "workflow/summary/options_file.h"
#include "workflow/summary/summary_calculation.h"

using namespace cpp11::literals;  // NOLINT(google-build-using-namespace): the "name"_nm literals

namespace {

using FilePointer = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

std::string text_of(SEXP value) { return cpp11::as_cpp<std::string>(value); }

int int_of(SEXP value) { return cpp11::as_cpp<int>(value); }

double double_of(SEXP value) { return cpp11::as_cpp<double>(value); }

// The outcome of one engine call as the R side reads it: the tool's message and
// the command-line tool's explanation of the pair in plain words (empty on
// success), which the R side adds to the condition's message.
cpp11::writable::list outcome(const char* tool, std::int32_t code, std::int32_t item,
                              const std::string& message, const std::string& explanation) {
  return cpp11::writable::list({"tool"_nm = tool, "code"_nm = code, "item"_nm = item,
                                "message"_nm = message, "explanation"_nm = explanation});
}

// One column of a data frame as the writer reads it: doubles or integers.
struct Column {
  const double* reals = nullptr;
  const int* integers = nullptr;
};

// Appends a value that is an integer m over 10^k for k up to 4 (most data
// are) as the digits of m with a point before the last k: the text reads back
// as the same double, since m / 10^k is the double nearest to it. False, with
// nothing appended, for any other value; the general form is slower.
bool append_few_decimals(std::string& line, double value) {
  static constexpr std::array<double, 5> kScales{1.0, 10.0, 100.0, 1000.0, 10000.0};
  if (!(std::fabs(value) < 1e11) || (value == 0.0 && std::signbit(value))) return false;
  for (std::size_t k = 0; k < kScales.size(); ++k) {
    const double whole = std::nearbyint(value * kScales[k]);
    if (whole / kScales[k] != value) continue;
    auto digits = static_cast<std::int64_t>(whole);
    if (digits < 0) {
      line.push_back('-');
      digits = -digits;
    }
    std::array<char, 24> text{};
    const char* end = std::to_chars(text.data(), text.data() + text.size(), digits).ptr;
    auto count = static_cast<std::size_t>(end - text.data());
    if (k == 0) {
      line.append(text.data(), count);
      return true;
    }
    if (count <= k) {
      line.append("0.");
      line.append(k - count, '0');
      line.append(text.data(), count);
      return true;
    }
    line.append(text.data(), count - k);
    line.push_back('.');
    line.append(text.data() + (count - k), k);
    return true;
  }
  return false;
}

// Appends the text of one cell: nothing for a missing value, integers as
// they are, doubles in the shortest form that reads back as the same double.
void append_cell(std::string& line, const Column& column, R_xlen_t row) {
  std::array<char, 32> text{};
  std::to_chars_result written{text.data(), std::errc{}};
  if (column.reals != nullptr) {
    const double value = column.reals[row];
    if (!std::isfinite(value) || append_few_decimals(line, value)) return;
    written = std::to_chars(text.data(), text.data() + text.size(), value);
  } else {
    const int value = column.integers[row];
    if (value == NA_INTEGER) return;
    written = std::to_chars(text.data(), text.data() + text.size(), value);
  }
  line.append(text.data(), written.ptr);
}

// The text of rows [first, last).
void format_rows(const std::vector<Column>& columns, R_xlen_t first, R_xlen_t last,
                 std::string& block) {
  block.clear();
  for (R_xlen_t row = first; row < last; ++row) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) block.push_back(',');
      append_cell(block, columns[c], row);
    }
    block.push_back('\n');
  }
}

// Writes the rows in rounds: the rows of a round are formatted by several
// threads at once, each its own share, and written in their order.
bool write_rows(std::FILE* file, const std::vector<Column>& columns, R_xlen_t rows) {
  constexpr R_xlen_t kRoundRows = R_xlen_t{1} << 17;
  const unsigned hardware = std::thread::hardware_concurrency();
  const auto threads = static_cast<R_xlen_t>(hardware == 0 ? 1 : std::min(hardware, 8U));
  std::vector<std::string> blocks(static_cast<std::size_t>(threads));
  for (R_xlen_t start = 0; start < rows; start += kRoundRows) {
    const R_xlen_t end = std::min(rows, start + kRoundRows);
    const R_xlen_t share = (end - start + threads - 1) / threads;
    {
      std::vector<std::jthread> formatters;
      for (R_xlen_t t = 1; t < threads; ++t) {
        const R_xlen_t first = std::min(end, start + t * share);
        const R_xlen_t last = std::min(end, first + share);
        formatters.emplace_back([&columns, &blocks, first, last, t] {
          format_rows(columns, first, last, blocks[static_cast<std::size_t>(t)]);
        });
      }
      format_rows(columns, start, std::min(end, start + share), blocks.front());
    }
    for (const std::string& block : blocks) {
      if (std::fwrite(block.data(), 1, block.size(), file) != block.size()) return false;
    }
  }
  return true;
}

// A data file to write: its columns and its name.
struct DataFile {
  std::vector<Column> columns;
  R_xlen_t rows = 0;
  std::string path;
  std::string problem;  // empty when it was written
};

void write_data_file(DataFile& data) {
  const FilePointer file(std::fopen(data.path.c_str(), "wb"), &std::fclose);
  if (!file) {
    data.problem = "cannot create " + data.path;
  } else if (!write_rows(file.get(), data.columns, data.rows)) {
    data.problem = "cannot write " + data.path;
  }
}

// The columns of one data set, their memory taken here in R's thread.
DataFile data_file(const cpp11::list& columns, std::string path) {
  DataFile data;
  data.path = std::move(path);
  for (R_xlen_t c = 0; c < columns.size(); ++c) {
    SEXP column = columns[c];
    if (TYPEOF(column) != REALSXP && TYPEOF(column) != INTSXP && TYPEOF(column) != LGLSXP) {
      cpp11::stop("column %d is neither numeric nor integer", static_cast<int>(c + 1));
    }
    if (c == 0) data.rows = Rf_xlength(column);
    if (Rf_xlength(column) != data.rows) cpp11::stop("the columns differ in length");
    Column taken;
    if (TYPEOF(column) == REALSXP) {
      taken.reals = REAL(column);
    } else {
      taken.integers = TYPEOF(column) == LGLSXP ? LOGICAL(column) : INTEGER(column);
    }
    data.columns.push_back(taken);
  }
  return data;
}

}  // namespace

// Writes each data set (a list of double, integer or logical vectors of one
// length) as a comma-delimited data file without a header line (formatted by
// threads that touch no R object); the messages of the files that failed.
extern "C" SEXP ov_write_data(SEXP sets_sexp, SEXP paths_sexp) {
  BEGIN_CPP11
  const cpp11::list sets(sets_sexp);
  const cpp11::strings paths(paths_sexp);
  std::vector<DataFile> files;
  for (R_xlen_t i = 0; i < sets.size(); ++i) {
    files.push_back(data_file(cpp11::list(sets[i]), std::string(paths[i])));
  }
  for (DataFile& file : files) write_data_file(file);
  cpp11::writable::strings problems;
  for (const DataFile& file : files) {
    if (!file.problem.empty()) problems.push_back(file.problem);
  }
  return problems;
  END_CPP11
}

// df_comp on two data files.
extern "C" SEXP ov_call_compare(SEXP base, SEXP edits, SEXP diff, SEXP records, SEXP vars,
                                SEXP header, SEXP delin, SEXP na_value, SEXP match_first) {
  BEGIN_CPP11
  const std::string base_file = text_of(base);
  const std::string edits_file = text_of(edits);
  const std::string diff_file = text_of(diff);
  olvaren::ComparisonRequest request;
  request.base_file = base_file.c_str();
  request.edits_file = edits_file.c_str();
  request.diff_file = diff_file.c_str();
  request.num_records = int_of(records);
  request.num_vars = int_of(vars);
  request.base_header = request.edits_header = int_of(header);
  request.base_delin = request.edits_delin = int_of(delin);
  request.base_na_value = request.edits_na_value = double_of(na_value);
  request.match_first = int_of(match_first);
  std::int32_t num_edits = 0;
  const olvaren::ErrorPair err = olvaren::call_df_comp(request, num_edits);
  cpp11::writable::list out =
      err.ok()
          ? outcome("compare", err.code, err.item, "", "")
          : outcome("compare", err.code, err.item,
                    olvaren::comparison::compare_error_message(err.code, err.item, diff_file),
                    olvaren::failure::compare_failure_explanation(request, err.code, err.item));
  out.push_back("differences"_nm = err.ok() ? num_edits : NA_INTEGER);
  return out;
  END_CPP11
}

namespace {

// The description of a data file as the summary tool holds it.
olvaren::shell::SharedState description_state(const cpp11::list& d) {
  olvaren::shell::SharedState state;
  state.names_hold_path = 1;
  state.num_obs = int_of(d["records"]);
  state.num_vars = int_of(d["variables"]);
  state.delin_code = int_of(d["delineator"]);
  state.header_flag = int_of(d["header"]);
  state.na_bound = double_of(d["na_bound"]);
  state.use_weights = int_of(d["use_weights"]);
  state.data_file_name = text_of(d["data_file"]);
  state.sum_file_name = text_of(d["sum_file"]);
  const cpp11::strings names(d["names"]);
  const cpp11::integers types(d["types"]);
  const cpp11::list codes(d["codes"]);
  olvaren::shell::create_variable_tables(state, state.num_vars);
  for (std::int32_t v = 0; v < state.num_vars && v < names.size(); ++v) {
    const auto index = static_cast<std::size_t>(v);
    state.var_names[index] = std::string(names[v]);
    state.var_types[index] = types[v];
    const cpp11::integers categories(codes[v]);
    const auto count = std::min<R_xlen_t>(categories.size(), olvaren::shell::kCategorySlots);
    state.cat_counts[index] = static_cast<std::int32_t>(count);
    for (R_xlen_t k = 0; k < count; ++k) {
      state.cat_values[index * olvaren::shell::kCategorySlots + static_cast<std::size_t>(k)] =
          categories[k];
    }
  }
  return state;
}

cpp11::writable::list description_list(const olvaren::shell::SharedState& state) {
  cpp11::writable::strings names;
  cpp11::writable::integers types;
  cpp11::writable::list codes;
  for (std::int32_t v = 0; v < state.num_vars; ++v) {
    const auto index = static_cast<std::size_t>(v);
    names.push_back(state.var_names[index]);
    types.push_back(state.var_types[index]);
    cpp11::writable::integers categories;
    for (std::int32_t k = 0; k < state.cat_counts[index]; ++k) {
      categories.push_back(
          state.cat_values[index * olvaren::shell::kCategorySlots + static_cast<std::size_t>(k)]);
    }
    codes.push_back(categories);
  }
  return cpp11::writable::list({"data_file"_nm = state.data_file_name, "records"_nm = state.num_obs,
                                "variables"_nm = state.num_vars, "delineator"_nm = state.delin_code,
                                "header"_nm = state.header_flag, "na_bound"_nm = state.na_bound,
                                "use_weights"_nm = state.use_weights,
                                "weights_file"_nm = state.weights_file_name, "names"_nm = names,
                                "types"_nm = types, "codes"_nm = codes});
}

class CollectedMessages : public olvaren::summary::MessageSink {
 public:
  void message(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

cpp11::writable::strings strings_of(const std::vector<std::string>& texts) {
  cpp11::writable::strings out;
  for (const std::string& text : texts) out.push_back(text);
  return out;
}

}  // namespace

// es_stats on a data file described by the list d (records, variables,
// delineator, header, na_bound, use_weights, data_file, sum_file, names,
// types, codes), through the summary tool's checks and name list.
extern "C" SEXP ov_call_summary(SEXP description) {
  BEGIN_CPP11
  const olvaren::shell::SharedState state = description_state(cpp11::list(description));
  CollectedMessages messages;
  if (!olvaren::summary::check_calculation(state, messages)) {
    return outcome("summary", -1, 0, messages.messages.empty() ? "" : messages.messages.front(),
                   "");
  }
  olvaren::InProcessEngines engines;
  const olvaren::summary::CalculationFiles files = olvaren::summary::calculation_files(state);
  const std::optional<olvaren::summary::SummaryErrorPair> err =
      olvaren::summary::run_es_stats(state, files, engines);
  const olvaren::summary::SummaryErrorPair pair = err.value_or(
      olvaren::summary::SummaryErrorPair{olvaren::code(olvaren::SummaryCode::kNoMemory), 0});
  cpp11::writable::list out =
      pair[0] == 0
          ? outcome("summary", pair[0], pair[1], "", "")
          : outcome("summary", pair[0], pair[1], olvaren::summary::calculation_message(pair),
                    olvaren::summary::summary_explanation(
                        pair[0], pair[1], olvaren::failure::summary_facts(state, files, "")));
  out.push_back("warnings"_nm = strings_of(messages.messages));
  return out;
  END_CPP11
}

// The options file read as the command-line tool reads it; its messages too.
extern "C" SEXP ov_read_options(SEXP path) {
  BEGIN_CPP11
  olvaren::shell::SharedState state;
  state.names_hold_path = 1;
  state.options_load_name = text_of(path);
  CollectedMessages messages;
  olvaren::summary::StateOptionsView view(state, messages);
  const bool read = olvaren::summary::read_options_file(state, view);
  cpp11::writable::list out = description_list(state);
  out.push_back("read"_nm = read);
  out.push_back("messages"_nm = strings_of(messages.messages));
  return out;
  END_CPP11
}

// eval_stats on the files of an evaluation, then the cells missing in the true
// data that the method filled, counted as the command-line tool counts them.
extern "C" SEXP ov_call_evaluate(SEXP files, SEXP prob_flag, SEXP prob_delin, SEXP id_header,
                                 SEXP imp_flag, SEXP na_bound) {
  BEGIN_CPP11
  const cpp11::strings names(files);
  const std::string pert_diff(names[0]);
  const std::string imp_diff(names[1]);
  const std::string sum_file(names[2]);
  const std::string results(names[3]);
  const std::string prob_file(names[4]);
  const std::string id_file(names[5]);
  olvaren::EvaluationRequest request;
  request.pert_diff_file = pert_diff.c_str();
  request.imp_diff_file = imp_diff.c_str();
  request.sum_file = sum_file.c_str();
  request.results_file = results.c_str();
  request.prob_flag = int_of(prob_flag);
  request.prob_file = prob_file.c_str();
  request.id_file = id_file.c_str();
  request.prob_delin = int_of(prob_delin);
  request.id_header = int_of(id_header);
  request.imp_flag = int_of(imp_flag);
  request.na_bound = double_of(na_bound);
  const olvaren::ErrorPair err = olvaren::call_eval_stats(request);
  const bool written =
      err.code == 0 || err.code == olvaren::code(olvaren::EvaluationCode::kOutOfStep);
  cpp11::writable::list out =
      written ? outcome("evaluate", err.code, err.item, "", "")
              : outcome("evaluate", err.code, err.item,
                        olvaren::evaluation::eval_message(err.code, err.item),
                        olvaren::failure::eval_failure_explanation(request, err.code, err.item));
  cpp11::writable::strings filled_lines;
  cpp11::writable::integers filled_cells;
  cpp11::writable::doubles filled_weight;
  if (written) {
    olvaren::report::FilledMissingCells filled;
    const olvaren::ScopedCLocale c_locale;
    const std::optional<std::string> not_counted = olvaren::report::count_filled_missing(
        {pert_diff, imp_diff, sum_file}, request.na_bound, filled);
    if (not_counted) {
      filled_lines.push_back("the cells missing in the true data could not be counted: " +
                             *not_counted);
    } else {
      for (const std::string& line :
           olvaren::report::filled_missing_lines(filled, request.imp_flag != 0)) {
        filled_lines.push_back(line);
      }
      for (std::size_t column = 2; column < filled.by_column.size(); ++column) {
        filled_cells.push_back(static_cast<int>(filled.by_column[column].cells));
        filled_weight.push_back(filled.by_column[column].weight);
      }
    }
  }
  out.push_back("filled_lines"_nm = filled_lines);
  out.push_back("filled_cells"_nm = filled_cells);
  out.push_back("filled_weight"_nm = filled_weight);
  return out;
  END_CPP11
}

// The results table of an evaluation: its variable names, its row labels and
// the values row by row; message says why it could not be read.
extern "C" SEXP ov_read_results_table(SEXP path) {
  BEGIN_CPP11
  olvaren::report::ResultsTable table;
  const std::optional<std::string> problem = olvaren::report::read_results(text_of(path), table);
  if (problem) return cpp11::writable::list({"message"_nm = *problem});
  cpp11::writable::strings labels;
  cpp11::writable::list rows;
  for (const olvaren::report::ResultsRow& row : table.rows) {
    labels.push_back(row.label);
    cpp11::writable::doubles values(row.values.begin(), row.values.end());
    rows.push_back(values);
  }
  return cpp11::writable::list({"message"_nm = "", "names"_nm = strings_of(table.names),
                                "labels"_nm = labels, "rows"_nm = rows});
  END_CPP11
}

// The true and final value of every imputed cell, by column of the
// differences files (1 is the identifier).
extern "C" SEXP ov_read_imputed_pairs(SEXP pert_diff, SEXP imp_diff, SEXP na_bound) {
  BEGIN_CPP11
  olvaren::report::ImputedPairs pairs;
  const olvaren::ScopedCLocale c_locale;
  const std::optional<std::string> problem = olvaren::report::read_imputed_pairs(
      text_of(pert_diff), text_of(imp_diff), double_of(na_bound), pairs);
  if (problem) return cpp11::writable::list({"message"_nm = *problem});
  cpp11::writable::integers column;
  cpp11::writable::doubles true_value;
  cpp11::writable::doubles final_value;
  for (std::size_t c = 0; c < pairs.by_column.size(); ++c) {
    for (const olvaren::report::ValuePair& pair : pairs.by_column[c]) {
      column.push_back(static_cast<int>(c));
      true_value.push_back(pair.true_value);
      final_value.push_back(pair.final_value);
    }
  }
  return cpp11::writable::list(
      {"message"_nm = "", "column"_nm = column, "true"_nm = true_value, "final"_nm = final_value});
  END_CPP11
}

namespace {

// A value of a difference line: "." is missing.
double diff_value(const char*& cursor) {
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
  if (*cursor == '.' && (cursor[1] == ' ' || cursor[1] == '\0' || cursor[1] == '\r')) {
    ++cursor;
    return NA_REAL;
  }
  char* end = nullptr;
  const double value = std::strtod(cursor, &end);
  if (end == cursor) return NA_REAL;
  cursor = end;
  return value;
}

}  // namespace

// The lines of a differences file: record, variable and the two values.
extern "C" SEXP ov_read_differences(SEXP path) {
  BEGIN_CPP11
  const std::string name = text_of(path);
  const FilePointer file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file) return cpp11::writable::list({"message"_nm = "cannot open " + name});
  const olvaren::ScopedCLocale c_locale;
  cpp11::writable::integers records;
  cpp11::writable::integers variables;
  cpp11::writable::doubles first;
  cpp11::writable::doubles second;
  std::array<char, 4096> line{};
  bool in_edits = false;
  while (std::fgets(line.data(), static_cast<int>(line.size()), file.get()) != nullptr) {
    if (!in_edits) {
      in_edits = std::strncmp(line.data(), "<Start of Edits>", 16) == 0;
      continue;
    }
    const char* cursor = line.data();
    char* end = nullptr;
    const long record = std::strtol(cursor, &end, 10);
    if (end == cursor) continue;
    cursor = end;
    const long variable = std::strtol(cursor, &end, 10);
    cursor = end;
    records.push_back(static_cast<int>(record));
    variables.push_back(static_cast<int>(variable));
    first.push_back(diff_value(cursor));
    second.push_back(diff_value(cursor));
  }
  return cpp11::writable::list({"message"_nm = "", "record"_nm = records, "variable"_nm = variables,
                                "x"_nm = first, "y"_nm = second});
  END_CPP11
}

// The summary statistics file read as the evaluation reads it.
extern "C" SEXP ov_read_summary_file(SEXP path) {
  BEGIN_CPP11
  const std::string name = text_of(path);
  const FilePointer file(std::fopen(name.c_str(), "rb"), &std::fclose);
  if (!file) return cpp11::writable::list({"message"_nm = "cannot open " + name});
  const olvaren::ScopedCLocale c_locale;
  olvaren::TextCursor cursor(file.get());
  olvaren::SummaryStatistics summary;
  const olvaren::ErrorPair err = olvaren::read_summary(cursor, summary);
  if (!err.ok()) {
    return cpp11::writable::list(
        {"message"_nm = olvaren::evaluation::eval_message(err.code, err.item)});
  }
  cpp11::writable::strings names;
  cpp11::writable::integers types;
  cpp11::writable::list codes;
  cpp11::writable::doubles iqr;
  cpp11::writable::doubles s1;
  cpp11::writable::doubles s2;
  cpp11::writable::doubles mean;
  cpp11::writable::doubles q;
  cpp11::writable::doubles var;
  for (std::int32_t v = 0;
       v < summary.num_vars && static_cast<std::size_t>(v) < summary.variables.size(); ++v) {
    const olvaren::VariableInfo& info = summary.variables[static_cast<std::size_t>(v)];
    names.push_back(std::string(summary.name(v)));
    types.push_back(info.type);
    const std::int32_t* first_code = summary.codes_of(v);
    cpp11::writable::integers categories(first_code, first_code + info.ncat);
    codes.push_back(categories);
    const bool continuous = info.ncat == 0;
    iqr.push_back(continuous ? info.iqr : NA_REAL);
    s1.push_back(continuous ? info.s1 : NA_REAL);
    s2.push_back(continuous ? info.s2 : NA_REAL);
    mean.push_back(continuous ? info.m : NA_REAL);
    q.push_back(continuous ? info.q : NA_REAL);
    var.push_back(info.var);
  }
  return cpp11::writable::list(
      {"message"_nm = "", "records"_nm = summary.num_obs, "total_weight"_nm = summary.total_weight,
       "use_weights"_nm = static_cast<double>(summary.use_weights), "names"_nm = names,
       "types"_nm = types, "codes"_nm = codes, "iqr"_nm = iqr, "sum"_nm = s1, "sum_squares"_nm = s2,
       "mean"_nm = mean, "deviations"_nm = q, "variance"_nm = var});
  END_CPP11
}

// The drafted description of a data file (delineator and header detected unless given).
extern "C" SEXP ov_describe_file(SEXP path, SEXP delin, SEXP header, SEXP na_bound) {
  BEGIN_CPP11
  olvaren::scripted::DescribeChoices choices;
  if (int_of(delin) >= 0) choices.delin_code = int_of(delin);
  if (int_of(header) >= 0) choices.header = int_of(header) != 0;
  if (!std::isnan(double_of(na_bound))) choices.na_bound = double_of(na_bound);
  olvaren::scripted::DataDescription description;
  const olvaren::ScopedCLocale c_locale;
  const std::optional<std::string> problem =
      olvaren::scripted::describe_data_file(text_of(path), choices, description);
  if (problem) return cpp11::writable::list({"message"_nm = *problem});
  cpp11::writable::strings names;
  cpp11::writable::integers types;
  cpp11::writable::list codes;
  cpp11::writable::doubles valid;
  cpp11::writable::doubles distinct;
  for (const olvaren::scripted::VariableGuess& guess : description.variables) {
    names.push_back(guess.name);
    types.push_back(guess.type);
    codes.push_back(cpp11::writable::integers(guess.codes.begin(), guess.codes.end()));
    valid.push_back(static_cast<double>(guess.valid_values));
    distinct.push_back(static_cast<double>(guess.distinct_values));
  }
  return cpp11::writable::list(
      {"message"_nm = "", "records"_nm = description.num_obs, "variables"_nm = description.num_vars,
       "delineator"_nm = description.delin_code, "header"_nm = description.header,
       "na_bound"_nm = description.na_bound, "na_bound_guessed"_nm = description.na_bound_guessed,
       "names"_nm = names, "types"_nm = types, "codes"_nm = codes, "valid"_nm = valid,
       "distinct"_nm = distinct, "guesses"_nm = strings_of(description.guesses)});
  END_CPP11
}

// The HTML report of a finished evaluation; a message when it was not written.
extern "C" SEXP ov_write_report(SEXP files, SEXP na_bound) {
  BEGIN_CPP11
  const cpp11::strings names(files);
  const olvaren::report::ReportSources sources{std::string(names[0]), std::string(names[1]),
                                               std::string(names[2])};
  const std::string sum_file(names[3]);
  const std::string report_file(names[4]);
  const olvaren::ScopedCLocale c_locale;
  olvaren::report::FilledMissingCells filled;
  std::optional<std::string> problem = olvaren::report::count_filled_missing(
      {sources.pert_diff_file, sources.imp_diff_file, sum_file}, double_of(na_bound), filled);
  if (!problem)
    problem = olvaren::report::write_report(sources, filled, double_of(na_bound), report_file);
  return cpp11::as_sexp(problem.value_or(""));
  END_CPP11
}

namespace {

const std::array<R_CallMethodDef, 12> kCalls{{
    {"ov_write_data", reinterpret_cast<DL_FUNC>(&ov_write_data), 2},
    {"ov_call_compare", reinterpret_cast<DL_FUNC>(&ov_call_compare), 9},
    {"ov_call_summary", reinterpret_cast<DL_FUNC>(&ov_call_summary), 1},
    {"ov_read_options", reinterpret_cast<DL_FUNC>(&ov_read_options), 1},
    {"ov_call_evaluate", reinterpret_cast<DL_FUNC>(&ov_call_evaluate), 6},
    {"ov_read_results_table", reinterpret_cast<DL_FUNC>(&ov_read_results_table), 1},
    {"ov_read_imputed_pairs", reinterpret_cast<DL_FUNC>(&ov_read_imputed_pairs), 3},
    {"ov_read_differences", reinterpret_cast<DL_FUNC>(&ov_read_differences), 1},
    {"ov_read_summary_file", reinterpret_cast<DL_FUNC>(&ov_read_summary_file), 1},
    {"ov_describe_file", reinterpret_cast<DL_FUNC>(&ov_describe_file), 4},
    {"ov_write_report", reinterpret_cast<DL_FUNC>(&ov_write_report), 2},
    {nullptr, nullptr, 0},
}};

}  // namespace

extern "C" void R_init_olvaren(DllInfo* info) {
  R_registerRoutines(info, nullptr, kCalls.data(), nullptr, nullptr);
  R_useDynamicSymbols(info, FALSE);
}
