// The Qt rendering driven through real widgets: a user's action raises the
// model's event once, a change of the model shows in the widget and raises
// nothing more; the main menu's window, the message box and the pictures.
#include "app/qt/form_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "app/qt/program_windows.h"
#include "app/qt/qt_host.h"
#include "app/suite/evaluation_suite.h"
#include "app/ui/ui.h"
#include "tests/qt/event_loop_steps.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace olvaren;
using olvaren::testing::MessageBoxAnswer;
using olvaren::testing::run_and_look;
using olvaren::testing::TempDir;

class SampleForm : public ui::Form {
 public:
  explicit SampleForm(ui::Program& program) : Form(program, "sample_form", "Sample caption") {
    box.set_label("Number of records");
    box.on_change = [this] { events.push_back("change:" + box.text()); };
    list.on_click = [this] { events.push_back("click:" + list.selected_text()); };
    check.on_click = [this] { events.push_back("check:" + std::to_string(check.value_code())); };
    first.on_click = [this] { events.push_back("first"); };
    second.on_click = [this] { events.push_back("second"); };
    folders.on_change = [this] { events.push_back("folder:" + folders.path()); };
  }

  ui::TextBox box{*this, "box"};
  ui::Frame frame{*this, "frame", "Delineator"};
  ui::ListBox list{frame, "list", {"Space", "Tab", "Comma"}};
  ui::CheckBox check{*this, "check", "Header"};
  ui::OptionButton first{*this, "first", "First"};
  ui::OptionButton second{*this, "second", "Second"};
  ui::DirectoryList folders{*this, "folders"};
  ui::CommandButton go{*this, "go", "Go"};

  std::vector<std::string> events;
};

// A press of the left button on the box or circle at the widget's left end.
void click_indicator(QWidget* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class Widgets : public ::testing::Test {
 protected:
  Widgets() { form.show(); }
  template <typename W>
  W* widget(const std::string& name) {
    return dynamic_cast<W*>(window.widget_of(name));
  }

  ui::RecordingHost host;
  ui::Program program{host, "Sample program"};
  SampleForm form{program};
  qt::FormWindow window{form};
};

TEST_F(Widgets, TypingInALineEditRaisesChangeOnceAndTheModelShowsInIt) {
  auto* edit = widget<QLineEdit>("box");
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "Sample caption");
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(form.box.text(), "7");
  EXPECT_EQ(form.events, (std::vector<std::string>{"change:7"}));
  form.box.set_text(" 250");
  EXPECT_EQ(edit->text(), " 250");
  EXPECT_EQ(form.events, (std::vector<std::string>{"change:7", "change: 250"}));
  auto* label = window.findChild<QLabel*>("box_label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Number of records");
}

TEST_F(Widgets, ListSelectionByTheUserAndByTheModel) {
  auto* list = widget<QListWidget>("list");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  const QRect row = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(form.list.selected_index(), 1);
  form.list.set_selected_index(2);
  EXPECT_EQ(list->currentRow(), 2);
  EXPECT_EQ(form.events, (std::vector<std::string>{"click:Tab", "click:Comma"}));
  form.list.clear();
  form.list.add_item("Var  1");
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->currentRow(), -1);
  auto* frame = widget<QGroupBox>("frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->title(), "Delineator");
}

TEST_F(Widgets, EveryClickOnAnEntryRaisesOneClickAlsoOnTheSelectedEntry) {
  auto* list = widget<QListWidget>("list");
  ASSERT_NE(list, nullptr);
  const auto click_row = [list](int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
  };
  click_row(1);
  click_row(1);  // selected already
  form.list.set_selected_index(2);
  click_row(2);  // selected by the program
  click_row(0);
  QTest::keyClick(list, Qt::Key_Down);  // the key moves the row: its Click
  click_row(1);                         // then a click on that entry: one more
  EXPECT_EQ(form.events,
            (std::vector<std::string>{"click:Tab", "click:Tab", "click:Comma", "click:Comma",
                                      "click:Space", "click:Tab", "click:Tab"}));
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(form.list.selected_index(), 1);
}

