// Memorette through its real windows: the start (nothing written), the keys and menus of a
// note, editing with a refused date, the drag, a failed write, and the single-copy lock.
#include <QApplication>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <optional>
#include <functional>
#include <memory>

#include "notes/frmmemorette.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "notes/tests/dossiersnotes.h"
#include "tests/etiquettes.h"
#include "tests/lectureseule.h"

namespace {
using dossiersnotes::contenu;
using dossiersnotes::ecrire;
using dossiersnotes::item;
QStringList messages() {
  QStringList l;
  for (const auto& b : dialogues::script::boites()) l << b.texte;
  return l;
}
// The next pop-up menu chooses the entry of that name (through its submenus); a menu that
// lacks it is closed, so that no test waits on it. vu: a menu was seen; fini stops the watch.
struct Choix {
  bool vu = false;
  bool fini = false;
};
void guetter(const QStringList& chemin, std::shared_ptr<Choix> c, int restes) {
  QTimer::singleShot(restes == 200 ? 0 : 10, [chemin, c, restes] {
    if (c->fini) return;
    QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!m) {
      if (restes > 0) guetter(chemin, c, restes - 1);
      return;
    }
    c->vu = true;
    for (QAction* a : m->actions()) {
      if (a->objectName() != chemin.first()) continue;
      m->setActiveAction(a);
      if (chemin.size() > 1) {
        QTest::keyClick(m, Qt::Key_Right);
        guetter(chemin.mid(1), c, 199);
      } else {
        c->fini = true;
        QTest::keyClick(m, Qt::Key_Return);
      }
      return;
    }
    c->fini = true;
    m->close();
  });
}
std::shared_ptr<Choix> choisir(const QStringList& chemin) {
  auto c = std::make_shared<Choix>();
  guetter(chemin, c, 200);
  return c;
}
}  // namespace

