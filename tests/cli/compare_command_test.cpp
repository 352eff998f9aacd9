// The compare command of the olvaren tool, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::file_exists;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

// The tool with the file fed through a pipe to its standard input.
CommandRun olvaren_fed(const std::string& file, const std::string& arguments) {
  return olvaren::testing::run_command("cat " + file + " | " + OLVAREN_CLI_PATH + " " + arguments +
                                       " 2>&1");
}

TEST(CompareCommand, ComparesTheExampleFilesAndSaysWhereTheListWent) {
  const TempDir dir;
  const std::string out = dir.path("true_pert_res.txt");
  const CommandRun run =
      olvaren(std::string("compare ") + OLVAREN_SOURCE_DIR + "/examples/true_data.txt " +
              OLVAREN_SOURCE_DIR +
              "/examples/perturbed_data.txt --records 200 --vars 6 --delin comma "
              "--header --out " +
              out);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string diff = read_file(out);
  ASSERT_EQ(diff.substr(0, 19), "<Number of Edits>\r\n");
  const std::string count = diff.substr(20, diff.find(' ', 20) - 20);
  EXPECT_EQ(run.output, count + " differences written to " + out + "\n");
}

TEST(CompareCommand, TakesTheShapeFromTheBaseFileAndNamesTheListAfterIt) {
  const TempDir dir;
  dir.write("true.txt", "id x y\r\n1 2 3\r\n4 5 6\r\n\r\n");
  dir.write("pert.txt", "id x y\n1 2 3\n4 5 7\n");
  const CommandRun run = olvaren("compare " + dir.path("true.txt") + " " + dir.path("pert.txt") +
                                 " --delin blank --header");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string out = dir.path("true_pert_res.txt");
  EXPECT_EQ(run.output, "Took from " + dir.path("true.txt") +
                            ": 2 records (its data lines), 3 variables (the fields of its first "
                            "data line)\n1 difference written to " +
                            out + "\n");
  EXPECT_EQ(read_file(out),
            "<Number of Edits>\r\n 1              \r\n<Start of Edits>\r\n"
            " 2 3                  6                  7 \r\n<End of Edits>");

  const CommandRun imputed =
      olvaren("compare " + dir.path("true.txt") + " " + dir.path("pert.txt") +
              " 2 3 --delin blank --header --mode perturbed-imputed");
  EXPECT_EQ(imputed.status, 2);  // a third and a fourth file name
  const CommandRun named = olvaren("compare " + dir.path("true.txt") + " " + dir.path("pert.txt") +
                                   " --records 2 --vars 3 --base-delin blank --edits-delin free "
                                   "--header --mode perturbed-imputed");
  EXPECT_EQ(named.status, 0) << named.output;
  EXPECT_TRUE(file_exists(dir.path("true_imp_res.txt")));
}

TEST(CompareCommand, RefusesAPipeItWouldReadTwice) {
  const TempDir dir;
  const std::string base = dir.write("true.txt", "id x y\n1 2 3\n4 5 6\n");
  const std::string edits = dir.write("pert.txt", "id x y\n1 2 3\n4 5 7\n");
  const std::string out = dir.path("d.txt");
  const CommandRun piped_base =
      olvaren_fed(base, "compare /dev/stdin " + edits + " --delin blank --header --out " + out);
  EXPECT_EQ(piped_base.status, 1);
  EXPECT_EQ(piped_base.output,
            "Error: /dev/stdin is no regular file (a pipe, a device or a folder): the base file "
            "is read more than once; save it to a file first\n");
  const CommandRun piped_edits = olvaren_fed(edits, "compare " + base +
                                                        " /dev/stdin --records 2 --vars 3 "
                                                        "--delin blank --header --out " +
                                                        out);
  EXPECT_EQ(piped_edits.status, 1);
  EXPECT_NE(piped_edits.output.find("the edits file is read more than once"), std::string::npos)
      << piped_edits.output;
  EXPECT_FALSE(file_exists(out));
}

