// The describe command run as a user runs it, and its options file read back by
// the summary tool's reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"
#include "workflow/common/shared_state.h"
#include "workflow/summary/options_file.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::file_exists;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

class RecordedMessages : public olvaren::summary::MessageSink {
 public:
  void message(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

TEST(DescribeCommand, DraftsTheExamplesOptionsFileForTheSummaryToolsReader) {
  const TempDir dir;
  const std::string data = dir.write(
      "true_data.txt", read_file(std::string(OLVAREN_SOURCE_DIR) + "/examples/true_data.txt"));
  const CommandRun run = olvaren("describe " + data);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string options = dir.path("true_data_ss_opt.txt");
  EXPECT_EQ(run.output.substr(0, run.output.find("Guessed:")),
            data +
                ": 200 records, 6 variables, comma-delimited, with a header line\n"
                "     #  name       type        codes\n"
                "     1  id         continuous  \n"
                "     2  age        continuous  \n"
                "     3  income     continuous  \n"
                "     4  region     nominal     1 2 3 4 5\n"
                "     5  education  nominal     1 2 3 4\n"
                "     6  hours      continuous  \n");
  EXPECT_NE(
      run.output.find("Delineator: comma, because each of the first 49 data lines splits into 6 "
                      "fields at commas."),
      std::string::npos);
  EXPECT_NE(run.output.find("Header line: yes"), std::string::npos);
  EXPECT_NE(run.output.find("Options file written to " + options), std::string::npos);

  olvaren::shell::SharedState state;
  state.names_hold_path = 1;
  state.options_load_name = options;
  RecordedMessages messages;
  olvaren::summary::StateOptionsView view(state, messages);
  ASSERT_TRUE(olvaren::summary::read_options_file(state, view));
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(state.data_file_name, data);
  EXPECT_EQ(state.num_obs, 200);
  EXPECT_EQ(state.num_vars, 6);
  EXPECT_EQ(state.delin_code, 2);
  EXPECT_EQ(state.header_flag, 1);
  EXPECT_EQ(state.na_bound, 0.0);
  EXPECT_EQ(state.use_weights, 0);
  EXPECT_EQ(state.sum_file_name, dir.path("true_data_sst.txt"));
  EXPECT_EQ(state.var_names,
            (std::vector<std::string>{"id", "age", "income", "region", "education", "hours"}));
  EXPECT_EQ(state.var_types, (std::vector<std::int32_t>{1, 1, 1, 3, 3, 1}));
  EXPECT_EQ(state.cat_counts, (std::vector<std::int32_t>{0, 0, 0, 5, 4, 0}));
  for (std::int32_t k = 0; k < 5; ++k) EXPECT_EQ(state.cat_values[300 + k], k + 1);
  for (std::int32_t k = 0; k < 4; ++k) EXPECT_EQ(state.cat_values[400 + k], k + 1);

  // A second run keeps the draft the user may have edited.
  const std::string edited = read_file(options) + "edited";
  dir.write("true_data_ss_opt.txt", edited);
  const CommandRun again = olvaren("describe " + data);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.output.find("exists already"), std::string::npos);
  EXPECT_EQ(read_file(options), edited);
  EXPECT_EQ(olvaren("describe " + data + " --force").status, 0);
  EXPECT_NE(read_file(options), edited);
}

TEST(DescribeCommand, RefusesAPipeWithTheReasonInsteadOfFindingNoDataLine) {
  const TempDir dir;
  const std::string data = dir.write("t.txt", "id,x\n1,2\n3,4\n");
  const std::string out = dir.path("t_ss_opt.txt");
  const CommandRun run = olvaren::testing::run_command(
      "cat " + data + " | " + OLVAREN_CLI_PATH + " describe /dev/stdin --out " + out + " 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Error: /dev/stdin is no regular file (a pipe, a device or a folder): the data file is "
            "read more than once; save it to a file first\n");
  EXPECT_FALSE(file_exists(out));
}

// A bound must be finite; a name is printed with its control characters escaped.
TEST(DescribeCommand, RefusesANonFiniteBoundAndEscapesNamesOnTheTerminal) {
  const TempDir dir;
  const std::string data = dir.write("d.csv", "id,a\x1b[31mb\n1,2\n2,3\n3,2\n");
  for (const char* bound : {"nan", "inf", "-inf"}) {
    const CommandRun run = olvaren("describe " + data + " --na-bound " + bound);
    EXPECT_EQ(run.status, 2) << bound;
    EXPECT_NE(run.output.find(std::string("--na-bound must be a finite number, not '") + bound),
              std::string::npos)
        << run.output;
  }
  const CommandRun run = olvaren("describe " + data + " --out " + dir.path("o.txt"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("a\\x1b[31mb"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
}

TEST(DescribeCommand, TakesTheUsersChoicesAndRefusesToWriteOverTheData) {
  const TempDir dir;
  const std::string data = dir.write("plain", "1 5 2\n2 6 1\n3 7 2\n");
  const CommandRun run =
      olvaren("describe " + data + " --delin tab --no-header --out " + dir.path("o.txt"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(data + ": 3 records, 1 variables, tab-delimited, no header line\n"),
            std::string::npos);
  EXPECT_EQ(run.output.find("Delineator:"), std::string::npos);
  EXPECT_TRUE(file_exists(dir.path("o.txt")));

  EXPECT_EQ(olvaren("describe " + data + " --out " + data + " --force").status, 1);
  EXPECT_EQ(read_file(data), "1 5 2\n2 6 1\n3 7 2\n");
  EXPECT_EQ(olvaren("describe " + dir.path("none.txt")).status, 1);
  EXPECT_EQ(olvaren("describe").status, 2);
  EXPECT_EQ(olvaren("describe " + data + " --delin semicolon").status, 2);
}

// What describe cannot understand: each file gives its refusal or its warning,
// and the option that answers a warning silences it.
TEST(DescribeCommand, WarnsOfWhatItCannotUnderstand) {
  struct Case {
    const char* text;
    std::string options;
    int status;
    std::string says;  // empty: no warning at all
  };
  const Case cases[] = {
      {"id;x\n1;2,5\n2;3,25\n", "", 0,
       "is separated by semicolons, with decimal commas (2,5 for 2.5): read through its "
       "conversion into a comma-separated file with decimal points\n"},
      {"id;x\n1;2,5\n2;3,25\n", "", 0, "     2  x     continuous  \n"},
      {"id;x\n1;2.5\n2;3\n", "", 0, "is separated by semicolons, with decimal points"},
      {"id;x\n1;1.234,5\n2;3,25\n", "", 1,
       "line 2 of DATA: field 2 (1.234,5) holds a thousands separator (\".\")"},
      {"id;x\n1;2,5\n2;3,25\n", " --delin comma", 1, "sed -e 's/,/./g' -e 's/;/,/g' "},
      {"code,x\n5,1.5\n3,2.5\n", "", 0,
       "Warning: Column 1 (code) is not a record key: from record 2 on"},
      {"code,x\n5,1.5\n3,2.5\n", " --id", 0, ""},
      {"id,city,x\n1,Paris,1.5\n2,Rome,2.5\n", "", 0,
       "Warning: Column 2 (city) holds text (\"Paris\" in record 1, 2 fields in all)"},
      {"id,x\n1,1200\n2,3400\n3,1200\n", "", 0,
       "Warning: Column 2 (x) is proposed nominal with the codes 1200 to 3400, which look like "
       "measured values or coordinates rather than categories; give --continuous 2"},
      {"id,x\n1,1200\n2,3400\n3,1200\n", " --continuous x", 0, ""},
      {"id,x\n1,-1\n2,3.5\n", " --na-bound 0", 0,
       "Warning: The valid value lower bound 0 is above 1 value of x, which would be taken as not "
       "available"},
      {"id,x\n1,-1\n2,3.5\n", "", 0, ""},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    const std::string data = dir.write("d.txt", c.text);
    const CommandRun run = olvaren("describe " + data + c.options);
    EXPECT_EQ(run.status, c.status) << c.text << c.options << "\n" << run.output;
    std::string says = c.says;
    if (const std::size_t at = says.find("DATA"); at != std::string::npos)
      says.replace(at, 4, data);
    if (says.empty()) {
      EXPECT_EQ(run.output.find("Warning"), std::string::npos) << c.text << "\n" << run.output;
    } else {
      EXPECT_NE(run.output.find(says), std::string::npos) << c.text << "\n" << run.output;
    }
    EXPECT_EQ(file_exists(dir.path("d_ss_opt.txt")), c.status == 0) << c.text;
  }
}

TEST(DescribeCommand, TakesTheVariablesTheUserNamesAndWritesNamesThatMoveWithTheFolder) {
  const TempDir dir;
  std::filesystem::create_directory(dir.path("data"));
  const std::string data =
      dir.write("data/d.csv", "id,w,grade,n\n1,1.5,1,10\n2,2.5,3,20\n3,1,2,10\n4,2,1,20\n");
  const std::string options = dir.path("data/d_ss_opt.txt");
  const CommandRun run =
      olvaren("describe " + data + " --weights w --ordinal grade --continuous 4");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("     3  grade  ordinal     1 2 3\n     4  n      continuous  \n"),
            std::string::npos)
      << run.output;
  const std::string written = read_file(options);
  EXPECT_EQ(written.rfind("// Options file\r\n//input File\r\nd.csv\r\n", 0), 0u) << written;
  EXPECT_NE(written.find("//Results file\r\nd_sst.txt\r\n"), std::string::npos) << written;

  // The folder moved elsewhere: the reader finds the data beside the options file.
  std::filesystem::rename(dir.path("data"), dir.path("moved"));
  olvaren::shell::SharedState state;
  state.names_hold_path = 1;
  state.options_load_name = dir.path("moved/d_ss_opt.txt");
  RecordedMessages messages;
  olvaren::summary::StateOptionsView view(state, messages);
  ASSERT_TRUE(olvaren::summary::read_options_file(state, view));
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(state.data_file_name, dir.path("moved/d.csv"));
  EXPECT_EQ(state.sum_file_name, dir.path("moved/d_sst.txt"));
  EXPECT_EQ(state.use_weights, 2);
  EXPECT_EQ(state.var_types, (std::vector<std::int32_t>{1, 1, 2, 1}));
  EXPECT_EQ(state.cat_counts, (std::vector<std::int32_t>{0, 0, 3, 0}));

  for (const char* wrong : {" --weights v", " --ordinal 9", " --ordinal w", " --continuous ,"}) {
    const CommandRun bad = olvaren("describe " + dir.path("moved/d.csv") + " --force" + wrong);
    EXPECT_NE(bad.status, 0) << wrong;
    EXPECT_NE(bad.output.find(std::string(wrong).substr(1, std::string(wrong).find(' ', 1) - 1)),
              std::string::npos)
        << bad.output;
  }
  const CommandRun help = olvaren("describe --help");
  for (const char* option : {"--id", "--weights COL", "--ordinal COLS", "--continuous COLS"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
}

}  // namespace
