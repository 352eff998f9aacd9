#include "workflow/perturb/perturbation_log.h"

#include <fstream>

#include "workflow/common/csv_field.h"

namespace olvaren::perturb {
namespace {

using shell::csv_field;

// The fields of one CSV line; false when a quote does not close.
bool csv_fields(const std::string& line, std::vector<std::string>& fields) {
  fields.assign(1, "");
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return !quoted;
}

}  // namespace

bool LogWriter::create(const std::string& path) {
  if (!file_.create(path.c_str())) return false;
  file_.print("%s", kLogHeading);
  file_.end_line();
  return true;
}

void LogWriter::write(const LogRow& row) {
  const std::string line = csv_field(row.record) + "," + csv_field(row.variable) + "," +
                           csv_field(row.true_value) + "," + csv_field(row.perturbed_value) + "," +
                           kind_word(row.kind);
  file_.write(line.data(), line.size());
  file_.end_line();
}

std::optional<std::string> read_log(const std::string& path, std::vector<LogRow>& rows) {
  rows.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open the perturbation log " + path;
  std::string line;
  std::vector<std::string> fields;
  bool headed = false;
  for (long number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1) {
      if (line != kLogHeading) {
        return path + " is no perturbation log: its first line is not \"" +
               std::string(kLogHeading) + "\"";
      }
      headed = true;
      continue;
    }
    if (line.empty()) continue;
    const std::optional<ErrorKind> kind =
        csv_fields(line, fields) && fields.size() == 5 ? kind_from_word(fields[4]) : std::nullopt;
    if (!kind) {
      return "line " + std::to_string(number) + " of the perturbation log " + path +
             " is not a row of five fields ending in an error kind";
    }
    rows.push_back({fields[0], fields[1], fields[2], fields[3], *kind});
  }
  if (in.bad()) return "cannot read the perturbation log " + path;
  if (!headed) return path + " is no perturbation log: it is empty";
  return std::nullopt;
}

}  // namespace olvaren::perturb
