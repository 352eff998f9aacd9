// Olvaren_evaluation: the main menu and every tool, starting with Main_menu_form.
#include <QApplication>

#include "app/qt/qt_host.h"
#include "app/qt/run_program.h"
#include "app/suite/evaluation_suite.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  olvaren::qt::QtHost host;
  olvaren::shell::EvaluationSuite suite(host);
  return olvaren::qt::run_program(suite.program, suite.Main_menu_form);
}
