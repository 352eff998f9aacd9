// The summary tool's messages as message boxes of the running program.
#ifndef OLVAREN_APP_SUMMARY_PROGRAM_MESSAGES_H
#define OLVAREN_APP_SUMMARY_PROGRAM_MESSAGES_H

#include <string>

#include "app/ui/program.h"
#include "workflow/summary/messages.h"

namespace olvaren::summary {

class ProgramMessages : public MessageSink {
 public:
  explicit ProgramMessages(ui::Program& program) : program_(program) {}
  void message(const std::string& text) override { program_.message(text); }

 private:
  ui::Program& program_;
};

}  // namespace olvaren::summary

#endif
