// eval_stats on 1, 2, 3 and 8 threads, with the differences files read in pieces
// that split them at many places: the results file and the error pair are those
// of one thread, for inputs of every variable type with weights and
// probabilities, and for the inputs whose errors the walk meets in turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "engine/common/workers.h"
#include "engine/evaluation/evaluation.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::read_file;
using testing::TempDir;

constexpr std::int32_t kRecords = 300;
constexpr std::int32_t kVariables = 7;  // id, x1, x2, ordinal, nominal, x3, x4

bool is_ordinal(std::int32_t v) { return v == 3; }
bool is_nominal(std::int32_t v) { return v == 4; }
bool is_categorical(std::int32_t v) { return is_ordinal(v) || is_nominal(v); }

std::string summary_text() {
  std::string text = "//Summary Statistics \r\n//Number of Observations \r\n " +
                     std::to_string(kRecords) + " \r\n//Number of Variables  \r\n " +
                     std::to_string(kVariables) + " \r\n//Sum of weights \r\n " +
                     std::to_string(kRecords * 2) + ".000000 \r\n";
  for (std::int32_t v = 0; v < kVariables; ++v) {
    text += "//Variable <var>v" + std::to_string(v + 1) + "<\\var> \r\n//Variable type \r\n";
    if (is_categorical(v)) {
      text += is_ordinal(v) ? "2 \r\n" : "3 \r\n";
      text += "//Number of Categories \r\n4 \r\n1 2 3 4  \r\n//Var \r\n 1.250000 \r\n";
    } else {
      text +=
          "1 \r\n//IQR \r\n 40.000000 \r\n//Sums \r\n 30000.000000 4000000.000000 50.000000 "
          "90000.000000 \r\n//Var \r\n 800.000000 \r\n";
    }
  }
  // Weights 1, 2 and 3 in turn, in the summary file itself: they sum to 2 per record.
  text += "//End of Summary Statistics \r\n//Use weights \r\n 1 \r\n//Weights \r\n";
  for (std::int32_t r = 0; r < kRecords; ++r) text += " " + std::to_string(r % 3 + 1) + " \r\n";
  return text;
}

std::string diff_file(const std::string& body, std::int32_t count) {
  return "<Number of Edits>\r\n " + std::to_string(count) +
         "              \r\n<Start of Edits>\r\n" + body + "<End of Edits>\r\n";
}

// A difference line as df_comp writes it, padded to its columns.
std::string diff_line(std::int32_t record, std::int32_t variable, const std::string& first,
                      const std::string& second) {
  char line[160];
  std::snprintf(line, sizeof line, " %d %d %18s %18s \r\n", record, variable, first.c_str(),
                second.c_str());
  return line;
}

struct Inputs {
  std::string pert;
  std::string imp;
  std::int32_t pert_count = 0;
  std::int32_t imp_count = 0;
};

// Perturbations in 15% of the cells (a tenth of them missing), most of them put
// right by the method, an outlier of ten times the true value among the imputed
// ones and some correct values changed; values in short and in long forms (17
// digits, an exponent), and one record whose values stand on the next line.
Inputs make_inputs() {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> cents(100, 99999);
  std::uniform_int_distribution<int> category(1, 4);
  Inputs inputs;
  const auto value_text = [&](std::int32_t v, int draw) {
    if (is_categorical(v)) return std::to_string(category(random));
    char text[40];
    const double value = cents(random) / 100.0;
    if (draw % 11 == 0) {
      std::snprintf(text, sizeof text, "%.17g", value / 3.0);
    } else if (draw % 13 == 0) {
      std::snprintf(text, sizeof text, "%.3e", value);
    } else {
      std::snprintf(text, sizeof text, "%.2f", value);
    }
    return std::string(text);
  };
  for (std::int32_t r = 1; r <= kRecords; ++r) {
    for (std::int32_t v = 1; v < kVariables; ++v) {
      const int draw = percent(random);
      const std::string truth = value_text(v, draw);
      if (draw < 15) {
        const std::string perturbed = draw < 2 ? "." : value_text(v, draw + 1);
        if (r == 150 && v == 2) {
          // The values on the line after the numbers of the record.
          inputs.pert += " 150 3\r\n " + truth + "  " + perturbed + " \r\n";
        } else {
          inputs.pert += diff_line(r, v + 1, truth, perturbed);
        }
        ++inputs.pert_count;
        if (draw < 12) {
          std::string final_value = truth;
          if (draw < 3 && !is_categorical(v)) final_value = std::to_string(std::stod(truth) * 10);
          inputs.imp += diff_line(r, v + 1, perturbed, final_value);
          ++inputs.imp_count;
        }
      } else if (draw < 18) {
        inputs.imp += diff_line(r, v + 1, truth, value_text(v, draw));
        ++inputs.imp_count;
      }
    }
  }
  return inputs;
}

// Identifiers 1 to kRecords, probabilities for every second one; bad_record, when
// not 0, gets a probability above 1.
void write_probabilities(const TempDir& dir, std::int32_t bad_record) {
  std::string ids = "id\r\n";
  std::string probabilities;
  for (std::int32_t r = 1; r <= kRecords; ++r) {
    ids += std::to_string(r) + "\r\n";
    if (r % 2 == 1) {
      probabilities += std::to_string(r);
      for (std::int32_t v = 1; v < kVariables; ++v) {
        probabilities += r == bad_record && v == 3 ? " 1.5" : " 0." + std::to_string(v);
      }
      probabilities += "\r\n";
    }
  }
  (void)dir.write("ids.txt", ids);
  (void)dir.write("probs.txt", probabilities);
}

