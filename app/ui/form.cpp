#include "app/ui/form.h"

namespace olvaren::ui {

Form::Form(Program& program, std::string name, std::string caption)
    : Container(*this), program_(program), name_(std::move(name)), caption_(std::move(caption)) {
  program_.add_form(*this);
}

Form::~Form() { program_.remove_form(*this); }

void Form::set_caption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  notify_view();
}

void Form::load() {
  if (loaded_) return;
  loaded_ = true;
  on_load();
}

void Form::show() {
  load();
  if (program_.ended()) return;
  visible_ = true;
  front_requested_ = true;
  notify_view();
}

void Form::hide() {
  if (!visible_) return;
  visible_ = false;
  notify_view();
}

void Form::close_requested() {
  if (program_.main_form() == this) {
    program_.end();
  } else {
    hide();
  }
}

Control* Form::find_control(std::string_view name) const {
  for (Control* control : controls_) {
    if (control->name() == name) return control;
  }
  return nullptr;
}

}  // namespace olvaren::ui
