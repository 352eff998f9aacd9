// set_var_form, the variable information editor: the numbers of observations
// and variables, each variable's name, type and category codes, the
// delineator, header, bound, weights and results file of the data file, all
// straight into the shared state; "Save Options file" writes them out.
#ifndef OLVAREN_APP_SUMMARY_SET_VAR_FORM_H
#define OLVAREN_APP_SUMMARY_SET_VAR_FORM_H

#include "app/summary/program_messages.h"
#include "app/ui/ui.h"
#include "workflow/common/shared_state.h"

namespace olvaren::summary {

class SetVarForm : public ui::Form {
 public:
  SetVarForm(ui::Program& program, shell::SharedState& state);

  // "load" of the Summary form: reads the options file into this editor's
  // controls, whose own handling stores each value. True when it was read whole.
  bool read_options_file();

  ui::Label Label5{*this, "Label5", "Variable information", ui::LabelFont{{}, 0, true, false}};
  ui::Frame columns{*this, "columns", ""};
  ui::Frame variables_column{columns, "variables_column", ""};
  ui::TextBox set_n{variables_column, "set_n"};
  ui::TextBox set_m{variables_column, "set_m"};
  ui::ListBox var_list{variables_column, "var_list"};
  ui::TextBox set_var_name{variables_column, "set_var_name"};
  ui::Frame type_group{variables_column, "type_group", ""};
  ui::OptionButton set_cnt{type_group, "set_cnt", "Continuous"};
  ui::OptionButton set_ord{type_group, "set_ord", "Ordinal"};
  ui::OptionButton set_nom{type_group, "set_nom", "Nominal"};
  ui::TextBox set_cat_list{variables_column, "set_cat_list"};
  ui::Frame file_column{columns, "file_column", ""};
  ui::Frame Frame2{file_column, "Frame2", "Data File description"};
  ui::OptionButton set_no_wts{Frame2, "set_no_wts", "No Weights"};
  ui::OptionButton get_wts_file{Frame2, "get_wts_file", "Weights file"};
  ui::TextBox set_wts_file{Frame2, "set_wts_file"};
  ui::OptionButton get_wts_var{Frame2, "get_wts_var", "Weights Variable"};
  ui::TextBox set_wts_var{Frame2, "set_wts_var"};
  ui::ListBox delin_lst{Frame2, "delin_lst"};
  ui::CheckBox set_header{Frame2, "set_header", ""};
  ui::Frame Frame3{file_column, "Frame3", "Valid value lower bound"};
  ui::TextBox set_na_bound{Frame3, "set_na_bound", "0"};
  ui::TextBox set_sum_file{file_column, "set_sum_file"};
  ui::Frame Frame1{file_column, "Frame1", "Option file name"};
  ui::TextBox opt_file_name{Frame1, "opt_file_name"};
  ui::CommandButton save_info{Frame1, "save_info", "Save Options file"};
  ui::CommandButton close_form{*this, "close_form", "Close"};

 protected:
  void on_load() override;

 private:
  class OptionsOnForm;

  // cur_var = 0, and the list shows the names of every variable.
  void refill_variable_list();
  void list_names_again();
  void set_m_change();
  void var_list_click();
  void set_var_name_change();
  // The type option of a type: 2 ordinal, 3 nominal, any other continuous.
  ui::OptionButton& type_option(std::int32_t type);
  void type_click(std::int32_t type);
  void set_cat_list_change();
  void set_no_wts_click();
  void get_wts_file_click();
  void get_wts_var_click();
  void set_wts_var_change();

  shell::SharedState& state_;
  ProgramMessages messages_;
  // True while the options-file reader selects "Weights Variable".
  bool showing_loaded_weights_ = false;
};

}  // namespace olvaren::summary

#endif
