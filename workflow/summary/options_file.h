// The options file: the description of one data file (its records, variables,
// delineator, header, bound, weights, summary statistics file and every
// variable's name, type and category codes), one item per line.
#ifndef OLVAREN_WORKFLOW_SUMMARY_OPTIONS_FILE_H
#define OLVAREN_WORKFLOW_SUMMARY_OPTIONS_FILE_H

#include <cstdint>
#include <string>

#include "workflow/common/shared_state.h"
#include "workflow/summary/messages.h"

namespace olvaren::summary {

// The first line of every options file the writer writes.
inline constexpr const char* kOptionsHeading = "// Options file";

// Where the reader shows what it reads. On the forms each value goes into its
// control of set_var_form, whose own handling stores it in the shared state;
// without windows StateOptionsView runs the same handling directly.
class OptionsView : public MessageSink {
 public:
  virtual void show_options_name(const std::string& text) = 0;  // opt_file_name
  virtual void show_observations(const std::string& text) = 0;  // set_n
  virtual void show_variables(const std::string& text) = 0;     // set_m
  // delin_lst: 0 "Space", 1 "Tab", 2 "Comma", −1 no entry; false for any other.
  virtual bool select_delineator(std::int32_t code) = 0;
  virtual void show_na_bound(const std::string& text) = 0;  // set_na_bound
  // set_header: 0 clear, 1 checked, 2 indeterminate; false for any other.
  virtual bool show_header(std::int32_t value) = 0;
  virtual void select_no_weights() = 0;                         // set_no_wts
  virtual void select_weights_file() = 0;                       // get_wts_file
  virtual void select_weights_variable() = 0;                   // get_wts_var
  virtual void show_weights_file(const std::string& text) = 0;  // set_wts_file
  // set_wts_var; its handling runs even when the box shows the text already.
  virtual void show_weights_variable(const std::string& text) = 0;
  virtual void refill_variable_list() = 0;                  // var_list, cur_var = 0
  virtual void show_sum_file(const std::string& text) = 0;  // set_sum_file
};

// The reader's view without windows: every value goes through the editor's
// rules (editor_fields.h) as if its box had changed.
class StateOptionsView : public OptionsView {
 public:
  StateOptionsView(shell::SharedState& state, MessageSink& sink) : state_(state), sink_(sink) {}

  void message(const std::string& text) override { sink_.message(text); }
  void show_options_name(const std::string& text) override;
  void show_observations(const std::string& text) override;
  void show_variables(const std::string& text) override;
  bool select_delineator(std::int32_t code) override;
  void show_na_bound(const std::string& text) override;
  bool show_header(std::int32_t value) override;
  void select_no_weights() override;
  void select_weights_file() override;
  void select_weights_variable() override {}
  void show_weights_file(const std::string& text) override;
  void show_weights_variable(const std::string& text) override;
  void refill_variable_list() override;
  void show_sum_file(const std::string& text) override;

 private:
  shell::SharedState& state_;
  MessageSink& sink_;
};

// "Save Options file": checks the description (the data file, the numbers of
// variables and observations, then whatever the reader would refuse to read
// back; warnings for the weights variable and the delineator), then writes
// options_save_name (inside work_path unless names_hold_path is 1). False when
// nothing or only part was written.
bool write_options_file(const shell::SharedState& state, MessageSink& sink);

// "load": reads options_load_name (inside work_path unless names_hold_path is
// 1) and shows each value in view; the file names it holds that are not
// absolute are taken inside its folder. A check that stops, or a failure of
// the file, ends the reading with its message; what was read before stays.
// True when the whole description was read.
bool read_options_file(shell::SharedState& state, OptionsView& view);

}  // namespace olvaren::summary

#endif
