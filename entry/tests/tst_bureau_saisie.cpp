// The entry dialogs on a desktop, under two window managers and without one: each opens with its
// frame, caption included, centred on the screen (the separator dialog on its owner, kept whole
// on the screen, or on the screen while its owner is minimised) and stays there; a window centred once shown, before its frame came, ends centred by that frame; once
// placed, or hidden before, nothing is left ticking; a town of the list typed and left with
// Enter, from either key, is stored as typed, the code typed kept.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "entry/frmcode.h"
#include "entry/frmnewmod.h"
#include "entry/frmnouveau.h"
#include "exchange/frmliaison.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/recordset.h"
#include "platform/widgets.h"
#include "tests/bureau.h"

namespace {
QString texte(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Counts the ticks of every timer of the application while it lives.
class CompteTics : public QObject {
 public:
  CompteTics() { qApp->installEventFilter(this); }
  ~CompteTics() override { qApp->removeEventFilter(this); }
  int tics = 0;
  QStringList qui;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Timer && qobject_cast<QTimer*>(o)) {
      ++tics;
      if (qui.size() < 5) qui << QString::fromLatin1(o->parent() ? o->parent()->metaObject()->className() : "?");
    }
    return false;
  }
};
}  // namespace

class TstBureauSaisie : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;

  static void lignes() {
    QTest::addColumn<QString>("gestionnaire");
    QTest::newRow("openbox") << QStringLiteral("openbox");
    QTest::newRow("icewm") << QStringLiteral("icewm");
  }

  // The frame where the X server has it centred on `sur` (to 2 pixels), and still there a
  // moment later.
  static void verifierCentre(QWidget* w, const std::function<QRect()>& sur) {
    QVERIFY(bureau::montree(w));
    QRect cadre, cible;
    const auto centre = [&] {
      cadre = bureau::cadreX(w);
      cible = sur();
      const QPoint ecart = cadre.center() - cible.center();
      return !cadre.isEmpty() && qAbs(ecart.x()) <= 2 && qAbs(ecart.y()) <= 2;
    };
    QVERIFY2(bureau::quand(centre), qPrintable(texte(cadre) + QStringLiteral(" on ") + texte(cible)));
    bureau::attendre(500);
    QVERIFY2(centre(), qPrintable(texte(cadre) + QStringLiteral(" on ") + texte(cible)));
  }
  static QRect ecran() { return QGuiApplication::primaryScreen()->availableGeometry(); }

 private Q_SLOTS:
  void initTestCase() {
    if (!bureau::pret()) QSKIP(qPrintable(bureau::raison()));
  }
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
  }
  void cleanup() {
    FrmContact::decharger();
    dialogues::script::vider();
  }

  void dialogues_data() {
    QTest::addColumn<QString>("dialogue");
    QTest::addColumn<QString>("gestionnaire");
    QTest::addColumn<QString>("proprietaire");
    for (const char* g : {"openbox", "icewm", ""}) {
      const char* nom = *g ? g : "sans gestionnaire";
      for (const char* d : {"FrmNewMod", "FrmNouveau", "FrmCode"})
        QTest::addRow("%s, %s", d, nom) << QString::fromLatin1(d) << QString::fromLatin1(g) << QString();
      // The separator dialog on its owner: moved aside, at the right edge of the screen (the
      // dialog kept whole on it), or minimised (the dialog centred on the screen). Without a
      // window manager nothing minimises a window.
      for (const char* place : {"décalé", "au bord droit", "réduit"}) {
        if (!*g && QByteArray(place) == "réduit") continue;
        QTest::addRow("FrmLiaison, %s, propriétaire %s", nom, place)
            << QStringLiteral("FrmLiaison") << QString::fromLatin1(g) << QString::fromUtf8(place);
      }
    }
  }
  void dialogues() {
    QFETCH(QString, dialogue);
    QFETCH(QString, gestionnaire);
    QFETCH(QString, proprietaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    if (dialogue == QLatin1String("FrmLiaison")) {
      FrmContact* f = FrmContact::charger();
      QVERIFY(f);
      f->show();
      QVERIFY(bureau::montree(f));
      QVERIFY(bureau::quand([f] { return !bureau::cadreX(f).isEmpty(); }));
      bureau::attendre(500);
      // Away from the screen's centre first, so that a dialog centred on the wrong frame shows.
      f->move(f->pos() + QPoint(-200, 60));
      QVERIFY(bureau::quand([f] {
        const QRect c = bureau::cadreX(f);
        return ecran().center().x() - c.center().x() > 150;
      }));
      if (proprietaire == QStringLiteral("au bord droit")) {
        // Its centre 40 pixels from the right edge: a dialog centred there would pass the edge.
        const QRect c = bureau::cadreX(f);
        f->move(f->pos() + QPoint(ecran().right() - 40 - c.center().x(), 0));
        QVERIFY(bureau::quand([f] { return bureau::cadreX(f).center().x() - ecran().center().x() > 150; }));
        bureau::attendre(500);
        // icewm keeps a window that a program moves whole on the screen.
        if (ecran().right() - bureau::cadreX(f).center().x() > 100)
          QSKIP(qPrintable(QStringLiteral("the window manager keeps the main window whole on the screen: ") +
                           texte(bureau::cadreX(f))));
        banc::pendantModal([f](QDialog* d) {
          QVERIFY(bureau::montree(d));
          QRect cadre, proprio;
          // Whole on the screen, against its right edge, at the height of its owner's centre.
          const auto auBord = [&] {
            cadre = bureau::cadreX(d);
            proprio = bureau::cadreX(f);
            return !cadre.isEmpty() && qAbs(cadre.right() - ecran().right()) <= 2 &&
                   qAbs(cadre.center().y() - proprio.center().y()) <= 2;
          };
          QVERIFY2(bureau::quand(auBord), qPrintable(texte(cadre) + QStringLiteral(" by ") + texte(proprio)));
          bureau::attendre(500);
          QVERIFY2(auBord(), qPrintable(texte(cadre) + QStringLiteral(" by ") + texte(proprio)));
          d->reject();
        });
      } else if (proprietaire == QStringLiteral("réduit")) {
        f->showMinimized();
        QVERIFY(bureau::quand([f] { return f->isMinimized(); }));
        bureau::attendre(500);
        banc::pendantModal([](QDialog* d) {
          verifierCentre(d, ecran);
          d->reject();
        });
      } else {
        // Centred on its owner, the main window, wherever that one lies.
        banc::pendantModal([f](QDialog* d) {
          verifierCentre(d, [f] { return bureau::cadreX(f); });
          d->reject();
        });
      }
      FrmLiaison l(f);
      l.exec();
      return;
    }
    banc::pendantModal([](QDialog* d) {
      verifierCentre(d, ecran);
      d->reject();
    });
    if (dialogue == QLatin1String("FrmNewMod")) {
      FrmNewMod::charger()->afficher();
    } else if (dialogue == QLatin1String("FrmNouveau")) {
      FrmNouveau::charger(nullptr)->afficher();
    } else {
      FrmCode* c = FrmCode::charger(nullptr);
      c->remplir({QStringLiteral("44000"), QStringLiteral("44300")});
      c->exec();
    }
  }

  void centreUneFoisMontree_data() { lignes(); }
  // Centred once shown, before the window manager has framed it: placed again by its frame.
  void centreUneFoisMontree() {
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    QWidget w;
    w.setWindowTitle(QStringLiteral("Fenêtre"));
    w.resize(500, 300);
    w.move(0, 0);
    w.show();
    centrerSurEcran(&w);
    verifierCentre(&w, ecran);
  }

  void auRepos_data() {
    QTest::addColumn<QString>("gestionnaire");
    QTest::addColumn<bool>("cachee");
    for (const char* g : {"openbox", "icewm", ""}) {
      const QString nom = *g ? QString::fromLatin1(g) : QStringLiteral("sans gestionnaire");
      QTest::addRow("%s, cachée avant son cadre", qPrintable(nom)) << QString::fromLatin1(g) << true;
      if (*g) QTest::addRow("%s, centrée", qPrintable(nom)) << QString::fromLatin1(g) << false;
    }
  }
  // The main window centred, or hidden before its frame came: no timer of the program ticks
  // any more.
  void auRepos() {
    QFETCH(QString, gestionnaire);
    QFETCH(bool, cachee);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    FrmContact* f = FrmContact::charger();
    QVERIFY(f);
    f->show();
    if (cachee) {
      f->hide();
    } else {
      verifierCentre(f, ecran);
      if (QTest::currentTestFailed()) return;
    }
    bureau::attendre(500);
    CompteTics compte;
    bureau::attendre(1500);
    QVERIFY2(compte.tics == 0, qPrintable(QStringLiteral("%1 ticks: ").arg(compte.tics) + compte.qui.join(QLatin1Char(' '))));
  }

  void villeTapeeEntree_data() {
    QTest::addColumn<QString>("gestionnaire");
    QTest::addColumn<QString>("touche");
    QTest::addColumn<QString>("ville");
    for (const char* g : {"openbox", "icewm"})
      for (const char* t : {"Return", "KP_Enter"})
        for (const char* v : {"lyon", "LYON"})
          QTest::addRow("%s, %s, %s", g, t, v) << QString::fromLatin1(g) << QString::fromLatin1(t) << QString::fromLatin1(v);
  }
  // Typed with the keyboard, as a user does: a town of the list after the code 69003, then
  // Enter (which saves from any box). Neither Enter key chooses the town of the list: the code
  // and the town are stored as typed.
  void villeTapeeEntree() {
    QFETCH(QString, gestionnaire);
    QFETCH(QString, touche);
    QFETCH(QString, ville);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    Connexion base;
    base.setFichier(g::fichierBase());
    base.executer(QStringLiteral("INSERT INTO Ville (\"Index\", CodePostal, Ville, ListeVille) VALUES "
                                 "(101, '44300', 'Nantes', '101*102'), (102, '44000', 'Nantes', '101*102'), "
                                 "(103, '69002', 'LYON', '')"));
    qint64 cle = 0;
    bool ecrit = false;
    FrmNewMod* f = FrmNewMod::charger();
    f->ecrireDans(base, cle, ecrit);
    bool resteOuvert = false;
    QTimer::singleShot(0, f, [&] {
      FrmNewMod* d = FrmNewMod::existe();
      auto taper = [&](QWidget* boite, const QString& t) {
        boite->setFocus();
        QVERIFY(bureau::quand([boite] { return boite->hasFocus(); }, 5000));
        QVERIFY(bureau::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), t}));
      };
      [&] {
        QVERIFY(bureau::montree(d));
        QVERIFY(bureau::quand([d] { return QApplication::activeWindow() == d; }));
        taper(d->txtName, QStringLiteral("Durand"));
        QVERIFY(bureau::quand([d] { return d->txtName->text() == QLatin1String("Durand"); }, 5000));
        taper(d->Txt[5], QStringLiteral("69003"));
        QVERIFY(bureau::quand([d] { return d->Txt[5]->text() == QLatin1String("69003"); }, 5000));
        taper(d->CboVille, ville);
        QVERIFY(bureau::quand([&] { return d->CboVille->currentText() == ville; }, 5000));
        QVERIFY(bureau::xdotool({QStringLiteral("key"), touche}));
        QVERIFY(bureau::quand([] { return !FrmNewMod::existe() || !FrmNewMod::existe()->isVisible(); }, 5000));
      }();
      resteOuvert = FrmNewMod::existe() && FrmNewMod::existe()->isVisible();
      if (resteOuvert) FrmNewMod::existe()->reject();
    });
    f->afficher();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!resteOuvert);
    QVERIFY(ecrit);
    QSqlQuery q = base.requete(QStringLiteral("SELECT CodePostal || '|' || VilleContact FROM Adresse"));
    QStringList l;
    while (q.next()) l << q.value(0).toString();
    QCOMPARE(l, QStringList{QStringLiteral("69003|") + ville});
  }
};

BUREAU_MAIN(TstBureauSaisie)
#include "tst_bureau_saisie.moc"
