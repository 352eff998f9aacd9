#include "engine/summary/summary_stats.h"

#include <cstddef>
#include <cstdint>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/output_file.h"
#include "engine/common/variable_name.h"
#include "engine/common/work_array.h"
#include "engine/summary/data_matrix.h"
#include "engine/summary/fourth_spread.h"
#include "engine/summary/summary_file.h"
#include "engine/summary/summary_sums.h"
#include "engine/summary/weights_file.h"

namespace olvaren {
namespace {

constexpr std::int32_t kContinuous = code(VariableType::kContinuous);

// Allocates count elements, refusing counts whose size in bytes does not fit.
// Blocks written whole before they are read need not be cleared first.
template <class T>
[[nodiscard]] bool allocate_elements(WorkArray<T>& array, std::uint64_t count,
                                     bool overwritten = false) {
  if (count > SIZE_MAX / sizeof(T)) return false;
  const std::size_t size = static_cast<std::size_t>(count);
  return overwritten ? array.allocate_for_overwrite(size) : array.allocate(size);
}

// The weights of step 9 taken from variable number use_weights (1-based).
[[nodiscard]] ErrorPair take_variable_weights(const double* matrix, std::int32_t num_obs,
                                              std::int32_t use_weights, double* weights) {
  const Column column{matrix + static_cast<std::size_t>(use_weights - 1) * num_obs, 1, num_obs};
  for (std::int32_t i = 0; i < num_obs; ++i) {
    // A missing weight is negative infinity, so it is refused here as well.
    if (!(column[i] >= 0.0)) return ErrorPair{code(SummaryCode::kWeightsFile), 3};
    weights[i] = column[i];
  }
  return kSuccess;
}

// The first name that no file of the evaluation could hold as it is (a null
// list or entry stands for empty names).
[[nodiscard]] ErrorPair check_names(const SummaryRequest& request) {
  if (request.var_names == nullptr) return kSuccess;
  for (std::int32_t v = 0; v < request.num_vars; ++v) {
    const char* name = request.var_names[v];
    if (name != nullptr && name_fault(name) != NameFault::kNone)
      return ErrorPair{code(SummaryCode::kVariableName), v + 1};
  }
  return kSuccess;
}

// The caller's variable tables, before any is read: the types always, the
// category counts and codes once a variable is categorical, and no count that
// would read past the variable's row of max_cats codes.
[[nodiscard]] ErrorPair check_variable_tables(const SummaryRequest& request) {
  const auto tables = [](std::int32_t item) {
    return ErrorPair{code(SummaryCode::kVariableTables), item};
  };
  if (request.var_types == nullptr) return tables(1);
  bool checked = false;
  for (std::int32_t v = 0; v < request.num_vars; ++v) {
    if (request.var_types[v] == kContinuous) continue;
    if (!checked) {
      if (request.cat_counts == nullptr) return tables(2);
      if (request.cat_values == nullptr) return tables(3);
      if (request.max_cats < 1) return tables(4);
      checked = true;
    }
    if (request.cat_counts[v] > request.max_cats)
      return ErrorPair{code(SummaryCode::kCategoryCount), v + 1};
  }
  return kSuccess;
}

// Variable v's part of the summary file, from the copy of its column in the work list.
void write_variable(OutputFile& out, const SummaryRequest& request, std::int32_t v,
                    const Column& column, double* work_list, const double* statistics_weights,
                    double sum_of_weights) {
  const std::int32_t type = request.var_types[v];
  write_variable_head(out, request.var_names == nullptr ? nullptr : request.var_names[v], type);
  if (type == kContinuous) {
    const ContinuousPass pass = sum_continuous(column, statistics_weights, request.na_bound);
    const double variance = variance_value(column, statistics_weights, pass.total_weight,
                                           pass.sums.s1, request.na_bound);
    // The valid values replace the column's copy in the work list for their IQR.
    const std::int32_t valid =
        keep_valid_values(work_list, request.num_obs, statistics_weights, request.na_bound);
    write_continuous_part(out, fourth_spread(work_list, valid), pass.sums);
    write_variance(out, variance);
  } else {
    const std::int32_t count = request.cat_counts[v];
    const std::int32_t* codes =
        count > 0 ? request.cat_values + static_cast<std::ptrdiff_t>(v) * request.max_cats
                  : nullptr;
    write_categorical_part(out, count, codes);
    const double s1 = sum_category_scores(column, request.na_bound, count, codes);
    write_variance(
        out, variance_value(column, statistics_weights, sum_of_weights, s1, request.na_bound));
  }
}

// The data matrix and the work list hold as many observations as the data file
// can, up to num_obs (first_rows); the work list holds each variable's column in
// turn, row one line's values, weights one weight per observation.
[[nodiscard]] ErrorPair allocate_arrays(std::size_t first_rows, const SummaryRequest& request,
                                        DataMatrix& matrix, WorkArray<double>& work_list,
                                        WorkArray<double>& row, WorkArray<double>& weights) {
  if (!matrix.allocate(first_rows)) return ErrorPair{code(SummaryCode::kNoMemory), 1};
  if (!allocate_elements(work_list, matrix.rows(), true) ||
      !allocate_elements(row, static_cast<std::uint64_t>(request.num_vars))) {
    return ErrorPair{code(SummaryCode::kNoMemory), 2};
  }
  if (request.use_weights != 0 && !allocate_elements(weights, matrix.rows()))
    return ErrorPair{code(SummaryCode::kNoMemory), 3};
  return kSuccess;
}

// A matrix that grew while the lines were read has outgrown the work list and
// the weights.
[[nodiscard]] ErrorPair fit_to_matrix(const DataMatrix& matrix, std::int32_t use_weights,
                                      WorkArray<double>& work_list, WorkArray<double>& weights) {
  const std::size_t rows = matrix.rows();
  if (work_list.size() < rows && !allocate_elements(work_list, rows, true))
    return ErrorPair{code(SummaryCode::kNoMemory), 2};
  if (use_weights != 0 && weights.size() < rows && !allocate_elements(weights, rows))
    return ErrorPair{code(SummaryCode::kNoMemory), 3};
  return kSuccess;
}

}  // namespace

ErrorPair compute_summary_stats(const SummaryRequest& request) {
  const std::int32_t num_obs = request.num_obs;
  const std::int32_t num_vars = request.num_vars;
  const std::int32_t use_weights = request.use_weights;
  const bool weights_in_variable = use_weights > 0;
  const bool weights_in_file = use_weights < 0;

  if (num_vars < 1) return ErrorPair{code(SummaryCode::kVariableCount), 1};
  if (num_obs < 1) return ErrorPair{code(SummaryCode::kObservationCount), 1};
  if (weights_in_variable && use_weights > num_vars)
    return ErrorPair{code(SummaryCode::kWeightsVariable), use_weights};

  InputFile data_file;
  if (!data_file.open(request.data_file)) return ErrorPair{code(SummaryCode::kDataFile), 1};
  // The summary file must not empty an input that it happens to name.
  if (same_file(request.sum_file, request.data_file) ||
      (weights_in_file && same_file(request.sum_file, request.weights_file))) {
    return ErrorPair{code(SummaryCode::kSummaryFile), 1};
  }
  OutputFile out;
  if (!out.create(request.sum_file)) return ErrorPair{code(SummaryCode::kSummaryFile), 1};
  InputFile weights_file;
  if (weights_in_file && !weights_file.open(request.weights_file))
    return ErrorPair{code(SummaryCode::kWeightsFile), 1};

  DataMatrix matrix(num_obs, num_vars);
  WorkArray<double> work_list;
  WorkArray<double> row;
  WorkArray<double> weights;
  if (const ErrorPair allocated =
          allocate_arrays(rows_a_file_holds(data_file.length(), num_obs, num_vars), request, matrix,
                          work_list, row, weights);
      !allocated.ok()) {
    return allocated;
  }
  // The tables are read once the counts have proved allocatable, so that a
  // count beyond any memory fails as code 99 before an entry is read.
  if (const ErrorPair names = check_names(request); !names.ok()) return names;
  if (const ErrorPair tables = check_variable_tables(request); !tables.ok()) return tables;

  LineReader data_reader(data_file.get());
  if (request.header == 1) {
    Line header;
    const ReadStatus status = data_reader.next_line(header);
    if (status == ReadStatus::kNoMemory) return ErrorPair{code(SummaryCode::kNoMemory), 2};
    if (status != ReadStatus::kOk) return ErrorPair{code(SummaryCode::kDataFile), 2};
  }
  if (request.delin < code(Delineator::kBlank) || request.delin > code(Delineator::kComma)) {
    return ErrorPair{code(SummaryCode::kDelineator), request.delin};
  }
  if (const ErrorPair read =
          read_data_matrix(data_reader, num_obs, num_vars, request.delin, row.data(), matrix);
      !read.ok()) {
    return read;
  }
  if (const ErrorPair fitted = fit_to_matrix(matrix, use_weights, work_list, weights);
      !fitted.ok()) {
    return fitted;
  }
  const auto rows = static_cast<std::uint64_t>(num_obs);

  write_summary_head(out, num_obs, num_vars);

  double sum_of_weights = static_cast<double>(num_obs);
  if (use_weights != 0) {
    const ErrorPair taken =
        weights_in_variable
            ? take_variable_weights(matrix.data(), num_obs, use_weights, weights.data())
            : read_weights_file(weights_file.get(), num_obs, weights.data());
    if (!taken.ok()) return taken;
    sum_of_weights = 0.0;
    for (std::int32_t i = 0; i < num_obs; ++i) sum_of_weights += weights[i];
  }
  write_sum_of_weights(out, sum_of_weights);

  // Weights from a file weigh every variable as the same weights in a weights
  // variable do, so that the evaluation's totals match its weighted errors.
  const double* statistics_weights = use_weights != 0 ? weights.data() : nullptr;
  for (std::int32_t v = 0; v < num_vars; ++v) {
    const Column column = copy_column(
        Column{matrix.data() + static_cast<std::size_t>(v) * rows, 1, num_obs}, work_list.data());
    write_variable(out, request, v, column, work_list.data(), statistics_weights, sum_of_weights);
  }

  write_weights_head(out, use_weights);
  if (weights_in_variable) {
    for (std::int32_t i = 0; i < num_obs; ++i) write_observation_weight(out, weights[i]);
  } else if (weights_in_file) {
    write_weights_file_name(out, request.weights_file);
  }
  if (!out.finish()) return ErrorPair{code(SummaryCode::kSummaryFile), 1};
  return kSuccess;
}

}  // namespace olvaren
