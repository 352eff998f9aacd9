// Olvaren_evaluation: the main menu and every tool, starting with Main_menu_form.
#include <QApplication>

#include "app/qt/program_windows.h"
#include "app/qt/qt_host.h"
#include "app/shell/evaluation_suite.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  olvaren::qt::QtHost host;
  olvaren::shell::EvaluationSuite suite(host);
  olvaren::qt::ProgramWindows windows(suite.program);
  suite.start();
  return suite.program.ended() ? 0 : application.exec();
}
