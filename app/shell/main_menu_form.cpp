#include "app/shell/main_menu_form.h"

namespace olvaren::shell {

MainMenuForm::MainMenuForm(ui::Program& program, SharedState& state)
    : Form(program, "Main_menu_form", "Olvaren Evaluation System"), state_(state) {
  for (ui::CommandButton* button : {&run_s, &run_c, &run_e}) button->set_enabled(false);
  run_s.on_click = [this] { ui::raise(tools_[0].run); };
  run_c.on_click = [this] { ui::raise(tools_[1].run); };
  run_e.on_click = [this] { ui::raise(tools_[2].run); };
  go_out.on_click = [this] { this->program().end(); };
}

ui::CommandButton& MainMenuForm::run_button(MenuTool tool) {
  switch (tool) {
    case MenuTool::kSummary:
      return run_s;
    case MenuTool::kComparison:
      return run_c;
    case MenuTool::kEvaluation:
      break;
  }
  return run_e;
}

void MainMenuForm::attach_tool(MenuTool tool, std::vector<ui::Form*> forms,
                               std::function<void()> run) {
  Tool& entry = tools_[static_cast<std::size_t>(tool)];
  entry.forms = std::move(forms);
  entry.run = std::move(run);
  run_button(tool).set_enabled(true);
}

void MainMenuForm::on_load() {
  state_.from_menu = 1;
  state_.work_path.clear();
  // Each tool's Load sees from_menu = 1 (the comparison tool then keeps the
  // data description instead of clearing it).
  for (const Tool& tool : tools_) {
    for (ui::Form* form : tool.forms) form->load();
  }
  state_.out_delin_code = -1;
}

void position_working_folder(const SharedState& state, ui::DirectoryList& directory,
                             ui::DriveList* drive) {
  if (!state.work_path.empty()) directory.set_path(state.work_path);
  if (drive != nullptr && !state.work_drive.empty()) drive->set_drive(state.work_drive);
}

}  // namespace olvaren::shell
