// The desktop host's long computations: run on a worker thread while the
// caller's event loop goes on, under a busy dialog that goes when they end.
#include "app/qt/qt_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace olvaren;

bool busy_dialog_shown() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "busy_dialog" && window->isVisible()) return true;
  }
  return false;
}

TEST(QtHostLongRun, RunsOnAWorkerThreadUnderABusyDialogWhileEventsGoOn) {
  qt::QtHost host;
  std::atomic<bool> dialog_seen{false};
  // Looks for the dialog from the event loop's thread, which runs only while
  // the computation runs elsewhere.
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (busy_dialog_shown()) dialog_seen = true;
  });
  look.start(5);
  std::thread::id worker;
  bool seen_while_working = false;
  host.run_long([&] {
    worker = std::this_thread::get_id();
    // Bounded, so that a host that blocks its event loop fails instead of hanging.
    for (int i = 0; i < 30000 && !dialog_seen; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    seen_while_working = dialog_seen;
  });
  look.stop();
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_TRUE(seen_while_working);
  EXPECT_FALSE(busy_dialog_shown());
}

}  // namespace
