// Odiff: the comparison tool alone, starting with Ocomp_form.
#include <QApplication>

#include "app/comparison/odiff_program.h"
#include "app/qt/qt_host.h"
#include "app/qt/run_program.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  olvaren::qt::QtHost host;
  olvaren::comparison::OdiffProgram odiff(host);
  return olvaren::qt::run_program(odiff.program, odiff.Ocomp_form);
}
