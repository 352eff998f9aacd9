#include "workflow/common/file_state.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "workflow/common/output_guard.h"

namespace olvaren::shell {
namespace {

namespace fs = std::filesystem;

bool folder_of_exists(const std::string& name) {
  const fs::path folder = fs::path(name).parent_path();
  std::error_code ignored;
  return folder.empty() || fs::is_directory(folder, ignored);
}

// True when the file opens in mode; an output is opened without being created
// or emptied.
bool opens(const std::string& name, const char* mode) {
  std::FILE* file = std::fopen(name.c_str(), mode);
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

FileState input_state(const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::status(name, error);
  if (name.empty() || !fs::exists(status)) {
    return folder_of_exists(name) ? FileState::kMissing : FileState::kNoFolder;
  }
  if (fs::is_directory(status)) return FileState::kFolder;
  if (!opens(name, "rb")) return FileState::kDenied;
  const std::uintmax_t size = fs::file_size(name, error);
  return !error && size == 0 ? FileState::kEmpty : FileState::kUsable;
}

FileState output_state(const std::string& name, const std::vector<std::string>& inputs) {
  if (input_named_by(name, inputs)) return FileState::kAnInput;
  std::error_code error;
  const fs::file_status status = fs::status(name, error);
  if (!fs::exists(status)) {
    if (!folder_of_exists(name)) return FileState::kNoFolder;
    // The folder is there and the file could not be made in it.
    return FileState::kDenied;
  }
  if (fs::is_directory(status)) return FileState::kFolder;
  return opens(name, "r+b") ? FileState::kUsable : FileState::kDenied;
}

std::string file_state_sentence(FileState state, const std::string& role, const std::string& name) {
  const std::string file = "The " + role + " " + name;
  switch (state) {
    case FileState::kMissing:
      return file + " does not exist: check its name (spelling, letter case, extension).";
    case FileState::kNoFolder:
      return file + " is in a folder that does not exist: check the folder in its name.";
    case FileState::kFolder:
      return file + " is a folder, not a file: name a file in it.";
    case FileState::kDenied:
      return file +
             " may not be opened (permission denied, or another program holds it): change its "
             "permissions, close that program or choose another folder.";
    case FileState::kEmpty:
      return file + " is empty: name the file that holds the data.";
    case FileState::kAnInput:
      return file + " is one of the files read: choose another name for it.";
    case FileState::kUnknown:
    case FileState::kUsable:
      break;
  }
  return {};
}

}  // namespace olvaren::shell
