// The category list parser and the text of the editor's categories box.
#include "workflow/summary/category_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace olvaren::summary {
namespace {

TEST(CategoryList, ParsesAsTheRuleSteps) {
  const struct {
    const char* text;
    CategoryParse status;
    std::int32_t count;
    std::vector<std::int32_t> slots;
  } cases[] = {
      {"1 2 3", CategoryParse::kOk, 3, {1, 2, 3}},
      {"1,2,3", CategoryParse::kOk, 3, {1, 2, 3}},
      {"  1 2 3", CategoryParse::kOk, 3, {1, 2, 3}},
      {"1,,2", CategoryParse::kOk, 2, {1, 2}},
      {"1 2 ", CategoryParse::kOk, 2, {1, 2, 0}},  // the empty tail reads 0, not found
      {"", CategoryParse::kOk, 0, {}},
      {"   ", CategoryParse::kOk, 0, {}},
      {"-1,-20 7", CategoryParse::kOk, 3, {-1, -20, 7}},
      {"12,1", CategoryParse::kOk, 2, {12, 1}},
      {"2.5,3.5", CategoryParse::kOk, 3, {2, 5, 5}},  // 2.5 reads 2, found in "2.5"
      {"x,5", CategoryParse::kOk, 1, {5}},
      {"0,0", CategoryParse::kOk, 2, {0, 0}},
      {"1\t2", CategoryParse::kOk, 1, {2}},  // the tab is ignored: 12, which is not found
      {"1,99999999999", CategoryParse::kOutOfRange, 1, {1}},
  };
  for (const auto& c : cases) {
    const CategoryList list = parse_category_list(c.text);
    EXPECT_EQ(list.status, c.status) << c.text;
    EXPECT_EQ(list.count, c.count) << c.text;
    EXPECT_EQ(list.slots, c.slots) << c.text;
  }
}

TEST(CategoryList, LongRunsOfSeparatorsAreSteppedOver) {
  const std::string text = "1" + std::string(200000, ',') + "2" + std::string(200000, ' ') + "3";
  const CategoryList list = parse_category_list(text);
  EXPECT_EQ(list.status, CategoryParse::kOk);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.slots, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(CategoryList, AHundredCodesFitAndOneMoreDoesNot) {
  std::string hundred;
  for (int k = 1; k <= 100; ++k) hundred += std::to_string(k) + " ";
  const CategoryList full = parse_category_list(hundred);
  EXPECT_EQ(full.status, CategoryParse::kOk);
  EXPECT_EQ(full.count, 100);

  shell::SharedState state;
  shell::create_variable_tables(state, 2);
  state.cur_var = 1;
  EXPECT_EQ(store_category_list(state, hundred).status, CategoryParse::kOk);
  EXPECT_EQ(state.cat_counts[1], 100);
  EXPECT_EQ(state.cat_values[100], 1);
  EXPECT_EQ(state.cat_values[199], 100);

  const CategoryList too_many = store_category_list(state, "5 " + hundred);
  EXPECT_EQ(too_many.status, CategoryParse::kTooMany);
  EXPECT_EQ(state.cat_counts[1], 100);
  EXPECT_EQ(state.cat_values[100], 1);
}

TEST(CategoryList, BoxTextJoinsTheCountedCodesWithCommas) {
  shell::SharedState state;
  shell::create_variable_tables(state, 2);
  state.cur_var = 1;
  (void)store_category_list(state, "  1 2 3");
  EXPECT_EQ(category_box_text(state, 1), "1,2,3");
  EXPECT_EQ(category_box_text(state, 0), "");
  state.cat_values[100] = -4;
  state.cat_counts[1] = 1;
  EXPECT_EQ(category_box_text(state, 1), "-4");
}

}  // namespace
}  // namespace olvaren::summary
