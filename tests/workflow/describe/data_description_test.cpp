// A data file described from its contents: each delineator with and without a
// header line, the types guessed, the bound, and files that cannot be described.
#include "workflow/describe/data_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/common/records.h"
#include "tests/support/allocation_probe.h"
#include "tests/support/temp_dir.h"
#include "workflow/shape/data_shape.h"

namespace olvaren::scripted {
namespace {

using testing::TempDir;

// Four variables: the identifier, a measurement, a code of three categories
// (one cell empty) and a count with many values.
constexpr const char* kRows[] = {"1 2.5 1 10", "2 3.25 2 11", "3 4 1 12",  "4 8.5 3 13",
                                 "5 1 2 14",   "6 7 1 15",    "7 2 3 16",  "8 9 1 17",
                                 "9 4 2 18",   "10 3 1 19",   "11 6 3 20", "12 5 1 21"};

std::string data_text(char delimiter, bool header, const char* line_end) {
  std::string text;
  if (header) {
    text += delimiter == ' ' ? "id  weight   group  visits"
                             : std::string("id") + delimiter + "weight" + delimiter + "\"group\"" +
                                   delimiter + "visits";
    text += line_end;
  }
  for (std::string row : kRows) {
    for (char& c : row) c = c == ' ' ? delimiter : c;
    if (delimiter == ' ') row.insert(0, "  ");  // blanks before the first field too
    text += row + line_end;
  }
  return text + line_end;  // an empty line at the end
}

TEST(DataDescription, FindsDelineatorHeaderCountsNamesAndTypes) {
  const struct {
    char delimiter;
    std::int32_t code;
  } delimiters[] = {{' ', kBlank}, {'\t', kTab}, {',', kComma}};
  for (const auto& d : delimiters) {
    for (const bool header : {true, false}) {
      SCOPED_TRACE(std::to_string(d.code) + (header ? " with header" : " without header"));
      const TempDir dir;
      const std::string path =
          dir.write("data.txt", data_text(d.delimiter, header, header ? "\r\n" : "\n"));
      DataDescription description;
      ASSERT_FALSE(describe_data_file(path, {}, description));
      EXPECT_EQ(description.num_obs, 12);
      EXPECT_EQ(description.num_vars, 4);
      EXPECT_EQ(description.delin_code, d.code);
      EXPECT_EQ(description.header, header);
      EXPECT_EQ(description.na_bound, 0.0);
      ASSERT_EQ(description.variables.size(), 4u);
      const std::vector<std::string> names =
          header ? std::vector<std::string>{"id", "weight", "group", "visits"}
                 : std::vector<std::string>{"Var  1", "Var  2", "Var  3", "Var  4"};
      for (std::size_t v = 0; v < 4; ++v) EXPECT_EQ(description.variables[v].name, names[v]);
      EXPECT_EQ(description.variables[0].type, 1);  // the identifier
      EXPECT_EQ(description.variables[1].type, 1);  // fractions
      EXPECT_EQ(description.variables[2].type, 3);
      EXPECT_EQ(description.variables[2].codes, (std::vector<std::int32_t>{1, 2, 3}));
      EXPECT_EQ(description.variables[3].type, 1);  // twelve distinct whole numbers
      EXPECT_EQ(description.guesses.size(), 5u);
    }
  }
}

TEST(DataDescription, ProposesABoundBelowNegativeValuesAndTakesTheUsersChoices) {
  const TempDir dir;
  const std::string path = dir.write("d.txt", "1,2,-9\n2,1,5\n3,2,-9\n4,1,7\n");
  DataDescription description;
  ASSERT_FALSE(describe_data_file(path, {}, description));
  EXPECT_EQ(description.na_bound, -10.0);
  EXPECT_TRUE(description.na_bound_guessed);
  EXPECT_EQ(description.variables[1].codes, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(description.variables[2].codes, (std::vector<std::int32_t>{-9, 5, 7}));

  // A header line forced on data whose first line holds -9 would give a name
  // that a spreadsheet takes for a formula.
  EXPECT_TRUE(describe_data_file(path, {kComma, true, -8.5}, description));

  // With the bound above -9 the codes of column 3 are 5 and 7 alone.
  const std::string headed = dir.write("h.txt", "1,2,9\n2,1,5\n3,2,-9\n4,1,7\n");
  ASSERT_FALSE(describe_data_file(headed, {kComma, true, -8.5}, description));
  EXPECT_TRUE(description.header);
  EXPECT_EQ(description.num_obs, 3);
  EXPECT_EQ(description.variables[1].name, "2");
  EXPECT_EQ(description.variables[2].codes, (std::vector<std::int32_t>{5, 7}));
  EXPECT_EQ(description.guesses.size(), 2u);  // only counts and types were guessed
}

// A line longer than the bound is refused with its record named, having held
// no more than twice the bound, wherever it lies in the file.
TEST(DataDescription, RefusesALineLongerThanTheBoundWithItsRecord) {
  const TempDir dir;
  const std::string too_long(shape::kLongestDescribedLine + 1, '7');
  struct Case {
    std::string contents;
    std::string which;
  };
  std::string sixty_records;
  for (int record = 1; record <= 60; ++record) sixty_records += std::to_string(record) + ",2\n";
  const std::vector<Case> cases = {
      {"id,x\n1,2\n\n2," + too_long + "\n3,4\n", "line 4 of "},  // in the sample
      {sixty_records + "\n61," + too_long + "\n", "record 62 of "},
      {"id,x\n" + sixty_records + "61," + too_long, "record 61 of "},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.which);
    const std::string path = dir.write("long.txt", one.contents);
    DataDescription description;
    olvaren::testing::AllocationProbe probe;
    const std::optional<std::string> problem = describe_data_file(path, {}, description);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(one.which + path + " is longer than 16777216 bytes"), std::string::npos)
        << *problem;
    EXPECT_LE(probe.largest(), 2 * shape::kLongestDescribedLine);
  }
  // A line of the bound itself is read.
  DataDescription description;
  const std::string at_bound = "1,2" + std::string(shape::kLongestDescribedLine - 3, ' ') + "\n";
  ASSERT_FALSE(describe_data_file(dir.write("bound.txt", at_bound + at_bound), {}, description));
  EXPECT_EQ(description.num_obs, 2);
}

TEST(DataDescription, SaysWhenAFileCannotBeDescribed) {
  const TempDir dir;
  DataDescription description;
  EXPECT_TRUE(describe_data_file(dir.path("none.txt"), {}, description));
  EXPECT_TRUE(describe_data_file(dir.write("empty.txt", "\n\n"), {}, description));
  EXPECT_TRUE(describe_data_file(dir.write("names.txt", "a,b,c\n"), {}, description));
}

// A header name that would shift the columns of the results table, split a
// line of the options file or start a spreadsheet formula is refused with its
// column; a name changed on the way is reported.
TEST(DataDescription, RefusesHeaderNamesNoFileCanHoldAndReportsChangedOnes) {
  const TempDir dir;
  const std::string rows = "1,5,30,2\n2,7,41,1\n3,5,52,2\n";
  const struct {
    const char* header;
    const char* refusal;  // empty: described
  } cases[] = {
      {"id,income\t2020,age,region\n", "The name of column 2 in the header line holds a tab"},
      {"id,income,a\rge,region\n", "The name of column 3 in the header line holds a line break"},
      {"id,income,age,reg<\\var>ion\n", "The name of column 4 in the header line holds <\\var>"},
      {"id,<var>income,age,region\n", "The name of column 2 in the header line holds <var>"},
      {"id,=HYPERLINK(\"http://x\";\"open\"),age,region\n",
       "The name of column 2 in the header line begins with ="},
      {"id,@SUM(1+1),age,region\n", "The name of column 2 in the header line begins with ="},
      {"id,income,-x,region\n", "The name of column 3 in the header line begins with ="},
      {"id,income,age-5,region\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    DataDescription description;
    const std::optional<std::string> problem =
        describe_data_file(dir.write("names.csv", std::string(c.header) + rows), {}, description);
    if (*c.refusal == '\0') {
      EXPECT_FALSE(problem) << *problem;
    } else {
      ASSERT_TRUE(problem);
      EXPECT_EQ(problem->rfind(c.refusal, 0), 0u) << *problem;
    }
  }

  DataDescription description;
  ASSERT_FALSE(describe_data_file(dir.write("quoted.csv", "id,\"q,r\",age,region\n" + rows), {},
                                  description));
  EXPECT_EQ(description.variables[1].name, "q_r");
  EXPECT_NE(std::find(description.guesses.begin(), description.guesses.end(),
                      "Name of column 2: \"q,r\" is taken as \"q_r\", as a delineator inside a "
                      "name would split the line."),
            description.guesses.end());
}

}  // namespace
}  // namespace olvaren::scripted
