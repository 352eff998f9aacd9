// Osummary: the summary statistics tool alone, starting with Summary_form.
#include <QApplication>

#include "app/qt/program_windows.h"
#include "app/qt/qt_host.h"
#include "app/summary/summary_program.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  olvaren::qt::QtHost host;
  olvaren::summary::SummaryProgram summary(host);
  olvaren::qt::ProgramWindows windows(summary.program);
  summary.start();
  return summary.program.ended() ? 0 : application.exec();
}
