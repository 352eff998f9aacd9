// Where the summary tool puts its messages: a message box on the forms, the
// terminal in the command-line tool.
#ifndef OLVAREN_WORKFLOW_SUMMARY_MESSAGES_H
#define OLVAREN_WORKFLOW_SUMMARY_MESSAGES_H

#include <string>

namespace olvaren::summary {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void message(const std::string& text) = 0;
};

}  // namespace olvaren::summary

#endif
