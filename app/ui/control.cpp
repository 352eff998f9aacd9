#include "app/ui/control.h"

#include "app/ui/form.h"

namespace olvaren::ui {

Control::Control(Container& parent, ControlKind kind, std::string name)
    : parent_(parent), kind_(kind), name_(std::move(name)) {
  parent_.children_.push_back(this);
  parent_.form().add_control(*this);
}

void Control::set_visible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  notify_view();
}

void Control::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  notify_view();
}

void Control::set_label(std::string label) {
  if (label_ == label) return;
  label_ = std::move(label);
  notify_view();
}

Frame::Frame(Container& parent, std::string name, std::string caption)
    : Control(parent, ControlKind::kFrame, std::move(name)),
      Container(parent.form()),
      caption_(std::move(caption)) {}

void Frame::set_caption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  notify_view();
}

}  // namespace olvaren::ui
