// The file picked in a tool's file list when a statistics package wrote it (an
// SPSS, Stata or SAS file): converted beside itself into a data file that the
// engines read, with its options file and labels file, and the converted data
// file picked in its place. A file separated by semicolons (mostly with decimal
// commas) is converted beside itself the same way, into the data file alone.
// The tools share this one step.
#ifndef OLVAREN_APP_SHELL_CONVERTED_PICK_H
#define OLVAREN_APP_SHELL_CONVERTED_PICK_H

#include <initializer_list>

#include "app/ui/ui.h"

namespace olvaren::shell {

enum class PickedFile {
  kAsItIs,     // not a file of a statistics package: the pick goes on as always
  kConverted,  // converted; the converted data file was picked, its Click has run
  // A semicolon file converted into IN's base name + ".csv" (+ "_converted.csv"
  // when that is IN itself), comma-delimited with decimal points, its first line
  // as IN's; picked as kConverted's is, with no options file beside it.
  kSemicolonsConverted,
  kNotConverted,  // the conversion failed and said why; nothing changed
};

// For the file selected in list: when a statistics package wrote it or it is
// separated by semicolons, converts it beside itself, says in a message which
// files were written (or why none was), reads list and others (the form's lists
// of the same folder) again and selects the converted data file in list, which
// raises list's Click for it. A build without ReadStat converts semicolon files
// only. A file already under a converted file's name is replaced only when it
// is an earlier conversion's.
PickedFile convert_picked_file(ui::FileList& list, ui::Program& program,
                               std::initializer_list<ui::FileList*> others = {});

}  // namespace olvaren::shell

#endif
