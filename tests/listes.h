#pragma once
// An entry of a drop-down box picked as a user picks it: the list opened, then a click on the
// entry, or the arrow keys and Enter in the open list.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWindow>
#include <QtTest>

namespace listes {

// Opens the list with a click on the box's arrow.
inline void ouvrir(QComboBox* c) {
  QStyleOptionComboBox o;
  o.initFrom(c);
  o.editable = c->isEditable();
  o.subControls = QStyle::SC_All;
  const QRect fleche = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxArrow, c);
  QTest::mouseClick(c, Qt::LeftButton, {}, fleche.isValid() ? fleche.center() : QPoint(c->width() - 6, c->height() / 2));
  QTRY_VERIFY(c->view()->isVisible());
}

// Clicks the entry whose text is texte in the open list.
inline void cliquer(QComboBox* c, const QString& texte) {
  ouvrir(c);
  QAbstractItemView* v = c->view();
  const int n = c->findText(texte, Qt::MatchExactly | Qt::MatchCaseSensitive);
  QVERIFY2(n >= 0, qPrintable(texte));
  const QModelIndex i = c->model()->index(n, c->modelColumn(), c->rootModelIndex());
  v->scrollTo(i);
  // Clicked once seen, as a user's eye would see it: the list drawn, where it stays, the entry
  // whole in it. On a busy machine the list may still be on its way there when it counts as
  // shown, and a click then lands beside the entry. The list also ignores a release that follows
  // its opening too closely (a press that opened it).
  QWidget* liste = v->window();
  const auto vue = [&] {
    return liste->isVisible() && liste->windowHandle() && liste->windowHandle()->isExposed() &&
           liste->windowHandle()->geometry() == liste->geometry() && v->viewport()->rect().contains(v->visualRect(i));
  };
  QRect place;
  QTRY_VERIFY([&] {
    if (!vue()) return false;
    place = liste->geometry();
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    return vue() && liste->geometry() == place;
  }());
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
}

// Opens the list with F4, walks down to the entry with the arrow key and takes it with Enter.
inline void auClavier(QComboBox* c, const QString& texte) {
  c->setFocus();
  QTest::keyClick(c, Qt::Key_F4);
  QAbstractItemView* v = c->view();
  QTRY_VERIFY(v->isVisible());
  QTest::keyClick(v, Qt::Key_Home);
  for (int n = 0; n < c->count() && v->currentIndex().data().toString() != texte; ++n) QTest::keyClick(v, Qt::Key_Down);
  QCOMPARE(v->currentIndex().data().toString(), texte);
  QTest::keyClick(v, Qt::Key_Return);
}

}  // namespace listes
