// A fresh folder for the files of one call, removed with everything in it when
// the call ends.
#ifndef OLVAREN_PYTHON_SRC_TEMPORARY_FOLDER_H
#define OLVAREN_PYTHON_SRC_TEMPORARY_FOLDER_H

#include <string>

namespace olvaren::python {

class TemporaryFolder {
 public:
  // Makes the folder in the system's temporary folder; path() is empty when it
  // could not be made.
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  [[nodiscard]] const std::string& path() const { return path_; }
  // The name inside the folder.
  [[nodiscard]] std::string file(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace olvaren::python

#endif
