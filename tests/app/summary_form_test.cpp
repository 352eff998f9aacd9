// Summary_form through the control model: its controls and Load, the input
// options, file picking alone and under the main menu, "load", "Calculate"
// with its checks, warnings and message table, and both ways of "Exit".
#include "app/summary/summary_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/suite/evaluation_suite.h"
#include "app/summary/summary_program.h"
#include "app/ui/ui.h"
#include "engine/summary/summary_stats.h"
#include "tests/app/recording_library.h"
#include "tests/support/options_file_cases.h"
#include "tests/support/temp_dir.h"
#include "tests/workflow/convert/survey_files.h"
#include "workflow/summary/options_file.h"
#include "workflow/summary/output_checks.h"

namespace {

using namespace olvaren;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;
using Strings = std::vector<std::string>;

std::string example(const char* name) {
  return std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name;
}

class SummaryAlone : public ::testing::Test {
 protected:
  SummaryAlone() { tool.start(); }

  Strings take_messages() {
    Strings messages = host.messages;
    host.messages.clear();
    return messages;
  }
  // Describes the example data in the editor, as the user types it.
  void describe_example_data() {
    editor.set_n.set_text("200");
    editor.set_m.set_text("6");
    const char* names[] = {"id", "age", "income", "region", "education", "hours"};
    for (int v = 0; v < 6; ++v) {
      editor.var_list.set_selected_index(v);
      editor.set_var_name.set_text(names[v]);
    }
    editor.var_list.set_selected_index(3);
    editor.set_nom.click();
    editor.set_cat_list.set_text("1 2 3 4 5");
    editor.var_list.set_selected_index(4);
    editor.set_ord.click();
    editor.set_cat_list.set_text("1,2,3,4");
    editor.delin_lst.set_selected_index(2);
    editor.set_header.click();
  }

