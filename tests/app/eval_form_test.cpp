// eval_form through the control model: its controls, Load, the file lists and
// the results file name, "Provide probabilities", the bound, the checks of
// Calculate in order, eval_stats's 13 words and the messages, the standalone
// program's differences, and the menu's "Run evaluation statistics program".
#include "app/evaluation/eval_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/evaluation/eval_program.h"
#include "app/suite/evaluation_suite.h"
#include "app/ui/ui.h"
#include "tests/app/recording_library.h"
#include "tests/support/temp_dir.h"
#include "tests/workflow/convert/survey_files.h"

namespace {

using namespace olvaren;
using olvaren::testing::read_file;
using olvaren::testing::RecordingLibrary;
using olvaren::testing::TempDir;
using Strings = std::vector<std::string>;

// eval_form over a fresh folder, loaded and shown there; under the menu's
// rules (kSuite) or as the program eval (kStandalone).
class EvalFormTest : public ::testing::Test {
 protected:
  explicit EvalFormTest(evaluation::EvalProgram which = evaluation::EvalProgram::kSuite,
                        const char* library_folder = OCOMP_DLL_FOLDER)
      : library(program, library_folder), form(program, state, library, which) {
    program.set_main_form(form);
    form.show();
    form.get_dir.set_path(dir.root().string());
  }

  // Writes files into the folder and reads the form's lists again.
  void write(const Strings& names, const std::string& contents = "x\n") {
    for (const std::string& name : names) dir.write(name, contents);
    for (ui::FileList* list : {&form.set_pfile, &form.set_efile, &form.set_sfile, &form.Set_idfile,
                               &form.set_prob_file}) {
      list->refresh();
    }
  }
  // Chooses the three files every evaluation needs.
  void choose_required_files() {
    write({"pert_res.txt", "imp_res.txt", "survey_sst.txt"});
    ASSERT_TRUE(form.set_pfile.select_text("pert_res.txt"));
    ASSERT_TRUE(form.set_efile.select_text("imp_res.txt"));
    ASSERT_TRUE(form.set_sfile.select_text("survey_sst.txt"));
  }
  std::string in_dir(const std::string& name) const { return dir.path(name); }

