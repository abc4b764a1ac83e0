// Contact on a desktop, under each window manager: the main window opens with its frame
// centred, the alert editor, opened twice over it with people in its list, is known by Qt where
// the X server has it and opens its lists at their fields; the splash, the letter pad and the
// envelope preview stay out of the task bar.
#include <QAbstractItemView>
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "alerts/frmoptionsulbo.h"
#include "common/fichierschemin.h"
#include "common/frmdepart.h"
#include "envelopes/frmvueav.h"
#include "mainwindow/frmclavier.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/recordset.h"
#include "platform/widgets.h"
#include "tests/bureau.h"

namespace {
// Where the X server has the window's top left corner (not what Qt believes).
QPoint positionX(QWidget* w) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QString::number(w->winId())});
  p.waitForFinished(5000);
  const auto m = QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(QString::fromLatin1(p.readAll()));
  return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
}
QString texte(const QPoint& p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }
// Sees the window told that it lies at a place (the move came back from the X server).
class Temoin : public QObject {
 public:
  Temoin(QWidget* w, const QPoint& place) : w_(w), place_(place) { w->installEventFilter(this); }
  bool vu = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Move && w_->pos() == place_) vu = true;
    return false;
  }

 private:
  QWidget* w_;
  QPoint place_;
};
}  // namespace

