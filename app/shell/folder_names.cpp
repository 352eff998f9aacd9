#include "app/shell/folder_names.h"

#include <filesystem>

namespace olvaren::shell {
namespace {

bool is_separator(char c) { return c == '/' || c == folder_separator(); }

}  // namespace

char folder_separator() { return static_cast<char>(std::filesystem::path::preferred_separator); }

std::string in_folder(std::string_view folder, std::string_view name) {
  std::string full(folder);
  if (full.empty() || !is_separator(full.back())) full += folder_separator();
  full += name;
  return full;
}

std::string without_trailing_separator(std::string_view folder) {
  std::string text(folder);
  while (!text.empty() && is_separator(text.back())) text.pop_back();
  return text;
}

std::string last_component(std::string_view name) {
  std::size_t start = name.size();
  while (start > 0 && !is_separator(name[start - 1])) --start;
  return std::string(name.substr(start));
}

}  // namespace olvaren::shell
