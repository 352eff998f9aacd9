// SPSS files and semicolon files given straight to describe, summary, compare
// and run: each command writes what it writes for the converted file, leaves
// no temporary folder behind, and run refuses files whose variables disagree.
#include <gtest/gtest.h>
#include <readstat.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::file_exists;
using olvaren::testing::read_file;
using olvaren::testing::run_command;
using olvaren::testing::TempDir;

ssize_t write_bytes(const void* data, size_t length, void* context) {
  return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<std::FILE*>(context)));
}

struct Record {
  double region;
  double income;
};

// An SPSS file of two variables: region, nominal with labelled codes, and
// income, a measured amount.
void write_sav(const std::string& path, const std::vector<Record>& records,
               const std::vector<int>& region_codes = {1, 2, 3},
               const char* income_name = "income") {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot create " + path);
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, write_bytes);
  readstat_variable_t* region = readstat_add_variable(writer, "region", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t* income = readstat_add_variable(writer, income_name, READSTAT_TYPE_DOUBLE, 0);
  readstat_label_set_t* regions = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "regions");
  for (const int code : region_codes) {
    readstat_label_double_value(regions, code, ("region " + std::to_string(code)).c_str());
  }
  readstat_variable_set_label_set(region, regions);
  readstat_variable_set_measure(region, READSTAT_MEASURE_NOMINAL);
  readstat_variable_set_measure(income, READSTAT_MEASURE_SCALE);
  bool written =
      readstat_begin_writing_sav(writer, file, static_cast<long>(records.size())) == READSTAT_OK;
  for (const Record& record : records) {
    written = written && readstat_begin_row(writer) == READSTAT_OK &&
              readstat_insert_double_value(writer, region, record.region) == READSTAT_OK &&
              readstat_insert_double_value(writer, income, record.income) == READSTAT_OK &&
              readstat_end_row(writer) == READSTAT_OK;
  }
  written = written && readstat_end_writing(writer) == READSTAT_OK;
  readstat_writer_free(writer);
  std::fclose(file);
  if (!written) throw std::runtime_error("cannot write " + path);
}

const std::vector<Record> kTrue = {{1, 1250.5}, {2, 800}, {3, 410.25}, {1, 990}, {2, 1500}};
const std::vector<Record> kPerturbed = {{1, 1250.5}, {3, 800}, {3, 41025}, {1, 990}, {2, 1500}};
const std::vector<Record> kFinal = {{1, 1250.5}, {2, 800}, {3, 410}, {1, 990}, {2, 1500}};

// The tool run with its temporary files in folder, which the test looks into.
CommandRun olvaren_in(const std::string& folder, const std::string& arguments) {
  return run_command("TMPDIR=" + folder + " " + OLVAREN_CLI_PATH + " " + arguments + " 2>&1");
}

bool is_empty_folder(const std::string& folder) {
  return std::filesystem::is_directory(folder) && std::filesystem::is_empty(folder);
}

// A file's contents with every name of from replaced by to.
std::string renamed(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

class StatisticalInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path("tmp"));
    std::filesystem::create_directories(dir_.path("sav"));
    std::filesystem::create_directories(dir_.path("csv"));
    const std::vector<Record>* records[] = {&kTrue, &kPerturbed, &kFinal};
    const char* names[] = {"true", "pert", "final"};
    for (int k = 0; k < 3; ++k) {
      write_sav(sav(names[k]), *records[k]);
      const CommandRun converted =
          olvaren_in(tmp(), "convert " + sav(names[k]) + " " + csv(names[k]));
      ASSERT_EQ(converted.status, 0) << converted.output;
    }
  }
  void TearDown() override { EXPECT_TRUE(is_empty_folder(tmp())) << "a temporary file is left"; }

  std::string tmp() const { return dir_.path("tmp"); }
  std::string sav(const std::string& name) const { return dir_.path("sav/" + name + ".sav"); }
  std::string csv(const std::string& name) const { return dir_.path("csv/" + name + ".csv"); }
  std::string path(const std::string& name) const { return dir_.path(name); }

  TempDir dir_;
};

