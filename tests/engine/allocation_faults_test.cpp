// Allocation failures: in the fault-injection build every allocation of the
// engines can be made to fail. For each representative call, failing its k-th
// allocation, for every k until the call no longer reaches a k-th one, must
// give code 99 with that engine's item, close every file the call opened and
// free every block (the sanitizer's leak check sees the rest).
#include "engine/common/allocation_faults.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "engine/common/error_pair.h"
#include "engine/common/line_reader.h"
#include "engine/comparison/comparison.h"
#include "engine/evaluation/eval_allocations.h"
#include "engine/evaluation/evaluation.h"
#include "engine/summary/held_records.h"
#include "engine/summary/summary_stats.h"
#include "tests/support/allocation_probe.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using olvaren::testing::TempDir;

int open_descriptors() {
  int count = 0;
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  while (readdir(folder) != nullptr) ++count;
  closedir(folder);
  return count;
}

// Runs call with its 1st, 2nd, ... allocation failing until a run makes no
// more allocations than k; each failing run must give code 99 with an item of
// items and leave no file open, except that the allocations in falls_back are
// of memory the call can do without, and their failure must give success. The
// last run must give success and must have taken every block through the
// engine's work arrays. check_files looks at what each run left on disk.
// Returns the number of allocations of a complete run.
long expect_every_allocation_failure(
    const std::function<ErrorPair()>& call, const std::set<std::int32_t>& items,
    const std::function<void(ErrorPair)>& check_files = [](ErrorPair) {},
    const std::set<long>& falls_back = {}) {
  const int descriptors = open_descriptors();
  for (long k = 1;; ++k) {
    fail_allocation_at(k);
    ErrorPair outcome;
    long blocks = 0;
    {
      const ::olvaren::testing::AllocationProbe probe;
      outcome = call();
      blocks = probe.blocks();
    }
    const long counted = allocations_counted();
    fail_allocation_at(0);
    EXPECT_EQ(open_descriptors(), descriptors) << "a file left open, allocation " << k;
    check_files(outcome);
    if (counted < k) {
      EXPECT_EQ(outcome, kSuccess) << "run without a failing allocation";
      EXPECT_EQ(blocks, counted) << "blocks taken past the work arrays";
      return counted;
    }
    if (falls_back.count(k) == 1) {
      EXPECT_EQ(outcome, kSuccess) << "allocation " << k << " falls back";
      continue;
    }
    EXPECT_EQ(outcome.code, 99) << "allocation " << k << " of " << counted;
    EXPECT_TRUE(items.count(outcome.item) == 1)
        << "allocation " << k << " gave item " << outcome.item;
    if (::testing::Test::HasFailure()) return counted;
  }
}

// The line reader on its own: a line longer than its first buffer makes it
// grow, and each growth may fail.
TEST(AllocationFaults, LineReaderReportsEveryFailedBuffer) {
  const TempDir dir;
  const std::string path = dir.write("long.txt", std::string(300000, '7') + "\r\nshort\r\n");
  const long allocations = expect_every_allocation_failure(
      [&path]() -> ErrorPair {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) return ErrorPair{1, 0};
        ErrorPair outcome = kSuccess;
        {
          LineReader reader(file);
          Line line;
          for (ReadStatus status; (status = reader.next_line(line)) != ReadStatus::kEnd;) {
            if (status == ReadStatus::kNoMemory) {
              outcome = ErrorPair{99, 0};
              break;
            }
          }
        }
        std::fclose(file);
        return outcome;
      },
      {0});
  EXPECT_GE(allocations, 4);
}

