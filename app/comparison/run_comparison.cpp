#include "app/comparison/run_comparison.h"

#include "app/shell/main_menu_form.h"
#include "workflow/common/number_text.h"

namespace olvaren::comparison {

void run_c(shell::SharedState& state, OcompForm& form) {
  shell::position_working_folder(state, form.Get_dir, nullptr);
  // Files written since the lists were read (by the other tools) are listed too.
  for (ui::FileList* list : {&form.Get_base_file, &form.Get_edits_file, &form.Get_results_file}) {
    list->refresh();
  }
  if (state.num_obs > 0) form.num_rec.set_text(shell::signed_number_text(state.num_obs));
  if (state.num_vars > 0) form.num_var.set_text(shell::signed_number_text(state.num_vars));
  if (state.out_delin_code == -1) state.out_delin_code = state.delin_code;
  form.in_del_list.set_selected_index(state.delin_code);
  form.out_del_list.set_selected_index(state.out_delin_code);
  // A data file without a header line leaves the boxes as the user set them.
  if (state.header_flag == 1) {
    form.In_head_box.set_value(ui::CheckValue::kChecked);
    form.Out_head_box.set_value(ui::CheckValue::kChecked);
  }
  state.names_hold_path = 0;
  form.show();
}

}  // namespace olvaren::comparison