// The differences file is written beside its name and renamed into place:
// the file that the name held is never written over in place (a second link
// of it keeps it whole), and a failure leaves the name as df_comp leaves it.
TEST(CompareCommand, ReplacesTheDifferencesFileWholeAndLeavesNoTemporaryFile) {
  const TempDir dir;
  const std::string base = dir.write("base.txt", "1 2 3\n4 5 6\n");
  const std::string edits = dir.write("edits.txt", "1 2 3\n4 5 7\n");
  const std::string earlier =
      "<Number of Edits>\r\n 0              \r\n<Start of Edits>\r\n"
      "<End of Edits>";
  const std::string out = dir.write("d.txt", earlier);
  std::filesystem::create_hard_link(out, dir.path("kept.txt"));
  const CommandRun run = olvaren("compare " + base + " " + edits + " --delin blank --out " + out);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(read_file(dir.path("kept.txt")), earlier);
  EXPECT_EQ(read_file(out).substr(0, 23), "<Number of Edits>\r\n 1  ");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("")),
                          std::filesystem::directory_iterator()),
            4);

  const std::string short_edits = dir.write("short.txt", "1 2 3\n4 5\n");
  const CommandRun failed = olvaren("compare " + base + " " + short_edits +
                                    " --records 2 --vars 3 --delin blank --out " + out);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(read_file(out).rfind("<Not complete   >\r\n", 0), 0u) << read_file(out);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path("")),
                          std::filesystem::directory_iterator()),
            5);
}

TEST(CompareCommand, AFailedComparisonPrintsTheToolsMessage) {
  const TempDir dir;
  const std::string base = dir.write("base.txt", "1,2\n3,4\n");
  const std::string edits = dir.write("edits.txt", "1,2\n3,4\n");
  const CommandRun missing = olvaren("compare " + dir.path("none.txt") + " " + edits +
                                     " --records 2 --vars 2 --delin comma");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, "Error: Base file empty\nThe Base file " + dir.path("none.txt") +
                                " does not exist: check its name (spelling, letter case, "
                                "extension).\n");
  const CommandRun short_file =
      olvaren("compare " + base + " " + edits + " --records 3 --vars 2 --delin comma");
  EXPECT_EQ(short_file.status, 1);
  EXPECT_EQ(short_file.output, "Error: only  2 records input from Base file\nThe Base file " +
                                   base +
                                   " ends after 2 records, while 3 records were expected: give "
                                   "the number of records the file holds, or check that it is "
                                   "the Base file meant.\n");
  const CommandRun onto_input =
      olvaren("compare " + base + " " + edits + " " + base + " --records 2 --vars 2 --delin comma");
  EXPECT_EQ(onto_input.status, 1);
  EXPECT_EQ(onto_input.output, "Error: Results file locked file is " + base +
                                   "\nThe differences file " + base +
                                   " is one of the two data files compared: choose another name "
                                   "for the differences file.\n");
  EXPECT_EQ(read_file(base), "1,2\n3,4\n");
}

// The lines of what was taken come before the error, and the error names the
// file of the stray quote.
TEST(CompareCommand, AStrayQuoteNamesItsFileAfterTheLinesBeforeIt) {
  const TempDir dir;
  const std::string base = dir.write("base.csv", "a,b\n1,2\n");
  const std::string edits = dir.write("edits.csv", "a,b\n1,\"x\n");
  const CommandRun run = olvaren("compare " + base + " " + edits + " --delin comma --header");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Took from " + base +
                ": 1 records (its data lines), 2 variables (the fields of its first data "
                "line)\nError: number 70 ( 1)\nRecord 1 of the Edits file " +
                edits +
                " opens a double quote that it never closes: close the quoted text "
                "or remove the stray quote.\n");
}

