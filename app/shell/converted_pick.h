// The file picked in a tool's file list when a statistics package wrote it (an
// SPSS, Stata or SAS file): converted beside itself into a data file that the
// engines read, with its options file and labels file, and the converted data
// file picked in its place. The tools share this one step.
#ifndef OLVAREN_APP_SHELL_CONVERTED_PICK_H
#define OLVAREN_APP_SHELL_CONVERTED_PICK_H

#include <initializer_list>

#include "app/ui/ui.h"

namespace olvaren::shell {

enum class PickedFile {
  kAsItIs,        // not a file of a statistics package: the pick goes on as always
  kConverted,     // converted; the converted data file was picked, its Click has run
  kNotConverted,  // the conversion failed and said why; nothing changed
};

// For the file selected in list: when a statistics package wrote it, converts
// it beside itself, says in a message which files were written (or why none
// was), reads list and others (the form's lists of the same folder) again and
// selects the converted data file in list, which raises list's Click for it.
// A build without the conversion takes every file as it is.
PickedFile convert_picked_file(ui::FileList& list, ui::Program& program,
                               std::initializer_list<ui::FileList*> others = {});

}  // namespace olvaren::shell

#endif
