// Memorette on a desktop with a window manager: a note opens where Memorette.cfg places it,
// a note dragged by its text stays where it was dropped, and a double click still edits it.
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "notes/frmmemorette.h"
#include "platform/dialogues.h"
#include "notes/tests/dossiersnotes.h"
#include "tests/bureau.h"

namespace {
using dossiersnotes::contenu;
using dossiersnotes::ecrire;
using dossiersnotes::item;
QString n(int v) { return QString::number(v); }
}  // namespace

class TstBureauMemorette : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  QString prog_;
  FrmMemorette* h_ = nullptr;

  QString cfg() const { return prog_ + "/Memorette.cfg"; }
  // The first note, started from its files and shown by the window manager.
  void demarrer() {
    ecrire(prog_ + "/Memorette.txt", ",\"Pain, lait\"\r\n,\"\"\r\n,\"\"\r\n");
    // Font sizes, tops 3000 twips (200 px), lefts 4500 (300 px), heights, widths, on-top.
    ecrire(cfg(), "12,12,12,3000,3000,3000,4500,4500,4500,3000,3000,3000,4500,4500,4500,-2,-2,-2\r\n");
    h_ = FrmMemorette::demarrer();
    QVERIFY(h_);
    QVERIFY(QTest::qWaitForWindowExposed(h_));
    bureau::attendre();
  }

 private Q_SLOTS:
  void initTestCase() {
    if (!bureau::pret()) QSKIP(qPrintable(bureau::raison()));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    dialogues::script::activer();
  }
  void init() {
    prog_ = dossiersnotes::preparer(dir_);
  }
  void cleanup() {
    delete h_;
    h_ = nullptr;
    memo::rendreVerrou();
    dialogues::script::vider();
  }

  // Dragged by its text and released, the note stays there while the pointer goes on, and its
  // place is the one written.
  void glisserPuisLacher() {
    demarrer();
    QTRY_COMPARE(h_->frameGeometry().topLeft(), QPoint(300, 200));
    const QPoint depart = h_->LblTexte->mapToGlobal(QPoint(20, 20));
    // Several moves reach the note before the window manager takes the pointer.
    // A hand's drag: a first small step (the note asks the window manager to move it), then
    // small steps, as a mouse sends them.
    QStringList pas{"mousemove", n(depart.x()), n(depart.y()), "mousedown", "1", "mousemove", n(depart.x() + 2),
                    n(depart.y() + 1), "sleep", "0.3"};
    for (int k = 1; k <= 30; ++k)
      pas << "mousemove" << n(depart.x() + k * 5) << n(depart.y() + k * 8 / 3) << "sleep" << "0.01";
    pas << "sleep" << "0.1" << "mouseup" << "1";
    QVERIFY(bureau::xdotool(pas));
    // The window manager tells the last place after the release, when it is ready.
    QTRY_VERIFY2((h_->frameGeometry().topLeft() - QPoint(448, 279)).manhattanLength() <= 6,
                 qPrintable(QStringLiteral("%1,%2").arg(h_->x()).arg(h_->y())));
    const QPoint lache = h_->frameGeometry().topLeft();
    // The button is up: the pointer leaves, comes back, goes away again; the note stays.
    QVERIFY(bureau::xdotool({"mousemove", n(depart.x() + 400), n(depart.y() + 300), "sleep", "0.2", "mousemove",
                             n(depart.x() + 160), n(depart.y() + 90), "sleep", "0.2", "mousemove", n(depart.x() + 500),
                             n(depart.y() + 400)}));
    bureau::attendre();
    QCOMPARE(h_->frameGeometry().topLeft(), lache);
    QTRY_COMPARE(item(cfg(), 4), n(lache.y() * 15));
    QTRY_COMPARE(item(cfg(), 7), n(lache.x() * 15));
  }

  // A double click on the text still opens it for editing (the press asks for a move).
  void doubleClicEdite() {
    demarrer();
    const QPoint p = h_->LblTexte->mapToGlobal(QPoint(20, 20));
    QVERIFY(bureau::xdotool({"mousemove", n(p.x()), n(p.y()), "click", "--repeat", "2", "--delay", "80", "1"}));
    QTRY_VERIFY(h_->TxtTexte->isVisible());
    QTRY_COMPARE(h_->frameGeometry().topLeft(), QPoint(300, 200));
  }
};

BUREAU_MAIN(TstBureauMemorette)
#include "tst_bureau_memorette.moc"
