// The window of one form: a widget for every control, laid out with Qt layouts
// in the form's groups, and bound both ways. A user's action calls the same
// model operation that the program's code would (so it raises the same event);
// a change of the model updates the widget without raising anything again.
#ifndef OLVAREN_APP_QT_FORM_WINDOW_H
#define OLVAREN_APP_QT_FORM_WINDOW_H

#include <QWidget>
#include <map>
#include <string>

#include "app/ui/ui.h"

class QBoxLayout;

namespace olvaren::qt {

class FormWindow : public QWidget {
 public:
  explicit FormWindow(ui::Form& form, QWidget* parent = nullptr);
  ~FormWindow() override;

  [[nodiscard]] ui::Form& form() const { return form_; }
  // The widget that draws a control (the line edit of a text box, the list of
  // a list box, ...); nullptr for a name the form does not have.
  [[nodiscard]] QWidget* widget_of(const std::string& control_name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void add_children(const ui::Container& container, QBoxLayout& layout);
  QWidget* make_cell(ui::Control& control);
  QWidget* make_widget(ui::Control& control, QWidget* cell);
  void sync_form();

  ui::Form& form_;
  std::map<std::string, QWidget*> widgets_;
};

}  // namespace olvaren::qt

#endif
