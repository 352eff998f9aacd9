// Main_menu_form, the start-up window of Olvaren_evaluation: it loads every tool
// form hidden, in a fixed order, and opens the tools.
#ifndef OLVAREN_APP_SHELL_MAIN_MENU_FORM_H
#define OLVAREN_APP_SHELL_MAIN_MENU_FORM_H

#include <array>
#include <functional>
#include <vector>

#include "app/ui/ui.h"
#include "workflow/common/shared_state.h"

namespace olvaren::shell {

// The tools in the order the menu loads their forms.
enum class MenuTool { kSummary = 0, kComparison = 1, kEvaluation = 2 };

class MainMenuForm : public ui::Form {
 public:
  MainMenuForm(ui::Program& program, SharedState& state);

  // Puts a tool under the menu (before the menu loads): its forms in the order
  // they are loaded (Summary_form, set_var_form; Ocomp_form; eval_form) and
  // what its run button does. The run button of a tool not attached stays
  // disabled.
  void attach_tool(MenuTool tool, std::vector<ui::Form*> forms, std::function<void()> run);

  ui::Label Label1{*this, "Label1", "Olvaren Evaluation System: Main Menu",
                   ui::LabelFont{"Tahoma", 12, true, true}};
  ui::Frame Frame1{*this, "Frame1", "Evaluation programs"};
  ui::CommandButton run_s{Frame1, "run_s", "Run the summary statistics program"};
  ui::CommandButton run_c{Frame1, "run_c", "Run comparison program"};
  ui::CommandButton run_e{Frame1, "run_e", "Run evaluation statistics program"};
  ui::CommandButton go_out{*this, "go_out", "Exit"};
  ui::Picture Image1{*this, "Image1"};

 protected:
  void on_load() override;

 private:
  struct Tool {
    std::vector<ui::Form*> forms;
    std::function<void()> run;
  };
  ui::CommandButton& run_button(MenuTool tool);

  SharedState& state_;
  std::array<Tool, 3> tools_;
};

// The first step of every run button: the tool's directory list (and drive
// list, where there is one) moves to the working folder when one is known.
void position_working_folder(const SharedState& state, ui::DirectoryList& directory,
                             ui::DriveList* drive);

}  // namespace olvaren::shell

#endif