class TstMemorette : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  QString prog_;
  FrmMemorette* h_ = nullptr;

  QString f(const char* nom) const { return prog_ + "/" + nom; }
  void finir() {
    delete h_;
    h_ = nullptr;
    memo::rendreVerrou();
    dialogues::script::vider();
  }

 private Q_SLOTS:
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    dialogues::script::activer();
  }
  void init() {
    prog_ = dossiersnotes::preparer(dir_);
    dialogues::script::vider();
  }
  void cleanup() { finir(); }

  // Due notes shown, others loaded and hidden; nothing is written while starting.
  void demarrage() {
    const QByteArray txt = ",\"Pain, lait\"\r\n\"1/1/2099\",\"Plus tard\"\r\n,\"\"\r\n";
    const QByteArray cfg = "20.75,12,13,300\r\n";
    ecrire(f("Memorette.txt"), txt);
    ecrire(f("Memorette.cfg"), cfg);
    h_ = FrmMemorette::demarrer();
    QVERIFY(h_);
    QVERIFY(h_->isVisible());
    QCOMPARE(h_->LblTexte->text(), QStringLiteral("Pain, lait"));
    QCOMPARE(h_->LblTexte->font().pointSizeF(), 20.75);
    QCOMPARE(h_->y(), 20);  // 300 twips
    QVERIFY(FrmMemorette::chargee(2) && FrmMemorette::chargee(3));
    QVERIFY(!FrmMemorette::note(2)->isVisible());
    QCOMPARE(FrmMemorette::note(2)->LblTexte->text(), QStringLiteral("Plus tard"));
    QVERIFY(!FrmMemorette::note(3)->isVisible());
    QCOMPARE(h_->mnuSup->text(), QStringLiteral("Lancer le troisième et dernier Memorette"));
    QCOMPARE(contenu(f("Memorette.txt")), txt);
    QCOMPARE(contenu(f("Memorette.cfg")), cfg);
    QVERIFY(messages().isEmpty());
  }

  // Without a notification area, three notes none of which is due: the first one shows, so
  // that the program never runs unseen.
  void rienDeDuSansZoneDeNotification() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) QSKIP("ce bureau a une zone de notification");
    ecrire(f("Memorette.txt"), "\"1/1/2099\",\"un\"\r\n\"1/1/2099\",\"deux\"\r\n\"1/1/2099\",\"trois\"\r\n");
    h_ = FrmMemorette::demarrer();
    QVERIFY(h_ && h_->isVisible());
    QCOMPARE(h_->LblTexte->text(), QStringLiteral("un"));
    QVERIFY(!FrmMemorette::note(2)->isVisible() && !FrmMemorette::note(3)->isVisible());
  }

  // A dated note at its stored font size, and the about box: no text cut or covered.
  void etiquettes() {
    ecrire(f("Memorette.txt"), "\"15/06/2021\",\"Pain, lait\"\r\n,\"\"\r\n,\"\"\r\n");
    h_ = FrmMemorette::demarrer();
    QVERIFY(h_ && h_->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(h_));
    VERIFIER_ETIQUETTES(h_);
    h_->mnuAP->trigger();
    FrmAP* a = FrmAP::existe();
    QVERIFY(a && a->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(a));
    VERIFIER_ETIQUETTES(a);
  }

  // A first run: no file is created; without a notification area the first note is offered.
  void premierLancement() {
    h_ = FrmMemorette::demarrer();
    QVERIFY(h_);
    QCOMPARE(h_->mnuSup->text(), QStringLiteral("Lancer le premier Memorette"));
    QVERIFY(!h_->icone);  // offscreen: no notification area
    QVERIFY(h_->isVisible());
    QVERIFY(!QFileInfo::exists(f("Memorette.txt")));
    QVERIFY(!QFileInfo::exists(f("Memorette.cfg")));
  }

  // Notes this user may not read: told with the reason in French (never the system's English),
  // and the file is left as it is.
  void notesIllisibles() {
    const QByteArray txt = ",\"secret\"\r\n,\"\"\r\n,\"\"\r\n";
    ecrire(f("Memorette.txt"), txt);
    {
      lectureseule::Illisible illisible(f("Memorette.txt"));
      if (!illisible.actif()) QSKIP("no way to make a file unreadable here");
      h_ = FrmMemorette::demarrer();
      QVERIFY(h_);
    }
    QCOMPARE(messages().size(), 1);
    // Readable again, it is still not written over by the empty notes shown.
    dialogues::script::reponse(dialogues::Reponse::Oui);
    QTest::keyClick(h_, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(h_, Qt::Key_Down);
    QCOMPARE(messages().size(), 3);
    QVERIFY2(messages().last().contains(QStringLiteral("n'a pas été remplacé : il n'a pas pu être lu au démarrage")),
             qPrintable(messages().last()));
    QVERIFY2(messages().first().endsWith(QStringLiteral("\n\nDétail : Vous n'avez pas le droit de lire ou d'écrire ce "
                                                        "fichier, ou d'écrire dans son dossier.")),
             qPrintable(messages().first()));
    QCOMPARE(contenu(f("Memorette.txt")), txt);
  }

  // Editing by keys: the refused date keeps the note open, quotes and commas are kept.
  void editionAuClavier() {
    ecrire(f("Memorette.txt"), ",\"ancien\"\r\n,\"\"\r\n,\"\"\r\n");
    h_ = FrmMemorette::demarrer();
    QVERIFY(h_ && h_->isVisible());
    QTest::keyClick(h_, Qt::Key_Return);
    QVERIFY(h_->enEdition());
    QVERIFY(h_->TxtDate->isVisible() && !h_->LblTexte->isVisible());
    QCOMPARE(h_->TxtDate->toPlainText(), QStringLiteral("Date d'affichage"));
    QTest::keyClicks(h_->TxtDate, "31/02/2099");
    QTest::keyClick(h_->TxtDate, Qt::Key_Return);
    QCOMPARE(h_->TxtDate->toPlainText(), QStringLiteral("31/02/2099"));  // Enter moved on, typed nothing
    h_->TxtTexte->selectAll();
    QTest::keyClicks(h_->TxtTexte, "Acheter \"pain\", lait");
    QTest::keyClick(h_->TxtTexte, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(messages(), QStringList{"Format de date non valide"});
    QVERIFY(h_->enEdition());
    QCOMPARE(contenu(f("Memorette.txt")), QByteArray(",\"ancien\"\r\n,\"\"\r\n,\"\"\r\n"));
    // Reducing the notes does not drop it either: the note stays on screen to be corrected.
    QTest::keyClick(h_->TxtTexte, Qt::Key_Down);
    QVERIFY(h_->isVisible() && h_->enEdition());
    QCOMPARE(messages().size(), 2);
    QCOMPARE(contenu(f("Memorette.txt")), QByteArray(",\"ancien\"\r\n,\"\"\r\n,\"\"\r\n"));
    dialogues::script::vider();
    h_->TxtDate->selectAll();
    QTest::keyClicks(h_->TxtDate, "25/12/2099");
    QTest::keyClick(h_->TxtTexte, Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(!h_->enEdition());
    QCOMPARE(h_->LblDate->text(), QStringLiteral("25/12/2099"));
    QCOMPARE(contenu(f("Memorette.txt")),
             QByteArray("\"25/12/2099\",\"Acheter \"\"pain\"\", lait\"\r\n,\"\"\r\n,\"\"\r\n"));
    // "+" in view mode: the text grows by a point, stored with a point under a French locale.
    const double avant = h_->LblTexte->font().pointSizeF();
    QTest::keyClick(h_, Qt::Key_Plus);
    QCOMPARE(h_->LblTexte->font().pointSizeF(), avant + 1);
    QCOMPARE(h_->TxtTexte->font().pointSizeF(), avant + 1);
    QCOMPARE(item(f("Memorette.cfg"), 1), QString::number(avant + 1, 'g', 7));
    QTest::keyClick(h_, Qt::Key_Minus);
    QCOMPARE(item(f("Memorette.cfg"), 1), QString::number(avant, 'g', 7));
    // Shift+Delete empties the fields only; Down then reduces and stores all three notes.
    dialogues::script::vider();
    dialogues::script::reponse(dialogues::Reponse::Oui);
    QTest::keyClick(h_, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(messages(), QStringList{"Effacer ce Memorette ?"});
    QVERIFY(h_->LblTexte->text().isEmpty());
    QVERIFY(contenu(f("Memorette.txt")).startsWith("\"25/12/2099\""));
    QTest::keyClick(h_, Qt::Key_Down);
    QVERIFY(!h_->isVisible());
    QCOMPARE(contenu(f("Memorette.txt")), QByteArray(",\"\"\r\n,\"\"\r\n,\"\"\r\n"));
  }

  // Editing keeps every character of the note, no-break spaces included.
  void espacesInsecables() {
    ecrire(f("Memorette.txt"), "\"1/1/2020\",\"RDV\xa0: 14\xa0h\"\r\n,\"\"\r\n,\"\"\r\n");
    h_ = FrmMemorette::demarrer();
    QVERIFY(h_ && h_->isVisible());
    QTest::keyClick(h_, Qt::Key_Return);
    QVERIFY(h_->enEdition());
    QTest::keyClick(h_->TxtDate, Qt::Key_Return);
    h_->TxtTexte->moveCursor(QTextCursor::End);
    QTest::keyClicks(h_->TxtTexte, "!");
    QTest::keyClick(h_->TxtTexte, Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(!h_->enEdition());
    QCOMPARE(h_->LblTexte->text(), QStringLiteral("RDV\u00a0: 14\u00a0h!"));
    QCOMPARE(contenu(f("Memorette.txt")), QByteArray("\"1/1/2020\",\"RDV\xa0: 14\xa0h!\"\r\n,\"\"\r\n,\"\"\r\n"));
  }

  // Quitting while a note is being written keeps what was typed (a refused date keeps the
  // date stored before).
  void quitterEnEdition() {
    ecrire(f("Memorette.txt"), "\"1/1/2020\",\"ancien\"\r\n,\"\"\r\n,\"\"\r\n");
    h_ = FrmMemorette::demarrer();
    QTest::mouseDClick(h_->LblTexte, Qt::LeftButton);
    QVERIFY(h_->enEdition());
    QTest::keyClicks(h_->TxtDate, "plus tard");
    QTest::keyClick(h_->TxtDate, Qt::Key_Return);
    h_->TxtTexte->selectAll();
    QTest::keyClicks(h_->TxtTexte, "nouveau");
    h_->mnuQuitte_Click();
    QVERIFY(!h_->isVisible());
    QCOMPARE(contenu(f("Memorette.txt")), QByteArray("\"1/1/2020\",\"nouveau\"\r\n,\"\"\r\n,\"\"\r\n"));
    QVERIFY(messages().isEmpty());
  }

  // The note's menu by the right button: on top, then clear after confirmation; without a
  // notification area the icon's menu is there too.
  void menuDeLaNote() {
    ecrire(f("Memorette.txt"), ",\"un\"\r\n,\"deux\"\r\n,\"\"\r\n");
    h_ = FrmMemorette::demarrer();
    FrmNote* n2 = FrmMemorette::note(2);
    QVERIFY(n2->isVisible());
    choisir({"mnuAudessus"});
    QTest::mouseClick(n2->LblTexte, Qt::RightButton);
    QVERIFY(n2->mnuAudessus->isChecked());
    QVERIFY(n2->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(item(f("Memorette.cfg"), 17), QStringLiteral("-1"));
    dialogues::script::reponse(dialogues::Reponse::Oui);
    choisir({"mnuEffacerOxte"});
    QTest::mouseClick(n2->LblTexte, Qt::RightButton);
    QCOMPARE(messages(), QStringList{"Effacer le Memorette ?"});
    QVERIFY(!n2->isVisible());
    QCOMPARE(contenu(f("Memorette.txt")), QByteArray(",\"un\"\r\n,\"\"\r\n,\"\"\r\n"));
    // The icon's menu from the note: the count is brought up to date as it opens.
    choisir({"mnuIcone", "mnuSup"});
    QTest::mouseClick(h_->LblTexte, Qt::RightButton);
    QCOMPARE(h_->mnuSup->text(), QStringLiteral("Lancer le second Memorette"));
    QVERIFY(n2->isVisible());
    // Clear all, then quit: the notes close.
    dialogues::script::reponse(dialogues::Reponse::Oui);
    choisir({"mnuIcone", "mnuEfface"});
    QTest::mouseClick(n2, Qt::RightButton, {}, QPoint(n2->width() / 2, n2->height() / 2));
    QCOMPARE(contenu(f("Memorette.txt")), QByteArray(",\"\"\r\n,\"\"\r\n,\"\"\r\n"));
    QVERIFY(!h_->isVisible() && !n2->isVisible());
    // The grip opens no menu.
    h_->montrerNormale();
    auto grip = choisir({"aucune"});
    QTest::mouseClick(h_->Image1, Qt::RightButton);
    grip->fini = true;
    QVERIFY(!grip->vu);
    choisir({"mnuIcone", "mnuQuitte"});
    QTest::mouseClick(h_->LblDate, Qt::RightButton);
    QVERIFY(!h_->isVisible());
    QCOMPARE(memo::QuitterDemande, 1);
  }

  // Dragging by a label moves the note and stores its place.
  void deplacement() {
    ecrire(f("Memorette.txt"), ",\"un\"\r\n,\"\"\r\n,\"\"\r\n");
    h_ = FrmMemorette::demarrer();
    const QPoint avant = h_->pos();
    QTest::mousePress(h_->LblTexte, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(h_->LblTexte, QPoint(40, 30));
    QTest::mouseRelease(h_->LblTexte, Qt::LeftButton, {}, QPoint(40, 30));
    QVERIFY(h_->pos() != avant);
    QCOMPARE(item(f("Memorette.cfg"), 4), QString::number(h_->y() * 15));
    QCOMPARE(item(f("Memorette.cfg"), 7), QString::number(h_->x() * 15));
  }

  // A write that fails is told once, with its reason in French, and the program goes on: a
  // folder in the file's place, or a disk that is full or fails (the file then stays as it was).
  void ecritureRefusee_data() {
    QTest::addColumn<int>("panne");
    QTest::addColumn<QString>("raison");
    QTest::newRow("dossier à la place") << 0 << "";
    QTest::newRow("disque plein") << ENOSPC << "n'a pas été modifié : le disque est plein.";
    QTest::newRow("erreur du disque") << EIO << "n'a pas été modifié : le disque a signalé une erreur de lecture ou d'écriture.";
  }
  void ecritureRefusee() {
    QFETCH(int, panne);
    QFETCH(QString, raison);
    ecrire(f("Memorette.txt"), ",\"un\"\r\n,\"\"\r\n,\"\"\r\n");
    if (!panne) QVERIFY(QDir(prog_).mkdir("Memorette.cfg"));
    h_ = FrmMemorette::demarrer();
    QByteArray avant;
    std::optional<cp1252::script::Panne> disque;
    if (panne) {
      QFile c(f("Memorette.cfg"));
      if (c.open(QIODevice::ReadOnly)) avant = c.readAll();
      disque.emplace(cp1252::script::Etape::Synchronisation, panne);
    }
    QTest::keyClick(h_, Qt::Key_Plus);
    QTest::keyClick(h_, Qt::Key_Plus);
    if (panne) {
      QCOMPARE(messages().size(), 1);
      QVERIFY(messages().first().startsWith("La taille et la position des Memorette n'ont pas été enregistrées."));
      QVERIFY2(messages().first().endsWith(raison), qPrintable(messages().first()));
    } else {
      // Told once as it was read, then once as it was not written.
      QCOMPARE(messages().size(), 2);
      QCOMPARE(messages().first(), QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu : ce n'est pas un "
                                                  "fichier.\n\nLes réglages par défaut s'appliquent à sa place.")
                                       .arg(f("Memorette.cfg")));
      QCOMPARE(messages().last(), QStringLiteral("La taille et la position des Memorette n'ont pas été enregistrées.\n\n"
                                                 "Le fichier de réglages « %1 » n'a pas été modifié : il n'a pas pu être "
                                                 "lu (ce n'est pas un fichier).")
                                      .arg(f("Memorette.cfg")));
    }
    QVERIFY(h_->isVisible());
    if (panne) {
      QFile c(f("Memorette.cfg"));
      QCOMPARE(c.open(QIODevice::ReadOnly) ? c.readAll() : QByteArray(), avant);
    }
  }

  // One copy at a time: while another holds the lock, the start ends, with the message only
  // when Contact is not beside it.
  void uneSeuleCopie() {
    QLockFile autre(memo::cheminVerrou());
    QVERIFY(autre.tryLock(0));
    QVERIFY(!FrmMemorette::demarrer());
    QCOMPARE(messages(), QStringList{"Le programme Memorette est déjà lancé !"});
    QVERIFY(!FrmMemorette::instance());
    dialogues::script::vider();
    ecrire(f("Contact"), "");
    QVERIFY(!FrmMemorette::demarrer());
    QVERIFY(messages().isEmpty());
    autre.unlock();
    h_ = FrmMemorette::demarrer();
    QVERIFY(h_);
    // Without a notification icon, a second start brings the hidden notes back.
    h_->mnuReduire_Click();
    QVERIFY(!h_->isVisible());
    QVERIFY(memo::appelerCopie());
    QTRY_VERIFY(h_->isVisible());
  }

  // The same between two real processes of the program.
  void uneSeuleCopieProcessus() {
    const QString exe = qEnvironmentVariable("CONTACT_BIN_DIR") + "/Memorette";
    if (!QFileInfo(exe).isExecutable()) QSKIP("Memorette n'est pas construit");
    ecrire(f("Contact"), "");
    QProcess premier, second;
    premier.start(exe, {"auto"});
    QVERIFY(premier.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(memo::cheminVerrou()), 20000);
    second.start(exe, {"auto"});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(premier.state(), QProcess::Running);
    premier.kill();
    premier.waitForFinished();
  }
};

QTEST_MAIN(TstMemorette)
#include "tst_memorette.moc"
