#include "app/comparison/ocomp_form.h"

#include <optional>

#include "app/shell/converted_pick.h"
#include "app/shell/folder_names.h"
#include "workflow/common/number_text.h"
#include "workflow/common/output_guard.h"
#include "workflow/comparison/compare_messages.h"

namespace olvaren::comparison {
namespace {

// The name without the blanks before and after it.
std::string without_outer_blanks(const std::string& name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// The list's Click: the code of the selected entry, or the code as it was.
void take_delineator(const ui::ListBox& list, std::int32_t& code) {
  if (const std::optional<std::int32_t> chosen = shell::delineator_code(list.selected_text())) {
    code = *chosen;
  }
}

}  // namespace

OcompForm::OcompForm(ui::Program& program, shell::SharedState& state, shell::OcompLibrary& library)
    : Form(program, "Ocomp_form", "Olvaren Comparison Program"), state_(state), library_(library) {
  for (ui::Frame* row : {&mode_row, &body, &folder_row, &data_row}) {
    row->set_arrangement(ui::Arrangement::kRow);
  }
  i_comp_set.set_value(true);  // selected before its Click is wired: raises nothing

  t_comp_set.on_click = [this] { mode_click("True data file", "Perturbed data file"); };
  i_comp_set.on_click = [this] { mode_click("Perturbed data file", "Imputed data file"); };
  Get_dir.on_change = [this] { Get_dir_change(); };
  Get_base_file.on_click = [this] { Get_base_file_click(); };
  Get_edits_file.on_click = [this] { Get_edits_file_click(); };
  Get_results_file.on_click = [this] { Get_results_file_click(); };
  Results_file_name_choose.on_change = [this] { Results_file_name_choose_change(); };
  in_del_list.on_click = [this] { take_delineator(in_del_list, state_.delin_code); };
  out_del_list.on_click = [this] { take_delineator(out_del_list, state_.out_delin_code); };
  num_rec.on_change = [this] {
    number_change(num_rec, state_.num_obs, "Error number of records must be > 0");
  };
  num_var.on_change = [this] {
    number_change(num_var, state_.num_vars, "Error number of variables must be > 0");
  };
  set_mfc.on_click = [this] { match_first_col_ = set_mfc.checked() ? 1 : 0; };
  Go_compare.on_click = [this] { Go_compare_click(); };
  go_out.on_click = [this] { go_out_click(); };
}

CompareMode OcompForm::mode() const {
  return t_comp_set.value() ? CompareMode::kTruePerturbed : CompareMode::kPerturbedImputed;
}

std::string& OcompForm::diff_file_of_mode() {
  return mode() == CompareMode::kTruePerturbed ? state_.pert_diff_file : state_.imp_diff_file;
}

void OcompForm::on_load() {
  state_.base_file_name.clear();
  state_.edits_file_name.clear();
  state_.results_file_name.clear();
  if (state_.from_menu == 1) {
    // Under the menu the data description of the summary tool stays.
    state_.out_delin_code = state_.delin_code;
  } else {
    state_.num_obs = 0;
    state_.num_vars = 0;
    state_.delin_code = 0;
    state_.out_delin_code = 0;
  }
  in_del_list.set_selected_index(state_.delin_code);
  out_del_list.set_selected_index(state_.out_delin_code);
  match_first_col_ = 0;
  f1_frame.set_caption("Perturbed data file");
  f2_frame.set_caption("Imputed file");
}

void OcompForm::mode_click(const char* base_caption, const char* edits_caption) {
  f1_frame.set_caption(base_caption);
  f2_frame.set_caption(edits_caption);
  Get_base_file_click();
}

void OcompForm::Get_dir_change() {
  for (ui::FileList* list : {&Get_base_file, &Get_edits_file, &Get_results_file}) {
    list->set_path(Get_dir.path());
  }
  state_.work_path = Get_dir.path();
}

// A file of a statistics package picked as a data file is converted and its
// converted data file picked instead: comma-delimited with a header line.
bool OcompForm::converted_instead(ui::FileList& list, ui::FileList& other, ui::ListBox& delineator,
                                  ui::CheckBox& header) {
  const shell::PickedFile picked =
      shell::convert_picked_file(list, program(), {&other, &Get_results_file});
  if (picked == shell::PickedFile::kConverted) {
    delineator.select_text("Comma");
    header.set_value(ui::CheckValue::kChecked);
  }
  // A semicolon file's conversion keeps its first line, names or a record.
  if (picked == shell::PickedFile::kSemicolonsConverted) delineator.select_text("Comma");
  return picked != shell::PickedFile::kAsItIs;
}

void OcompForm::Get_base_file_click() {
  if (converted_instead(Get_base_file, Get_edits_file, in_del_list, In_head_box)) return;
  const std::string bare = Get_base_file.file_name();
  state_.base_file_name = bare;
  state_.id_file = bare;
  state_.results_file_name = diff_file_name_for(bare, mode());
  Results_file_name_choose.set_text(state_.results_file_name);
  diff_file_of_mode() = state_.results_file_name;
  state_.base_file_name = shell::in_folder(Get_base_file.path(), bare);
}

void OcompForm::Get_edits_file_click() {
  if (converted_instead(Get_edits_file, Get_base_file, out_del_list, Out_head_box)) return;
  state_.edits_file_name = shell::in_folder(Get_edits_file.path(), Get_edits_file.file_name());
}

void OcompForm::Get_results_file_click() {
  state_.results_file_name = Get_results_file.file_name();
  Results_file_name_choose.set_text(state_.results_file_name);
}

void OcompForm::Results_file_name_choose_change() {
  state_.results_file_name = Results_file_name_choose.text();
  diff_file_of_mode() = state_.results_file_name;
}

void OcompForm::number_change(const ui::TextBox& box, std::int32_t& number, const char* message) {
  const std::optional<std::int32_t> value = shell::integer_value(box.text());
  // A number that does not fit in 32 bits is refused as one below 1 is, and
  // the number set before stays.
  if (!value) {
    program().message(message);
    return;
  }
  number = *value;
  if (number <= 0 && !box.text().empty()) program().message(message);
}

void OcompForm::go_out_click() {
  if (state_.from_menu == 1) {
    hide();
  } else {
    program().end();
  }
}

void OcompForm::Go_compare_click() {
  if (state_.num_obs <= 0) return program().message("Number of records must be set");
  if (state_.num_vars <= 0) return program().message("Number of variables must be set");
  if (state_.base_file_name.empty()) return program().message("Set Base file");
  if (state_.edits_file_name.empty()) return program().message("Set Edits file");
  if (state_.results_file_name.empty()) return program().message("Set Results file");
  // The differences file always goes into the Base file's folder.
  state_.results_file_name = shell::in_folder(
      Get_base_file.path(), shell::last_component(without_outer_blanks(state_.results_file_name)));
  if (state_.edits_file_name == state_.base_file_name) {
    return program().message("Base file is the same as Edits file");
  }
  // The same file under another name (a link, "./") is refused as well.
  if (state_.results_file_name == state_.base_file_name ||
      state_.results_file_name == state_.edits_file_name ||
      shell::input_named_by(state_.results_file_name,
                            {state_.base_file_name, state_.edits_file_name})
          .has_value()) {
    return program().message("Error: Results file must not be Base/Edits file");
  }

  ComparisonRequest request;
  request.base_file = state_.base_file_name.c_str();
  request.edits_file = state_.edits_file_name.c_str();
  request.diff_file = state_.results_file_name.c_str();
  request.num_records = state_.num_obs;
  request.num_vars = state_.num_vars;
  request.base_header = In_head_box.checked() ? 1 : 0;
  request.base_delin = state_.delin_code;
  request.edits_header = Out_head_box.checked() ? 1 : 0;
  request.edits_delin = state_.out_delin_code;
  request.match_first = match_first_col_;
  std::int32_t count = 0;
  std::optional<ErrorPair> outcome;
  {
    const ui::BusyCursor busy(program());
    outcome = library_.compare(request, count);
  }
  if (!outcome) return;  // no library: the program has ended
  if (!outcome->ok()) {
    program().message(
        compare_error_message(outcome->code, outcome->item, state_.results_file_name));
  }
  Num_edits_text.set_text(shell::signed_number_text(count));
  // The new differences file shows in the lists of the folder it went into.
  for (ui::FileList* list : {&Get_base_file, &Get_edits_file, &Get_results_file}) list->refresh();
}

}  // namespace olvaren::comparison
