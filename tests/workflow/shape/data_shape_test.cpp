// The shape of a data file read with the engines' record rules: a table of files
// with what is found in each, and of the lines that contradict what is given.
#include "workflow/shape/data_shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/records.h"
#include "tests/support/temp_dir.h"
#include "workflow/shape/column_names.h"

namespace olvaren::shape {
namespace {

using testing::TempDir;

struct ShapeCase {
  const char* text;
  std::int32_t delin;  // found
  bool header;         // found
  std::int64_t records;
  std::size_t fields;
  std::int64_t key_break;
  std::int64_t uneven_record;
  std::vector<std::size_t> text_columns;
};

TEST(DataShape, FindsDelineatorHeaderRecordsKeyAndTextColumns) {
  const ShapeCase cases[] = {
      {"id,x,y\n1,2.5,3\n2,3,4\n3,\"a,b\",5\n\n", kComma, true, 3, 3, 0, 0, {1}},
      {"1\t2\t3\r\n2\t5\t6\r\n\r\n2.5\t1\t1\r\n", kTab, false, 4, 3, 4, 0, {}},
      {"  1 2 3\n  2 4\n  5 6 7\n", kFreeFormat, false, 3, 3, 0, 2, {}},
      {"name,v\nb,1\na,2\n", kComma, true, 2, 2, 1, 0, {0}},
      {"k,v\n3,1\n3,2\n", kComma, true, 2, 2, 2, 0, {}},
      {"1,2\n", kComma, false, 1, 2, 0, 0, {}},
  };
  const TempDir dir;
  for (const ShapeCase& c : cases) {
    const std::string path = dir.write("d.txt", c.text);
    ShapeChoices choices;
    choices.fallback_delin = kFreeFormat;
    DataShape shape;
    ASSERT_FALSE(read_data_shape(path, choices, shape)) << c.text;
    EXPECT_TRUE(shape.delin_found && shape.header_found) << c.text;
    EXPECT_EQ(shape.delin, c.delin) << c.text;
    EXPECT_EQ(shape.header, c.header) << c.text;
    ASSERT_FALSE(read_every_record(path, shape)) << c.text;
    EXPECT_EQ(shape.records, c.records) << c.text;
    EXPECT_EQ(shape.fields, c.fields) << c.text;
    EXPECT_EQ(shape.key_break, c.key_break) << c.text;
    EXPECT_EQ(shape.key_column, c.key_break == 0) << c.text;
    EXPECT_EQ(shape.uneven_record, c.uneven_record) << c.text;
    std::vector<std::size_t> text;
    for (const TextColumn& column : shape.text_columns) text.push_back(column.column);
    EXPECT_EQ(text, c.text_columns) << c.text;
  }
}

TEST(DataShape, TellsWhereTheGivenDelineatorOrHeaderContradictsTheFile) {
  struct Case {
    const char* text;
    std::int32_t delin;
    bool header;
    std::optional<Contradiction::Kind> kind;
    std::int32_t better;
  };
  const Case cases[] = {
      {"id,x\n1,2\n2,3\n", kTab, true, Contradiction::Kind::kOneFieldPerLine, kComma},
      {"1,2\n2,3\n", kFreeFormat, false, Contradiction::Kind::kOneFieldPerLine, kComma},
      {"1\t2\n2\t3\n", kBlank, false, Contradiction::Kind::kOneFieldPerLine, kTab},
      {"id,x\n1,2\n2,3\n", kComma, false, Contradiction::Kind::kNamesWithoutHeader, kComma},
      {"id,x\n1,2\n2,3\n", kComma, true, std::nullopt, 0},
      {"1,a\n2,b\n", kComma, false, std::nullopt, 0},  // a text column, not names
      {"7\n8\n", kComma, false, std::nullopt, 0},      // one variable
  };
  const TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.write("d.txt", c.text);
    ShapeChoices choices;
    choices.delin = c.delin;
    choices.header = c.header;
    DataShape shape;
    ASSERT_FALSE(read_data_shape(path, choices, shape)) << c.text;
    EXPECT_FALSE(shape.delin_found || shape.header_found);
    const std::optional<Contradiction> found = given_shape_contradiction(path, shape);
    ASSERT_EQ(found.has_value(), c.kind.has_value()) << c.text;
    if (!found) continue;
    EXPECT_EQ(found->kind, *c.kind) << c.text;
    EXPECT_NE(found->text.find(path), std::string::npos) << found->text;
    if (found->kind == Contradiction::Kind::kOneFieldPerLine) {
      EXPECT_EQ(found->better_delin, c.better) << c.text;
    }
  }
}

TEST(ColumnNames, NamesTheFirstColumnThatDiffers) {
  const NamedFile truth{"t.csv", {"id", "age", "income", "region"}};
  EXPECT_FALSE(names_disagree(truth, truth, 4));
  EXPECT_EQ(names_disagree(truth, {"p.csv", {"id", "age", "region", "income"}}, 4),
            "the column names of t.csv and p.csv differ: column 3 is \"income\" in the first and "
            "\"region\" in the second (where it is column 4)");
  EXPECT_FALSE(names_disagree(truth, {"p.csv", {"id", "age", "x"}}, 2));  // beyond the variables
  EXPECT_EQ(names_disagree(truth, {"p.csv", {"id"}}, 2),
            "the column names of t.csv and p.csv differ: column 2 is \"age\" in the first and "
            "missing in the second");
}

TEST(DataShape, SaysWhenAFileCannotBeRead) {
  const TempDir dir;
  DataShape shape;
  EXPECT_TRUE(read_data_shape(dir.path("none.txt"), {}, shape));
  EXPECT_TRUE(read_data_shape(dir.write("empty.txt", "\n\n"), {}, shape));
  const std::string names = dir.write("names.txt", "a,b\n");
  ShapeChoices header;
  header.header = true;
  ASSERT_FALSE(read_data_shape(names, header, shape));
  EXPECT_TRUE(read_every_record(names, shape));
}

}  // namespace
}  // namespace olvaren::shape
