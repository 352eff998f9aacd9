// The command-line tool's argument parsers: olvaren's command runner called in
// process on a fuzzed argument vector, one argument per line of the input, the
// first naming the command. The commands run in a scratch folder that holds a
// finished evaluation of a small example (data, options, differences, results
// and report files), restored before every input; every "/" is taken out of
// the arguments and "." and ".." are replaced, so that no name reaches outside
// the folder. Nothing but the commands' own code runs. The exit status must be
// 0, 1 or 2, and the scratch folder's parent must hold nothing but the folder.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/command_runner.h"
#include "fuzz/support/memory_file.h"

namespace {

using olvaren::fuzzing::fail;
namespace fs = std::filesystem;

constexpr std::size_t kMostArguments = 24;

// The outer folder holds the scratch folder alone.
fs::path outer_folder;
fs::path scratch_folder;
// The fuzzer's own folder, where its corpus and findings are named.
fs::path fuzzer_folder;
std::map<std::string, std::string> fixture_files;
int saved_stderr = -1;
int null_descriptor = -1;

void remove_outer_folder() {
  std::error_code ignored;
  fs::remove_all(outer_folder, ignored);
}

int run_words(std::vector<std::string> words) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return olvaren::cli::run_command_line(static_cast<int>(words.size()), argv.data());
}

void put_file(const std::string& name, const std::string& contents) {
  std::ofstream out(scratch_folder / name, std::ios::binary);
  out << contents;
  if (!out) fail("cannot write a fixture file", 0, 0);
}

// The scratch folder as the fixture left it: every other file removed.
void restore_scratch_folder() {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch_folder, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(entry.path(), ignored);
  }
  for (const auto& [name, contents] : fixture_files) put_file(name, contents);
}

// The example evaluation, run once: its files are the fixture.
void make_fixture() {
  put_file("t.txt", "id,x,c\n1,1.5,1\n2,2.5,2\n3,3.5,1\n4,4.5,2\n5,5.5,1\n6,7.5,2\n");
  put_file("p.txt", "id,x,c\n1,9.5,1\n2,.,3\n3,3.5,1\n4,4.5,2\n5,5.5,1\n6,7.5,1\n");
  put_file("f.txt", "id,x,c\n1,1.0,1\n2,2.0,2\n3,3.5,1\n4,4.5,2\n5,5.5,2\n6,7.0,2\n");
  put_file("w.txt", "1\n2\n1\n2\n1\n2\n");
  if (run_words({"olvaren", "describe", "t.txt"}) != 0 ||
      run_words({"olvaren", "run", "t.txt", "p.txt", "f.txt"}) != 0) {
    fail("the example evaluation of the fixture fails", 0, 0);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch_folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    fixture_files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
}

// One argument per line; no "/" and no folder of its own name.
std::vector<std::string> arguments_of(std::string_view text) {
  std::vector<std::string> words = {"olvaren"};
  while (words.size() <= kMostArguments) {
    const std::size_t stop = text.find('\n');
    std::string word(text.substr(0, stop));
    std::erase_if(word, [](char c) { return c == '/' || c == '\0'; });
    if (word == "." || word == "..") word = "dot";
    words.push_back(word);
    if (stop == std::string_view::npos) break;
    text.remove_prefix(stop + 1);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  std::string pattern = (fs::temp_directory_path() / "olvaren-command-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail("cannot make the scratch folder", 0, 0);
  outer_folder = pattern;
  scratch_folder = outer_folder / "work";
  fs::create_directory(scratch_folder);
  std::atexit(remove_outer_folder);
  fuzzer_folder = fs::current_path();
  // Nothing is read from the terminal, and the commands' words go nowhere; what
  // they print to stderr is silenced during each run unless asked for.
  null_descriptor = open("/dev/null", O_RDWR);
  if (null_descriptor < 0) fail("cannot open /dev/null", 0, 0);
  dup2(null_descriptor, 0);
  std::fflush(stdout);
  dup2(null_descriptor, 1);
  if (std::getenv("OLVAREN_FUZZ_SHOW_MESSAGES") == nullptr) saved_stderr = dup(2);
  fs::current_path(scratch_folder);
  make_fixture();
  fs::current_path(fuzzer_folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  restore_scratch_folder();
  fs::current_path(scratch_folder);
  std::vector<std::string> words =
      arguments_of(std::string_view(reinterpret_cast<const char*>(data), size));
  if (saved_stderr >= 0) {
    std::fflush(stderr);
    dup2(null_descriptor, 2);
  }
  const int status = run_words(std::move(words));
  std::fflush(stdout);
  if (saved_stderr >= 0) {
    std::fflush(stderr);
    dup2(saved_stderr, 2);
  }
  if (status < 0 || status > 2) fail("an exit status other than 0, 1 or 2", status, 0);
  std::error_code ignored;
  if (fs::current_path(ignored) != scratch_folder) fail("a command left the scratch folder", 0, 0);
  fs::current_path(fuzzer_folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(outer_folder, ignored)) {
    if (entry.path() != scratch_folder) fail("a file written outside the scratch folder", 0, 0);
  }
  return 0;
}
