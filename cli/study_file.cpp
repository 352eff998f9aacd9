#include "cli/study_file.h"

#include <toml++/toml.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "workflow/perturb/error_models.h"
#include "workflow/summary/file_names.h"

namespace olvaren::cli {
namespace {

using Problem = std::optional<std::string>;

constexpr std::int32_t kMostReplicates = 10000;

// The placeholders a method's command may hold.
constexpr std::string_view kCommandPlaceholders[] = {"perturbed", "final", "options", "replicate",
                                                     "seed"};

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string number_text(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A name of the study file made absolute from the study's folder.
std::string from_folder(const std::string& folder, const std::string& name) {
  const std::filesystem::path path(name);
  if (path.is_absolute()) return path.lexically_normal().string();
  return (std::filesystem::path(folder) / path).lexically_normal().string();
}

// The JSON study as a TOML table, so that one reader takes both; JSON has no
// null in a study and no number above the largest signed 64-bit one but a seed.
Problem json_into_table(const nlohmann::json& object, toml::table& table, const std::string& key);

Problem json_value(const nlohmann::json& value, const std::string& key, toml::array* array,
                   toml::table* table, const std::string& name) {
  const auto put = [&](auto&& node) {
    if (array != nullptr) {
      array->push_back(std::forward<decltype(node)>(node));
    } else {
      table->insert_or_assign(name, std::forward<decltype(node)>(node));
    }
  };
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      toml::table inner;
      if (Problem problem = json_into_table(value, inner, key)) return problem;
      put(std::move(inner));
      return std::nullopt;
    }
    case nlohmann::json::value_t::array: {
      toml::array inner;
      std::size_t index = 0;
      for (const nlohmann::json& item : value) {
        ++index;
        const std::string item_key = key + "[" + std::to_string(index) + "]";
        if (Problem problem = json_value(item, item_key, &inner, nullptr, "")) return problem;
      }
      put(std::move(inner));
      return std::nullopt;
    }
    case nlohmann::json::value_t::string:
      put(value.get<std::string>());
      return std::nullopt;
    case nlohmann::json::value_t::boolean:
      put(value.get<bool>());
      return std::nullopt;
    case nlohmann::json::value_t::number_integer:
      put(value.get<std::int64_t>());
      return std::nullopt;
    case nlohmann::json::value_t::number_unsigned: {
      const auto number = value.get<std::uint64_t>();
      if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        put(static_cast<std::int64_t>(number));
      } else {
        put(std::to_string(number));
      }
      return std::nullopt;
    }
    case nlohmann::json::value_t::number_float:
      put(value.get<double>());
      return std::nullopt;
    default:
      return key + ": null is no value; give one or leave the key out";
  }
}

Problem json_into_table(const nlohmann::json& object, toml::table& table, const std::string& key) {
  for (auto item = object.begin(); item != object.end(); ++item) {
    const std::string item_key = key.empty() ? item.key() : key + "." + item.key();
    if (Problem problem = json_value(item.value(), item_key, nullptr, &table, item.key())) {
      return problem;
    }
  }
  return std::nullopt;
}

// Reads the study's tables into the plan, each refusal naming the file, the line
// of the value where the file gives one, the key and what to fix.
class StudyReader {
 public:
  StudyReader(const std::string& file, StudyPlan& plan) : file_(file), plan_(plan) {}

