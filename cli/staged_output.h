// An output of a command written under a temporary name in its own folder
// (".NAME.tmp-PID-N") and renamed into place when its writer is done, so that the
// final name holds either the file as it was or the whole new file, never a
// file still being written, and two commands writing one name at once leave
// one of their files, not a mixture.
#ifndef OLVAREN_CLI_STAGED_OUTPUT_H
#define OLVAREN_CLI_STAGED_OUTPUT_H

#include <string>
#include <vector>

namespace olvaren::cli {

class StagedOutput {
 public:
  // Where the writer of final_name is to write. The final name itself is
  // written where a temporary name would change what the writer does: an output
  // that names one of inputs (the writer refuses it), a name that is no regular
  // file or may not be written, a folder that does not exist or may not be
  // written (the writer fails on it as before).
  StagedOutput(std::string final_name, const std::vector<std::string>& inputs);
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  // Removes a temporary file that was not published.
  ~StagedOutput();

  [[nodiscard]] const std::string& path() const { return path_; }

  // Whether the writer writes under a temporary name that publish() has not
  // yet renamed.
  [[nodiscard]] bool staged() const { return staged_; }

  // Renames what the writer left under the temporary name to the final name:
  // the complete file, or the file in the state the writer leaves on a failure,
  // so that the final name shows what it would have shown without the
  // temporary name. True when there was nothing to rename; false, with errno
  // set, when the rename fails.
  [[nodiscard]] bool publish();

  // text with the temporary name replaced by the final name, for a writer's
  // message that names the file it wrote.
  [[nodiscard]] std::string final_named(std::string text) const;

 private:
  std::string final_;  // the name on disk the file is renamed to (a link's target)
  std::string given_;  // the final name as given
  std::string path_;   // where the writer writes
  bool staged_ = false;
};

}  // namespace olvaren::cli

#endif
