#include "app/qt/program_windows.h"

#include <QLayout>
#include <QPixmap>
#include <filesystem>
#include <system_error>

namespace olvaren::qt {

ProgramWindows::ProgramWindows(ui::Program& program) {
  for (ui::Form* form : program.forms()) windows_.push_back(std::make_unique<FormWindow>(*form));
}

FormWindow* ProgramWindows::window(const std::string& form_name) const {
  for (const auto& window : windows_) {
    if (window->form().name() == form_name) return window.get();
  }
  return nullptr;
}

std::vector<std::string> render_form_pictures(const ProgramWindows& windows,
                                              const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::vector<std::string> written;
  for (const auto& window : windows.windows()) {
    window->ensurePolished();
    if (window->layout() != nullptr) window->layout()->activate();
    window->adjustSize();
    const std::string file =
        (std::filesystem::path(folder) / (window->form().name() + ".png")).string();
    if (window->grab().save(QString::fromStdString(file), "PNG")) written.push_back(file);
  }
  return written;
}

}  // namespace olvaren::qt
