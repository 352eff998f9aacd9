// Semicolon-delimited files: found from their first lines, and each line
// rewritten comma-delimited with decimal points, or refused where a number
// would be misread.
#include "workflow/shape/european_csv.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/common/records.h"
#include "tests/support/temp_dir.h"

namespace olvaren::shape {
namespace {

using testing::read_file;
using testing::TempDir;

constexpr EuropeanLayout kCommas{true};
constexpr EuropeanLayout kPoints{false};

TEST(EuropeanCsv, RewritesEachLineWithCommasAndDecimalPoints) {
  struct Case {
    const char* line;
    EuropeanLayout layout;
    const char* converted;  // null: refused
    const char* why = "";   // part of the refusal
  };
  const Case cases[] = {
      {"1;2,5;-0,75;3", kCommas, "1,2.5,-0.75,3"},
      {"id;\"x, in kg\";y", kCommas, "id,\"x, in kg\",y"},
      {"1;\"2,5\";\"a;b\"", kCommas, "1,2.5,\"a;b\""},
      {"1;;3;", kCommas, "1,,3,"},
      {"1; 2,5 ;NA;.", kCommas, "1,2.5,NA,."},
      {"+1,5E-03;,5;-,25", kCommas, "+1.5E-03,.5,-.25"},
      {"1;01.02.2020;a,b", kCommas, "1,01.02.2020,\"a,b\""},
      {"1;2.5;3", kPoints, "1,2.5,3"},
      {"1;1.234,5", kCommas, nullptr, "field 2 (1.234,5) holds a thousands separator (\".\")"},
      {"1;\"1.234.567\"", kCommas, nullptr, "holds a thousands separator"},
      {"1;12 345,5", kCommas, nullptr, "holds a thousands separator (a blank"},
      {"1;1,234.5", kPoints, nullptr, "holds a thousands separator (\",\")"},
      {"1;2,5", kPoints, nullptr, "holds a decimal comma"},
      {"1;\"2,5", kCommas, nullptr, "a double quote that does not close"},
      {"1;a\"b\",c", kCommas, nullptr, "holds a comma outside its double quotes"},
  };
  for (const Case& c : cases) {
    std::string out;
    const std::optional<std::string> problem = european_line(c.line, c.layout, out);
    if (c.converted == nullptr) {
      ASSERT_TRUE(problem) << c.line << " gave " << out;
      EXPECT_NE(problem->find(c.why), std::string::npos) << c.line << ": " << *problem;
      continue;
    }
    ASSERT_FALSE(problem) << c.line << ": " << *problem;
    EXPECT_EQ(out, c.converted) << c.line;
    // The engines split the converted line into as many fields as it had.
    std::string masked = out;
    EXPECT_EQ(mask_quoted(masked.data(), masked.size(), kComma), 0) << out;
  }
}

TEST(EuropeanCsv, FindsSemicolonFilesAndTheirDecimalMark) {
  struct Case {
    const char* text;
    std::optional<bool> decimal_comma;  // empty: no semicolon file
  };
  const Case cases[] = {
      {"id;x\n1;2,5\n2;3,25\n", true},
      {"id;x\n1;2\n2;3\n", true},
      {"id;x\n1;2.5\n2;3\n", false},
      {"id;\"a;b\"\n1;2,5\n", true},
      {"id,x\n1,2.5\n2,3\n", std::nullopt},
      {"1;2,5\n1;2;3\n", std::nullopt},
      {"x\n1\n", std::nullopt},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    const std::optional<EuropeanLayout> layout = european_file(dir.write("d.csv", c.text));
    ASSERT_EQ(layout.has_value(), c.decimal_comma.has_value()) << c.text;
    if (layout) {
      EXPECT_EQ(layout->decimal_comma, *c.decimal_comma) << c.text;
    }
  }
}

TEST(EuropeanCsv, ConvertsAWholeFileWithItsHeaderLineOrNothingUsable) {
  const TempDir dir;
  const std::string source = dir.write("d.csv", "id;\"weight, kg\"\r\n1;2,5\r\n2;-3,25\n3;\n");
  const std::string target = dir.path("out.csv");
  ASSERT_FALSE(convert_european_file(source, target, kCommas));
  EXPECT_EQ(read_file(target), "id,\"weight, kg\"\r\n1,2.5\r\n2,-3.25\r\n3,\r\n");

  const std::string bad = dir.write("bad.csv", "id;x\n1;2,5\n2;1.500\n");
  const std::optional<std::string> problem = convert_european_file(bad, target, kCommas);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("line 3 of " + bad + ": field 2 (1.500)"), std::string::npos) << *problem;
}

}  // namespace
}  // namespace olvaren::shape
