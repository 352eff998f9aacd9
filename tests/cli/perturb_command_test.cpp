// The perturb command run as a user runs it: its log set against the comparison
// of the true and the perturbed data, its rates, its seed, its refusals, and the
// measures by error kind that run gives from the log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/requests.h"
#include "engine/engine_calls.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"
#include "workflow/perturb/perturbation_log.h"
#include "workflow/perturb/random_stream.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

constexpr int kRecords = 20000;

// A whole number of four digits, not a multiple of 10 and not all one digit, so
// that every model of a continuous variable can change it.
int changeable(int k) {
  int value = 1000 + (k * 7919) % 9000;
  if (value % 10 == 0) ++value;
  if (value % 1111 == 0) value += 2;
  return value;
}

// id, x (whole numbers), y (two decimals), n (nominal 1..5), o (ordinal 1..4).
std::string true_data(int records) {
  std::string text = "id,x,y,n,o\r\n";
  for (int k = 1; k <= records; ++k) {
    char line[96];
    std::snprintf(line, sizeof line, "%d,%d,%d.%02d,%d,%d\r\n", k, changeable(k),
                  changeable(k * 3 + 1), 1 + k % 97, 1 + k % 5, 1 + k % 4);
    text += line;
  }
  return text;
}

std::string options_text(const std::string& data, int records) {
  std::string text = "// Options file\r\n//input File\r\n" + data +
                     "\r\n//Number of observations\r\n " + std::to_string(records) +
                     " \r\n//Number of variables\r\n 5 \r\n//Input delineator\r\n 2 \r\n"
                     "//Not appllicable bound\r\n-1000000 \r\n//Header\r\n 1 \r\n"
                     "//Use weights\r\n 0 \r\n//Results file\r\nsst.txt\r\n"
                     "//Variable information\r\n";
  const char* names[] = {"id", "x", "y", "n", "o"};
  const char* types[] = {" 1 ", " 1 ", " 1 ", " 3 ", " 2 "};
  for (int v = 0; v < 5; ++v) {
    text += std::string("//Variable <var>") + names[v] + "<\\var>\r\n//Variable type\r\n" +
            types[v] + "\r\n";
    if (v == 3) text += "//Categories\r\n 5 \r\n  1 2 3 4 5\r\n";
    if (v == 4) text += "//Categories\r\n 4 \r\n  1 2 3 4\r\n";
    text += "//End of variable\r\n";
  }
  return text + "//End of file\r\n";
}

struct Fixture {
  TempDir dir;
  std::string data;
  explicit Fixture(int records = kRecords) {
    data = dir.write("true.txt", true_data(records));
    dir.write("true_ss_opt.txt", options_text(data, records));
  }
  CommandRun perturb(const std::string& models, const std::string& out = "pert.txt") const {
    return olvaren("perturb " + data + " --out " + dir.path(out) + " --seed 11 " + models);
  }
};

// The differences of two data files as the comparison engine lists them:
// (record, column) -> (first value, second value), "." for a missing one.
std::map<std::pair<long, long>, std::pair<std::string, std::string>> differences(
    const std::string& base, const std::string& edits, const std::string& diff) {
  olvaren::ComparisonRequest request;
  request.base_file = base.c_str();
  request.edits_file = edits.c_str();
  request.diff_file = diff.c_str();
  request.num_records = kRecords;
  request.num_vars = 5;
  request.base_header = request.edits_header = 1;
  request.base_delin = request.edits_delin = 2;
  std::int32_t count = 0;
  EXPECT_TRUE(olvaren::call_df_comp(request, count).ok());
  std::map<std::pair<long, long>, std::pair<std::string, std::string>> cells;
  std::istringstream lines(read_file(diff));
  std::string line;
  for (int skip = 0; skip < 3; ++skip) std::getline(lines, line);
  long record = 0;
  long column = 0;
  std::string a;
  std::string b;
  while (lines >> record >> column >> a >> b) cells[{record, column}] = {a, b};
  EXPECT_EQ(static_cast<std::int32_t>(cells.size()), count);
  return cells;
}

