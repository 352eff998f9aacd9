// Draws every form of Olvaren_evaluation into <folder>/<form name>.png, so the
// windows can be looked at without a display:
//   QT_QPA_PLATFORM=offscreen build/bin/render_forms [folder]   (default build/forms)
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/qt/program_windows.h"
#include "app/shell/ocomp_library.h"
#include "app/suite/evaluation_suite.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const std::string folder =
      argc > 1 ? argv[1]
               : (std::filesystem::path(olvaren::shell::running_program_folder()).parent_path() /
                  "forms")
                     .string();
  olvaren::ui::RecordingHost host;
  olvaren::shell::EvaluationSuite suite(host);
  olvaren::qt::ProgramWindows windows(suite.program);
  suite.start();
  const auto written = olvaren::qt::render_form_pictures(windows, folder);
  for (const std::string& file : written) std::printf("%s\n", file.c_str());
  return written.size() == windows.windows().size() ? 0 : 1;
}
