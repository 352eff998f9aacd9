// The library keeps no state between calls, so calls from several threads at
// once must give exactly what the same calls give one after another.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/ocomp_dll.h"
#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::read_file;
using olvaren::testing::TempDir;

constexpr int kThreads = 8;
constexpr int kRecords = 300;
constexpr int kVars = 4;  // identifier, continuous x, ordinal o (1 2 3), nominal c (5 7 9)

struct DataSet {
  std::string truth;
  std::string perturbed;
  std::string final_data;
};

// A data set of its own for every seed: true values, some of them perturbed,
// some of those and some others changed again by an imagined method.
DataSet make_data(unsigned seed) {
  std::mt19937 random(seed);
  const int codes[] = {5, 7, 9};
  DataSet set;
  for (int r = 1; r <= kRecords; ++r) {
    const double x = static_cast<double>(random() % 100000) / 100.0;
    const int o = 1 + static_cast<int>(random() % 3);
    const int c = codes[random() % 3];
    const std::string row =
        std::to_string(r) + " " + std::to_string(x) + " " + std::to_string(o) + " ";
    set.truth += row + std::to_string(c) + "\n";
    const bool perturb = random() % 4 == 0;
    const std::string p_x = perturb ? std::to_string(x * 1.5) : std::to_string(x);
    const std::string p_c = random() % 6 == 0 ? "." : std::to_string(c);
    set.perturbed += std::to_string(r) + " " + p_x + " " + std::to_string(o) + " " + p_c + "\n";
    const std::string f_x = random() % 3 == 0 ? std::to_string(x) : p_x;
    const std::string f_c = p_c == "." ? std::to_string(codes[random() % 3]) : p_c;
    set.final_data += std::to_string(r) + " " + f_x + " " + std::to_string(o) + " " + f_c + "\n";
  }
  return set;
}

struct Outputs {
  std::vector<std::int32_t> errors;
  std::string summary;
  std::string pert_diff;
  std::string imp_diff;
  std::string results;

  friend bool operator==(const Outputs&, const Outputs&) = default;
};

// One evaluation from the data files to the results table, through every export.
Outputs evaluate(const DataSet& set) {
  const TempDir dir;
  const std::string truth = dir.write("true.txt", set.truth);
  const std::string perturbed = dir.write("pert.txt", set.perturbed);
  const std::string final_data = dir.write("final.txt", set.final_data);
  const std::string summary = dir.path("true_sst.txt");
  const std::string pert_diff = dir.path("true_pert_res.txt");
  const std::string imp_diff = dir.path("true_imp_res.txt");
  const std::string results = dir.path("true_sst_res.xls");
  Outputs out;
  std::int32_t err[2] = {-1, -1};

  char** names = nullptr;
  const char* variable_names[kVars] = {"id", "x", "o", "c"};
  for (std::int32_t i = 0; i < kVars; ++i) list_names(&names, kVars, i, variable_names[i]);
  const std::int32_t types[kVars] = {1, 1, 2, 3};
  const std::int32_t counts[kVars] = {0, 0, 3, 3};
  std::vector<std::int32_t> codes(static_cast<std::size_t>(kVars) * 100, 0);
  codes[200] = 1;
  codes[201] = 2;
  codes[202] = 3;
  codes[300] = 5;
  codes[301] = 7;
  codes[302] = 9;
  es_stats(truth.c_str(), summary.c_str(), kRecords, kVars, 0, 0, names, types, counts,
           codes.data(), 100, 0, "", 0.0, err);
  free_list(&names, kVars);
  out.errors.insert(out.errors.end(), err, err + 2);

  std::int32_t num_edits = -1;
  df_comp(truth.c_str(), perturbed.c_str(), pert_diff.c_str(), kRecords, kVars, 0, 0, 0.0, 0, 0,
          0.0, 1, &num_edits, err);
  out.errors.insert(out.errors.end(), {err[0], err[1], num_edits});
  df_comp(perturbed.c_str(), final_data.c_str(), imp_diff.c_str(), kRecords, kVars, 0, 0, 0.0, 0, 0,
          0.0, 1, &num_edits, err);
  out.errors.insert(out.errors.end(), {err[0], err[1], num_edits});

  eval_stats(pert_diff.c_str(), imp_diff.c_str(), summary.c_str(), results.c_str(), 0, "", "", 0, 0,
             1, 0.0, err);
  out.errors.insert(out.errors.end(), err, err + 2);

  out.summary = read_file(summary);
  out.pert_diff = read_file(pert_diff);
  out.imp_diff = read_file(imp_diff);
  out.results = read_file(results);
  return out;
}

TEST(ConcurrentCalls, EightThreadsGetWhatOneAfterAnotherGets) {
  std::vector<DataSet> sets;
  std::vector<Outputs> expected;
  for (unsigned t = 0; t < kThreads; ++t) {
    sets.push_back(make_data(1000 + t));
    expected.push_back(evaluate(sets.back()));
    ASSERT_EQ(expected.back().errors,
              (std::vector<std::int32_t>{0, 0, 0, 0, expected.back().errors[4], 0, 0,
                                         expected.back().errors[7], 0, 0}));
    ASSERT_FALSE(expected.back().results.empty());
  }
  // The data sets differ, so a call that mixed up two threads' state would show.
  EXPECT_NE(expected[0].results, expected[1].results);
  EXPECT_GT(expected[0].errors[4], 0);
  EXPECT_GT(expected[0].errors[7], 0);

  constexpr int kRounds = 6;
  std::vector<std::vector<Outputs>> got(kThreads);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &sets, &got]() {
      for (int round = 0; round < kRounds; ++round) got[t].push_back(evaluate(sets[t]));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int round = 0; round < kRounds; ++round) {
      EXPECT_TRUE(got[t][round] == expected[t]) << "thread " << t << ", round " << round;
    }
  }
}

}  // namespace
