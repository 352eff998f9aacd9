// A running front-end program as its forms see it: the registry of its forms,
// its message boxes, the busy cursor and the end of the program. Everything the
// user sees outside the forms goes through a Host, so tests record it.
#ifndef OLVAREN_APP_UI_PROGRAM_H
#define OLVAREN_APP_UI_PROGRAM_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace olvaren::ui {

class Form;

// What the windowing toolkit (or a test) does for the program.
class Host {
 public:
  virtual ~Host() = default;
  // A modal message box with the program's title, the text and one OK button.
  virtual void show_message(const std::string& title, const std::string& text) = 0;
  // Closes every window and leaves the event loop.
  virtual void end_program() = 0;
  // Shows the busy cursor while a computation runs (true), and the normal one again.
  virtual void set_busy(bool busy) { (void)busy; }
  // Opens a file in the system's program for its kind (a page in the browser);
  // false when nothing could open it.
  virtual bool open_document(const std::string& path) {
    (void)path;
    return false;
  }
  // Runs work, a long computation that touches no form or control, to its end.
  // A windowing host may run it on another thread and keep the windows painted
  // meanwhile; it returns only when work has finished.
  virtual void run_long(const std::function<void()>& work) { work(); }
};

class Program {
 public:
  Program(Host& host, std::string title);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  [[nodiscard]] const std::string& title() const { return title_; }
  [[nodiscard]] Host& host() const { return host_; }

  // Shows text in a modal message box; nothing once the program has ended.
  void message(const std::string& text);
  // Ends the program: every form is hidden and the host leaves its event loop.
  // The handler that calls it returns right after.
  void end();
  [[nodiscard]] bool ended() const { return ended_; }
  void set_busy(bool busy) { host_.set_busy(busy); }
  // Opens path in the system's program for it; false once the program has ended
  // or when nothing could open it.
  [[nodiscard]] bool open_document(const std::string& path);
  void run_long(const std::function<void()>& work) { host_.run_long(work); }

  // The forms in the order they were created; a form registers itself.
  [[nodiscard]] const std::vector<Form*>& forms() const { return forms_; }
  // The form of that name, or nullptr when this program has none (a tool that
  // runs alone has no other tools' forms).
  [[nodiscard]] Form* find_form(std::string_view name) const;

  // The start-up form: closing its window ends the program.
  void set_main_form(Form& form) { main_form_ = &form; }
  [[nodiscard]] Form* main_form() const { return main_form_; }

 private:
  friend class Form;
  void add_form(Form& form) { forms_.push_back(&form); }
  void remove_form(const Form& form);

  Host& host_;
  std::string title_;
  std::vector<Form*> forms_;
  Form* main_form_ = nullptr;
  bool ended_ = false;
};

// Shows the busy cursor for the life of the object.
class BusyCursor {
 public:
  explicit BusyCursor(Program& program) : program_(program) { program_.set_busy(true); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
  ~BusyCursor() { program_.set_busy(false); }

 private:
  Program& program_;
};

// A host that shows nothing and remembers everything: for tests and for running
// form logic without windows.
class RecordingHost : public Host {
 public:
  void show_message(const std::string& title, const std::string& text) override {
    titles.push_back(title);
    messages.push_back(text);
  }
  void end_program() override { ++end_count; }
  void set_busy(bool busy) override { busy_changes.push_back(busy); }
  bool open_document(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  void run_long(const std::function<void()>& work) override {
    ++long_runs;
    work();
  }

  std::vector<std::string> messages;
  std::vector<std::string> opened;  // the documents opened, in order
  int long_runs = 0;
  std::vector<std::string> titles;
  std::vector<bool> busy_changes;
  int end_count = 0;
};

}  // namespace olvaren::ui

#endif