  Problem read(const toml::table& root) {
    if (Problem problem = known_keys(
            root, "", {"true_data", "options", "replicates", "perturbation", "methods"})) {
      return problem;
    }
    const toml::node* truth = root.get("true_data");
    if (truth == nullptr) {
      return refusal(nullptr, "true_data",
                     "missing; give the true data file, as in true_data = \"true.txt\"");
    }
    if (Problem problem = file_name(truth, "true_data", plan_.true_file)) return problem;
    plan_.user_true_file = plan_.true_file;
    if (const toml::node* options = root.get("options")) {
      if (Problem problem = file_name(options, "options", plan_.options_file)) return problem;
      plan_.options_given = true;
    } else {
      const std::filesystem::path true_path(plan_.true_file);
      plan_.options_file = (true_path.parent_path() /
                            summary::default_names(true_path.filename().string()).options_file)
                               .string();
    }
    if (const toml::node* replicates = root.get("replicates")) {
      const std::optional<std::int64_t> count = replicates->value_exact<std::int64_t>();
      if (!count || *count < 1 || *count > kMostReplicates) {
        return refusal(replicates, "replicates",
                       "needs a whole number from 1 to " + std::to_string(kMostReplicates));
      }
      plan_.replicates = static_cast<std::int32_t>(*count);
    }
    const toml::node* perturbation = root.get("perturbation");
    if (perturbation == nullptr || !perturbation->is_table()) {
      return refusal(perturbation, "perturbation",
                     "needs a table of the error models and the seed, as in [perturbation] "
                     "with seed = 1 and missing = 0.05");
    }
    if (Problem problem = read_perturbation(*perturbation->as_table())) return problem;
    plan_.methods.clear();
    StudyMethod baseline;
    baseline.name = kBaselineMethod;
    plan_.methods.push_back(baseline);
    if (const toml::node* methods = root.get("methods")) {
      const toml::array* list = methods->as_array();
      if (list == nullptr) {
        return refusal(methods, "methods", "needs a list of methods, as [[methods]] tables");
      }
      for (std::size_t i = 0; i < list->size(); ++i) {
        if (Problem problem = read_method(*list->get(i), i + 1)) return problem;
      }
    }
    return std::nullopt;
  }

 private:
  // "file:line: key: fix", the line left out where the file gives none.
  std::string refusal(const toml::node* node, const std::string& key,
                      const std::string& fix) const {
    std::string where = file_;
    if (node != nullptr && node->source().begin.line > 0) {
      where += ":" + std::to_string(node->source().begin.line);
    }
    return where + ": " + key + ": " + fix;
  }

  Problem known_keys(const toml::table& table, const std::string& prefix,
                     std::initializer_list<std::string_view> known) const {
    for (auto&& [key, node] : table) {
      bool found = false;
      for (const std::string_view name : known) found = found || key.str() == name;
      if (found) continue;
      std::string names;
      for (const std::string_view name : known)
        names += (names.empty() ? "" : ", ") + std::string(name);
      return refusal(&node, prefix + std::string(key.str()),
                     "unknown key; the keys here are " + names);
    }
    return std::nullopt;
  }

  Problem text(const toml::node* node, const std::string& key, std::string& value) const {
    const std::optional<std::string> given = node->value_exact<std::string>();
    if (!given || given->empty()) return refusal(node, key, "needs a text in quotes");
    value = *given;
    return std::nullopt;
  }

  Problem file_name(const toml::node* node, const std::string& key, std::string& value) const {
    if (Problem problem = text(node, key, value)) return problem;
    value = from_folder(plan_.folder, value);
    return std::nullopt;
  }

  // A number from a TOML integer or float.
  static std::optional<double> number(const toml::node& node) {
    if (const auto whole = node.value_exact<std::int64_t>()) return static_cast<double>(*whole);
    return node.value_exact<double>();
  }

  Problem read_seed(const toml::node* node) {
    const std::string fix = "needs a whole number from 0 to 18446744073709551615";
    if (node == nullptr) {
      return refusal(nullptr, "perturbation.seed",
                     "missing; give the seed of the perturbation, so that it can be repeated");
    }
    if (const auto whole = node->value_exact<std::int64_t>()) {
      if (*whole < 0) return refusal(node, "perturbation.seed", fix);
      plan_.perturbation.seed = static_cast<std::uint64_t>(*whole);
      return std::nullopt;
    }
    const std::optional<std::string> digits = node->value_exact<std::string>();
    if (!digits || digits->empty() || digits->size() > 20 ||
        digits->find_first_not_of("0123456789") != std::string::npos) {
      return refusal(node, "perturbation.seed", fix);
    }
    errno = 0;
    const unsigned long long value = std::strtoull(digits->c_str(), nullptr, 10);
    if (errno == ERANGE) return refusal(node, "perturbation.seed", fix);
    plan_.perturbation.seed = value;
    return std::nullopt;
  }