// The slips of a user on files with a header line: each is refused with the file
// and the fix named, or taken from the files with a line that says what.
TEST(CompareCommand, RefusesWhatContradictsTheFilesAndTakesWhatIsNotGiven) {
  const TempDir dir;
  const std::string truth = dir.write("t.csv", "id,age,income\n1,50,100\n2,45,200\n3,48,300\n");
  const std::string pert = dir.write("p.csv", "id,age,income\n1,50,100\n2,45,250\n3,48,300\n");
  const std::string swapped = dir.write("s.csv", "id,income,age\n1,100,50\n2,250,45\n3,300,48\n");
  const std::string out = " --out " + dir.path("d.txt");
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {truth + " " + pert + " --delin comma", 1,
       "Error: the first line of " + truth +
           " holds names (id, age, income), not numbers like the lines after it; give --header"},
      {truth + " " + pert + " --delin tab --header", 1,
       "Error: with the delineator tab every line of " + truth +
           " is one field, while commas split its lines into 3 fields each; give --delin comma"},
      {truth + " " + pert + " --delin free --header", 1, "give --delin comma"},
      {truth + " " + pert + " --base-delin comma --edits-delin blank --header", 1,
       "every line of " + pert + " is one field, while commas split"},
      {truth + " " + pert + " --header", 0,
       "Took from " + truth +
           ": 3 records (its data lines), 3 variables (the fields of its first data line), the "
           "comma delineator (of both files)\n1 difference written to "},
      {truth + " " + pert + " --records 3 --vars 3 --base-delin comma --header", 0,
       "Took from " + pert + ": the comma delineator\n1 difference"},
      {truth + " " + swapped + " --header", 1,
       "Error: the column names of " + truth + " and " + swapped +
           " differ: column 2 is \"age\" in the first and \"income\" in the second (where it "
           "is column 3); put the columns in the same order, or give --ignore-names"},
      {truth + " " + swapped + " --header --ignore-names", 0, "6 differences written"},
      {truth + " " + pert + " --delin comma --no-header", 0, "4 records"},
  };
  for (const Case& c : cases) {
    const CommandRun run = olvaren("compare " + c.arguments + out);
    EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
  }
}

// The differences file is the same for one thread and for several.
TEST(CompareCommand, ComparesOnTheThreadsItIsGiven) {
  const TempDir dir;
  std::string base;
  std::string edits;
  for (int r = 1; r <= 3000; ++r) {
    base += std::to_string(r) + "," + std::to_string(r % 7) + ",\"a,b\"," + std::to_string(r * 3) +
            "\r\n";
    edits += std::to_string(r) + "," + std::to_string(r % 11) + ",\"a,b\"," +
             std::to_string(r * 3) + "\n";
  }
  dir.write("true.csv", base);
  dir.write("pert.csv", edits);
  std::string lists[2];
  for (const int threads : {1, 3}) {
    const std::string out = dir.path("d" + std::to_string(threads) + ".txt");
    const CommandRun run = olvaren("compare " + dir.path("true.csv") + " " + dir.path("pert.csv") +
                                   " --records 3000 --vars 4 --delin comma --threads " +
                                   std::to_string(threads) + " --out " + out);
    ASSERT_EQ(run.status, 0) << run.output;
    lists[threads == 1 ? 0 : 1] = read_file(out);
  }
  EXPECT_EQ(lists[0].substr(0, 25), "<Number of Edits>\r\n 2728 ");
  EXPECT_EQ(lists[1], lists[0]);
}

TEST(CompareCommand, BadOptionsExitWithStatusTwo) {
  for (const char* arguments :
       {"compare", "compare a", "compare a b --records 0", "compare a b --vars x",
        "compare a b --delin semicolon", "compare a b --frobnicate", "compare a b --base-na",
        "compare a b c --out d", "compare a b --mode other", "compare a b --header --no-header",
        "compare a b --threads 0", "compare a b --threads", "compare a b --threads 2x"}) {
    const CommandRun run = olvaren(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.output.find("olvaren compare: "), std::string::npos) << run.output;
  }
  const CommandRun help = olvaren("compare --help");
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--records", "--vars", "--delin", "--base-delin", "--edits-delin", "--header",
        "--base-header", "--edits-header", "--base-na", "--edits-na", "--match-first", "--out",
        "--mode", "--no-header", "--ignore-names", "--threads"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
}

}  // namespace
