#include "workflow/common/conversion_folder.h"

#include <cstdio>
#include <memory>
#include <system_error>

namespace olvaren::shell {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

WorkFolder::~WorkFolder() {
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

bool WorkFolder::make(const fs::path& parent, const std::string& stem) {
  for (int n = 1; n < 1000; ++n) {
    const fs::path folder = parent / ("." + stem + ".converting-" + std::to_string(n));
    std::error_code failed;
    if (fs::create_directory(folder, failed)) {
      path_ = folder;
      return true;
    }
    if (failed) return false;
  }
  return false;
}

std::string first_line(const std::string& path) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  std::string line;
  if (file == nullptr) return line;
  for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return line;
}

}  // namespace olvaren::shell
