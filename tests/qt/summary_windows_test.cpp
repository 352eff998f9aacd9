// The summary tool's windows driven through real widgets: Osummary opens
// Summary_form, typing into the real boxes fills the real lists, and the
// editor opens from the form's option.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <string>

#include "app/qt/program_windows.h"
#include "app/summary/summary_program.h"
#include "app/ui/ui.h"

namespace {

using namespace olvaren;

class OsummaryWindows : public ::testing::Test {
 protected:
  OsummaryWindows() { tool.start(); }

  template <typename W>
  W* widget(const char* form, const char* name) {
    return dynamic_cast<W*>(windows.window(form)->widget_of(name));
  }

  ui::RecordingHost host;
  summary::SummaryProgram tool{host};
  qt::ProgramWindows windows{tool.program};
};

TEST_F(OsummaryWindows, OpensSummaryFormWithItsEditorHidden) {
  qt::FormWindow* summary = windows.window("Summary_form");
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->isVisible());
  EXPECT_EQ(summary->windowTitle(), "Olvaren Data Summary Program");
  EXPECT_FALSE(windows.window("set_var_form")->isVisible());
  auto* calculate = widget<QPushButton>("Summary_form", "go_calc");
  ASSERT_NE(calculate, nullptr);
  EXPECT_EQ(calculate->text(), "Calculate");
  auto* from_file = widget<QRadioButton>("Summary_form", "set_file_input");
  ASSERT_NE(from_file, nullptr);
  EXPECT_TRUE(from_file->isChecked());
}

TEST_F(OsummaryWindows, TypingTheNumberOfVariablesFillsTheVariableList) {
  auto* edit_option = widget<QRadioButton>("Summary_form", "set_form_input");
  ASSERT_NE(edit_option, nullptr);
  QTest::mouseClick(edit_option, Qt::LeftButton, {}, QPoint(6, edit_option->height() / 2));
  qt::FormWindow* editor = windows.window("set_var_form");
  ASSERT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->windowTitle(), "Variable Type");

  auto* variables = widget<QLineEdit>("set_var_form", "set_m");
  auto* list = widget<QListWidget>("set_var_form", "var_list");
  ASSERT_TRUE(variables != nullptr && list != nullptr);
  QTest::keyClicks(variables, "3");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "Var  1");
  EXPECT_EQ(list->item(1)->text(), "Var  2");
  EXPECT_EQ(list->item(2)->text(), "Var  3");
  EXPECT_EQ(tool.state.num_vars, 3);

  // Picking a variable and making it ordinal shows the categories box.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(tool.state.cur_var, 1);
  auto* ordinal = widget<QRadioButton>("set_var_form", "set_ord");
  QTest::mouseClick(ordinal, Qt::LeftButton, {}, QPoint(6, ordinal->height() / 2));
  auto* categories = widget<QLineEdit>("set_var_form", "set_cat_list");
  ASSERT_NE(categories, nullptr);
  EXPECT_TRUE(categories->isVisible());
  QTest::keyClicks(categories, "1 2 3");
  EXPECT_EQ(tool.state.var_types[1], 2);
  EXPECT_EQ(tool.state.cat_counts[1], 3);
}

TEST_F(OsummaryWindows, ExitEndsTheProgram) {
  QTest::mouseClick(widget<QPushButton>("Summary_form", "go_end"), Qt::LeftButton);
  EXPECT_EQ(host.end_count, 1);
  EXPECT_FALSE(windows.window("Summary_form")->isVisible());
}

}  // namespace
