// The options files that the reader's tests share: the worked survey example,
// variants of it, and what reading each one shows.
#ifndef OLVAREN_TESTS_SUPPORT_OPTIONS_FILE_CASES_H
#define OLVAREN_TESTS_SUPPORT_OPTIONS_FILE_CASES_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olvaren::testing {

// The expected texts are written with "\n"; the files hold CR LF.
inline std::string crlf(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

// A comma-delimited survey file with a header line, 250 observations, no
// weights, the bound -999, a continuous age and a nominal sex coded 1 and 2.
inline constexpr const char* kSurveyOptions = R"(// Options file
//input File
D:\data\survey.dat
//Number of observations
 250 
//Number of variables
 2 
//Input delineator
 2 
//Not appllicable bound
-999 
//Header
 1 
//Use weights
 0 
//Results file
D:\data\survey_sst.txt
//Variable information
//Variable <var>age<\var>
//Variable type
 1 
//End of variable
//Variable <var>sex<\var>
//Variable type
 3 
//Categories
 2 
  1 2
//End of variable
//End of file
)";

// A file name as the reader takes it from the options file at options_path:
// inside that file's folder unless it is absolute (‹D:\data\survey.dat› is
// absolute only where there are drives).
inline std::string as_read_from(const std::string& options_path, const std::string& name) {
  return (std::filesystem::path(options_path).parent_path() / name).string();
}

// The survey file with the text `from` (its first occurrence) replaced by
// `to`; an empty `to` cuts the file after the line that holds `from`.
inline std::string survey_with(const std::string& from, const std::string& to) {
  std::string text = kSurveyOptions;
  const std::size_t at = text.find(from);
  if (to.empty()) return crlf(text.substr(0, text.find('\n', at) + 1));
  text.replace(at, from.size(), to);
  return crlf(text);
}

struct ReaderCase {
  const char* what;
  std::string contents;
  std::vector<std::string> messages;
  bool complete;
  // What was read before the stop; no delineator when the reading stopped before it.
  std::int32_t num_obs;
  std::int32_t num_vars;
  std::optional<std::int32_t> delin_code;
  std::string sum_file;
};

// Every message and stop of the reader, for the file read from path.
inline std::vector<ReaderCase> reader_cases(const std::string& path) {
  const auto at_line = [&](int line, const std::string& what) {
    return "Line " + std::to_string(line) + " of the options file " + path + ": " + what;
  };
  const std::string sum_line = "D:\\data\\survey_sst.txt";
  const std::string sum = as_read_from(path, sum_line);
  const std::string kFormulaName =
      "Variable name begins with =, +, - or @, which a spreadsheet takes for a formula, "
      "variable =  ";
  // clang-format off
  return {
      {"observations below 1 go on", survey_with("\n 250 ", "\n 0 "),
       {"Number of observations not valid", "Error: number of observations < 1"}, true, 0, 2, 2, sum},
      {"variables below 1 stop", survey_with("\n 2 \n//Input", "\n-1 \n//Input"),
       {"Number of variables not valid"}, false, 250, -1, std::nullopt, ""},
      {"more variables than the file can hold stop",
       survey_with("\n 2 \n//Input", "\n 1073741824 \n//Input"),
       {"Number of variables not valid"}, false, 250, 1073741824, std::nullopt, ""},
      {"delineator -1 selects nothing", survey_with("\n 2 \n//Not", "\n-1 \n//Not"),
       {"Delineator not valid"}, true, 250, 2, -1, sum},
      {"delineator 3 cannot be selected", survey_with("\n 2 \n//Not", "\n 3 \n//Not"),
       {"Delineator not valid", at_line(9, "the delineator list has no entry 3")}, false, 250, 2, 3, ""},
      {"header 2 is the third state", survey_with("//Header\n 1 ", "//Header\n 2 "),
       {"Header indicator not valid"}, true, 250, 2, 2, sum},
      {"header 3 cannot be shown", survey_with("//Header\n 1 ", "//Header\n 3 "),
       {"Header indicator not valid", at_line(13, "the header box has no state 3")}, false, 250, 2, 2, ""},
      {"weights variable beyond the variables", survey_with("//Use weights\n 0 ", "//Use weights\n 5 "),
       {"Weight variable not valid", "Weight variable > number of variables"}, true, 250, 2, 2, sum},
      {"empty results file name", survey_with(sum_line, "   "),
       {"Error in results file name"}, false, 250, 2, 2, ""},
      {"a tab in a name", survey_with("<var>sex<", "<var>se\tx<"),
       {"Variable name holds a tab, variable =  2"}, false, 250, 2, 2, sum},
      {"an opening marker in a name", survey_with("<var>age<", "<var>a<VAR>ge<"),
       {"Variable name holds <var>, variable =  1"}, false, 250, 2, 2, sum},
      {"a formula for a name", survey_with("<var>age<", "<var>=HYPERLINK(\"http://x\")<"),
       {kFormulaName + "1"}, false, 250, 2, 2, sum},
      {"a name that begins with a minus", survey_with("<var>sex<", "<var>-1<"),
       {kFormulaName + "2"}, false, 250, 2, 2, sum},
      {"type 4", survey_with(" 3 \n//Categories", " 4 \n//Categories"),
       {"Variable type invalid, variable =  2"}, false, 250, 2, 2, sum},
      {"type 0", survey_with(" 1 \n//End", " 0 \n//End"),
       {"Variable type invalid, variable =  1"}, false, 250, 2, 2, sum},
      {"count 0", survey_with(" 2 \n  1 2", " 0 \n  1 2"),
       {"Number of categories < 0, variable =  2"}, false, 250, 2, 2, sum},
      {"count 101", survey_with(" 2 \n  1 2", " 101 \n  1 2"),
       {"Too many categories: a variable has at most 100"}, false, 250, 2, 2, sum},
      {"count 3 with two codes", survey_with(" 2 \n  1 2", " 3 \n  1 2"),
       {"Incorrect number of categories, variable =  2"}, false, 250, 2, 2, sum},
      {"file ends after the results file line", survey_with("//Results file", ""),
       {"The options file " + path + " ends before line 17"}, false, 250, 2, 2, ""},
      {"number beyond 32 bits", survey_with("\n 250 ", "\n 3000000000 "),
       {at_line(5, "number out of range")}, false, 0, 0, std::nullopt, ""},
  };
  // clang-format on
}

}  // namespace olvaren::testing

#endif
