// Ocomp_form, the comparison tool: picks a Base and an Edits data file with
// their delineators and header lines, the numbers of records and variables and
// a differences file name, and runs df_comp on them. It is the only form of
// Odiff and one of the tools under the main menu of Olvaren_evaluation.
#ifndef OLVAREN_APP_COMPARISON_OCOMP_FORM_H
#define OLVAREN_APP_COMPARISON_OCOMP_FORM_H

#include <cstdint>
#include <string>

#include "app/shell/delineators.h"
#include "app/shell/ocomp_library.h"
#include "app/ui/ui.h"
#include "workflow/common/shared_state.h"
#include "workflow/comparison/diff_file_name.h"

namespace olvaren::comparison {

class OcompForm : public ui::Form {
 public:
  OcompForm(ui::Program& program, shell::SharedState& state, shell::OcompLibrary& library);

  // The comparison the option buttons choose.
  [[nodiscard]] CompareMode mode() const;
  // 1 while "Match first column" is checked, else 0.
  [[nodiscard]] std::int32_t match_first_col() const { return match_first_col_; }

  ui::Frame mode_row{*this, "mode_row", ""};
  ui::OptionButton t_comp_set{mode_row, "t_comp_set", "True/perturbed comparison"};
  ui::OptionButton i_comp_set{mode_row, "i_comp_set", "Perturbed/Imputed comparison"};
  ui::Frame body{*this, "body", ""};
  ui::Frame file_frames{body, "file_frames", ""};
  ui::Frame folder_row{file_frames, "folder_row", ""};
  ui::Frame Frame3{folder_row, "Frame3", "Directory"};
  ui::DirectoryList Get_dir{Frame3, "Get_dir"};
  ui::Frame Frame4{folder_row, "Frame4", "Results File"};
  ui::FileList Get_results_file{Frame4, "Get_results_file"};
  ui::TextBox Results_file_name_choose{Frame4, "Results_file_name_choose"};
  ui::Frame data_row{file_frames, "data_row", ""};
  ui::Frame f1_frame{data_row, "f1_frame", "Base File"};
  ui::FileList Get_base_file{f1_frame, "Get_base_file"};
  ui::Label Label4{f1_frame, "Label4", "Delineator"};
  ui::ListBox in_del_list{f1_frame, "in_del_list", shell::delineator_items()};
  ui::CheckBox In_head_box{f1_frame, "In_head_box", "Header"};
  ui::Frame f2_frame{data_row, "f2_frame", "Edits File"};
  ui::FileList Get_edits_file{f2_frame, "Get_edits_file"};
  ui::Label Label5{f2_frame, "Label5", "Delineator"};
  ui::ListBox out_del_list{f2_frame, "out_del_list", shell::delineator_items()};
  ui::CheckBox Out_head_box{f2_frame, "Out_head_box", "Header"};
  ui::Frame number_column{body, "number_column", ""};
  ui::Label Label2{number_column, "Label2", "Number of records"};
  ui::TextBox num_rec{number_column, "num_rec"};
  ui::Label Label3{number_column, "Label3", "Number of Variables"};
  ui::TextBox num_var{number_column, "num_var"};
  ui::CheckBox set_mfc{number_column, "set_mfc", "Match first column"};
  ui::CommandButton Go_compare{number_column, "Go_compare", "Compare"};
  ui::Label Label6{number_column, "Label6", "Number of Changes"};
  ui::TextBox Num_edits_text{number_column, "Num_edits_text"};
  ui::CommandButton go_out{number_column, "go_out", "Exit"};
  ui::Picture Image1{number_column, "Image1"};

 protected:
  void on_load() override;

 private:
  void mode_click(const char* base_caption, const char* edits_caption);
  void Get_dir_change();
  void Get_base_file_click();
  void Get_edits_file_click();
  void Get_results_file_click();
  void Results_file_name_choose_change();
  bool converted_instead(ui::FileList& list, ui::FileList& other, ui::ListBox& delineator,
                         ui::CheckBox& header);
  void number_change(const ui::TextBox& box, std::int32_t& number, const char* message);
  void go_out_click();
  void Go_compare_click();
  // pert_diff_file in true/perturbed mode, imp_diff_file in perturbed/imputed mode.
  std::string& diff_file_of_mode();

  shell::SharedState& state_;
  shell::OcompLibrary& library_;
  std::int32_t match_first_col_ = 0;
};

}  // namespace olvaren::comparison

#endif
