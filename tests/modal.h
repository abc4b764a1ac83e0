#pragma once
// Steps that a test runs inside a modal window, from a timer. A check that fails there returns
// from the step and would leave the window open, the test waiting for the time-out: whatever
// a failed step leaves open is closed, so the test goes on and fails at once.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace modal {

// Closes every modal window still open, the innermost first.
inline void fermerTout() {
  for (int i = 0; i < 20; ++i) {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    if (auto* d = qobject_cast<QDialog*>(w))
      d->done(QDialog::Rejected);
    else
      w->close();
  }
}

// Runs etape at the next turn of the event loop, that is inside the modal window that the
// next call opens; when one of its checks failed, every modal window is closed.
inline void ensuite(const std::function<void()>& etape) {
  QTimer::singleShot(0, [etape] {
    etape();
    if (QTest::currentTestFailed()) fermerTout();
  });
}

// Runs etape once pret() holds (a window that a later call opens is shown), looking every
// 20 ms; when one of its checks failed, every modal window is closed.
inline void quand(const std::function<bool()>& pret, const std::function<void()>& etape) {
  auto* t = new QTimer;
  t->setInterval(20);
  QObject::connect(t, &QTimer::timeout, [t, pret, etape] {
    if (!pret()) return;
    t->stop();
    t->deleteLater();
    etape();
    if (QTest::currentTestFailed()) fermerTout();
  });
  t->start();
}

}  // namespace modal
