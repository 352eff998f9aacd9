// An outside caller of the shared library, built for Linux and, by the MinGW
// cross toolchain, for 32-bit Windows. It loads the library by file name, binds
// every export under each of its names, and runs every engine on small data
// files that it writes into a fresh folder: each call once under every name of
// its export, the outputs compared with each other. Given the folder in which
// the Linux build ran, it compares every file written and every error pair
// with the Linux run, exponent digits aside.
//
//   ocomp_dll_caller <library> <examples-folder> <run-folder> [<linux-run-folder>]
//
// The examples folder holds the repository's example data, which the program
// copies into the run folder and evaluates end to end.
//
// It ends with one line "caller: N passed, M failed" and exits 1 on a failure.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/ocomp_dll.h"

#if defined(_WIN32)
#include <float.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

namespace fs = std::filesystem;

int passed = 0;
int failed = 0;

void check(bool condition, const std::string& what) {
  if (condition) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what.c_str());
  }
}

using DfComp = decltype(&df_comp);
using EsStats = decltype(&es_stats);
using EvalStats = decltype(&eval_stats);
using ListNames = decltype(&list_names);
using FreeList = decltype(&free_list);

struct Export {
  const char* name;
  int argument_bytes;
};

constexpr Export kExports[] = {
    {"df_comp", 64}, {"es_stats", 64}, {"eval_stats", 52}, {"list_names", 16}, {"free_list", 8}};

// The names under which each export is reachable: plain, leading underscore
// and, on 32-bit Windows, decorated with the bytes of its arguments.
std::vector<std::string> names_of(const Export& entry) {
  std::vector<std::string> names{entry.name, std::string("_") + entry.name};
#if defined(_WIN32)
  names.push_back(std::string("_") + entry.name + "@" + std::to_string(entry.argument_bytes));
#endif
  return names;
}

class Library {
 public:
  explicit Library(const char* file) {
#if defined(_WIN32)
    handle_ = LoadLibraryA(file);
#else
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
#endif
  }
  ~Library() {
#if defined(_WIN32)
    if (handle_ != nullptr) FreeLibrary(handle_);
#else
    if (handle_ != nullptr) dlclose(handle_);
#endif
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  [[nodiscard]] bool loaded() const { return handle_ != nullptr; }

  // The entry bound by name, as a function pointer of type F; null when absent.
  template <class F>
  [[nodiscard]] F bind(const std::string& name) const {
#if defined(_WIN32)
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(handle_, name.c_str())));
#else
    return reinterpret_cast<F>(dlsym(handle_, name.c_str()));
#endif
  }

 private:
#if defined(_WIN32)
  HMODULE handle_ = nullptr;
#else
  void* handle_ = nullptr;
#endif
};

std::string read_bytes(const fs::path& path, bool& present) {
  std::ifstream in(path, std::ios::binary);
  present = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The text with every three-digit exponent of the form e+0dd written with two
// digits, as the C library of Windows and the one of Linux differ only there.
std::string two_digit_exponents(const std::string& text) {
  auto digit = [&text](std::size_t k) {
    return k < text.size() && text[k] >= '0' && text[k] <= '9';
  };
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    const bool exponent_sign = (text[i] == 'e' || text[i] == 'E') && i + 1 < text.size() &&
                               (text[i + 1] == '+' || text[i + 1] == '-');
    if (exponent_sign && i + 2 < text.size() && text[i + 2] == '0' && digit(i + 3) &&
        digit(i + 4) && !digit(i + 5)) {
      result += text[i + 1];
      i += 2;  // the leading 0 of the exponent is dropped
    }
  }
  return result;
}

// The text with every two-digit exponent written with three, as the C library
// of Windows writes "%le" and "%lg" fields.
std::string three_digit_exponents(const std::string& text) {
  auto digit = [&text](std::size_t k) {
    return k < text.size() && text[k] >= '0' && text[k] <= '9';
  };
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    const bool exponent_sign = digit(i - 1) && (text[i] == 'e' || text[i] == 'E') &&
                               i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-');
    if (exponent_sign && digit(i + 2) && digit(i + 3) && !digit(i + 4)) {
      result += text[i + 1];
      result += '0';
      ++i;
    }
  }
  return result;
}

