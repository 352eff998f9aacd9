#include "app/qt/form_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <filesystem>
#include <functional>

#include "app/qt/picture_widget.h"

namespace olvaren::qt {
namespace {

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// Shows the model's visibility and enabled state on the widget's cell.
void sync_common(const ui::Control& control, QWidget& cell) {
  cell.setHidden(!control.visible());
  cell.setEnabled(control.enabled());
}

void sync_list(const std::vector<std::string>& items, std::int32_t selected, QListWidget& list) {
  const QSignalBlocker blocker(list);
  bool same = list.count() == static_cast<int>(items.size());
  for (int i = 0; same && i < list.count(); ++i) same = list.item(i)->text() == text_of(items[i]);
  if (!same) {
    list.clear();
    for (const std::string& item : items) list.addItem(text_of(item));
  }
  if (list.currentRow() != selected) list.setCurrentRow(selected);
  if (selected < 0) list.clearSelection();
}

Qt::CheckState check_state(ui::CheckValue value) {
  switch (value) {
    case ui::CheckValue::kChecked:
      return Qt::Checked;
    case ui::CheckValue::kIndeterminate:
      return Qt::PartiallyChecked;
    case ui::CheckValue::kClear:
      break;
  }
  return Qt::Unchecked;
}

// The widget of a list box or file list. Every click on an entry raises the
// model's Click once: a press that moves the current row (as the arrow keys
// do) raises it through the row's change; a click on the entry that was
// current already moves nothing, so it raises Click when the button is let go.
class EntryList : public QListWidget {
 public:
  EntryList(ui::ListControl& model, QWidget* parent) : QListWidget(parent) {
    setMinimumHeight(90);
    setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this, &model](int row) {
      row_moved_ = true;
      if (row >= 0) model.set_selected_index(row);
    });
    QObject::connect(this, &QAbstractItemView::clicked, this,
                     [this, &model](const QModelIndex& index) {
                       if (!row_moved_ && index.isValid()) model.set_selected_index(index.row());
                     });
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    row_moved_ = false;
    QListWidget::mousePressEvent(event);
  }

 private:
  bool row_moved_ = false;  // since the last press of a mouse button
};

// The directory list: the path, then ".." and the folders inside it; activating
// an entry (double click, Enter) moves there.
QWidget* make_directory_list(ui::DirectoryList& model, QWidget* parent,
                             std::function<void()>& sync) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* path = new QLabel(box);
  path->setWordWrap(true);
  auto* folders = new QListWidget(box);
  folders->setObjectName("folders");
  folders->setMinimumHeight(90);
  layout->addWidget(path);
  layout->addWidget(folders);
  QObject::connect(
      folders, &QListWidget::itemActivated, folders, [&model, folders](QListWidgetItem* item) {
        const int row = folders->row(item);
        const bool has_up =
            folders->item(0) != nullptr && folders->item(0)->data(Qt::UserRole).toBool();
        if (has_up && row == 0) {
          model.go_up();
        } else {
          model.enter(item->text().toStdString());
        }
      });
  sync = [&model, path, folders] {
    const QSignalBlocker blocker(folders);
    path->setText(text_of(model.path()));
    folders->clear();
    const std::filesystem::path here(model.path());
    if (here.has_relative_path()) {
      auto* up = new QListWidgetItem("..", folders);
      up->setData(Qt::UserRole, true);
    }
    for (const std::string& name : model.subfolders()) folders->addItem(text_of(name));
  };
  return box;
}

}  // namespace

FormWindow::FormWindow(ui::Form& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
  setObjectName(text_of(form.name()));
  auto* layout =
      new QBoxLayout(form.arrangement() == ui::Arrangement::kRow ? QBoxLayout::LeftToRight
                                                                 : QBoxLayout::TopToBottom,
                     this);
  add_children(form, *layout);
  form_.set_view_listener([this] { sync_form(); });
  sync_form();
}

FormWindow::~FormWindow() {
  form_.set_view_listener({});
  for (ui::Control* control : form_.controls()) control->set_view_listener({});
}

QWidget* FormWindow::widget_of(const std::string& control_name) const {
  const auto found = widgets_.find(control_name);
  return found == widgets_.end() ? nullptr : found->second;
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The model decides: the start-up form ends the program, another one hides.
  event->ignore();
  form_.close_requested();
}

void FormWindow::sync_form() {
  setWindowTitle(text_of(form_.caption()));
  if (form_.visible() != isVisible()) setVisible(form_.visible());
  if (form_.take_front_request() && isVisible()) {
    raise();
    activateWindow();
  }
}

void FormWindow::add_children(const ui::Container& container, QBoxLayout& layout) {
  for (ui::Control* child : container.children()) layout.addWidget(make_cell(*child));
}

QWidget* FormWindow::make_cell(ui::Control& control) {
  // A control with a label sits beside (lists: under) its caption in a cell of its own.
  auto* cell = new QWidget(this);
  const bool list_like = control.kind() == ui::ControlKind::kListBox ||
                         control.kind() == ui::ControlKind::kFileList ||
                         control.kind() == ui::ControlKind::kDirectoryList;
  auto* layout =
      new QBoxLayout(list_like ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, cell);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(cell);
  label->setObjectName(text_of(control.name() + "_label"));
  layout->addWidget(label);
  QWidget* widget = make_widget(control, cell);
  widget->setObjectName(text_of(control.name()));
  layout->addWidget(widget, 1);
  widgets_[control.name()] = widget;
  return cell;
}

