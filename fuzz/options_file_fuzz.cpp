// The summary tool's options-file reader on a fuzzed options file, loaded as
// the "load" button loads it: every value through the editor's checks into
// the shared state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/memory_file.h"
#include "workflow/common/shared_state.h"
#include "workflow/summary/options_file.h"

namespace {

struct QuietSink : olvaren::summary::MessageSink {
  void message(const std::string& /*text*/) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  static fuzzing::MemoryFile options_file;
  options_file.write(std::string_view(reinterpret_cast<const char*>(data), size));
  shell::SharedState state;
  state.names_hold_path = 1;
  state.options_load_name = options_file.path();
  QuietSink sink;
  summary::StateOptionsView view(state, sink);
  (void)summary::read_options_file(state, view);
  return 0;
}