// The input files, as raw bytes: comma-delimited with a header line.
const std::string kTrueData =
    "id,income,age,region,rating\r\n"
    "1,1520.5,34,1,2\r\n"
    "2,2250.25,51,2,3\r\n"
    "3,0.00001,27,3,1\r\n"
    "4,123456789,45,1,4\r\n"
    "5,,62,2,2\r\n"
    "6,3.75e20,38,3,3\r\n";
const std::string kPerturbedData =
    "id,income,age,region,rating\n"
    "1,1520.5,43,1,2\n"
    "2,,51,2,3\n"
    "3,0.00001,27,2,1\n"
    "4,123456789.5,45,1,4\n"
    "5,1800,62,\"2\",2\n"
    "6,4e21,-30990407,3,3\n";
const std::string kFinalData =
    "id,income,age,region,rating\n"
    "1,1520.5,34,1,2\n"
    "2,2100,51,2,3\n"
    "3,0.00001,27,3,1\n"
    "4,123456789,45,1,4\n"
    "5,1800,62,2,2\n"
    "6,3.75e20,40.333333333333336,3,3\n";
const std::string kWeights = "1.5\n2\n0.5\n1 1\n3\n";
const std::string kFreeBase = "1 2.5 -99\n4 5 6\n7 1e-7 0.1\n";
const std::string kFreeEdits = "1 2.5 3 4 -99 6\n7 1.5e-7 0.30000000000000004\n";
const std::string kProbabilities =
    "1,0.1,0.9,0.2,0.3\n"
    "2,0.8,0.1,0.1,0\n"
    "4,0.5,0.5,0.5,0.5\n"
    "6,1,0,0.25,0.75\n";

constexpr int kNumObs = 6;
constexpr int kNumVars = 5;
const char* const kVarNames[kNumVars] = {"id", "income", "age", "region", "rating"};
constexpr std::int32_t kVarTypes[kNumVars] = {1, 1, 1, 3, 2};
constexpr std::int32_t kCatCounts[kNumVars] = {0, 0, 0, 3, 4};

// The example data: 200 records of 6 variables.
constexpr int kExampleObs = 200;
constexpr int kExampleVars = 6;
const char* const kExampleNames[kExampleVars] = {"id",     "age",       "income",
                                                 "region", "education", "hours"};
constexpr std::int32_t kExampleTypes[kExampleVars] = {1, 1, 1, 3, 2, 1};
constexpr std::int32_t kExampleCatCounts[kExampleVars] = {0, 0, 0, 5, 4, 0};
const char* const kExampleFiles[][2] = {{"true_data.txt", "example_true.txt"},
                                        {"perturbed_data.txt", "example_pert.txt"},
                                        {"final_data.txt", "example_final.txt"}};
constexpr std::int32_t kMaxCats = 100;

// An error pair and out-count that no engine writes, so that a value left
// standing shows that the export did not reset or return it.
constexpr std::int32_t kUntouched = -123456;

struct Outcome {
  std::int32_t err[2] = {kUntouched, kUntouched};
  std::int32_t num_edits = kUntouched;
};

// One call of an export on the fixtures, under the name given.
struct Fixture {
  std::string name;
  std::string export_name;
  std::vector<std::string> outputs;
  std::function<void(const Library&, const std::string& bound_name, Outcome&)> run;
};

struct Bindings {
  ListNames list_names = nullptr;
  FreeList free_list = nullptr;
};

// Builds a string list of count names through list_names.
char** build_list(const Bindings& bindings, const char* const* names, std::int32_t count) {
  char** list = nullptr;
  for (std::int32_t i = 0; i < count; ++i) bindings.list_names(&list, count, i, names[i]);
  return list;
}

char** build_names(const Bindings& bindings) { return build_list(bindings, kVarNames, kNumVars); }

