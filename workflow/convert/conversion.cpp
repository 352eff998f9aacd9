#include "workflow/convert/conversion.h"

#include <cstdio>
#include <filesystem>

#include "workflow/convert/converted_data.h"
#include "workflow/convert/converted_options.h"
#include "workflow/convert/labels_file.h"
#include "workflow/convert/source_file.h"

namespace olvaren::convert {
namespace {

// The temporary name that an output is written under.
std::string partial_name(const std::string& path) { return path + ".partial"; }

// Removes the temporary files it was given, unless kept.
class PartialFiles {
 public:
  explicit PartialFiles(std::vector<std::string> names) : names_(std::move(names)) {}
  PartialFiles(const PartialFiles&) = delete;
  PartialFiles& operator=(const PartialFiles&) = delete;
  ~PartialFiles() {
    std::error_code ignored;
    for (const std::string& name : names_) std::filesystem::remove(name, ignored);
  }

 private:
  std::vector<std::string> names_;
};

}  // namespace

std::optional<std::string> convert_file(const ConversionFiles& files, const ConvertChoices& choices,
                                        ConversionSummary& summary) {
  summary = ConversionSummary{};
  const std::optional<SourceFormat> format = source_format(files.source);
  if (!format) {
    return files.source +
           " is not a file that convert reads: SPSS (.sav, .zsav), Stata (.dta), SAS "
           "(.sas7bdat) or SAS transport (.xpt)";
  }
  SourceDescription& description = summary.description;
  TextGatherer gatherer;
  if (choices.code_strings) {
    if (auto problem = read_source_file(files.source, *format, description, gatherer)) {
      return problem;
    }
  }
  const std::string data_partial = partial_name(files.data_file);
  const std::string options_partial = partial_name(files.options_file);
  const std::string labels_partial = partial_name(files.labels_file);
  const PartialFiles partials({data_partial, options_partial, labels_partial});
  ConvertedDataWriter writer(data_partial, choices, gatherer.texts(), summary.plan);
  if (auto problem = read_source_file(files.source, *format, description, writer)) {
    return problem;
  }
  if (auto problem = writer.finish()) return problem;
  summary.records = writer.records();
  settle_types(description, summary.plan);
  // The options file names the data file under its final name.
  if (auto problem = write_converted_options(files.data_file, options_partial, summary.plan,
                                             summary.records, writer.na_bound())) {
    return problem;
  }
  summary.labels = label_count(description, summary.plan);
  if (summary.labels > 0) {
    if (auto problem = write_labels_file(labels_partial, description, summary.plan)) {
      return problem;
    }
  }
  std::error_code failed;
  std::filesystem::rename(data_partial, files.data_file, failed);
  if (!failed) std::filesystem::rename(options_partial, files.options_file, failed);
  if (!failed && summary.labels > 0) {
    std::filesystem::rename(labels_partial, files.labels_file, failed);
  }
  if (failed) {
    std::error_code ignored;
    std::filesystem::remove(files.data_file, ignored);
    std::filesystem::remove(files.options_file, ignored);
    return "cannot put the converted files in place: " + failed.message();
  }
  return std::nullopt;
}

}  // namespace olvaren::convert
