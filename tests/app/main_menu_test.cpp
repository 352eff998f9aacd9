// Main_menu_form: its Load (the tool forms loaded hidden in their order), the
// shared state it leaves, the run buttons and Exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/main_menu_form.h"
#include "app/suite/evaluation_suite.h"
#include "app/ui/ui.h"
#include "tests/support/temp_dir.h"
#include "workflow/common/shared_state.h"

namespace {

using namespace olvaren;
using olvaren::testing::TempDir;

// A tool form that notes its Load and what the shared state held then.
class NotingForm : public ui::Form {
 public:
  NotingForm(ui::Program& program, shell::SharedState& state, const std::string& name,
             std::vector<std::string>& log)
      : Form(program, name, name), state_(state), log_(log) {}

  ui::DirectoryList folder{*this, "folder"};

 protected:
  void on_load() override {
    log_.push_back(name() + " from_menu=" + std::to_string(state_.from_menu) +
                   " out_delin_code=" + std::to_string(state_.out_delin_code));
    if (name() == "Ocomp_form") state_.out_delin_code = state_.delin_code;
  }

 private:
  shell::SharedState& state_;
  std::vector<std::string>& log_;
};

TEST(SharedState, StartsWithEveryVariableAtItsInitialValue) {
  const shell::SharedState state;
  EXPECT_EQ(state.from_menu, 0);
  EXPECT_EQ(state.work_path, "");
  EXPECT_EQ(state.delin_code, 0);
  EXPECT_EQ(state.out_delin_code, 0);
  EXPECT_EQ(state.na_bound, 0.0);
  EXPECT_EQ(state.imp_flag, 0);
  EXPECT_EQ(state.names_hold_path, 0);
  EXPECT_EQ(state.use_weights, 0);
  EXPECT_TRUE(state.var_names.empty());
  EXPECT_TRUE(state.cat_values.empty());
  EXPECT_EQ(state.results_file_name, "");
}

TEST(SharedState, VariableTablesAreCreatedAfreshWithOneHundredSlotsPerVariable) {
  shell::SharedState state;
  shell::create_variable_tables(state, 3);
  state.var_names[1] = "age";
  state.cat_values[299] = 7;
  shell::create_variable_tables(state, 2);
  EXPECT_EQ(state.var_names, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(state.var_types, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(state.cat_counts, (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(state.cat_values, std::vector<std::int32_t>(200, 0));
  shell::create_variable_tables(state, -4);
  EXPECT_TRUE(state.var_names.empty());
  EXPECT_TRUE(state.cat_values.empty());
}

class MainMenu : public ::testing::Test {
 protected:
  ui::RecordingHost host;
  shell::EvaluationSuite suite{host};
  shell::MainMenuForm& menu = suite.Main_menu_form;
};

TEST_F(MainMenu, HasItsCaptionsAndDisablesTheRunButtonsOfMissingTools) {
  EXPECT_EQ(menu.name(), "Main_menu_form");
  EXPECT_EQ(menu.caption(), "Olvaren Evaluation System");
  EXPECT_EQ(menu.Label1.caption(), "Olvaren Evaluation System: Main Menu");
  EXPECT_EQ(menu.Label1.font().family, "Tahoma");
  EXPECT_EQ(menu.Label1.font().point_size, 12);
  EXPECT_TRUE(menu.Label1.font().bold && menu.Label1.font().italic);
  EXPECT_EQ(menu.Frame1.caption(), "Evaluation programs");
  EXPECT_EQ(menu.Frame1.children(),
            (std::vector<ui::Control*>{&menu.run_s, &menu.run_c, &menu.run_e}));
  EXPECT_EQ(menu.run_s.caption(), "Run the summary statistics program");
  EXPECT_EQ(menu.run_c.caption(), "Run comparison program");
  EXPECT_EQ(menu.run_e.caption(), "Run evaluation statistics program");
  EXPECT_EQ(menu.go_out.caption(), "Exit");
  EXPECT_EQ(suite.program.main_form(), &menu);
  EXPECT_EQ(suite.program.title(), "Olvaren_evaluation");
}

TEST(MainMenuLoad, RunButtonsOfToolsNotAttachedAreDisabled) {
  ui::RecordingHost host;
  ui::Program program(host, "Olvaren_evaluation");
  shell::SharedState state;
  shell::MainMenuForm menu(program, state);
  int runs = 0;
  menu.attach_tool(shell::MenuTool::kComparison, {}, [&] { ++runs; });
  EXPECT_FALSE(menu.run_s.enabled());
  EXPECT_TRUE(menu.run_c.enabled());
  EXPECT_FALSE(menu.run_e.enabled());
  menu.run_s.click();
  menu.run_e.click();
  menu.run_c.click();
  EXPECT_EQ(runs, 1);
}

TEST_F(MainMenu, StartShowsTheMenuAndLeavesTheSharedStateOfItsLoad) {
  suite.start();
  EXPECT_TRUE(menu.visible());
  EXPECT_EQ(suite.state.from_menu, 1);
  EXPECT_EQ(suite.state.out_delin_code, -1);
  EXPECT_TRUE(host.messages.empty());
}

TEST(MainMenuLoad, LoadsTheToolFormsHiddenInTheirOrderUnderFromMenu) {
  ui::RecordingHost host;
  ui::Program program(host, "Olvaren_evaluation");
  shell::SharedState state;
  state.work_path = "/old";
  state.delin_code = 2;
  shell::MainMenuForm menu(program, state);
  std::vector<std::string> log;
  NotingForm summary(program, state, "Summary_form", log);
  NotingForm editor(program, state, "set_var_form", log);
  NotingForm comparison(program, state, "Ocomp_form", log);
  NotingForm evaluation(program, state, "eval_form", log);
  int runs = 0;
  // Attached in another order than they load: the menu keeps its own order.
  menu.attach_tool(shell::MenuTool::kEvaluation, {&evaluation}, [&] { ++runs; });
  menu.attach_tool(shell::MenuTool::kComparison, {&comparison}, [&] { ++runs; });
  menu.attach_tool(shell::MenuTool::kSummary, {&summary, &editor}, [&] { ++runs; });

  menu.show();
  EXPECT_EQ(log, (std::vector<std::string>{"Summary_form from_menu=1 out_delin_code=0",
                                           "set_var_form from_menu=1 out_delin_code=0",
                                           "Ocomp_form from_menu=1 out_delin_code=0",
                                           "eval_form from_menu=1 out_delin_code=2"}));
  for (ui::Form* form :
       {static_cast<ui::Form*>(&summary), static_cast<ui::Form*>(&editor),
        static_cast<ui::Form*>(&comparison), static_cast<ui::Form*>(&evaluation)}) {
    EXPECT_TRUE(form->loaded()) << form->name();
    EXPECT_FALSE(form->visible()) << form->name();
  }
  EXPECT_EQ(state.work_path, "");
  EXPECT_EQ(state.out_delin_code, -1);  // set after the tools' Loads
  for (ui::CommandButton* button : {&menu.run_s, &menu.run_c, &menu.run_e}) {
    EXPECT_TRUE(button->enabled());
    button->click();
  }
  EXPECT_EQ(runs, 3);
}

TEST(MainMenuLoad, ExitEndsTheProgram) {
  ui::RecordingHost host;
  ui::Program program(host, "Olvaren_evaluation");
  shell::SharedState state;
  shell::MainMenuForm menu(program, state);
  menu.show();
  menu.go_out.click();
  EXPECT_EQ(host.end_count, 1);
  EXPECT_FALSE(menu.visible());
}

TEST(MainMenuLoad, RunButtonsMoveTheToolToTheWorkingFolderWhenOneIsKnown) {
  const TempDir dir;
  ui::RecordingHost host;
  ui::Program program(host, "Olvaren_evaluation");
  std::vector<std::string> log;
  shell::SharedState state;
  NotingForm tool(program, state, "eval_form", log);
  int changes = 0;
  tool.folder.on_change = [&] { ++changes; };
  const std::string start = tool.folder.path();

  shell::position_working_folder(state, tool.folder, nullptr);
  EXPECT_EQ(tool.folder.path(), start);
  state.work_path = dir.root().string();
  shell::position_working_folder(state, tool.folder, nullptr);
  EXPECT_EQ(tool.folder.path(), dir.root().string());
  EXPECT_EQ(changes, 1);
}

}  // namespace
