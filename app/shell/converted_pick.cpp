#include "app/shell/converted_pick.h"

#include <filesystem>
#include <optional>
#include <string>

#include "app/shell/folder_names.h"
#include "workflow/common/conversion_folder.h"
#include "workflow/common/output_guard.h"
#include "workflow/shape/european_csv.h"

#if !defined(_WIN32)
#include "workflow/convert/conversion_beside.h"
#include "workflow/convert/source_file.h"
#endif

namespace olvaren::shell {
namespace {

namespace fs = std::filesystem;

#if !defined(_WIN32)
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
#endif

// The name of the conversion of a semicolon file beside it: its base name +
// ".csv", or + "_converted.csv" when that is the file itself.
std::string semicolons_converted_name(const std::string& source) {
  const fs::path path(source);
  std::string stem = path.stem().string();
  if (stem.empty()) stem = "data";
  std::string beside = (path.parent_path() / (stem + ".csv")).string();
  if (!input_named_by(beside, {source})) return beside;
  return (path.parent_path() / (stem + "_converted.csv")).string();
}

// Converts the semicolon file source into target beside it, written first in a
// folder of its own; a file already under target's name is replaced only when
// it is an earlier conversion's (its first line the one written now).
std::optional<std::string> convert_semicolons_beside(const std::string& source,
                                                     const std::string& target,
                                                     const shape::EuropeanLayout& layout) {
  WorkFolder work;
  if (!work.make(fs::path(target).parent_path(), fs::path(target).stem().string())) {
    return "cannot convert " + source + ": no folder can be made beside it";
  }
  const std::string staged = (work.path() / fs::path(target).filename()).string();
  if (auto problem = shape::convert_european_file(source, staged, layout)) return problem;
  if (input_named_by(target, {source}) || holds_other_than(target, first_line(staged))) {
    return target + " exists and is not a conversion of " + source +
           ": move or rename it, then pick the file again";
  }
  std::error_code failed;
  fs::rename(staged, target, failed);
  if (failed)
    return "cannot put the converted file of " + source + " in place: " + failed.message();
  return std::nullopt;
}

// The picked file's conversion, with the message saying what was written or why
// nothing was; the name of the converted data file, empty when none.
std::string convert_semicolons(const std::string& picked, const std::string& source,
                               const shape::EuropeanLayout& layout, ui::Program& program) {
  const std::string target = semicolons_converted_name(source);
  std::optional<std::string> problem;
  {
    const ui::BusyCursor busy(program);
    problem = convert_semicolons_beside(source, target, layout);
  }
  if (problem) {
    program.message(*problem);
    return "";
  }
  program.message("Converted " + picked + ", separated by semicolons" +
                  (layout.decimal_comma ? " with decimal commas" : "") + ", into " +
                  last_component(target) + " (comma-delimited, decimal points)");
  return last_component(target);
}

}  // namespace

PickedFile convert_picked_file(ui::FileList& list, ui::Program& program,
                               std::initializer_list<ui::FileList*> others) {
  const std::string picked = list.file_name();
  if (picked.empty()) return PickedFile::kAsItIs;
  const std::string source = in_folder(list.path(), picked);
  std::string converted;
  PickedFile outcome = PickedFile::kConverted;
#if !defined(_WIN32)
  if (convert::source_format(picked)) {
    convert::ConversionFiles files;
    convert::ConversionSummary summary;
    std::optional<std::string> problem;
    {
      const ui::BusyCursor busy(program);
      problem = convert::convert_beside(source, files, summary);
    }
    if (problem) {
      program.message(*problem);
      return PickedFile::kNotConverted;
    }
    program.message(converted_words(picked, files, summary));
    converted = last_component(files.data_file);
  }
#endif
  if (converted.empty()) {
    const std::optional<shape::EuropeanLayout> layout = shape::european_file(source);
    if (!layout) return PickedFile::kAsItIs;
    converted = convert_semicolons(picked, source, *layout, program);
    if (converted.empty()) return PickedFile::kNotConverted;
    outcome = PickedFile::kSemicolonsConverted;
  }
  for (ui::FileList* other : others) other->refresh();
  list.refresh();
  return list.select_text(converted) ? outcome : PickedFile::kNotConverted;
}

}  // namespace olvaren::shell
