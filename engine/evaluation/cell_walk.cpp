#include "engine/evaluation/cell_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/common/codes.h"
#include "engine/common/values.h"
#include "engine/evaluation/eval_allocations.h"

namespace olvaren {
namespace {

// Which streams the last event advanced.
enum StateWord : std::int32_t {
  kAdvancedNone = 0,
  kAdvancedPerturbed = 1,
  kAdvancedBoth = 2,
  kAdvancedEdited = 3,
};

// The position of floor(value + 0.5) among the codes, searched from the last
// code down; -1 when it is none of them.
std::int32_t code_position(const std::int32_t* codes, std::int32_t ncat, double value) {
  const std::int32_t code = round_half_up_to_int32(value);
  for (std::int32_t j = ncat - 1; j >= 0; --j) {
    if (codes[j] == code) return j;
  }
  return -1;
}

// The letters of a cell's values: the perturbation stream's record at the cell
// carries t, the true value, and p, the perturbed value; the edit stream's
// carries q, the perturbed value (the true one too where the cell was not
// perturbed), and f, the final value. w is the record's weight. In a continuous
// cell d is p - t and a is |f - t|; in a categorical one a and b are the
// category positions of its true and its other value.
class Walker {
 public:
  Walker(CellWalk& walk, DiffStream& perturbed, DiffStream& edited, CellVisits visits)
      : walk_(walk),
        summary_(*walk.summary),
        perturbed_(perturbed),
        edited_(edited),
        total_weight_(walk.summary->total_weight),
        total_squared_weight_(walk.weights->sum_squares),
        shortcuts_(visits == CellVisits::kShortcuts) {}

  [[nodiscard]] ErrorPair run();

 private:
  struct Cell {
    std::int32_t variable;
    double weight;
    double prob;
    const VariableInfo* info;
    VariableTotals* totals;
    bool continuous;
  };

  [[nodiscard]] ErrorPair walk_records();
  [[nodiscard]] ErrorPair walk_record(std::int32_t k);
  [[nodiscard]] ErrorPair visit(std::int32_t k, std::int32_t i, Cell& cell);
  void count_record();

  // The shortcuts: each adds at once what visiting the cells it passes over would add.
  [[nodiscard]] std::int32_t pass_over_records(std::int32_t k);
  [[nodiscard]] bool no_probabilities_left() const;
  [[nodiscard]] std::int32_t untouched_records_from(std::int32_t k) const;
  [[nodiscard]] std::int32_t identifier_only_records_from(std::int32_t k) const;
  [[nodiscard]] std::int32_t out_of_step_records_from(std::int32_t k) const;
  void add_untouched_records(std::int32_t count);
  void add_out_of_step_records(std::int32_t count);
  void add_untouched_runs();
  [[nodiscard]] std::int32_t pass_over_untouched_cells(std::int32_t k, std::int32_t i,
                                                       double weight, bool probabilities_apply);

  [[nodiscard]] ErrorPair advance(std::int32_t state);
  void untouched(const Cell& cell);
  [[nodiscard]] bool perturbed_and_edited(const Cell& cell);
  [[nodiscard]] bool edited_only(const Cell& cell);
  [[nodiscard]] bool perturbed_only(const Cell& cell);
  void replace_value(const Cell& cell, double old_value, double new_value);
  [[nodiscard]] bool add_pair(const Cell& cell, double true_value, double final_value);
  void add_replacement(const Cell& cell, double true_value, double final_value);
  void add_category_pair(const Cell& cell, double true_value, double final_value);
  [[nodiscard]] bool find_positions(const Cell& cell, double true_value, double other_value,
                                    std::int64_t& other_not_found, std::int32_t& a,
                                    std::int32_t& b);