  TempDir dir;
  ui::RecordingHost host;
  ui::Program program{host, "Olvaren_evaluation"};
  shell::SharedState state;
  shell::OcompLibrary library;
  evaluation::EvalForm form;
};

TEST_F(EvalFormTest, HasItsControlsCaptionsAndFirstValues) {
  EXPECT_EQ(form.name(), "eval_form");
  EXPECT_EQ(form.caption(), "Olvaren Evaluation Statistics");
  EXPECT_EQ(form.Frame1.caption(), "Working Directory");
  EXPECT_EQ(form.Frame1.children(), std::vector<ui::Control*>{&form.get_dir});
  EXPECT_EQ(form.Label1.caption(), "Perturbed differences");
  EXPECT_EQ(form.Label2.caption(), "Edit/Impute differences");
  EXPECT_EQ(form.Label3.caption(), "Summary Statistics");
  EXPECT_EQ(form.give_prob.caption(), "Provide probabilities");
  EXPECT_FALSE(form.give_prob.checked());
  EXPECT_EQ(form.prob_label.caption(), "Probabilities File");
  EXPECT_EQ(form.pf_del_label.caption(), "Probabilities file delineator");
  EXPECT_EQ(form.pf_del_list.items(), (Strings{"Space", "Tab", "Comma"}));
  EXPECT_EQ(form.idfile_label.caption(), "Identifier File");
  EXPECT_EQ(form.id_header_set.caption(), "Identifier file Header");
  EXPECT_FALSE(form.id_header_set.checked());
  for (const ui::Control* control : form.probability_controls()) {
    EXPECT_FALSE(control->visible()) << control->name();
  }
  EXPECT_EQ(form.calc_imp.caption(), "Imputations supplied");
  EXPECT_TRUE(form.calc_imp.checked());
  EXPECT_EQ(form.Frame3.caption(), "Valid value lower bound");
  EXPECT_EQ(form.Frame3.children(), std::vector<ui::Control*>{&form.set_na_bound});
  EXPECT_EQ(form.set_na_bound.text(), "0");
  EXPECT_EQ(form.Frame2.caption(), "Results File");
  EXPECT_EQ(form.Frame2.children(), std::vector<ui::Control*>{&form.set_rfile});
  EXPECT_EQ(form.set_rfile.text(), "");
  EXPECT_EQ(form.go_calc.caption(), "Calculate");
  EXPECT_EQ(form.go_out.caption(), "Exit");
  EXPECT_NE(form.find_control("Image1"), nullptr);
}

TEST(EvalFormLoad, ClearsTheNamesAndFlagsAndKeepsBoundDelineatorAndHeaderFlag) {
  const TempDir dir;
  dir.write("a.txt", "x");
  ui::RecordingHost host;
  ui::Program program(host, "Olvaren_evaluation");
  shell::SharedState state;
  shell::OcompLibrary library(program, OCOMP_DLL_FOLDER);
  evaluation::EvalForm form(program, state, library);
  form.get_dir.set_path(dir.root().string());
  for (std::string* name : {&state.pert_diff_file, &state.imp_diff_file, &state.sum_file_name,
                            &state.prob_file, &state.eval_results_file, &state.id_file}) {
    *name = "old.txt";
  }
  state.prob_flag = 1;
  state.imp_flag = 0;
  state.na_bound = -5;
  state.prob_delin_code = 2;
  state.id_header_flag = 1;
  form.load();
  EXPECT_EQ(state.work_path, dir.root().string());
  for (const ui::FileList* list :
       {&form.set_pfile, &form.set_efile, &form.set_sfile, &form.Set_idfile, &form.set_prob_file}) {
    EXPECT_EQ(list->path(), dir.root().string()) << list->name();
    EXPECT_EQ(list->items(), Strings{"a.txt"}) << list->name();
  }
  for (const std::string* name : {&state.pert_diff_file, &state.imp_diff_file, &state.sum_file_name,
                                  &state.prob_file, &state.eval_results_file, &state.id_file}) {
    EXPECT_EQ(*name, "");
  }
  EXPECT_EQ(state.prob_flag, 0);
  EXPECT_EQ(state.imp_flag, 1);
  EXPECT_EQ(state.na_bound, -5);
  EXPECT_EQ(state.prob_delin_code, 2);
  EXPECT_EQ(state.id_header_flag, 1);
  EXPECT_FALSE(form.visible());
}

TEST_F(EvalFormTest, FileListsSetTheirNamesAndTheFolderTheWorkingPath) {
  std::filesystem::create_directory(dir.root() / "run");
  form.get_dir.enter("run");
  EXPECT_EQ(state.work_path, in_dir("run"));
  EXPECT_EQ(form.set_prob_file.path(), in_dir("run"));
  form.get_dir.go_up();
  write({"p.txt", "e.txt", "ids.txt", "probs.txt"});
  form.set_pfile.select_text("p.txt");
  form.set_efile.select_text("e.txt");
  form.Set_idfile.select_text("ids.txt");
  form.set_prob_file.select_text("probs.txt");
  EXPECT_EQ(state.pert_diff_file, "p.txt");
  EXPECT_EQ(state.imp_diff_file, "e.txt");
  EXPECT_EQ(state.id_file, "ids.txt");
  EXPECT_EQ(state.prob_file, "probs.txt");
  form.pf_del_list.select_text("Comma");
  EXPECT_EQ(state.prob_delin_code, 2);
  form.calc_imp.click();
  EXPECT_EQ(state.imp_flag, 0);
  form.calc_imp.set_value(ui::CheckValue::kIndeterminate);
  EXPECT_EQ(state.imp_flag, 1);
}

TEST_F(EvalFormTest, IdentifierFileOfAStatisticsPackageIsTakenConverted) {
  olvaren::testing::write_survey(in_dir("true.sav"), olvaren::testing::SurveyFormat::kSpss);
  write({"ids.txt"});
  form.give_prob.click();
  ASSERT_TRUE(form.Set_idfile.select_text("true.sav"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("Converted true.sav: ", 0), 0u) << host.messages[0];
  EXPECT_EQ(state.id_file, "true.csv");
  EXPECT_EQ(state.id_header_flag, 1);
  EXPECT_EQ(form.set_prob_file.items(),
            (Strings{"ids.txt", "true.csv", "true.sav", "true_labels.csv", "true_ss_opt.txt"}));
}

TEST_F(EvalFormTest, SummaryFileNamesTheResultsFile) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"survey_sst.txt", "survey_res.xls"},
      {"SURVEY_SST.TXT", "SURVEY_res.xls"},
      {"data.sst", "data_res.xls"},
      {"summary", "results.xls"},
      {".sst", "_res.xls"},
      {"v1.2_sst.txt", "v1.2_res.xls"},
      {"_sst.txt", "_res.xls"},
  };
  for (const auto& [summary, results] : cases) {
    write({summary});
    ASSERT_TRUE(form.set_sfile.select_text(summary));
    EXPECT_EQ(state.sum_file_name, summary);
    EXPECT_EQ(state.eval_results_file, results) << summary;
    EXPECT_EQ(form.set_rfile.text(), results);
  }
  form.set_rfile.set_text("mine.xls");
  EXPECT_EQ(state.eval_results_file, "mine.xls");
}

