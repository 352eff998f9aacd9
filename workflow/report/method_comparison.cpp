#include "workflow/report/method_comparison.h"

#include <algorithm>
#include <cmath>

#include "workflow/report/measure_words.h"
#include "workflow/report/results_reader.h"

namespace olvaren::report {
namespace {

bool is_record_measure(const std::string& label) {
  return label == "G" || label == "A" || label == "B" || label == "C";
}

// The tables of one method, grouped by replicate in the order first given.
struct MethodTables {
  std::vector<std::vector<ResultsTable>> replicates;
};

// The cell's value in every table of a replicate that has one.
std::vector<double> replicate_values(const std::vector<ResultsTable>& tables,
                                     const std::string& label, std::size_t column) {
  std::vector<double> values;
  for (const ResultsTable& table : tables) {
    const double value = table.value(label, column);
    if (!std::isnan(value)) values.push_back(value);
  }
  return values;
}

double mean_of(const std::vector<double>& values) {
  double sum = 0;
  for (const double value : values) sum += value;
  return sum / static_cast<double>(values.size());
}

// The sample variance; the values are two or more.
double variance_of(const std::vector<double>& values) {
  const double mean = mean_of(values);
  double sum = 0;
  for (const double value : values) sum += (value - mean) * (value - mean);
  return sum / static_cast<double>(values.size() - 1);
}

MeasureSpread spread_of(const MethodTables& method, const std::string& label, std::size_t column) {
  std::vector<double> means;
  double between = 0;
  std::size_t between_count = 0;
  for (const std::vector<ResultsTable>& tables : method.replicates) {
    const std::vector<double> values = replicate_values(tables, label, column);
    if (values.empty()) continue;
    means.push_back(mean_of(values));
    if (values.size() > 1) {
      between += variance_of(values);
      ++between_count;
    }
  }
  MeasureSpread spread;
  spread.count = means.size();
  if (means.empty()) return spread;
  spread.mean = mean_of(means);
  if (means.size() > 1) spread.sd = std::sqrt(variance_of(means));
  spread.min = *std::min_element(means.begin(), means.end());
  spread.max = *std::max_element(means.begin(), means.end());
  if (between_count > 0)
    spread.between_sd = std::sqrt(between / static_cast<double>(between_count));
  return spread;
}

// How far a mean lies from the best value of its measure: smaller is better.
double distance_from_best(Better better, double mean) {
  switch (better) {
    case Better::kSmaller:
      return mean;
    case Better::kLarger:
      return -mean;
    case Better::kNearerOne:
      return std::fabs(mean - 1);
    case Better::kNeither:
      break;
  }
  return kNoValue;
}

std::vector<double> distances_of(Better better, const std::vector<MeasureSpread>& cells) {
  std::vector<double> distances;
  distances.reserve(cells.size());
  for (const MeasureSpread& cell : cells)
    distances.push_back(distance_from_best(better, cell.mean));
  return distances;
}

// Ranks 1, 2, ... of the distances, ties sharing their mean rank.
std::vector<double> ranks_of(const std::vector<double>& distances) {
  std::vector<double> ranks(distances.size());
  for (std::size_t i = 0; i < distances.size(); ++i) {
    std::size_t below = 0;
    std::size_t equal = 0;
    for (const double other : distances) {
      below += other < distances[i] ? 1 : 0;
      equal += other == distances[i] ? 1 : 0;
    }
    ranks[i] = static_cast<double>(below) + (static_cast<double>(equal) + 1) / 2;
  }
  return ranks;
}

// Adds the ranks of the methods in every ranked measure of variable to sums.
std::size_t add_ranks(const MethodComparison& comparison, std::size_t variable,
                      std::vector<double>& sums) {
  std::size_t measures = 0;
  for (const ComparedRow& row : comparison.rows) {
    const Better better = better_of(row.label);
    if (row.record || better == Better::kNeither) continue;
    const std::vector<double> distances = distances_of(better, row.cells[variable]);
    if (std::any_of(distances.begin(), distances.end(), [](double d) { return std::isnan(d); })) {
      continue;
    }
    const std::vector<double> ranks = ranks_of(distances);
    for (std::size_t m = 0; m < ranks.size(); ++m) sums[m] += ranks[m];
    ++measures;
  }
  return measures;
}

Ranking ranking_of(std::vector<double> sums, std::size_t measures) {
  Ranking ranking;
  ranking.measures = measures;
  for (double& sum : sums) sum = measures == 0 ? kNoValue : sum / static_cast<double>(measures);
  ranking.mean_rank = std::move(sums);
  return ranking;
}

// Adds the labels of table that rows does not have yet, in the table's order.
void add_labels(const ResultsTable& table, std::vector<ComparedRow>& rows) {
  for (const ResultsRow& row : table.rows) {
    if (row.label == "Case" || row.label == "!vals") continue;
    const bool known = std::any_of(rows.begin(), rows.end(), [&](const ComparedRow& compared) {
      return compared.label == row.label;
    });
    if (!known) rows.push_back(ComparedRow{row.label, is_record_measure(row.label), {}});
  }
}

// Files table under its method and replicate, each new one after the others.
void add_table(const MethodTable& entry, ResultsTable table, std::vector<ComparedMethod>& methods,
               std::vector<MethodTables>& read) {
  auto method = std::find_if(methods.begin(), methods.end(),
                             [&](const ComparedMethod& m) { return m.name == entry.method; });
  if (method == methods.end()) {
    method = methods.insert(method, ComparedMethod{entry.method, {}, {}, false});
    read.emplace_back();
  }
  MethodTables& of_method = read[static_cast<std::size_t>(method - methods.begin())];
  auto replicate = std::find(method->replicates.begin(), method->replicates.end(), entry.replicate);
  if (replicate == method->replicates.end()) {
    replicate = method->replicates.insert(replicate, entry.replicate);
    of_method.replicates.emplace_back();
  }
  auto& of_replicate =
      of_method.replicates[static_cast<std::size_t>(replicate - method->replicates.begin())];
  of_replicate.push_back(std::move(table));
  method->imputations = method->imputations || of_replicate.size() > 1;
  method->tables.push_back(entry.table_file);
}

// Every method's spread in every row and variable; a variable with a Dcat value
// in any method is categorical.
void fill_cells(const std::vector<MethodTables>& read, MethodComparison& comparison) {
  const std::size_t variables = comparison.variables.size();
  comparison.categorical.assign(variables, false);
  for (ComparedRow& row : comparison.rows) {
    row.cells.resize(row.record ? 1 : variables);
    for (std::size_t column = 0; column < row.cells.size(); ++column) {
      row.cells[column].reserve(read.size());
      for (const MethodTables& method : read) {
        row.cells[column].push_back(spread_of(method, row.label, column));
        if (row.label == "Dcat" && row.cells[column].back().count > 0) {
          comparison.categorical[column] = true;
        }
      }
    }
  }
}

}  // namespace

std::optional<std::string> compare_methods(const std::vector<MethodTable>& tables,
                                           MethodComparison& comparison) {
  comparison = MethodComparison{};
  if (tables.empty()) return "no results table given: name at least one method's table";
  std::vector<MethodTables> read;
  for (const MethodTable& entry : tables) {
    if (entry.method.empty()) return "a method without a name for " + entry.table_file;
    ResultsTable table;
    if (auto problem = read_results(entry.table_file, table)) return problem;
    if (&entry == &tables.front()) {
      comparison.variables = table.names;
    } else if (table.names != comparison.variables) {
      return "the results table " + entry.table_file + " evaluates other variables than " +
             tables.front().table_file + ": compare methods run on the same data";
    }
    add_labels(table, comparison.rows);
    add_table(entry, std::move(table), comparison.methods, read);
  }
  std::stable_partition(comparison.rows.begin(), comparison.rows.end(),
                        [](const ComparedRow& row) { return !row.record; });
  fill_cells(read, comparison);
  return std::nullopt;
}

std::vector<bool> best_methods(std::string_view label, const std::vector<MeasureSpread>& cells) {
  std::vector<bool> best(cells.size(), false);
  const std::vector<double> distances = distances_of(better_of(label), cells);
  const auto valued =
      std::count_if(distances.begin(), distances.end(), [](double d) { return !std::isnan(d); });
  if (valued < 2) return best;
  double least = kNoValue;
  for (const double d : distances) {
    if (!std::isnan(d) && !(d >= least)) least = d;
  }
  for (std::size_t m = 0; m < cells.size(); ++m) best[m] = distances[m] == least;
  return best;
}

Ranking rank_methods(const MethodComparison& comparison, std::size_t variable) {
  std::vector<double> sums(comparison.methods.size(), 0.0);
  const std::size_t measures = add_ranks(comparison, variable, sums);
  return ranking_of(std::move(sums), measures);
}

Ranking rank_methods_overall(const MethodComparison& comparison) {
  std::vector<double> sums(comparison.methods.size(), 0.0);
  std::size_t measures = 0;
  for (std::size_t variable = 0; variable < comparison.variables.size(); ++variable) {
    measures += add_ranks(comparison, variable, sums);
  }
  return ranking_of(std::move(sums), measures);
}

}  // namespace olvaren::report
