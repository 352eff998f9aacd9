#include "app/qt/qt_host.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <exception>
#include <thread>

namespace olvaren::qt {
namespace {

// How long a computation runs before the busy dialog appears, so that quick
// ones do not flash it.
constexpr int kBusyDialogDelayMs = 400;

// A dialog with a busy indicator that the user cannot close: it goes when the
// computation ends.
class BusyDialog : public QDialog {
 public:
  explicit BusyDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("busy_dialog");
    setWindowTitle(parent != nullptr ? parent->windowTitle() : QApplication::applicationName());
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Working, please wait...", this));
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);  // no count is known: a busy indicator
    bar->setTextVisible(false);
    bar->setMinimumWidth(260);
    layout->addWidget(bar);
  }
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

}  // namespace

void QtHost::show_message(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void QtHost::end_program() {
  QApplication::closeAllWindows();
  // Queued, so that an end before the event loop starts still ends it.
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

void QtHost::set_busy(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace olvaren::qt

namespace olvaren::qt {

bool QtHost::open_document(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void QtHost::run_long(const std::function<void()>& work) {
  if (qApp == nullptr || QThread::currentThread() != qApp->thread()) {
    work();
    return;
  }
  BusyDialog dialog(QApplication::activeWindow());
  QTimer show_later;
  show_later.setSingleShot(true);
  QObject::connect(&show_later, &QTimer::timeout, &dialog, [&dialog] { dialog.show(); });
  show_later.start(kBusyDialogDelayMs);
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued to the loop's thread: the loop ends even when work ended before it started.
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  show_later.stop();
  dialog.hide();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace olvaren::qt