double number(const std::string& text) {
  return text.empty() || text == "." ? -std::numeric_limits<double>::infinity() : std::stod(text);
}

std::vector<olvaren::perturb::LogRow> log_rows(const std::string& path) {
  std::vector<olvaren::perturb::LogRow> rows;
  const std::optional<std::string> problem = olvaren::perturb::read_log(path, rows);
  EXPECT_FALSE(problem) << *problem;
  return rows;
}

struct ModelCase {
  const char* arguments;
  const char* kind;
  long column;  // 1-based, as the differences file numbers it
};

// For every model: the log lists exactly the cells in which the comparison
// engine finds the perturbed data differing from the true data, with the same
// values, and the model's rate holds within four standard deviations.
TEST(PerturbCommand, LogAgreesWithTheComparisonAndRatesHoldForEveryModel) {
  const Fixture fixture;
  const ModelCase cases[] = {
      {"--missing x=0.1", "missing_mcar", 2},
      {"--missing-mar y=0.1 --mar-by x", "missing_mar", 3},
      {"--noise-relative y=0.1", "noise_relative", 3},
      {"--noise-absolute x=0.1 --absolute-sd 50", "noise_absolute", 2},
      {"--unit-10 y=0.1", "unit_10", 3},
      {"--unit-100 x=0.1", "unit_100", 2},
      {"--unit-1000 x=0.1", "unit_1000", 2},
      {"--sign y=0.1", "sign", 3},
      {"--digit-swap x=0.1", "digit_swap", 2},
      {"--typing x=0.1", "typing", 2},
      {"--misclassify n=0.1", "misclassification", 4},
      {"--misclassify o=0.1", "misclassification", 5},
      {"--outlier y=0.1", "outlier", 3},
      {"--rounding x=0.1", "rounding", 2},
  };
  const double expected = 0.1 * kRecords;
  const double bound = 4.0 * std::sqrt(kRecords * 0.1 * 0.9);
  for (const ModelCase& model : cases) {
    SCOPED_TRACE(model.arguments);
    const CommandRun run = fixture.perturb(model.arguments);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto cells =
        differences(fixture.data, fixture.dir.path("pert.txt"), fixture.dir.path("diff.txt"));
    const std::vector<olvaren::perturb::LogRow> rows = log_rows(fixture.dir.path("pert_log.csv"));
    EXPECT_EQ(rows.size(), cells.size());
    EXPECT_NEAR(static_cast<double>(rows.size()), expected, bound);
    long previous = 0;
    for (const olvaren::perturb::LogRow& row : rows) {
      EXPECT_EQ(olvaren::perturb::kind_word(row.kind), std::string(model.kind));
      const long record = std::stol(row.record);
      EXPECT_GT(record, previous);
      previous = record;
      const auto cell = cells.find({record, model.column});
      ASSERT_NE(cell, cells.end()) << "record " << row.record;
      EXPECT_EQ(number(cell->second.first), number(row.true_value));
      EXPECT_EQ(number(cell->second.second), number(row.perturbed_value));
    }
  }
}

// Ordinal misclassification moves to a neighbouring code; MAR missingness lands
// more often on records whose driving value is high.
TEST(PerturbCommand, OrdinalMovesToANeighbourAndMarFollowsTheDriver) {
  const Fixture fixture;
  ASSERT_EQ(fixture.perturb("--misclassify o=0.3 --missing-mar y=0.3 --mar-by x").status, 0);
  long high = 0;
  long low = 0;
  for (const olvaren::perturb::LogRow& row : log_rows(fixture.dir.path("pert_log.csv"))) {
    if (row.kind == olvaren::perturb::ErrorKind::kMisclassification) {
      EXPECT_EQ(std::fabs(number(row.true_value) - number(row.perturbed_value)), 1.0);
    } else {
      (changeable(std::stoi(row.record)) > 5500 ? high : low) += 1;
    }
  }
  EXPECT_GT(high, 2 * low);
}