// es_stats with weights from a file and from a variable, its later readings
// going to the file. Its allocations in order: the values of the data's
// chunks (item 1), their text and one line's values (item 2), the room for
// weights of a weights file (item 3), the sums, the searches of the fourths,
// their counts, the marks of their counts and their keys (item 2), and the
// read buffer of the weights file at each reading (item 2). A failure before
// the head lines leaves the summary file empty; the weights file's buffer
// fails after them, at the second reading after the sum of weights too.
// With the records held, their values (and the weights of a weights file) come
// after the keys; without them the call reads the file again, to the same
// summary file, and a weights file is read once.
TEST(AllocationFaults, SummaryStatsReportsEveryFailedArray) {
  const TempDir dir;
  const std::string data = dir.write("true.csv", "Id,Sex\r\n1,2\r\n2,1\r\n3,2\r\n");
  const std::string weights = dir.write("w.txt", "1 2\n0.5\n");
  const std::string sum = dir.path("true_sst.txt");
  char id[] = "Id";
  char sex[] = "Sex";
  char* names[] = {id, sex};
  const std::int32_t types[] = {1, 3};
  const std::int32_t counts[] = {0, 2};
  const std::int32_t codes[] = {0, 0, 1, 2};
  SummaryRequest request;
  request.data_file = data.c_str();
  request.sum_file = sum.c_str();
  request.num_obs = 3;
  request.num_vars = 2;
  request.delin = 2;
  request.header = 1;
  request.var_names = names;
  request.var_types = types;
  request.cat_counts = counts;
  request.cat_values = codes;
  request.max_cats = 2;
  request.weights_file = weights.c_str();
  const auto call = [&request]() { return compute_summary_stats(request); };

  request.use_weights = 1;
  EXPECT_EQ(expect_every_allocation_failure(call, {1, 2, 3}, [](ErrorPair) {}, {8}), 8);
  const std::string in_variable = olvaren::testing::read_file(sum);
  request.use_weights = -1;
  EXPECT_EQ(expect_every_allocation_failure(call, {1, 2, 3}, [](ErrorPair) {}, {9, 10}), 11);
  const std::string in_file = olvaren::testing::read_file(sum);
  for (const long k : {9L, 10L}) {
    fail_allocation_at(k);
    EXPECT_EQ(compute_summary_stats(request), kSuccess) << "allocation " << k;
    fail_allocation_at(0);
    EXPECT_EQ(olvaren::testing::read_file(sum), in_file) << "allocation " << k;
  }

  set_summary_held_bytes(1);
  request.use_weights = 1;
  EXPECT_EQ(expect_every_allocation_failure(call, {1, 2, 3}), 7);
  EXPECT_EQ(olvaren::testing::read_file(sum), in_variable);
  request.use_weights = -1;
  EXPECT_EQ(expect_every_allocation_failure(call, {1, 2, 3}), 10);
  EXPECT_EQ(olvaren::testing::read_file(sum), in_file);

  const std::string head =
      "//Summary Statistics \r\n//Number of Observations \r\n 3 \r\n"
      "//Number of Variables  \r\n 2 \r\n//Sum of weights \r\n";
  const std::pair<ErrorPair, std::string> outcomes[] = {
      {{99, 1}, ""},   {{99, 2}, ""},
      {{99, 3}, ""},   {{99, 2}, ""},
      {{99, 2}, ""},   {{99, 2}, ""},
      {{99, 2}, ""},   {{99, 2}, ""},
      {{99, 2}, head}, {{99, 2}, head + " 3.500000 \r\n"}};
  for (long k = 1; k <= 10; ++k) {
    fail_allocation_at(k);
    const ErrorPair outcome = compute_summary_stats(request);
    fail_allocation_at(0);
    EXPECT_EQ(outcome, outcomes[k - 1].first) << "allocation " << k;
    EXPECT_EQ(olvaren::testing::read_file(sum), outcomes[k - 1].second) << "allocation " << k;
  }
  set_summary_held_bytes(0);
}

// df_comp, delimited with header lines and in free format. Its allocations:
// the two value arrays and the line buffer of each file, all item 0. A failure
// leaves the differences file empty or still marked incomplete.
TEST(AllocationFaults, ComparisonReportsEveryFailedArray) {
  const TempDir dir;
  const std::string base = dir.write("true.csv", "Id,x,y\r\n1,2.5,3\r\n2,\"a,b\",7\r\n");
  const std::string edits = dir.write("pert.csv", "Id,x,y\r\n1,2.5,4\r\n2,8,.\r\n");
  const std::string free_edits = dir.write("pert.txt", "1 2.5 4\n2 8 -1\n");
  const std::string diff = dir.path("true_pert_res.txt");
  ComparisonRequest request;
  request.base_file = base.c_str();
  request.edits_file = edits.c_str();
  request.diff_file = diff.c_str();
  request.num_records = 2;
  request.num_vars = 3;
  request.base_header = 1;
  request.base_delin = 2;
  request.edits_header = 1;
  request.edits_delin = 2;
  request.match_first = 1;
  std::int32_t num_edits = 0;
  const auto call = [&request, &num_edits]() { return compare_files(request, num_edits); };
  const auto check_files = [&diff, &num_edits](ErrorPair outcome) {
    const std::string written = olvaren::testing::read_file(diff);
    if (outcome.code == 99) {
      EXPECT_TRUE(written.empty() || written.rfind("<Not complete   >\r\n", 0) == 0) << written;
    } else {
      EXPECT_EQ(num_edits, 3);
      EXPECT_EQ(written.rfind("<Number of Edits>\r\n 3 ", 0), 0u) << written;
    }
  };
  EXPECT_EQ(expect_every_allocation_failure(call, {0}, check_files), 4);
  request.edits_file = free_edits.c_str();
  request.edits_header = 0;
  request.edits_delin = -1;
  request.edits_na_value = -1.0;
  EXPECT_EQ(expect_every_allocation_failure(call, {0}, check_files), 4);
}

