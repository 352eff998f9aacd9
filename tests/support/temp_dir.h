// A fresh temporary folder per test, with helpers to write and read the small
// files the tests use.
#ifndef OLVAREN_TESTS_SUPPORT_TEMP_DIR_H
#define OLVAREN_TESTS_SUPPORT_TEMP_DIR_H

#include <filesystem>
#include <string>
#include <string_view>

namespace olvaren::testing {

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // Full path of name inside the folder.
  [[nodiscard]] std::string path(std::string_view name) const;
  // Writes contents byte for byte to name and returns its full path.
  std::string write(std::string_view name, std::string_view contents) const;
  [[nodiscard]] const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// The whole contents of a file; empty when it cannot be read.
[[nodiscard]] std::string read_file(const std::string& path);
[[nodiscard]] bool file_exists(const std::string& path);

// A fixture file of the source tree, tests/fixtures/<name>.
[[nodiscard]] std::string fixture_path(std::string_view name);

}  // namespace olvaren::testing

#endif