std::vector<std::int32_t> category_table() {
  std::vector<std::int32_t> codes(static_cast<std::size_t>(kNumVars) * kMaxCats, 0);
  const std::int32_t region[] = {1, 2, 3};
  const std::int32_t rating[] = {1, 2, 3, 4};
  for (int k = 0; k < 3; ++k) codes[3 * kMaxCats + k] = region[k];
  for (int k = 0; k < 4; ++k) codes[4 * kMaxCats + k] = rating[k];
  return codes;
}

std::vector<Fixture> fixtures(const Bindings& bindings) {
  std::vector<Fixture> list;
  auto summary = [&bindings](const char* data, const char* out, std::int32_t delin,
                             std::int32_t use_weights, const char* weights, double na_bound) {
    return [&bindings, data, out, delin, use_weights, weights, na_bound](
               const Library& library, const std::string& name, Outcome& outcome) {
      const auto codes = category_table();
      char** names = build_names(bindings);
      library.bind<EsStats>(name)(data, out, kNumObs, kNumVars, delin, 1, names, kVarTypes,
                                  kCatCounts, codes.data(), kMaxCats, use_weights, weights,
                                  na_bound, outcome.err);
      bindings.free_list(&names, kNumVars);
    };
  };
  list.push_back({"summary",
                  "es_stats",
                  {"true_sst.txt"},
                  summary("true.txt", "true_sst.txt", 2, 0, "", 0.0)});
  list.push_back({"summary_weights_file",
                  "es_stats",
                  {"true_w_sst.txt"},
                  summary("true.txt", "true_w_sst.txt", 2, -1, "weights.txt", -1.5)});
  list.push_back({"summary_weights_variable",
                  "es_stats",
                  {"true_v_sst.txt"},
                  summary("true.txt", "true_v_sst.txt", 2, 3, "", 30.0)});
  list.push_back({"summary_bad_delineator",
                  "es_stats",
                  {"bad_sst.txt"},
                  summary("true.txt", "bad_sst.txt", 7, 0, "", 0.0)});
  list.push_back({"summary_missing_data",
                  "es_stats",
                  {"none_sst.txt"},
                  summary("no_such_file.txt", "none_sst.txt", 2, 0, "", 0.0)});
  list.push_back({"summary_over_its_input",
                  "es_stats",
                  {"true.txt"},
                  summary("true.txt", "./true.txt", 2, 0, "", 0.0)});

  auto compare = [](const char* base, const char* edits, const char* out, std::int32_t records,
                    std::int32_t vars, std::int32_t header, std::int32_t delin, double na_value,
                    std::int32_t match_first) {
    return [=](const Library& library, const std::string& name, Outcome& outcome) {
      library.bind<DfComp>(name)(base, edits, out, records, vars, header, delin, na_value, header,
                                 delin, na_value, match_first, &outcome.num_edits, outcome.err);
    };
  };
  list.push_back(
      {"compare_true_perturbed",
       "df_comp",
       {"true_pert_res.txt"},
       compare("true.txt", "pert.txt", "true_pert_res.txt", kNumObs, kNumVars, 1, 2, 0.0, 1)});
  list.push_back(
      {"compare_perturbed_final",
       "df_comp",
       {"true_imp_res.txt"},
       compare("pert.txt", "final.txt", "true_imp_res.txt", kNumObs, kNumVars, 1, 2, 0.0, 1)});
  list.push_back(
      {"compare_free_format",
       "df_comp",
       {"free_res.txt"},
       compare("free_base.txt", "free_edits.txt", "free_res.txt", 3, 3, 0, -1, -99.0, 0)});
  list.push_back({"compare_short_base",
                  "df_comp",
                  {"short_res.txt"},
                  compare("true.txt", "pert.txt", "short_res.txt", 9, kNumVars, 1, 2, 0.0, 0)});
  list.push_back({"compare_no_records",
                  "df_comp",
                  {"empty_res.txt"},
                  compare("true.txt", "pert.txt", "empty_res.txt", 0, kNumVars, 1, 2, 0.0, 0)});
  list.push_back({"compare_folder_base",
                  "df_comp",
                  {"folder_res.txt"},
                  compare(".", "pert.txt", "folder_res.txt", kNumObs, kNumVars, 1, 2, 0.0, 0)});
  list.push_back({"compare_missing_base",
                  "df_comp",
                  {"missing_res.txt"},
                  compare("no_such_file.txt", "pert.txt", "missing_res.txt", kNumObs, kNumVars, 1,
                          2, 0.0, 0)});

  auto evaluate = [](const char* out, std::int32_t prob_flag, std::int32_t imp_flag,
                     double na_bound, const char* sum_file) {
    return [=](const Library& library, const std::string& name, Outcome& outcome) {
      library.bind<EvalStats>(name)("true_pert_res.txt", "true_imp_res.txt", sum_file, out,
                                    prob_flag, "probs.txt", "true.txt", 2, 1, imp_flag, na_bound,
                                    outcome.err);
    };
  };
  list.push_back({"evaluate",
                  "eval_stats",
                  {"true_res.xls"},
                  evaluate("true_res.xls", 0, 1, 0.0, "true_sst.txt")});
  list.push_back({"evaluate_weights_probabilities",
                  "eval_stats",
                  {"true_w_res.xls"},
                  evaluate("true_w_res.xls", 1, 1, -1.5, "true_w_sst.txt")});
  list.push_back({"evaluate_weights_variable",
                  "eval_stats",
                  {"true_v_res.xls"},
                  evaluate("true_v_res.xls", 0, 0, 30.0, "true_v_sst.txt")});
  list.push_back({"evaluate_missing_summary",
                  "eval_stats",
                  {"none_res.xls"},
                  evaluate("none_res.xls", 0, 1, 0.0, "no_such_sst.txt")});

  // The example data end to end: summary, both comparisons, evaluation.
  list.push_back(
      {"example_summary",
       "es_stats",
       {"example_sst.txt"},
       [&bindings](const Library& library, const std::string& name, Outcome& outcome) {
         std::vector<std::int32_t> codes(static_cast<std::size_t>(kExampleVars) * kMaxCats, 0);
         for (int k = 0; k < 5; ++k) codes[3 * kMaxCats + k] = k + 1;
         for (int k = 0; k < 4; ++k) codes[4 * kMaxCats + k] = k + 1;
         char** names = build_list(bindings, kExampleNames, kExampleVars);
         library.bind<EsStats>(name)("example_true.txt", "example_sst.txt", kExampleObs,
                                     kExampleVars, 2, 1, names, kExampleTypes, kExampleCatCounts,
                                     codes.data(), kMaxCats, 0, "", 0.0, outcome.err);
         bindings.free_list(&names, kExampleVars);
       }});
  list.push_back({"example_true_perturbed",
                  "df_comp",
                  {"example_pert_res.txt"},
                  compare("example_true.txt", "example_pert.txt", "example_pert_res.txt",
                          kExampleObs, kExampleVars, 1, 2, 0.0, 1)});
  list.push_back({"example_perturbed_final",
                  "df_comp",
                  {"example_imp_res.txt"},
                  compare("example_pert.txt", "example_final.txt", "example_imp_res.txt",
                          kExampleObs, kExampleVars, 1, 2, 0.0, 1)});
  list.push_back({"example_evaluate",
                  "eval_stats",
                  {"example_res.xls"},
                  [](const Library& library, const std::string& name, Outcome& outcome) {
                    library.bind<EvalStats>(name)("example_pert_res.txt", "example_imp_res.txt",
                                                  "example_sst.txt", "example_res.xls", 0, "", "",
                                                  2, 1, 1, 0.0, outcome.err);
                  }});
  return list;
}

