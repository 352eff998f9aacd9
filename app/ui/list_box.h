// Lists of entries with one selected entry: the list box (entries put in by
// the program) and the base it shares with the file list.
#ifndef OLVAREN_APP_UI_LIST_BOX_H
#define OLVAREN_APP_UI_LIST_BOX_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/control.h"

namespace olvaren::ui {

class ListControl : public Control {
 public:
  [[nodiscard]] const std::vector<std::string>& items() const { return items_; }
  [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(items_.size()); }
  [[nodiscard]] const std::string& item(std::int32_t index) const { return items_.at(index); }

  // −1 when no entry is selected.
  [[nodiscard]] std::int32_t selected_index() const { return selected_; }
  // The selected entry, empty when none is selected.
  [[nodiscard]] std::string selected_text() const;
  // Selecting an entry (0 … count − 1), by the program or the user, raises
  // Click, also when that entry was selected already; −1 selects nothing and
  // raises nothing. Any other index changes nothing and returns false.
  bool set_selected_index(std::int32_t index);
  // Selects the first entry equal to text (exactly, case included) as above;
  // false, and nothing changed, when no entry is equal.
  bool select_text(const std::string& text);

  std::function<void()> on_click;

 protected:
  ListControl(Container& parent, ControlKind kind, std::string name);
  // Replaces the entries without raising an event; the selection is cleared.
  void replace_items(std::vector<std::string> items);
  void set_selection_quietly(std::int32_t index);
  void append_item(std::string item);

 private:
  std::vector<std::string> items_;
  std::int32_t selected_ = -1;
};

class ListBox : public ListControl {
 public:
  ListBox(Container& parent, std::string name, std::vector<std::string> items = {});

  // Removes every entry; no entry is selected; raises nothing.
  void clear() { replace_items({}); }
  // Adds an entry at the end; raises nothing.
  void add_item(std::string item);
};

}  // namespace olvaren::ui

#endif
