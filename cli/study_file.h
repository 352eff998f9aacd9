// The study file of olvaren study: the true data and its options file, the
// perturbation (the models and rates of olvaren perturb and a seed), the number
// of replicates and the methods, read from TOML, or JSON when the name ends in
// .json. Paths in it are relative to the study file's folder.
#ifndef OLVAREN_CLI_STUDY_FILE_H
#define OLVAREN_CLI_STUDY_FILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workflow/perturb/perturbation_plan.h"

namespace olvaren::cli {

// The do-nothing method, always evaluated first: its final data are the perturbed data.
inline constexpr const char* kBaselineMethod = "none";

struct StudyMethod {
  enum class Kind { kBaseline, kFolder, kCommand };
  std::string name;
  Kind kind = Kind::kBaseline;
  // kFolder: the folder of the final files and the pattern of their names, in
  // which {replicate} stands for the replicate's number.
  std::string folder;
  std::string files = "final_rep{replicate}.txt";
  // kCommand: the words of the program and its arguments, with the placeholders
  // {perturbed}, {final}, {options}, {replicate} and {seed} in them; run in the
  // study file's folder.
  std::vector<std::string> command;
  double time_limit = 600.0;  // seconds per run
};

struct StudyPlan {
  std::string study_file;
  std::string folder;  // the study file's folder, which relative paths start from
  // The true data as the study file names them, and the file the engines read:
  // the same, or the conversion of an SPSS, Stata, SAS or semicolon file.
  std::string user_true_file;
  std::string true_file;
  std::string options_file;
  bool options_given = false;         // the study file names the options file
  perturb::PerturbPlan perturbation;  // its seed is the study's
  std::int32_t replicates = 1;
  std::vector<StudyMethod> methods;  // the baseline first
};

// The seed of replicate r (from 1): the study's seed plus r - 1, modulo 2^64, so
// that `olvaren perturb --seed` with it writes the replicate's perturbed file.
[[nodiscard]] std::uint64_t replicate_seed(std::uint64_t seed, std::int32_t replicate);

// Reads the study file; a message naming the file, the line where known, the
// key and what to fix when it is not a usable study.
[[nodiscard]] std::optional<std::string> read_study_file(const std::string& path, StudyPlan& plan);

// The words of a command given as one string: split at blanks and tabs, a word
// holding blanks quoted with ' or "; nothing else has a meaning. A message for
// an unbalanced quote.
[[nodiscard]] std::optional<std::string> split_command(const std::string& text,
                                                       std::vector<std::string>& words);

// word with every placeholder {name} replaced by its value in values (pairs of
// name and value); the placeholders are checked when the study file is read.
[[nodiscard]] std::string substituted(
    const std::string& word, const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace olvaren::cli

#endif
