// Ocomp_form through the control model: its controls, Load in Odiff and under
// the menu, the names it derives and records, the number boxes, the checks of
// Compare in order, df_comp's arguments and outcomes, and the menu's
// "Run comparison program".
#include "app/comparison/ocomp_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/comparison/odiff_program.h"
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

constexpr const char* kTrue = "id,x,y\n1,10,20\n2,11,21\n3,12,22\n";
// Five cells differ from kTrue: record 1 both, record 2 y (missing), record 3 both.
constexpr const char* kPerturbed = "id,x,y\n1,15,25\n2,11,\n3,2,2\n";

// Odiff over a fresh folder, its form loaded and shown in that folder.
class OcompFormTest : public ::testing::Test {
 protected:
  explicit OcompFormTest(const char* library_folder = OCOMP_DLL_FOLDER)
      : odiff(host, library_folder) {
    form.show();
    form.Get_dir.set_path(dir.root().string());
  }

  // Writes a file into the folder and reads the form's lists again.
  void write(const std::string& name, const std::string& contents) {
    dir.write(name, contents);
    for (ui::FileList* list : {&form.Get_base_file, &form.Get_edits_file, &form.Get_results_file}) {
      list->refresh();
    }
  }
  // Chooses every file and number of an ordinary comparison of kTrue with kPerturbed.
  void choose_true_and_perturbed() {
    write("true.txt", kTrue);
    write("pert.txt", kPerturbed);
    form.t_comp_set.click();
    form.num_rec.set_text("3");
    form.num_var.set_text("3");
    ASSERT_TRUE(form.Get_base_file.select_text("true.txt"));
    ASSERT_TRUE(form.Get_edits_file.select_text("pert.txt"));
    form.in_del_list.select_text("Comma");
    form.out_del_list.select_text("Comma");
    form.In_head_box.set_value(ui::CheckValue::kChecked);
    form.Out_head_box.set_value(ui::CheckValue::kChecked);
  }
  std::string in_dir(const std::string& name) const { return dir.path(name); }

  TempDir dir;
  ui::RecordingHost host;
  comparison::OdiffProgram odiff;
  comparison::OcompForm& form = odiff.Ocomp_form;
  shell::SharedState& state = odiff.state;
};

TEST_F(OcompFormTest, HasItsControlsCaptionsAndGroups) {
  EXPECT_EQ(form.name(), "Ocomp_form");
  EXPECT_EQ(form.caption(), "Olvaren Comparison Program");
  EXPECT_EQ(odiff.program.title(), "Odiff");
  EXPECT_EQ(form.t_comp_set.caption(), "True/perturbed comparison");
  EXPECT_EQ(form.i_comp_set.caption(), "Perturbed/Imputed comparison");
  EXPECT_FALSE(form.t_comp_set.value());
  EXPECT_TRUE(form.i_comp_set.value());
  EXPECT_EQ(form.Frame3.caption(), "Directory");
  EXPECT_EQ(form.Frame4.caption(), "Results File");
  EXPECT_EQ(form.f1_frame.children(),
            (std::vector<ui::Control*>{&form.Get_base_file, &form.Label4, &form.in_del_list,
                                       &form.In_head_box}));
  EXPECT_EQ(form.f2_frame.children(),
            (std::vector<ui::Control*>{&form.Get_edits_file, &form.Label5, &form.out_del_list,
                                       &form.Out_head_box}));
  EXPECT_EQ(form.Frame4.children(),
            (std::vector<ui::Control*>{&form.Get_results_file, &form.Results_file_name_choose}));
  EXPECT_EQ(form.in_del_list.items(), (Strings{"Space", "Tab", "Comma"}));
  EXPECT_EQ(form.out_del_list.items(), (Strings{"Space", "Tab", "Comma"}));
  for (const ui::Label* label : {&form.Label4, &form.Label5})
    EXPECT_EQ(label->caption(), "Delineator");
  EXPECT_EQ(form.Label2.caption(), "Number of records");
  EXPECT_EQ(form.Label3.caption(), "Number of Variables");
  EXPECT_EQ(form.Label6.caption(), "Number of Changes");
  EXPECT_EQ(form.In_head_box.caption(), "Header");
  EXPECT_EQ(form.Out_head_box.caption(), "Header");
  EXPECT_EQ(form.set_mfc.caption(), "Match first column");
  EXPECT_FALSE(form.set_mfc.checked());
  EXPECT_EQ(form.Go_compare.caption(), "Compare");
  EXPECT_EQ(form.go_out.caption(), "Exit");
  EXPECT_NE(form.find_control("Image1"), nullptr);
  // Load's captions, not the design-time ones.
  EXPECT_EQ(form.f1_frame.caption(), "Perturbed data file");
  EXPECT_EQ(form.f2_frame.caption(), "Imputed file");
}

