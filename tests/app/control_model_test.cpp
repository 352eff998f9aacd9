// The control model's event rules: which change of a control raises which
// event, in which order, and what a form and the program do around them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/ui.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace olvaren::ui;
using olvaren::testing::TempDir;

class SampleForm : public Form {
 public:
  explicit SampleForm(Program& program, std::string name = "sample_form")
      : Form(program, std::move(name), "Sample") {}

  TextBox box{*this, "box"};
  CommandButton go{*this, "go", "Go"};
  OptionButton first{*this, "first", "First"};
  OptionButton second{*this, "second", "Second"};
  OptionButton other_group{*this, "other_group", "Other", "weights"};
  Frame frame{*this, "frame", "Frame"};
  OptionButton in_frame{frame, "in_frame", "In frame"};
  CheckBox check{*this, "check", "Check"};
  ListBox list{*this, "list", {"Space", "Tab", "Comma"}};
  FileList files{*this, "files"};
  DirectoryList folders{*this, "folders"};
  DriveList drives{*this, "drives"};
  Label caption{*this, "caption", "Caption"};
  Picture image{*this, "image"};

  int loads = 0;
  std::vector<std::string> events;

 protected:
  void on_load() override { ++loads; }
};

class ControlModel : public ::testing::Test {
 protected:
  RecordingHost host;
  Program program{host, "Sample program"};
  SampleForm form{program};

  void record(const std::string& event) { form.events.push_back(event); }
};

TEST_F(ControlModel, TextBoxRaisesChangeOnlyWhenItsTextChanges) {
  form.box.on_change = [&] { record("change:" + form.box.text()); };
  form.box.set_text("12");
  form.box.set_text("12");
  form.box.set_text("");
  form.box.set_text("");
  EXPECT_EQ(form.events, (std::vector<std::string>{"change:12", "change:"}));
}

TEST_F(ControlModel, EventsRaisedInsideAnEventRunBeforeItContinues) {
  form.box.on_change = [&] {
    record("change");
    form.list.set_selected_index(1);
  };
  form.list.on_click = [&] { record("list click:" + form.list.selected_text()); };
  form.go.on_click = [&] {
    record("click begins");
    form.box.set_text("x");
    record("click ends, text " + form.box.text());
  };
  form.go.click();
  EXPECT_EQ(form.events, (std::vector<std::string>{"click begins", "change", "list click:Tab",
                                                   "click ends, text x"}));
}

TEST_F(ControlModel, ViewHearsOfAChangeBeforeTheEventRuns) {
  form.box.set_view_listener([&] { record("view"); });
  form.box.on_change = [&] { record("change"); };
  form.box.set_text("a");
  form.box.set_visible(false);
  form.box.set_visible(false);
  EXPECT_EQ(form.events, (std::vector<std::string>{"view", "change", "view"}));
}

TEST_F(ControlModel, DisabledButtonIgnoresPresses) {
  int clicks = 0;
  form.go.on_click = [&] { ++clicks; };
  form.go.set_enabled(false);
  form.go.click();
  form.go.set_enabled(true);
  form.go.click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlModel, OptionButtonClickWhenSelectedWithItsGroupCleared) {
  for (OptionButton* option : {&form.first, &form.second, &form.other_group, &form.in_frame}) {
    option->on_click = [this, option] {
      record(option->name() + " first=" + std::to_string(form.first.value()) +
             " second=" + std::to_string(form.second.value()));
    };
  }
  form.other_group.set_value(true);
  form.in_frame.click();
  form.first.set_value(true);
  form.second.click();           // the user's click clears first, which raises nothing
  form.second.set_value(true);   // already selected: no Click
  form.second.set_value(false);  // clearing: no Click
  EXPECT_EQ(form.events,
            (std::vector<std::string>{"other_group first=0 second=0", "in_frame first=0 second=0",
                                      "first first=1 second=0", "second first=0 second=1"}));
  // Other groups (another group name, another container) keep their selection.
  EXPECT_TRUE(form.other_group.value());
  EXPECT_TRUE(form.in_frame.value());
  EXPECT_FALSE(form.first.value());
  EXPECT_FALSE(form.second.value());
}

