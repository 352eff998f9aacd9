#include "workflow/report/filled_missing.h"

#include <cstdio>
#include <limits>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/common/values.h"
#include "engine/evaluation/diff_stream.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/text_cursor.h"
#include "workflow/report/imputed_pairs.h"
#include "workflow/report/svg_charts.h"

namespace olvaren::report {
namespace {

// Values equal to this code are missing when the valid value lower bound lies
// above it, as the evaluation reads them.
constexpr double kReservedMissingCode = -30990407.0;
constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();
// The codes that the readers of the two differences files report.
constexpr std::int32_t kPerturbed = code(EvaluationCode::kPerturbedDifferences);
constexpr std::int32_t kImputed = code(EvaluationCode::kImputedDifferences);

// True for the error of a differences file that holds no record.
bool holds_no_record(ErrorPair outcome) {
  return (outcome.code == kPerturbed || outcome.code == kImputed) && outcome.item == 5;
}

std::string problem_text(const std::string& path, ErrorPair outcome) {
  return "cannot read " + path + " (error " + std::to_string(outcome.code) + ", " +
         std::to_string(outcome.item) + ")";
}

// The 0-based record of a stream's current cell.
std::int32_t record_of(const DiffStream& stream) {
  const std::int64_t variable_part = static_cast<std::int64_t>(stream.variable()) + 2147483648LL;
  return static_cast<std::int32_t>((stream.key() - variable_part) / 4294967296LL);
}

// The weight of each record in turn, read as the evaluation reads it: from the
// summary statistics file, from the weights file it names, or 1.0 throughout.
class RecordWeights {
 public:
  // The summary statistics file's cursor stands after its use-weights number.
  [[nodiscard]] std::optional<std::string> open(TextCursor& sum_source,
                                                const SummaryStatistics& summary,
                                                const std::string& sum_file) {
    if (summary.use_weights > 0) {
      if (sum_source.skip_line() != TextStatus::kOk) return "no weights in " + sum_file;
      source_ = &sum_source;
      path_ = sum_file;
    } else if (summary.use_weights < 0) {
      GrowingArray<char> name;
      const ErrorPair outcome = read_weights_file_name(sum_source, name);
      if (!outcome.ok()) return problem_text(sum_file, outcome);
      GrowingArray<char> path;
      if (!weights_file_path(sum_file.c_str(), name.data(), path).ok()) {
        return "no memory for the name of the weights file";
      }
      path_ = path.data();
      if (!file_.open(path.data())) return "cannot open the weights file " + path_;
      source_ = &file_source_.emplace(file_.get());
    }
    return std::nullopt;
  }

  // The weight of record k (0-based); records are asked for in ascending order.
  [[nodiscard]] std::optional<std::string> weight_of(std::int32_t k, double& weight) {
    while (source_ != nullptr && next_record_ <= k) {
      if (source_->read_real(current_) != TextStatus::kOk) {
        return "cannot read the weight of record " + std::to_string(next_record_ + 1) + " in " +
               path_;
      }
      ++next_record_;
    }
    weight = current_;
    return std::nullopt;
  }