  // A model's rates: a number for every variable, a text as the command line
  // takes it, or a table of variables and rates.
  Problem read_model(perturb::ErrorKind kind, const toml::node& node, const std::string& key) {
    std::string rates;
    if (const std::optional<double> rate = number(node)) {
      rates = number_text(*rate);
    } else if (const auto given = node.value_exact<std::string>()) {
      rates = *given;
    } else if (const toml::table* named = node.as_table()) {
      for (auto&& [name, value] : *named) {
        const std::optional<double> named_rate = number(value);
        if (!named_rate)
          return refusal(&value, key + "." + std::string(name.str()), "needs a rate from 0 to 1");
        rates +=
            (rates.empty() ? "" : ",") + std::string(name.str()) + "=" + number_text(*named_rate);
      }
      if (rates.empty()) return refusal(&node, key, "names no variable; give NAME = RATE in it");
    } else {
      return refusal(
          &node, key,
          "needs a rate from 0 to 1, a text \"NAME=RATE,...\" or a table { NAME = RATE }");
    }
    perturb::ModelRequest request;
    if (Problem problem = perturb::read_model_rates(kind, rates, request)) {
      return refusal(&node, key, *problem);
    }
    plan_.perturbation.models.push_back(request);
    return std::nullopt;
  }

  Problem read_size(const std::string& name, const toml::node& node, const std::string& key) {
    const std::optional<double> value = number(node);
    perturb::ModelSizes& sizes = plan_.perturbation.sizes;
    if (name == "round-to") {
      const double exponent = value && *value > 0.0 ? std::round(std::log10(*value)) : 0.0;
      if (!value || !(*value > 0.0) || std::fabs(exponent) > 16.0 ||
          std::fabs(*value / std::pow(10.0, exponent) - 1.0) > 1e-9) {
        return refusal(&node, key, "needs a power of ten: 0.1, 1, 10, 100, ...");
      }
      sizes.round_exponent = static_cast<int>(exponent);
      return std::nullopt;
    }
    if (!value || !(*value > 0.0) || *value > 1e300)
      return refusal(&node, key, "needs a number above 0");
    (name == "relative-sd"   ? sizes.relative_sd
     : name == "absolute-sd" ? sizes.absolute_sd
                             : sizes.outlier_factor) = *value;
    return std::nullopt;
  }

  Problem read_perturbation(const toml::table& table) {
    if (Problem problem = read_seed(table.get("seed"))) return problem;
    for (auto&& [key, node] : table) {
      std::string name(key.str());
      for (char& c : name) c = c == '_' ? '-' : c;
      const std::string where = "perturbation." + std::string(key.str());
      if (name == "seed") continue;
      if (name == "mar-by") {
        if (Problem problem = text(&node, where, plan_.perturbation.mar_by)) return problem;
      } else if (name == "relative-sd" || name == "absolute-sd" || name == "outlier-factor" ||
                 name == "round-to") {
        if (Problem problem = read_size(name, node, where)) return problem;
      } else if (const auto kind = perturb::kind_from_option("--" + name)) {
        for (const perturb::ModelRequest& earlier : plan_.perturbation.models) {
          if (earlier.kind == *kind) return refusal(&node, where, "the model is given twice");
        }
        if (Problem problem = read_model(*kind, node, where)) return problem;
      } else {
        return refusal(&node, where,
                       "unknown key; give a model of 'olvaren perturb' without its -- (missing, "
                       "missing-mar, noise-relative, noise-absolute, unit-10, unit-100, "
                       "unit-1000, sign, digit-swap, typing, misclassify, outlier, rounding), "
                       "a size (relative-sd, absolute-sd, outlier-factor, round-to), mar-by "
                       "or seed");
      }
    }
    if (plan_.perturbation.models.empty()) {
      return refusal(nullptr, "perturbation",
                     "asks for no error model; give one, as in missing = 0.05");
    }
    return std::nullopt;
  }

