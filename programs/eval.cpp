// eval: the evaluation statistics tool alone, starting with eval_form.
#include <QApplication>

#include "app/evaluation/eval_program.h"
#include "app/qt/qt_host.h"
#include "app/qt/run_program.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  olvaren::qt::QtHost host;
  olvaren::evaluation::EvalStandaloneProgram eval(host);
  return olvaren::qt::run_program(eval.program, eval.eval_form);
}