TEST_F(StatisticalInputs, EachCommandWritesWhatItWritesForTheConvertedFile) {
  // describe: the options file of the conversion, naming the user's file.
  const CommandRun described = olvaren_in(tmp(), "describe " + sav("true"));
  ASSERT_EQ(described.status, 0) << described.output;
  EXPECT_NE(described.output.find(sav("true") + ": 5 records, 3 variables"), std::string::npos)
      << described.output;
  EXPECT_EQ(described.output.find(tmp()), std::string::npos) << described.output;
  EXPECT_EQ(renamed(read_file(path("sav/true_ss_opt.txt")), "true.sav", "true.csv"),
            read_file(path("csv/true_ss_opt.txt")));

  // summary over that options file, which names the SPSS file.
  ASSERT_EQ(olvaren_in(tmp(), "summary " + path("sav/true_ss_opt.txt")).status, 0);
  ASSERT_EQ(olvaren_in(tmp(), "summary " + path("csv/true_ss_opt.txt")).status, 0);
  ASSERT_TRUE(file_exists(path("sav/true_sst.txt")));
  EXPECT_EQ(read_file(path("sav/true_sst.txt")), read_file(path("csv/true_sst.txt")));

  // compare: the differences file beside the user's base file.
  const CommandRun compared = olvaren_in(tmp(), "compare " + sav("true") + " " + sav("pert"));
  ASSERT_EQ(compared.status, 0) << compared.output;
  EXPECT_EQ(compared.output.find(tmp()), std::string::npos) << compared.output;
  ASSERT_EQ(olvaren_in(tmp(), "compare " + csv("true") + " " + csv("pert") + " --header").status,
            0);
  ASSERT_TRUE(file_exists(path("sav/true_pert_res.txt")));
  EXPECT_EQ(read_file(path("sav/true_pert_res.txt")), read_file(path("csv/true_pert_res.txt")));

  // run: with the conversion's options file, the same files as on the CSV files.
  const CommandRun ran = olvaren_in(tmp(), "run " + sav("true") + " " + sav("pert") + " " +
                                               sav("final") + " --out " + path("ran_sav"));
  ASSERT_EQ(ran.status, 0) << ran.output;
  EXPECT_EQ(ran.output.find(tmp()), std::string::npos) << ran.output;
  ASSERT_EQ(olvaren_in(tmp(), "run " + csv("true") + " " + csv("pert") + " " + csv("final") +
                                  " --out " + path("ran_csv"))
                .status,
            0);
  for (const char* name :
       {"true_sst.txt", "true_pert_res.txt", "pert_imp_res.txt", "true_res.xls"}) {
    ASSERT_TRUE(file_exists(path("ran_sav/") + name)) << name;
    EXPECT_EQ(read_file(path("ran_sav/") + name), read_file(path("ran_csv/") + name)) << name;
  }
}

TEST_F(StatisticalInputs, RunRefusesFilesWhoseVariablesDisagree) {
  write_sav(path("codes.sav"), kFinal, {1, 2, 3, 4});
  write_sav(path("named.sav"), kFinal, {1, 2, 3}, "earnings");
  const std::string evaluation = "run " + sav("true") + " " + sav("pert") + " ";
  const CommandRun codes =
      olvaren_in(tmp(), evaluation + path("codes.sav") + " --out " + path("o"));
  EXPECT_EQ(codes.status, 1) << codes.output;
  EXPECT_NE(codes.output.find("'region' has the codes 1 2 3 in " + sav("true") +
                              " but the codes 1 2 3 4 in " + path("codes.sav")),
            std::string::npos)
      << codes.output;
  const CommandRun named =
      olvaren_in(tmp(), evaluation + path("named.sav") + " --out " + path("o"));
  EXPECT_EQ(named.status, 1) << named.output;
  EXPECT_NE(named.output.find("column 3 is 'income' in " + sav("true") + " but 'earnings' in " +
                              path("named.sav")),
            std::string::npos)
      << named.output;
  EXPECT_FALSE(file_exists(path("o/true_sst.txt")));
}

