// The options file without windows: the writer line for line, the reader with
// every check, message and stop, and save followed by load.
#include "workflow/summary/options_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/options_file_cases.h"
#include "tests/support/temp_dir.h"

namespace olvaren::summary {
namespace {

using shell::SharedState;
using testing::crlf;
using testing::kSurveyOptions;
using testing::read_file;
using testing::reader_cases;
using testing::ReaderCase;
using testing::survey_with;
using testing::TempDir;

struct RecordingSink : MessageSink {
  void message(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

struct Variable {
  std::string name;
  std::int32_t type = 1;
  std::vector<std::int32_t> codes;
};

void set_variables(SharedState& state, const std::vector<Variable>& variables) {
  state.num_vars = static_cast<std::int32_t>(variables.size());
  shell::create_variable_tables(state, state.num_vars);
  for (std::size_t v = 0; v < variables.size(); ++v) {
    state.var_names[v] = variables[v].name;
    state.var_types[v] = variables[v].type;
    state.cat_counts[v] = static_cast<std::int32_t>(variables[v].codes.size());
    for (std::size_t k = 0; k < variables[v].codes.size(); ++k) {
      state.cat_values[v * 100 + k] = variables[v].codes[k];
    }
  }
}

// The comma-delimited survey file with a header line, 250 observations, no
// weights, the bound −999, a continuous age and a nominal sex coded 1 and 2.
SharedState survey_state() {
  SharedState state;
  state.names_hold_path = 1;
  state.data_file_name = "D:\\data\\survey.dat";
  state.num_obs = 250;
  state.delin_code = 2;
  state.na_bound = -999;
  state.header_flag = 1;
  state.sum_file_name = "D:\\data\\survey_sst.txt";
  set_variables(state, {{"age", 1, {}}, {"sex", 3, {1, 2}}});
  return state;
}

// Reads a file into a fresh state, as the command-line tool does.
struct Loaded {
  SharedState state;
  RecordingSink sink;
  bool complete = false;
};

void load(Loaded& loaded, const std::string& path) {
  loaded.state.names_hold_path = 1;
  loaded.state.options_load_name = path;
  StateOptionsView view(loaded.state, loaded.sink);
  loaded.complete = read_options_file(loaded.state, view);
}

TEST(OptionsFileWriter, WritesTheSurveyDescriptionLineForLine) {
  const TempDir dir;
  SharedState state = survey_state();
  state.options_save_name = dir.path("survey_ss_opt.txt");
  RecordingSink sink;
  EXPECT_TRUE(write_options_file(state, sink));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(read_file(state.options_save_name), crlf(kSurveyOptions));
}

TEST(OptionsFileWriter, WritesTheExampleDataDescriptionAsCommitted) {
  const TempDir dir;
  SharedState state;
  state.names_hold_path = 1;
  state.data_file_name = "true_data.txt";
  state.sum_file_name = "true_data_sst.txt";
  state.num_obs = 200;
  state.delin_code = 2;
  state.header_flag = 1;
  set_variables(state, {{"id", 1, {}},
                        {"age", 1, {}},
                        {"income", 1, {}},
                        {"region", 3, {1, 2, 3, 4, 5}},
                        {"education", 2, {1, 2, 3, 4}},
                        {"hours", 1, {}}});
  state.options_save_name = dir.path("true_data_ss_opt.txt");
  RecordingSink sink;
  ASSERT_TRUE(write_options_file(state, sink));
  EXPECT_EQ(read_file(state.options_save_name),
            read_file(std::string(OLVAREN_SOURCE_DIR) + "/examples/true_data_ss_opt.txt"));
}

TEST(OptionsFileWriter, NamesInsideTheWorkingFolderWhenNamesAreBare) {
  const TempDir dir;
  SharedState state = survey_state();
  state.names_hold_path = 0;
  state.work_path = dir.root().string();
  state.data_file_name = "a.dat";
  state.sum_file_name = "a_sst.txt";
  state.weights_file_name = "w.txt";
  state.use_weights = -1;
  state.options_save_name = "a_ss_opt.txt";
  RecordingSink sink;
  ASSERT_TRUE(write_options_file(state, sink));
  const std::string text = read_file(dir.path("a_ss_opt.txt"));
  const std::string folder = dir.root().string() + "/";
  EXPECT_NE(text.find("//input File\r\n" + folder + "a.dat\r\n"), std::string::npos);
  // The weights file is written as held.
  EXPECT_NE(text.find("//Use weights\r\n-1 \r\n//Weights file\r\nw.txt\r\n//Results file\r\n" +
                      folder + "a_sst.txt\r\n"),
            std::string::npos);
}

TEST(OptionsFileWriter, ChecksInOrderAndWarningsGoOn) {
  const TempDir dir;
  const struct {
    const char* what;
    void (*change)(SharedState&);
    std::vector<std::string> messages;
    bool written;
  } cases[] = {
      {"nothing set", [](SharedState& s) { s = SharedState(); }, {"Data file not set"}, false},
      {"no variables",
       [](SharedState& s) {
         s.num_vars = 0;
         s.num_obs = 0;
       },
       {"Number of variables not set"},
       false},
      {"no observations",
       [](SharedState& s) { s.num_obs = 0; },
       {"Number of observations not set"},
       false},
      {"weights variable not set and no delineator",
       [](SharedState& s) {
         s.use_weights = -2;
         s.delin_code = -1;
       },
       {"Weight variable not set", "Delineator not set"},
       true},
      {"more variables than tables",
       [](SharedState& s) { s.num_vars = 3; },
       {"Variable information not set for every variable: set the number of variables again"},
       false},
  };
  for (const auto& c : cases) {
    SharedState state = survey_state();
    c.change(state);
    state.names_hold_path = 1;
    state.options_save_name = dir.path("checked.txt");
    std::filesystem::remove(state.options_save_name);
    RecordingSink sink;
    EXPECT_EQ(write_options_file(state, sink), c.written) << c.what;
    EXPECT_EQ(sink.messages, c.messages) << c.what;
    EXPECT_EQ(testing::file_exists(state.options_save_name), c.written) << c.what;
  }
}

// Whatever the reader would refuse to read back is not written: the save stops
// with a message that says what to mend, and no file is made.
TEST(OptionsFileWriter, RefusesADescriptionThatCouldNotBeReadBack) {
  const TempDir dir;
  const struct {
    const char* what;
    void (*change)(SharedState&);
    const char* message;
  } cases[] = {
      {"variables below 1", [](SharedState& s) { s.num_vars = -1; },
       "Number of variables not valid"},
      {"delineator 3", [](SharedState& s) { s.delin_code = 3; }, "Delineator not valid"},
      {"delineator -2", [](SharedState& s) { s.delin_code = -2; }, "Delineator not valid"},
      {"bound that 15 digits round beyond a double",
       [](SharedState& s) { s.na_bound = std::numeric_limits<double>::max(); },
       "Valid value lower bound out of range"},
      {"bound not a number", [](SharedState& s) { s.na_bound = std::nan(""); },
       "Valid value lower bound out of range"},
      {"header 3", [](SharedState& s) { s.header_flag = 3; }, "Header indicator not valid"},
      {"header -1", [](SharedState& s) { s.header_flag = -1; }, "Header indicator not valid"},
      {"no results file", [](SharedState& s) { s.sum_file_name = "  "; }, "Results file not set"},
      {"line break in the data file name", [](SharedState& s) { s.data_file_name = "/d/a\nb.dat"; },
       "Data file name holds a line break"},
      {"line break in the weights file name",
       [](SharedState& s) {
         s.use_weights = -1;
         s.weights_file_name = "/d/w\r.txt";
       },
       "Weights file name holds a line break"},
      {"line break in the results file name",
       [](SharedState& s) { s.sum_file_name = "/d/a\r\n_sst.txt"; },
       "Results file name holds a line break"},
      {"line break in a variable name", [](SharedState& s) { s.var_names[1] = "se\nx"; },
       "Variable name holds a line break, variable =  2"},
      {"closing marker in a variable name", [](SharedState& s) { s.var_names[0] = "a<\\VAR>b"; },
       "Variable name holds <\\var>, variable =  1"},
      {"tab in a variable name", [](SharedState& s) { s.var_names[1] = "se\tx"; },
       "Variable name holds a tab, variable =  2"},
      {"formula for a variable name", [](SharedState& s) { s.var_names[0] = "@SUM(1+1)"; },
       "Variable name begins with =, +, - or @, which a spreadsheet takes for a formula, "
       "variable =  1"},
      {"type 0 (a load that stopped before it)", [](SharedState& s) { s.var_types[1] = 0; },
       "Variable type invalid, variable =  2"},
      {"type 4", [](SharedState& s) { s.var_types[0] = 4; },
       "Variable type invalid, variable =  1"},
      {"nominal without categories", [](SharedState& s) { s.cat_counts[1] = 0; },
       "Categories not set, variable =  2"},
      {"ordinal without categories", [](SharedState& s) { s.var_types[0] = 2; },
       "Categories not set, variable =  1"},
  };
  for (const auto& c : cases) {
    SharedState state = survey_state();
    c.change(state);
    state.options_save_name = dir.path("refused.txt");
    RecordingSink sink;
    EXPECT_FALSE(write_options_file(state, sink)) << c.what;
    EXPECT_EQ(sink.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_FALSE(testing::file_exists(state.options_save_name)) << c.what;
  }
}

TEST(OptionsFileWriter, ATargetThatCannotBeCreatedIsDescribed) {
  const TempDir dir;
  SharedState state = survey_state();
  state.options_save_name = dir.path("missing/folder/x.txt");
  RecordingSink sink;
  EXPECT_FALSE(write_options_file(state, sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0], "Cannot create the options file " + state.options_save_name +
                                  ": No such file or directory");
}

// The description read from the options file at path and the one written.
void expect_same_description(const SharedState& read, const SharedState& written,
                             const std::string& path, const std::string& what) {
  EXPECT_EQ(read.data_file_name, testing::as_read_from(path, written.data_file_name)) << what;
  EXPECT_EQ(read.num_obs, written.num_obs) << what;
  EXPECT_EQ(read.num_vars, written.num_vars) << what;
  EXPECT_EQ(read.delin_code, written.delin_code) << what;
  EXPECT_EQ(read.na_bound, written.na_bound) << what;
  EXPECT_EQ(read.header_flag, written.header_flag) << what;
  EXPECT_EQ(read.use_weights, written.use_weights) << what;
  if (written.use_weights == -1) {
    EXPECT_EQ(read.weights_file_name, testing::as_read_from(path, written.weights_file_name))
        << what;
  }
  EXPECT_EQ(read.sum_file_name, testing::as_read_from(path, written.sum_file_name)) << what;
  EXPECT_EQ(read.var_names, written.var_names) << what;
  EXPECT_EQ(read.var_types, written.var_types) << what;
  for (std::size_t v = 0; v < written.var_types.size(); ++v) {
    if (written.var_types[v] == 1) continue;
    EXPECT_EQ(read.cat_counts[v], written.cat_counts[v]) << what << " variable " << v;
    for (std::int32_t k = 0; k < written.cat_counts[v]; ++k) {
      EXPECT_EQ(read.cat_values[v * 100 + k], written.cat_values[v * 100 + k]) << what;
    }
  }
}

TEST(OptionsFile, WhatTheWriterWritesReadsBack) {
  const TempDir dir;
  std::vector<std::int32_t> hundred_codes;
  hundred_codes.reserve(100);
  for (std::int32_t k = 0; k < 100; ++k) hundred_codes.push_back(k * 7 - 300);
  const struct {
    const char* what;
    void (*change)(SharedState&);
  } cases[] = {
      {"survey", [](SharedState&) {}},
      {"blank delineator, no header, bound .5",
       [](SharedState& s) {
         s.delin_code = 0;
         s.header_flag = 0;
         s.na_bound = 0.5;
       }},
      {"tab, tiny bound",
       [](SharedState& s) {
         s.delin_code = 1;
         s.na_bound = -1.5e-7;
       }},
      {"huge bound", [](SharedState& s) { s.na_bound = 1e20; }},
      {"weights variable 2", [](SharedState& s) { s.use_weights = 2; }},
      {"weights file",
       [](SharedState& s) {
         s.use_weights = -1;
         s.weights_file_name = "/d/w.txt";
       }},
      {"weights variable not set", [](SharedState& s) { s.use_weights = -2; }},
      {"a name with blanks and an empty name",
       [](SharedState& s) {
         s.var_names = {"  my age ", ""};
       }},
  };
  for (const auto& c : cases) {
    SharedState state = survey_state();
    c.change(state);
    state.options_save_name = dir.path("round.txt");
    RecordingSink written_sink;
    ASSERT_TRUE(write_options_file(state, written_sink)) << c.what;
    Loaded loaded;
    load(loaded, state.options_save_name);
    EXPECT_TRUE(loaded.complete) << c.what;
    EXPECT_TRUE(loaded.sink.messages.empty()) << c.what;
    expect_same_description(loaded.state, state, state.options_save_name, c.what);
    EXPECT_EQ(loaded.state.names_hold_path, 1);
    EXPECT_EQ(loaded.state.options_save_name, state.options_save_name);
    EXPECT_EQ(loaded.state.cur_var, 0);
  }
  // An ordinal variable with all 100 codes, negative ones among them.
  SharedState state = survey_state();
  set_variables(state, {{"id", 1, {}}, {"grade", 2, hundred_codes}, {"x", 3, {5}}});
  state.options_save_name = dir.path("hundred.txt");
  RecordingSink sink;
  ASSERT_TRUE(write_options_file(state, sink));
  Loaded loaded;
  load(loaded, state.options_save_name);
  EXPECT_TRUE(loaded.complete);
  expect_same_description(loaded.state, state, state.options_save_name, "100 codes");
}

TEST(OptionsFileReader, KeywordLinesMayHoldAnyTextAndLinesMayEndAnyWay) {
  const TempDir dir;
  std::string text = kSurveyOptions;
  // Every keyword line (every line starting "//" but the variable lines) becomes "x".
  std::string replaced;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (line.rfind("//", 0) == 0 && line.find("<var>") == std::string::npos) line = "x y";
    replaced += line + "\n";
    start = end + 1;
  }
  std::string lone_cr = replaced;
  for (char& c : lone_cr) {
    if (c == '\n') c = '\r';
  }
  for (const std::string& contents : {replaced, crlf(replaced), lone_cr}) {
    Loaded loaded;
    load(loaded, dir.write("any.txt", contents));
    EXPECT_TRUE(loaded.complete);
    EXPECT_TRUE(loaded.sink.messages.empty());
    expect_same_description(loaded.state, survey_state(), dir.path("any.txt"), "keywords replaced");
  }
}

TEST(OptionsFileReader, VariableLineMarkers) {
  const TempDir dir;
  const struct {
    const char* line;
    bool read;
    const char* name;
  } cases[] = {
      {"//Variable <VAR>x<\\VAR>", true, "x"}, {"//Variable <Var> x <\\vaR> trailing", true, " x "},
      {"//Variable <var><\\var>", true, ""},   {"<\\var>x<var>", false, ""},
      {"//Variable <var>x", false, ""},        {"//Variable x<\\var>", false, ""},
      {"//Variable <var\\var>", false, ""},
  };
  for (const auto& c : cases) {
    std::string text = kSurveyOptions;
    const std::string age = "//Variable <var>age<\\var>";
    text.replace(text.find(age), age.size(), c.line);
    Loaded loaded;
    load(loaded, dir.write("markers.txt", crlf(text)));
    EXPECT_EQ(loaded.complete, c.read) << c.line;
    if (c.read) {
      EXPECT_EQ(loaded.state.var_names[0], c.name) << c.line;
      EXPECT_TRUE(loaded.sink.messages.empty()) << c.line;
    } else {
      EXPECT_EQ(loaded.sink.messages, std::vector<std::string>{"Error in options file"}) << c.line;
    }
  }
}

TEST(OptionsFileReader, EachMessageAndStopKeepsWhatWasReadBefore) {
  const TempDir dir;
  const std::string path = dir.path("case.txt");
  for (const ReaderCase& c : reader_cases(path)) {
    std::filesystem::remove(path);
    dir.write("case.txt", c.contents);
    Loaded loaded;
    load(loaded, path);
    EXPECT_EQ(loaded.sink.messages, c.messages) << c.what;
    EXPECT_EQ(loaded.complete, c.complete) << c.what;
    EXPECT_EQ(loaded.state.data_file_name, testing::as_read_from(path, "D:\\data\\survey.dat"))
        << c.what;
    EXPECT_EQ(loaded.state.num_obs, c.num_obs) << c.what;
    EXPECT_EQ(loaded.state.num_vars, c.num_vars) << c.what;
    EXPECT_EQ(loaded.state.delin_code, c.delin_code.value_or(0)) << c.what;
    EXPECT_EQ(loaded.state.sum_file_name, c.sum_file) << c.what;
    EXPECT_EQ(loaded.state.names_hold_path, 1) << c.what;
  }
}

// A full list of 100 codes followed by a text that is not one of them (the
// reader gives it a slot after the last code) stays inside the last
// variable's slots.
TEST(OptionsFileReader, AFullCategoryListStaysInsideItsSlots) {
  const TempDir dir;
  std::string text = kSurveyOptions;
  const std::string sex = "//Categories\n 2 \n  1 2\n";
  text.replace(text.find(sex), sex.size(), "//Categories\n 100 \n" + std::string(100, '0') + "x\n");
  Loaded loaded;
  load(loaded, dir.write("full.txt", crlf(text)));
  EXPECT_TRUE(loaded.complete);
  EXPECT_EQ(loaded.state.cat_counts[1], 100);
  EXPECT_EQ(loaded.state.cat_values.size(), 200u);
  EXPECT_EQ(loaded.state.cat_values[199], 0);
}

TEST(OptionsFileReader, CategoryChecksOfAnOrdinalVariable) {
  const TempDir dir;
  std::string text = kSurveyOptions;
  const std::string age = "//Variable <var>age<\\var>\n//Variable type\n 1 \n";
  text.replace(text.find(age), age.size(),
               "//Variable <var>grade<\\var>\n//Variable type\n 2 \n//Categories\n 3 \n  4 5\n");
  Loaded loaded;
  load(loaded, dir.write("grade.txt", crlf(text)));
  EXPECT_FALSE(loaded.complete);
  EXPECT_EQ(loaded.sink.messages,
            std::vector<std::string>{"Incorrect number of categories, variable =  1"});
  EXPECT_EQ(loaded.state.var_names[0], "grade");
  EXPECT_EQ(loaded.state.cat_counts[0], 3);
  EXPECT_EQ(loaded.state.cat_values[0], 4);
  EXPECT_EQ(loaded.state.cat_values[1], 5);
}

TEST(OptionsFileReader, NegativeWeightsAreAWeightsFileButMinusTwoIsAVariableNotSet) {
  const TempDir dir;
  Loaded file;
  load(file, dir.write("w3.txt", survey_with("//Use weights\n 0 ",
                                             "//Use weights\n-3 \n//Weights file\n"
                                             "  /data/w.txt  ")));
  EXPECT_TRUE(file.complete);
  EXPECT_EQ(file.state.use_weights, -1);
  EXPECT_EQ(file.state.weights_file_name, "/data/w.txt");

  Loaded unset;
  load(unset, dir.write("w2.txt", survey_with("//Use weights\n 0 ", "//Use weights\n-2 ")));
  EXPECT_TRUE(unset.complete);
  EXPECT_TRUE(unset.sink.messages.empty());
  EXPECT_EQ(unset.state.use_weights, -2);
}

// A file name without its folder lies beside the options file, wherever the
// program was started; an absolute name is taken as it is.
TEST(OptionsFileReader, NamesThatAreNotAbsoluteLieInTheOptionsFilesFolder) {
  const TempDir dir;
  const struct {
    const char* folder;  // written before each name, which the lines pad with blanks
    std::string read;    // the folder of the names read
  } cases[] = {
      {"", dir.path("")},
      {"data/", dir.path("data/")},
      {"/srv/", "/srv/"},
  };
  for (const auto& c : cases) {
    const std::string folder = c.folder;
    std::string text = kSurveyOptions;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"D:\\data\\survey.dat", folder + "survey.dat"},
          {"D:\\data\\survey_sst.txt", "  " + folder + "survey_sst.txt "},
          {"//Use weights\n 0 ", "//Use weights\n-1 \n//Weights file\n " + folder + "w.txt"}}) {
      text.replace(text.find(from), from.size(), to);
    }
    Loaded loaded;
    load(loaded, dir.write("names.txt", crlf(text)));
    EXPECT_TRUE(loaded.complete) << c.folder;
    EXPECT_EQ(loaded.state.data_file_name, c.read + "survey.dat") << c.folder;
    EXPECT_EQ(loaded.state.sum_file_name, c.read + "survey_sst.txt") << c.folder;
    EXPECT_EQ(loaded.state.weights_file_name, c.read + "w.txt") << c.folder;
  }
}

TEST(OptionsFileReader, ASourceThatCannotBeOpenedIsDescribed) {
  const TempDir dir;
  Loaded loaded;
  loaded.state.num_obs = 7;
  load(loaded, dir.path("absent.txt"));
  EXPECT_FALSE(loaded.complete);
  EXPECT_EQ(loaded.sink.messages,
            std::vector<std::string>{"Cannot open the options file " + dir.path("absent.txt") +
                                     ": No such file or directory"});
  EXPECT_EQ(loaded.state.num_obs, 7);
  EXPECT_EQ(loaded.state.options_save_name, dir.path("absent.txt"));
}

TEST(OptionsFileReader, BareNamesAreReadInsideTheWorkingFolder) {
  const TempDir dir;
  dir.write("survey_ss_opt.txt", crlf(kSurveyOptions));
  Loaded loaded;
  loaded.state.names_hold_path = 0;
  loaded.state.work_path = dir.root().string();
  loaded.state.options_load_name = "survey_ss_opt.txt";
  StateOptionsView view(loaded.state, loaded.sink);
  EXPECT_TRUE(read_options_file(loaded.state, view));
  EXPECT_EQ(loaded.state.names_hold_path, 1);
  EXPECT_EQ(loaded.state.options_save_name, dir.path("survey_ss_opt.txt"));
  EXPECT_EQ(loaded.state.num_obs, 250);
}

}  // namespace
}  // namespace olvaren::summary
