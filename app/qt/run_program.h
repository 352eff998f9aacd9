// The start of a desktop program: a window for every form, the first form
// shown, then the event loop until the program ends.
#ifndef OLVAREN_APP_QT_RUN_PROGRAM_H
#define OLVAREN_APP_QT_RUN_PROGRAM_H

#include "app/ui/form.h"
#include "app/ui/program.h"

namespace olvaren::qt {

// first becomes the program's start-up form (closing it ends the program).
// Call with a QApplication in place; returns the event loop's exit code.
int run_program(ui::Program& program, ui::Form& first);

}  // namespace olvaren::qt

#endif