TEST_F(Widgets, ListRefilledByItsOwnClickHandler) {
  // As a variable list is rebuilt while the user's click on it is handled.
  form.list.on_click = [this] {
    form.events.push_back("click:" + form.list.selected_text());
    form.list.clear();
    for (const char* name : {"Var  1", "Var  2", "Var  3", "Var  4"}) form.list.add_item(name);
  };
  auto* list = widget<QListWidget>("list");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(2)).center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(3)).center());
  EXPECT_EQ(form.events, (std::vector<std::string>{"click:Comma", "click:Var  4"}));
  EXPECT_EQ(list->count(), 4);
  EXPECT_EQ(list->currentRow(), -1);
  EXPECT_EQ(form.list.selected_index(), -1);
}

TEST_F(Widgets, CheckBoxAndOptionButtonsFollowTheModelsRules) {
  auto* check = widget<QCheckBox>("check");
  auto* first = widget<QRadioButton>("first");
  auto* second = widget<QRadioButton>("second");
  ASSERT_TRUE(check && first && second);
  form.check.set_value(ui::CheckValue::kIndeterminate);
  EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
  click_indicator(check);
  EXPECT_EQ(form.check.value(), ui::CheckValue::kChecked);
  EXPECT_EQ(check->checkState(), Qt::Checked);
  click_indicator(check);
  EXPECT_EQ(check->checkState(), Qt::Unchecked);

  click_indicator(first);
  click_indicator(second);
  click_indicator(second);  // selected already: stays, no Click
  EXPECT_FALSE(first->isChecked());
  EXPECT_TRUE(second->isChecked());
  EXPECT_TRUE(form.second.value());
  EXPECT_EQ(form.events,
            (std::vector<std::string>{"check:2", "check:1", "check:0", "first", "second"}));
}

TEST_F(Widgets, DirectoryListMovesIntoAndUpFolders) {
  const TempDir dir;
  std::filesystem::create_directory(dir.root() / "data");
  ASSERT_TRUE(form.folders.set_path(dir.root().string()));
  auto* folders = window.widget_of("folders")->findChild<QListWidget*>("folders");
  ASSERT_NE(folders, nullptr);
  ASSERT_EQ(folders->count(), 2);
  EXPECT_EQ(folders->item(0)->text(), "..");
  EXPECT_EQ(folders->item(1)->text(), "data");
  emit folders->itemActivated(folders->item(1));
  EXPECT_EQ(form.folders.path(), (dir.root() / "data").string());
  ASSERT_EQ(folders->count(), 1);
  emit folders->itemActivated(folders->item(0));
  EXPECT_EQ(form.folders.path(), dir.root().string());
  EXPECT_EQ(form.events.back(), "folder:" + dir.root().string());
}

TEST_F(Widgets, HiddenOrDisabledControlsAreHiddenOrDisabledWidgets) {
  auto* go = widget<QPushButton>("go");
  ASSERT_NE(go, nullptr);
  form.go.set_enabled(false);
  EXPECT_FALSE(go->isEnabled());
  form.box.set_visible(false);
  EXPECT_FALSE(widget<QLineEdit>("box")->isVisible());
  form.box.set_visible(true);
  EXPECT_TRUE(widget<QLineEdit>("box")->isVisible());
  form.hide();
  EXPECT_FALSE(window.isVisible());
  // Closing a window that is not the start-up form hides it.
  form.show();
  window.close();
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(host.end_count, 0);
}

