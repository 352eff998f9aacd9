// The report of a finished evaluation on fuzzed files. The first byte chooses
// the valid value lower bound; the rest is the results table, the
// true-perturbed and the perturbed-final differences files, separated by byte
// 0x1e. The files are read as write_report reads them and the page is drawn in
// memory; every page must be well formed: each "<" opens a tag of the page's
// own (names from the files are escaped, so none of their "<", ">", "&" or
// quotes reaches the markup), and no coordinate or label of a chart is "nan"
// or "inf".
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/support/memory_file.h"
#include "workflow/report/differences_check.h"
#include "workflow/report/filled_missing.h"
#include "workflow/report/html_report.h"
#include "workflow/report/imputed_pairs.h"
#include "workflow/report/results_reader.h"

namespace {

using olvaren::fuzzing::fail;

const double kBounds[] = {0.0, -1e300, 1.0, -40000000.0, 2.5, -1e308};

const std::set<std::string_view> kTags = {
    "html", "head", "meta", "title", "style", "body",   "h1",   "h2",       "h3",   "p",
    "code", "b",    "sup",  "span",  "table", "tr",     "th",   "td",       "div",  "section",
    "svg",  "g",    "rect", "line",  "path",  "circle", "text", "clipPath", "defs", "polyline"};

bool is_name_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == ':';
}

bool holds_non_finite(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

// An entity: "&name;" or "&#digits;".
bool entity_at(std::string_view page, std::size_t at) {
  std::size_t end = at + 1;
  if (end < page.size() && page[end] == '#') ++end;
  const std::size_t first = end;
  while (end < page.size() && std::isalnum(static_cast<unsigned char>(page[end])) != 0) ++end;
  return end > first && end < page.size() && page[end] == ';';
}

void check_entities(std::string_view text, const char* finding) {
  for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
       amp = text.find('&', amp + 1)) {
    if (!entity_at(text, amp)) fail(finding, 0, 0);
  }
}

// The text between two tags: no ">" or bare "&", and in a chart no quote,
// "nan" or "inf" either.
void check_text(std::string_view text, bool in_chart) {
  if (text.find('>') != std::string_view::npos) fail("a \">\" in the text of the page", 0, 0);
  check_entities(text, "a bare \"&\" in the text of the page");
  if (!in_chart) return;
  if (text.find('"') != std::string_view::npos) fail("a quote in the text of a chart", 0, 0);
  if (holds_non_finite(text)) fail("nan or inf in the text of a chart", 0, 0);
}

// The attributes of a tag from cursor on: name="value", the value without "<",
// ">", quotes or a bare "&", and no "nan" or "inf" but in a class or a title.
// Where the tag ends (its ">" or "/>").
std::size_t check_attributes(std::string_view page, std::size_t cursor, bool closing) {
  for (;;) {
    while (cursor < page.size() && page[cursor] == ' ') ++cursor;
    if (cursor >= page.size()) fail("a tag cut short", 0, 0);
    if (page[cursor] == '>' || page.substr(cursor, 2) == "/>") return cursor;
    if (closing) fail("a closing tag with attributes", 0, 0);
    const std::size_t attribute_begin = cursor;
    while (cursor < page.size() && is_name_character(page[cursor])) ++cursor;
    const std::string_view attribute = page.substr(attribute_begin, cursor - attribute_begin);
    if (attribute.empty() || page.substr(cursor, 2) != "=\"") {
      fail("an attribute that is not name=\"value\"", 0, 0);
    }
    cursor += 2;
    const std::size_t value_end = page.find('"', cursor);
    if (value_end == std::string_view::npos) fail("an attribute value cut short", 0, 0);
    const std::string_view value = page.substr(cursor, value_end - cursor);
    if (value.find_first_of("<>") != std::string_view::npos) {
      fail("a \"<\" or \">\" in an attribute value", 0, 0);
    }
    check_entities(value, "a bare \"&\" in an attribute value");
    if (attribute != "class" && attribute != "title" && holds_non_finite(value)) {
      fail("nan or inf in an attribute", 0, 0);
    }
    cursor = value_end + 1;
  }
}

// Walks the page tag by tag: each tag one that the page writes, with its
// attributes and the text between tags checked.
void check_page(std::string_view page) {
  constexpr std::string_view kDoctype = "<!DOCTYPE html>\n";
  if (page.substr(0, kDoctype.size()) != kDoctype) fail("the page has no doctype", 0, 0);
  constexpr std::string_view kEnd = "</body>\n</html>\n";
  if (page.size() < kEnd.size() || page.substr(page.size() - kEnd.size()) != kEnd) {
    fail("the page does not end with its body", 0, 0);
  }
  int svg_depth = 0;
  bool in_style = false;
  std::size_t at = kDoctype.size();
  while (at < page.size()) {
    const std::size_t open = page.find('<', at);
    if (!in_style) check_text(page.substr(at, open - at), svg_depth > 0);
    if (open == std::string_view::npos) break;
    std::size_t cursor = open + 1;
    const bool closing = cursor < page.size() && page[cursor] == '/';
    if (closing) ++cursor;
    const std::size_t name_begin = cursor;
    while (cursor < page.size() && is_name_character(page[cursor])) ++cursor;
    const std::string_view name = page.substr(name_begin, cursor - name_begin);
    if (kTags.count(name) == 0) fail("a tag that the page does not write", 0, 0);
    if (in_style && !(closing && name == "style")) fail("markup inside the style", 0, 0);
    cursor = check_attributes(page, cursor, closing);
    const bool self_closing = page[cursor] == '/';
    at = cursor + (self_closing ? 2 : 1);
    if (name == "svg" && !self_closing) svg_depth += closing ? -1 : 1;
    if (name == "style") in_style = !closing;
    if (svg_depth < 0) fail("an svg closed that was not open", 0, 0);
  }
  if (svg_depth != 0 || in_style) fail("an svg or the style left open", 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  if (size < 1) return 0;
  static fuzzing::MemoryFile results_file;
  static fuzzing::MemoryFile pert_file;
  static fuzzing::MemoryFile imp_file;
  const double na_bound = kBounds[data[0] % 6];
  const auto files =
      fuzzing::split_files(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 3);
  results_file.write(files[0]);
  pert_file.write(files[1]);
  imp_file.write(files[2]);

  report::ResultsTable table;
  if (report::read_results(results_file.path(), table)) return 0;
  if (report::check_differences_file(pert_file.path(), report::DifferencesKind::kPerturbed) ||
      report::check_differences_file(imp_file.path(), report::DifferencesKind::kImputed)) {
    return 0;
  }
  report::ImputedPairs pairs;
  if (report::read_imputed_pairs(pert_file.path(), imp_file.path(), na_bound, pairs)) {
    fail("the imputed cells of checked differences files cannot be read", 0, 0);
  }
  report::FilledMissingCells filled;
  if (report::count_filled_missing({pert_file.path(), imp_file.path(), ""}, na_bound, filled)) {
    fail("the filled missing cells of checked differences files cannot be counted", 0, 0);
  }
  const report::ReportSources sources{"results <&\"'>.xls", "pert.txt", "imp.txt"};
  check_page(report::report_html(table, pairs, sources, filled));
  return 0;
}