TEST_F(ControlModel, CheckBoxClickOnEveryChangeOfValue) {
  form.check.on_click = [&] { record("click " + std::to_string(form.check.value_code())); };
  form.check.set_value(CheckValue::kChecked);
  form.check.set_value(CheckValue::kChecked);
  form.check.set_value(CheckValue::kIndeterminate);
  form.check.click();  // the user's click on the third state checks the box
  form.check.click();
  form.check.set_value(CheckValue::kClear);
  EXPECT_EQ(form.events, (std::vector<std::string>{"click 1", "click 2", "click 1", "click 0"}));
  EXPECT_FALSE(form.check.checked());
}

TEST_F(ControlModel, ListBoxClickWhenAnEntryIsSelected) {
  form.list.on_click = [&] {
    record(std::to_string(form.list.selected_index()) + ":" + form.list.selected_text());
  };
  EXPECT_TRUE(form.list.set_selected_index(2));
  EXPECT_TRUE(form.list.set_selected_index(2));   // selected again: Click again
  EXPECT_TRUE(form.list.set_selected_index(-1));  // nothing selected: no Click
  EXPECT_FALSE(form.list.set_selected_index(3));
  EXPECT_FALSE(form.list.set_selected_index(-2));
  EXPECT_EQ(form.list.selected_index(), -1);
  EXPECT_TRUE(form.list.select_text("Tab"));
  EXPECT_FALSE(form.list.select_text("tab"));  // exact, case included
  form.list.clear();
  form.list.add_item("Var  1");
  form.list.add_item("Var  2");
  EXPECT_EQ(form.list.selected_index(), -1);
  EXPECT_EQ(form.list.selected_text(), "");
  EXPECT_EQ(form.list.items(), (std::vector<std::string>{"Var  1", "Var  2"}));
  EXPECT_EQ(form.events, (std::vector<std::string>{"2:Comma", "2:Comma", "1:Tab"}));
}

TEST_F(ControlModel, FileListShowsTheFilesOfItsFolderSortedByName) {
  const TempDir dir;
  dir.write("survey_sst.txt", "");
  dir.write("B.dat", "");
  dir.write("a.dat", "");
  dir.write(".hidden", "");
  std::filesystem::create_directory(dir.root() / "sub");
  dir.write("sub/inner.txt", "");
  form.files.on_click = [&] { record("click " + form.files.file_name()); };

  form.files.set_path(dir.root().string());
  EXPECT_EQ(form.files.items(),
            (std::vector<std::string>{".hidden", "a.dat", "B.dat", "survey_sst.txt"}));
  EXPECT_TRUE(form.files.select_text("survey_sst.txt"));
  EXPECT_FALSE(form.files.select_text("missing.txt"));

  // Reading the folder again keeps the selected file.
  dir.write("pert_res.txt", "");
  form.files.refresh();
  EXPECT_EQ(form.files.count(), 5);
  EXPECT_EQ(form.files.file_name(), "survey_sst.txt");

  // Setting the folder reads it and selects nothing.
  form.files.set_path((dir.root() / "sub").string());
  EXPECT_EQ(form.files.items(), (std::vector<std::string>{"inner.txt"}));
  EXPECT_EQ(form.files.file_name(), "");
  form.files.set_path((dir.root() / "none").string());
  EXPECT_EQ(form.files.count(), 0);
  EXPECT_EQ(form.events, (std::vector<std::string>{"click survey_sst.txt"}));
}

