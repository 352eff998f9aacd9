#include "engine/evaluation/imputation_jobs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/common/work_array.h"
#include "engine/common/workers.h"
#include "engine/evaluation/eval_allocations.h"

namespace olvaren {
namespace {

// Work spaces held at once: each is sized for the largest variable, so more
// threads than this would spend memory for little gain. A work space is reserved
// by the first job that takes it, so a call holds no more of them than it runs
// threads at once.
constexpr std::size_t kMostWorkspaces = 64;
// A fit reads its pairs some hundred times, so pairs of a sixteenth of the bytes
// the engine hands to one job are work enough for a thread of their own.
constexpr std::size_t kChunkShareForThreads = 16;

// The order of the imputed pairs by variable: variable i's pairs, in recorded
// order, are pair_list[order[j]] for j in [offsets[i], offsets[i + 1]). Each
// variable's job fills its own part of order (fill_order).
struct PairsByVariable {
  WorkArray<std::size_t> order;
  WorkArray<std::size_t> offsets;
  std::size_t largest = 0;
};

// Counts the pairs of each variable and places their parts of order.
ErrorPair group_pairs(const CellWalk& walk, std::int32_t num_vars, PairsByVariable& grouped) {
  const std::size_t count = static_cast<std::size_t>(num_vars);
  if (!grouped.offsets.allocate(count + 1)) return no_memory(kPairOffsets);
  if (!grouped.order.allocate_for_overwrite(walk.pair_list.size())) {
    return no_memory(kPairsByVariable);
  }
  const std::int32_t* variables = walk.pair_variables.data();
  const std::size_t pairs = walk.pair_variables.size();
  for (std::size_t j = 0; j < pairs; ++j) {
    grouped.offsets[static_cast<std::size_t>(variables[j]) + 1] += 1;
  }
  for (std::size_t v = 0; v < count; ++v) {
    const std::size_t in_variable = grouped.offsets[v + 1];
    if (in_variable > grouped.largest) grouped.largest = in_variable;
    grouped.offsets[v + 1] += grouped.offsets[v];
  }
  return kSuccess;
}

// Writes the places of variable v's pairs in pair_list, in recorded order, into
// its part of order.
void fill_order(const CellWalk& walk, std::size_t v, PairsByVariable& grouped) {
  const std::size_t first = grouped.offsets[v];
  const std::size_t end = grouped.offsets[v + 1];
  if (first == end) return;
  const std::int32_t* variables = walk.pair_variables.data();
  const std::size_t pairs = walk.pair_variables.size();
  const auto wanted = static_cast<std::int32_t>(v);
  std::size_t* order = grouped.order.data();
  std::size_t next = first;
  for (std::size_t j = 0; j < pairs && next < end; ++j) {
    order[next] = j;
    next += static_cast<std::size_t>(variables[j] == wanted);
  }
}

// What the jobs share: job j computes variable j + 1 in a work space no other
// running job holds, and writes only that variable's column of the table.
struct ImputationJobs {
  const CellWalk* walk = nullptr;
  const RunWeights* weights = nullptr;
  PairsByVariable* grouped = nullptr;
  ResultsTable* table = nullptr;
  std::array<ImputationWorkspace, kMostWorkspaces> workspaces;
  std::array<std::atomic<bool>, kMostWorkspaces> taken{};
  std::array<bool, kMostWorkspaces> reserved{};  // each read and set by its taker alone
  std::size_t workspace_count = 0;
  std::size_t largest = 0;
  std::int32_t most_categories = 0;
  // Set when a work space or a fit found no memory.
  std::atomic<bool> no_workspace{false};
  std::atomic<bool> failed{false};

  ImputationWorkspace& take_workspace(std::size_t& index) {
    for (;;) {
      for (index = 0; index < workspace_count; ++index) {
        if (!taken[index].exchange(true, std::memory_order_acquire)) return workspaces[index];
      }
    }
  }
  void give_back(std::size_t index) { taken[index].store(false, std::memory_order_release); }

  void run(std::size_t job) {
    const auto i = static_cast<std::int32_t>(job + 1);
    const std::size_t v = job + 1;
    const SummaryStatistics& summary = *walk->summary;
    const VariableInfo& info = summary.variables[v];
    const ImputationAccumulators& sums = walk->variables[v].imputation;
    std::size_t index = 0;
    ImputationWorkspace& workspace = take_workspace(index);
    if (!reserved[index]) {
      reserved[index] = workspace.reserve(largest, most_categories);
      if (!reserved[index]) {
        give_back(index);
        no_workspace.store(true);
        return;
      }
    }
    ImputationRows rows{};
    bool fitted = true;
    if (info.ncat == 0) {
      fill_order(*walk, v, *grouped);
      const std::size_t first = grouped->offsets[v];
      fitted = continuous_imputation_rows(walk->pair_list.data(), grouped->order.data() + first,
                                          grouped->offsets[v + 1] - first, sums, *weights,
                                          workspace, rows);
    } else {
      CategoricalVariable variable;
      variable.type = info.type;
      variable.num_cats = info.ncat;
      variable.codes = summary.codes_of(i);
      variable.change_table = walk->change_tables.data() + walk->change_table_offsets[v];
      categorical_imputation_rows(variable, sums, *weights, workspace, rows);
    }
    give_back(index);
    if (!fitted) {
      failed.store(true);
      return;
    }
    for (int row = kFirstImputationRow; row <= kLastImputationRow; ++row) {
      table->at(row, i) = rows.row(row);
    }
  }
};

}  // namespace

ErrorPair imputation_rows(const CellWalk& walk, const RunWeights& weights, ResultsTable& table) {
  const SummaryStatistics& summary = *walk.summary;
  if (summary.num_vars < 2) return kSuccess;
  PairsByVariable grouped;
  const ErrorPair grouping = group_pairs(walk, summary.num_vars, grouped);
  if (!grouping.ok()) return grouping;
  std::int32_t most_categories = 0;
  for (std::int32_t i = 1; i < summary.num_vars; ++i) {
    const std::int32_t ncat = summary.variables[static_cast<std::size_t>(i)].ncat;
    if (ncat > most_categories) most_categories = ncat;
  }

  ImputationJobs jobs;
  jobs.walk = &walk;
  jobs.weights = &weights;
  jobs.grouped = &grouped;
  jobs.table = &table;
  const std::size_t job_count = static_cast<std::size_t>(summary.num_vars) - 1;
  const bool worth_threads =
      walk.pair_list.size() * sizeof(ImputedPair) >= engine_chunk_bytes() / kChunkShareForThreads;
  const std::size_t threads = worth_threads ? engine_threads() : 1;
  jobs.workspace_count = std::min({threads, job_count, kMostWorkspaces});
  jobs.largest = grouped.largest;
  jobs.most_categories = most_categories;
  ImputationJobs* shared = &jobs;
  run_jobs(job_count, static_cast<unsigned>(jobs.workspace_count),
           [shared](std::size_t job) { shared->run(job); });
  if (jobs.no_workspace.load()) return no_memory(kImputationWorkspace);
  return jobs.failed.load() ? no_memory(kRobustFit) : kSuccess;
}

}  // namespace olvaren
