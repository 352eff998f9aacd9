// The base of every control, and the containers (a form, a frame) that hold
// controls in the order they are laid out.
#ifndef OLVAREN_APP_UI_CONTROL_H
#define OLVAREN_APP_UI_CONTROL_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace olvaren::ui {

class Form;
class Control;

enum class ControlKind {
  kCommandButton,
  kOptionButton,
  kCheckBox,
  kTextBox,
  kLabel,
  kFrame,
  kPicture,
  kListBox,
  kFileList,
  kDirectoryList,
  kDriveList,
};

// How a container places its children: one under the other, or side by side.
enum class Arrangement { kColumn, kRow };

class Container {
 public:
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;
  virtual ~Container() = default;

  // The children in creation order, which is also their layout order.
  [[nodiscard]] const std::vector<Control*>& children() const { return children_; }
  [[nodiscard]] Arrangement arrangement() const { return arrangement_; }
  void set_arrangement(Arrangement arrangement) { arrangement_ = arrangement; }
  [[nodiscard]] Form& form() const { return form_; }

 protected:
  explicit Container(Form& form) : form_(form) {}

 private:
  friend class Control;
  Form& form_;
  std::vector<Control*> children_;
  Arrangement arrangement_ = Arrangement::kColumn;
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] ControlKind kind() const { return kind_; }
  [[nodiscard]] Form& form() const { return parent_.form(); }
  [[nodiscard]] Container& parent() const { return parent_; }

  // A hidden control is not drawn; a control inside a hidden frame is not drawn
  // either, whatever its own setting.
  [[nodiscard]] bool visible() const { return visible_; }
  void set_visible(bool visible);
  [[nodiscard]] bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);

  // A caption drawn beside the control that is not a control of its own
  // ("Number of observations" beside a text box); empty for none.
  [[nodiscard]] const std::string& label() const { return label_; }
  void set_label(std::string label);

  // The drawing layer's listener, called after every change of the control's
  // state (from code or from the user) and before the control's event runs.
  void set_view_listener(std::function<void()> listener) { view_listener_ = std::move(listener); }

 protected:
  Control(Container& parent, ControlKind kind, std::string name);
  void notify_view() const {
    if (view_listener_) view_listener_();
  }

 private:
  Container& parent_;
  ControlKind kind_;
  std::string name_;
  std::string label_;
  bool visible_ = true;
  bool enabled_ = true;
  std::function<void()> view_listener_;
};

// A captioned box around a group of controls. A frame with an empty caption
// only groups (a row or a column of the layout) and draws no box.
class Frame : public Control, public Container {
 public:
  Frame(Container& parent, std::string name, std::string caption);

  [[nodiscard]] const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);

 private:
  std::string caption_;
};

// Calls an event handler when one is set.
inline void raise(const std::function<void()>& handler) {
  if (handler) handler();
}

}  // namespace olvaren::ui

#endif