class TstBureauContact : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;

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

  void fenetreCentree_data() { bureau::lignesGestionnaires(); }
  // The main window's frame, caption included, at the centre of the screen, and it stays there.
  void fenetreCentree() {
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    FrmContact* f = FrmContact::charger();
    QVERIFY(f);
    f->show();
    QVERIFY(bureau::montree(f));
    const QRect ecran = f->screen()->availableGeometry();
    QRect cadre;
    const auto centree = [&] {
      cadre = bureau::cadreX(f);
      const QPoint ecart = cadre.center() - ecran.center();
      return !cadre.isEmpty() && qAbs(ecart.x()) <= 2 && qAbs(ecart.y()) <= 2;
    };
    QVERIFY2(bureau::quand(centree), qPrintable(texte(cadre.topLeft()) + QStringLiteral(" %1x%2").arg(cadre.width()).arg(cadre.height())));
    bureau::attendre(500);
    QVERIFY2(centree(), qPrintable(texte(cadre.topLeft())));
  }

  void editeurDesAlertes_data() { bureau::lignesGestionnaires(false); }
  void editeurDesAlertes() {
    QFETCH(QString, gestionnaire);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    {
      Connexion c;
      c.setFichier(g::fichierBase());
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact) VALUES ('Dupont Jean')"));
      c.executer(QStringLiteral("INSERT INTO Alerte (Type_alerte, Disponible) VALUES ('Anniversaire', 1)"));
      c.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES ('DUPONT JEAN', '01/05/1980', 1)"));
    }
    FrmContact* f = FrmContact::charger();
    QVERIFY(f);
    f->show();
    QVERIFY(bureau::montree(f));
    bureau::attendre();
    // Centred on the screen (its caption a little lower than half).
    const QRect ecran = f->screen()->availableGeometry();
    QRect cadre;
    const bool centree = bureau::quand([&] { return ((cadre = bureau::cadreX(f)).center() - ecran.center()).manhattanLength() <= 40; });
    QVERIFY2(centree, qPrintable(texte(cadre.topLeft())));

    for (int tour = 0; tour < 2; ++tour) {
      QStringList fautes;
      banc::pendantModal([&fautes, tour](QDialog* d) {
        auto* e = qobject_cast<FrmOptionsUlbo*>(d);
        QVERIFY(e);
        // Once the window manager has had its say, Qt knows where the editor lies.
        QVERIFY(bureau::quand([e] { return e->mapToGlobal(QPoint()) == positionX(e); }));
        if (tour == 1) {
          // Moved by someone else once shown (as a window manager does one near the top edge):
          // it goes back where the program put it, and Qt knows it.
          const QPoint place = positionX(e);
          Temoin temoin(e, QPoint(0, 0));
          QVERIFY(bureau::xdotool({QStringLiteral("windowmove"), QString::number(e->winId()), QStringLiteral("0"), QStringLiteral("0")}));
          QVERIFY(bureau::quand([&temoin] { return temoin.vu; }));
          if (!bureau::quand([e, place] { return positionX(e) == place && e->mapToGlobal(QPoint()) == place; }))
            fautes << QStringLiteral("editor moved to %1, believed at %2").arg(texte(positionX(e)), texte(e->mapToGlobal(QPoint())));
        }
        const QPoint vrai = positionX(e);
        if (e->mapToGlobal(QPoint()) != vrai)
          fautes << QStringLiteral("editor at %1, believed at %2").arg(texte(vrai), texte(e->mapToGlobal(QPoint())));
        for (QComboBox* c : std::initializer_list<QComboBox*>{e->CboE, e->CboJ, e->CboM, e->CboA, e->cboAlerte}) {
          QWidget* liste = c->view()->window();
          // Opened again if the closing of the previous one took it back (a busy machine).
          for (int k = 0; k < 3 && !liste->isVisible(); ++k) {
            c->showPopup();
            bureau::attendre(150);
          }
          if (!liste->isVisible()) fautes << c->objectName() + QStringLiteral(" list not shown");
          const QRect champ(vrai + c->mapTo(e, QPoint()), c->size());
          const QRect ouverte(positionX(liste), liste->size());
          // Its list lies over or against its field, not away from it.
          if (qAbs(ouverte.left() - champ.left()) > 4 || ouverte.top() > champ.bottom() + 4 ||
              ouverte.bottom() < champ.top() - 4)
            fautes << QStringLiteral("%1 list at %2, field at %3").arg(c->objectName(), texte(ouverte.topLeft()),
                                                                       texte(champ.topLeft()));
          c->hidePopup();
          bureau::attendre(100);
        }
        QTest::mouseClick(e->CmdQuitte, Qt::LeftButton);
      });
      QTest::mouseClick(f->ImgBouton[12], Qt::LeftButton);
      QVERIFY2(fautes.isEmpty(), qPrintable(QStringLiteral("opening %1: ").arg(tour + 1) + fautes.join(QStringLiteral("; "))));
      bureau::attendre();
    }
  }

  void horsBarre_data() {
    QTest::addColumn<QString>("gestionnaire");
    QTest::addColumn<QString>("fenetre");
    for (const char* g : {"openbox", "fluxbox"})
      for (const char* f : {"FrmDepart", "FrmClavier", "FrmVueAV"})
        QTest::addRow("%s, %s", f, g) << QString::fromLatin1(g) << QString::fromLatin1(f);
  }
  void horsBarre() {
    QFETCH(QString, gestionnaire);
    QFETCH(QString, fenetre);
    if (!bureau::utiliser(gestionnaire)) QSKIP(qPrintable(bureau::raison()));
    QString etat;
    auto verifier = [&etat](QWidget* w) {
      QVERIFY(bureau::montree(w));
      QVERIFY(bureau::quand([&] { return bureau::horsBarre(w) || (etat = bureau::etatX(w), false); }));
    };
    if (fenetre == QLatin1String("FrmDepart")) {
      // The splash of a start-up that finds its data folder; the windows it would open are left.
      const QString donnees = dir_->filePath(QStringLiteral("donnees"));
      QVERIFY(QDir().mkpath(donnees));
      QVERIFY(chemins::ecrire(chemins::kCheminData, donnees));
      FrmDepart::Suite suite;
      suite.chargerContact = [] {};
      suite.chargerPlivane = [] {};
      suite.ouvrirSurEnveloppes = [] { return false; };
      suite.afficherContact = [] {};
      suite.afficherPlivane = [] {};
      const FrmDepart::Suite avant = FrmDepart::suiteProgramme();
      FrmDepart::setSuite(suite);
      FrmDepart* f = FrmDepart::charger();
      FrmDepart::setSuite(avant);
      QVERIFY(f);
      f->Timer1->stop();
      f->show();
      verifier(f);
      FrmDepart::decharger();
    } else if (fenetre == QLatin1String("FrmClavier")) {
      FrmClavier* pad = FrmClavier::charger();
      banc::pendantModal([&](QDialog* d) {
        verifier(d);
        d->close();
      });
      pad->exec();
      FrmClavier::decharger();
    } else {
      enveloppe::Entree e;
      e.lignesA = QStringList{QStringLiteral("Jean Dupont")};
      banc::pendantModal([&](QDialog* d) {
        verifier(d);
        d->reject();
      });
      FrmVueAV::montrer(e);
    }
    QVERIFY2(!QTest::currentTestFailed(), qPrintable(etat));
  }
};

BUREAU_MAIN(TstBureauContact)
#include "tst_bureau_contact.moc"
