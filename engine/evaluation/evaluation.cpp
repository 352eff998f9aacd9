// eval_stats from start to end: open the inputs, read the summary statistics
// and the weights, read the headers and first records of both differences
// files, walk the cells, compute the measures and write the results table.
#include "engine/evaluation/evaluation.h"

#include <algorithm>
#include <cstdio>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/common/output_file.h"
#include "engine/common/progress.h"
#include "engine/common/values.h"
#include "engine/common/workers.h"
#include "engine/evaluation/cell_walk.h"
#include "engine/evaluation/diff_stream.h"
#include "engine/evaluation/editing_measures.h"
#include "engine/evaluation/eval_allocations.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/imputation_jobs.h"
#include "engine/evaluation/imputation_measures.h"
#include "engine/evaluation/probability_source.h"
#include "engine/evaluation/results_file.h"
#include "engine/evaluation/text_cursor.h"

namespace olvaren {
namespace {

// Values equal to this code are missing when the valid value lower bound lies above it.
constexpr double kReservedMissingCode = -30990407.0;

// The results file. It is made sure to be writable when the run starts, emptied
// once every input is known not to be it, and left empty by every failure after
// that; a path naming an input is never touched.
class ResultsTarget {
 public:
  ~ResultsTarget() {
    if (opened_ && !emptied_ && !untouchable_) {
      OutputFile file;
      if (file.create(path_)) (void)file.finish();
    }
  }

  [[nodiscard]] bool open(const char* path) {
    path_ = path;
    std::FILE* probe = path == nullptr ? nullptr : std::fopen(path, "ab");
    if (probe == nullptr) return false;
    std::fclose(probe);
    opened_ = true;
    return true;
  }
  // Keeps the file as it is: it is one of the inputs.
  void leave_untouched() { untouchable_ = true; }
  [[nodiscard]] bool empty() {
    emptied_ = file_.create(path_);
    return emptied_;
  }
  [[nodiscard]] OutputFile& file() { return file_; }
  [[nodiscard]] const char* path() const { return path_; }

