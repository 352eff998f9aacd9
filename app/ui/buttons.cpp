#include "app/ui/buttons.h"

namespace olvaren::ui {

CommandButton::CommandButton(Container& parent, std::string name, std::string caption)
    : Control(parent, ControlKind::kCommandButton, std::move(name)), caption_(std::move(caption)) {}

void CommandButton::set_caption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  notify_view();
}

void CommandButton::click() {
  if (!enabled()) return;
  raise(on_click);
}

OptionButton::OptionButton(Container& parent, std::string name, std::string caption,
                           std::string group)
    : Control(parent, ControlKind::kOptionButton, std::move(name)),
      caption_(std::move(caption)),
      group_(std::move(group)) {}

void OptionButton::set_caption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  notify_view();
}

void OptionButton::set_value(bool value) {
  if (value_ == value) return;
  if (value) {
    for (Control* sibling : parent().children()) {
      auto* option = dynamic_cast<OptionButton*>(sibling);
      if (option != nullptr && option != this && option->group_ == group_) option->set_value(false);
    }
  }
  value_ = value;
  notify_view();
  if (value_) raise(on_click);
}

CheckBox::CheckBox(Container& parent, std::string name, std::string caption)
    : Control(parent, ControlKind::kCheckBox, std::move(name)), caption_(std::move(caption)) {}

void CheckBox::set_caption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  notify_view();
}

void CheckBox::set_value(CheckValue value) {
  if (value_ == value) return;
  value_ = value;
  notify_view();
  raise(on_click);
}

void CheckBox::click() {
  set_value(value_ == CheckValue::kChecked ? CheckValue::kClear : CheckValue::kChecked);
}

}  // namespace olvaren::ui
