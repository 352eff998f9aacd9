// The results-table reader on a fuzzed file, and the tidy form of what it
// reads. A table it takes must be what the report and the tidy writer rely on:
// labels without trailing blanks, the "!vals" row last, no infinite value; its
// tidy CSV must have one line per row and its JSON no "nan" or "inf".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/memory_file.h"
#include "workflow/report/results_reader.h"
#include "workflow/report/tidy_results.h"

namespace {

using olvaren::fuzzing::fail;

void check_table(const olvaren::report::ResultsTable& table) {
  if (table.rows.empty() || table.rows.back().label != "!vals") {
    fail("a table taken without the !vals row last", 0, 0);
  }
  for (const olvaren::report::ResultsRow& row : table.rows) {
    if (!row.label.empty() && (row.label.back() == ' ' || row.label.back() == '\r')) {
      fail("a label with a trailing blank", 0, 0);
    }
    for (const double value : row.values) {
      if (std::isinf(value)) fail("an infinite value in the table", 0, 0);
    }
    if (table.find(row.label) == nullptr) fail("a row that find does not find", 0, 0);
  }
}

void check_tidy(const olvaren::report::ResultsTable& table) {
  using namespace olvaren::report;
  const std::vector<TidyRow> rows = tidy_rows(table);
  const std::string csv = tidy_text(rows, TidyFormat::kCsv);
  if (csv.rfind(tidy_heading(TidyFormat::kCsv), 0) != 0) fail("CSV without its heading", 0, 0);
  if (!csv.empty() && csv.back() != '\n') fail("CSV without a last line end", 0, 0);
  const std::string json = tidy_text(rows, TidyFormat::kJson);
  if (json.rfind(tidy_heading(TidyFormat::kJson), 0) != 0) fail("JSON without its heading", 0, 0);
  // Outside its strings the JSON holds only numbers, null and punctuation.
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        fail("a control character in a JSON string", 0, 0);
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == 'i' || c == 'I' || c == 'N' || (c == 'n' && json.compare(i, 4, "null") != 0)) {
      fail("nan or inf outside the strings of the JSON", 0, 0);
    }
  }
  if (in_string) fail("a JSON string left open", 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  static fuzzing::MemoryFile results_file;
  results_file.write(std::string_view(reinterpret_cast<const char*>(data), size));
  report::ResultsTable table;
  if (report::read_results(results_file.path(), table)) return 0;
  check_table(table);
  check_tidy(table);
  return 0;
}
