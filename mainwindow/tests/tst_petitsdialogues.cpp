/*
 * Drives the keypad, calendar and print-options dialogs with simulated mouse and key input, and
 * checks the prefix rules of the quick search from tables and a list. A modal dialog blocks its
 * caller, so the steps to play on it are queued with pendantModal() first, and the blocking call
 * then runs them from its own event loop. Results are read once that call returns, and before the
 * dialog is unloaded where it is one that stays loaded. The keypad and print tests end by
 * unloading their dialog, so the next charger() starts afresh.
 */
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "tests/modal.h"
#include "mainwindow/frmcalendrier.h"
#include "mainwindow/frmclavier.h"
#include "mainwindow/frmimprime.h"
#include "mainwindow/recherche.h"
#include "platform/widgets.h"

// The small dialogs of the main window, driven as the user does, and the quick-search rules.
class TstPetitsDialogues : public QObject {
  Q_OBJECT

  // Runs f on the modal dialog once it is shown.
  template <typename F>
  static void pendantModal(F f) {
    // A zero timer fires only when an event loop runs, here the one of the modal call, so this
    // must be queued before exec() or montrer(). f is held by copy, since pendantModal() has
    // returned by then.
    QTimer::singleShot(0, [f] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      f(d);
      // A failed QCOMPARE or QVERIFY inside f returns from f alone. Without this test the dialog
      // would stay open and the blocking call would never return.
      if (QTest::currentTestFailed()) return modal::fermerTout();
      QCoreApplication::processEvents();
      if (d->isVisible()) {  // a failed step must not leave the test waiting
        modal::fermerTout();
        QFAIL("the dialog stayed open");
      }
    });
  }

 private slots:
  void correspondance_data() {
    QTest::addColumn<QString>("noeud");
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<bool>("trouve");
    QTest::newRow("casse") << "dupont" << "DUP" << true;
    QTest::newRow("casse 2") << "Dupont" << "dUp" << true;
    QTest::newRow("accent") << "Émile" << "E" << false;
    QTest::newRow("accent égal") << "Émile" << "é" << true;
    // A typed text ending in a blank finds nothing, though "Du " does begin "Du Pont"; the next
    // letter makes it match again.
    QTest::newRow("blanc final") << "Du Pont" << "Du " << false;
    QTest::newRow("blanc puis lettre") << "Du Pont" << "Du P" << true;
    QTest::newRow("plus long que le nom") << "Al" << "Alain" << false;
    QTest::newRow("vide") << "Al" << "" << false;
  }
  void correspondance() {
    QFETCH(QString, noeud);
    QFETCH(QString, saisie);
    QFETCH(bool, trouve);
    QCOMPARE(recherche::correspond(noeud, saisie), trouve);
  }

  void premiere() {
    const QStringList noeuds{"Albert", "Dubois", "dupond", "Dupont", "Émile", "emile"};
    // The first match in list order wins: "Dubois" differs at its third letter, so "dupond" at 2
    // is found before "Dupont" at 3.
    QCOMPARE(recherche::premiereCorrespondance(noeuds, "dup"), 2);
    // "Émile" at 4 is passed over because case is ignored but accents are not.
    QCOMPARE(recherche::premiereCorrespondance(noeuds, "e"), 5);
    QCOMPARE(recherche::premiereCorrespondance(noeuds, "x"), -1);
  }

  // A key released gives its letter; the close key, the close box and Escape give "AZ".
  void clavier_data() {
    QTest::addColumn<int>("facon");  // 0..25 key, 26 close key, 27 close box, 28 Escape
    QTest::addColumn<QString>("lettre");
    QTest::newRow("D") << 3 << "D";
    QTest::newRow("Z") << 25 << "Z";
    QTest::newRow("touche X") << 26 << "AZ";
    QTest::newRow("case de fermeture") << 27 << "AZ";
    QTest::newRow("Echap") << 28 << "AZ";
  }
  void clavier() {
    QFETCH(int, facon);
    QFETCH(QString, lettre);
    FrmClavier* pad = FrmClavier::charger();
    QCOMPARE(pad->EtqC.size(), 27);
    QCOMPARE(pad->findChild<Etiquette_Tesk*>("EtqC_0")->text(), "A");
    QCOMPARE(pad->findChild<Etiquette_Tesk*>("EtqC_26")->text(), "X");
    pendantModal([facon](QDialog* d) {
      auto* p = static_cast<FrmClavier*>(d);
      if (facon <= 26) {
        // The row's number is also the key's index: 3 presses "D", 26 the close key.
        Etiquette_Tesk* t = p->EtqC.at(facon);
        const QPoint avant = t->pos();
        QTest::mousePress(t, Qt::LeftButton);
        QCOMPARE(t->pos(), avant + QPoint(1, 1));
        QTest::mouseRelease(t, Qt::LeftButton);
        QCOMPARE(t->pos(), avant);
      } else if (facon == 27) {
        p->close();
      } else {
        QTest::keyClick(p, Qt::Key_Escape);
      }
    });
    pad->exec();
    // The letter has to be read before decharger(), after which no keypad exists.
    QCOMPARE(pad->lettre(), lettre);
    FrmClavier::decharger();
    QVERIFY(!FrmClavier::existe());
  }

  void clavierSurvol() {
    FrmClavier* pad = FrmClavier::charger();
    pad->show();
    QVERIFY(QTest::qWaitForWindowExposed(pad));
    QTest::mouseMove(pad->EtqC.at(4));
    QVERIFY(FrmClavier::estSurligne(pad->EtqC.at(4)));
    QVERIFY(!FrmClavier::estSurligne(pad->EtqC.at(3)));
    QTest::mouseMove(pad->EtqC.at(26));
    // Moving onto the close key must clear the highlight left on key 4. The loop stops at 25, so
    // nothing is asserted about the close key itself.
    for (int i = 0; i < 26; ++i) QVERIFY(!FrmClavier::estSurligne(pad->EtqC.at(i)));
    FrmClavier::decharger();
  }

  void calendrier() {
    pendantModal([](QDialog* d) {
      auto* c = static_cast<FrmCalendrier*>(d);
      QCOMPARE(c->MonthView->selectedDate(), QDate::currentDate());
      // Pressed on "OK", released elsewhere: it closes all the same.
      QTest::mousePress(c->CmdSort, Qt::LeftButton);
      // The point is relative to the button, so it lies outside it. QPushButton emits clicked()
      // only for a release inside, so closing cannot depend on that signal alone.
      QTest::mouseRelease(c->CmdSort, Qt::LeftButton, {}, QPoint(-20, -20));
    });
    FrmCalendrier::montrer();
    QVERIFY(!FrmCalendrier::existe());
  }

  // Centred on the screen, wherever the window that opens it stands.
  void calendrierAuCentre() {
    QWidget fenetre;
    fenetre.setGeometry(0, 0, 300, 200);
    fenetre.show();
    QPoint centre;
    // Capturing centre by reference is sound because montrer() blocks until the dialog closes,
    // while this function's locals still live.
    pendantModal([&centre](QDialog* d) {
      centre = d->frameGeometry().center();
      d->findChild<QPushButton*>(QStringLiteral("CmdSort"))->click();
    });
    FrmCalendrier::montrer(&fenetre);
    const QPoint attendu = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Allows for integer rounding of the two centres: one pixel off on both axes gives 2 and
    // passes.
    QVERIFY2((centre - attendu).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
  }

  // Every opening starts with the seven boxes ticked; "Continuer" hides without unloading.
  void imprime() {
    // The second round shows that the boxes unticked in the first are not remembered after
    // unloading.
    for (int fois = 0; fois < 2; ++fois) {
      FrmImprime* f = FrmImprime::charger();
      pendantModal([](QDialog* d) {
        auto* f = static_cast<FrmImprime*>(d);
        for (QCheckBox* c : f->ChkImp) QVERIFY(c->isChecked());
        f->ChkImp.at(3)->click();
        f->ChkImp.at(6)->click();
        f->CmdContinuer->click();
      });
      f->exec();
      QVERIFY(FrmImprime::existe() && !f->isVisible());
      // The hidden dialog still holds its boxes; unticking 3 and 6 must clear fax and adresse and
      // leave the other five set.
      const listeimprimee::Champs c = f->champs();
      QVERIFY(c.domicile && c.travail && c.portable && !c.fax && c.mail && c.web && !c.adresse);
      FrmImprime::decharger();
      QVERIFY(!FrmImprime::existe());
    }
  }
};

QTEST_MAIN(TstPetitsDialogues)
#include "tst_petitsdialogues.moc"