struct Outcome {
  ErrorPair error;
  std::string results;
};

class EvaluationThreads : public ::testing::Test {
 protected:
  void TearDown() override {
    set_engine_threads(0);
    set_engine_chunk_bytes(0);
  }

  // Writes the inputs and runs eval_stats on threads threads with pieces of
  // chunk_bytes (0: the default).
  Outcome evaluate(const Inputs& inputs, unsigned threads, std::size_t chunk_bytes,
                   bool probabilities, std::int32_t imp_flag) {
    const std::string pert = dir_.write("pert_res.txt", diff_file(inputs.pert, inputs.pert_count));
    const std::string imp = dir_.write("imp_res.txt", diff_file(inputs.imp, inputs.imp_count));
    const std::string sum = dir_.write("t_sst.txt", summary_text());
    const std::string results = dir_.path("t_res.xls");
    const std::string probs = dir_.path("probs.txt");
    const std::string ids = dir_.path("ids.txt");
    EvaluationRequest request;
    request.pert_diff_file = pert.c_str();
    request.imp_diff_file = imp.c_str();
    request.sum_file = sum.c_str();
    request.results_file = results.c_str();
    request.prob_flag = probabilities ? 1 : 0;
    request.prob_file = probs.c_str();
    request.id_file = ids.c_str();
    request.id_header = 1;
    request.imp_flag = imp_flag;
    request.na_bound = 0.0;
    set_engine_threads(threads);
    set_engine_chunk_bytes(chunk_bytes);
    Outcome outcome;
    outcome.error = compute_evaluation(request);
    outcome.results = read_file(results);
    return outcome;
  }

  // Every thread count and piece size gives the outcome of one thread reading
  // each file whole; returns that outcome.
  Outcome expect_same_for_every_thread_count(const Inputs& inputs, bool probabilities,
                                             std::int32_t imp_flag = 1) {
    Outcome reference = evaluate(inputs, 1, 0, probabilities, imp_flag);
    for (const std::size_t chunk_bytes : {std::size_t{0}, std::size_t{200}}) {
      for (const unsigned threads : {1U, 2U, 3U, 8U}) {
        const Outcome outcome = evaluate(inputs, threads, chunk_bytes, probabilities, imp_flag);
        EXPECT_EQ(outcome.error, reference.error)
            << threads << " threads, pieces of " << chunk_bytes << " bytes";
        EXPECT_EQ(outcome.results, reference.results)
            << threads << " threads, pieces of " << chunk_bytes << " bytes";
      }
    }
    return reference;
  }

  TempDir dir_;
};

TEST_F(EvaluationThreads, GiveTheResultsOfOneThread) {
  const Inputs inputs = make_inputs();
  write_probabilities(dir_, 0);
  for (const bool probabilities : {false, true}) {
    for (const std::int32_t imp_flag : {0, 1}) {
      const Outcome outcome = expect_same_for_every_thread_count(inputs, probabilities, imp_flag);
      EXPECT_EQ(outcome.error, kSuccess);
      // The fits ran: the slope row of the first continuous variable holds a value.
      if (imp_flag == 1) {
        EXPECT_NE(outcome.results.find("Slope\t0."), std::string::npos) << outcome.results;
      }
    }
  }
}

// The walk meets the errors of the inputs in record order; the first one wins,
// whichever file it is in and however the files were split.
TEST_F(EvaluationThreads, StopAtTheErrorTheWalkMeetsFirst) {
  const Inputs clean = make_inputs();
  const auto broken_at = [](std::string text, std::int32_t record) {
    const std::string line = "\r\n " + std::to_string(record) + " ";
    const std::size_t at = text.find(line);
    text.insert(at + 2, "x y\r\n");
    return text;
  };
  write_probabilities(dir_, 0);

  Inputs pert_first = clean;
  pert_first.pert = broken_at(clean.pert, 100);
  pert_first.imp = broken_at(clean.imp, 200);
  EXPECT_EQ(expect_same_for_every_thread_count(pert_first, true).error, (ErrorPair{1, 6}));

  Inputs imp_first = clean;
  imp_first.pert = broken_at(clean.pert, 250);
  imp_first.imp = broken_at(clean.imp, 60);
  EXPECT_EQ(expect_same_for_every_thread_count(imp_first, true).error, (ErrorPair{2, 6}));

  write_probabilities(dir_, 41);
  EXPECT_EQ(expect_same_for_every_thread_count(imp_first, true).error, (ErrorPair{6, -1}));

  // A record repeated: its cells are out of step, and the results are written.
  Inputs repeated = clean;
  const std::size_t second_line = repeated.pert.find("\r\n") + 2;
  repeated.pert.insert(second_line, repeated.pert.substr(0, second_line));
  ++repeated.pert_count;
  const Outcome outcome = expect_same_for_every_thread_count(repeated, false);
  EXPECT_EQ(outcome.error.code, 66);
  EXPECT_NE(outcome.results, "");
}

// A line longer than a block, met while the next block is read ahead: the cursor
// reads on from it, and from the records after it.
TEST_F(EvaluationThreads, ReadOnPastALineLongerThanABlock) {
  Inputs inputs = make_inputs();
  const std::string line = "\r\n 120 ";
  const std::size_t at = inputs.imp.find(line);
  ASSERT_NE(at, std::string::npos);
  inputs.imp.insert(at + line.size(), std::string(5000, ' '));
  const Outcome outcome = expect_same_for_every_thread_count(inputs, false);
  EXPECT_EQ(outcome.error, kSuccess);
  EXPECT_EQ(outcome.results, expect_same_for_every_thread_count(make_inputs(), false).results);
}

}  // namespace
}  // namespace olvaren
