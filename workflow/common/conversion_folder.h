// What a conversion written beside its source needs: a work folder that goes
// with everything it holds, and the first line of a file, by which an earlier
// conversion is known.
#ifndef OLVAREN_WORKFLOW_COMMON_CONVERSION_FOLDER_H
#define OLVAREN_WORKFLOW_COMMON_CONVERSION_FOLDER_H

#include <filesystem>
#include <string>

namespace olvaren::shell {

// A folder for writing a conversion, removed with what it holds.
class WorkFolder {
 public:
  WorkFolder() = default;
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  ~WorkFolder();

  // A new folder inside parent, named after stem; false when none can be made.
  [[nodiscard]] bool make(const std::filesystem::path& parent, const std::string& stem);
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The first line of a file with its line end; empty when it cannot be read.
[[nodiscard]] std::string first_line(const std::string& path);

}  // namespace olvaren::shell

#endif
