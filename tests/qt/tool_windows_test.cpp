// The comparison and evaluation tools in real windows: Odiff and eval open
// their form's window and end at Exit; a click on Compare with nothing chosen
// shows the check's message in a real message box; under the main menu the
// run buttons open the tools and their Exit hides them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <string>

#include "app/comparison/odiff_program.h"
#include "app/evaluation/eval_program.h"
#include "app/qt/program_windows.h"
#include "app/qt/qt_host.h"
#include "app/suite/evaluation_suite.h"
#include "app/ui/ui.h"
#include "tests/qt/event_loop_steps.h"

namespace {

using namespace olvaren;
using olvaren::testing::MessageBoxAnswer;
using olvaren::testing::run_and_look;

TEST(OdiffWindow, OpensTheComparisonFormAndExitEndsTheProgram) {
  qt::QtHost host;
  comparison::OdiffProgram odiff(host);
  const int code = run_and_look(odiff.program, odiff.Ocomp_form, "Ocomp_form", [](QWidget& window) {
    EXPECT_EQ(window.windowTitle(), "Olvaren Comparison Program");
    auto* base = window.findChild<QGroupBox*>("f1_frame");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->title(), "Perturbed data file");
    auto* imputed = window.findChild<QRadioButton*>("i_comp_set");
    ASSERT_NE(imputed, nullptr);
    EXPECT_TRUE(imputed->isChecked());
    auto* delineators = window.findChild<QListWidget*>("in_del_list");
    ASSERT_NE(delineators, nullptr);
    EXPECT_EQ(delineators->count(), 3);
    EXPECT_EQ(delineators->currentRow(), 0);  // Load selects code 0 in Odiff
    EXPECT_NE(window.findChild<QLineEdit*>("num_rec"), nullptr);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(odiff.program.ended());
  EXPECT_EQ(odiff.state.from_menu, 0);
}

TEST(OdiffWindow, CompareWithNothingChosenShowsTheMessageInARealMessageBox) {
  qt::QtHost host;
  comparison::OdiffProgram odiff(host);
  qt::ProgramWindows windows(odiff.program);
  odiff.Ocomp_form.show();
  auto* compare = dynamic_cast<QPushButton*>(windows.window("Ocomp_form")->widget_of("Go_compare"));
  ASSERT_NE(compare, nullptr);
  EXPECT_EQ(compare->text(), "Compare");
  QString title;
  QString text;
  int buttons = 0;
  {
    const MessageBoxAnswer answer([&](QMessageBox& box) {
      title = box.windowTitle();
      text = box.text();
      buttons = static_cast<int>(box.buttons().size());
    });
    QTest::mouseClick(compare, Qt::LeftButton);
  }
  EXPECT_EQ(text, "Number of records must be set");
  EXPECT_EQ(title, "Odiff");
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // the box is gone after OK
}

TEST(EvalWindow, OpensTheEvaluationFormAndExitEndsTheProgram) {
  qt::QtHost host;
  evaluation::EvalStandaloneProgram eval(host);
  const int code =
      run_and_look(eval.program, eval.eval_form, "eval_form", [&eval](QWidget& window) {
        EXPECT_EQ(window.windowTitle(), "Olvaren Evaluation Statistics");
        auto* give_prob = window.findChild<QCheckBox*>("give_prob");
        auto* identifiers = window.findChild<QListWidget*>("Set_idfile");
        ASSERT_TRUE(give_prob && identifiers);
        EXPECT_FALSE(identifiers->isVisible());
        // A real click on "Provide probabilities" shows the probability controls.
        QTest::mouseClick(give_prob, Qt::LeftButton, {}, QPoint(6, give_prob->height() / 2));
        EXPECT_TRUE(identifiers->isVisible());
        EXPECT_EQ(eval.state.prob_flag, 1);
        auto* bound = window.findChild<QLineEdit*>("set_na_bound");
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->text(), "0");
      });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(eval.program.ended());
}

TEST(MenuWindows, RunButtonsOpenTheToolWindowsAndTheirExitHidesThem) {
  ui::RecordingHost host;
  shell::EvaluationSuite suite(host);
  qt::ProgramWindows windows(suite.program);
  suite.start();
  qt::FormWindow* menu = windows.window("Main_menu_form");
  for (const auto& [run, form_name] : {std::pair{"run_c", "Ocomp_form"}, {"run_e", "eval_form"}}) {
    qt::FormWindow* tool = windows.window(form_name);
    ASSERT_NE(tool, nullptr) << form_name;
    EXPECT_FALSE(tool->isVisible()) << form_name;
    auto* button = dynamic_cast<QPushButton*>(menu->widget_of(run));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled()) << run;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(tool->isVisible()) << form_name;
    QTest::mouseClick(dynamic_cast<QPushButton*>(tool->widget_of("go_out")), Qt::LeftButton);
    EXPECT_FALSE(tool->isVisible()) << form_name;
    EXPECT_TRUE(menu->isVisible());
  }
  EXPECT_EQ(host.end_count, 0);
}

}  // namespace