struct Run {
  Outcome outcome;
  std::vector<std::string> outputs;  // bytes, or "<absent>"
};

Run run_fixture(const Library& library, const Fixture& fixture, const std::string& bound_name) {
  for (const auto& output : fixture.outputs) {
    if (output != "true.txt") {
      std::error_code ignored;
      fs::remove(output, ignored);
    }
  }
  Run run;
  fixture.run(library, bound_name, run.outcome);
  for (const auto& output : fixture.outputs) {
    bool present = false;
    std::string bytes = read_bytes(output, present);
    run.outputs.push_back(present ? bytes : std::string("<absent>"));
  }
  return run;
}

void write_inputs() {
  write_bytes("true.txt", kTrueData);
  write_bytes("pert.txt", kPerturbedData);
  write_bytes("final.txt", kFinalData);
  write_bytes("weights.txt", kWeights);
  write_bytes("free_base.txt", kFreeBase);
  write_bytes("free_edits.txt", kFreeEdits);
  write_bytes("probs.txt", kProbabilities);
}

void check_bindings(const Library& library) {
  for (const auto& entry : kExports) {
    void (*plain)() = library.bind<void (*)()>(entry.name);
    check(plain != nullptr, std::string("export ") + entry.name + " found");
    for (const auto& name : names_of(entry)) {
      check(library.bind<void (*)()>(name) == plain && plain != nullptr,
            "export " + name + " leads to the entry of " + entry.name);
    }
  }
}