  // A text's placeholders {name}: a message naming the first one that is not allowed.
  static std::optional<std::string> unknown_placeholder(
      const std::string& word, const std::vector<std::string_view>& allowed) {
    for (std::size_t open = word.find('{'); open != std::string::npos;
         open = word.find('{', open + 1)) {
      const std::size_t close = word.find('}', open);
      if (close == std::string::npos) return std::nullopt;
      const std::string_view name = std::string_view(word).substr(open + 1, close - open - 1);
      if (name.empty() ||
          name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos) {
        continue;
      }
      bool known = false;
      for (const std::string_view placeholder : allowed) known = known || placeholder == name;
      if (!known) return "{" + std::string(name) + "}";
    }
    return std::nullopt;
  }

  Problem read_name(const toml::node* node, const std::string& key, StudyMethod& method) const {
    if (node == nullptr) return refusal(nullptr, key + ".name", "missing; give the method a name");
    if (Problem problem = text(node, key + ".name", method.name)) return problem;
    const std::string& name = method.name;
    if (name.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") !=
            std::string::npos ||
        name[0] == '.' || name.size() > 64) {
      return refusal(node, key + ".name",
                     in_quotes(name) +
                         " is no folder name; use letters, digits, _, - and . "
                         "(not first), 64 at most");
    }
    if (name == "replicates")
      return refusal(node, key + ".name",
                     "'replicates' is the folder of the perturbed files; choose another name");
    for (const StudyMethod& earlier : plan_.methods) {
      if (earlier.name == name) {
        return refusal(
            node, key + ".name",
            in_quotes(name) +
                (name == kBaselineMethod ? " is the do-nothing method, which every study has"
                                         : " is the name of an earlier method") +
                "; choose another name");
      }
    }
    return std::nullopt;
  }

  Problem read_command(const toml::node& node, const std::string& key, StudyMethod& method) const {
    if (const toml::array* words = node.as_array()) {
      for (const toml::node& word : *words) {
        const std::optional<std::string> given = word.value_exact<std::string>();
        if (!given) return refusal(&word, key, "needs every word in quotes");
        method.command.push_back(*given);
      }
    } else if (const auto line = node.value_exact<std::string>()) {
      if (Problem problem = split_command(*line, method.command))
        return refusal(&node, key, *problem);
    } else {
      return refusal(&node, key,
                     "needs a list of words, as [\"python3\", \"impute.py\", \"{perturbed}\", "
                     "\"{final}\"], or one text of them");
    }
    if (method.command.empty() || method.command[0].empty()) {
      return refusal(&node, key, "names no program; give the program as its first word");
    }
    const std::vector<std::string_view> allowed(std::begin(kCommandPlaceholders),
                                                std::end(kCommandPlaceholders));
    for (const std::string& word : method.command) {
      if (const auto unknown = unknown_placeholder(word, allowed)) {
        return refusal(&node, key,
                       *unknown +
                           " is no placeholder; use {perturbed}, {final}, {options}, "
                           "{replicate} or {seed}");
      }
    }
    return std::nullopt;
  }