TEST(PerturbCommand, SameSeedGivesTheSameFilesAndUntouchedLinesKeepTheirBytes) {
  const Fixture fixture(300);
  const std::string models = "--missing 0.05 --sign x=0.1 --misclassify 0.1 --typing x=0.1";
  ASSERT_EQ(fixture.perturb(models, "a.txt").status, 0);
  ASSERT_EQ(fixture.perturb(models, "b.txt").status, 0);
  EXPECT_EQ(read_file(fixture.dir.path("a.txt")), read_file(fixture.dir.path("b.txt")));
  EXPECT_EQ(read_file(fixture.dir.path("a_log.csv")), read_file(fixture.dir.path("b_log.csv")));
  const std::vector<olvaren::perturb::LogRow> rows = log_rows(fixture.dir.path("a_log.csv"));
  ASSERT_FALSE(rows.empty());
  // Lines of records without a log row are TRUE's lines, line ends included.
  std::istringstream truth(read_file(fixture.data));
  std::istringstream perturbed(read_file(fixture.dir.path("a.txt")));
  std::string t;
  std::string p;
  std::size_t at = 0;
  for (long line = 0; std::getline(truth, t) && std::getline(perturbed, p); ++line) {
    const bool logged = at < rows.size() && std::stol(rows[at].record) == line;
    while (at < rows.size() && std::stol(rows[at].record) == line) ++at;
    if (!logged) {
      EXPECT_EQ(t, p) << "line " << line;
    }
  }
  // The stream is splitmix64: its first number from seed 0 is fixed.
  olvaren::perturb::RandomStream stream(0);
  EXPECT_EQ(stream.next(), 0xE220A8397B1DCDAFULL);
}

TEST(PerturbCommand, RefusesBadOptionsAndOutputsItMayNotReplace) {
  const Fixture fixture(20);
  struct Refusal {
    std::string arguments;
    std::string message;
  };
  const std::string out = " --out " + fixture.dir.path("p.txt");
  const Refusal refusals[] = {
      {out + " --missing 0.1", "--seed S is needed"},
      {out + " --seed 1", "no error model asked for"},
      {out + " --seed 1 --missing 1.5", "--missing needs a rate from 0 to 1"},
      {out + " --seed 1 --missing 0.1 --missing 0.2", "--missing is given twice"},
      {out + " --seed 1 --sign w=0.1", "the options file has no variable named 'w'"},
      {out + " --seed 1 --sign n=0.1", "--sign does not apply to the nominal variable 'n'"},
      {out + " --seed 1 --misclassify x=0.1", "does not apply to the continuous variable 'x'"},
      {out + " --seed 1 --missing id=0.1", "the record identifier, which is never perturbed"},
      {out + " --seed 1 --missing 0.6 --sign 0.6", "add up to more than 1"},
      {out + " --seed 1 --missing-mar 0.1", "--missing-mar needs --mar-by VARIABLE"},
      {out + " --seed 1 --rounding 0.1 --round-to 5", "--round-to needs a power of ten"},
      {" --out " + fixture.data + " --seed 1 --missing 0.1", "would be written over the input"},
  };
  for (const Refusal& refusal : refusals) {
    const CommandRun run = olvaren("perturb " + fixture.data + refusal.arguments);
    EXPECT_NE(run.status, 0) << refusal.arguments;
    EXPECT_NE(run.output.find(refusal.message), std::string::npos) << refusal.arguments << "\n"
                                                                   << run.output;
  }
  // An existing file without a perturbation log is kept; with --force, or once
  // perturb wrote it with its log, it is replaced.
  const std::string kept = fixture.dir.write("p.txt", "my data\n");
  EXPECT_EQ(fixture.perturb("--missing 0.1", "p.txt").status, 1);
  EXPECT_EQ(read_file(kept), "my data\n");
  EXPECT_EQ(fixture.perturb("--missing 0.1 --force", "p.txt").status, 0);
  EXPECT_EQ(fixture.perturb("--missing 0.2", "p.txt").status, 0);
  fixture.dir.write("p_log.csv", "something else\n");
  EXPECT_EQ(fixture.perturb("--missing 0.1", "p.txt").status, 1);
  EXPECT_EQ(read_file(fixture.dir.path("p_log.csv")), "something else\n");
}