TEST_F(EvalFormTest, ProvideProbabilitiesShowsSevenControlsAndResetsTheHeaderFlag) {
  form.id_header_set.click();
  EXPECT_EQ(state.id_header_flag, 1);
  form.give_prob.click();
  for (const ui::Control* control : form.probability_controls()) {
    EXPECT_TRUE(control->visible()) << control->name();
  }
  EXPECT_EQ(state.prob_flag, 1);
  EXPECT_EQ(state.id_header_flag, 0);
  EXPECT_TRUE(form.id_header_set.checked());  // the box keeps its tick
  form.id_header_set.click();
  EXPECT_EQ(state.id_header_flag, 0);
  form.id_header_set.click();
  EXPECT_EQ(state.id_header_flag, 1);
  form.give_prob.click();
  for (const ui::Control* control : form.probability_controls()) {
    EXPECT_FALSE(control->visible()) << control->name();
  }
  EXPECT_EQ(state.prob_flag, 0);
  EXPECT_EQ(state.id_header_flag, 1);
}

TEST_F(EvalFormTest, BoundBoxTakesTheLeadingNumberAndAnEmptyBoxKeepsTheBound) {
  const std::vector<std::pair<const char*, double>> cases = {
      {"12abc", 12.0}, {"", 12.0},     {"abc", 0.0},      {"-999", -999.0},
      {" 2.5", 2.5},   {"1e999", 2.5}, {"-1E3", -1000.0},
  };
  for (const auto& [text, bound] : cases) {
    form.set_na_bound.set_text(text);
    EXPECT_EQ(state.na_bound, bound) << text;
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(EvalFormTest, CalculateChecksInOrderAndStopsAtTheFirstFailure) {
  write({"pert_res.txt", "imp_res.txt", "survey_sst.txt", "probs.txt", "ids.txt"});
  const std::vector<std::pair<std::function<void()>, std::string>> steps = {
      {[] {}, "Set perturbed differnces file"},
      {[&] { form.set_pfile.select_text("pert_res.txt"); }, "Set edit/impute differnces file"},
      {[&] { form.set_efile.select_text("imp_res.txt"); }, "Set summary statistics file"},
      {[&] {
         form.set_sfile.select_text("survey_sst.txt");
         form.give_prob.click();
       },
       "Set probabilities file"},
      {[&] { form.set_prob_file.select_text("probs.txt"); }, "Set identifiers file"},
  };
  for (const auto& [step, message] : steps) {
    step();
    host.messages.clear();
    form.go_calc.click();
    EXPECT_EQ(host.messages, Strings{message});
  }
  EXPECT_TRUE(host.busy_changes.empty());  // no call was made
}

TEST_F(EvalFormTest, CalculateRefusesAResultsFileThatIsAnInputHoweverItIsNamed) {
  choose_required_files();
  write({"probs.txt", "ids.txt"});
  form.give_prob.click();
  ASSERT_TRUE(form.set_prob_file.select_text("probs.txt"));
  ASSERT_TRUE(form.Set_idfile.select_text("ids.txt"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"./pert_res.txt", "Results file is the perturbed differences file"},
      {"./imp_res.txt", "Results file is the edit/impute differences file"},
      {"./survey_sst.txt", "Results file is the summary statistics file"},
      {"./probs.txt", "Results file is the probabilities file"},
      {"./ids.txt", "Results file is the identifier file"},
  };
  for (const auto& [name, message] : cases) {
    form.set_rfile.set_text(name);
    host.messages.clear();
    form.go_calc.click();
    EXPECT_EQ(host.messages, Strings{message + ": choose another results file"}) << name;
    EXPECT_EQ(olvaren::testing::read_file(in_dir(name)), "x\n") << name;
  }
  EXPECT_TRUE(host.busy_changes.empty());  // no call was made
}

TEST_F(EvalFormTest, ClearedResultsBoxPassesTheFolderAndTheEngineCannotCreateIt) {
  choose_required_files();
  form.set_rfile.set_text("");
  form.go_calc.click();
  EXPECT_EQ(host.messages, Strings{"Results file locked"});
  EXPECT_EQ(host.busy_changes, (std::vector<bool>{true, false}));
}

TEST_F(EvalFormTest, EmptySummaryFileGetsItsMessage) {
  choose_required_files();
  dir.write("survey_sst.txt", "");
  form.go_calc.click();
  EXPECT_EQ(host.messages, Strings{"Error in summary statistics file ( 0)"});
  EXPECT_EQ(olvaren::testing::read_file(in_dir("survey_res.xls")), "");  // created, never written
}

TEST_F(EvalFormTest, ExitHidesTheFormUnderTheMenuAndEndsTheProgramOtherwise) {
  state.from_menu = 1;
  form.go_out.click();
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(host.end_count, 0);
  state.from_menu = 0;
  form.show();
  form.go_out.click();
  EXPECT_EQ(host.end_count, 1);
}

class EvalFormArguments : public EvalFormTest {
 protected:
  explicit EvalFormArguments(evaluation::EvalProgram which = evaluation::EvalProgram::kSuite)
      : EvalFormTest(which, RecordingLibrary::folder()) {
    recorder.set_outcome(0, 0);
    recorder.take_calls();
  }
  // The calculation's one call: eval_stats and its arguments.
  Strings calculate() {
    host.messages.clear();
    form.go_calc.click();
    const auto calls = recorder.take_calls();
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? Strings{} : calls.front();
  }

  RecordingLibrary recorder;
};

TEST_F(EvalFormArguments, WithoutProbabilitiesTheIdentifierNameIsStillBuilt) {
  choose_required_files();
  form.set_na_bound.set_text("-2.5");
  form.calc_imp.click();
  EXPECT_EQ(calculate(), (Strings{"eval_stats", in_dir("pert_res.txt"), in_dir("imp_res.txt"),
                                  in_dir("survey_sst.txt"), in_dir("survey_res.xls"), "0", "",
                                  in_dir(""), "0", "0", "0", "-2.5", "0", "0"}));
  EXPECT_EQ(host.messages, Strings{"Computation complete"});
  form.set_rfile.set_text("");
  EXPECT_EQ(calculate()[4], in_dir(""));
}

TEST_F(EvalFormArguments, WithProbabilitiesEveryFileDelineatorAndFlagIsPassed) {
  choose_required_files();
  write({"probs.txt", "true.txt"});
  form.give_prob.click();
  form.set_prob_file.select_text("probs.txt");
  form.Set_idfile.select_text("true.txt");
  form.pf_del_list.select_text("Tab");
  form.id_header_set.click();
  EXPECT_EQ(calculate(),
            (Strings{"eval_stats", in_dir("pert_res.txt"), in_dir("imp_res.txt"),
                     in_dir("survey_sst.txt"), in_dir("survey_res.xls"), "1", in_dir("probs.txt"),
                     in_dir("true.txt"), "1", "1", "1", "0", "0", "0"}));
}

TEST_F(EvalFormArguments, AtTheRootTheNamesAreTheSeparatorAndTheName) {
  form.get_dir.set_path("/");
  EXPECT_EQ(state.work_path, "");
  state.pert_diff_file = "p.txt";
  state.imp_diff_file = "e.txt";
  state.sum_file_name = "s_sst.txt";
  state.eval_results_file = "s_res.xls";
  const Strings call = calculate();
  EXPECT_EQ(Strings(call.begin() + 1, call.begin() + 5),
            (Strings{"/p.txt", "/e.txt", "/s_sst.txt", "/s_res.xls"}));
}

TEST_F(EvalFormArguments, NamesAreBuiltInTheFolderTheListsShow) {
  choose_required_files();
  // As the comparison tool leaves the working path after it moved elsewhere.
  state.work_path = "/elsewhere";
  const Strings call = calculate();
  ASSERT_EQ(call.size(), 14u);
  EXPECT_EQ(Strings(call.begin() + 1, call.begin() + 5),
            (Strings{in_dir("pert_res.txt"), in_dir("imp_res.txt"), in_dir("survey_sst.txt"),
                     in_dir("survey_res.xls")}));
  EXPECT_EQ(call[7], in_dir(""));
}

TEST_F(EvalFormArguments, EveryErrorPairShowsOneMessage) {
  choose_required_files();
  const std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> cases = {
      {1, 4, "Error in perturbed differences file ( 4)"},
      {7, 2, "Error with Identifer file"},
      {66, 3, "Error number  66 ( 3)"},
      {-1, 0, "Computation complete"},
  };
  for (const auto& [code, item, message] : cases) {
    recorder.set_outcome(code, item);
    calculate();
    EXPECT_EQ(host.messages, Strings{message});
  }
}

// The differences files and the results table that a successful Calculate
// leaves: x perturbed and imputed in record 1.
void write_finished_evaluation(const TempDir& dir) {
  dir.write("pert_res.txt",
            "<Number of Edits>\r\n 1              \r\n<Start of Edits>\r\n"
            " 1 2                 10                 99 \r\n<End of Edits>");
  dir.write("imp_res.txt",
            "<Number of Edits>\r\n 1              \r\n<Start of Edits>\r\n"
            " 1 2                 99                 11 \r\n<End of Edits>");
  dir.write("survey_res.xls",
            "\tx\r\nalpha\t0.000000\t \r\nbeta \t0.000000\t \r\ndelta\t0.250000\t \r\n"
            "!vals\t0\t0\t0\t0\t \r\n");
}

// Report is enabled by a successful Calculate alone and writes the page of its
// results beside the results file, which the browser is asked to open.
TEST_F(EvalFormArguments, ReportFollowsASuccessfulCalculateAndOpensItsPage) {
  choose_required_files();
  write_finished_evaluation(dir);
  EXPECT_FALSE(form.go_report.enabled());
  recorder.set_outcome(1, 4);
  calculate();
  EXPECT_FALSE(form.go_report.enabled());
  recorder.set_outcome(0, 0);
  calculate();
  ASSERT_TRUE(form.go_report.enabled());
  EXPECT_EQ(host.long_runs, 2);  // each engine call went to the host as a long computation
  EXPECT_EQ(host.messages, Strings{"Computation complete"});
  host.messages.clear();
  form.go_report.click();
  const std::string page = in_dir("survey_res_report.html");
  EXPECT_EQ(host.messages, Strings{});
  EXPECT_EQ(host.opened, Strings{page});
  EXPECT_EQ(read_file(page).rfind("<!DOCTYPE html>\r\n", 0), 0u);
  EXPECT_NE(read_file(page).find(in_dir("survey_res.xls")), std::string::npos);
  // An earlier report is replaced; a file of the name holding something else is not.
  form.go_report.click();
  EXPECT_EQ(host.opened.size(), 2u);
  dir.write("survey_res_report.html", "notes\n");
  form.go_report.click();
  EXPECT_EQ(host.messages,
            Strings{"Report not written: " + page + " holds something else; move or rename it"});
  EXPECT_EQ(read_file(page), "notes\n");
  EXPECT_EQ(host.opened.size(), 2u);
  recorder.set_outcome(4, 0);
  calculate();
  EXPECT_FALSE(form.go_report.enabled());
}

class StandaloneEval : public EvalFormArguments {
 protected:
  StandaloneEval() : EvalFormArguments(evaluation::EvalProgram::kStandalone) {}
};

TEST_F(StandaloneEval, HeaderBoxDoesNothingAndProbabilitiesLeaveTheHeaderFlag) {
  choose_required_files();
  write({"probs.txt", "true.txt"});
  state.id_header_flag = 1;  // set as by no control of this program
  form.give_prob.click();
  EXPECT_EQ(state.id_header_flag, 1);
  state.id_header_flag = 0;
  form.id_header_set.click();
  EXPECT_TRUE(form.id_header_set.checked());
  EXPECT_EQ(state.id_header_flag, 0);
  form.set_prob_file.select_text("probs.txt");
  form.Set_idfile.select_text("true.txt");
  EXPECT_EQ(calculate()[9], "0");
}

TEST_F(StandaloneEval, HasNoIdentifierMessageAndExitEndsTheProgram) {
  choose_required_files();
  recorder.set_outcome(7, 2);
  calculate();
  EXPECT_EQ(host.messages, Strings{"Error number  7 ( 2)"});
  recorder.set_outcome(6, -1);
  calculate();
  EXPECT_EQ(host.messages, Strings{"Error in probabilities"});
  form.go_out.click();
  EXPECT_EQ(host.end_count, 1);
}

TEST(StandaloneEvalProgram, IsTheFormAloneUnderItsOwnTitle) {
  ui::RecordingHost host;
  evaluation::EvalStandaloneProgram eval(host, OCOMP_DLL_FOLDER);
  EXPECT_EQ(eval.program.title(), "eval");
  EXPECT_EQ(eval.program.forms(), std::vector<ui::Form*>{&eval.eval_form});
  EXPECT_EQ(eval.program.main_form(), &eval.eval_form);
  eval.eval_form.show();
  eval.eval_form.go_out.click();
  EXPECT_EQ(host.end_count, 1);
}

// The menu's "Run evaluation statistics program" over the whole suite.
class RunEvaluation : public ::testing::Test {
 protected:
  RunEvaluation() {
    suite.start();
    loaded_work_path = state.work_path;
    state.work_path = dir.root().string();
  }

  std::string loaded_work_path;  // what the menu's Load left

  TempDir dir;
  ui::RecordingHost host;
  shell::EvaluationSuite suite{host, OCOMP_DLL_FOLDER};
  shell::SharedState& state = suite.state;
  evaluation::EvalForm& form = suite.eval_form;
};

TEST_F(RunEvaluation, TheMenusLoadLoadsEveryToolHiddenAndLeavesTheirState) {
  for (const char* name : {"Summary_form", "set_var_form", "Ocomp_form", "eval_form"}) {
    const ui::Form* tool = suite.program.find_form(name);
    ASSERT_NE(tool, nullptr) << name;
    EXPECT_TRUE(tool->loaded()) << name;
    EXPECT_FALSE(tool->visible()) << name;
  }
  EXPECT_EQ(state.from_menu, 1);
  EXPECT_EQ(loaded_work_path, form.get_dir.path());
  EXPECT_EQ(state.delin_code, -1);
  EXPECT_EQ(state.out_delin_code, -1);
  EXPECT_EQ(state.num_obs, 0);
  EXPECT_EQ(state.num_vars, 0);
  EXPECT_EQ(state.imp_flag, 1);
  EXPECT_EQ(state.names_hold_path, 1);
  for (ui::CommandButton* run :
       {&suite.Main_menu_form.run_s, &suite.Main_menu_form.run_c, &suite.Main_menu_form.run_e}) {
    EXPECT_TRUE(run->enabled()) << run->name();
  }
}

TEST_F(RunEvaluation, PreselectsTheFilesTheOtherToolsNamed) {
  EXPECT_TRUE(suite.Main_menu_form.run_e.enabled());
  EXPECT_TRUE(form.loaded());
  for (const char* name : {"pert_res.txt", "true_imp_res.txt", "true.txt", "survey_sst.txt"}) {
    dir.write(name, "x\n");
  }
  state.pert_diff_file = "pert_res.txt";
  state.imp_diff_file = "true_imp_res.txt";
  state.id_file = "true.txt";
  state.names_hold_path = 1;
  state.sum_file_name = dir.path("survey_sst.txt");
  state.delin_code = 2;
  state.na_bound = -999;
  suite.Main_menu_form.run_e.click();
  EXPECT_TRUE(form.visible());
  EXPECT_EQ(form.get_dir.path(), dir.root().string());
  EXPECT_EQ(form.set_pfile.file_name(), "pert_res.txt");
  EXPECT_EQ(form.set_efile.file_name(), "true_imp_res.txt");
  EXPECT_EQ(form.Set_idfile.file_name(), "true.txt");
  EXPECT_EQ(form.set_sfile.file_name(), "survey_sst.txt");
  EXPECT_EQ(state.sum_file_name, "survey_sst.txt");
  EXPECT_EQ(form.set_rfile.text(), "survey_res.xls");
  EXPECT_EQ(state.eval_results_file, "survey_res.xls");
  EXPECT_EQ(form.pf_del_list.selected_text(), "Comma");
  EXPECT_EQ(state.prob_delin_code, 2);
  EXPECT_EQ(form.set_na_bound.text(), "-999");
  EXPECT_EQ(state.na_bound, -999);
  EXPECT_EQ(state.names_hold_path, 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(RunEvaluation, NamesNotListedExactlySelectNothing) {
  dir.write("pert_res.txt", "x\n");
  state.pert_diff_file = "PERT_RES.TXT";
  state.imp_diff_file = "imp_res.txt";  // not in the folder
  state.sum_file_name = "/elsewhere/survey_sst.txt";
  state.names_hold_path = 0;  // the name is taken as it is: not listed
  state.delin_code = -1;
  state.na_bound = 0.5;
  suite.Main_menu_form.run_e.click();
  EXPECT_EQ(form.set_pfile.selected_index(), -1);
  EXPECT_EQ(form.set_efile.selected_index(), -1);
  EXPECT_EQ(form.set_sfile.selected_index(), -1);
  EXPECT_EQ(form.pf_del_list.selected_index(), -1);
  EXPECT_EQ(state.prob_delin_code, -1);
  EXPECT_EQ(state.pert_diff_file, "PERT_RES.TXT");
  EXPECT_EQ(form.set_na_bound.text(), "0.5");
  form.go_out.click();
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(host.end_count, 0);
}

}  // namespace