TEST_F(StatisticalInputs, AFailureAfterTheConversionNamesTheUsersFile) {
  // The perturbed file holds fewer records than the options file of TRUE says.
  write_sav(path("short.sav"), {{1, 2}});
  const CommandRun ran = olvaren_in(tmp(), "run " + sav("true") + " " + path("short.sav") + " " +
                                               sav("final") + " --out " + path("o"));
  EXPECT_EQ(ran.status, 1) << ran.output;
  EXPECT_NE(ran.output.find(path("short.sav")), std::string::npos) << ran.output;
  EXPECT_EQ(ran.output.find(tmp()), std::string::npos) << ran.output;
  // compare refuses a differences file over one of its SPSS files.
  const CommandRun over =
      olvaren_in(tmp(), "compare " + sav("true") + " " + sav("pert") + " --out " + sav("pert"));
  EXPECT_EQ(over.status, 1) << over.output;
  EXPECT_NE(read_file(sav("pert")).find("$FL2"), std::string::npos);
}

TEST_F(StatisticalInputs, SemicolonFilesAreReadThroughTheirConversion) {
  const std::string data = dir_.write("eu.csv", "id;x\n1;2,5\n2;-3,25\n3;\n");
  const std::string plain = dir_.write("plain.csv", "id,x\n1,2.5\n2,-3.25\n3,\n");
  const CommandRun described = olvaren_in(tmp(), "describe " + data);
  ASSERT_EQ(described.status, 0) << described.output;
  EXPECT_NE(described.output.find(data + " is separated by semicolons, with decimal commas"),
            std::string::npos)
      << described.output;
  ASSERT_EQ(olvaren_in(tmp(), "describe " + plain).status, 0);
  EXPECT_EQ(renamed(read_file(path("eu_ss_opt.txt")), "eu.csv", "plain.csv"),
            renamed(read_file(path("plain_ss_opt.txt")), "plain_sst", "eu_sst"));
  ASSERT_EQ(olvaren_in(tmp(), "summary " + path("eu_ss_opt.txt")).status, 0);
  ASSERT_TRUE(file_exists(path("eu_sst.txt")));
  ASSERT_EQ(olvaren_in(tmp(), "summary " + path("plain_ss_opt.txt")).status, 0);
  EXPECT_EQ(renamed(read_file(path("eu_sst.txt")), "eu.csv", "plain.csv"),
            read_file(path("plain_sst.txt")));
}

TEST_F(StatisticalInputs, PerturbWritesTheConversionOfAnSpssOrSemicolonFileWithItsErrors) {
  const std::string data = dir_.write("eu.csv", "id;x\n1;2,5\n2;-3,25\n3;4,75\n4;1,5\n");
  const std::string plain =
      dir_.write("plain.csv", "id,x\r\n1,2.5\r\n2,-3.25\r\n3,4.75\r\n4,1.5\r\n");
  ASSERT_EQ(olvaren_in(tmp(), "describe " + data + " --na-bound -10").status, 0);
  ASSERT_EQ(olvaren_in(tmp(), "describe " + plain + " --na-bound -10").status, 0);
  const std::string models = " --seed 7 --sign 0.5";
  const CommandRun from_semicolons =
      olvaren_in(tmp(), "perturb " + data + " --out " + path("eu_pert.csv") + models);
  ASSERT_EQ(from_semicolons.status, 0) << from_semicolons.output;
  ASSERT_EQ(
      olvaren_in(tmp(), "perturb " + plain + " --out " + path("plain_pert.csv") + models).status,
      0);
  EXPECT_EQ(read_file(path("eu_pert.csv")), read_file(path("plain_pert.csv")));
  EXPECT_EQ(read_file(path("eu_pert_log.csv")), read_file(path("plain_pert_log.csv")));
  EXPECT_NE(read_file(path("eu_pert_log.csv")).find(",sign"), std::string::npos);

  const CommandRun from_spss = olvaren_in(
      tmp(), "perturb " + sav("true") + " --out " + path("sav_pert.csv") + " --seed 7 --unit-10 1");
  ASSERT_EQ(from_spss.status, 0) << from_spss.output;
  EXPECT_NE(read_file(path("sav_pert_log.csv")).find("1250.5,12505,unit_10"), std::string::npos)
      << read_file(path("sav_pert_log.csv"));
  EXPECT_TRUE(is_empty_folder(tmp()));
}

