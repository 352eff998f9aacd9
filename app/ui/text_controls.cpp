#include "app/ui/text_controls.h"

namespace olvaren::ui {

TextBox::TextBox(Container& parent, std::string name, std::string text)
    : Control(parent, ControlKind::kTextBox, std::move(name)), text_(std::move(text)) {}

void TextBox::set_text(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  notify_view();
  raise(on_change);
}

Label::Label(Container& parent, std::string name, std::string caption, LabelFont font)
    : Control(parent, ControlKind::kLabel, std::move(name)),
      caption_(std::move(caption)),
      font_(std::move(font)) {}

void Label::set_caption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  notify_view();
}

Picture::Picture(Container& parent, std::string name, std::string picture)
    : Control(parent, ControlKind::kPicture, std::move(name)), picture_(std::move(picture)) {}

}  // namespace olvaren::ui
