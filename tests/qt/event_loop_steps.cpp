#include "tests/qt/event_loop_steps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QtTest/QTest>
#include <utility>

#include "app/qt/run_program.h"

namespace olvaren::testing {
namespace {

// The shown top-level window of that form, nullptr when there is none.
QWidget* shown_window(const char* form_name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == form_name && window->isVisible()) return window;
  }
  return nullptr;
}

// Closes the modal dialog whose loop is running, if there is one.
void reject_modal_dialog() {
  if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
    dialog->done(QDialog::Rejected);
  }
}

}  // namespace

MessageBoxAnswer::MessageBoxAnswer(std::function<void(QMessageBox&)> look)
    : look_(std::move(look)) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
  timer_.start(0);
}

MessageBoxAnswer::~MessageBoxAnswer() { EXPECT_TRUE(answered_) << "no message box was shown"; }

void MessageBoxAnswer::answer() {
  answered_ = true;
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr) {
    ADD_FAILURE() << "no message box is open";
    reject_modal_dialog();
    return;
  }
  look_(*box);
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
    QTest::mouseClick(ok, Qt::LeftButton);
  } else {
    ADD_FAILURE() << "the message box has no OK button";
  }
  if (box->isVisible()) {
    ADD_FAILURE() << "OK left the message box open";
    box->done(QMessageBox::Ok);
  }
}

int run_and_look(ui::Program& program, ui::Form& first, const char* form_name,
                 const std::function<void(QWidget&)>& look) {
  bool looked = false;
  QTimer step;
  step.setSingleShot(true);
  QObject::connect(&step, &QTimer::timeout, [&] {
    looked = true;
    if (QWidget* window = shown_window(form_name)) {
      look(*window);
      if (auto* exit = window->findChild<QPushButton*>("go_out")) {
        QTest::mouseClick(exit, Qt::LeftButton);
      } else {
        ADD_FAILURE() << form_name << " has no Exit button";
      }
    } else {
      ADD_FAILURE() << form_name << " is not shown";
    }
    if (!program.ended()) {
      ADD_FAILURE() << "the program runs on after Exit";
      reject_modal_dialog();
      QCoreApplication::exit(1);
    }
  });
  step.start(0);
  const int code = qt::run_program(program, first);
  EXPECT_TRUE(looked) << "the program ended before its loop ran";
  return code;
}

}  // namespace olvaren::testing