TEST(MainMenuWindow, StartsWithRealWidgetsAndExitEndsTheProgram) {
  ui::RecordingHost host;
  shell::EvaluationSuite suite(host);
  qt::ProgramWindows windows(suite.program);
  suite.start();
  qt::FormWindow* menu = windows.window("Main_menu_form");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->windowTitle(), "Olvaren Evaluation System");
  auto* title = dynamic_cast<QLabel*>(menu->widget_of("Label1"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Olvaren Evaluation System: Main Menu");
  EXPECT_TRUE(title->font().bold());
  EXPECT_TRUE(title->font().italic());
  EXPECT_EQ(title->font().pointSize(), 12);
  for (const char* name : {"run_s", "run_c", "run_e"}) {
    auto* run = dynamic_cast<QPushButton*>(menu->widget_of(name));
    ASSERT_NE(run, nullptr) << name;
    ui::Control* model = suite.Main_menu_form.find_control(name);
    EXPECT_EQ(run->isEnabled(), model->enabled()) << name;
  }
  auto* exit = dynamic_cast<QPushButton*>(menu->widget_of("go_out"));
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->text(), "Exit");
  QTest::mouseClick(exit, Qt::LeftButton);
  EXPECT_EQ(host.end_count, 1);
  EXPECT_TRUE(suite.program.ended());
  EXPECT_FALSE(menu->isVisible());
}

TEST(MainMenuWindow, TheProgramRunsUntilTheUserPressesExit) {
  // What Olvaren_evaluation's main does, with a user who presses Exit.
  qt::QtHost host;
  shell::EvaluationSuite suite(host);
  EXPECT_EQ(run_and_look(suite.program, suite.Main_menu_form, "Main_menu_form", [](QWidget&) {}),
            0);
  EXPECT_TRUE(suite.program.ended());
  EXPECT_EQ(suite.state.from_menu, 1);
}

TEST(MainMenuWindow, ClosingTheMenuWindowEndsTheProgram) {
  ui::RecordingHost host;
  shell::EvaluationSuite suite(host);
  qt::ProgramWindows windows(suite.program);
  suite.start();
  windows.window("Main_menu_form")->close();
  EXPECT_EQ(host.end_count, 1);
}

TEST(QtHostTest, MessageBoxIsModalWithTheProgramTitleAndOneOkButton) {
  qt::QtHost host;
  ui::Program program(host, "Olvaren_evaluation");
  QString title;
  QString text;
  int buttons = 0;
  bool ok_button = false;
  bool modal = false;
  {
    const MessageBoxAnswer answer([&](QMessageBox& box) {
      title = box.windowTitle();
      text = box.text();
      buttons = static_cast<int>(box.buttons().size());
      ok_button = box.button(QMessageBox::Ok) != nullptr;
      modal = box.isModal();
    });
    program.message("Error number  53 ( 7)");
  }
  EXPECT_EQ(title, "Olvaren_evaluation");
  EXPECT_EQ(text, "Error number  53 ( 7)");
  EXPECT_EQ(buttons, 1);
  EXPECT_TRUE(ok_button);
  EXPECT_TRUE(modal);
}

TEST(QtHostTest, BusyCursorIsShownWhileAComputationRuns) {
  qt::QtHost host;
  ui::Program program(host, "Olvaren_evaluation");
  {
    const ui::BusyCursor busy(program);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtHostTest, EndingTheProgramClosesItsWindows) {
  qt::QtHost host;
  shell::EvaluationSuite suite(host);
  qt::ProgramWindows windows(suite.program);
  suite.start();
  ASSERT_TRUE(windows.window("Main_menu_form")->isVisible());
  suite.Main_menu_form.go_out.click();
  EXPECT_FALSE(windows.window("Main_menu_form")->isVisible());
  QCoreApplication::processEvents();  // the queued quit finds no running loop
}

TEST(FormPictures, EveryFormIsDrawnIntoAPng) {
  const TempDir dir;
  ui::RecordingHost host;
  shell::EvaluationSuite suite(host);
  qt::ProgramWindows windows(suite.program);
  suite.start();
  const auto written = qt::render_form_pictures(windows, dir.path("forms"));
  ASSERT_EQ(written.size(), suite.program.forms().size());
  for (const std::string& file : written) {
    const QImage image(QString::fromStdString(file));
    EXPECT_FALSE(image.isNull()) << file;
    EXPECT_GT(image.width(), 100) << file;
  }
  EXPECT_EQ(std::filesystem::path(written.front()).filename(), "Main_menu_form.png");
}

}  // namespace
