#include "workflow/comparison/compare_explanations.h"

#include "engine/common/codes.h"
#include "workflow/common/explanation_text.h"

namespace olvaren::comparison {
namespace {

using shell::FileState;

std::string records_text(std::int32_t count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

// An input that could not be opened or whose header line could not be read.
std::string unopened(const std::string& role, const std::string& name, FileState state,
                     bool header) {
  std::string sentence = shell::file_state_sentence(state, role, name);
  if (!sentence.empty()) return sentence;
  return "The " + role + " " + name + " could not be read" +
         (header ? " up to the end of its header line: check that it holds the header line and "
                   "the data, or leave the header line out."
                 : ": check that it is a text file of records.");
}

std::string unwritten(const CompareFacts& facts) {
  if (facts.diff_state == FileState::kAnInput) {
    return "The differences file " + facts.diff_file +
           " is one of the two data files compared: choose another name for the differences "
           "file.";
  }
  std::string sentence =
      shell::file_state_sentence(facts.diff_state, "differences file", facts.diff_file);
  if (!sentence.empty()) return sentence;
  return "The differences file " + facts.diff_file +
         " could not be written: the disk may be full, or another program holds the file; "
         "close it or choose another name.";
}

std::string ended(const std::string& role, const std::string& name, std::int32_t item,
                  const CompareFacts& facts, bool header) {
  return "The " + role + " " + name + " ends after " + records_text(item) + ", while " +
         records_text(facts.records) + " were expected: give the number of records the file holds" +
         (header ? " (its header line is not a record)" : "") + ", or check that it is the " +
         role + " meant.";
}

std::string too_few_fields(const std::string& role, const std::string& name, std::int32_t item,
                           const CompareFacts& facts, std::int32_t delin) {
  std::string sentence = "Record " + std::to_string(item) + " of the " + role + " " + name +
                         " has fewer than " + std::to_string(facts.variables) +
                         " fields separated by " + delineator_words(delin) + ".";
  if (item == 1) {
    return sentence +
           " Already the first record is short: the delineator is likely wrong (is the file "
           "separated by another character?) or the number of variables too large.";
  }
  return sentence +
         " Check that record: a value may be missing from it, or the line may be "
         "cut short.";
}

std::string lone_quote(std::int32_t item, const CompareFacts& facts) {
  const std::string where = facts.quote_file == 1   ? "of the Base file " + facts.base_file
                            : facts.quote_file == 2 ? "of the Edits file " + facts.edits_file
                                                    : "of the Base file " + facts.base_file +
                                                          " or the Edits file " + facts.edits_file;
  return "Record " + std::to_string(item) + " " + where +
         " opens a double quote that it never closes: close the quoted text or remove the "
         "stray quote.";
}

}  // namespace

std::string delineator_words(std::int32_t delin) {
  switch (delin) {
    case code(Delineator::kBlank):
      return "blanks";
    case code(Delineator::kTab):
      return "tabs";
    case code(Delineator::kComma):
      return "commas";
    default:
      break;
  }
  return delin < 0 ? "blanks or tabs (free format)" : "delineator code " + std::to_string(delin);
}

std::string compare_explanation(std::int32_t code, std::int32_t item, const CompareFacts& facts) {
  switch (static_cast<ComparisonCode>(code)) {
    case ComparisonCode::kBaseFile:
      return unopened("Base file", facts.base_file, facts.base_state, facts.base_header);
    case ComparisonCode::kEditsFile:
      return unopened("Edits file", facts.edits_file, facts.edits_state, facts.edits_header);
    case ComparisonCode::kDiffFile:
      return unwritten(facts);
    case ComparisonCode::kRecordCount:
      return "The number of records is " + std::to_string(facts.records) +
             ": give the number of records of the files, at least 1.";
    case ComparisonCode::kVariableCount:
      return "The number of variables is " + std::to_string(facts.variables) +
             ": give the number of fields of a record, at least 1 (the record key counts).";
    case ComparisonCode::kBaseDelineator:
    case ComparisonCode::kEditsDelineator:
      return std::string("The delineator of the ") +
             (code == olvaren::code(ComparisonCode::kBaseDelineator) ? "Base" : "Edits") +
             " file is not one the comparison knows: give blank, tab, comma or free format.";
    case ComparisonCode::kBaseEnds:
      return ended("Base file", facts.base_file, item, facts, facts.base_header);
    case ComparisonCode::kEditsEnds:
      return ended("Edits file", facts.edits_file, item, facts, facts.edits_header);
    case ComparisonCode::kBaseTooFewFields:
      return too_few_fields("Base file", facts.base_file, item, facts, facts.base_delin);
    case ComparisonCode::kEditsTooFewFields:
      return too_few_fields("Edits file", facts.edits_file, item, facts, facts.edits_delin);
    case ComparisonCode::kKeysDisagree:
      return "The record keys in the first column of " + facts.base_file + " and " +
             facts.edits_file + " differ at the Base record with key " + std::to_string(item) +
             ": both files must hold the same records in the same order; sort them by the key, "
             "or compare without matching the first column.";
    case ComparisonCode::kUnbalancedQuote:
      return lone_quote(item, facts);
    case ComparisonCode::kNoMemory:
      return "There was not enough memory for the comparison's work arrays: close other "
             "programs, or compare the records in parts.";
    case ComparisonCode::kOk:
      break;
  }
  return shell::unknown_error_explanation("comparison", code, item);
}

}  // namespace olvaren::comparison