// list_names and free_list under every name: the list holds copies of the
// names, and is released and built again.
void check_string_list(const Library& library) {
  const auto list_names_names = names_of(kExports[3]);
  const auto free_list_names = names_of(kExports[4]);
  for (std::size_t variant = 0; variant < list_names_names.size(); ++variant) {
    Bindings bindings{library.bind<ListNames>(list_names_names[variant]),
                      library.bind<FreeList>(free_list_names[variant])};
    if (bindings.list_names == nullptr || bindings.free_list == nullptr) {
      check(false, "string list exports bound under " + list_names_names[variant]);
      continue;
    }
    for (int round = 0; round < 2; ++round) {
      char** list = build_names(bindings);
      bool copies = list != nullptr;
      for (int i = 0; copies && i < kNumVars; ++i) {
        copies = list[i] != nullptr && std::strcmp(list[i], kVarNames[i]) == 0 &&
                 list[i] != kVarNames[i];
      }
      check(copies, "list_names builds a list of copies under " + list_names_names[variant]);
      bindings.free_list(&list, kNumVars);
      check(list == nullptr, "free_list sets the handle to null under " + free_list_names[variant]);
      bindings.free_list(&list, kNumVars);  // a second call finds nothing to free
    }
  }
}

#if defined(_WIN32)
// Calls the stdcall entry with the given 32-bit words as its arguments, pushed
// last to first as a Basic-style caller pushes them, with the stack pointer at
// offset (0, 4, 8 or 12) past a 16-byte boundary at the call. 1 when the
// entry removed exactly those words from the stack on return.
extern "C" std::int32_t call_with_words(void* entry, const std::uint32_t* words, std::int32_t count,
                                        std::int32_t offset);
asm(R"(
  .text
  .globl _call_with_words
_call_with_words:
  push %ebp
  mov %esp, %ebp
  push %esi
  push %edi
  push %ebx
  mov 12(%ebp), %esi
  mov 16(%ebp), %ecx
  lea (,%ecx,4), %eax
  mov %esp, %edi
  sub %eax, %edi
  sub $32, %edi
  and $-16, %edi
  add 20(%ebp), %edi
  lea (%edi,%ecx,4), %ebx
  mov %ebx, %esp
1:
  test %ecx, %ecx
  jz 2f
  dec %ecx
  push (%esi,%ecx,4)
  jmp 1b
2:
  call *8(%ebp)
  xor %eax, %eax
  cmp %ebx, %esp
  sete %al
  lea -12(%ebp), %esp
  pop %ebx
  pop %edi
  pop %esi
  pop %ebp
  ret
)");

