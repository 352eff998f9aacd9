#include "app/evaluation/run_evaluation.h"

#include "app/shell/folder_names.h"
#include "app/shell/main_menu_form.h"
#include "workflow/common/number_text.h"

namespace olvaren::evaluation {

void run_e(shell::SharedState& state, EvalForm& form) {
  shell::position_working_folder(state, form.get_dir, nullptr);
  // The differences files were written after the lists were read.
  for (ui::FileList* list :
       {&form.set_pfile, &form.set_efile, &form.set_sfile, &form.Set_idfile, &form.set_prob_file}) {
    list->refresh();
  }
  // Each selection runs the list's Click, which takes the name as the user's would.
  form.set_pfile.select_text(state.pert_diff_file);
  form.set_efile.select_text(state.imp_diff_file);
  form.Set_idfile.select_text(state.id_file);
  state.prob_delin_code = state.delin_code;
  form.pf_del_list.set_selected_index(state.delin_code);
  if (state.names_hold_path == 1) state.sum_file_name = shell::last_component(state.sum_file_name);
  form.set_sfile.select_text(state.sum_file_name);
  form.set_na_bound.set_text(shell::plain_number_text(state.na_bound));
  state.names_hold_path = 0;
  form.show();
}

}  // namespace olvaren::evaluation
