// What a Qt test does inside an event loop that it starts: the modal loop of
// a message box, or the loop of a running program. A failed check returns from
// the test's look early; these steps end the loop the way the user would (OK,
// Exit) whatever the look found, and force its end when that does not end it,
// so the test goes on to fail at once instead of waiting for a click.
#ifndef OLVAREN_TESTS_QT_EVENT_LOOP_STEPS_H
#define OLVAREN_TESTS_QT_EVENT_LOOP_STEPS_H

#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/ui/ui.h"

namespace olvaren::testing {

// While it lives, the first message box that is shown goes to look and is then
// answered with OK. A box that never came is a failure of the test.
class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(std::function<void(QMessageBox&)> look);
  MessageBoxAnswer(const MessageBoxAnswer&) = delete;
  MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;
  ~MessageBoxAnswer();

 private:
  void answer();

  std::function<void(QMessageBox&)> look_;
  QTimer timer_;
  bool answered_ = false;
};

// Runs the program with first shown (as its main does); once its loop runs,
// look gets the shown window of form_name, and then the window's Exit is
// pressed. Returns the loop's exit code.
int run_and_look(ui::Program& program, ui::Form& first, const char* form_name,
                 const std::function<void(QWidget&)>& look);

}  // namespace olvaren::testing

#endif
