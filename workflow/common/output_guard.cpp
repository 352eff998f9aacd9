#include "workflow/common/output_guard.h"

#include <cstdio>
#include <memory>

#include "engine/common/file_identity.h"

namespace olvaren::shell {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::size_t> input_named_by(const std::string& output,
                                          const std::vector<std::string>& inputs) {
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!inputs[i].empty() && same_file(output.c_str(), inputs[i].c_str())) return i;
  }
  return std::nullopt;
}

bool holds_other_than(const std::string& path, std::string_view heading) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return false;
  // Only the start of the first line is compared, so no more is read.
  std::string start(heading.size(), '\0');
  const std::size_t read = std::fread(start.data(), 1, start.size(), file.get());
  if (read == 0) return false;
  return std::string_view(start).substr(0, read) != heading;
}

}  // namespace olvaren::shell
