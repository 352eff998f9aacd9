// The host of a desktop program: message boxes as modal QMessageBox with the
// program's title and one OK button, the busy cursor, and the end of the
// program (every window closed, the event loop left).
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
};

}  // namespace olvaren::qt

#endif
