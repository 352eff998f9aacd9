#include "app/shell/converted_pick.h"

#include <string>

#include "app/shell/folder_names.h"

#if !defined(_WIN32)
#include "workflow/convert/conversion_beside.h"
#include "workflow/convert/source_file.h"
#endif

namespace olvaren::shell {

#if !defined(_WIN32)
namespace {

// The files written and what the user needs to read the data file with.
std::string converted_words(const std::string& picked, const convert::ConversionFiles& files,
                            const convert::ConversionSummary& summary) {
  std::string words = "Converted " + picked + ": " + std::to_string(summary.records) +
                      " records of " + std::to_string(summary.plan.columns.size()) +
                      " variables in " + last_component(files.data_file) +
                      " (comma-delimited, header line), options file " +
                      last_component(files.options_file);
  if (summary.labels > 0) words += ", value labels in " + last_component(files.labels_file);
  for (const std::string& note : summary.plan.notes) words += "\nNote: " + note;
  return words;
}

}  // namespace

PickedFile convert_picked_file(ui::FileList& list, ui::Program& program,
                               std::initializer_list<ui::FileList*> others) {
  const std::string picked = list.file_name();
  if (picked.empty() || !convert::source_format(picked)) return PickedFile::kAsItIs;
  convert::ConversionFiles files;
  convert::ConversionSummary summary;
  std::optional<std::string> problem;
  {
    const ui::BusyCursor busy(program);
    problem = convert::convert_beside(in_folder(list.path(), picked), files, summary);
  }
  if (problem) {
    program.message(*problem);
    return PickedFile::kNotConverted;
  }
  program.message(converted_words(picked, files, summary));
  for (ui::FileList* other : others) other->refresh();
  list.refresh();
  return list.select_text(last_component(files.data_file)) ? PickedFile::kConverted
                                                           : PickedFile::kNotConverted;
}

#else

PickedFile convert_picked_file(ui::FileList&, ui::Program&, std::initializer_list<ui::FileList*>) {
  return PickedFile::kAsItIs;
}

#endif

}  // namespace olvaren::shell
