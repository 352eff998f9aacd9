// What a file name stands for on disk when a tool has failed on it: the facts
// that tell apart failures the engines report with one error pair (a name that
// does not exist, a folder, a file that may not be read or written, an empty
// file, an output that is one of the inputs). The explanations of the three
// tools take them; the command-line tool fills them after the failure.
#ifndef OLVAREN_WORKFLOW_COMMON_FILE_STATE_H
#define OLVAREN_WORKFLOW_COMMON_FILE_STATE_H

#include <string>
#include <vector>

namespace olvaren::shell {

enum class FileState {
  kUnknown,   // not looked at
  kUsable,    // nothing wrong can be seen from outside
  kMissing,   // no file of that name; its folder exists
  kNoFolder,  // the folder of the name does not exist
  kFolder,    // the name is a folder
  kDenied,    // the file may not be read (an input) or written or created (an output)
  kEmpty,     // an input of 0 bytes
  kAnInput,   // an output that names one of the inputs
};

// The state of a file that a tool reads.
[[nodiscard]] FileState input_state(const std::string& name);

// The state of a file that a tool writes, given the files its run reads.
[[nodiscard]] FileState output_state(const std::string& name,
                                     const std::vector<std::string>& inputs);

// A sentence on what is wrong with the file and how to mend it, naming it by
// its role ("the Base file true.csv does not exist: check its name and folder");
// empty when its state shows nothing wrong.
[[nodiscard]] std::string file_state_sentence(FileState state, const std::string& role,
                                              const std::string& name);

}  // namespace olvaren::shell

#endif
