// The one call of each engine: the same error pair and files as the engine
// itself, the caller's locale in force again afterwards, and df_comp's count
// the caller's own after a failure.
#include "engine/engine_calls.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/comparison/comparison.h"
#include "engine/evaluation/evaluation.h"
#include "engine/summary/summary_stats.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::read_file;
using testing::TempDir;

// A locale object of the caller's own, in force on this thread while it lives.
class CallerLocale {
 public:
  CallerLocale() : locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    previous_ = uselocale(locale_);
  }
  CallerLocale(const CallerLocale&) = delete;
  CallerLocale& operator=(const CallerLocale&) = delete;
  ~CallerLocale() {
    uselocale(previous_);
    freelocale(locale_);
  }
  [[nodiscard]] bool in_force() const {
    return uselocale(static_cast<locale_t>(nullptr)) == locale_;
  }

 private:
  locale_t locale_;
  locale_t previous_;
};

struct CallCase {
  const char* what;
  // The call through the call layer and the engine's own, each writing out_file.
  std::function<ErrorPair(const std::string& out_file)> call;
  std::function<ErrorPair(const std::string& out_file)> engine;
  ErrorPair expected;
};

TEST(EngineCalls, EachCallGivesTheEnginesPairAndFilesAndPutsBackTheCallersLocale) {
  const TempDir dir;
  const std::string base = dir.write("base.txt", "1,2,3\r\n4,5,6\r\n");
  const std::string edits = dir.write("edits.txt", "1,2,3\r\n4,5,7\r\n");
  const std::string missing = dir.path("missing.txt");
  char id[] = "Id";
  char x[] = "x";
  char* names[] = {id, x};
  const std::int32_t types[] = {1, 1};
  const std::int32_t counts[] = {0, 0};
  const std::int32_t codes[] = {0, 0};
  const auto comparison = [&](const std::string& from, const std::string& out) {
    ComparisonRequest request;
    request.base_file = from.c_str();
    request.edits_file = edits.c_str();
    request.diff_file = out.c_str();
    request.num_records = 2;
    request.num_vars = 3;
    request.base_delin = request.edits_delin = 2;
    return request;
  };
  const auto summary = [&](const std::string& data, const std::string& out) {
    SummaryRequest request;
    request.data_file = data.c_str();
    request.sum_file = out.c_str();
    request.num_obs = 2;
    request.num_vars = 2;
    request.delin = 2;
    request.var_names = names;
    request.var_types = types;
    request.cat_counts = counts;
    request.cat_values = codes;
    request.max_cats = 1;
    request.weights_file = "";
    return request;
  };
  const auto evaluation = [&](const std::string& pert, const std::string& out) {
    EvaluationRequest request;
    request.pert_diff_file = pert.c_str();
    request.imp_diff_file = pert.c_str();
    request.sum_file = missing.c_str();
    request.results_file = out.c_str();
    request.prob_file = "";
    request.id_file = "";
    return request;
  };
  std::int32_t count = 0;
  const CallCase cases[] = {
      {"df_comp",
       [&](const std::string& out) { return call_df_comp(comparison(base, out), count); },
       [&](const std::string& out) { return compare_files(comparison(base, out), count); },
       kSuccess},
      {"df_comp without its Base file",
       [&](const std::string& out) { return call_df_comp(comparison(missing, out), count); },
       [&](const std::string& out) { return compare_files(comparison(missing, out), count); },
       {1, 0}},
      {"es_stats", [&](const std::string& out) { return call_es_stats(summary(base, out)); },
       [&](const std::string& out) { return compute_summary_stats(summary(base, out)); }, kSuccess},
      {"es_stats without its data file",
       [&](const std::string& out) { return call_es_stats(summary(missing, out)); },
       [&](const std::string& out) { return compute_summary_stats(summary(missing, out)); },
       {1, 1}},
      {"eval_stats without its summary statistics file",
       [&](const std::string& out) { return call_eval_stats(evaluation(base, out)); },
       [&](const std::string& out) { return compute_evaluation(evaluation(base, out)); },
       {3, 0}},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string called = dir.path("called.txt");
    const std::string direct = dir.path("direct.txt");
    {
      const CallerLocale caller;
      EXPECT_EQ(c.call(called), c.expected);
      EXPECT_TRUE(caller.in_force());
    }
    EXPECT_EQ(c.engine(direct), c.expected);
    EXPECT_EQ(read_file(called), read_file(direct));
  }
}

TEST(EngineCalls, ComparisonCountIsTheCallersAfterAFailure) {
  const TempDir dir;
  const std::string base = dir.write("base.txt", "1 2\n3 4\n");
  const std::string edits = dir.write("edits.txt", "1 2\n3 5\n");
  const std::string diff = dir.path("diff.txt");
  ComparisonRequest request;
  request.base_file = base.c_str();
  request.edits_file = edits.c_str();
  request.diff_file = diff.c_str();
  request.num_records = 2;
  request.num_vars = 2;
  request.base_delin = request.edits_delin = -1;
  std::int32_t count = 7;
  EXPECT_EQ(call_df_comp(request, count), kSuccess);
  EXPECT_EQ(count, 1);
  const std::string missing = dir.path("missing.txt");
  request.edits_file = missing.c_str();
  count = 7;
  EXPECT_EQ(call_df_comp(request, count), (ErrorPair{2, 0}));
  EXPECT_EQ(count, 7);
}

}  // namespace
}  // namespace olvaren