TEST_F(ControlModel, DirectoryListChangeWhenItsPathChanges) {
  const TempDir dir;
  std::filesystem::create_directories(dir.root() / "data" / "b");
  std::filesystem::create_directories(dir.root() / "data" / "A");
  dir.write("data/file.txt", "");
  const std::string root = dir.root().string();
  form.folders.on_change = [&] { record(form.folders.path()); };

  EXPECT_TRUE(form.folders.set_path(root + "/data/"));
  EXPECT_TRUE(form.folders.set_path(root + "/data"));  // the same folder: no Change
  EXPECT_EQ(form.folders.subfolders(), (std::vector<std::string>{"A", "b"}));
  EXPECT_FALSE(form.folders.set_path(root + "/data/file.txt"));
  EXPECT_FALSE(form.folders.set_path(root + "/none"));
  EXPECT_TRUE(form.folders.enter("b"));
  EXPECT_TRUE(form.folders.go_up());
  EXPECT_TRUE(form.folders.set_path("/"));
  EXPECT_FALSE(form.folders.go_up());
  EXPECT_EQ(form.folders.path(), "/");
  EXPECT_EQ(form.events,
            (std::vector<std::string>{root + "/data", root + "/data/b", root + "/data", "/"}));
}

TEST_F(ControlModel, DriveListChangeWhenItsDriveChanges) {
  form.drives.on_change = [&] { record(form.drives.drive()); };
  form.drives.set_drives({"c:", "d:"});
  form.drives.set_drive("d:");
  form.drives.set_drive("d:");
  EXPECT_EQ(form.events, (std::vector<std::string>{"d:"}));
}

TEST_F(ControlModel, FormLoadsOnceAndStaysHiddenUntilShown) {
  EXPECT_FALSE(form.loaded());
  form.load();
  form.load();
  EXPECT_EQ(form.loads, 1);
  EXPECT_FALSE(form.visible());
  form.show();
  form.hide();
  form.show();
  EXPECT_EQ(form.loads, 1);
  EXPECT_TRUE(form.visible());
  EXPECT_EQ(form.find_control("in_frame"), &form.in_frame);
  EXPECT_EQ(form.find_control("nothing"), nullptr);
  EXPECT_EQ(form.frame.children(), (std::vector<Control*>{&form.in_frame}));
  EXPECT_EQ(&form.in_frame.form(), &form);
}

TEST_F(ControlModel, ShowingAFormLoadsItFirst) {
  SampleForm later(program, "later_form");
  later.show();
  EXPECT_EQ(later.loads, 1);
  EXPECT_TRUE(later.visible());
  EXPECT_TRUE(later.take_front_request());
  EXPECT_FALSE(later.take_front_request());
  later.show();  // shown already: brought to the front again
  EXPECT_TRUE(later.take_front_request());
  EXPECT_EQ(program.find_form("later_form"), &later);
  EXPECT_EQ(program.find_form("eval_form"), nullptr);
}

TEST_F(ControlModel, MessagesCarryTheProgramTitle) {
  program.message("Calculations complete");
  EXPECT_EQ(host.messages, (std::vector<std::string>{"Calculations complete"}));
  EXPECT_EQ(host.titles, (std::vector<std::string>{"Sample program"}));
  {
    const BusyCursor busy(program);
    EXPECT_EQ(host.busy_changes, (std::vector<bool>{true}));
  }
  EXPECT_EQ(host.busy_changes, (std::vector<bool>{true, false}));
}

TEST_F(ControlModel, EndingTheProgramHidesEveryFormAndSilencesIt) {
  SampleForm other(program, "other_form");
  form.show();
  other.show();
  program.end();
  program.end();
  EXPECT_EQ(host.end_count, 1);
  EXPECT_TRUE(program.ended());
  EXPECT_FALSE(form.visible());
  EXPECT_FALSE(other.visible());
  program.message("after the end");
  other.show();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(other.visible());
}

TEST_F(ControlModel, ClosingTheStartUpWindowEndsTheProgramAnyOtherHides) {
  SampleForm tool(program, "tool_form");
  program.set_main_form(form);
  form.show();
  tool.show();
  tool.close_requested();
  EXPECT_FALSE(tool.visible());
  EXPECT_EQ(host.end_count, 0);
  form.close_requested();
  EXPECT_EQ(host.end_count, 1);
}

}  // namespace