  ui::RecordingHost host;
  summary::SummaryProgram tool{host, OCOMP_DLL_FOLDER};
  summary::SummaryForm& form = tool.Summary_form;
  summary::SetVarForm& editor = tool.set_var_form;
  shell::SharedState& state = tool.state;
};

TEST_F(SummaryAlone, HasItsControlsAndLoadLeavesTheDescriptionCleared) {
  EXPECT_EQ(tool.program.title(), "Osummary");
  EXPECT_EQ(tool.program.main_form(), &form);
  EXPECT_EQ(form.caption(), "Olvaren Data Summary Program");
  EXPECT_TRUE(form.visible());
  EXPECT_EQ(form.Frame1.caption(), "Working Directory");
  EXPECT_EQ(form.file_frame.caption(), "Options file");
  EXPECT_EQ(form.set_file_input.caption(), "Variable information from file");
  EXPECT_EQ(form.set_form_input.caption(), "Input/Edit Variable information ");
  EXPECT_TRUE(form.set_file_input.value());
  EXPECT_FALSE(form.set_form_input.value());
  EXPECT_EQ(form.opt_file_frame.caption(), "Options file name");
  EXPECT_EQ(form.load_inp_file.caption(), "load");
  EXPECT_EQ(form.go_calc.caption(), "Calculate");
  EXPECT_EQ(form.go_end.caption(), "Exit");
  EXPECT_EQ(form.set_inp_opt.text(), "");
  EXPECT_EQ(form.File_set.path(), form.Dir_set.path());

  EXPECT_EQ(state.from_menu, 0);
  EXPECT_EQ(state.num_vars, 0);
  EXPECT_EQ(state.num_obs, 0);
  EXPECT_EQ(state.delin_code, -1);
  EXPECT_EQ(state.header_flag, 0);
  EXPECT_EQ(state.use_weights, 0);
  EXPECT_EQ(state.info_from_file, 1);
  EXPECT_EQ(state.names_hold_path, 1);
  EXPECT_EQ(state.work_path, form.Dir_set.path());
  EXPECT_TRUE(editor.loaded());
  EXPECT_FALSE(editor.visible());
}

TEST_F(SummaryAlone, InputOptionsShowTheEditorOrTheOptionsFileName) {
  form.set_form_input.click();
  EXPECT_TRUE(editor.visible());
  EXPECT_FALSE(form.set_file_input.value());
  EXPECT_FALSE(form.opt_file_frame.visible());
  EXPECT_FALSE(form.set_inp_opt.visible());
  EXPECT_EQ(form.file_frame.caption(), "Base data file");
  EXPECT_EQ(state.info_from_file, 0);

  form.set_file_input.click();
  EXPECT_FALSE(editor.visible());
  EXPECT_FALSE(form.set_form_input.value());
  EXPECT_TRUE(form.opt_file_frame.visible() && form.set_inp_opt.visible() &&
              form.load_inp_file.visible());
  EXPECT_EQ(form.file_frame.caption(), "Option file");
  EXPECT_EQ(state.info_from_file, 1);
}

TEST_F(SummaryAlone, PickedFilesCarryTheWorkingFolder) {
  const TempDir dir;
  dir.write("survey.dat", "1 2\r\n");
  dir.write("old_ss_opt.txt", "");
  ASSERT_TRUE(form.Dir_set.set_path(dir.root().string() + "/"));
  EXPECT_EQ(state.work_path, dir.root().string());
  EXPECT_EQ(form.File_set.items(), (Strings{"old_ss_opt.txt", "survey.dat"}));

  ASSERT_TRUE(form.File_set.select_text("old_ss_opt.txt"));
  EXPECT_EQ(state.options_load_name, dir.path("old_ss_opt.txt"));
  EXPECT_EQ(form.set_inp_opt.text(), dir.path("old_ss_opt.txt"));
  EXPECT_EQ(state.options_save_name, dir.path("old_ss_opt.txt"));
  EXPECT_EQ(editor.opt_file_name.text(), dir.path("old_ss_opt.txt"));
  EXPECT_EQ(state.data_file_name, "");

  form.set_form_input.click();
  ASSERT_TRUE(form.File_set.select_text("survey.dat"));
  EXPECT_EQ(state.data_file_name, dir.path("survey.dat"));
  EXPECT_EQ(state.options_save_name, dir.path("survey_ss_opt.txt"));
  EXPECT_EQ(state.options_load_name, dir.path("survey_ss_opt.txt"));
  EXPECT_EQ(state.sum_file_name, dir.path("survey_sst.txt"));
  EXPECT_EQ(editor.opt_file_name.text(), dir.path("survey_ss_opt.txt"));
  EXPECT_EQ(form.set_inp_opt.text(), dir.path("survey_ss_opt.txt"));
  EXPECT_EQ(editor.set_sum_file.text(), dir.path("survey_sst.txt"));
}

TEST_F(SummaryAlone, APickedSpssFileIsConvertedAndDescribesItselfInTheEditor) {
  const TempDir dir;
  olvaren::testing::write_survey(dir.path("survey.sav"), olvaren::testing::SurveyFormat::kSpss);
  ASSERT_TRUE(form.Dir_set.set_path(dir.root().string()));
  form.set_form_input.click();
  const std::string converted =
      "Converted survey.sav: 4 records of 5 variables in survey.csv (comma-delimited, header "
      "line), options file survey_ss_opt.txt, value labels in survey_labels.csv";
  for (int pick = 1; pick <= 2; ++pick) {  // picked again: its earlier conversion is replaced
    ASSERT_TRUE(form.File_set.select_text("survey.sav"));
    const Strings messages = take_messages();
    ASSERT_EQ(messages.size(), 1u) << pick;
    EXPECT_EQ(messages[0].substr(0, messages[0].find('\n')), converted) << pick;
    EXPECT_NE(messages[0].find("\nNote: "), std::string::npos);  // the string variable left out
    EXPECT_EQ(form.File_set.items(),
              (Strings{"survey.csv", "survey.sav", "survey_labels.csv", "survey_ss_opt.txt"}));
    EXPECT_EQ(form.File_set.file_name(), "survey.csv");
  }
  EXPECT_EQ(state.data_file_name, dir.path("survey.csv"));
  EXPECT_EQ(state.options_load_name, dir.path("survey_ss_opt.txt"));
  EXPECT_EQ(state.sum_file_name, dir.path("survey_sst.txt"));
  EXPECT_EQ(editor.set_sum_file.text(), dir.path("survey_sst.txt"));
  // The editor shows the file's own description.
  EXPECT_EQ(editor.set_n.text(), " 4");
  EXPECT_EQ(editor.set_m.text(), " 5");
  EXPECT_EQ(editor.delin_lst.selected_text(), "Comma");
  EXPECT_TRUE(editor.set_header.checked());
  EXPECT_TRUE(editor.get_wts_var.value());
  EXPECT_EQ(editor.set_wts_var.text(), "5");
  EXPECT_EQ(state.use_weights, 5);
  EXPECT_EQ(editor.var_list.items(),
            (Strings{"record", "region", "satisfaction", "household_income_last_year", "wt"}));
  const struct {
    int variable;
    const ui::OptionButton* type;
    const char* codes;
  } variables[] = {{0, &editor.set_cnt, ""},
                   {1, &editor.set_nom, "1,2,3"},
                   {2, &editor.set_ord, "1,2,3,4,5"},
                   {3, &editor.set_cnt, ""},
                   {4, &editor.set_cnt, ""}};
  for (const auto& v : variables) {
    editor.var_list.set_selected_index(v.variable);
    EXPECT_TRUE(v.type->value()) << v.variable;
    EXPECT_EQ(editor.set_cat_list.text(), v.codes) << v.variable;
  }
  EXPECT_TRUE(take_messages().empty());
}

// A semicolon file with decimal commas becomes the comma-delimited file with
// decimal points beside it, IN's base name + ".csv", picked in its place; an
// earlier conversion is replaced, and a semicolon file that is itself named so
// is converted under + "_converted.csv".
TEST_F(SummaryAlone, APickedSemicolonFileIsConvertedBesideItself) {
  const struct {
    const char* picked;
    const char* converted;
  } cases[] = {{"eu.txt", "eu.csv"}, {"eu.csv", "eu_converted.csv"}};
  for (const auto& c : cases) {
    const TempDir dir;
    const std::string semicolons = "id;x\r\n1;2,5\r\n2;-3,25\r\n";
    dir.write(c.picked, semicolons);
    ASSERT_TRUE(form.Dir_set.set_path(dir.root().string()));
    form.set_form_input.click();
    for (int pick = 1; pick <= 2; ++pick) {
      ASSERT_TRUE(form.File_set.select_text(c.picked)) << c.picked;
      EXPECT_EQ(take_messages(), Strings{std::string("Converted ") + c.picked +
                                         ", separated by semicolons with decimal commas, into " +
                                         c.converted + " (comma-delimited, decimal points)"})
          << c.picked << " " << pick;
      EXPECT_EQ(form.File_set.file_name(), c.converted);
      EXPECT_EQ(read_file(dir.path(c.converted)), "id,x\r\n1,2.5\r\n2,-3.25\r\n");
    }
    EXPECT_EQ(read_file(dir.path(c.picked)), semicolons);
    EXPECT_EQ(form.File_set.items().size(), 2u) << "a work folder is left beside " << c.picked;
    EXPECT_EQ(state.data_file_name, dir.path(c.converted));
  }
}

TEST_F(SummaryAlone, AFileThatCannotBeConvertedSaysWhyAndChangesNothing) {
  const struct {
    const char* picked;
    const char* message;
  } cases[] = {
      {"broken.sav", "broken.sav"},
      {"survey.sav", "survey.csv exists and is not a conversion of "},
      {"survey.txt", "survey.csv exists and is not a conversion of "},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    dir.write("plain.dat", "1 2\r\n");
    dir.write("broken.sav", "$FL2 not really an SPSS file");
    olvaren::testing::write_survey(dir.path("survey.sav"), olvaren::testing::SurveyFormat::kSpss);
    dir.write("survey.txt", "id;share\r\n1;2,5\r\n");
    dir.write("survey.csv", "id,amount\r\n1,2\r\n");
    ASSERT_TRUE(form.Dir_set.set_path(dir.root().string()));
    form.set_form_input.click();
    ASSERT_TRUE(form.File_set.select_text("plain.dat"));
    editor.set_m.set_text("2");
    const auto held = [&] {
      return Strings{state.data_file_name,           state.options_load_name,
                     state.options_save_name,        state.sum_file_name,
                     std::to_string(state.num_vars), editor.set_m.text(),
                     editor.opt_file_name.text(),    form.set_inp_opt.text()};
    };
    const Strings before = held();
    const Strings files = form.File_set.items();
    ASSERT_TRUE(form.File_set.select_text(c.picked));
    const Strings messages = take_messages();
    ASSERT_EQ(messages.size(), 1u) << c.picked;
    EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    EXPECT_EQ(held(), before) << c.picked;
    form.File_set.refresh();
    EXPECT_EQ(form.File_set.items(), files) << c.picked;
    EXPECT_EQ(read_file(dir.path("survey.csv")), "id,amount\r\n1,2\r\n");
  }
}

TEST_F(SummaryAlone, TheRootFolderHasAnEmptyWorkingPath) {
  ASSERT_TRUE(form.Dir_set.set_path("/"));
  EXPECT_EQ(state.work_path, "");
}

TEST_F(SummaryAlone, CalculateChecksInOrderBeforeTheLibraryIsCalled) {
  const struct {
    const char* what;
    void (*change)(shell::SharedState&);
    const char* message;
  } cases[] = {
      {"nothing set",
       [](shell::SharedState& s) {
         s.delin_code = -1;
         s.use_weights = -2;
       },
       "Data file not set"},
      {"no results file", [](shell::SharedState& s) { s.data_file_name = "a.dat"; },
       "Results file not set"},
      {"no variables",
       [](shell::SharedState& s) {
         s.data_file_name = "a.dat";
         s.sum_file_name = "a_sst.txt";
       },
       "Number of variables not set"},
      {"no observations",
       [](shell::SharedState& s) {
         s.data_file_name = "a.dat";
         s.sum_file_name = "a_sst.txt";
         s.num_vars = 1;
         shell::create_variable_tables(s, 1);
       },
       "Number of observations not set"},
      {"more variables than the tables hold (the comparison tool set them)",
       [](shell::SharedState& s) {
         s.data_file_name = "a.dat";
         s.sum_file_name = "a_sst.txt";
         s.num_obs = 5;
         shell::create_variable_tables(s, 1);
         s.num_vars = 4;
       },
       "Variable information not set for every variable: set the number of variables again"},
  };
  for (const auto& c : cases) {
    shell::SharedState fresh;
    state = fresh;
    c.change(state);
    const shell::SharedState before = state;
    form.go_calc.click();
    EXPECT_EQ(take_messages(), Strings{c.message}) << c.what;
    EXPECT_TRUE(host.busy_changes.empty()) << c.what;
    EXPECT_EQ(state.num_vars, before.num_vars) << c.what;
  }
}

TEST_F(SummaryAlone, MissingDelineatorIsAWarningAndTheLibraryRejectsIt) {
  const TempDir dir;
  dir.write("two.dat", "1 2\r\n3 4\r\n");
  form.Dir_set.set_path(dir.root().string());
  form.set_form_input.click();
  ASSERT_TRUE(form.File_set.select_text("two.dat"));
  editor.set_n.set_text("2");
  editor.set_m.set_text("2");
  ASSERT_EQ(state.delin_code, -1);
  form.go_calc.click();
  EXPECT_EQ(take_messages(), (Strings{"Delineator not set", "Error number  5 (-1)"}));
  // The busy cursor is shown while the library works, and taken away again.
  EXPECT_EQ(host.busy_changes, (std::vector<bool>{true, false}));

  // A weights variable chosen but not set stops the calculation before the
  // library is called.
  editor.delin_lst.set_selected_index(0);
  editor.get_wts_var.click();
  editor.set_wts_var.set_text("1");
  editor.set_wts_var.set_text("");
  ASSERT_EQ(state.use_weights, -2);
  host.busy_changes.clear();
  form.go_calc.click();
  EXPECT_EQ(take_messages(),
            Strings{"Weight variable not set: give its number or choose another weights option"});
  EXPECT_TRUE(host.busy_changes.empty());
  editor.set_wts_var.set_text("2");
  form.go_calc.click();
  EXPECT_EQ(take_messages(), Strings{"Calculations complete"});
}

TEST_F(SummaryAlone, CalculateWithTheRealLibraryWritesWhatTheEngineWrites) {
  const TempDir dir;
  std::filesystem::copy_file(example("true_data.txt"), dir.path("true_data.txt"));
  form.Dir_set.set_path(dir.root().string());
  form.set_form_input.click();
  ASSERT_TRUE(form.File_set.select_text("true_data.txt"));
  describe_example_data();
  // Saved, then read back by a program of its own before it calculates.
  editor.save_info.click();
  EXPECT_TRUE(take_messages().empty());

  ui::RecordingHost other_host;
  summary::SummaryProgram other(other_host, OCOMP_DLL_FOLDER);
  other.start();
  other.Summary_form.Dir_set.set_path(dir.root().string());
  ASSERT_TRUE(other.Summary_form.File_set.select_text("true_data_ss_opt.txt"));
  other.Summary_form.load_inp_file.click();
  EXPECT_TRUE(other_host.messages.empty());
  other.Summary_form.go_calc.click();
  EXPECT_EQ(other_host.messages, Strings{"Calculations complete"});

  // The engine itself, given the same description.
  std::vector<std::string> names = {"id", "age", "income", "region", "education", "hours"};
  std::vector<char*> name_list;
  name_list.reserve(names.size());
  for (std::string& name : names) name_list.push_back(name.data());
  const std::int32_t types[] = {1, 1, 1, 3, 2, 1};
  const std::int32_t counts[] = {0, 0, 0, 5, 4, 0};
  std::vector<std::int32_t> codes(600, 0);
  for (int k = 0; k < 5; ++k) codes[300 + static_cast<std::size_t>(k)] = k + 1;
  for (int k = 0; k < 4; ++k) codes[400 + static_cast<std::size_t>(k)] = k + 1;
  const std::string data = dir.path("true_data.txt");
  const std::string expected_file = dir.path("engine_sst.txt");
  SummaryRequest request;
  request.data_file = data.c_str();
  request.sum_file = expected_file.c_str();
  request.num_obs = 200;
  request.num_vars = 6;
  request.delin = 2;
  request.header = 1;
  request.var_names = name_list.data();
  request.var_types = types;
  request.cat_counts = counts;
  request.cat_values = codes.data();
  request.max_cats = 100;
  ASSERT_EQ(compute_summary_stats(request).code, 0);
  const std::string written = read_file(dir.path("true_data_sst.txt"));
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(written, read_file(expected_file));
}

TEST(SummaryWithoutTheLibrary, CalculateSaysWhatIsMissingAndEndsTheProgram) {
  ui::RecordingHost host;
  summary::SummaryProgram tool(host, FAKE_OCOMP_DLL_FOLDER);
  tool.start();
  tool.state.data_file_name = "a.dat";
  tool.state.sum_file_name = "a_sst.txt";
  tool.state.num_obs = 2;
  tool.state.delin_code = 0;
  tool.set_var_form.set_m.set_text("2");
  tool.Summary_form.go_calc.click();
  // The library found lacks es_stats: no outcome message follows.
  EXPECT_EQ(host.messages,
            (Strings{std::string("Cannot find the function es_stats in the library ") +
                     shell::OcompLibrary::file_name()}));
  EXPECT_EQ(host.end_count, 1);
  EXPECT_EQ(host.busy_changes, (std::vector<bool>{true, false}));
}

// Engines that note the calls Calculate makes and answer with an error pair.
struct NotingEngines : Engines {
  bool list_names(char*** list, std::int32_t count, std::int32_t index, const char* name) override {
    calls.push_back("list_names " + std::to_string(count) + " " + std::to_string(index) + " " +
                    name);
    if (index == 0) *list = reinterpret_cast<char**>(&handle);
    return true;
  }
  std::optional<ErrorPair> summarise(const SummaryRequest& request) override {
    calls.push_back(std::string("es_stats ") + request.data_file + " " + request.sum_file + " " +
                    std::to_string(request.num_obs) + " " + std::to_string(request.num_vars) + " " +
                    std::to_string(request.delin) + " " + std::to_string(request.header) + " " +
                    (request.var_names == reinterpret_cast<char**>(&handle) ? "list" : "other") +
                    " " + std::to_string(request.var_types[1]) + " " +
                    std::to_string(request.cat_counts[1]) + " " +
                    std::to_string(request.cat_values[101]) + " " +
                    std::to_string(request.max_cats) + " " + std::to_string(request.use_weights) +
                    " " + request.weights_file + " " + std::to_string(request.na_bound));
    return ErrorPair{answer[0], answer[1]};
  }
  bool free_list(char*** list, std::int32_t count) override {
    calls.push_back("free_list " + std::to_string(count) +
                    (*list == reinterpret_cast<char**>(&handle) ? " list" : " other"));
    return true;
  }
  std::optional<ErrorPair> compare(const ComparisonRequest&, std::int32_t&) override {
    calls.push_back("df_comp");
    return std::nullopt;
  }
  std::optional<ErrorPair> evaluate(const EvaluationRequest&) override {
    calls.push_back("eval_stats");
    return std::nullopt;
  }
  int handle = 0;
  summary::SummaryErrorPair answer{53, 7};
  Strings calls;
};

TEST(SummaryCalculation, BuildsTheListCallsEsStatsAndReleasesTheList) {
  shell::SharedState state;
  state.names_hold_path = 0;
  state.work_path = "/data";
  state.data_file_name = "a.dat";
  state.sum_file_name = "a_sst.txt";
  state.weights_file_name = "w.txt";
  state.num_obs = 9;
  state.num_vars = 2;
  state.delin_code = 1;
  state.header_flag = 2;
  state.use_weights = -1;
  state.na_bound = -1.5;
  shell::create_variable_tables(state, 2);
  state.var_names = {"x", "y"};
  state.var_types = {1, 3};
  state.cat_counts = {0, 2};
  state.cat_values[101] = 8;
  NotingEngines engines;
  const auto err = summary::run_es_stats(state, summary::calculation_files(state), engines);
  ASSERT_TRUE(err.has_value());
  EXPECT_EQ(*err, (summary::SummaryErrorPair{53, 7}));
  EXPECT_EQ(engines.calls,
            (Strings{"list_names 2 0 x", "list_names 2 1 y",
                     "es_stats /data/a.dat /data/a_sst.txt 9 2 1 2 list 3 2 8 100 -1 /data/w.txt "
                     "-1.500000",
                     "free_list 2 list"}));
  EXPECT_EQ(summary::calculation_message(*err), "Error number  53 ( 7)");
}

TEST(SummaryCalculation, OneMessagePerErrorPair) {
  const struct {
    summary::SummaryErrorPair err;
    const char* message;
  } cases[] = {
      {{0, 0}, "Calculations complete"},  {{0, 9}, "Calculations complete"},
      {{1, 2}, "Error in data file"},     {{2, 1}, "Results file locked"},
      {{12, 3}, "Error weights < 0"},     {{12, 1}, "Error in weights file"},
      {{12, 2}, "Error in weights file"}, {{53, 7}, "Error number  53 ( 7)"},
      {{5, -1}, "Error number  5 (-1)"},  {{99, 2}, "Error number  99 ( 2)"},
      {{11, 5}, "Error number  11 ( 5)"}, {{-4, 0}, "Error number -4 ( 0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(summary::calculation_message(c.err), c.message);
}

// The weights option that the editor shows is the one that Calculate passes:
// each option, when clicked, takes what its box shows at that moment.
TEST(SummaryArguments, CalculatePassesTheWeightsThatTheEditorShows) {
  using Steps = void (*)(summary::SetVarForm&);
  const struct {
    const char* what;
    Steps steps;
    Strings passed;  // use_weights and the weights file; empty: es_stats not called
    Strings messages;
  } cases[] = {
      {"Weights Variable again after No Weights, the box still showing 2",
       [](summary::SetVarForm& e) {
         e.get_wts_var.click();
         e.set_wts_var.set_text("2");
         e.set_no_wts.click();
         e.get_wts_var.click();
       },
       {"2", ""},
       {"Calculations complete"}},
      {"Weights Variable after Weights file, the box empty",
       [](summary::SetVarForm& e) {
         e.get_wts_file.click();
         e.set_wts_file.set_text("/d/w.txt");
         e.get_wts_var.click();
       },
       {},
       {"Weight variable not set: give its number or choose another weights option"}},
      {"Weights Variable again after No Weights, the box showing a number beyond the variables",
       [](summary::SetVarForm& e) {
         e.get_wts_var.click();
         e.set_wts_var.set_text("5");
         e.set_no_wts.click();
         e.get_wts_var.click();
       },
       {},
       {"Weight variable > number of variables", "Weight variable > number of variables",
        "Weight variable not set: give its number or choose another weights option"}},
      {"Weights file again after Weights Variable",
       [](summary::SetVarForm& e) {
         e.get_wts_file.click();
         e.set_wts_file.set_text("/d/w.txt");
         e.get_wts_var.click();
         e.set_wts_var.set_text("3");
         e.get_wts_file.click();
       },
       {"-1", "/d/w.txt"},
       {"Calculations complete"}},
  };
  for (const auto& c : cases) {
    olvaren::testing::RecordingLibrary recorder;
    recorder.set_outcome(0, 0);
    ui::RecordingHost host;
    summary::SummaryProgram tool(host, olvaren::testing::RecordingLibrary::folder());
    tool.start();
    summary::SetVarForm& editor = tool.set_var_form;
    tool.state.data_file_name = "/d/a.dat";
    editor.set_sum_file.set_text("/d/a_sst.txt");
    editor.set_n.set_text("4");
    editor.set_m.set_text("3");
    editor.delin_lst.set_selected_index(0);
    (void)recorder.take_calls();
    c.steps(editor);
    tool.Summary_form.go_calc.click();
    Strings passed;
    for (const Strings& call : recorder.take_calls()) {
      if (call.front() == "es_stats") passed = {call[8], call[9]};
    }
    EXPECT_EQ(passed, c.passed) << c.what;
    EXPECT_EQ(host.messages, c.messages) << c.what;
  }
}

TEST_F(SummaryAlone, ExitEndsTheProgramWhenItRunsAlone) {
  state.sum_file_name = "/data/survey_sst.txt";
  form.go_end.click();
  EXPECT_EQ(host.end_count, 1);
  EXPECT_TRUE(tool.program.ended());
  EXPECT_EQ(state.sum_file_name, "/data/survey_sst.txt");
}

// Three variables and a weights file; keyword lines hold any text ("//x") and
// the first variable's markers are in capitals.
constexpr const char* kThreeVariables =
    "// Options file\r\n//input File\r\n/d/s.dat\r\n"
    "//x\r\n 10 \r\n//x\r\n 3 \r\n//x\r\n 1 \r\n//x\r\n-9 \r\n"
    "//x\r\n 0 \r\n//x\r\n-1 \r\n//x\r\n/d/w.txt\r\n"
    "//x\r\n/d/s_sst.txt\r\n//x\r\n"
    "//Variable <VAR>a<\\VAR>\r\n//x\r\n 1 \r\n//x\r\n"
    "//Variable <var>b<\\var>\r\n//x\r\n 2 \r\n//x\r\n 3 \r\n"
    "  1 2 3\r\n//x\r\n"
    "//Variable <var>c<\\var>\r\n//x\r\n 3 \r\n//x\r\n 2 \r\n"
    "  -1 4\r\n//x\r\n//End of file\r\n";

TEST_F(SummaryAlone, LoadShowsEveryValueInTheEditorsControls) {
  const TempDir dir;
  dir.write("s_ss_opt.txt", kThreeVariables);
  form.Dir_set.set_path(dir.root().string());
  ASSERT_TRUE(form.File_set.select_text("s_ss_opt.txt"));
  form.load_inp_file.click();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(editor.opt_file_name.text(), dir.path("s_ss_opt.txt"));
  EXPECT_EQ(editor.set_n.text(), " 10");
  EXPECT_EQ(editor.set_m.text(), " 3");
  EXPECT_EQ(editor.delin_lst.selected_index(), 1);
  EXPECT_EQ(editor.set_na_bound.text(), "-9");
  EXPECT_EQ(editor.set_header.value(), ui::CheckValue::kClear);
  EXPECT_TRUE(editor.get_wts_file.value());
  EXPECT_TRUE(editor.set_wts_file.visible());
  EXPECT_EQ(editor.set_wts_file.text(), "/d/w.txt");
  EXPECT_EQ(editor.var_list.items(), (Strings{"a", "b", "c"}));
  EXPECT_EQ(editor.set_sum_file.text(), "/d/s_sst.txt");
  EXPECT_EQ(state.cur_var, 0);
  EXPECT_EQ(state.use_weights, -1);
  EXPECT_EQ(state.na_bound, -9.0);
  // Picking the nominal variable shows its codes from the file.
  editor.var_list.set_selected_index(2);
  EXPECT_TRUE(editor.set_nom.value());
  EXPECT_EQ(editor.set_cat_list.text(), "-1,4");
}

TEST_F(SummaryAlone, SavesTheSurveyDescriptionLineForLine) {
  const TempDir dir;
  dir.write("survey.dat", "");
  form.Dir_set.set_path(dir.root().string());
  form.set_form_input.click();
  ASSERT_TRUE(form.File_set.select_text("survey.dat"));
  editor.set_n.set_text("250");
  editor.set_m.set_text("2");
  editor.set_var_name.set_text("age");
  editor.var_list.set_selected_index(1);
  editor.set_var_name.set_text("sex");
  editor.set_nom.click();
  editor.set_cat_list.set_text("1 2");
  editor.delin_lst.set_selected_index(2);
  editor.set_header.click();
  editor.set_na_bound.set_text("-999");
  editor.save_info.click();
  EXPECT_TRUE(host.messages.empty());
  std::string expected = olvaren::testing::crlf(olvaren::testing::kSurveyOptions);
  for (const char* name : {"survey.dat", "survey_sst.txt"}) {
    const std::string held = std::string("D:\\data\\") + name;
    expected.replace(expected.find(held), held.size(), dir.path(name));
  }
  EXPECT_EQ(read_file(dir.path("survey_ss_opt.txt")), expected);
}

TEST_F(SummaryAlone, SaveThenLoadRestoresEverySharedFieldAndVariable) {
  const TempDir dir;
  dir.write("survey.dat", "");
  form.Dir_set.set_path(dir.root().string());
  form.set_form_input.click();
  form.File_set.select_text("survey.dat");
  describe_example_data();
  editor.set_na_bound.set_text("-999");
  const struct {
    const char* what;
    void (*weights)(summary::SetVarForm&);
  } cases[] = {
      {"weights variable",
       [](summary::SetVarForm& e) {
         e.get_wts_var.click();
         e.set_wts_var.set_text("6");
       }},
      {"weights file",
       [](summary::SetVarForm& e) {
         e.get_wts_file.click();
         e.set_wts_file.set_text("/d/weights.txt");
       }},
      {"no weights", [](summary::SetVarForm& e) { e.set_no_wts.click(); }},
      {"weights variable chosen, not set",
       [](summary::SetVarForm& e) {
         e.get_wts_var.click();
         e.set_wts_var.set_text("");
       }},
  };
  for (const auto& c : cases) {
    c.weights(editor);
    editor.save_info.click();
    ASSERT_EQ(take_messages(),
              state.use_weights == -2 ? Strings{"Weight variable not set"} : Strings{})
        << c.what;

    ui::RecordingHost other_host;
    summary::SummaryProgram other(other_host, OCOMP_DLL_FOLDER);
    other.start();
    other.Summary_form.Dir_set.set_path(dir.root().string());
    other.Summary_form.File_set.select_text("survey_ss_opt.txt");
    other.Summary_form.load_inp_file.click();
    EXPECT_TRUE(other_host.messages.empty()) << c.what;
    const shell::SharedState& read = other.state;
    EXPECT_EQ(read.data_file_name, state.data_file_name) << c.what;
    EXPECT_EQ(read.num_obs, 200) << c.what;
    EXPECT_EQ(read.num_vars, 6) << c.what;
    EXPECT_EQ(read.delin_code, 2) << c.what;
    EXPECT_EQ(read.na_bound, -999.0) << c.what;
    EXPECT_EQ(read.header_flag, 1) << c.what;
    EXPECT_EQ(read.use_weights, state.use_weights) << c.what;
    if (state.use_weights == -1) {
      EXPECT_EQ(read.weights_file_name, "/d/weights.txt") << c.what;
    }
    EXPECT_EQ(read.sum_file_name, dir.path("survey_sst.txt")) << c.what;
    EXPECT_EQ(read.options_save_name, dir.path("survey_ss_opt.txt")) << c.what;
    EXPECT_EQ(read.var_names, state.var_names) << c.what;
    EXPECT_EQ(read.var_types, state.var_types) << c.what;
    EXPECT_EQ(read.cat_counts, state.cat_counts) << c.what;
    EXPECT_EQ(read.cat_values, state.cat_values) << c.what;
    EXPECT_EQ(read.names_hold_path, 1) << c.what;
    EXPECT_EQ(other.set_var_form.var_list.items(), state.var_names) << c.what;
    EXPECT_EQ(other.set_var_form.get_wts_var.value(),
              state.use_weights > 0 || state.use_weights == -2)
        << c.what;
  }
}

TEST_F(SummaryAlone, AStoppedLoadKeepsWhatWasReadBefore) {
  const TempDir dir;
  std::string text = kThreeVariables;
  text.replace(text.find(" 3 \r\n  1 2 3"), 4, " 4 ");
  dir.write("bad.txt", text);
  form.Dir_set.set_path(dir.root().string());
  form.File_set.select_text("bad.txt");
  form.load_inp_file.click();
  EXPECT_EQ(host.messages, Strings{"Incorrect number of categories, variable =  2"});
  EXPECT_EQ(editor.set_n.text(), " 10");
  EXPECT_EQ(state.num_vars, 3);
  EXPECT_EQ(state.use_weights, -1);
  EXPECT_EQ(state.var_names, (Strings{"a", "b", ""}));
  // The list was not refilled and the results file box not set.
  EXPECT_EQ(editor.set_sum_file.text(), "");
  EXPECT_EQ(state.sum_file_name, "/d/s_sst.txt");
}

// A folder with a data file of three records, a weights file and a second data
// file (the perturbed data), whose contents no writer of the tool may replace.
struct DataFolder {
  TempDir dir;
  std::string data = dir.write("d.txt", "1 2\r\n3 4\r\n5 6\r\n");
  std::string weights = dir.write("w.txt", "1\r\n2\r\n1\r\n");
  std::string perturbed = dir.write("pert.txt", "1 2\r\n3 9\r\n5 6\r\n");

  [[nodiscard]] std::string contents() const {
    return read_file(data) + "|" + read_file(weights) + "|" + read_file(perturbed);
  }
};

TEST_F(SummaryAlone, CalculateNeverWritesOverTheDataTheWeightsOrAnotherFile) {
  const DataFolder folder;
  const TempDir& dir = folder.dir;
  form.Dir_set.set_path(dir.root().string());
  form.set_form_input.click();
  ASSERT_TRUE(form.File_set.select_text("d.txt"));
  editor.set_n.set_text("3");
  editor.set_m.set_text("2");
  editor.delin_lst.set_selected_index(0);
  editor.get_wts_file.click();
  editor.set_wts_file.set_text(folder.weights);
  const std::string before = folder.contents();
  const struct {
    std::string sum_file;
    const char* message;
  } cases[] = {
      {dir.path("./d.txt"), summary::kResultsFileIsDataFile},
      {dir.path("./w.txt"), summary::kResultsFileIsWeightsFile},
      {folder.perturbed, summary::kResultsFileHoldsOther},
  };
  for (const auto& c : cases) {
    editor.set_sum_file.set_text(c.sum_file);
    form.go_calc.click();
    EXPECT_EQ(take_messages(), Strings{c.message}) << c.sum_file;
    EXPECT_TRUE(host.busy_changes.empty()) << c.sum_file;  // es_stats was not called
    EXPECT_EQ(folder.contents(), before) << c.sum_file;
  }
  // A summary statistics file is written again, and so is an empty file.
  dir.write("empty.txt", "");
  for (const char* name : {"d_sst.txt", "d_sst.txt", "empty.txt"}) {
    editor.set_sum_file.set_text(dir.path(name));
    form.go_calc.click();
    EXPECT_EQ(take_messages(), Strings{"Calculations complete"}) << name;
  }
  EXPECT_EQ(folder.contents(), before);
}

TEST_F(SummaryAlone, SaveNeverWritesOverTheDataTheWeightsOrAnotherFile) {
  const DataFolder folder;
  const TempDir& dir = folder.dir;
  form.Dir_set.set_path(dir.root().string());
  const std::string before = folder.contents();
  // The data file picked as an options file: its load fails, and in the window
  // a second click on the file already selected raises nothing, so the editor
  // keeps the data file as the options file name.
  ASSERT_TRUE(form.File_set.select_text("d.txt"));
  form.load_inp_file.click();
  EXPECT_FALSE(take_messages().empty());
  form.set_form_input.click();
  editor.set_n.set_text("3");
  editor.set_m.set_text("2");
  ASSERT_EQ(state.options_save_name, folder.data);
  editor.save_info.click();
  EXPECT_EQ(take_messages(), Strings{summary::kOptionsFileHoldsOther});
  EXPECT_EQ(folder.contents(), before);

  // Picked as data, the file stays the data file after a load has replaced the
  // description; so do the weights file and a file that is not an options file.
  ASSERT_TRUE(form.File_set.select_text("d.txt"));
  dir.write("other_ss_opt.txt", kThreeVariables);
  form.File_set.refresh();
  form.set_file_input.click();
  ASSERT_TRUE(form.File_set.select_text("other_ss_opt.txt"));
  form.load_inp_file.click();
  ASSERT_EQ(take_messages(), Strings{});
  ASSERT_EQ(state.data_file_name, "/d/s.dat");
  editor.set_wts_file.set_text(folder.weights);
  const struct {
    std::string target;
    const char* message;
  } cases[] = {
      {dir.path("./d.txt"), summary::kOptionsFileIsDataFile},
      {dir.path("./w.txt"), summary::kOptionsFileIsWeightsFile},
      {folder.perturbed, summary::kOptionsFileHoldsOther},
  };
  for (const auto& c : cases) {
    editor.opt_file_name.set_text(c.target);
    editor.save_info.click();
    EXPECT_EQ(take_messages(), Strings{c.message}) << c.target;
    EXPECT_EQ(folder.contents(), before) << c.target;
  }
  // An options file, or an empty file, is replaced.
  dir.write("empty.txt", "");
  for (const std::string& target : {dir.path("other_ss_opt.txt"), dir.path("empty.txt")}) {
    editor.opt_file_name.set_text(target);
    editor.save_info.click();
    EXPECT_EQ(take_messages(), Strings{}) << target;
    EXPECT_EQ(read_file(target).rfind(summary::kOptionsHeading, 0), 0u) << target;
  }
}

class SummaryUnderMenu : public ::testing::Test {
 protected:
  SummaryUnderMenu() { suite.start(); }

  ui::RecordingHost host;
  shell::EvaluationSuite suite{host, OCOMP_DLL_FOLDER};
  summary::SummaryForm& form = suite.Summary_form;
  summary::SetVarForm& editor = suite.set_var_form;
  shell::SharedState& state = suite.state;
};

TEST_F(SummaryUnderMenu, TheMenuLoadsBothFormsHiddenAndRunSOpensTheTool) {
  EXPECT_TRUE(form.loaded() && editor.loaded());
  EXPECT_FALSE(form.visible() || editor.visible());
  EXPECT_EQ(state.names_hold_path, 1);
  EXPECT_EQ(state.delin_code, -1);
  EXPECT_TRUE(suite.Main_menu_form.run_s.enabled());

  const TempDir dir;
  dir.write("survey.dat", "");
  state.work_path = dir.root().string();
  form.set_form_input.click();
  ASSERT_TRUE(editor.visible());
  suite.Main_menu_form.run_s.click();
  EXPECT_EQ(form.Dir_set.path(), dir.root().string());
  EXPECT_EQ(form.File_set.items(), Strings{"survey.dat"});
  EXPECT_EQ(state.info_from_file, 1);
  EXPECT_EQ(state.names_hold_path, 0);
  EXPECT_TRUE(form.visible());
  EXPECT_FALSE(editor.visible());
  EXPECT_TRUE(form.set_file_input.value());
  EXPECT_EQ(form.file_frame.caption(), "Option file");

  // Names stay bare inside the working folder.
  form.set_form_input.click();
  form.File_set.select_text("survey.dat");
  EXPECT_EQ(state.data_file_name, "survey.dat");
  EXPECT_EQ(state.options_save_name, "survey_ss_opt.txt");
  EXPECT_EQ(state.options_load_name, "survey_ss_opt.txt");
  EXPECT_EQ(state.sum_file_name, "survey_sst.txt");
  form.set_file_input.click();
  form.File_set.select_text("survey.dat");
  EXPECT_EQ(state.options_load_name, "survey.dat");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SummaryUnderMenu, BareNamesAreSavedAndLoadedInsideTheWorkingFolder) {
  const TempDir dir;
  dir.write("a.dat", "");
  state.work_path = dir.root().string();
  suite.Main_menu_form.run_s.click();
  form.set_form_input.click();
  form.File_set.select_text("a.dat");
  editor.set_n.set_text("4");
  editor.set_m.set_text("1");
  editor.delin_lst.set_selected_index(0);
  editor.save_info.click();
  EXPECT_TRUE(host.messages.empty());
  const std::string text = read_file(dir.path("a_ss_opt.txt"));
  EXPECT_EQ(text.find("// Options file\r\n//input File\r\n" + dir.path("a.dat") + "\r\n"), 0u);

  form.set_file_input.click();
  form.File_set.refresh();
  form.File_set.select_text("a_ss_opt.txt");
  EXPECT_EQ(state.options_load_name, "a_ss_opt.txt");
  form.load_inp_file.click();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(state.names_hold_path, 1);
  EXPECT_EQ(state.data_file_name, dir.path("a.dat"));
  EXPECT_EQ(state.options_save_name, dir.path("a_ss_opt.txt"));
}

// A weights file typed without its folder is saved as typed; loaded back, it
// is the file beside the options file, not one in the folder the program
// started in.
TEST_F(SummaryUnderMenu, ABareWeightsFileNameIsLoadedBackBesideTheOptionsFile) {
  const TempDir dir;
  dir.write("a.dat", "1\r\n2\r\n3\r\n");
  dir.write("w.txt", "1\r\n2\r\n1\r\n");
  state.work_path = dir.root().string();
  suite.Main_menu_form.run_s.click();
  form.set_form_input.click();
  form.File_set.select_text("a.dat");
  editor.set_n.set_text("3");
  editor.set_m.set_text("1");
  editor.delin_lst.set_selected_index(0);
  editor.get_wts_file.click();
  editor.set_wts_file.set_text("w.txt");
  form.go_calc.click();
  editor.save_info.click();
  EXPECT_EQ(host.messages, Strings{"Calculations complete"});
  host.messages.clear();
  EXPECT_NE(read_file(dir.path("a_ss_opt.txt")).find("//Weights file\r\nw.txt\r\n"),
            std::string::npos);

  form.set_file_input.click();
  form.File_set.refresh();
  form.File_set.select_text("a_ss_opt.txt");
  form.load_inp_file.click();
  EXPECT_EQ(state.weights_file_name, dir.path("w.txt"));
  EXPECT_EQ(editor.set_wts_file.text(), dir.path("w.txt"));
  form.go_calc.click();
  EXPECT_EQ(host.messages, Strings{"Calculations complete"});
}

TEST_F(SummaryUnderMenu, ExitHidesTheToolAndGivesTheEvaluationToolTheBareName) {
  suite.Main_menu_form.run_s.click();
  form.set_form_input.click();
  ASSERT_TRUE(editor.visible());
  suite.eval_form.show();
  state.sum_file_name = "/data/survey_sst.txt";
  form.go_end.click();
  EXPECT_EQ(state.sum_file_name, "survey_sst.txt");
  EXPECT_FALSE(form.visible());
  EXPECT_FALSE(suite.eval_form.visible());
  EXPECT_TRUE(editor.visible());  // the editor keeps its visibility
  EXPECT_EQ(host.end_count, 0);
  EXPECT_FALSE(suite.program.ended());
  EXPECT_TRUE(suite.Main_menu_form.visible());
}

}  // namespace