  Problem read_method(const toml::node& entry, std::size_t position) {
    const std::string key = "methods[" + std::to_string(position) + "]";
    const toml::table* table = entry.as_table();
    if (table == nullptr)
      return refusal(&entry, key, "needs a table with name and command or folder");
    if (Problem problem =
            known_keys(*table, key + ".", {"name", "command", "folder", "files", "time_limit"})) {
      return problem;
    }
    StudyMethod method;
    if (Problem problem = read_name(table->get("name"), key, method)) return problem;
    const toml::node* command = table->get("command");
    const toml::node* folder = table->get("folder");
    if ((command == nullptr) == (folder == nullptr)) {
      return refusal(&entry, key,
                     "needs either command (the program run on each replicate) or folder (the "
                     "final files made before), not " +
                         std::string(command == nullptr ? "neither" : "both"));
    }
    if (command != nullptr) {
      method.kind = StudyMethod::Kind::kCommand;
      if (Problem problem = read_command(*command, key + ".command", method)) return problem;
      if (table->get("files") != nullptr) {
        return refusal(table->get("files"), key + ".files", "goes with folder, not with command");
      }
      if (const toml::node* limit = table->get("time_limit")) {
        const std::optional<double> seconds = number(*limit);
        if (!seconds || !(*seconds > 0.0) || *seconds > 1e7) {
          return refusal(limit, key + ".time_limit", "needs a number of seconds above 0");
        }
        method.time_limit = *seconds;
      }
    } else {
      method.kind = StudyMethod::Kind::kFolder;
      if (Problem problem = file_name(folder, key + ".folder", method.folder)) return problem;
      if (const toml::node* files = table->get("files")) {
        if (Problem problem = text(files, key + ".files", method.files)) return problem;
        if (auto unknown = unknown_placeholder(method.files, {"replicate"})) {
          return refusal(files, key + ".files", *unknown + " is no placeholder; use {replicate}");
        }
        if (plan_.replicates > 1 && method.files.find("{replicate}") == std::string::npos) {
          return refusal(files, key + ".files",
                         "needs {replicate} in it, so that each replicate has its own final file");
        }
      }
      if (table->get("time_limit") != nullptr) {
        return refusal(table->get("time_limit"), key + ".time_limit",
                       "goes with command, not with folder");
      }
    }
    plan_.methods.push_back(method);
    return std::nullopt;
  }

  std::string file_;
  StudyPlan& plan_;
};

bool is_json_name(const std::string& path) {
  std::string ending = path.size() >= 5 ? path.substr(path.size() - 5) : "";
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".json";
}

}  // namespace

std::uint64_t replicate_seed(std::uint64_t seed, std::int32_t replicate) {
  return seed + static_cast<std::uint64_t>(replicate - 1);
}

std::optional<std::string> read_study_file(const std::string& path, StudyPlan& plan) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read the study file " + path;
  std::ostringstream contents;
  contents << in.rdbuf();
  const std::string text = contents.str();
  plan = StudyPlan{};
  plan.study_file = path;
  plan.folder = std::filesystem::absolute(std::filesystem::path(path)).parent_path().string();
  toml::table root;
  if (is_json_name(path)) {
    nlohmann::json json;
    try {
      json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
      return path + ": not JSON: " + error.what();
    }
    if (!json.is_object()) return path + ": needs an object { ... } of the study's keys";
    if (Problem problem = json_into_table(json, root, "")) return path + ": " + *problem;
  } else {
    try {
      root = toml::parse(text, path);
    } catch (const toml::parse_error& error) {
      return path + ":" + std::to_string(error.source().begin.line) +
             ": not TOML: " + std::string(error.description());
    }
  }
  return StudyReader(path, plan).read(root);
}

std::optional<std::string> split_command(const std::string& text, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool in_word = false;
  char quote = '\0';
  for (const char c : text) {
    if (quote != '\0') {
      if (c == quote) {
        quote = '\0';
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quote != '\0') {
    return std::string("a quote ") + quote +
           " is not closed; close it or give the command as a list of words";
  }
  if (in_word) words.push_back(word);
  return std::nullopt;
}

std::string substituted(const std::string& word,
                        const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  for (std::size_t at = 0; at < word.size();) {
    bool replaced = false;
    if (word[at] == '{') {
      for (const auto& [name, value] : values) {
        if (word.compare(at + 1, name.size(), name) == 0 && at + 1 + name.size() < word.size() &&
            word[at + 1 + name.size()] == '}') {
          out += value;
          at += name.size() + 2;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += word[at++];
  }
  return out;
}

}  // namespace olvaren::cli
