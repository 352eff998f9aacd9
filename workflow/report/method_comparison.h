// Several methods measured on the same data, side by side: per measure and
// variable each method's mean and spread over the perturbations (replicates)
// it was run on, with the imputations of one perturbation averaged first.
#ifndef OLVAREN_WORKFLOW_REPORT_METHOD_COMPARISON_H
#define OLVAREN_WORKFLOW_REPORT_METHOD_COMPARISON_H

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olvaren::report {

// One results table of a method. The tables of one method with the same
// replicate are imputations of one perturbation (multiple imputation).
struct MethodTable {
  std::string method;
  std::string replicate;
  std::string table_file;
  // The evaluation's differences files of the true against the perturbed and
  // the perturbed against the final data, whose imputed cells the page draws;
  // both empty when there are none. Values below na_bound are not valid there.
  std::string pert_diff{};
  std::string imp_diff{};
  double na_bound = 0.0;
};

inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// One measure of one variable for one method over its replicates; NaN where
// there is nothing to give (sd with fewer than two replicates, between_sd
// without a replicate of two or more imputations with a value).
struct MeasureSpread {
  std::size_t count = 0;  // replicates with a value
  double mean = kNoValue;
  double sd = kNoValue;  // sample standard deviation over the replicates
  double min = kNoValue;
  double max = kNoValue;
  // Root of the mean over the replicates of the sample variance between imputations.
  double between_sd = kNoValue;
};

struct ComparedMethod {
  std::string name;
  std::vector<std::string> replicates;  // in the order first given
  std::vector<std::string> tables;      // in the order given
  bool imputations = false;             // a replicate has more than one table
};

struct ComparedRow {
  std::string label;
  bool record = false;                            // a measure of whole records: cells has one entry
  std::vector<std::vector<MeasureSpread>> cells;  // [variable][method]
};

struct MethodComparison {
  std::vector<ComparedMethod> methods;  // in the order first given
  std::vector<std::string> variables;   // the evaluated variables, in column order
  std::vector<bool> categorical;        // per variable: a table gives it a Dcat value
  // The measures of variables in the first table's order (rows the other
  // tables add after them), then the measures of whole records.
  std::vector<ComparedRow> rows;
};

// Reads every table and gathers the comparison; a message saying what to fix
// when a table cannot be read, none is given, or the tables evaluate different
// variables.
[[nodiscard]] std::optional<std::string> compare_methods(const std::vector<MethodTable>& tables,
                                                         MethodComparison& comparison);

// Per method whether it is best in the row of a measure: the best mean in the
// measure's direction (ties all best). None is marked when the measure has no
// direction or fewer than two methods have a value.
[[nodiscard]] std::vector<bool> best_methods(std::string_view label,
                                             const std::vector<MeasureSpread>& cells);

// The methods' mean ranks for a variable (1 is best; ties share their mean
// rank) over the measures with a direction that every method has a value for.
struct Ranking {
  std::size_t measures = 0;       // how many measures were ranked
  std::vector<double> mean_rank;  // per method; NaN when no measure was ranked
};
[[nodiscard]] Ranking rank_methods(const MethodComparison& comparison, std::size_t variable);
// The same over every variable's ranked measures at once.
[[nodiscard]] Ranking rank_methods_overall(const MethodComparison& comparison);

}  // namespace olvaren::report

#endif
