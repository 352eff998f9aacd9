#include "app/ui/list_box.h"

namespace olvaren::ui {

ListControl::ListControl(Container& parent, ControlKind kind, std::string name)
    : Control(parent, kind, std::move(name)) {}

std::string ListControl::selected_text() const {
  if (selected_ < 0) return {};
  return items_[static_cast<std::size_t>(selected_)];
}

bool ListControl::set_selected_index(std::int32_t index) {
  if (index < -1 || index >= count()) return false;
  const bool changed = selected_ != index;
  selected_ = index;
  if (changed) notify_view();
  if (selected_ >= 0) raise(on_click);
  return true;
}

bool ListControl::select_text(const std::string& text) {
  for (std::int32_t i = 0; i < count(); ++i) {
    if (items_[static_cast<std::size_t>(i)] == text) return set_selected_index(i);
  }
  return false;
}

void ListControl::replace_items(std::vector<std::string> items) {
  items_ = std::move(items);
  selected_ = -1;
  notify_view();
}

void ListControl::set_selection_quietly(std::int32_t index) {
  selected_ = index;
  notify_view();
}

void ListControl::append_item(std::string item) {
  items_.push_back(std::move(item));
  notify_view();
}

ListBox::ListBox(Container& parent, std::string name, std::vector<std::string> items)
    : ListControl(parent, ControlKind::kListBox, std::move(name)) {
  replace_items(std::move(items));
}

void ListBox::add_item(std::string item) { append_item(std::move(item)); }

}  // namespace olvaren::ui