// A study of an SPSS file is the study of its conversion: the replicates
// comma-delimited with a header line, every file of a run the same; a failure
// names the user's file, and no temporary file is left.
TEST_F(StatisticalInputs, StudyPerturbsAndEvaluatesTheConversionOfAnSpssFile) {
  const std::string methods =
      "replicates = 2\n[perturbation]\nseed = 3\nmissing = 0.3\nunit-10 = 0.2\n"
      "[[methods]]\nname = \"copy\"\ncommand = [\"/bin/cp\", \"{perturbed}\", \"{final}\"]\n";
  const std::string of_sav = dir_.write("sav/study.toml", "true_data = \"true.sav\"\n" + methods);
  const std::string of_csv = dir_.write("csv/study.toml", "true_data = \"true.csv\"\n" + methods);
  const CommandRun from_sav = olvaren_in(tmp(), "study " + of_sav + " --out " + path("out_sav"));
  ASSERT_EQ(from_sav.status, 0) << from_sav.output;
  EXPECT_EQ(from_sav.output.find(tmp()), std::string::npos) << from_sav.output;
  ASSERT_EQ(olvaren_in(tmp(), "study " + of_csv + " --out " + path("out_csv")).status, 0);
  for (const char* name :
       {"replicates/rep2/perturbed.csv", "replicates/rep2/perturbed_log.csv", "copy/rep2/final.csv",
        "copy/rep2/true_sst.txt", "copy/rep2/true_pert_res.txt", "copy/rep2/perturbed_imp_res.txt",
        "copy/rep2/true_res.xls", "copy/rep2/measures.csv", "none/rep1/measures.csv"}) {
    ASSERT_TRUE(file_exists(path("out_sav/") + name)) << name;
    EXPECT_EQ(read_file(path("out_sav/") + name), read_file(path("out_csv/") + name)) << name;
  }
  EXPECT_TRUE(
      read_file(path("out_sav/replicates/rep1/perturbed.csv")).starts_with("record,region,income"));

  // Options that say there is no header line: the perturbation meets the
  // names as a record, and says so naming the SPSS file.
  dir_.write("sav/no_header_ss_opt.txt",
             renamed(read_file(path("csv/true_ss_opt.txt")), "Header\r\n 1 ", "Header\r\n 0 "));
  const std::string no_header =
      dir_.write("sav/no_header.toml",
                 "true_data = \"true.sav\"\noptions = \"no_header_ss_opt.txt\"\n" + methods);
  const CommandRun failed =
      olvaren_in(tmp(), "study " + no_header + " --out " + path("out_no_header"));
  EXPECT_EQ(failed.status, 1) << failed.output;
  EXPECT_NE(failed.output.find("replicate 1: " + sav("true") + ": record 1 has no identifier"),
            std::string::npos)
      << failed.output;
  EXPECT_EQ(failed.output.find(tmp()), std::string::npos) << failed.output;
}

// A study of a semicolon file is the study of the same data comma-delimited,
// with the options file beside the semicolon file.
TEST_F(StatisticalInputs, StudyReadsASemicolonFileThroughItsConversion) {
  const std::string data = dir_.write("eu.csv", "id;x\n1;2,5\n2;-3,25\n3;4,75\n4;1,5\n");
  const std::string plain =
      dir_.write("plain.csv", "id,x\r\n1,2.5\r\n2,-3.25\r\n3,4.75\r\n4,1.5\r\n");
  ASSERT_EQ(olvaren_in(tmp(), "describe " + data + " --na-bound -10").status, 0);
  ASSERT_EQ(olvaren_in(tmp(), "describe " + plain + " --na-bound -10").status, 0);
  const std::string models = "\n[perturbation]\nseed = 5\nsign = 0.5\n";
  const std::string of_eu = dir_.write("eu.toml", "true_data = \"eu.csv\"" + models);
  const std::string of_plain = dir_.write("plain.toml", "true_data = \"plain.csv\"" + models);
  const CommandRun from_eu = olvaren_in(tmp(), "study " + of_eu + " --out " + path("out_eu"));
  ASSERT_EQ(from_eu.status, 0) << from_eu.output;
  ASSERT_EQ(olvaren_in(tmp(), "study " + of_plain + " --out " + path("out_plain")).status, 0);
  for (const char* name : {"replicates/rep1/perturbed.csv", "replicates/rep1/perturbed_log.csv",
                           "none/rep1/measures.csv"}) {
    EXPECT_EQ(read_file(path("out_eu/") + name), read_file(path("out_plain/") + name)) << name;
  }
  EXPECT_NE(read_file(path("out_eu/replicates/rep1/perturbed_log.csv")).find(",sign"),
            std::string::npos);
}

}  // namespace
