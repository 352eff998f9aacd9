#include "workflow/summary/file_names.h"

#include <filesystem>

namespace olvaren::summary {

DefaultNames default_names(const std::string& data_file_name) {
  const std::size_t dot = data_file_name.find('.');
  if (data_file_name.empty() || dot == 0) return {"ss_opt.txt", ""};
  const std::string base = data_file_name.substr(0, dot);
  return {base + "_ss_opt.txt", base + "_sst.txt"};
}

std::string full_name(const shell::SharedState& state, const std::string& name) {
  if (state.names_hold_path == 1) return name;
  return state.work_path + kPathSeparator + name;
}

std::string picked_name(const shell::SharedState& state, const std::string& bare) {
  if (state.names_hold_path != 1) return bare;
  return state.work_path + kPathSeparator + bare;
}

std::string inside_folder_of(const std::string& options_file, const std::string& name) {
  if (name.empty() || std::filesystem::path(name).is_absolute()) return name;
  return (std::filesystem::path(options_file).parent_path() / name).string();
}

std::string bare_name(const std::string& name) {
  const std::size_t separator = name.rfind(kPathSeparator);
  return separator == std::string::npos ? name : name.substr(separator + 1);
}

}  // namespace olvaren::summary
