#include "app/summary/set_var_form.h"

#include "workflow/summary/category_list.h"
#include "workflow/summary/editor_fields.h"
#include "workflow/summary/file_names.h"
#include "workflow/summary/options_file.h"
#include "workflow/summary/output_checks.h"

namespace olvaren::summary {

// The reader's view on the editor: each value is put into its control, which
// runs that control's own handling.
class SetVarForm::OptionsOnForm : public OptionsView {
 public:
  explicit OptionsOnForm(SetVarForm& form) : form_(form) {}

  void message(const std::string& text) override { form_.program().message(text); }
  void show_options_name(const std::string& text) override { form_.opt_file_name.set_text(text); }
  void show_observations(const std::string& text) override { form_.set_n.set_text(text); }
  void show_variables(const std::string& text) override { form_.set_m.set_text(text); }
  bool select_delineator(std::int32_t code) override {
    if (code < -1 || code >= form_.delin_lst.count()) return false;
    return form_.delin_lst.set_selected_index(code);
  }
  void show_na_bound(const std::string& text) override { form_.set_na_bound.set_text(text); }
  bool show_header(std::int32_t value) override {
    if (value < 0 || value > 2) return false;
    form_.set_header.set_value(static_cast<ui::CheckValue>(value));
    return true;
  }
  void select_no_weights() override { form_.set_no_wts.set_value(true); }
  void select_weights_file() override { form_.get_wts_file.set_value(true); }
  void select_weights_variable() override {
    // The reader shows the file's number in the box next, so the option does
    // not take the number the box showed before.
    form_.showing_loaded_weights_ = true;
    form_.get_wts_var.set_value(true);
    form_.showing_loaded_weights_ = false;
  }
  void show_weights_file(const std::string& text) override { form_.set_wts_file.set_text(text); }
  void show_weights_variable(const std::string& text) override {
    // The box's handling decides use_weights even when it shows the text already.
    if (form_.set_wts_var.text() == text) {
      form_.set_wts_var_change();
    } else {
      form_.set_wts_var.set_text(text);
    }
  }
  void refill_variable_list() override { form_.refill_variable_list(); }
  void show_sum_file(const std::string& text) override { form_.set_sum_file.set_text(text); }

