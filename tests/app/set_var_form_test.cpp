// set_var_form through the control model: its controls, and every handler
// with the editor's edge cases (numbers, variables, names, types, categories,
// weights, delineator, header, bound, file names, Close).
#include "app/summary/set_var_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/summary/summary_program.h"
#include "app/ui/ui.h"
#include "tests/support/options_file_cases.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace olvaren;
using Strings = std::vector<std::string>;

constexpr const char* kOutOfRange =
    "Number out of range: a whole number from -2147483648 to 2147483647 is needed";

class Editor : public ::testing::Test {
 protected:
  Editor() { tool.start(); }

  // Types text into a box one keystroke at a time, as the user does.
  static void type_into(ui::TextBox& box, const std::string& text) {
    for (std::size_t i = 1; i <= text.size(); ++i) box.set_text(text.substr(0, i));
  }
  Strings take_messages() {
    Strings messages = host.messages;
    host.messages.clear();
    return messages;
  }

  ui::RecordingHost host;
  summary::SummaryProgram tool{host, OCOMP_DLL_FOLDER};
  summary::SetVarForm& editor = tool.set_var_form;
  shell::SharedState& state = tool.state;
};

TEST_F(Editor, HasItsControlsInTheirInitialState) {
  EXPECT_EQ(editor.caption(), "Variable Type");
  EXPECT_TRUE(editor.loaded());
  EXPECT_FALSE(editor.visible());
  EXPECT_EQ(editor.Label5.caption(), "Variable information");
  const struct {
    ui::Control* control;
    const char* label;
  } labels[] = {{&editor.set_n, "Number of observations"}, {&editor.set_m, "Number of variables"},
                {&editor.var_list, "Variables"},           {&editor.set_var_name, "Variable Name"},
                {&editor.set_cat_list, "Categories"},      {&editor.delin_lst, "Delineator"},
                {&editor.set_header, "Header present"},    {&editor.set_sum_file, "Results file"}};
  for (const auto& l : labels) EXPECT_EQ(l.control->label(), l.label) << l.control->name();
  EXPECT_EQ(editor.set_cnt.caption(), "Continuous");
  EXPECT_EQ(editor.set_ord.caption(), "Ordinal");
  EXPECT_EQ(editor.set_nom.caption(), "Nominal");
  EXPECT_TRUE(editor.set_cnt.value());
  EXPECT_FALSE(editor.set_ord.value() || editor.set_nom.value());
  EXPECT_EQ(editor.Frame2.caption(), "Data File description");
  EXPECT_EQ(editor.set_no_wts.caption(), "No Weights");
  EXPECT_EQ(editor.get_wts_file.caption(), "Weights file");
  EXPECT_EQ(editor.get_wts_var.caption(), "Weights Variable");
  EXPECT_TRUE(editor.set_no_wts.value());
  EXPECT_FALSE(editor.get_wts_file.value() || editor.get_wts_var.value());
  EXPECT_FALSE(editor.set_cat_list.visible());
  EXPECT_FALSE(editor.set_wts_file.visible());
  EXPECT_FALSE(editor.set_wts_var.visible());
  EXPECT_EQ(editor.delin_lst.items(), (Strings{"Space", "Tab", "Comma"}));
  EXPECT_EQ(editor.delin_lst.selected_index(), -1);
  EXPECT_EQ(editor.set_header.caption(), "");
  EXPECT_EQ(editor.set_header.value(), ui::CheckValue::kClear);
  EXPECT_EQ(editor.Frame3.caption(), "Valid value lower bound");
  EXPECT_EQ(editor.set_na_bound.text(), "0");
  EXPECT_EQ(editor.Frame1.caption(), "Option file name");
  EXPECT_EQ(editor.save_info.caption(), "Save Options file");
  EXPECT_EQ(editor.close_form.caption(), "Close");
  for (ui::TextBox* box : {&editor.set_n, &editor.set_m, &editor.set_var_name, &editor.set_sum_file,
                           &editor.opt_file_name}) {
    EXPECT_EQ(box->text(), "") << box->name();
  }
  EXPECT_EQ(state.na_bound, 0.0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Editor, NumberOfVariablesMakesTheTablesAfreshWithDefaultNames) {
  editor.set_m.set_text("3");
  EXPECT_EQ(state.num_vars, 3);
  EXPECT_EQ(editor.var_list.items(), (Strings{"Var  1", "Var  2", "Var  3"}));
  EXPECT_EQ(state.var_types, (std::vector<std::int32_t>{1, 1, 1}));
  EXPECT_EQ(state.cat_counts, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(state.cat_values.size(), 300u);
  EXPECT_EQ(state.cur_var, 0);

  // The per-variable controls act on variable 0; a name shows in the list.
  editor.set_var_name.set_text("id");
  EXPECT_EQ(editor.var_list.items(), (Strings{"id", "Var  2", "Var  3"}));
  editor.var_list.set_selected_index(2);
  editor.set_ord.click();
  type_into(editor.set_var_name, "grade");
  EXPECT_EQ(state.var_names, (Strings{"id", "Var  2", "grade"}));
  EXPECT_EQ(editor.var_list.selected_index(), -1);  // the rebuilt list shows no selection
  EXPECT_EQ(state.cur_var, 2);

  // Every change discards what was entered; an empty box keeps the number held.
  editor.set_m.set_text("");
  EXPECT_EQ(state.num_vars, 3);
  EXPECT_EQ(editor.var_list.items(), (Strings{"Var  1", "Var  2", "Var  3"}));
  EXPECT_EQ(state.var_types[2], 1);

  editor.set_m.set_text("0");
  EXPECT_EQ(take_messages(), Strings{"Error: number of variables < 1"});
  EXPECT_EQ(state.num_vars, 0);
  EXPECT_TRUE(state.var_names.empty());
  EXPECT_EQ(editor.var_list.count(), 0);

  editor.set_m.set_text("2");
  editor.set_m.set_text("99999999999");
  EXPECT_EQ(take_messages(), Strings{kOutOfRange});
  EXPECT_EQ(state.num_vars, 2);
  EXPECT_EQ(editor.var_list.count(), 2);
}

// A name that no file could hold is refused at the keystroke that makes it;
// the box shows the name held again.
TEST_F(Editor, RefusesANameThatNoFileCouldHold) {
  editor.set_m.set_text("2");
  editor.set_var_name.set_text("in\tcome");
  EXPECT_EQ(take_messages(), Strings{"Variable name holds a tab, variable =  1"});
  EXPECT_EQ(state.var_names[0], "Var  1");
  EXPECT_EQ(editor.set_var_name.text(), "Var  1");
  editor.set_var_name.set_text("-x");
  EXPECT_EQ(take_messages(),
            Strings{"Variable name begins with =, +, - or @, which a spreadsheet takes for a "
                    "formula, variable =  1"});
  EXPECT_EQ(editor.var_list.items(), (Strings{"Var  1", "Var  2"}));
  editor.set_var_name.set_text("x-1");
  EXPECT_TRUE(take_messages().empty());
  EXPECT_EQ(editor.var_list.items(), (Strings{"x-1", "Var  2"}));
}

TEST_F(Editor, NumberOfObservations) {
  const struct {
    const char* text;
    std::int32_t num_obs;
    Strings messages;
  } cases[] = {
      {"250", 250, {}},
      {"", 250, {}},
      {"0", 0, {"Error: number of observations < 1"}},
      {"-3", -3, {"Error: number of observations < 1"}},
      {"2.5", 2, {}},
      {" 1 2 x", 12, {}},
      {"3000000000", 12, {kOutOfRange}},
  };
  for (const auto& c : cases) {
    editor.set_n.set_text(c.text);
    EXPECT_EQ(state.num_obs, c.num_obs) << c.text;
    EXPECT_EQ(take_messages(), c.messages) << c.text;
  }
}

TEST_F(Editor, CategoriesAreParsedAtEachKeystrokeAndShownWhenTheVariableIsPicked) {
  editor.set_m.set_text("3");
  editor.var_list.set_selected_index(1);
  editor.set_ord.click();
  EXPECT_TRUE(editor.set_cat_list.visible());
  type_into(editor.set_cat_list, "1 2 3");
  EXPECT_EQ(state.var_types[1], 2);
  EXPECT_EQ(state.cat_counts[1], 3);
  EXPECT_EQ(
      (std::vector<std::int32_t>(state.cat_values.begin() + 100, state.cat_values.begin() + 103)),
      (std::vector<std::int32_t>{1, 2, 3}));

  editor.var_list.set_selected_index(2);
  editor.set_nom.click();
  type_into(editor.set_cat_list, "7,8");

  // Picking the continuous variable, then the ordinal one, shows its codes.
  editor.var_list.set_selected_index(0);
  EXPECT_TRUE(editor.set_cnt.value());
  EXPECT_FALSE(editor.set_cat_list.visible());
  EXPECT_EQ(editor.set_cat_list.text(), "");
  editor.var_list.set_selected_index(1);
  EXPECT_TRUE(editor.set_ord.value());
  EXPECT_TRUE(editor.set_cat_list.visible());
  EXPECT_EQ(editor.set_cat_list.text(), "1,2,3");
  EXPECT_EQ(state.cat_counts[1], 3);
  // The other categorical variable shows its own codes; neither changed.
  editor.var_list.set_selected_index(2);
  EXPECT_TRUE(editor.set_nom.value());
  EXPECT_EQ(editor.set_cat_list.text(), "7,8");
  EXPECT_EQ(state.cat_counts, (std::vector<std::int32_t>{0, 3, 2}));
  EXPECT_EQ(state.cat_values[200], 7);
  EXPECT_EQ(state.cat_values[201], 8);

  // Switching to continuous keeps the codes in the tables.
  editor.set_cnt.click();
  EXPECT_EQ(state.var_types[2], 1);
  EXPECT_FALSE(editor.set_cat_list.visible());
  EXPECT_EQ(state.cat_counts[2], 2);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Editor, MoreThanAHundredCategoriesChangeNothing) {
  editor.set_m.set_text("1");
  editor.set_ord.click();
  editor.set_cat_list.set_text("4 5");
  std::string codes;
  for (int k = 1; k <= 101; ++k) codes += std::to_string(k) + ",";
  editor.set_cat_list.set_text(codes);
  EXPECT_EQ(take_messages(), Strings{"Too many categories: a variable has at most 100"});
  EXPECT_EQ(state.cat_counts[0], 2);
  EXPECT_EQ(state.cat_values[0], 4);
  editor.set_cat_list.set_text("1,99999999999");
  EXPECT_EQ(take_messages(), Strings{kOutOfRange});
  EXPECT_EQ(state.cat_counts[0], 2);
}

TEST_F(Editor, PerVariableControlsDoNothingBeforeTheTablesExist) {
  editor.set_var_name.set_text("x");
  editor.set_ord.click();
  editor.set_cat_list.set_text("1 2");
  editor.set_nom.click();
  editor.set_cnt.click();
  EXPECT_TRUE(state.var_names.empty());
  EXPECT_TRUE(state.cat_values.empty());
  EXPECT_EQ(editor.var_list.count(), 0);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Editor, WeightsOptionsAndTheWeightsVariable) {
  editor.set_m.set_text("3");
  editor.get_wts_var.click();
  EXPECT_TRUE(editor.set_wts_var.visible());
  EXPECT_FALSE(editor.set_wts_file.visible());
  EXPECT_FALSE(editor.set_no_wts.value() || editor.get_wts_file.value());
  EXPECT_EQ(state.use_weights, -2);  // the option takes its empty box: not set
  const struct {
    const char* text;
    std::int32_t use_weights;
    Strings messages;
  } cases[] = {
      {"0", -2, {"Weight variable < 1"}},
      {"", -2, {}},
      {"2", 2, {}},
      {"4", -2, {"Weight variable > number of variables"}},
      {"3", 3, {}},
      {"99999999999", 3, {kOutOfRange}},
  };
  for (const auto& c : cases) {
    editor.set_wts_var.set_text(c.text);
    EXPECT_EQ(state.use_weights, c.use_weights) << c.text;
    EXPECT_EQ(take_messages(), c.messages) << c.text;
  }

  editor.get_wts_file.click();
  EXPECT_EQ(state.use_weights, -1);
  EXPECT_TRUE(editor.set_wts_file.visible());
  EXPECT_TRUE(editor.set_wts_var.visible());  // left as it was
  EXPECT_FALSE(editor.get_wts_var.value());
  type_into(editor.set_wts_file, "w.txt");
  EXPECT_EQ(state.weights_file_name, "w.txt");

  editor.set_no_wts.click();
  EXPECT_EQ(state.use_weights, 0);
  EXPECT_FALSE(editor.set_wts_file.visible() || editor.set_wts_var.visible());
  EXPECT_FALSE(editor.get_wts_file.value());
}

TEST_F(Editor, DelineatorHeaderBoundAndFileNames) {
  for (std::int32_t code : {2, 0, 1}) {
    editor.delin_lst.set_selected_index(code);
    EXPECT_EQ(state.delin_code, code);
  }
  editor.set_header.click();
  EXPECT_EQ(state.header_flag, 1);
  editor.set_header.set_value(ui::CheckValue::kIndeterminate);
  EXPECT_EQ(state.header_flag, 2);
  editor.set_header.set_value(ui::CheckValue::kClear);
  EXPECT_EQ(state.header_flag, 0);

  const struct {
    const char* text;
    double na_bound;
    Strings messages;
  } bounds[] = {
      {"-999", -999.0, {}}, {"", -999.0, {}},        {".5", 0.5, {}},
      {"1,5", 1.0, {}},     {"-1.25D2", -125.0, {}}, {"1e999", -125.0, {"Number out of range"}},
  };
  for (const auto& b : bounds) {
    editor.set_na_bound.set_text(b.text);
    EXPECT_EQ(state.na_bound, b.na_bound) << b.text;
    EXPECT_EQ(take_messages(), b.messages) << b.text;
  }

  editor.set_sum_file.set_text("survey_sst.txt");
  editor.opt_file_name.set_text("survey_ss_opt.txt");
  EXPECT_EQ(state.sum_file_name, "survey_sst.txt");
  EXPECT_EQ(state.options_save_name, "survey_ss_opt.txt");

  editor.show();
  editor.close_form.click();
  EXPECT_FALSE(editor.visible());
  EXPECT_EQ(state.sum_file_name, "survey_sst.txt");
}

TEST_F(Editor, SaveChecksTheDescriptionFirst) {
  editor.save_info.click();
  EXPECT_EQ(take_messages(), Strings{"Data file not set"});
  state.data_file_name = "survey.dat";
  editor.save_info.click();
  EXPECT_EQ(take_messages(), Strings{"Number of variables not set"});
  editor.set_m.set_text("2");
  editor.save_info.click();
  EXPECT_EQ(take_messages(), Strings{"Number of observations not set"});
}

// Save writes only what load reads back.
TEST_F(Editor, SaveRefusesWhatLoadWouldRefuse) {
  const olvaren::testing::TempDir dir;
  const std::string saved = dir.path("survey_ss_opt.txt");
  state.data_file_name = dir.path("survey.dat");
  editor.set_sum_file.set_text(dir.path("survey_sst.txt"));
  editor.opt_file_name.set_text(saved);
  editor.set_n.set_text("5");
  editor.delin_lst.set_selected_index(0);
  editor.set_m.set_text("-1");
  EXPECT_EQ(take_messages(), Strings{"Error: number of variables < 1"});
  editor.save_info.click();
  EXPECT_EQ(take_messages(), Strings{"Number of variables not valid"});
  EXPECT_FALSE(olvaren::testing::file_exists(saved));

  editor.set_m.set_text("2");
  editor.var_list.set_selected_index(1);
  editor.set_nom.click();
  editor.save_info.click();
  EXPECT_EQ(take_messages(), Strings{"Categories not set, variable =  2"});
  EXPECT_FALSE(olvaren::testing::file_exists(saved));

  editor.set_cat_list.set_text("1 2");
  editor.save_info.click();
  EXPECT_TRUE(host.messages.empty());
  tool.Summary_form.set_inp_opt.set_text(saved);
  tool.Summary_form.load_inp_file.click();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(state.cat_counts[1], 2);
}

// Selecting "Weights Variable" while a file is read takes the file's number,
// not the one the box showed before (no message for that old number).
TEST_F(Editor, LoadSelectsTheWeightsVariableWithTheFilesNumber) {
  editor.set_m.set_text("6");
  editor.get_wts_var.click();
  editor.set_wts_var.set_text("6");
  editor.set_no_wts.click();
  const olvaren::testing::TempDir dir;
  tool.Summary_form.set_inp_opt.set_text(dir.write(
      "w2.txt", olvaren::testing::survey_with("//Use weights\n 0 ", "//Use weights\n 2 ")));
  tool.Summary_form.load_inp_file.click();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(editor.get_wts_var.value());
  EXPECT_EQ(editor.set_wts_var.text(), "2");
  EXPECT_EQ(state.use_weights, 2);
}

TEST(EditorLoad, EachReaderMessageAndStopShowsThroughTheControls) {
  const olvaren::testing::TempDir dir;
  const std::string path = dir.path("case.txt");
  for (const auto& c : olvaren::testing::reader_cases(path)) {
    dir.write("case.txt", c.contents);
    ui::RecordingHost host;
    summary::SummaryProgram tool(host, OCOMP_DLL_FOLDER);
    tool.start();
    tool.Summary_form.set_inp_opt.set_text(path);
    tool.Summary_form.load_inp_file.click();
    const summary::SetVarForm& editor = tool.set_var_form;
    EXPECT_EQ(host.messages, c.messages) << c.what;
    EXPECT_EQ(editor.opt_file_name.text(), path) << c.what;
    EXPECT_EQ(tool.state.data_file_name,
              olvaren::testing::as_read_from(path, "D:\\data\\survey.dat"))
        << c.what;
    EXPECT_EQ(tool.state.num_obs, c.num_obs) << c.what;
    EXPECT_EQ(tool.state.num_vars, c.num_vars) << c.what;
    EXPECT_EQ(tool.state.delin_code, c.delin_code.value_or(-1)) << c.what;
    EXPECT_EQ(tool.state.sum_file_name, c.sum_file) << c.what;
    EXPECT_EQ(tool.state.names_hold_path, 1) << c.what;
    // Only a whole reading shows the results file in the editor.
    EXPECT_EQ(editor.set_sum_file.text(), c.complete ? c.sum_file : "") << c.what;
    if (c.num_obs != 0) {
      EXPECT_EQ(editor.set_n.text(), (c.num_obs < 0 ? "" : " ") + std::to_string(c.num_obs))
          << c.what;
    }
    if (c.complete) {
      EXPECT_EQ(editor.var_list.items(), (Strings{"age", "sex"})) << c.what;
      EXPECT_EQ(editor.set_header.value_code(),
                c.messages == Strings{"Header indicator not valid"} ? 2 : 1)
          << c.what;
    }
  }
}

}  // namespace