 private:
  const char* path_ = nullptr;
  bool opened_ = false;
  bool emptied_ = false;
  bool untouchable_ = false;
  OutputFile file_;
};

constexpr ErrorPair kResultsLocked{code(EvaluationCode::kResultsFile), 0};

bool names_an_input(const EvaluationRequest& request) {
  const char* results = request.results_file;
  if (same_file(results, request.sum_file) || same_file(results, request.pert_diff_file) ||
      same_file(results, request.imp_diff_file)) {
    return true;
  }
  return request.prob_flag >= 1 &&
         (same_file(results, request.prob_file) || same_file(results, request.id_file));
}

// The imputed pairs an edit/impute file can give: no more than the records its
// header states, nor than its length holds. A record is four fields of at least one
// character, each apart from the next by white space, so n records take at least
// 8n - 1 bytes. 0 when the length cannot be told.
std::size_t most_pairs(std::int64_t stated_records, long file_length) {
  if (stated_records <= 0 || file_length <= 0) return 0;
  const std::int64_t held = (static_cast<std::int64_t>(file_length) + 1) / 8;
  return static_cast<std::size_t>(stated_records < held ? stated_records : held);
}

ErrorPair measures(const CellWalk& walk, bool probabilities_used, ResultsTable& table) {
  const SummaryStatistics& summary = *walk.summary;
  if (!table.allocate(row_layout(walk.imputed, probabilities_used), summary.num_vars)) {
    return no_memory(kResultsTable);
  }
  WorkArray<double> variances;
  if (!jackknife_variances(walk.missed_list, summary.num_vars, variances)) {
    return no_memory(kJackknifeSums);
  }
  for (std::int32_t i = 1; i < summary.num_vars; ++i) {
    const std::size_t v = static_cast<std::size_t>(i);
    editing_rows(summary.variables[v], walk.variables[v], variances[v], summary.total_weight, i,
                 table);
  }
  if (walk.imputed) {
    RunWeights weights;
    weights.total_weight = summary.total_weight;
    weights.total_squared_weight = walk.weights->sum_squares;
    weights.rbound = walk.rbound;
    const ErrorPair outcome = imputation_rows(walk, weights, table);
    if (!outcome.ok()) return outcome;
  }
  record_rows(walk.run, summary.num_obs, summary.num_vars, table);
  return kSuccess;
}

// The weight of every record: from the weights file that the summary statistics file
// names (a relative name beside it first), from the summary statistics file itself, or 1 each. The
// results file is emptied once it is known not to be the weights file.
ErrorPair read_record_weights(TextCursor& sum_source, const SummaryStatistics& summary,
                              const char* sum_file, const char* results_file,
                              ResultsTarget& results, WeightTable& weights) {
  if (summary.use_weights < 0) {
    GrowingArray<char> given_name;
    ErrorPair outcome = read_weights_file_name(sum_source, given_name);
    if (!outcome.ok()) return outcome;
    GrowingArray<char> weights_name;
    outcome = weights_file_path(sum_file, given_name.data(), weights_name);
    if (!outcome.ok()) return outcome;
    if (same_file(weights_name.data(), results_file)) {
      results.leave_untouched();
      return kResultsLocked;
    }
    if (!results.empty()) return kResultsLocked;
    InputFile weights_file;
    if (!weights_file.open(weights_name.data()))
      return ErrorPair{code(EvaluationCode::kWeights), 0};
    TextCursor weights_source(weights_file.get());
    return read_weights(weights_source, summary.num_obs, summary.total_weight, weights);
  }
  if (!results.empty()) return kResultsLocked;
  if (summary.use_weights > 0) {
    const TextStatus status = sum_source.skip_line();
    if (status == TextStatus::kNoMemory) return no_memory(kSummaryReaderBuffer);
    return read_weights(sum_source, summary.num_obs, summary.total_weight, weights);
  }
  set_unit_weights(summary.num_obs, weights);
  return kSuccess;
}

// The two differences files after their headers: their cursors and the records
// their headers state.
struct DiffSources {
  TextCursor* perturbed;
  TextCursor* edited;
  std::int64_t perturbed_count;
  std::int64_t edited_count;
  bool reserved_code_is_missing;
};

// Below these counts of stated difference records and of room for imputed
// pairs, the first reads and the touch of the room run on the calling thread.
constexpr std::int64_t kRecordsWorthAThread = 4096;
constexpr std::size_t kPairsWorthAThread = std::size_t{1} << 16;

// Writes into the room taken for the imputed pairs once, a value to a few
// hundred bytes, so that the walk does not wait for the system to hand it that
// memory page by page; the walk writes over them.
void touch_pair_room(CellWalk& walk) {
  constexpr std::size_t kStep = 64;
  ImputedPair* pairs = walk.pair_list.data();
  std::int32_t* variables = walk.pair_variables.data();
  for (std::size_t j = 0; j < walk.most_pairs; j += kStep) {
    pairs[j] = ImputedPair{0.0, 0.0, 0.0};
    variables[j] = 0;
  }
}

// Reads the records of both differences files and walks the cells; the streams
// and their blocks are gone before the measures take their memory.
ErrorPair read_and_walk(const DiffSources& sources, CellVisits visits, CellWalk& walk) {
  const SummaryStatistics& summary = *walk.summary;
  DiffStream perturbed(*sources.perturbed, code(EvaluationCode::kPerturbedDifferences),
                       sources.perturbed_count, summary.num_obs, summary.num_vars,
                       sources.reserved_code_is_missing, kPertReaderBuffer);
  DiffStream edited(*sources.edited, code(EvaluationCode::kImputedDifferences),
                    sources.edited_count, summary.num_obs, summary.num_vars,
                    sources.reserved_code_is_missing, kImpReaderBuffer);
  // Each stream reads its first block while the other reads its own, and the room
  // for the pairs is touched meanwhile; the perturbed file's failure comes first,
  // as it would one after the other. Small files start no thread, which would
  // cost more than it saves and take memory beyond the work arrays.
  ErrorPair outcome = kSuccess;
  ErrorPair edited_start = kSuccess;
  {
    BackgroundJob toucher;
    if (walk.imputed && walk.most_pairs >= kPairsWorthAThread) {
      CellWalk* touched = &walk;
      toucher.start([touched] { touch_pair_room(*touched); });
    }
    BackgroundJob beside;
    DiffStream* edited_stream = &edited;
    ErrorPair* edited_outcome = &edited_start;
    const bool side_by_side =
        std::min(sources.perturbed_count, sources.edited_count) >= kRecordsWorthAThread;
    if (side_by_side)
      beside.start([edited_stream, edited_outcome] { *edited_outcome = edited_stream->start(); });
    outcome = perturbed.start();
    if (!side_by_side && outcome.ok()) edited_start = edited.start();
    beside.wait();
    toucher.wait();
  }
  if (!outcome.ok()) return outcome;
  if (!edited_start.ok()) return edited_start;
  return walk_cells(walk, perturbed, edited, visits);
}

}  // namespace

ErrorPair compute_evaluation(const EvaluationRequest& request) {
  InputFile sum_file;
  if (!sum_file.open(request.sum_file)) return ErrorPair{code(EvaluationCode::kSummaryFile), 0};
  InputFile pert_file;
  if (!pert_file.open(request.pert_diff_file))
    return ErrorPair{code(EvaluationCode::kPerturbedDifferences), 0};
  InputFile imp_file;
  if (!imp_file.open(request.imp_diff_file))
    return ErrorPair{code(EvaluationCode::kImputedDifferences), 0};
  const long imp_file_length = imp_file.length();
  // The progress of a call is the bytes of the two differences files read.
  const long pert_file_length = pert_file.length();
  if (pert_file_length > 0) report_progress_total(static_cast<std::uint64_t>(pert_file_length));
  if (imp_file_length > 0) report_progress_total(static_cast<std::uint64_t>(imp_file_length));

  ResultsTarget results;
  if (names_an_input(request)) {
    results.leave_untouched();
    return kResultsLocked;
  }
  if (!results.open(request.results_file)) return kResultsLocked;

  const bool probabilities_used = request.prob_flag >= 1;
  InputFile prob_file;
  InputFile id_file;
  if (probabilities_used) {
    if (!prob_file.open(request.prob_file))
      return ErrorPair{code(EvaluationCode::kProbabilities), 0};
    if (!id_file.open(request.id_file)) return ErrorPair{code(EvaluationCode::kIdentifiers), 0};
  }
  TextCursor id_source(id_file.get());
  TextCursor prob_source(prob_file.get());
  if (probabilities_used && request.id_header == 1) {
    const TextStatus status = id_source.skip_line();
    if (status == TextStatus::kNoMemory) return no_memory(kIdReaderBuffer);
    if (status != TextStatus::kOk) return ErrorPair{code(EvaluationCode::kIdentifiers), 1};
  }

  SummaryStatistics summary;
  TextCursor sum_source(sum_file.get());
  ErrorPair outcome = read_summary(sum_source, summary);
  if (!outcome.ok()) return outcome;

  WeightTable weights;
  outcome = read_record_weights(sum_source, summary, request.sum_file, request.results_file,
                                results, weights);
  if (!outcome.ok()) return outcome;

  TextCursor pert_source(pert_file.get());
  TextCursor imp_source(imp_file.get());
  std::int64_t pert_count = 0;
  std::int64_t imp_count = 0;
  outcome = read_diff_header(pert_source, code(EvaluationCode::kPerturbedDifferences), pert_count,
                             kPertReaderBuffer);
  if (!outcome.ok()) return outcome;
  outcome = read_diff_header(imp_source, code(EvaluationCode::kImputedDifferences), imp_count,
                             kImpReaderBuffer);
  if (!outcome.ok()) return outcome;

  CellWalk walk;
  walk.summary = &summary;
  walk.weights = &weights;
  walk.bound = request.na_bound;
  walk.rbound = round_half_up_to_int32(request.na_bound);
  walk.imputed = request.imp_flag > 0;
  walk.most_pairs = most_pairs(imp_count, imp_file_length);
  ProbabilitySource probabilities(id_source, prob_source, request.prob_delin, summary.num_vars);
  if (probabilities_used) {
    if (!probabilities.allocate()) return no_memory(kProbabilityLine);
    walk.probabilities = &probabilities;
  }
  outcome = prepare_cell_walk(walk);
  if (!outcome.ok()) return outcome;

  DiffSources sources{&pert_source, &imp_source, pert_count, imp_count,
                      request.na_bound > kReservedMissingCode};
  outcome = read_and_walk(
      sources, request.visit_every_cell ? CellVisits::kEveryCell : CellVisits::kShortcuts, walk);
  if (!outcome.ok()) return outcome;

  ResultsTable table;
  outcome = measures(walk, probabilities_used, table);
  if (!outcome.ok()) return outcome;

  OutputFile& file = results.file();
  if (!write_results(file, table, summary) || !file.finish()) {
    // A partial table must not pass for a result.
    OutputFile emptied;
    if (emptied.create(results.path())) (void)emptied.finish();
    return kResultsLocked;
  }
  if (walk.run.n_out_of_step > 0) {
    const std::int64_t count = walk.run.n_out_of_step;
    return ErrorPair{code(EvaluationCode::kOutOfStep),
                     count > 2147483647 ? 2147483647 : static_cast<std::int32_t>(count)};
  }
  return kSuccess;
}

}  // namespace olvaren
