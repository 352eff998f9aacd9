#include "app/qt/run_program.h"

#include <QApplication>

#include "app/qt/program_windows.h"

namespace olvaren::qt {

int run_program(ui::Program& program, ui::Form& first) {
  program.set_main_form(first);
  const ProgramWindows windows(program);
  first.show();
  // Showing the first form can already end the program (a tool that cannot
  // find the library at its Load).
  if (program.ended()) return 0;
  return QApplication::exec();
}

}  // namespace olvaren::qt