QWidget* FormWindow::make_widget(ui::Control& control, QWidget* cell) {
  auto* label = cell->findChild<QLabel*>(text_of(control.name() + "_label"));
  // Every control's listener updates its widget from the model, then its cell.
  std::function<void()> sync;
  QWidget* widget = nullptr;
  switch (control.kind()) {
    case ui::ControlKind::kCommandButton: {
      auto& model = static_cast<ui::CommandButton&>(control);
      auto* button = new QPushButton(cell);
      QObject::connect(button, &QPushButton::clicked, button, [&model] { model.click(); });
      sync = [&model, button] { button->setText(text_of(model.caption())); };
      widget = button;
      break;
    }
    case ui::ControlKind::kOptionButton: {
      auto& model = static_cast<ui::OptionButton&>(control);
      auto* option = new QRadioButton(cell);
      option->setAutoExclusive(false);
      sync = [&model, option] {
        const QSignalBlocker blocker(option);
        option->setText(text_of(model.caption()));
        option->setChecked(model.value());
      };
      // A click selects the option, also a click on the selected one, which Qt
      // would otherwise clear.
      QObject::connect(option, &QRadioButton::clicked, option, [&model, option] {
        model.click();
        const QSignalBlocker blocker(option);
        option->setChecked(model.value());
      });
      widget = option;
      break;
    }
    case ui::ControlKind::kCheckBox: {
      auto& model = static_cast<ui::CheckBox&>(control);
      auto* check = new QCheckBox(cell);
      check->setTristate(true);
      sync = [&model, check] {
        const QSignalBlocker blocker(check);
        check->setText(text_of(model.caption()));
        check->setCheckState(check_state(model.value()));
      };
      QObject::connect(check, &QCheckBox::clicked, check, [&model, check] {
        model.click();
        const QSignalBlocker blocker(check);
        check->setCheckState(check_state(model.value()));
      });
      widget = check;
      break;
    }
    case ui::ControlKind::kTextBox: {
      auto& model = static_cast<ui::TextBox&>(control);
      auto* edit = new QLineEdit(cell);
      sync = [&model, edit] {
        if (edit->text() != text_of(model.text())) edit->setText(text_of(model.text()));
      };
      // textEdited comes from the user only; setText above does not raise it.
      QObject::connect(edit, &QLineEdit::textEdited, edit,
                       [&model](const QString& text) { model.set_text(text.toStdString()); });
      widget = edit;
      break;
    }
    case ui::ControlKind::kLabel: {
      auto& model = static_cast<ui::Label&>(control);
      auto* text = new QLabel(cell);
      QFont font = text->font();
      if (!model.font().family.empty()) font.setFamily(text_of(model.font().family));
      if (model.font().point_size > 0) font.setPointSize(model.font().point_size);
      font.setBold(model.font().bold);
      font.setItalic(model.font().italic);
      text->setFont(font);
      sync = [&model, text] { text->setText(text_of(model.caption())); };
      widget = text;
      break;
    }
    case ui::ControlKind::kFrame: {
      auto& model = static_cast<ui::Frame&>(control);
      const auto direction = model.arrangement() == ui::Arrangement::kRow ? QBoxLayout::LeftToRight
                                                                          : QBoxLayout::TopToBottom;
      if (model.caption().empty()) {
        auto* group = new QWidget(cell);
        auto* layout = new QBoxLayout(direction, group);
        layout->setContentsMargins(0, 0, 0, 0);
        add_children(model, *layout);
        widget = group;
      } else {
        auto* group = new QGroupBox(cell);
        auto* layout = new QBoxLayout(direction, group);
        add_children(model, *layout);
        sync = [&model, group] { group->setTitle(text_of(model.caption())); };
        widget = group;
      }
      break;
    }
    case ui::ControlKind::kPicture:
      widget = new PictureWidget(cell);
      break;
    case ui::ControlKind::kListBox:
    case ui::ControlKind::kFileList: {
      auto& model = static_cast<ui::ListControl&>(control);
      auto* list = new EntryList(model, cell);
      sync = [&model, list] { sync_list(model.items(), model.selected_index(), *list); };
      widget = list;
      break;
    }
    case ui::ControlKind::kDirectoryList:
      widget = make_directory_list(static_cast<ui::DirectoryList&>(control), cell, sync);
      break;
    case ui::ControlKind::kDriveList: {
      auto& model = static_cast<ui::DriveList&>(control);
      auto* drives = new QComboBox(cell);
      sync = [&model, drives] {
        const QSignalBlocker blocker(drives);
        drives->clear();
        for (const std::string& drive : model.drives()) drives->addItem(text_of(drive));
        drives->setCurrentText(text_of(model.drive()));
      };
      QObject::connect(drives, &QComboBox::activated, drives, [&model, drives](int index) {
        model.set_drive(drives->itemText(index).toStdString());
      });
      widget = drives;
      break;
    }
  }
  auto full_sync = [&control, sync, cell, label] {
    if (sync) sync();
    label->setText(text_of(control.label()));
    label->setHidden(control.label().empty());
    sync_common(control, *cell);
  };
  control.set_view_listener(full_sync);
  full_sync();
  return widget;
}

}  // namespace olvaren::qt
