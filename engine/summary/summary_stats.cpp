#include "engine/summary/summary_stats.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/output_file.h"
#include "engine/common/progress.h"
#include "engine/common/variable_name.h"
#include "engine/common/work_array.h"
#include "engine/common/workers.h"
#include "engine/summary/fourth_spread.h"
#include "engine/summary/held_records.h"
#include "engine/summary/record_blocks.h"
#include "engine/summary/summary_file.h"
#include "engine/summary/summary_sums.h"
#include "engine/summary/weights_file.h"

namespace olvaren {
namespace {

constexpr std::int32_t kContinuous = code(VariableType::kContinuous);

// The bytes of data in one chunk at most: small chunks keep every thread busy
// from the first chunk read to the last one summed, and a ring of them few
// pages to touch, which keeps the first reading fast.
constexpr std::size_t kLargestChunk = std::size_t{1} << 17;

// Allocates count elements, refusing counts whose size in bytes does not fit.
// Blocks written whole before they are read need not be cleared first.
template <class T>
[[nodiscard]] bool allocate_elements(WorkArray<T>& array, std::uint64_t count,
                                     bool overwritten = false) {
  if (count > SIZE_MAX / sizeof(T)) return false;
  const std::size_t size = static_cast<std::size_t>(count);
  return overwritten ? array.allocate_for_overwrite(size) : array.allocate(size);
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

// The work arrays of the statistics: per variable its sums and the search for
// its fourths with the search's work space.
struct VariableSums {
  ContinuousPass pass;
  double scores = 0.0;          // S1 of a categorical variable
  double variance_terms = 0.0;  // the squared differences of the variance value
};

// An array of items of item_size elements each, in blocks of a few MiB, so
// that no block grows with the number of variables.
template <class T>
class PagedArray {
 public:
  [[nodiscard]] bool allocate(std::size_t items, std::size_t item_size, bool cleared) {
    item_size_ = item_size == 0 ? 1 : item_size;
    per_page_ = std::max<std::size_t>(1, kPageBytes / sizeof(T) / item_size_);
    for (std::size_t first = 0, page = 0; first < items; first += per_page_, ++page) {
      if (page == kMostPages) return false;
      const std::size_t elements = std::min(per_page_, items - first) * item_size_;
      if (!(cleared ? pages_[page].allocate(elements)
                    : pages_[page].allocate_for_overwrite(elements)))
        return false;
    }
    return true;
  }

  [[nodiscard]] T* item(std::size_t i) {
    return pages_[i / per_page_].data() + (i % per_page_) * item_size_;
  }

 private:
  static constexpr std::size_t kPageBytes = std::size_t{4} << 20;
  static constexpr std::size_t kMostPages = 64;
  std::size_t item_size_ = 1;
  std::size_t per_page_ = 1;
  WorkArray<T> pages_[kMostPages];
};

struct StatisticsWork {
  WorkArray<VariableSums> sums;
  WorkArray<FourthSearch> searches;
  PagedArray<std::uint32_t> first_counts;
  PagedArray<std::uint8_t> first_marks;
  PagedArray<std::uint32_t> digit_counts;
  PagedArray<std::uint64_t> keys;
  int first_bits = 12;
  int digit_bits = 12;
  bool digits = true;  // brackets can hold more values than the keys' room
  std::int32_t key_room = 0;

  [[nodiscard]] FourthSpace space(std::int32_t v) {
    const auto at = static_cast<std::size_t>(v);
    FourthSpace space;
    space.first_counts = first_counts.item(at);
    space.first_bits = first_bits;
    space.digit_counts = digits ? digit_counts.item(at) : nullptr;
    space.digit_bits = digit_bits;
    space.keys = keys.item(at);
    space.key_room = key_room;
    space.first_marks = first_marks.item(at);
    return space;
  }
};

// The counts and keys of the searches are bounded over all variables, so that
// their memory does not grow with the records: a larger data set takes one
// more reading instead.
constexpr std::uint64_t kFirstCountsBudget = std::uint64_t{1} << 24;
constexpr std::uint64_t kDigitCountsBudget = std::uint64_t{1} << 22;
constexpr std::uint64_t kKeysBudget = std::uint64_t{1} << 20;
constexpr int kMostBits = 18;
constexpr int kMostDigitBits = 12;
constexpr std::uint64_t kLeastKeyRoom = 16;

// The largest bits, from 1 to most, with 2^bits * per_item items within budget.
int bits_within(std::uint64_t budget, std::uint64_t items, int most) {
  int bits = most;
  while (bits > 1 && (items << bits) > budget) --bits;
  return bits;
}

// Room for every variable, whatever its type: the types are read only once
// the counts have proved allocatable.
[[nodiscard]] bool allocate_statistics(std::int32_t num_obs, std::int32_t num_vars,
                                       StatisticsWork& work) {
  const auto vars = static_cast<std::uint64_t>(num_vars);
  const auto observations = static_cast<std::uint64_t>(num_obs);
  work.first_bits = first_count_bits(num_obs, bits_within(kFirstCountsBudget, vars, kMostBits));
  work.digit_bits = bits_within(kDigitCountsBudget, vars * kFourthPlaces, kMostDigitBits);
  const std::uint64_t room =
      std::min(observations, std::max(kLeastKeyRoom, kKeysBudget / (vars * kFourthPlaces)));
  work.key_room = static_cast<std::int32_t>(room);
  work.digits = room < observations;
  return work.sums.allocate(num_vars) && work.searches.allocate(num_vars) &&
         work.first_counts.allocate(num_vars, std::size_t{1} << work.first_bits, false) &&
         work.first_marks.allocate(num_vars, first_mark_count(work.first_bits), false) &&
         (!work.digits ||
          work.digit_counts.allocate(num_vars, kFourthPlaces << work.digit_bits, false)) &&
         work.keys.allocate(num_vars, kFourthPlaces * static_cast<std::size_t>(room), false);
}

// Hands every valid value of variable v in the blocks to its search.
void search_values(FourthSearch& search, std::int32_t v, const RecordBlock* blocks,
                   std::size_t count, double na_bound) {
  for (std::size_t k = 0; k < count; ++k)
    search.take_values(blocks[k].column(v), blocks[k].weights, blocks[k].records, na_bound);
}

// What the readings of the data share: the request, the statistics, the
// records held for the later readings and the weights of a weights file.
struct Readings {
  const SummaryRequest& request;
  StatisticsWork& work;
  HeldRecords& held;
  WeightsStream* weights_stream = nullptr;  // the weights file, in step with the data
  ErrorPair weights_fault = kSuccess;

  [[nodiscard]] bool continuous(std::int32_t v) const {
    return request.var_types[v] == kContinuous;
  }

  // The next weights of the weights file into the block's room; once one
  // fails, the rest weigh nothing (the call fails with that weight's fault).
  void read_file_weights(RecordBlock& block) {
    if (weights_stream == nullptr) return;
    if (weights_fault.ok()) weights_fault = weights_stream->read(block.weights, block.records);
    if (!weights_fault.ok()) std::fill(block.weights, block.weights + block.records, 0.0);
  }
};

// The first reading: the weights and their sum, the sums of every variable and
// the first counts of the fourths.
class FirstReading final : public BlockVisitor {
 public:
  explicit FirstReading(Readings& readings) : readings_(readings) {}

  void begin_block(RecordBlock& block) override {
    const std::int32_t use_weights = readings_.request.use_weights;
    if (use_weights < 0) {
      readings_.read_file_weights(block);
      if (readings_.held.holding()) readings_.held.hold_weights(block);
    }
    if (use_weights == 0 || !readings_.weights_fault.ok()) return;
    for (std::int32_t i = 0; i < block.records; ++i) {
      // A missing weight is negative infinity, so it is refused here as well.
      if (!(block.weights[i] >= 0.0)) {
        readings_.weights_fault = ErrorPair{code(SummaryCode::kWeightsFile), 3};
        return;
      }
      sum_of_weights_ += block.weights[i];
    }
  }

  [[nodiscard]] bool wants(std::int32_t /*v*/) const override { return true; }

  void take_variable(std::int32_t v, const RecordBlock* blocks, std::size_t count) override {
    take_part(v, 0, blocks, count);
    take_part(v, 1, blocks, count);
  }

  // A continuous variable's sums, or a categorical variable's scores; then
  // the search of a continuous variable's fourths, and the holding of every
  // variable's values.
  void take_part(std::int32_t v, std::int32_t part, const RecordBlock* blocks,
                 std::size_t count) override {
    const SummaryRequest& request = readings_.request;
    const bool continuous = readings_.continuous(v);
    if (part != 0) {
      if (continuous)
        search_values(readings_.work.searches[static_cast<std::size_t>(v)], v, blocks, count,
                      request.na_bound);
      if (readings_.held.holding()) {
        for (std::size_t k = 0; k < count; ++k) readings_.held.hold_column(v, blocks[k]);
      }
      return;
    }
    VariableSums& sums = readings_.work.sums[static_cast<std::size_t>(v)];
    if (continuous) {
      for (std::size_t k = 0; k < count; ++k) {
        const Column column{blocks[k].column(v), 1, blocks[k].records};
        add_continuous(sums.pass, column, blocks[k].weights, request.na_bound);
      }
      return;
    }
    const std::int32_t categories = request.cat_counts[v];
    const std::int32_t* codes =
        categories > 0 ? request.cat_values + static_cast<std::ptrdiff_t>(v) * request.max_cats
                       : nullptr;
    for (std::size_t k = 0; k < count; ++k) {
      const Column column{blocks[k].column(v), 1, blocks[k].records};
      sums.scores = sum_category_scores(column, request.na_bound, categories, codes, sums.scores);
    }
  }

  // The sum of all weights, when they are read from the data or a file.
  [[nodiscard]] double sum_of_weights() const { return sum_of_weights_; }

 private:
  Readings& readings_;
  double sum_of_weights_ = 0.0;
};

// A later reading: the variance terms of every variable (the first of them
// only) and the next step of each search that has not ended.
class LaterReading final : public BlockVisitor {
 public:
  LaterReading(Readings& readings, bool variance, double sum_of_weights)
      : readings_(readings), variance_(variance), sum_of_weights_(sum_of_weights) {}

  void begin_block(RecordBlock& block) override { readings_.read_file_weights(block); }

  [[nodiscard]] bool wants(std::int32_t v) const override {
    return variance_ || (readings_.continuous(v) &&
                         !readings_.work.searches[static_cast<std::size_t>(v)].done());
  }

  void take_variable(std::int32_t v, const RecordBlock* blocks, std::size_t count) override {
    take_part(v, 0, blocks, count);
    take_part(v, 1, blocks, count);
  }

  // The variance terms, then the search.
  void take_part(std::int32_t v, std::int32_t part, const RecordBlock* blocks,
                 std::size_t count) override {
    const double na_bound = readings_.request.na_bound;
    VariableSums& sums = readings_.work.sums[static_cast<std::size_t>(v)];
    FourthSearch& search = readings_.work.searches[static_cast<std::size_t>(v)];
    const bool continuous = readings_.continuous(v);
    if (part == 0 && variance_) {
      // A categorical variable's total weight is the sum of all weights.
      const double total_weight = continuous ? sums.pass.total_weight : sum_of_weights_;
      const double s1 = continuous ? sums.pass.sums.s1 : sums.scores;
      for (std::size_t k = 0; k < count; ++k) {
        const Column column{blocks[k].column(v), 1, blocks[k].records};
        sums.variance_terms = add_variance_terms(column, blocks[k].weights, total_weight, s1,
                                                 na_bound, sums.variance_terms);
      }
    }
    if (part == 1 && continuous && !search.done())
      search_values(search, v, blocks, count, na_bound);
  }

 private:
  Readings& readings_;
  bool variance_;
  double sum_of_weights_;
};

// The last reading with weights in a variable: one weight line per observation.
class WeightLines final : public BlockVisitor {
 public:
  explicit WeightLines(OutputFile& out) : out_(out) {}
  void begin_block(RecordBlock& block) override {
    for (std::int32_t i = 0; i < block.records; ++i)
      write_observation_weight(out_, block.weights[i]);
  }
  [[nodiscard]] bool wants(std::int32_t /*v*/) const override { return false; }
  void take_variable(std::int32_t /*v*/, const RecordBlock* /*blocks*/,
                     std::size_t /*count*/) override {}

 private:
  OutputFile& out_;
};

// Variable v's part of the summary file.
void write_variable(OutputFile& out, const SummaryRequest& request, std::int32_t v,
                    StatisticsWork& work) {
  const std::int32_t type = request.var_types[v];
  const VariableSums& sums = work.sums[static_cast<std::size_t>(v)];
  write_variable_head(out, request.var_names == nullptr ? nullptr : request.var_names[v], type);
  if (type == kContinuous) {
    write_continuous_part(out, work.searches[static_cast<std::size_t>(v)].spread(), sums.pass.sums);
  } else {
    const std::int32_t count = request.cat_counts[v];
    const std::int32_t* codes =
        count > 0 ? request.cat_values + static_cast<std::ptrdiff_t>(v) * request.max_cats
                  : nullptr;
    write_categorical_part(out, count, codes);
  }
  write_variance(out, finish_variance(sums.variance_terms, request.num_obs));
}

// Another reading with visitor: of the held records, or else of the data file
// opened again, with the weights file when it is read in step.
[[nodiscard]] ErrorPair read_again(const SummaryRequest& request, InputFile& data_file,
                                   InputFile& weights_file, RecordBlocks& blocks,
                                   Readings& readings, BlockVisitor& visitor) {
  if (readings.held.holding()) {
    readings.held.read(visitor, engine_threads());
    return kSuccess;
  }
  if (!data_file.open(request.data_file)) return ErrorPair{code(SummaryCode::kDataFile), 1};
  if (const long length = data_file.length(); length > 0)
    report_progress_total(static_cast<std::uint64_t>(length));
  const bool weights_in_file = request.use_weights < 0;
  if (weights_in_file && !weights_file.open(request.weights_file))
    return ErrorPair{code(SummaryCode::kWeightsFile), 1};
  WeightsStream stream(weights_file.get());
  readings.weights_stream = weights_in_file ? &stream : nullptr;
  readings.weights_fault = kSuccess;
  ErrorPair outcome = blocks.start(data_file.get(), request.header == 1);
  if (outcome.ok()) outcome = blocks.read(visitor);
  if (outcome.ok()) outcome = readings.weights_fault;
  readings.weights_stream = nullptr;
  return outcome;
}

// The numbers of variables and observations and the weights variable, before
// any file is opened.
ErrorPair check_counts(const SummaryRequest& request) {
  if (request.num_vars < 1) return ErrorPair{code(SummaryCode::kVariableCount), 1};
  if (request.num_obs < 1) return ErrorPair{code(SummaryCode::kObservationCount), 1};
  if (request.use_weights > 0 && request.use_weights > request.num_vars)
    return ErrorPair{code(SummaryCode::kWeightsVariable), request.use_weights};
  return kSuccess;
}

// Ends a reading for every continuous variable's search of its fourths;
// searching says whether one needs another reading. A count of valid values
// other than the last reading's means the data file changed in between.
ErrorPair end_search_pass(Readings& readings, StatisticsWork& work, std::int32_t num_vars,
                          bool& searching) {
  searching = false;
  for (std::int32_t v = 0; v < num_vars; ++v) {
    if (!readings.continuous(v)) continue;
    FourthSearch& search = work.searches[static_cast<std::size_t>(v)];
    if (!search.end_pass(work.sums[static_cast<std::size_t>(v)].pass.valid))
      return ErrorPair{code(SummaryCode::kDataFile), 1};
    searching = searching || !search.done();
  }
  return kSuccess;
}

}  // namespace

ErrorPair compute_summary_stats(const SummaryRequest& request) {
  const std::int32_t num_obs = request.num_obs;
  const std::int32_t num_vars = request.num_vars;
  const std::int32_t use_weights = request.use_weights;
  const bool weights_in_variable = use_weights > 0;
  const bool weights_in_file = use_weights < 0;

  if (const ErrorPair counts = check_counts(request); !counts.ok()) return counts;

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

  const long length = data_file.length();
  RecordShape shape;
  shape.num_obs = num_obs;
  shape.num_vars = num_vars;
  shape.delin = request.delin;
  shape.weights_variable = weights_in_variable ? use_weights : 0;
  shape.weights_room = weights_in_file;
  RecordBlocks blocks(shape, engine_threads(), std::min(engine_chunk_bytes(), kLargestChunk),
                      length);
  if (const ErrorPair allocated = blocks.allocate(); !allocated.ok()) return allocated;
  StatisticsWork work;
  if (!allocate_statistics(num_obs, num_vars, work))
    return ErrorPair{code(SummaryCode::kNoMemory), 2};
  // Without room to hold the records, every reading reads the file.
  HeldRecords held;
  held.allocate(shape);
  // The tables are read once the counts have proved allocatable, so that a
  // count beyond any memory fails as code 99 before an entry is read.
  if (const ErrorPair names = check_names(request); !names.ok()) return names;
  if (const ErrorPair tables = check_variable_tables(request); !tables.ok()) return tables;

  if (length > 0) report_progress_total(static_cast<std::uint64_t>(length));
  if (const ErrorPair header = blocks.start(data_file.get(), request.header == 1); !header.ok())
    return header;
  if (request.delin < code(Delineator::kBlank) || request.delin > code(Delineator::kComma)) {
    return ErrorPair{code(SummaryCode::kDelineator), request.delin};
  }
  for (std::int32_t v = 0; v < num_vars; ++v)
    work.searches[static_cast<std::size_t>(v)].start(work.space(v));

  // The first reading finds every fault of the data before any weight's.
  Readings readings{request, work, held};
  WeightsStream first_weights(weights_file.get());
  readings.weights_stream = weights_in_file ? &first_weights : nullptr;
  FirstReading first(readings);
  if (const ErrorPair read = blocks.read(first); !read.ok()) return read;
  readings.weights_stream = nullptr;
  bool searching = false;
  if (const ErrorPair ended = end_search_pass(readings, work, num_vars, searching); !ended.ok())
    return ended;

  write_summary_head(out, num_obs, num_vars);
  if (!readings.weights_fault.ok()) return readings.weights_fault;
  const double sum_of_weights =
      use_weights != 0 ? first.sum_of_weights() : static_cast<double>(num_obs);
  write_sum_of_weights(out, sum_of_weights);

  // The variance terms need each variable's total; the fourths take as many
  // readings as their search needs.
  bool variance = true;
  while (variance || searching) {
    LaterReading later(readings, variance, sum_of_weights);
    if (const ErrorPair read =
            read_again(request, data_file, weights_file, blocks, readings, later);
        !read.ok()) {
      return read;
    }
    variance = false;
    if (const ErrorPair ended = end_search_pass(readings, work, num_vars, searching); !ended.ok())
      return ended;
  }
  for (std::int32_t v = 0; v < num_vars; ++v) write_variable(out, request, v, work);

  write_weights_head(out, use_weights);
  if (weights_in_variable) {
    WeightLines lines(out);
    if (const ErrorPair read =
            read_again(request, data_file, weights_file, blocks, readings, lines);
        !read.ok()) {
      return read;
    }
  } else if (weights_in_file) {
    write_weights_file_name(out, request.weights_file);
  }
  if (!out.finish()) return ErrorPair{code(SummaryCode::kSummaryFile), 1};
  return kSuccess;
}

}  // namespace olvaren
