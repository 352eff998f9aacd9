#include "app/ui/program.h"

#include <algorithm>

#include "app/ui/form.h"

namespace olvaren::ui {

Program::Program(Host& host, std::string title) : host_(host), title_(std::move(title)) {}

void Program::message(const std::string& text) {
  if (ended_) return;
  host_.show_message(title_, text);
}

bool Program::open_document(const std::string& path) {
  return !ended_ && host_.open_document(path);
}

void Program::end() {
  if (ended_) return;
  ended_ = true;
  for (Form* form : forms_) form->hide();
  host_.end_program();
}

Form* Program::find_form(std::string_view name) const {
  for (Form* form : forms_) {
    if (form->name() == name) return form;
  }
  return nullptr;
}

void Program::remove_form(const Form& form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
  if (main_form_ == &form) main_form_ = nullptr;
}

}  // namespace olvaren::ui
