// A form: a window of controls with a caption and a Load event. Forms are
// created at the program's start; loading runs Load once, without showing the
// form; afterwards the form is only shown and hidden, so its controls keep
// their contents while the program runs.
#ifndef OLVAREN_APP_UI_FORM_H
#define OLVAREN_APP_UI_FORM_H

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ui/control.h"
#include "app/ui/program.h"

namespace olvaren::ui {

class Form : public Container {
 public:
  Form(Program& program, std::string name, std::string caption);
  ~Form() override;

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);
  [[nodiscard]] Program& program() const { return program_; }

  // Runs Load the first time; later calls do nothing. The form stays hidden.
  void load();
  // Loads the form when needed, then shows it in front of the other windows
  // (also when it is shown already).
  void show();
  void hide();
  [[nodiscard]] bool loaded() const { return loaded_; }
  [[nodiscard]] bool visible() const { return visible_; }

  // The user closed the window: the start-up form ends the program, any other
  // form is hidden (it keeps its contents for the next time it is shown).
  void close_requested();

  // Every control of the form, frames and their contents included, in creation order.
  [[nodiscard]] const std::vector<Control*>& controls() const { return controls_; }
  [[nodiscard]] Control* find_control(std::string_view name) const;

  // The drawing layer's listener for the caption and the visibility.
  void set_view_listener(std::function<void()> listener) { view_listener_ = std::move(listener); }
  // True once after each show(): the drawing layer brings the window to the front.
  [[nodiscard]] bool take_front_request() { return std::exchange(front_requested_, false); }

 protected:
  // The form's Load event.
  virtual void on_load() {}

 private:
  friend class Control;
  void add_control(Control& control) { controls_.push_back(&control); }
  void notify_view() const {
    if (view_listener_) view_listener_();
  }

  Program& program_;
  std::string name_;
  std::string caption_;
  std::vector<Control*> controls_;
  bool loaded_ = false;
  bool visible_ = false;
  bool front_requested_ = false;
  std::function<void()> view_listener_;
};

}  // namespace olvaren::ui

#endif
