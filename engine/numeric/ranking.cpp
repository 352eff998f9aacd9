#include "engine/numeric/ranking.h"

#include <cstddef>

#include "engine/common/work_array.h"
#include "engine/numeric/radix_order.h"

namespace olvaren {
namespace {

// From this many elements on, a column is ranked by radix sort and rearranged
// through a work array; shorter ones are quicker in place.
constexpr std::int32_t kLongColumn = 1024;

// While sorting, ranks[k] is the link from element k to the next element of its
// list: an element index, kEndOfList, or link_to_run(h) for the first element h
// of the next run of the same chain.
constexpr std::int32_t kEndOfList = -9;
constexpr std::int32_t kNone = -1;

// A run is grown by insertion only within this many elements after its start, so
// that building the runs stays linear.
constexpr std::int32_t kInsertionWindow = 10;

constexpr std::int32_t link_to_run(std::int32_t head) { return -head - 9; }
constexpr std::int32_t run_of_link(std::int32_t link) { return -link - 9; }

// The element of a strided column.
class Column {
 public:
  Column(const double* values, std::int32_t offset, std::int32_t stride)
      : base_(values + offset), stride_(stride) {}
  [[nodiscard]] double operator[](std::int32_t k) const {
    return base_[static_cast<std::ptrdiff_t>(k) * stride_];
  }

 private:
  const double* base_;
  std::ptrdiff_t stride_;
};

// The runs dealt alternately to two chains; runs of one chain are linked through
// the last element of each run.
class ChainPair {
 public:
  explicit ChainPair(std::int32_t* links) : links_(links) {}

  // Adds the run head .. tail to the chain whose turn it is.
  void deal(std::int32_t head, std::int32_t tail) {
    Chain& chain = first_next_ ? first_ : second_;
    if (chain.head == kNone) {
      chain.head = head;
    } else {
      links_[chain.last] = link_to_run(head);
    }
    chain.last = tail;
    links_[tail] = kEndOfList;
    first_next_ = !first_next_;
    ++runs_;
  }

  [[nodiscard]] std::int32_t runs() const { return runs_; }

  [[nodiscard]] std::int32_t first_head() const { return first_.head; }
  [[nodiscard]] std::int32_t second_head() const { return second_.head; }

