#include "workflow/convert/conversion_beside.h"

#include <filesystem>

#include "workflow/common/conversion_folder.h"
#include "workflow/common/output_guard.h"
#include "workflow/convert/labels_file.h"
#include "workflow/summary/file_names.h"
#include "workflow/summary/options_file.h"

namespace olvaren::convert {
namespace {

namespace fs = std::filesystem;

std::string not_replaced(const std::string& existing, const std::string& source) {
  return existing + " exists and is not a conversion of " + source +
         ": move or rename it, then pick the file again";
}

ConversionFiles files_in(const fs::path& folder, const ConversionFiles& files) {
  ConversionFiles moved = files;
  moved.data_file = (folder / fs::path(files.data_file).filename()).string();
  moved.options_file = (folder / fs::path(files.options_file).filename()).string();
  moved.labels_file = (folder / fs::path(files.labels_file).filename()).string();
  return moved;
}

}  // namespace

ConversionFiles files_beside(const std::string& source) {
  const fs::path path(source);
  std::string stem = path.stem().string();
  if (stem.empty()) stem = "data";
  ConversionFiles files;
  files.source = source;
  files.data_file = (path.parent_path() / (stem + ".csv")).string();
  files.options_file =
      (path.parent_path() / summary::default_names(stem + ".csv").options_file).string();
  files.labels_file = labels_file_name(files.data_file);
  return files;
}

std::optional<std::string> convert_beside(const std::string& source, ConversionFiles& files,
                                          ConversionSummary& summary) {
  files = files_beside(source);
  for (const std::string* output : {&files.data_file, &files.options_file, &files.labels_file}) {
    if (shell::input_named_by(*output, {source})) return not_replaced(*output, source);
  }
  if (shell::holds_other_than(files.options_file, summary::kOptionsHeading)) {
    return not_replaced(files.options_file, source);
  }
  if (shell::holds_other_than(files.labels_file, kLabelsHeading)) {
    return not_replaced(files.labels_file, source);
  }
  // Written first in a folder of its own beside the source, so that the data
  // file already there can be held against the header line written now.
  shell::WorkFolder work;
  if (!work.make(fs::path(files.data_file).parent_path(),
                 fs::path(files.data_file).stem().string())) {
    return "cannot convert " + source + ": no folder can be made beside it";
  }
  const ConversionFiles staged = files_in(work.path(), files);
  if (auto problem = convert_file(staged, ConvertChoices{}, summary)) return problem;
  if (shell::holds_other_than(files.data_file, shell::first_line(staged.data_file))) {
    return not_replaced(files.data_file, source);
  }
  std::error_code failed;
  fs::rename(staged.data_file, files.data_file, failed);
  if (!failed) fs::rename(staged.options_file, files.options_file, failed);
  if (!failed && summary.labels > 0) fs::rename(staged.labels_file, files.labels_file, failed);
  if (!failed && summary.labels == 0) fs::remove(files.labels_file, failed);
  if (failed)
    return "cannot put the converted files of " + source + " in place: " + failed.message();
  return std::nullopt;
}

}  // namespace olvaren::convert
