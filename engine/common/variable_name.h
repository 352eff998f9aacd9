// What a variable name may hold. A name travels from a header line into the
// options file (between "<var>" and "<\var>", one line), the summary statistics
// file and the tab-separated results table that spreadsheets open: a tab, a
// line break or a marker would move every later column or line, and a leading
// =, +, - or @ makes a spreadsheet take the heading cell for a formula. Plain
// C++ over <string_view> alone, so that the tools' checks share it with es_stats.
#ifndef OLVAREN_ENGINE_COMMON_VARIABLE_NAME_H
#define OLVAREN_ENGINE_COMMON_VARIABLE_NAME_H

#include <cstddef>
#include <string_view>

namespace olvaren {

enum class NameFault {
  kNone,
  kHoldsTab,      // a tab anywhere
  kLineBreak,     // a CR or LF anywhere
  kOpenMarker,    // "<var>", in any letter case
  kCloseMarker,   // "<\var>", in any letter case
  kFormulaStart,  // a first character =, +, - or @
};

namespace name_rules {

[[nodiscard]] constexpr char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether marker (lower case) occurs in text, letter case ignored.
[[nodiscard]] constexpr bool holds_folded(std::string_view text, std::string_view marker) {
  if (text.size() < marker.size()) return false;
  for (std::size_t at = 0; at + marker.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < marker.size() && folded(text[at + k]) == marker[k]) ++k;
    if (k == marker.size()) return true;
  }
  return false;
}

}  // namespace name_rules

// The first fault of name in the order of the enumeration; kNone for a name
// that every file holds as it is.
[[nodiscard]] constexpr NameFault name_fault(std::string_view name) {
  if (name.find('\t') != std::string_view::npos) return NameFault::kHoldsTab;
  if (name.find_first_of("\r\n") != std::string_view::npos) return NameFault::kLineBreak;
  if (name_rules::holds_folded(name, "<var>")) return NameFault::kOpenMarker;
  if (name_rules::holds_folded(name, "<\\var>")) return NameFault::kCloseMarker;
  if (!name.empty() && std::string_view("=+-@").find(name.front()) != std::string_view::npos) {
    return NameFault::kFormulaStart;
  }
  return NameFault::kNone;
}

// What is wrong, to follow "Variable name " in a message: "holds a tab".
[[nodiscard]] constexpr const char* name_fault_text(NameFault fault) {
  switch (fault) {
    case NameFault::kNone:
      return "is valid";
    case NameFault::kHoldsTab:
      return "holds a tab";
    case NameFault::kLineBreak:
      return "holds a line break";
    case NameFault::kOpenMarker:
      return "holds <var>";
    case NameFault::kCloseMarker:
      return "holds <\\var>";
    case NameFault::kFormulaStart:
      return "begins with =, +, - or @, which a spreadsheet takes for a formula";
  }
  return "is valid";
}

}  // namespace olvaren

#endif
