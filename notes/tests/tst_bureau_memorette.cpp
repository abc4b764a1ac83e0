// Memorette on a desktop, under each window manager: a note opens where Memorette.cfg places
// it (also near or over the top edge) and out of the task bar, a note dragged by its text stays
// where it was dropped, the window manager asked once a press, and a double click still edits it.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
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
QString texte(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }
}  // namespace

class TstBureauMemorette : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  QString prog_;
  FrmMemorette* h_ = nullptr;

  QString cfg() const { return prog_ + "/Memorette.cfg"; }
  // The first note, started from its files at this place and shown by the window manager.
  void demarrer(const QPoint& place = {300, 200}) {
    ecrire(prog_ + "/Memorette.txt", ",\"Pain, lait\"\r\n,\"\"\r\n,\"\"\r\n");
    // Font sizes, tops, lefts (in twips), heights 3000 twips (200 px), widths 4500 (300 px), on-top.
    const QString haut = n(place.y() * 15), gauche = n(place.x() * 15);
    ecrire(cfg(), QStringLiteral("12,12,12,%1,%1,%1,%2,%2,%2,3000,3000,3000,4500,4500,4500,-2,-2,-2\r\n")
                      .arg(haut, gauche)
                      .toLatin1());
    h_ = FrmMemorette::demarrer();
    QVERIFY(h_);
    QVERIFY(bureau::montree(h_));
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

  void placeEnregistree_data() {
    QTest::addColumn<QString>("gestionnaire");
    QTest::addColumn<QPoint>("place");
    for (const QString& g : {QStringLiteral("openbox"), QStringLiteral("fluxbox"), QString()}) {
      const QString nom = g.isEmpty() ? QStringLiteral("sans gestionnaire") : g;
      QTest::addRow("%s, au milieu", qPrintable(nom)) << g << QPoint(300, 200);
      // Note 1's own first place, 14 px from the top.
      QTest::addRow("%s, près du haut", qPrintable(nom)) << g << QPoint(101, 14);
      QTest::addRow("%s, en partie au-dessus", qPrintable(nom)) << g << QPoint(200, -30);
    }
  }
  // The note opens where it was left, stays there, and its place is not rewritten.
  void placeEnregistree() {
    QFETCH(QString, gestionnaire);
    QFETCH(QPoint, place);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    demarrer(place);
    QRect cadre;
    const bool placee = bureau::quand([&] { return (cadre = bureau::cadreX(h_)).topLeft() == place; });
    QVERIFY2(placee, qPrintable(texte(cadre)));
    QTRY_COMPARE_WITH_TIMEOUT(h_->pos(), place, 20000);  // Qt knows it too
    bureau::attendre(500);
    QCOMPARE(bureau::cadreX(h_).topLeft(), place);
    QCOMPARE(item(cfg(), 4), n(place.y() * 15));
    QCOMPARE(item(cfg(), 7), n(place.x() * 15));
  }

  void reinitialiser_data() { bureau::lignesGestionnaires(false); }
  // "Réinitialiser taille et position" takes the note to its first place, and it stays there.
  void reinitialiser() {
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    demarrer();
    QVERIFY(bureau::quand([this] { return bureau::cadreX(h_).topLeft() == QPoint(300, 200); }));
    h_->mnuReInitialise->trigger();
    QRect cadre;
    const bool placee = bureau::quand([&] { return (cadre = bureau::cadreX(h_)).topLeft() == QPoint(101, 14); });
    QVERIFY2(placee, qPrintable(texte(cadre)));
    bureau::attendre(500);
    QCOMPARE(bureau::cadreX(h_).topLeft(), QPoint(101, 14));
  }

  void revenueAuMemeEndroit_data() {
    QTest::addColumn<QString>("gestionnaire");
    QTest::addColumn<QPoint>("place");
    for (const char* g : {"openbox", "fluxbox"}) {
      // Its first place, 14 px from the top ("Réinitialiser taille et position").
      QTest::addRow("%s, près du haut", g) << QString::fromLatin1(g) << QPoint(101, 14);
      QTest::addRow("%s, en partie au-dessus", g) << QString::fromLatin1(g) << QPoint(200, -30);
    }
  }
  // Moved near or over the top edge, put away and shown again (twice), the note comes back
  // where it was: a window manager that would put it at the edge is asked again at each showing.
  void revenueAuMemeEndroit() {
    QFETCH(QString, gestionnaire);
    QFETCH(QPoint, place);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    demarrer();
    QVERIFY(bureau::quand([this] { return bureau::cadreX(h_).topLeft() == QPoint(300, 200); }));
    if (place == QPoint(101, 14))
      h_->mnuReInitialise->trigger();
    else
      h_->placer(QRect(place, h_->size()));
    QVERIFY(bureau::quand([&] { return bureau::cadreX(h_).topLeft() == place; }));
    for (int fois = 1; fois <= 2; ++fois) {
      h_->ReduireNote();
      QTRY_VERIFY(!h_->isVisible());
      bureau::attendre();
      h_->montrerNormale();
      QVERIFY(bureau::montree(h_));
      QRect cadre;
      const bool placee = bureau::quand([&] { return (cadre = bureau::cadreX(h_)).topLeft() == place; });
      QVERIFY2(placee, qPrintable(QStringLiteral("showing %1: ").arg(fois) + texte(cadre)));
      bureau::attendre(500);
      QCOMPARE(bureau::cadreX(h_).topLeft(), place);
    }
  }

  void horsBarre_data() { bureau::lignesGestionnaires(); }
  // Out of the task bar and the pager, also when shown again after "Réduire".
  void horsBarre() {
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    demarrer();
    QVERIFY2(bureau::quand([this] { return bureau::horsBarre(h_); }), qPrintable(bureau::etatX(h_)));
    h_->ReduireNote();
    QTRY_VERIFY(!h_->isVisible());
    bureau::attendre();
    h_->montrerNormale();
    QVERIFY(bureau::montree(h_));
    QVERIFY2(bureau::quand([this] { return bureau::horsBarre(h_); }), qPrintable(bureau::etatX(h_)));
  }

  void glisserPuisLacher_data() { bureau::lignesGestionnaires(false); }
  // Dragged by its text and released, the note stays there while the pointer goes on, and its
  // place is the one written. The window manager is asked once for the press: asked again, it
  // would start a new move after the release and the note would follow the pointer.
  void glisserPuisLacher() {
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    demarrer();
    QVERIFY(bureau::quand([this] { return bureau::cadreX(h_).topLeft() == QPoint(300, 200); }));
    QTRY_COMPARE_WITH_TIMEOUT(h_->pos(), QPoint(300, 200), 20000);
    const QPoint depart = h_->LblTexte->mapToGlobal(QPoint(20, 20));
    // Several moves reach the note before the window manager takes the pointer.
    // A hand's drag: a first small step (the note asks the window manager to move it), then
    // small steps, as a mouse sends them.
    QStringList pas{"mousemove", n(depart.x()), n(depart.y()), "mousedown", "1", "mousemove", n(depart.x() + 2),
                    n(depart.y() + 1), "sleep", "0.3"};
    for (int k = 1; k <= 30; ++k)
      pas << "mousemove" << n(depart.x() + k * 5) << n(depart.y() + k * 8 / 3) << "sleep" << "0.01";
    pas << "sleep" << "0.1" << "mouseup" << "1";
    const int demandes = FrmNote::demandesDeplacement;
    QVERIFY(bureau::xdotool(pas));
    // The window manager tells the last place after the release, when it is ready.
    QRect cadre;
    const bool lachee = bureau::quand([&] { return ((cadre = bureau::cadreX(h_)).topLeft() - QPoint(448, 279)).manhattanLength() <= 6; });
    QVERIFY2(lachee, qPrintable(texte(cadre)));
    const QPoint lache = cadre.topLeft();
    // The button is up: the pointer leaves, comes back, goes away again; the note stays.
    QVERIFY(bureau::xdotool({"mousemove", n(depart.x() + 400), n(depart.y() + 300), "sleep", "0.2", "mousemove",
                             n(depart.x() + 160), n(depart.y() + 90), "sleep", "0.2", "mousemove", n(depart.x() + 500),
                             n(depart.y() + 400)}));
    bureau::attendre();
    QCOMPARE(bureau::cadreX(h_).topLeft(), lache);
    QTRY_COMPARE_WITH_TIMEOUT(item(cfg(), 4), n(lache.y() * 15), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(item(cfg(), 7), n(lache.x() * 15), 20000);
    QCOMPARE(FrmNote::demandesDeplacement - demandes, 1);
  }

  // A double click on the text still opens it for editing (the press asks for a move).
  void doubleClicEdite_data() { bureau::lignesGestionnaires(false); }
  void doubleClicEdite() {
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    demarrer();
    const QPoint p = h_->LblTexte->mapToGlobal(QPoint(20, 20));
    QVERIFY(bureau::xdotool({"mousemove", n(p.x()), n(p.y()), "click", "--repeat", "2", "--delay", "80", "1"}));
    QTRY_VERIFY(h_->TxtTexte->isVisible());
    QVERIFY(bureau::quand([this] { return bureau::cadreX(h_).topLeft() == QPoint(300, 200); }));
  }

  // Real right clicks, as a user gives them. In view mode the note's menu opens on the
  // background, the date and the text (most of the note), and the note stays; on the grip
  // nothing happens. In edit mode the right button in the text box stores and reduces the note;
  // in the date box it does nothing of the note's.
  void clicDroit_data() {
    QTest::addColumn<QString>("gestionnaire");
    QTest::addColumn<QString>("ou");
    QTest::addColumn<QString>("effet");
    for (const char* g : {"openbox", "icewm", ""}) {
      const char* nom = *g ? g : "sans gestionnaire";
      const auto ligne = [&](const char* ou, const char* effet) {
        QTest::addRow("%s, %s", nom, ou) << QString::fromLatin1(g) << QString::fromLatin1(ou) << QString::fromLatin1(effet);
      };
      ligne("texte", "menu");
      ligne("date", "menu");
      ligne("fond", "menu");
      ligne("prise", "rien");
      ligne("boîte du texte", "réduite");
      ligne("boîte de la date", "rien");
    }
  }
  void clicDroit() {
    QFETCH(QString, gestionnaire);
    QFETCH(QString, ou);
    QFETCH(QString, effet);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    demarrer();
    QVERIFY(bureau::quand([this] { return bureau::cadreX(h_).topLeft() == QPoint(300, 200); }));
    QTRY_COMPARE_WITH_TIMEOUT(h_->pos(), QPoint(300, 200), 20000);
    const bool edition = ou.startsWith(QLatin1String("boîte"));
    if (edition) {
      const QPoint p = h_->LblTexte->mapToGlobal(QPoint(20, 20));
      QVERIFY(bureau::xdotool({"mousemove", n(p.x()), n(p.y()), "click", "--repeat", "2", "--delay", "80", "1"}));
      QTRY_VERIFY(h_->TxtTexte->isVisible());
      bureau::attendre();
    }
    QWidget* cible = ou == QLatin1String("texte")            ? static_cast<QWidget*>(h_->LblTexte)
                     : ou == QLatin1String("date")           ? static_cast<QWidget*>(h_->LblDate)
                     : ou == QLatin1String("prise")          ? static_cast<QWidget*>(h_->Image1)
                     : ou == QLatin1String("boîte du texte") ? static_cast<QWidget*>(h_->TxtTexte)
                     : ou == QLatin1String("boîte de la date") ? static_cast<QWidget*>(h_->TxtDate)
                                                                : static_cast<QWidget*>(h_);
    // The background: between the grip and the text, left of the text.
    const QPoint p = cible == h_ ? h_->mapToGlobal(QPoint(h_->Image1->geometry().center().x(), h_->LblTexte->y() + 40))
                                 : cible->mapToGlobal(cible->rect().center());
    QVERIFY2(h_->childAt(h_->mapFromGlobal(p)) == (cible == h_ ? nullptr : cible) ||
                 (cible != h_ && cible->isAncestorOf(h_->childAt(h_->mapFromGlobal(p)))),
             qPrintable(ou));
    // The menu waits for the user: seen, with the note beside it, then closed with Escape.
    // The date box's own edit menu may open there: it is no menu of the note's.
    bool menu = false, noteVue = false;
    QTimer regard;
    regard.setInterval(50);
    QWidget* autre = nullptr;
    connect(&regard, &QTimer::timeout, this, [&] {
      // A box's own edit menu, closed the same way.
      if (QWidget* p = QApplication::activePopupWidget(); p && p != h_->mnuMemorette) {
        autre = p;
        QTest::keyClick(p, Qt::Key_Escape);
        return;
      }
      if (!h_->mnuMemorette->isVisible()) return;
      regard.stop();
      menu = true;
      bureau::attendre(300);
      noteVue = h_->isVisible();
      QTest::keyClick(h_->mnuMemorette, Qt::Key_Escape);
    });
    regard.start();
    QVERIFY(bureau::xdotool({"mousemove", n(p.x()), n(p.y()), "click", "3"}));
    if (effet == QLatin1String("menu")) {
      QVERIFY(bureau::quand([&] { return menu && !h_->mnuMemorette->isVisible(); }, 5000));
      QVERIFY(noteVue);
      bureau::attendre();
      QVERIFY(h_->isVisible());
    } else if (effet == QLatin1String("réduite")) {
      QVERIFY(bureau::quand([this] { return !h_->isVisible(); }, 5000));
      QVERIFY(!menu);
      QVERIFY(!h_->TxtTexte->isVisible());
      QCOMPARE(QString::fromLatin1(contenu(prog_ + "/Memorette.txt")).section(QLatin1Char('\n'), 0, 0).trimmed(), QStringLiteral(",\"Pain, lait\""));
    } else {
      bureau::attendre(800);
      QVERIFY(!menu);
      QVERIFY(h_->isVisible());
      QCOMPARE(h_->TxtTexte->isVisible(), edition);
    }
  }
};

BUREAU_MAIN(TstBureauMemorette)
#include "tst_bureau_memorette.moc"
