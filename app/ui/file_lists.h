// The controls over the file system: the file list (the files of one folder),
// the directory list (moves through folders) and the drive list.
#ifndef OLVAREN_APP_UI_FILE_LISTS_H
#define OLVAREN_APP_UI_FILE_LISTS_H

#include <functional>
#include <string>
#include <vector>

#include "app/ui/control.h"
#include "app/ui/list_box.h"

namespace olvaren::ui {

// The files (not the folders) of one folder, sorted by name; an entry is a
// bare file name. It starts in the current directory.
class FileList : public ListControl {
 public:
  FileList(Container& parent, std::string name);

  [[nodiscard]] const std::string& path() const { return path_; }
  // Shows the files of that folder (none when it cannot be read); no entry is
  // selected afterwards. Raises nothing.
  void set_path(const std::string& path);
  // Reads the folder again; the selected file stays selected while it exists.
  // Raises nothing.
  void refresh();
  // The selected file's bare name, empty when none is selected.
  [[nodiscard]] std::string file_name() const { return selected_text(); }

 private:
  std::string path_;
};

// A folder and the folders inside it. It starts in the current directory.
class DirectoryList : public Control {
 public:
  DirectoryList(Container& parent, std::string name);

  // The folder's full path without a trailing separator (the root keeps its own).
  [[nodiscard]] const std::string& path() const { return path_; }
  // The folders inside the path, sorted by name.
  [[nodiscard]] const std::vector<std::string>& subfolders() const { return subfolders_; }
  // Moves to a folder, by the program or the user: raises Change when the path
  // differs from the one shown. A path that is not a folder changes nothing
  // and returns false.
  bool set_path(const std::string& path);
  // The user's moves: into a folder of subfolders(), and up to the parent.
  bool enter(const std::string& subfolder);
  bool go_up();
  // Reads the subfolders again; raises nothing.
  void refresh();

  std::function<void()> on_change;

 private:
  std::string path_;
  std::vector<std::string> subfolders_;
};

// The drives of the machine. Platforms without drives have none, and their
// forms leave the drive lists out.
class DriveList : public Control {
 public:
  DriveList(Container& parent, std::string name);

  [[nodiscard]] const std::vector<std::string>& drives() const { return drives_; }
  void set_drives(std::vector<std::string> drives);
  [[nodiscard]] const std::string& drive() const { return drive_; }
  // Raises Change when the drive differs from the one shown.
  void set_drive(std::string drive);

  std::function<void()> on_change;

 private:
  std::vector<std::string> drives_;
  std::string drive_;
};

// The folder's path as the directory list shows it: absolute, normalised,
// without a trailing separator except for the root.
[[nodiscard]] std::string normal_folder_path(const std::string& path);

}  // namespace olvaren::ui

#endif