// The argument words of a call: pointers and integers one word each, a
// double two words, the low-order half first.
class ArgumentWords {
 public:
  ArgumentWords& word(const void* pointer) {
    words_.push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer)));
    return *this;
  }
  ArgumentWords& word(std::int32_t value) {
    words_.push_back(static_cast<std::uint32_t>(value));
    return *this;
  }
  ArgumentWords& words(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    words_.push_back(static_cast<std::uint32_t>(bits));
    words_.push_back(static_cast<std::uint32_t>(bits >> 32));
    return *this;
  }
  [[nodiscard]] const std::uint32_t* data() const { return words_.data(); }
  [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(words_.size()); }

 private:
  std::vector<std::uint32_t> words_;
};

extern "C" void __cdecl caller_pops(std::int32_t) {}
extern "C" void __stdcall callee_pops(std::int32_t) {}

// Each computing export called by its decorated name with its arguments as
// raw stack words, from a stack aligned to 4 bytes only: each removes its own
// argument words and writes the same files as when called as a C function.
void check_stack_words(const Library& library, const Bindings& bindings) {
  const std::uint32_t probe_word = 7;
  check(call_with_words(reinterpret_cast<void*>(&caller_pops), &probe_word, 1, 4) == 0 &&
            call_with_words(reinterpret_cast<void*>(&callee_pops), &probe_word, 1, 4) == 1,
        "the stack-word call tells an entry that removes its arguments from one that does not");
  const auto codes = category_table();
  for (const std::int32_t offset : {0, 4, 8, 12}) {
    const std::string at = " (stack at 16n+" + std::to_string(offset) + ")";
    char** names = build_names(bindings);
    Outcome summary;
    ArgumentWords summary_words;
    summary_words.word("true.txt")
        .word("words_sst.txt")
        .word(kNumObs)
        .word(kNumVars)
        .word(2)
        .word(1)
        .word(names)
        .word(kVarTypes)
        .word(kCatCounts)
        .word(codes.data())
        .word(kMaxCats)
        .word(-1)
        .word("weights.txt")
        .words(-1.5)
        .word(summary.err);
    check(summary_words.count() == 64 / 4 &&
              call_with_words(library.bind<void*>("_es_stats@64"), summary_words.data(),
                              summary_words.count(), offset) == 1,
          "_es_stats@64 removes its 64 argument bytes" + at);
    bindings.free_list(&names, kNumVars);

    Outcome comparison;
    ArgumentWords comparison_words;
    comparison_words.word("free_base.txt")
        .word("free_edits.txt")
        .word("words_res.txt")
        .word(3)
        .word(3)
        .word(0)
        .word(-1)
        .words(-99.0)
        .word(0)
        .word(-1)
        .words(-99.0)
        .word(0)
        .word(&comparison.num_edits)
        .word(comparison.err);
    check(comparison_words.count() == 64 / 4 &&
              call_with_words(library.bind<void*>("_df_comp@64"), comparison_words.data(),
                              comparison_words.count(), offset) == 1,
          "_df_comp@64 removes its 64 argument bytes" + at);

    Outcome evaluation;
    ArgumentWords evaluation_words;
    evaluation_words.word("true_pert_res.txt")
        .word("true_imp_res.txt")
        .word("true_w_sst.txt")
        .word("words_res.xls")
        .word(1)
        .word("probs.txt")
        .word("true.txt")
        .word(2)
        .word(1)
        .word(1)
        .words(-1.5)
        .word(evaluation.err);
    check(evaluation_words.count() == 52 / 4 &&
              call_with_words(library.bind<void*>("_eval_stats@52"), evaluation_words.data(),
                              evaluation_words.count(), offset) == 1,
          "_eval_stats@52 removes its 52 argument bytes" + at);

    const struct {
      const char* words_file;
      const char* c_file;
    } pairs[] = {{"words_sst.txt", "true_w_sst.txt"},
                 {"words_res.txt", "free_res.txt"},
                 {"words_res.xls", "true_w_res.xls"}};
    for (const auto& pair : pairs) {
      bool words_present = false;
      bool c_present = false;
      const std::string words_bytes = read_bytes(pair.words_file, words_present);
      const std::string c_bytes = read_bytes(pair.c_file, c_present);
      check(words_present && c_present && words_bytes == c_bytes,
            std::string(pair.words_file) + " equals " + pair.c_file + at);
    }
  }
}
#endif

