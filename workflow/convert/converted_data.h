// The delimited data file of a conversion, written record by record as the
// source file is read: a header line of the names, comma-delimited, CR LF line
// ends, every number as the shortest text that reads back as the same double,
// a missing value as ".", a coded string as its code.
#ifndef OLVAREN_WORKFLOW_CONVERT_CONVERTED_DATA_H
#define OLVAREN_WORKFLOW_CONVERT_CONVERTED_DATA_H

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/common/output_file.h"
#include "workflow/convert/column_plan.h"
#include "workflow/convert/source_file.h"

namespace olvaren::convert {

class ConvertedDataWriter : public RecordSink {
 public:
  ConvertedDataWriter(std::string path, const ConvertChoices& choices,
                      const std::map<int, std::set<std::string>>& texts, ColumnPlan& plan)
      : path_(std::move(path)), choices_(choices), texts_(texts), plan_(plan) {}

  std::optional<std::string> begin(const SourceDescription& description) override;
  std::optional<std::string> record(const SourceRecord& values) override;
  // Closes the file; a message when a write failed.
  [[nodiscard]] std::optional<std::string> finish();

  [[nodiscard]] std::int64_t records() const { return records_; }
  // Below every valid value written: 0, or one below the floor of the smallest
  // value when a value is negative.
  [[nodiscard]] double na_bound() const;

 private:
  void put_number(double value);

  std::string path_;
  const ConvertChoices& choices_;
  const std::map<int, std::set<std::string>>& texts_;
  ColumnPlan& plan_;
  OutputFile file_;
  std::string line_;
  std::int64_t records_ = 0;
  double smallest_ = 0.0;
  double last_identifier_ = 0.0;
};

// Gathers the distinct values of every string variable (up to one more than
// can be coded), before the writing, so that their codes follow sorted order.
class TextGatherer : public RecordSink {
 public:
  std::optional<std::string> begin(const SourceDescription& description) override;
  std::optional<std::string> record(const SourceRecord& values) override;
  [[nodiscard]] const std::map<int, std::set<std::string>>& texts() const { return texts_; }

 private:
  std::map<int, std::set<std::string>> texts_;
};

}  // namespace olvaren::convert

#endif