 private:
  struct Chain {
    std::int32_t head = kNone;
    std::int32_t last = kNone;
  };
  std::int32_t* links_;
  Chain first_;
  Chain second_;
  bool first_next_ = true;
  std::int32_t runs_ = 0;
};

// The head of the run after the one that ends with this link, or kNone.
std::int32_t next_run(std::int32_t end_link) {
  return end_link == kEndOfList ? kNone : run_of_link(end_link);
}

// Splits the column into runs, each sorted and linked, dealt to two chains.
ChainPair build_runs(const Column& column, std::int32_t n, std::int32_t* links) {
  ChainPair chains(links);
  std::int32_t head = 0;
  std::int32_t tail = 0;
  std::int32_t start = 0;
  double head_value = column[0];
  double tail_value = head_value;
  links[0] = kEndOfList;
  for (std::int32_t k = 1; k < n; ++k) {
    const double v = column[k];
    if (v >= tail_value) {
      links[tail] = k;
      links[k] = kEndOfList;
      tail = k;
      tail_value = v;
    } else if (v < head_value) {
      links[k] = head;
      head = k;
      head_value = v;
    } else if (k < start + kInsertionWindow) {
      // head_value <= v < tail_value: an element greater than v follows the head.
      // A NaN (which no ordering supports) breaks that, so the walk also stops at
      // the end of the run rather than read past it.
      std::int32_t before = head;
      std::int32_t after = links[head];
      while (after >= 0 && column[after] <= v) {
        before = after;
        after = links[after];
      }
      links[before] = k;
      links[k] = after;
      if (after < 0) {
        tail = k;
        tail_value = v;
      }
    } else {
      chains.deal(head, tail);
      head = tail = start = k;
      head_value = tail_value = v;
      links[k] = kEndOfList;
    }
  }
  chains.deal(head, tail);
  return chains;
}

struct MergedRun {
  std::int32_t head;
  std::int32_t tail;
};

// Merges the runs starting at a and b, taking a's element on equal values; next_a
// and next_b receive the heads of the runs that follow them in their chains.

MergedRun merge_runs(const Column& column, std::int32_t* links, std::int32_t a, std::int32_t b,
                     std::int32_t& next_a, std::int32_t& next_b) {
  MergedRun merged{kNone, kNone};
  std::int32_t* tail_link = &merged.head;
  // The link of each head is read together with its value, so that taking an
  // element waits for one memory access instead of two in a row.
  double va = column[a];
  double vb = column[b];
  std::int32_t link_a = links[a];
  std::int32_t link_b = links[b];
  // Which run gives the next element is data, not a pattern a branch predictor
  // could learn, so the choice is made with selections rather than jumps.
  for (;;) {
    const bool take_a = va <= vb;
    const std::int32_t taken = take_a ? a : b;
    const std::int32_t link = take_a ? link_a : link_b;
    *tail_link = taken;
    tail_link = links + taken;
    if (link < 0) break;
    const double value = column[link];
    const std::int32_t next_link = links[link];
    a = take_a ? link : a;
    b = take_a ? b : link;
    va = take_a ? value : va;
    vb = take_a ? vb : value;
    link_a = take_a ? next_link : link_a;
    link_b = take_a ? link_b : next_link;
  }
  // The run that gave the last element has ended; the rest of the other one goes
  // behind the tail as it is, and its end links to the next run of its chain.
  const bool a_ended = va <= vb;
  (a_ended ? next_a : next_b) = next_run(a_ended ? link_a : link_b);
  std::int32_t rest = a_ended ? b : a;
  std::int32_t rest_link = a_ended ? link_b : link_a;
  *tail_link = rest;
  while (rest_link >= 0) {
    rest = rest_link;
    rest_link = links[rest];
  }
  (a_ended ? next_b : next_a) = next_run(rest_link);
  merged.tail = rest;
  return merged;
}

// One merge pass: run i of the first chain with run i of the second, dealt anew.
ChainPair merge_pass(const Column& column, std::int32_t* links, const ChainPair& chains) {
  ChainPair merged(links);
  std::int32_t a = chains.first_head();
  std::int32_t b = chains.second_head();
  while (b != kNone) {
    std::int32_t next_a = kNone;
    std::int32_t next_b = kNone;
    const MergedRun run = merge_runs(column, links, a, b, next_a, next_b);
    merged.deal(run.head, run.tail);
    a = next_a;
    b = next_b;
  }
  if (a != kNone) {
    // The first chain holds one run more than the second: carried over unchanged.
    std::int32_t tail = a;
    while (links[tail] >= 0) tail = links[tail];
    merged.deal(a, tail);
  }
  return merged;
}

// Ranks a column that is in order in one pass: a non-decreasing one keeps its
// positions, a strictly decreasing one has them reversed. False, with ranks
// untouched, for any other column.
bool rank_ordered_column(const Column& column, std::int32_t n, std::int32_t* ranks) {
  std::int32_t k = 1;
  while (k < n && column[k] >= column[k - 1]) ++k;
  if (k == n) {
    for (std::int32_t i = 0; i < n; ++i) ranks[i] = i;
    return true;
  }
  if (k > 1) return false;
  while (k < n && column[k] < column[k - 1]) ++k;
  if (k < n) return false;
  for (std::int32_t i = 0; i < n; ++i) ranks[i] = n - 1 - i;
  return true;
}

// The merge sort of the linked runs, in ranks itself.
void merge_sort_ranks(const Column& column, std::int32_t n, std::int32_t* ranks) {
  ChainPair chains = build_runs(column, n, ranks);
  while (chains.second_head() != kNone) chains = merge_pass(column, ranks, chains);
  std::int32_t element = chains.first_head();
  for (std::int32_t r = 0; element >= 0; ++r) {
    const std::int32_t next = ranks[element];
    ranks[element] = r;
    element = next;
  }
}

// Moves at(k) to at(ranks[k]) for all k by following each cycle of the permutation.
template <class At>
void rearrange_in_place(At at, std::int32_t n, std::int32_t* ranks) {
  // Entries still to be moved are negative: -(rank + 1); placed ones rank + 1.
  for (std::int32_t k = 0; k < n; ++k) ranks[k] = ranks[k] == k ? k + 1 : -(ranks[k] + 1);
  for (std::int32_t i = 0; i < n; ++i) {
    if (ranks[i] > 0) continue;
    double carried = at(i);
    ranks[i] = -ranks[i];
    std::int32_t j = ranks[i] - 1;
    while (j != i) {
      const double displaced = at(j);
      at(j) = carried;
      carried = displaced;
      ranks[j] = -ranks[j];
      j = ranks[j] - 1;
    }
    at(i) = carried;
  }
  for (std::int32_t k = 0; k < n; ++k) ranks[k] = (ranks[k] < 0 ? -ranks[k] : ranks[k]) - 1;
}

}  // namespace

void rank_values(const double* values, std::int32_t n, std::int32_t offset, std::int32_t stride,
                 std::int32_t* ranks) {
  if (n <= 0) return;
  const Column column(values, offset, stride);
  if (rank_ordered_column(column, n, ranks)) return;
  // A NaN, which the radix sort cannot place, and a failed allocation leave a long
  // column to the merge sort.
  if (n >= kLongColumn && radix_rank(values, n, offset, stride, ranks)) return;
  merge_sort_ranks(column, n, ranks);
}

std::int32_t count_rank_runs(const double* values, std::int32_t n, std::int32_t offset,
                             std::int32_t stride, std::int32_t* ranks) {
  if (n <= 0) return 0;
  return build_runs(Column(values, offset, stride), n, ranks).runs();
}

std::int32_t invert_perm(std::int32_t* perm, std::int32_t n) {
  if (n < 0) return 2;
  // An entry still holding its old value is marked by its complement (negative),
  // which no valid entry reaches whatever n is.
  for (std::int32_t i = 0; i < n; ++i) {
    if (perm[i] < 0 || perm[i] >= n) return 1;
    perm[i] = ~perm[i];
  }
  for (std::int32_t i = 0; i < n; ++i) {
    if (perm[i] >= 0) continue;
    std::int32_t from = i;
    std::int32_t j = ~perm[i];
    while (j != i) {
      if (perm[j] >= 0) return 51;  // reached a second time: a repeated value
      const std::int32_t next = ~perm[j];
      perm[j] = from;
      from = j;
      j = next;
    }
    perm[i] = from;
  }
  return 0;
}

void rearrange_by_rank(double* values, std::int32_t n, std::int32_t offset, std::int32_t stride,
                       std::int32_t* ranks) {
  if (n <= 0) return;
  double* base = values + offset;
  const auto at = [base, stride](std::int32_t k) -> double& {
    return base[static_cast<std::ptrdiff_t>(k) * stride];
  };
  // Elements already at their rank at either end stay; those between them are a
  // permutation of their own positions.
  std::int32_t first = 0;
  while (first < n && ranks[first] == first) ++first;
  if (first == n) return;
  std::int32_t last = n - 1;
  while (ranks[last] == last) --last;
  const std::int32_t moved = last - first + 1;
  // Following the cycles waits on one scattered read after another; writing each
  // element straight to its slot of a work array lets those accesses overlap.
  WorkArray<double> placed;
  if (moved < kLongColumn || !placed.allocate_for_overwrite(static_cast<std::size_t>(moved))) {
    rearrange_in_place(at, n, ranks);
    return;
  }
  double* slots = placed.data();
  for (std::int32_t k = first; k <= last; ++k) slots[ranks[k] - first] = at(k);
  for (std::int32_t k = first; k <= last; ++k) at(k) = slots[k - first];
}

}  // namespace olvaren
