#include "cli/na_bound_choice.h"

#include "cli/failure_output.h"
#include "workflow/common/number_text.h"
#include "workflow/common/shared_state.h"
#include "workflow/summary/messages.h"
#include "workflow/summary/options_file.h"

namespace olvaren::cli {
namespace {

// The summary tool's messages while the options file is read, on the error output.
struct NoticeMessages : summary::MessageSink {
  void message(const std::string& text) override { print_notice(text); }
};

// The bound of the options file, as the summary tool reads it.
std::optional<double> options_bound(const std::string& options_file) {
  shell::SharedState state;
  state.delin_code = -1;
  state.names_hold_path = 1;
  state.options_load_name = options_file;
  NoticeMessages messages;
  summary::StateOptionsView view(state, messages);
  if (!summary::read_options_file(state, view)) return std::nullopt;
  return state.na_bound;
}

}  // namespace

std::optional<double> chosen_na_bound(const std::string& command, std::optional<double> given,
                                      const std::string& options_file) {
  std::optional<double> from_options;
  if (!options_file.empty()) {
    from_options = options_bound(options_file);
    if (!from_options) {
      print_notice(command +
                   ": the valid value lower bound could not be read from the options "
                   "file " +
                   options_file +
                   "; give the options file of the true data "
                   "or --na-bound");
      return std::nullopt;
    }
  }
  if (given) {
    if (from_options && *from_options != *given) {
      print_notice(command + ": valid value lower bound " + shell::plain_number_text(*given) +
                   ", from --na-bound, over the options file's " +
                   shell::plain_number_text(*from_options));
    }
    return given;
  }
  if (from_options) {
    print_notice(command + ": valid value lower bound " + shell::plain_number_text(*from_options) +
                 ", from the options file " + options_file);
    return from_options;
  }
  print_notice(command +
               ": valid value lower bound 0, the default (the summary statistics file does not "
               "hold the bound): give --options with the true data's options file, or "
               "--na-bound, when valid values lie below 0");
  return 0.0;
}

}  // namespace olvaren::cli
