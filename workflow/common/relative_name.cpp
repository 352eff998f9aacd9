#include "workflow/common/relative_name.h"

#include <filesystem>
#include <system_error>

namespace olvaren::shell {

std::string relative_to_options(const std::string& name, const std::string& options_file) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(name, ignored);
  const std::filesystem::path folder =
      std::filesystem::absolute(options_file, ignored).parent_path();
  if (absolute.empty() || folder.empty()) return name;
  const std::filesystem::path relative =
      absolute.lexically_normal().lexically_relative(folder.lexically_normal());
  return relative.empty() ? absolute.string() : relative.string();
}

}  // namespace olvaren::shell
