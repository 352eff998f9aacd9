#include "workflow/evaluation/results_file_name.h"

#include <cctype>

namespace olvaren::evaluation {
namespace {

// Where "_sst.txt" first starts in the name, letter case ignored.
std::size_t find_summary_suffix(std::string_view name) {
  constexpr std::string_view kSuffix = "_sst.txt";
  for (std::size_t at = 0; at + kSuffix.size() <= name.size(); ++at) {
    bool equal = true;
    for (std::size_t i = 0; equal && i < kSuffix.size(); ++i) {
      equal = std::tolower(static_cast<unsigned char>(name[at + i])) == kSuffix[i];
    }
    if (equal) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::string results_file_name_for(std::string_view summary_file_name) {
  std::size_t cut = find_summary_suffix(summary_file_name);
  if (cut == std::string_view::npos) cut = summary_file_name.find('.');
  if (summary_file_name.empty() || cut == std::string_view::npos) return "results.xls";
  return std::string(summary_file_name.substr(0, cut)) + "_res.xls";
}

}  // namespace olvaren::evaluation