 private:
  SetVarForm& form_;
};

SetVarForm::SetVarForm(ui::Program& program, shell::SharedState& state)
    : Form(program, "set_var_form", "Variable Type"), state_(state), messages_(program) {
  columns.set_arrangement(ui::Arrangement::kRow);
  type_group.set_arrangement(ui::Arrangement::kRow);
  set_n.set_label("Number of observations");
  set_m.set_label("Number of variables");
  var_list.set_label("Variables");
  set_var_name.set_label("Variable Name");
  set_cat_list.set_label("Categories");
  delin_lst.set_label("Delineator");
  set_header.set_label("Header present");
  set_sum_file.set_label("Results file");
  // The initial states, set before any handler is attached.
  set_cnt.set_value(true);
  set_no_wts.set_value(true);
  set_cat_list.set_visible(false);
  set_wts_file.set_visible(false);
  set_wts_var.set_visible(false);

  set_n.on_change = [this] { take_observations(state_, set_n.text(), messages_); };
  set_m.on_change = [this] { set_m_change(); };
  var_list.on_click = [this] { var_list_click(); };
  set_var_name.on_change = [this] { set_var_name_change(); };
  set_cnt.on_click = [this] { type_click(1); };
  set_ord.on_click = [this] { type_click(2); };
  set_nom.on_click = [this] { type_click(3); };
  set_cat_list.on_change = [this] { set_cat_list_change(); };
  set_no_wts.on_click = [this] { set_no_wts_click(); };
  get_wts_file.on_click = [this] { get_wts_file_click(); };
  get_wts_var.on_click = [this] { get_wts_var_click(); };
  set_wts_file.on_change = [this] { state_.weights_file_name = set_wts_file.text(); };
  set_wts_var.on_change = [this] { set_wts_var_change(); };
  delin_lst.on_click = [this] { state_.delin_code = delin_lst.selected_index(); };
  set_header.on_click = [this] { state_.header_flag = set_header.value_code(); };
  set_na_bound.on_change = [this] { take_na_bound(state_, set_na_bound.text(), messages_); };
  set_sum_file.on_change = [this] { state_.sum_file_name = set_sum_file.text(); };
  opt_file_name.on_change = [this] { state_.options_save_name = opt_file_name.text(); };
  save_info.on_click = [this] {
    // Saving never replaces the data or a file that is not an options file.
    const Clash clash = options_file_clash(full_name(state_, state_.options_save_name), state_);
    if (clash != Clash::kNone) return messages_.message(options_file_message(clash));
    (void)write_options_file(state_, messages_);
  };
  close_form.on_click = [this] { hide(); };
}

void SetVarForm::on_load() { state_.na_bound = 0.0; }

bool SetVarForm::read_options_file() {
  OptionsOnForm view(*this);
  return summary::read_options_file(state_, view);
}

void SetVarForm::refill_variable_list() {
  state_.cur_var = 0;
  list_names_again();
}

void SetVarForm::list_names_again() {
  var_list.clear();
  const std::int32_t count = listed_variables(state_);
  for (std::int32_t i = 0; i < count; ++i) {
    var_list.add_item(state_.var_names[static_cast<std::size_t>(i)]);
  }
}

void SetVarForm::set_m_change() {
  // Every change makes the tables afresh, discarding what was entered before.
  if (take_variables(state_, set_m.text(), messages_)) refill_variable_list();
}

void SetVarForm::var_list_click() {
  const std::int32_t picked = var_list.selected_index();
  if (!has_variable(state_, picked)) return;
  state_.cur_var = picked;
  const auto v = static_cast<std::size_t>(picked);
  set_var_name.set_text(state_.var_names[v]);
  // The editor's own changes of the categories box are not parsed.
  state_.skip_cat_change = 1;
  set_cat_list.set_text("");
  const std::int32_t type = state_.var_types[v];
  ui::OptionButton& option = type_option(type);
  for (ui::OptionButton* other : {&set_cnt, &set_ord, &set_nom}) {
    if (other != &option) other->set_value(false);
  }
  option.set_value(true);
  if ((type == 2 || type == 3) && state_.cat_counts[v] > 0) {
    set_cat_list.set_text(category_box_text(state_, picked));
  }
  state_.skip_cat_change = 0;
}

ui::OptionButton& SetVarForm::type_option(std::int32_t type) {
  if (type == 2) return set_ord;
  if (type == 3) return set_nom;
  return set_cnt;
}

void SetVarForm::set_var_name_change() {
  if (!has_variable(state_, state_.cur_var)) return;
  if (!take_variable_name(state_, set_var_name.text(), messages_)) {
    // The box shows the name held again (its Change takes that name anew).
    set_var_name.set_text(state_.var_names[static_cast<std::size_t>(state_.cur_var)]);
    return;
  }
  list_names_again();
}

void SetVarForm::type_click(std::int32_t type) {
  if (!has_variable(state_, state_.cur_var)) return;
  state_.var_types[static_cast<std::size_t>(state_.cur_var)] = type;
  // A continuous variable keeps its codes; they are not used.
  const ui::OptionButton& chosen = type_option(type);
  for (ui::OptionButton* option : {&set_cnt, &set_ord, &set_nom}) {
    if (option != &chosen) option->set_value(false);
  }
  set_cat_list.set_visible(type != 1);
}

void SetVarForm::set_cat_list_change() {
  if (state_.skip_cat_change == 1) return;
  take_category_list(state_, set_cat_list.text(), messages_);
}

void SetVarForm::set_no_wts_click() {
  get_wts_var.set_value(false);
  get_wts_file.set_value(false);
  set_wts_var.set_visible(false);
  set_wts_file.set_visible(false);
  state_.use_weights = 0;
}

void SetVarForm::get_wts_file_click() {
  set_no_wts.set_value(false);
  get_wts_var.set_value(false);
  set_wts_file.set_visible(true);
  state_.use_weights = -1;
}

void SetVarForm::get_wts_var_click() {
  set_no_wts.set_value(false);
  get_wts_file.set_value(false);
  set_wts_var.set_visible(true);
  set_wts_file.set_visible(false);
  // The option takes the number its box shows (an empty box: not set).
  if (!showing_loaded_weights_) set_wts_var_change();
}

void SetVarForm::set_wts_var_change() {
  take_weights_variable(state_, set_wts_var.text(), messages_);
}

}  // namespace olvaren::summary
