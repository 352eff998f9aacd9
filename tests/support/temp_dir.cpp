#include "tests/support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace olvaren::testing {

TempDir::TempDir() {
  std::random_device seed;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    root_ = base / ("olvaren-test-" + std::to_string(seed()));
    std::error_code error;
    if (std::filesystem::create_directory(root_, error)) break;
  }
}

TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::remove_all(root_, error);
}

std::string TempDir::path(std::string_view name) const { return (root_ / name).string(); }

std::string TempDir::write(std::string_view name, std::string_view contents) const {
  std::string full = path(name);
  std::ofstream out(full, std::ios::binary);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return full;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::string fixture_path(std::string_view name) {
  return (std::filesystem::path(OLVAREN_SOURCE_DIR) / "tests" / "fixtures" / name).string();
}

}  // namespace olvaren::testing