  CellWalk& walk_;
  const SummaryStatistics& summary_;
  DiffStream& perturbed_;
  DiffStream& edited_;
  double total_weight_;
  double total_squared_weight_;
  bool shortcuts_;
  // Every untouched cell adds 1 to its variable's count and 1.0 to its weight sum
  // (unit weights, no probabilities): the runs of untouched cells passed over are
  // kept as their two ends, +1 at the first variable and -1 after the last, and
  // added up once the walk is over. The weight sums stay whole numbers, so they
  // come out the same in any order of addition.
  bool unit_cells_ = false;
  WorkArray<std::int64_t> untouched_edges_;
  std::int32_t state_ = kAdvancedNone;
  bool no_change_ = true;
  bool no_error_ = true;
  ErrorPair list_failure_ = kSuccess;
  // The quotients of replace_value for the weight it saw last (NaN matches none).
  struct Quotients {
    double weight = std::numeric_limits<double>::quiet_NaN();
    double take_out_mean = 0.0;
    double take_out_spread = 0.0;
    double put_in_mean = 0.0;
    double put_in_spread = 0.0;
  } quotients_;
};

ErrorPair Walker::advance(std::int32_t state) {
  if (state == kAdvancedPerturbed || state == kAdvancedBoth) {
    const ErrorPair outcome = perturbed_.advance();
    if (!outcome.ok()) return outcome;
  }
  if (state == kAdvancedEdited || state == kAdvancedBoth) return edited_.advance();
  return kSuccess;
}

// Takes the new value in place of the old one in the running moments of the
// final data: the mean weighted by w, and the mean and sum of squared deviations
// weighted by w * w; c is the cell's share of the weight, e the value's
// deviation from the w * w weighted mean.
void Walker::replace_value(const Cell& cell, double old_value, double new_value) {
  ImputationAccumulators& sums = cell.totals->imputation;
  const double w = cell.weight;
  const double w2 = w * w;
  // The quotients depend on the weight alone: cells of one weight share them.
  if (!(w == quotients_.weight)) {
    quotients_.weight = w;
    quotients_.take_out_mean = -w / (total_weight_ - w);
    quotients_.take_out_spread = -w2 / (total_squared_weight_ - w2);
    quotients_.put_in_mean = w / total_weight_;
    quotients_.put_in_spread = w2 / total_squared_weight_;
  }
  sums.final_mean += quotients_.take_out_mean * (old_value - sums.final_mean);
  double c = quotients_.take_out_spread;
  double e = old_value - sums.final_mean_w2;
  sums.final_mean_w2 += c * e;
  sums.final_q += c * e * e * total_squared_weight_;

  sums.final_mean += quotients_.put_in_mean * (new_value - sums.final_mean);
  c = quotients_.put_in_spread;
  e = new_value - sums.final_mean_w2;
  sums.final_mean_w2 += c * e;
  sums.final_q += (total_squared_weight_ - w2) * c * e * e;
}

bool Walker::add_pair(const Cell& cell, double true_value, double final_value) {
  if (!walk_.pair_list.push_back(ImputedPair{true_value, final_value, cell.weight})) {
    list_failure_ = no_memory(kPairList);
    return false;
  }
  if (!walk_.pair_variables.push_back(cell.variable)) {
    list_failure_ = no_memory(kPairListVariables);
    return false;
  }
  return true;
}

// A continuous final value that differs from the true value: its distance, and
// the final data's moments with the final value in place of the true one.
void Walker::add_replacement(const Cell& cell, double true_value, double final_value) {
  ImputationAccumulators& sums = cell.totals->imputation;
  const double w = cell.weight;
  const double a = std::fabs(final_value - true_value);
  sums.imp_abs_sum += w * a;
  sums.imp_sq_sum += w * a * a;
  if (w * a > sums.imp_max) sums.imp_max = w * a;
  sums.w_true_final -= w;
  replace_value(cell, true_value, final_value);
}

// The category positions of a true value and of another value of the cell; when
// either is none of the codes, the count of that kind of bad code goes up.
bool Walker::find_positions(const Cell& cell, double true_value, double other_value,
                            std::int64_t& other_not_found, std::int32_t& a, std::int32_t& b) {
  const std::int32_t* codes = summary_.codes_of(cell.variable);
  a = code_position(codes, cell.info->ncat, true_value);
  if (a < 0) {
    walk_.run.n_bad_code_true += 1;
    return false;
  }
  b = code_position(codes, cell.info->ncat, other_value);
  if (b < 0) {
    other_not_found += 1;
    return false;
  }
  return true;
}

// A categorical imputed pair counted by the category positions of its two values.
void Walker::add_category_pair(const Cell& cell, double true_value, double final_value) {
  std::int32_t a = 0;
  std::int32_t b = 0;
  if (!find_positions(cell, true_value, final_value, walk_.run.n_bad_code_final, a, b)) return;
  ImputationAccumulators& sums = cell.totals->imputation;
  sums.n_pairs += 1;
  if (walk_.change_tables.size() > 0) {
    const std::size_t ncat = static_cast<std::size_t>(cell.info->ncat);
    const std::size_t start = walk_.change_table_offsets[static_cast<std::size_t>(cell.variable)];
    walk_.change_tables[start + static_cast<std::size_t>(a) * ncat + static_cast<std::size_t>(b)] +=
        1.0;
  }
  if (summary_.codes_of(cell.variable)[a] >= walk_.rbound) sums.cat_dist_sum += std::abs(a - b);
}

void Walker::untouched(const Cell& cell) {
  cell.totals->n_untouched += 1;
  cell.totals->w_untouched += cell.weight;
  walk_.run.prob_score += cell.prob;
  state_ = kAdvancedNone;
}

bool Walker::perturbed_and_edited(const Cell& cell) {
  state_ = kAdvancedBoth;
  VariableTotals& totals = *cell.totals;
  ImputationAccumulators& sums = totals.imputation;
  const double w = cell.weight;
  const double t = perturbed_.first();
  const double p = perturbed_.second();
  const double f = edited_.second();

  if (is_missing(p)) {
    totals.keep_s1_adj -= w * t;
    totals.keep_s2_adj -= w * t * t;
    if (!walk_.imputed) return true;
  } else {
    totals.n_edited_error += 1;
    walk_.run.prob_score += 1.0 - cell.prob;
    no_change_ = false;
    no_error_ = false;
    if (cell.continuous && t >= walk_.bound) {
      totals.keep_s1_adj -= w * t;
      totals.keep_s2_adj -= w * t * t;
    }
  }
  if (walk_.imputed && is_missing(f)) {
    walk_.run.n_unimputed += 1;
    return true;
  }
  if (t < walk_.bound || f < walk_.bound || !walk_.imputed) return true;

  if (cell.continuous) {
    sums.n_pairs += 1;
    sums.w_pairs_both += w;
    if (!add_pair(cell, t, f)) return false;
    sums.imp_m1_sum += w * (t - f);
    sums.imp_m2_sum += w * (t * t - f * f);
    if (f != t) add_replacement(cell, t, f);
    return true;
  }
  if (f == t) {
    sums.exact_matches += 1;
    sums.n_pairs += 1;
    return true;
  }
  add_category_pair(cell, t, f);
  return true;
}

bool Walker::edited_only(const Cell& cell) {
  state_ = kAdvancedEdited;
  VariableTotals& totals = *cell.totals;
  ImputationAccumulators& sums = totals.imputation;
  const double w = cell.weight;
  const double q = edited_.first();
  const double f = edited_.second();

  totals.n_edited_correct += 1;
  sums.w_edited_correct += w;
  walk_.run.prob_score += cell.prob;
  no_change_ = false;
  if (cell.continuous && q >= walk_.bound) {
    totals.keep_s1_adj -= w * q;
    totals.keep_s2_adj -= w * q * q;
  }
  if (walk_.imputed && is_missing(f)) {
    walk_.run.n_unimputed += 1;
    return true;
  }
  if (q < walk_.bound || f < walk_.bound || !walk_.imputed) return true;

  if (cell.continuous) {
    sums.n_pairs += 1;
    if (!add_pair(cell, q, f)) return false;
    sums.imp_m1_sum += w * (q - f);
    sums.imp_m2_sum += w * (q * q - f * f);
    add_replacement(cell, q, f);
    return true;
  }
  add_category_pair(cell, q, f);
  return true;
}

bool Walker::perturbed_only(const Cell& cell) {
  state_ = kAdvancedPerturbed;
  VariableTotals& totals = *cell.totals;
  const double w = cell.weight;
  const double t = perturbed_.first();
  const double p = perturbed_.second();

  if (is_missing(p)) {
    if (walk_.imputed) walk_.run.n_unimputed += 1;
    return true;
  }
  if (t < walk_.bound || p < walk_.bound) return true;
  walk_.run.prob_score += 1.0 - cell.prob;
  if (cell.continuous) {
    totals.keep_s1_adj += w * (p - t);
    totals.keep_s2_adj += w * (p * p - t * t);
  }
  no_error_ = false;
  totals.n_missed += 1;
  totals.w_missed += w;

  if (cell.continuous) {
    const double d = p - t;
    if (!walk_.missed_list.push_back(MissedEntry{cell.variable, d, w})) {
      list_failure_ = no_memory(kMissedList);
      return false;
    }
    totals.err_sum += w * d;
    totals.err_sq_sum += w * d * d;
    if (d < totals.err_min) totals.err_min = d;
    if (d > totals.err_max) totals.err_max = d;
    totals.imputation.w_true_final -= w;
    replace_value(cell, t, p);
    return true;
  }

  std::int32_t a = 0;
  std::int32_t b = 0;
  if (!find_positions(cell, t, p, walk_.run.n_bad_code_perturbed, a, b)) return true;
  double difference = 0.0;
  if (cell.info->type == code(VariableType::kOrdinal)) {
    totals.err_cat_sum += w * std::abs(a - b);
    difference = static_cast<double>(b - a);
  } else if (a != b) {
    totals.err_cat_sum += w;
    difference = 1.0;
  }
  if (!walk_.missed_list.push_back(MissedEntry{cell.variable, difference, w})) {
    list_failure_ = no_memory(kMissedList);
    return false;
  }
  return true;
}

ErrorPair Walker::visit(std::int32_t k, std::int32_t i, Cell& cell) {
  // A difference in the identifier variable is passed over, whatever cell it meets.
  if (perturbed_.variable() == 0) {
    if (edited_.variable() == 0) {
      state_ = kAdvancedEdited;
      return edited_.advance();
    }
    state_ = kAdvancedPerturbed;
    return perturbed_.advance();
  }
  if (edited_.variable() == 0) {
    state_ = kAdvancedEdited;
    return edited_.advance();
  }
  if (i == 0) return kSuccess;

  cell.variable = i;
  cell.info = &summary_.variables[static_cast<std::size_t>(i)];
  cell.totals = &walk_.variables[static_cast<std::size_t>(i)];
  cell.continuous = cell.info->ncat == 0;
  if (walk_.probabilities != nullptr &&
      walk_.probabilities->state() == ProbabilitySource::kApplies) {
    cell.prob = walk_.probabilities->probability(i);
  }

  const std::int64_t here = cell_key(k, i);
  const std::int64_t perturbed_key = perturbed_.key();
  const std::int64_t edited_key = edited_.key();
  if (perturbed_key > here && edited_key > here) {
    untouched(cell);
    return kSuccess;
  }
  bool stored = true;
  if (perturbed_key == here && edited_key == here) {
    stored = perturbed_and_edited(cell);
  } else if (edited_key == here) {
    stored = edited_only(cell);
  } else if (perturbed_key == here) {
    stored = perturbed_only(cell);
  } else {
    // Out of step: a record is behind the cell and none is at it.
    walk_.run.n_out_of_step += 1;
  }
  if (!stored) return list_failure_;
  return advance(state_);
}

// Walks the records in order; records that need no visit are passed over.
ErrorPair Walker::run() {
  if (shortcuts_ && !walk_.weights->weighted && walk_.probabilities == nullptr) {
    if (!untouched_edges_.allocate(static_cast<std::size_t>(summary_.num_vars) + 1))
      return no_memory(kVariableTotals);
    unit_cells_ = true;
  }
  const ErrorPair outcome = walk_records();
  // A walk that stopped early leaves what it gathered up to there.
  if (unit_cells_) add_untouched_runs();
  return outcome;
}

ErrorPair Walker::walk_records() {
  for (std::int32_t k = 0; k < summary_.num_obs;) {
    if (const std::int32_t passed = shortcuts_ ? pass_over_records(k) : 0; passed > 0) {
      k += passed;
      continue;
    }
    const ErrorPair outcome = walk_record(k);
    if (!outcome.ok()) return outcome;
    ++k;
  }
  return kSuccess;
}

void Walker::add_untouched_runs() {
  std::int64_t open_runs = 0;
  for (std::int32_t j = 1; j < summary_.num_vars; ++j) {
    open_runs += untouched_edges_[static_cast<std::size_t>(j)];
    VariableTotals& totals = walk_.variables[static_cast<std::size_t>(j)];
    totals.n_untouched += open_runs;
    totals.w_untouched += static_cast<double>(open_runs);
  }
}

// Visits every cell of record k in variable order; runs of untouched cells are
// passed over.
ErrorPair Walker::walk_record(std::int32_t k) {
  Cell cell{};
  cell.weight = walk_.weights->weight(k);
  cell.prob = 0.0;
  no_change_ = true;
  no_error_ = true;
  if (walk_.probabilities != nullptr) {
    const ErrorPair outcome = walk_.probabilities->begin_record(k);
    if (!outcome.ok()) return outcome;
  }
  const bool probabilities_apply =
      walk_.probabilities != nullptr && walk_.probabilities->state() == ProbabilitySource::kApplies;
  const std::int32_t num_vars = summary_.num_vars;
  for (std::int32_t i = 0; i < num_vars;) {
    if (const std::int32_t passed =
            shortcuts_ ? pass_over_untouched_cells(k, i, cell.weight, probabilities_apply) : 0;
        passed > 0) {
      i += passed;
      continue;
    }
    const ErrorPair outcome = visit(k, i, cell);
    if (!outcome.ok()) return outcome;
    ++i;
  }
  count_record();
  return kSuccess;
}

// The record by its two flags.
void Walker::count_record() {
  if (no_change_) {
    if (no_error_) {
      walk_.run.rec_ok += 1;
    } else {
      walk_.run.rec_missed += 1;
    }
  } else if (no_error_) {
    walk_.run.rec_false += 1;
  } else {
    walk_.run.rec_treated += 1;
  }
}

// The records from k on that are counted at once instead of visited, or 0 when
// record k is to be visited. Each of these shortcuts takes records whose visit
// would read no probabilities line, discard no identifier difference and advance
// no stream, so that only counts change there; it is taken only for more than one
// record.
std::int32_t Walker::pass_over_records(std::int32_t k) {
  if (const std::int32_t count = untouched_records_from(k); count > 1) {
    add_untouched_records(count);
    return count;
  }
  if (const std::int32_t count = identifier_only_records_from(k); count > 1) {
    add_out_of_step_records(count);
    return count;
  }
  if (const std::int32_t count = out_of_step_records_from(k); count > 1) {
    add_out_of_step_records(count);
    return count;
  }
  return 0;
}

// True when no record's visit reads probabilities any more: none are used, or
// the probabilities file has ended, after which a record begins without reading
// and every cell's probability stays 0.
bool Walker::no_probabilities_left() const {
  return walk_.probabilities == nullptr ||
         walk_.probabilities->state() == ProbabilitySource::kExhausted;
}

// The records from k on that no difference record reaches, when every cell of
// them would be untouched with weight 1 and probability 0: no weights, and no
// probabilities left to read. A summary file may state far more records than
// its differences files reach; those are counted at once, not visited.
std::int32_t Walker::untouched_records_from(std::int32_t k) const {
  if (walk_.weights->weighted) return 0;
  if (!no_probabilities_left()) return 0;
  // A difference in the identifier variable is passed over at the next cell.
  if (perturbed_.variable() == 0 || edited_.variable() == 0) return 0;
  const std::int64_t next = std::min(perturbed_.key(), edited_.key());
  if (next < cell_key(k + 1, std::numeric_limits<std::int32_t>::min())) return 0;
  const std::int64_t record = next / cell_key(1, std::numeric_limits<std::int32_t>::min());
  return static_cast<std::int32_t>(std::min<std::int64_t>(record, summary_.num_obs) - k);
}

// Every record from k on, when the identifier is the only variable: its one cell
// is never evaluated, so once no identifier difference waits to be discarded no
// stream moves again and each record counts as one without changes.
std::int32_t Walker::identifier_only_records_from(std::int32_t k) const {
  if (summary_.num_vars >= 2 || !no_probabilities_left()) return 0;
  if (perturbed_.variable() == 0 || edited_.variable() == 0) return 0;
  return summary_.num_obs - k;
}

// The records from k on whose every cell is out of step and advances nothing:
// a record stays behind the cells while the state word advances no stream, or
// only streams already at their end, until the walk reaches the other stream's
// record (or the end, when both are behind). Such a cell counts as out of step
// and leaves the state word and the record's flags as they were.
std::int32_t Walker::out_of_step_records_from(std::int32_t k) const {
  const bool advances_nothing =
      state_ == kAdvancedNone || (state_ == kAdvancedPerturbed && perturbed_.at_end()) ||
      (state_ == kAdvancedEdited && edited_.at_end()) ||
      (state_ == kAdvancedBoth && perturbed_.at_end() && edited_.at_end());
  if (!no_probabilities_left()) return 0;
  if (perturbed_.variable() == 0 || edited_.variable() == 0) return 0;
  if (!advances_nothing) return 0;
  const std::int64_t first_cell = cell_key(k, 1);
  const std::int64_t behind = std::min(perturbed_.key(), edited_.key());
  const std::int64_t other = std::max(perturbed_.key(), edited_.key());
  if (behind >= first_cell) return 0;
  std::int64_t stop = summary_.num_obs;
  if (other >= first_cell) {
    if (other < cell_key(k + 1, std::numeric_limits<std::int32_t>::min())) return 0;
    stop =
        std::min<std::int64_t>(stop, other / cell_key(1, std::numeric_limits<std::int32_t>::min()));
  }
  return static_cast<std::int32_t>(stop - k);
}

// What visiting every cell of count untouched records one by one adds.
void Walker::add_untouched_records(std::int32_t count) {
  const std::int32_t num_vars = summary_.num_vars;
  for (std::int32_t i = 1; i < num_vars; ++i) {
    VariableTotals& totals = walk_.variables[static_cast<std::size_t>(i)];
    totals.n_untouched += count;
    totals.w_untouched += static_cast<double>(count);
  }
  if (num_vars > 1) state_ = kAdvancedNone;
  walk_.run.rec_ok += count;
}

// What visiting every cell of count records of cells out of step (or of the
// identifier alone) one by one adds.
void Walker::add_out_of_step_records(std::int32_t count) {
  walk_.run.n_out_of_step += static_cast<std::int64_t>(count) * (summary_.num_vars - 1);
  walk_.run.rec_ok += count;
}

// The cells from (k, i) on before the next difference record, or 0 when cell
// (k, i) is to be visited. They are untouched cells: past the identifier, with
// no identifier difference waiting to be discarded and both streams ahead; each
// adds its weight and its probability and sets the state word to 0.
std::int32_t Walker::pass_over_untouched_cells(std::int32_t k, std::int32_t i, double weight,
                                               bool probabilities_apply) {
  if (i == 0 || perturbed_.variable() == 0 || edited_.variable() == 0) return 0;
  const std::int64_t next = std::min(perturbed_.key(), edited_.key());
  const std::int64_t record_start = cell_key(k, 0);
  // Keys span the whole int64 range, so they are compared before they are subtracted.
  if (next <= record_start + i) return 0;
  const std::int32_t num_vars = summary_.num_vars;
  const std::int32_t stop =
      next >= record_start + num_vars ? num_vars : static_cast<std::int32_t>(next - record_start);
  state_ = kAdvancedNone;
  if (unit_cells_) {
    untouched_edges_[static_cast<std::size_t>(i)] += 1;
    untouched_edges_[static_cast<std::size_t>(stop)] -= 1;
    return stop - i;
  }
  for (std::int32_t j = i; j < stop; ++j) {
    VariableTotals& totals = walk_.variables[static_cast<std::size_t>(j)];
    totals.n_untouched += 1;
    totals.w_untouched += weight;
    if (probabilities_apply) walk_.run.prob_score += walk_.probabilities->probability(j);
  }
  return stop - i;
}

}  // namespace

ErrorPair prepare_cell_walk(CellWalk& walk) {
  const SummaryStatistics& summary = *walk.summary;
  const std::size_t num_vars = static_cast<std::size_t>(summary.num_vars);
  if (!walk.variables.allocate(num_vars)) return no_memory(kVariableTotals);
  for (std::size_t i = 0; i < num_vars; ++i) {
    const VariableInfo& info = summary.variables[i];
    ImputationAccumulators& sums = walk.variables[i].imputation;
    sums.true_mean = info.s1 / walk.weights->sum;
    sums.final_mean = sums.true_mean;
    sums.final_mean_w2 = info.m;
    sums.final_q = info.q;
    sums.w_true_final = summary.total_weight;
  }

  // Change tables and pairs are read only by the imputation measures.
  if (!walk.imputed) return kSuccess;
  if (walk.most_pairs > 0) {
    if (!walk.pair_list.reserve(walk.most_pairs)) return no_memory(kPairList);
    if (!walk.pair_variables.reserve(walk.most_pairs)) return no_memory(kPairListVariables);
  }
  if (!walk.change_table_offsets.allocate(num_vars)) return no_memory(kChangeTables);
  std::size_t cells = 0;
  constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max() / 16;
  for (std::size_t i = 0; i < num_vars; ++i) {
    walk.change_table_offsets[i] = cells;
    const std::size_t ncat = static_cast<std::size_t>(summary.variables[i].ncat);
    if (i == 0 || ncat == 0) continue;
    if (ncat > kLargest / ncat || cells > kLargest - ncat * ncat) return no_memory(kChangeTables);
    cells += ncat * ncat;
  }
  if (cells > 0 && !walk.change_tables.allocate(cells)) return no_memory(kChangeTables);
  return kSuccess;
}

ErrorPair walk_cells(CellWalk& walk, DiffStream& perturbed, DiffStream& edited, CellVisits visits) {
  Walker walker(walk, perturbed, edited, visits);
  return walker.run();
}

}  // namespace olvaren