// Eight threads at once each write a summary file; every one is the file of
// the single call, and the caller's locale is still its own afterwards.
void check_concurrent_calls(const Library& library, const Bindings& bindings) {
  constexpr int kThreads = 8;
  const auto codes = category_table();
  const auto es_stats_entry = library.bind<EsStats>("es_stats");
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  std::vector<Outcome> outcomes(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string out = "thread_" + std::to_string(t) + "_sst.txt";
      for (int round = 0; round < 4; ++round) {
        char** names = build_names(bindings);
        es_stats_entry("true.txt", out.c_str(), kNumObs, kNumVars, 2, 1, names, kVarTypes,
                       kCatCounts, codes.data(), kMaxCats, -1, "weights.txt", -1.5,
                       outcomes[static_cast<std::size_t>(t)].err);
        bindings.free_list(&names, kNumVars);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  bool single_present = false;
  const std::string single = read_bytes("true_w_sst.txt", single_present);
  bool all_same = single_present;
  for (int t = 0; t < kThreads; ++t) {
    bool present = false;
    all_same = all_same && outcomes[static_cast<std::size_t>(t)].err[0] == 0 &&
               read_bytes("thread_" + std::to_string(t) + "_sst.txt", present) == single && present;
  }
  check(all_same, "eight threads calling es_stats at once write the file of a single call");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: ocomp_dll_caller <library> <examples-folder> <run-folder> "
                 "[<linux-run-folder>]\n");
    return 2;
  }
  const fs::path examples = fs::absolute(argv[2]);
  const fs::path run_folder = fs::absolute(argv[3]);
  const fs::path reference = argc > 4 ? fs::absolute(argv[4]) : fs::path();

#if defined(_WIN32)
  // The caller's x87 unit at 64-bit precision, as a C run-time start-up leaves
  // it: loading the library sets double precision.
  _controlfp(_PC_64, _MCW_PC);
#endif
  const Library library(argv[1]);
  check(library.loaded(), std::string("library ") + argv[1] + " loaded");
  if (!library.loaded()) {
    std::printf("caller: %d passed, %d failed\n", passed, failed);
    return 1;
  }
#if defined(_WIN32)
  check((_controlfp(0, 0) & _MCW_PC) == _PC_53, "loading the library sets double precision");
#endif

  std::error_code error;
  fs::remove_all(run_folder, error);
  fs::create_directories(run_folder);
  fs::current_path(run_folder);
  write_inputs();
  for (const auto& file : kExampleFiles) {
    check(fs::copy_file(examples / file[0], file[1], error) && !error,
          std::string("example file ") + file[0] + " copied");
  }

  check_bindings(library);
  check_string_list(library);

  const Bindings bindings{library.bind<ListNames>("list_names"),
                          library.bind<FreeList>("free_list")};
  if (bindings.list_names == nullptr || bindings.free_list == nullptr) {
    std::printf("caller: %d passed, %d failed\n", passed, failed);
    return 1;
  }

#if defined(_WIN32)
  // A caller in a locale with a decimal comma, at 64-bit x87 precision: the
  // files are still written in the "C" locale and computed in double
  // precision, and the caller gets its own settings back.
  const char* french = std::setlocale(LC_ALL, "French_France.1252");
  check(french != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0,
        "caller runs in a locale with a decimal comma");
  _controlfp(_PC_64, _MCW_PC);
#endif

  std::string transcript;
  for (const auto& fixture : fixtures(bindings)) {
    const Export* entry = nullptr;
    for (const auto& candidate : kExports) {
      if (fixture.export_name == candidate.name) entry = &candidate;
    }
    const auto names = names_of(*entry);
    // Every name but the plain one first, so that the plain name's files stay.
    std::vector<Run> runs;
    for (std::size_t k = names.size(); k-- > 0;) {
      runs.push_back(run_fixture(library, fixture, names[k]));
    }
    const Run& plain = runs.back();
    for (std::size_t k = 0; k + 1 < runs.size(); ++k) {
      const std::string& other = names[names.size() - 1 - k];
      check(runs[k].outputs == plain.outputs && runs[k].outcome.err[0] == plain.outcome.err[0] &&
                runs[k].outcome.err[1] == plain.outcome.err[1] &&
                runs[k].outcome.num_edits == plain.outcome.num_edits,
            fixture.name + ": " + other + " does what " + names[0] + " does");
    }
    check(plain.outcome.err[0] != kUntouched && plain.outcome.err[1] != kUntouched,
          fixture.name + ": the error pair is reset and returned");
    transcript += fixture.name + " " + std::to_string(plain.outcome.err[0]) + " " +
                  std::to_string(plain.outcome.err[1]) + " " +
                  std::to_string(plain.outcome.num_edits) + "\n";
  }

  // es_stats read the names from the string list that list_names built.
  {
    bool present = false;
    const std::string summary = read_bytes("true_sst.txt", present);
    bool every_name = present;
    for (const char* name : kVarNames) {
      const std::string line = std::string("<var>") + name + "<\\var>";
      every_name = every_name && summary.find(line) != std::string::npos;
    }
    check(every_name, "the summary file names every variable of the string list");
  }

  // Differences files as the Windows C library writes their exponents give the
  // same results.
  {
    bool pert_present = false;
    bool imp_present = false;
    const std::string pert = read_bytes("true_pert_res.txt", pert_present);
    const std::string pert_x3 = three_digit_exponents(pert);
    write_bytes("x3_pert_res.txt", pert_x3);
    write_bytes("x3_imp_res.txt",
                three_digit_exponents(read_bytes("true_imp_res.txt", imp_present)));
    Outcome outcome;
    library.bind<EvalStats>("eval_stats")("x3_pert_res.txt", "x3_imp_res.txt", "true_sst.txt",
                                          "x3_res.xls", 0, "", "", 0, 0, 1, 0.0, outcome.err);
    bool x3_present = false;
    bool two_present = false;
    const std::string x3 = read_bytes("x3_res.xls", x3_present);
    const std::string two = read_bytes("true_res.xls", two_present);
    check(pert_present && imp_present && pert_x3 != pert && x3_present && two_present && x3 == two,
          "three-digit exponents in the differences files give the same results");
  }

  bool input_present = false;
  check(read_bytes("true.txt", input_present) == kTrueData,
        "an output naming an input leaves the input as it was");
  write_bytes("transcript.txt", transcript);

#if defined(_WIN32)
  check((_controlfp(0, 0) & _MCW_PC) == _PC_64, "the caller's x87 precision is given back");
  check(std::strcmp(std::localeconv()->decimal_point, ",") == 0,
        "the caller's locale is given back");
  check_stack_words(library, bindings);
#endif
  check_concurrent_calls(library, bindings);
#if defined(_WIN32)
  check(std::strcmp(std::localeconv()->decimal_point, ",") == 0,
        "the caller's locale is its own after calls from eight threads");
  std::setlocale(LC_ALL, "C");
#endif

  if (!reference.empty()) {
    // Every file the Linux run left, and the transcript, the same here.
    std::vector<std::string> files{"transcript.txt"};
    for (const auto& fixture : fixtures(bindings)) {
      for (const auto& output : fixture.outputs) files.push_back(output);
    }
    for (const auto& file : files) {
      bool here_present = false;
      bool there_present = false;
      const std::string here = read_bytes(run_folder / file, here_present);
      const std::string there = read_bytes(reference / file, there_present);
      check(
          here_present == there_present && two_digit_exponents(here) == two_digit_exponents(there),
          file + " is the same as in the Linux run");
    }
  }

  std::printf("caller: %d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