 private:
  InputFile file_;
  std::optional<TextCursor> file_source_;
  TextCursor* source_ = nullptr;  // null: every record weighs 1.0
  std::string path_;
  std::int32_t next_record_ = 0;
  double current_ = 1.0;
};

// Names the columns of the evaluated variables from the summary statistics.
void describe_columns(const SummaryStatistics& summary, FilledMissingCells& cells) {
  cells.weighted = summary.use_weights != 0;
  cells.by_column.resize(static_cast<std::size_t>(summary.num_vars) + 1);
  for (std::int32_t v = 1; v < summary.num_vars; ++v) {
    FilledMissing& column = cells.by_column[static_cast<std::size_t>(v) + 1];
    column.name = std::string(summary.name(v));
    column.continuous = summary.variables[static_cast<std::size_t>(v)].ncat == 0;
  }
}

void add_cell(std::int32_t column, double weight, FilledMissingCells& cells) {
  if (column > kMostReportedColumns) return;
  const auto at = static_cast<std::size_t>(column);
  if (cells.by_column.size() <= at) cells.by_column.resize(at + 1);
  cells.by_column[at].cells += 1;
  cells.by_column[at].weight += weight;
}

}  // namespace

const FilledMissing& FilledMissingCells::of(std::int32_t column) const {
  static const FilledMissing kNone;
  return column >= 0 && static_cast<std::size_t>(column) < by_column.size()
             ? by_column[static_cast<std::size_t>(column)]
             : kNone;
}

bool FilledMissingCells::any() const {
  for (const FilledMissing& column : by_column) {
    if (column.cells > 0) return true;
  }
  return false;
}

std::optional<std::string> count_filled_missing(const FilledMissingSources& sources,
                                                double na_bound, FilledMissingCells& cells) {
  cells = FilledMissingCells{};
  InputFile sum_file;
  InputFile pert_file;
  InputFile imp_file;
  if (!pert_file.open(sources.pert_diff_file.c_str()))
    return "cannot open " + sources.pert_diff_file;
  if (!imp_file.open(sources.imp_diff_file.c_str())) return "cannot open " + sources.imp_diff_file;

  std::int32_t num_records = kNoLimit;
  std::int32_t num_vars = kNoLimit;
  SummaryStatistics summary;
  std::optional<TextCursor> sum_source;
  RecordWeights weights;
  if (!sources.sum_file.empty()) {
    if (!sum_file.open(sources.sum_file.c_str())) return "cannot open " + sources.sum_file;
    sum_source.emplace(sum_file.get());
    const ErrorPair outcome = read_summary(*sum_source, summary);
    if (!outcome.ok()) return problem_text(sources.sum_file, outcome);
    if (auto problem = weights.open(*sum_source, summary, sources.sum_file)) return problem;
    num_records = summary.num_obs;
    num_vars = summary.num_vars;
    describe_columns(summary, cells);
  }

  TextCursor pert_source(pert_file.get());
  TextCursor imp_source(imp_file.get());
  std::int64_t pert_count = 0;
  std::int64_t imp_count = 0;
  ErrorPair outcome = read_diff_header(pert_source, kPerturbed, pert_count, 0);
  if (!outcome.ok()) return problem_text(sources.pert_diff_file, outcome);
  outcome = read_diff_header(imp_source, kImputed, imp_count, 0);
  if (!outcome.ok()) return problem_text(sources.imp_diff_file, outcome);

  const bool reserved_code_is_missing = na_bound > kReservedMissingCode;
  DiffStream perturbed(pert_source, kPerturbed, pert_count, num_records, num_vars,
                       reserved_code_is_missing, 0);
  DiffStream edited(imp_source, kImputed, imp_count, num_records, num_vars,
                    reserved_code_is_missing, 0);
  outcome = perturbed.start();
  const bool perturbations = outcome.ok();
  if (!perturbations && !holds_no_record(outcome)) {
    return problem_text(sources.pert_diff_file, outcome);
  }
  outcome = edited.start();
  if (holds_no_record(outcome)) return std::nullopt;  // the method changed nothing
  if (!outcome.ok()) return problem_text(sources.imp_diff_file, outcome);

  // The cell of the last record taken: a record at or before it is out of order.
  std::int64_t last_cell = std::numeric_limits<std::int64_t>::min();
  while (!edited.at_end()) {
    const std::int64_t cell = edited.key();
    if (cell > last_cell) {
      last_cell = cell;
      while (perturbations && perturbed.key() < cell && !perturbed.at_end()) {
        outcome = perturbed.advance();
        if (!outcome.ok()) return problem_text(sources.pert_diff_file, outcome);
      }
      const std::int32_t variable = edited.variable();
      const std::int32_t record = record_of(edited);
      // A cell the true-perturbed file also holds was perturbed; the identifier
      // (variable 0) is never evaluated.
      const bool edited_only = variable >= 1 && variable < num_vars && record >= 0 &&
                               record < num_records && !(perturbations && perturbed.key() == cell);
      const double true_value = edited.first();
      const double final_value = edited.second();
      if (edited_only && true_value < na_bound && final_value >= na_bound &&
          !is_missing(final_value)) {
        double weight = 1.0;
        if (auto problem = weights.weight_of(record, weight)) return problem;
        add_cell(variable + 1, weight, cells);
      }
    }
    outcome = edited.advance();
    if (!outcome.ok()) return problem_text(sources.imp_diff_file, outcome);
  }
  return std::nullopt;
}

std::string filled_missing_words(const FilledMissing& filled, bool weighted, bool in_divisor) {
  const bool one = filled.cells == 1;
  std::string words = std::to_string(filled.cells) + (one ? " cell" : " cells");
  if (weighted) words += " (weight " + short_text(filled.weight) + ")";
  words += one ? " missing in the true data was filled by the method; it counts as a correct "
                 "value changed (beta)"
               : " missing in the true data were filled by the method; they count as correct "
                 "values changed (beta)";
  if (in_divisor) {
    words += std::string(weighted ? (one ? " and its weight enters" : " and their weight enters")
                                  : (one ? " and enters" : " and enter")) +
             " the divisor of dL1, dL2, dLinf, m_1, m_2 and the K-S measures, which " +
             (one || weighted ? "it makes" : "they make") + " smaller";
  }
  return words;
}

std::vector<std::string> filled_missing_lines(const FilledMissingCells& cells, bool imputed) {
  std::vector<std::string> lines;
  for (std::size_t column = 0; column < cells.by_column.size(); ++column) {
    const FilledMissing& filled = cells.by_column[column];
    if (filled.cells == 0) continue;
    char number[32];
    std::snprintf(number, sizeof number, "Var %2zu", column);
    lines.push_back(std::string(number) + (filled.name.empty() ? "" : " (" + filled.name + ")") +
                    ": " +
                    filled_missing_words(filled, cells.weighted, imputed && filled.continuous));
  }
  return lines;
}

}  // namespace olvaren::report
