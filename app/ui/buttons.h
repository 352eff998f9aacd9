// Command buttons, option buttons and check boxes, with their Click events.
#ifndef OLVAREN_APP_UI_BUTTONS_H
#define OLVAREN_APP_UI_BUTTONS_H

#include <cstdint>
#include <functional>
#include <string>

#include "app/ui/control.h"

namespace olvaren::ui {

class CommandButton : public Control {
 public:
  CommandButton(Container& parent, std::string name, std::string caption);

  [[nodiscard]] const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);
  // A press of the button, by the user or by the program: raises Click. A
  // disabled button ignores it.
  void click();

  std::function<void()> on_click;

 private:
  std::string caption_;
};

// One of an exclusive group: the option buttons of the same container with the
// same group name (by default all of the container's option buttons).
class OptionButton : public Control {
 public:
  OptionButton(Container& parent, std::string name, std::string caption, std::string group = {});

  [[nodiscard]] const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);
  [[nodiscard]] const std::string& group() const { return group_; }

  [[nodiscard]] bool value() const { return value_; }
  // Selecting a clear option clears the others of its group (which raise
  // nothing) and then raises its Click; selecting a selected one raises
  // nothing. Clearing raises nothing.
  void set_value(bool value);
  // The user's click on the option: selects it.
  void click() { set_value(true); }

  std::function<void()> on_click;

 private:
  std::string caption_;
  std::string group_;
  bool value_ = false;
};

enum class CheckValue : std::int32_t { kClear = 0, kChecked = 1, kIndeterminate = 2 };

class CheckBox : public Control {
 public:
  CheckBox(Container& parent, std::string name, std::string caption);

  [[nodiscard]] const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);

  [[nodiscard]] CheckValue value() const { return value_; }
  // 0 clear, 1 checked, 2 indeterminate.
  [[nodiscard]] std::int32_t value_code() const { return static_cast<std::int32_t>(value_); }
  [[nodiscard]] bool checked() const { return value_ == CheckValue::kChecked; }
  // Raises Click when the value changes, and only then.
  void set_value(CheckValue value);
  // The user's click: a checked box becomes clear, any other becomes checked.
  void click();

  std::function<void()> on_click;

 private:
  std::string caption_;
  CheckValue value_ = CheckValue::kClear;
};

}  // namespace olvaren::ui

#endif
