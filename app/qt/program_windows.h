// The windows of a program: one FormWindow for every form it has.
#ifndef OLVAREN_APP_QT_PROGRAM_WINDOWS_H
#define OLVAREN_APP_QT_PROGRAM_WINDOWS_H

#include <memory>
#include <string>
#include <vector>

#include "app/qt/form_window.h"
#include "app/ui/program.h"

namespace olvaren::qt {

class ProgramWindows {
 public:
  // Make the windows after every form exists, and destroy them before the forms.
  explicit ProgramWindows(ui::Program& program);

  [[nodiscard]] FormWindow* window(const std::string& form_name) const;
  [[nodiscard]] const std::vector<std::unique_ptr<FormWindow>>& windows() const { return windows_; }

 private:
  std::vector<std::unique_ptr<FormWindow>> windows_;
};

// Draws every window, shown or not, into <folder>/<form name>.png; returns the
// files written (a window that cannot be written is left out).
std::vector<std::string> render_form_pictures(const ProgramWindows& windows,
                                              const std::string& folder);

}  // namespace olvaren::qt

#endif