// The measures by error kind of run add up to the evaluation's own counts: per
// variable the errors of all kinds are the cells of the true/perturbed
// differences, and the found and missed errors with a present perturbed value
// make the variable's alpha.
TEST(PerturbCommand, MeasuresByKindAddUpToTheEvaluation) {
  const Fixture fixture(2000);
  ASSERT_EQ(fixture
                .perturb("--missing 0.05 --sign x=0.05,y=0.05 --unit-1000 y=0.05 "
                         "--typing x=0.05 --misclassify 0.1")
                .status,
            0);
  // The method: odd records repaired to the true line, even ones left as perturbed.
  std::istringstream truth(read_file(fixture.data));
  std::istringstream perturbed(read_file(fixture.dir.path("pert.txt")));
  std::string final_text;
  std::string t;
  std::string p;
  for (int line = 0; std::getline(truth, t) && std::getline(perturbed, p); ++line) {
    final_text += (line % 2 == 1 ? t : p) + "\n";
  }
  const std::string final_file = fixture.dir.write("final.txt", final_text);
  const CommandRun run =
      olvaren("run " + fixture.data + " " + fixture.dir.path("pert.txt") + " " + final_file +
              " --out " + fixture.dir.path("out") + " --log " + fixture.dir.path("pert_log.csv") +
              " --tidy " + fixture.dir.path("tidy.csv"));
  ASSERT_EQ(run.status, 0) << run.output;

  std::map<std::string, long> diff_cells;  // per column number
  std::istringstream diff(read_file(fixture.dir.path("out/true_pert_res.txt")));
  std::string line;
  for (int skip = 0; skip < 3; ++skip) std::getline(diff, line);
  long record = 0;
  std::string column;
  std::string a;
  std::string b;
  while (diff >> record >> column >> a >> b) ++diff_cells[column];

  std::map<std::string, double> errors, found, missed, alpha;
  std::istringstream tidy(read_file(fixture.dir.path("tidy.csv")));
  while (std::getline(tidy, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    if (f.size() < 5) continue;
    if (f[4].rfind("variable", 0) == 0 && f[2] == "alpha") alpha[f[0]] = std::stod(f[3]);
    if (f[4].rfind("error_kind", 0) != 0) continue;
    const std::string kind = f[2].substr(0, f[2].find(':'));
    const std::string measure = f[2].substr(f[2].find(':') + 1);
    const double value = std::stod(f[3]);
    if (measure == "errors") errors[f[0]] += value;
    if (kind.rfind("missing", 0) == 0) continue;
    if (measure == "found") found[f[0]] += value;
    if (measure == "missed") missed[f[0]] += value;
  }
  const std::map<std::string, std::string> columns = {
      {"x", "2"}, {"y", "3"}, {"n", "4"}, {"o", "5"}};
  for (const auto& [name, number] : columns) {
    SCOPED_TRACE(name);
    EXPECT_GT(errors[name], 0.0);
    EXPECT_EQ(errors[name], static_cast<double>(diff_cells[number]));
    EXPECT_GT(found[name], 0.0);
    EXPECT_GT(missed[name], 0.0);
    // The results table keeps six digits; one error more or less moves alpha by 1e-3.
    EXPECT_NEAR(alpha[name], missed[name] / (missed[name] + found[name]), 1e-6);
  }
}

}  // namespace
