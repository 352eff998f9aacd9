#include "app/ui/file_lists.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace olvaren::ui {
namespace {

namespace fs = std::filesystem;

// Names in the order a file dialog shows them: letter case ignored, ties by bytes.
bool name_before(const std::string& a, const std::string& b) {
  const auto folded = [](unsigned char c) { return std::tolower(c); };
  const bool less =
      std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
        return folded(static_cast<unsigned char>(x)) < folded(static_cast<unsigned char>(y));
      });
  const bool greater =
      std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [&](char x, char y) {
        return folded(static_cast<unsigned char>(x)) < folded(static_cast<unsigned char>(y));
      });
  if (less != greater) return less;
  return a < b;
}

// The entries of a folder that are files (want_folders false) or folders.
std::vector<std::string> folder_entries(const std::string& path, bool want_folders) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(path, error);
  if (error) return names;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    std::error_code kind_error;
    const bool is_folder = it->is_directory(kind_error);
    if (kind_error) continue;
    const bool is_file = !is_folder && it->is_regular_file(kind_error);
    if (kind_error) continue;
    if (want_folders ? is_folder : is_file) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end(), name_before);
  return names;
}

std::string current_folder() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? std::string(1, fs::path::preferred_separator)
               : normal_folder_path(current.string());
}

}  // namespace

std::string normal_folder_path(const std::string& path) {
  std::error_code error;
  fs::path full = fs::absolute(fs::path(path), error);
  if (error) full = fs::path(path);
  full = full.lexically_normal();
  std::string text = full.string();
  // "/data/" and "/data" are one folder; the root keeps its separator.
  while (text.size() > 1 && (text.back() == '/' || text.back() == fs::path::preferred_separator) &&
         full.has_relative_path()) {
    text.pop_back();
    full = fs::path(text);
  }
  return text;
}

FileList::FileList(Container& parent, std::string name)
    : ListControl(parent, ControlKind::kFileList, std::move(name)) {
  set_path(current_folder());
}

void FileList::set_path(const std::string& path) {
  path_ = path;
  replace_items(folder_entries(path_, false));
}

void FileList::refresh() {
  const std::string selected = file_name();
  replace_items(folder_entries(path_, false));
  const auto& files = items();
  const auto found = std::find(files.begin(), files.end(), selected);
  if (!selected.empty() && found != files.end()) {
    set_selection_quietly(static_cast<std::int32_t>(found - files.begin()));
  }
}

DirectoryList::DirectoryList(Container& parent, std::string name)
    : Control(parent, ControlKind::kDirectoryList, std::move(name)),
      path_(current_folder()),
      subfolders_(folder_entries(path_, true)) {}

bool DirectoryList::set_path(const std::string& path) {
  const std::string folder = normal_folder_path(path);
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;
  if (folder == path_) return true;
  path_ = folder;
  subfolders_ = folder_entries(path_, true);
  notify_view();
  raise(on_change);
  return true;
}

bool DirectoryList::enter(const std::string& subfolder) {
  return set_path((fs::path(path_) / subfolder).string());
}

bool DirectoryList::go_up() {
  const fs::path here(path_);
  if (!here.has_relative_path()) return false;
  return set_path(here.parent_path().string());
}

void DirectoryList::refresh() {
  subfolders_ = folder_entries(path_, true);
  notify_view();
}

DriveList::DriveList(Container& parent, std::string name)
    : Control(parent, ControlKind::kDriveList, std::move(name)) {}

void DriveList::set_drives(std::vector<std::string> drives) {
  drives_ = std::move(drives);
  notify_view();
}

void DriveList::set_drive(std::string drive) {
  if (drive_ == drive) return;
  drive_ = std::move(drive);
  notify_view();
  raise(on_change);
}

}  // namespace olvaren::ui