TEST(OcompFormLoad, AloneClearsTheDataDescriptionUnderTheMenuKeepsIt) {
  struct Case {
    std::int32_t from_menu;
    std::int32_t delin_code;
    std::int32_t out_delin_code;  // before Load
    std::int32_t num_obs_after;
    std::int32_t delin_after;
    std::int32_t out_delin_after;
    std::int32_t in_selected;
    std::int32_t out_selected;
  };
  for (const Case& c : std::vector<Case>{
           {0, 2, 1, 0, 0, 0, 0, 0}, {1, 2, 0, 40, 2, 2, 2, 2}, {1, -1, 1, 40, -1, -1, -1, -1}}) {
    ui::RecordingHost host;
    ui::Program program(host, "Odiff");
    shell::SharedState state;
    shell::OcompLibrary library(program, OCOMP_DLL_FOLDER);
    comparison::OcompForm form(program, state, library);
    state.from_menu = c.from_menu;
    state.num_obs = 40;
    state.num_vars = 6;
    state.delin_code = c.delin_code;
    state.out_delin_code = c.out_delin_code;
    state.base_file_name = "/old/base.txt";
    state.edits_file_name = "/old/edits.txt";
    state.results_file_name = "old_res.txt";
    form.load();
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(state.num_obs, c.num_obs_after) << c.from_menu;
    EXPECT_EQ(state.num_vars, c.num_obs_after == 0 ? 0 : 6);
    EXPECT_EQ(state.delin_code, c.delin_after);
    EXPECT_EQ(state.out_delin_code, c.out_delin_after);
    EXPECT_EQ(form.in_del_list.selected_index(), c.in_selected);
    EXPECT_EQ(form.out_del_list.selected_index(), c.out_selected);
    EXPECT_EQ(state.base_file_name, "");
    EXPECT_EQ(state.edits_file_name, "");
    EXPECT_EQ(state.results_file_name, "");
    EXPECT_EQ(form.match_first_col(), 0);
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST_F(OcompFormTest, BaseFileGivesTheDefaultDifferencesNameAndTheIdentifierFile) {
  struct Case {
    bool true_perturbed;
    const char* base;
    const char* differences;
  };
  for (const Case& c : std::vector<Case>{{true, "true.txt", "true_pert_res.txt"},
                                         {false, "pert.dat", "pert_imp_res.txt"},
                                         {false, "data", "imp_res.txt"},
                                         {true, ".hidden", "pert_res.txt"},
                                         {false, "a.b.c", "a_imp_res.txt"}}) {
    write(c.base, "1\n");
    if (c.true_perturbed)
      form.t_comp_set.click();
    else
      form.i_comp_set.click();
    state.pert_diff_file = state.imp_diff_file = "before";
    ASSERT_TRUE(form.Get_base_file.select_text(c.base));
    EXPECT_EQ(form.Results_file_name_choose.text(), c.differences) << c.base;
    EXPECT_EQ(state.results_file_name, c.differences);
    EXPECT_EQ(c.true_perturbed ? state.pert_diff_file : state.imp_diff_file, c.differences);
    EXPECT_EQ(c.true_perturbed ? state.imp_diff_file : state.pert_diff_file, "before");
    EXPECT_EQ(state.id_file, c.base);
    EXPECT_EQ(state.base_file_name, in_dir(c.base));
  }
}

TEST_F(OcompFormTest, ListsShowStatisticsFilesAndThoseListsTakeThemConverted) {
  write("a.zsav", "");
  write("b.dta", "");
  write("c.sas7bdat", "");
  write("d.xpt", "");
  olvaren::testing::write_survey(in_dir("true.sav"), olvaren::testing::SurveyFormat::kSpss);
  write("pert.txt", kPerturbed);
  EXPECT_EQ(form.Get_edits_file.items(),
            (Strings{"a.zsav", "b.dta", "c.sas7bdat", "d.xpt", "pert.txt", "true.sav"}));
  form.t_comp_set.click();
  ASSERT_TRUE(form.Get_base_file.select_text("true.sav"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("Converted true.sav: 4 records of 5 variables in true.csv", 0),
            0u)
      << host.messages[0];
  EXPECT_EQ(form.Get_base_file.file_name(), "true.csv");
  EXPECT_EQ(state.base_file_name, in_dir("true.csv"));
  EXPECT_EQ(state.id_file, "true.csv");
  EXPECT_EQ(state.results_file_name, "true_pert_res.txt");
  EXPECT_EQ(state.delin_code, 2);
  EXPECT_TRUE(form.In_head_box.checked());
  // The lists of the same folder show the converted files too.
  for (const ui::FileList* list : {&form.Get_edits_file, &form.Get_results_file}) {
    EXPECT_EQ(list->items(),
              (Strings{"a.zsav", "b.dta", "c.sas7bdat", "d.xpt", "pert.txt", "true.csv", "true.sav",
                       "true_labels.csv", "true_ss_opt.txt"}));
  }
  ASSERT_TRUE(form.Get_edits_file.select_text("pert.txt"));
  EXPECT_EQ(state.edits_file_name, in_dir("pert.txt"));
  EXPECT_EQ(host.messages.size(), 1u);
}

// A semicolon file picked as the edited data is compared in its conversion
// beside it, read with the comma delineator.
TEST_F(OcompFormTest, ASemicolonFileIsComparedInItsConversion) {
  write("true.txt", kTrue);
  write("pert.txt", "1;2,5;3\r\n2;4;5,25\r\n");
  ASSERT_TRUE(form.Get_base_file.select_text("true.txt"));
  ASSERT_TRUE(form.Get_edits_file.select_text("pert.txt"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "Converted pert.txt, separated by semicolons with decimal commas, into pert.csv "
            "(comma-delimited, decimal points)");
  EXPECT_EQ(read_file(in_dir("pert.csv")), "1,2.5,3\r\n2,4,5.25\r\n");
  EXPECT_EQ(form.Get_edits_file.file_name(), "pert.csv");
  EXPECT_EQ(state.edits_file_name, in_dir("pert.csv"));
  EXPECT_EQ(form.out_del_list.selected_text(), "Comma");
  EXPECT_EQ(form.Get_base_file.items(), (Strings{"pert.csv", "pert.txt", "true.txt"}));
}

TEST_F(OcompFormTest, ModeButtonsSetTheCaptionsAndRenameTheDifferencesFile) {
  write("true.txt", kTrue);
  ASSERT_TRUE(form.Get_base_file.select_text("true.txt"));
  EXPECT_EQ(state.imp_diff_file, "true_imp_res.txt");
  form.t_comp_set.click();
  EXPECT_EQ(form.f1_frame.caption(), "True data file");
  EXPECT_EQ(form.f2_frame.caption(), "Perturbed data file");
  EXPECT_FALSE(form.i_comp_set.value());
  EXPECT_EQ(form.Results_file_name_choose.text(), "true_pert_res.txt");
  EXPECT_EQ(state.pert_diff_file, "true_pert_res.txt");
  form.i_comp_set.click();
  EXPECT_EQ(form.f1_frame.caption(), "Perturbed data file");
  EXPECT_EQ(form.f2_frame.caption(), "Imputed data file");
  EXPECT_FALSE(form.t_comp_set.value());
  EXPECT_EQ(state.imp_diff_file, "true_imp_res.txt");

  // With no Base file chosen the folder alone is the Base name.
  form.Get_base_file.set_selected_index(-1);
  form.t_comp_set.click();
  EXPECT_EQ(state.results_file_name, "pert_res.txt");
  EXPECT_EQ(state.id_file, "");
  EXPECT_EQ(state.base_file_name, dir.root().string() + "/");
}

TEST_F(OcompFormTest, TypedAndPickedDifferencesFileNamesAreRecordedForTheMode) {
  write("old_res.txt", "x\n");
  form.t_comp_set.click();
  form.Results_file_name_choose.set_text("mine.txt");
  EXPECT_EQ(state.results_file_name, "mine.txt");
  EXPECT_EQ(state.pert_diff_file, "mine.txt");
  ASSERT_TRUE(form.Get_results_file.select_text("old_res.txt"));
  EXPECT_EQ(form.Results_file_name_choose.text(), "old_res.txt");
  EXPECT_EQ(state.pert_diff_file, "old_res.txt");
  form.i_comp_set.click();
  form.Results_file_name_choose.set_text("i.txt");
  EXPECT_EQ(state.imp_diff_file, "i.txt");
  EXPECT_EQ(state.work_path, dir.root().string());
}

TEST_F(OcompFormTest, NumberBoxesTakeTheRoundedValueAndRefuseNumbersBelowOne) {
  struct Case {
    const char* text;
    std::int32_t number;  // num_obs afterwards, starting from 7
    bool message;
  };
  for (const Case& c : std::vector<Case>{{"250", 250, false},
                                         {" 250", 250, false},
                                         {"2.5", 2, false},
                                         {"3.5", 4, false},
                                         {"12abc", 12, false},
                                         {"0", 0, true},
                                         {"-3", -3, true},
                                         {"abc", 0, true},
                                         {"", 0, false},
                                         // Beyond 32 bits: refused, the number stays.
                                         {"99999999999", 7, true},
                                         {"-2147483649", 7, true},
                                         {"1e400", 7, true},
                                         {"2147483647", 2147483647, false}}) {
    state.num_obs = 7;
    state.num_vars = 7;
    form.num_rec.set_text("#");  // a text that differs from every case
    form.num_var.set_text("#");
    host.messages.clear();
    state.num_obs = 7;
    state.num_vars = 7;
    form.num_rec.set_text(c.text);
    form.num_var.set_text(c.text);
    EXPECT_EQ(state.num_obs, c.number) << c.text;
    EXPECT_EQ(state.num_vars, c.number) << c.text;
    EXPECT_EQ(host.messages, c.message ? (Strings{"Error number of records must be > 0",
                                                  "Error number of variables must be > 0"})
                                       : Strings{})
        << c.text;
  }
}

TEST_F(OcompFormTest, DelineatorListsAndMatchFirstColumn) {
  form.in_del_list.select_text("Tab");
  form.out_del_list.select_text("Comma");
  EXPECT_EQ(state.delin_code, 1);
  EXPECT_EQ(state.out_delin_code, 2);
  form.set_mfc.click();
  EXPECT_EQ(form.match_first_col(), 1);
  form.set_mfc.set_value(ui::CheckValue::kIndeterminate);
  EXPECT_EQ(form.match_first_col(), 0);
}

TEST_F(OcompFormTest, CompareChecksInOrderAndStopsAtTheFirstFailure) {
  write("true.txt", kTrue);
  write("pert.txt", kPerturbed);
  const std::vector<std::pair<std::function<void()>, std::string>> steps = {
      {[] {}, "Number of records must be set"},
      {[&] { form.num_rec.set_text("3"); }, "Number of variables must be set"},
      {[&] { form.num_var.set_text("3"); }, "Set Base file"},
      {[&] { form.Get_base_file.select_text("true.txt"); }, "Set Edits file"},
      {[&] { form.Results_file_name_choose.set_text(""); }, "Set Edits file"},
      {[&] { form.Get_edits_file.select_text("true.txt"); }, "Set Results file"},
      {[&] { form.Results_file_name_choose.set_text(" out.txt "); },
       "Base file is the same as Edits file"},
      {[&] {
         form.Get_edits_file.select_text("pert.txt");
         form.Results_file_name_choose.set_text("elsewhere/true.txt");
       },
       "Error: Results file must not be Base/Edits file"},
      {[&] { form.Results_file_name_choose.set_text("pert.txt"); },
       "Error: Results file must not be Base/Edits file"},
  };
  for (const auto& [step, message] : steps) {
    step();
    host.messages.clear();
    form.Go_compare.click();
    EXPECT_EQ(host.messages, Strings{message});
  }
  EXPECT_EQ(form.Num_edits_text.text(), "");  // nothing ran
  EXPECT_FALSE(std::filesystem::exists(in_dir("out.txt")));
}

TEST_F(OcompFormTest, CompareRefusesAResultsFileThatIsBaseOrEditsUnderAnotherName) {
  choose_true_and_perturbed();
  for (const char* input : {"true.txt", "pert.txt"}) {
    const std::string link = in_dir(std::string("link_") + input);
    std::filesystem::create_symlink(in_dir(input), link);
    const std::string before = read_file(in_dir(input));
    form.Results_file_name_choose.set_text(std::string("link_") + input);
    host.messages.clear();
    form.Go_compare.click();
    EXPECT_EQ(host.messages, Strings{"Error: Results file must not be Base/Edits file"}) << input;
    EXPECT_EQ(read_file(in_dir(input)), before) << input;
  }
  EXPECT_EQ(form.Num_edits_text.text(), "");  // nothing ran
}

TEST_F(OcompFormTest, SuccessShowsTheCountAndNoMessage) {
  choose_true_and_perturbed();
  form.Go_compare.click();
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_EQ(form.Num_edits_text.text(), " 5");
  EXPECT_EQ(state.results_file_name, in_dir("true_pert_res.txt"));
  EXPECT_EQ(state.pert_diff_file, "true_pert_res.txt");
  EXPECT_EQ(read_file(in_dir("true_pert_res.txt")).rfind("<Number of Edits>", 0), 0u);
  // The new file shows in the lists, the chosen files stay chosen.
  EXPECT_TRUE(form.Get_results_file.select_text("true_pert_res.txt"));
  EXPECT_EQ(form.Get_base_file.file_name(), "true.txt");
  EXPECT_EQ(host.busy_changes, (std::vector<bool>{true, false}));
}

TEST_F(OcompFormTest, TypedNameWithAFolderPartGoesIntoTheBaseFilesFolder) {
  choose_true_and_perturbed();
  std::filesystem::create_directory(dir.root() / "sub");
  form.Results_file_name_choose.set_text("  /tmp/somewhere/else/diffs.txt ");
  form.Go_compare.click();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(state.results_file_name, in_dir("diffs.txt"));
  EXPECT_TRUE(std::filesystem::exists(in_dir("diffs.txt")));
  EXPECT_FALSE(std::filesystem::exists("/tmp/somewhere/else/diffs.txt"));
}

TEST_F(OcompFormTest, EngineErrorsShowTheirMessageAndAZeroCount) {
  struct Case {
    const char* edits;
    bool match_first;
    const char* base;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"id,x,y\n1,10,20\n2,11,21\n", false, kTrue, "Error: only  2 records input from Edits file"},
      {"id,x,y\n1,10,20\n2,11,21\n18,12,22\n", true, "id,x,y\n1,10,20\n2,11,21\n17,12,22\n",
       "Error: record  17 not in correct order"},
      {kPerturbed, false, "id,x,y\n1,10,20\n2,11,21\n3,\"12,22\n", "Error: number 70 ( 3)"},
  };
  for (const Case& c : cases) {
    choose_true_and_perturbed();
    write("true.txt", c.base);
    write("pert.txt", c.edits);
    form.Get_base_file.select_text("true.txt");
    form.Get_edits_file.select_text("pert.txt");
    form.set_mfc.set_value(c.match_first ? ui::CheckValue::kChecked : ui::CheckValue::kClear);
    form.Num_edits_text.set_text("stale");
    host.messages.clear();
    form.Go_compare.click();
    EXPECT_EQ(host.messages, Strings{c.message});
    EXPECT_EQ(form.Num_edits_text.text(), " 0");
  }
}

TEST_F(OcompFormTest, ExitEndsOdiffAndHidesTheFormUnderTheMenu) {
  state.from_menu = 1;
  form.go_out.click();
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(host.end_count, 0);
  state.from_menu = 0;
  form.show();
  form.go_out.click();
  EXPECT_EQ(host.end_count, 1);
  EXPECT_TRUE(odiff.program.ended());
}

class OcompFormArguments : public OcompFormTest {
 protected:
  OcompFormArguments() : OcompFormTest(RecordingLibrary::folder()) {}
  RecordingLibrary recorder;
};

TEST_F(OcompFormArguments, DfCompGetsItsFourteenArguments) {
  choose_true_and_perturbed();
  form.Out_head_box.click();  // the Edits file has no header line after all
  form.out_del_list.set_selected_index(-1);
  state.out_delin_code = -1;  // none chosen: free format
  form.set_mfc.click();
  recorder.set_outcome(0, 0, 12);
  recorder.take_calls();
  form.Go_compare.click();
  EXPECT_EQ(recorder.take_calls(),
            (std::vector<Strings>{{"df_comp", in_dir("true.txt"), in_dir("pert.txt"),
                                   in_dir("true_pert_res.txt"), "3", "3", "1", "2", "0", "0", "-1",
                                   "0", "1", "0", "0", "0"}}));
  EXPECT_EQ(form.Num_edits_text.text(), " 12");
  EXPECT_TRUE(host.messages.empty());

  // A failure leaves the count unset, so the box shows 0 after the message.
  recorder.set_outcome(3, 0, 12);
  form.Go_compare.click();
  EXPECT_EQ(host.messages,
            Strings{"Error: Results file locked file is " + in_dir("true_pert_res.txt")});
  EXPECT_EQ(form.Num_edits_text.text(), " 0");
  recorder.set_outcome(-7, 4, 1);
  host.messages.clear();
  form.Go_compare.click();
  EXPECT_EQ(host.messages, Strings{"Error: number-7 ( 4)"});
}

// The menu's "Run comparison program" over the whole suite.
class RunComparison : public ::testing::Test {
 protected:
  RunComparison() { suite.start(); }

  TempDir dir;
  ui::RecordingHost host;
  shell::EvaluationSuite suite{host, OCOMP_DLL_FOLDER};
  shell::SharedState& state = suite.state;
  comparison::OcompForm& form = suite.Ocomp_form;
};

TEST_F(RunComparison, ShowsTheFormInTheWorkingFolderWithTheNumbers) {
  EXPECT_TRUE(suite.Main_menu_form.run_c.enabled());
  EXPECT_TRUE(form.loaded());
  EXPECT_FALSE(form.visible());
  dir.write("true.txt", kTrue);
  state.work_path = dir.root().string();
  state.names_hold_path = 1;
  form.num_rec.set_text("12");
  state.num_obs = 0;
  state.num_vars = 6;
  suite.Main_menu_form.run_c.click();
  EXPECT_TRUE(form.visible());
  EXPECT_EQ(form.Get_dir.path(), dir.root().string());
  EXPECT_EQ(form.Get_base_file.items(), Strings{"true.txt"});
  EXPECT_EQ(form.num_rec.text(), "12");  // num_obs 0 leaves the box as it was
  EXPECT_EQ(form.num_var.text(), " 6");
  EXPECT_EQ(state.names_hold_path, 0);
  state.num_obs = 250;
  suite.Main_menu_form.run_c.click();
  EXPECT_EQ(form.num_rec.text(), " 250");
  EXPECT_EQ(state.num_obs, 250);
  EXPECT_TRUE(host.messages.empty());

  // Files written after the lists were read are listed when the tool is opened again.
  dir.write("later.txt", kTrue);
  suite.Main_menu_form.run_c.click();
  EXPECT_EQ(form.Get_edits_file.items(), (Strings{"later.txt", "true.txt"}));
}

TEST_F(RunComparison, DelineatorsFollowTheSummaryToolUntilTheEditsFileHasItsOwn) {
  // After the menu's Load both codes are unset: nothing is selected.
  state.delin_code = -1;
  suite.Main_menu_form.run_c.click();
  EXPECT_EQ(form.in_del_list.selected_index(), -1);
  EXPECT_EQ(form.out_del_list.selected_index(), -1);
  EXPECT_EQ(state.out_delin_code, -1);

  state.delin_code = 1;  // the summary tool described a tab-delimited file
  suite.Main_menu_form.run_c.click();
  EXPECT_EQ(form.in_del_list.selected_text(), "Tab");
  EXPECT_EQ(form.out_del_list.selected_text(), "Tab");
  EXPECT_EQ(state.out_delin_code, 1);

  state.delin_code = 2;
  suite.Main_menu_form.run_c.click();
  EXPECT_EQ(form.in_del_list.selected_text(), "Comma");
  EXPECT_EQ(form.out_del_list.selected_text(), "Tab");
}

TEST_F(RunComparison, HeaderFlagChecksBothBoxesAndNeverClearsThem) {
  state.header_flag = 0;
  suite.Main_menu_form.run_c.click();
  EXPECT_FALSE(form.In_head_box.checked());
  EXPECT_FALSE(form.Out_head_box.checked());
  state.header_flag = 1;
  suite.Main_menu_form.run_c.click();
  EXPECT_TRUE(form.In_head_box.checked());
  EXPECT_TRUE(form.Out_head_box.checked());
  state.header_flag = 0;
  suite.Main_menu_form.run_c.click();
  EXPECT_TRUE(form.In_head_box.checked());
  EXPECT_TRUE(form.Out_head_box.checked());
}

TEST_F(RunComparison, ExitHidesTheFormAndTheMenuRuns) {
  suite.Main_menu_form.run_c.click();
  form.go_out.click();
  EXPECT_FALSE(form.visible());
  EXPECT_TRUE(suite.Main_menu_form.visible());
  EXPECT_EQ(host.end_count, 0);
}

}  // namespace
