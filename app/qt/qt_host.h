// The host of a desktop program: message boxes as modal QMessageBox with the
// program's title and one OK button, the busy cursor, the end of the program
// (every window closed, the event loop left), documents opened with the
// system's program for them, and long computations on a worker thread under a
// busy dialog while the windows stay painted.
#ifndef OLVAREN_APP_QT_QT_HOST_H
#define OLVAREN_APP_QT_QT_HOST_H

#include <string>

#include "app/ui/program.h"

namespace olvaren::qt {

class QtHost : public ui::Host {
 public:
  void show_message(const std::string& title, const std::string& text) override;
  void end_program() override;
  void set_busy(bool busy) override;
  bool open_document(const std::string& path) override;
  // Runs work on a worker thread and returns when it has finished. Meanwhile
  // the windows are painted but take no input (a click waits, as it would
  // during a computation on this thread), and after a moment a dialog with a
  // busy indicator shows that the program is working. Outside the event
  // loop's thread work runs where it is called.
  void run_long(const std::function<void()>& work) override;
};

}  // namespace olvaren::qt

#endif
