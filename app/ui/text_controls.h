// Controls that show a text: the text box (the user types into it), the label
// and the picture.
#ifndef OLVAREN_APP_UI_TEXT_CONTROLS_H
#define OLVAREN_APP_UI_TEXT_CONTROLS_H

#include <functional>
#include <string>

#include "app/ui/control.h"

namespace olvaren::ui {

class TextBox : public Control {
 public:
  TextBox(Container& parent, std::string name, std::string text = {});

  [[nodiscard]] const std::string& text() const { return text_; }
  // A text put in by the program or typed by the user (each keystroke is one
  // new text): raises Change when the text differs from the one shown, and
  // only then.
  void set_text(std::string text);

  std::function<void()> on_change;

 private:
  std::string text_;
};

struct LabelFont {
  std::string family;  // empty: the toolkit's font
  int point_size = 0;  // 0: the toolkit's size
  bool bold = false;
  bool italic = false;
};

class Label : public Control {
 public:
  Label(Container& parent, std::string name, std::string caption, LabelFont font = {});

  [[nodiscard]] const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);
  [[nodiscard]] const LabelFont& font() const { return font_; }

 private:
  std::string caption_;
  LabelFont font_;
};

// A decorative picture; the drawing layer paints the picture of that name.
class Picture : public Control {
 public:
  Picture(Container& parent, std::string name, std::string picture = "olvaren");

  [[nodiscard]] const std::string& picture() const { return picture_; }

 private:
  std::string picture_;
};

}  // namespace olvaren::ui

#endif
