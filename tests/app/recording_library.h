// The test's side of recording_ocomp_dll: loads the same library file that the
// form's binding loads, to set the outcome of the next call and to read the
// arguments of the calls made.
#ifndef OLVAREN_TESTS_APP_RECORDING_LIBRARY_H
#define OLVAREN_TESTS_APP_RECORDING_LIBRARY_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace olvaren::testing {

class RecordingLibrary {
 public:
  RecordingLibrary() : handle_(dlopen(RECORDING_OCOMP_DLL_FOLDER "/ocomp_dll.so", RTLD_NOW)) {
    EXPECT_NE(handle_, nullptr) << dlerror();
  }
  RecordingLibrary(const RecordingLibrary&) = delete;
  RecordingLibrary& operator=(const RecordingLibrary&) = delete;
  ~RecordingLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }

  static const char* folder() { return RECORDING_OCOMP_DLL_FOLDER; }

  void set_outcome(std::int32_t code, std::int32_t item, std::int32_t count = 0) {
    using Setter = void(std::int32_t, std::int32_t, std::int32_t);
    reinterpret_cast<Setter*>(dlsym(handle_, "set_recorded_outcome"))(code, item, count);
  }

  // The calls since the last take, each split into the export's name and its
  // arguments as texts (after them, df_comp's count and the error pair as they
  // were handed in).
  std::vector<std::vector<std::string>> take_calls() {
    using Taker = const char*();
    const std::string calls = reinterpret_cast<Taker*>(dlsym(handle_, "take_recorded_calls"))();
    std::vector<std::vector<std::string>> split;
    std::istringstream lines(calls);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::size_t start = 0;
      for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1) {
        fields.push_back(line.substr(start, bar - start));
      }
      fields.push_back(line.substr(start));
      split.push_back(fields);
    }
    return split;
  }

 private:
  void* handle_;
};

}  // namespace olvaren::testing

#endif
