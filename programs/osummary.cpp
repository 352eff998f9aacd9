// Osummary: the summary statistics tool alone, starting with Summary_form.
#include <QApplication>

#include "app/qt/qt_host.h"
#include "app/qt/run_program.h"
#include "app/summary/summary_program.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  olvaren::qt::QtHost host;
  olvaren::summary::SummaryProgram summary(host);
  return olvaren::qt::run_program(summary.program, summary.Summary_form);
}