// eval_stats with weights, probabilities and imputations: every allocation has
// its own item, and a failure leaves the results file empty.
TEST(AllocationFaults, EvaluationReportsEveryFailedArrayByItsNumber) {
  const TempDir dir;
  const std::string sum = dir.write(
      "s_sst.txt",
      "//Summary Statistics \r\n//Number of Observations \r\n 3 \r\n//Number of Variables  \r\n 3 "
      "\r\n"
      "//Sum of weights \r\n 6.000000 \r\n"
      "//Variable <var>id<\\var> \r\n//Variable type \r\n1 \r\n//IQR \r\n 1.000000 \r\n//Sums \r\n"
      " 6.000000 14.000000 2.000000 2.000000 \r\n//Var \r\n 1.000000 \r\n"
      "//Variable <var>x<\\var> \r\n//Variable type \r\n1 \r\n//IQR \r\n 2.000000 \r\n//Sums \r\n"
      " 60.000000 1400.000000 20.000000 200.000000 \r\n//Var \r\n 100.000000 \r\n"
      "//Variable <var>c<\\var> \r\n//Variable type \r\n3 \r\n//Number of Categories \r\n3 \r\n"
      "1 2 3  \r\n//Var \r\n 0.500000 \r\n"
      "//End of Summary Statistics \r\n//Use weights \r\n-1 \r\n//Weights \r\n<file>" +
          dir.path("w.txt") + "<\\file>\r\n");
  dir.write("w.txt", "1\r\n2\r\n3\r\n");
  const std::string pert =
      dir.write("pert_res.txt",
                "<Number of Edits>\r\n 3              \r\n<Start of Edits>\r\n"
                " 1 2                 10                 12 \r\n 2 3                  1            "
                "      3 \r\n"
                " 3 2                 30                 33 \r\n<End of Edits>");
  const std::string imp =
      dir.write("imp_res.txt",
                "<Number of Edits>\r\n 3              \r\n<Start of Edits>\r\n"
                " 1 2                 12                 11 \r\n 2 3                  3            "
                "      2 \r\n"
                " 3 3                  2                  1 \r\n<End of Edits>");
  const std::string probs = dir.write("probs.txt", "1 0.5 0.5\r\n2 0.1 0.9\r\n3 0.2 0.2\r\n");
  const std::string ids = dir.write("ids.txt", "id\r\n1\r\n2\r\n3\r\n");
  const std::string results = dir.path("s_res.xls");
  EvaluationRequest request;
  request.pert_diff_file = pert.c_str();
  request.imp_diff_file = imp.c_str();
  request.sum_file = sum.c_str();
  request.results_file = results.c_str();
  request.prob_flag = 1;
  request.prob_file = probs.c_str();
  request.id_file = ids.c_str();
  request.id_header = 1;
  request.imp_flag = 1;
  std::set<std::int32_t> items;
  for (std::int32_t item = kSummaryReaderBuffer; item <= kRobustFit; ++item) items.insert(item);
  std::set<std::int32_t> met;
  const auto call = [&]() {
    const ErrorPair outcome = compute_evaluation(request);
    if (outcome.code == 99) {
      met.insert(outcome.item);
      EXPECT_EQ(olvaren::testing::read_file(results), "") << "item " << outcome.item;
    }
    return outcome;
  };
  EXPECT_GE(expect_every_allocation_failure(call, items), 15);
  // Each failing allocation named a block of its own.
  EXPECT_GE(met.size(), 15u);
}

}  // namespace
}  // namespace olvaren
