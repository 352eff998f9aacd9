// An SPSS, Stata or SAS file read through ReadStat: its variables (names,
// measurement levels, formats, value label sets, user-missing ranges), its
// value labels, the SPSS weight variable, and its values record by record, a
// user-missing or system-missing number given as missing.
#ifndef OLVAREN_WORKFLOW_CONVERT_SOURCE_FILE_H
#define OLVAREN_WORKFLOW_CONVERT_SOURCE_FILE_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olvaren::convert {

enum class SourceFormat { kSpss, kStata, kSas, kSasTransport };

// The format that the file name's ending names (.sav, .zsav, .dta, .sas7bdat,
// .xpt, in any letter case); nothing for any other name.
[[nodiscard]] std::optional<SourceFormat> source_format(const std::string& path);

// "SPSS", "Stata", "SAS" or "SAS transport", for messages.
[[nodiscard]] const char* format_name(SourceFormat format);

enum class Measure { kUnknown, kNominal, kOrdinal, kScale };

struct MissingRange {
  double low = 0.0;
  double high = 0.0;
};

struct SourceVariable {
  std::string name;
  std::string label;
  std::string format;     // the display format, e.g. F8.2, %9.0g, DATE9.
  std::string label_set;  // the name of its value labels; empty for none
  bool text = false;      // a string variable
  Measure measure = Measure::kUnknown;
  std::vector<MissingRange> user_missing;  // numbers declared missing
};

struct ValueLabel {
  double value = 0.0;  // of a number
  std::string text;    // of a string value
  std::string label;
};

struct SourceDescription {
  std::int64_t declared_records = -1;  // as the file's header says; -1 when it does not
  std::vector<SourceVariable> variables;
  std::map<std::string, std::vector<ValueLabel>> label_sets;  // by set name
  int weight_variable = -1;                                   // its index; -1 none
};

// One record of values: numbers[v] for a numeric variable (missing as
// kMissing), texts[v] for a string variable.
struct SourceRecord {
  std::vector<double> numbers;
  std::vector<std::string> texts;
};

// What takes the records as they are read. The description is complete in its
// variables when begin is called; the value labels of a Stata file follow its
// records and are complete only when the reading ends.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // A message stops the reading.
  virtual std::optional<std::string> begin(const SourceDescription& description) = 0;
  virtual std::optional<std::string> record(const SourceRecord& values) = 0;
};

// Reads the whole file into sink; a message naming the file when it cannot be
// opened, is not a file of its format, is damaged or shorter than its header
// says, or when the sink stops.
[[nodiscard]] std::optional<std::string> read_source_file(const std::string& path,
                                                          SourceFormat format,
                                                          SourceDescription& description,
                                                          RecordSink& sink);

}  // namespace olvaren::convert

#endif
