// The alert tool: its due list on a database made here, its end without a window, the start
// of Memorette, the theme kept in Alarme.ini, and a database it cannot read.
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "alerts/echeances.h"
#include "alerttool/frmulbo.h"
#include "alerttool/listealertes.h"
#include "common/fichierschemin.h"
#include "common/schema.h"
#include "common/tests/outils.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/verrou.h"
#include "platform/widgets.h"
#include "tests/etiquettes.h"
#include "tests/nonordinaires.h"

namespace {
const QString NBSP = QString(QChar(0x00A0));

QByteArray lireFichier(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void ecrireFichier(const QString& chemin, const QByteArray& octets) {
  QFile f(chemin);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(octets);
}
}  // namespace

class TstAlerte : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  QString prog_;
  QString donnees_;
  QString base_;

  QString fichier(const char* nom) const { return systeme::chemin(prog_, QLatin1String(nom)); }

  // A person, an event type and an alert; the stored date as Contact stores it (ISO).
  void alerte(Connexion& c, const QString& nom, const QVariant& ddn, const QString& type, const QString& date,
              bool annuelle, bool age, int jours, bool generer = true) {
    c.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES (?, ?, 1)"), {nom, ddn});
    c.executer(QStringLiteral("INSERT INTO Alerte (Type_alerte, Disponible) VALUES (?, 1)"), {type});
    c.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, "
                              "GenererAlerte) VALUES ((SELECT max(ID) FROM Listecoal), (SELECT max(ID) FROM Alerte), "
                              "?, ?, ?, ?, ?)"),
               {date, annuelle ? 1 : 0, age ? 1 : 0, jours, generer ? 1 : 0});
  }

  void nettoyer() {
    for (const char* f : {"Alarme.ini", "Memorette.ini", "Memorette.txt"}) QFile::remove(fichier(f));
    systeme::script::vider();
    dialogues::script::vider();
    delete FrmUlbo::instance();
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    prog_ = dir_.filePath(QStringLiteral("prog"));
    donnees_ = dir_.filePath(QStringLiteral("home/DataVelmora/DataContact"));
    QVERIFY(QDir().mkpath(prog_) && QDir().mkpath(donnees_));
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog_.toUtf8());
    systeme::script::activer();
    dialogues::script::activer();
    QVERIFY(chemins::ecrire(chemins::kCheminData, donnees_));
    QVERIFY(chemins::ecrire(chemins::kCheminBase, donnees_));
    base_ = systeme::chemin(donnees_, QStringLiteral("Contact.mdb"));
    QVERIFY(schema::creerBase(base_));
    Connexion c;
    c.setFichier(base_);
    // Stored dates in this order: the list follows them, not the days left.
    alerte(c, QStringLiteral("DUPONT JEAN"), QStringLiteral("20/12/1950"), QStringLiteral("Fête"),
           QStringLiteral("2015-12-18"), true, true, 5);
    alerte(c, QStringLiteral("MARTIN"), QStringLiteral(""), QStringLiteral("Anniversaire"), QStringLiteral("2010-12-16"),
           true, true, 0);
    alerte(c, QStringLiteral("Durand Léa"), QVariant(), QStringLiteral("Réunion"), QStringLiteral("2026-12-17"), false,
           true, 3);
    alerte(c, QStringLiteral("PETIT"), QStringLiteral("10/11/2026"), QStringLiteral("Baptême"),
           QStringLiteral("2001-01-05"), true, true, 25);
    alerte(c, QStringLiteral("LOIN"), QStringLiteral("01/01/1980"), QStringLiteral("Rendez-vous"),
           QStringLiteral("2026-12-19"), false, false, 2);
    alerte(c, QStringLiteral("MUET"), QStringLiteral("01/01/1980"), QStringLiteral("Fête"), QStringLiteral("2000-12-16"),
           true, true, 10, false);
  }

  void init() { nettoyer(); }
  void cleanup() {
    nettoyer();
    echeances::fixerAujourdhui({});
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  }

  // The list's text: in the order of the stored dates, each day count, the warnings, the age
  // in whole years (one less before the birthday) or months; French dates under any locale.
  void listeDues_data() {
    QTest::addColumn<QDate>("jour");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("marque");
    const QString t = QStringLiteral("\r\n\r\nPETIT  :\r\nBaptême dans 20 jours, le mardi 5 janv. 2027   (1 mois)"
                                     "\r\n\r\nMARTIN  :\r\nAnniversaire aujourd'hui,  mercredi 16 déc. 2026   "
                                     "    (ATTENTION, AUJOURD'HUI%1!)"
                                     "\r\n\r\nDUPONT JEAN  :\r\nFête dans 2 jours, le vendredi 18 déc. 2026   (75 ans)"
                                     "    (ATTENTION, dans 2 JOURS%1!)"
                                     "\r\n\r\nDurand Léa  :\r\nRéunion dans 1 jour, le jeudi 17 déc. 2026   "
                                     "    (ATTENTION, dans 1 JOUR%1!)")
                          .arg(NBSP);
    QTest::newRow("16 décembre") << QDate(2026, 12, 16) << t << true;
    // The mark blinks from two days on.
    QTest::newRow("deux jours") << QDate(2026, 12, 15)
                                << QStringLiteral("\r\n\r\nPETIT  :\r\nBaptême dans 21 jours, le mardi 5 janv. 2027   (1 mois)"
                                                  "\r\n\r\nDUPONT JEAN  :\r\nFête dans 3 jours, le vendredi 18 déc. 2026   "
                                                  "(75 ans)\r\n\r\nDurand Léa  :\r\nRéunion dans 2 jours, le jeudi 17 "
                                                  "déc. 2026       (ATTENTION, dans 2 JOURS%1!)")
                                       .arg(NBSP)
                                << true;
    QTest::newRow("trois jours et plus") << QDate(2026, 12, 12)
                                         << QStringLiteral("\r\n\r\nPETIT  :\r\nBaptême dans 24 jours, le mardi 5 janv. "
                                                           "2027   (1 mois)")
                                         << false;
  }
  void listeDues() {
    QFETCH(QDate, jour);
    QFETCH(QString, texte);
    QFETCH(bool, marque);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    echeances::fixerAujourdhui(jour);
    FrmUlbo* f = FrmUlbo::demarrer();
    QVERIFY(f);
    // Red when it comes into view (checked before the event loop runs: a busy machine may
    // let a half second pass before the window shows), then yellow and red again.
    if (marque) QCOMPARE(f->Shp->couleur(), QColor(255, 0, 0));
    QCOMPARE(ulbo::preparer(jour).texteAlertes, texte);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QCOMPARE(f->LblDate->text(), QStringLiteral("Aujourd'hui  %1 :").arg(jour.toString(QStringLiteral("dd/MM/yyyy"))));
    QCOMPARE(f->LblEv->text(), QStringLiteral("évènement(s) dans les jours à venir"));
    VERIFIER_ETIQUETTES(f);
    // The raw text keeps the no-break spaces that the plain text turns into blanks.
    QCOMPARE(f->TxtUlbo->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
             QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(f->Shp->isVisible(), marque);
    QCOMPARE(f->Timer->isActive(), marque);
    if (marque) {
      QTRY_COMPARE(f->Shp->couleur(), QColor(255, 255, 0));
      QTRY_COMPARE(f->Shp->couleur(), QColor(255, 0, 0));
    }
    QTest::mouseClick(f->CmdQuitte, Qt::LeftButton);
    QVERIFY(!f->isVisible());
    QVERIFY(!f->Timer->isActive());
    QVERIFY(systeme::script::lancements().isEmpty());
  }

  // Nothing due: no window. Memorette starts when a note is due and the notes are tied to the
  // alerts, with or without a window; a missing notes file has no note due.
  void memorette_data() {
    QTest::addColumn<QDate>("jour");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<bool>("fenetre");
    QTest::addColumn<bool>("lancee");
    const QByteArray due = ",\"\"\r\n\"01/06/2026\",\"Appeler Léa\"\r\n,\"\"\r\n";
    const QByteArray plusTard = ",\"\"\r\n\"01/07/2026\",\"Appeler\"\r\n,\"\"\r\n";
    const QDate rien(2026, 6, 1);
    QTest::newRow("liée, note due") << rien << QByteArray("0,1\r\n") << due << false << true;
    QTest::newRow("liée, note à venir") << rien << QByteArray("1,1\r\n") << plusTard << false << false;
    QTest::newRow("non liée") << rien << QByteArray("1,0\r\n") << due << false << false;
    QTest::newRow("sans Memorette.ini") << rien << QByteArray() << due << false << false;
    QTest::newRow("sans Memorette.txt") << rien << QByteArray("0,1\r\n") << QByteArray() << false << false;
    QTest::newRow("avec alertes") << QDate(2026, 12, 16) << QByteArray("0,1\r\n") << due << true << true;
    // A pipe in place of a file reads as an unreadable file, at once.
    QTest::newRow("Memorette.ini : tube") << rien << QByteArray("<tube>") << due << false << false;
    QTest::newRow("Memorette.txt : tube") << rien << QByteArray("0,1\r\n") << QByteArray("<tube>") << false << false;
  }
  void memorette() {
    QFETCH(QDate, jour);
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, notes);
    QFETCH(bool, fenetre);
    QFETCH(bool, lancee);
    echeances::fixerAujourdhui(jour);
    auto poser = [](const QString& f, const QByteArray& octets) {
      if (octets == "<tube>") QVERIFY(speciaux::creer(f, QStringLiteral("tube")));
      else if (!octets.isEmpty()) ecrireFichier(f, octets);
    };
    poser(fichier("Memorette.ini"), ini);
    poser(fichier("Memorette.txt"), notes);
    speciaux::Garde garde("Alerte à l'ouverture de session");
    FrmUlbo* f = FrmUlbo::demarrer();
    QCOMPARE(f != nullptr, fenetre);
    const auto l = systeme::script::lancements();
    QCOMPARE(l.size(), lancee ? 1 : 0);
    if (lancee) {
      QCOMPARE(l[0].quoi, QStringLiteral("programme"));
      QCOMPARE(l[0].cible, fichier("Memorette"));
      QVERIFY(l[0].arguments.isEmpty());
    }
    QVERIFY(dialogues::script::boites().isEmpty());
    QVERIFY(!QFile::exists(fichier("Alarme.ini")));  // nothing written before the window shows
  }

  // A database that cannot be used ends the tool without a word, before the notes: none,
  // damaged, locked by another program (the wait is bounded). During a repair by Utile the
  // user is told, as Contact tells it.
  void baseInutilisable_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("pas de dossier") << QStringLiteral("absent") << QStringList{};
    QTest::newRow("endommagée") << QStringLiteral("endommagee") << QStringList{};
    QTest::newRow("verrouillée") << QStringLiteral("verrou") << QStringList{};
    QTest::newRow("réparation en cours")
        << QStringLiteral("reparation")
        << QStringList{QStringLiteral("Alerte n'a pas pu lire les alertes du jour.\n\nLa base de données est en cours "
                                      "de réparation par le programme Utile. Attendez la fin de la réparation, puis "
                                      "recommencez.")};
  }
  void baseInutilisable() {
    QFETCH(QString, cas);
    QFETCH(QStringList, messages);
    echeances::fixerAujourdhui(QDate(2026, 12, 16));
    ecrireFichier(fichier("Memorette.ini"), "0,1\r\n");
    ecrireFichier(fichier("Memorette.txt"), ",\"Note\"\r\n,\"\"\r\n,\"\"\r\n");
    const QString autre = dir_.filePath(QStringLiteral("autre/DataContact"));
    QVERIFY(QDir().mkpath(autre));
    const QString fichierBase = systeme::chemin(autre, QStringLiteral("Contact.mdb"));
    QFile::remove(fichierBase);
    Connexion verrou;
    verrou::Verrou utile;
    // The data folder and the chosen folder both name the folder under test.
    if (cas == QLatin1String("absent")) {
      const QString nulle = dir_.filePath(QStringLiteral("nulle/part/DataContact"));
      QVERIFY(chemins::ecrire(chemins::kCheminData, nulle) && chemins::ecrire(chemins::kCheminBase, nulle));
    } else if (cas == QLatin1String("endommagee")) {
      ecrireFichier(fichierBase, QByteArray(4096, 'x'));
      QVERIFY(chemins::ecrire(chemins::kCheminData, autre) && chemins::ecrire(chemins::kCheminBase, autre));
    } else if (cas == QLatin1String("reparation")) {
      QVERIFY(QFile::copy(base_, fichierBase));
      QVERIFY(chemins::ecrire(chemins::kCheminData, autre) && chemins::ecrire(chemins::kCheminBase, autre));
      utile = verrou::reserver(fichierBase);
      QVERIFY(utile.tenu());
    } else {
      QVERIFY(QFile::copy(base_, fichierBase));
      QVERIFY(chemins::ecrire(chemins::kCheminData, autre) && chemins::ecrire(chemins::kCheminBase, autre));
      verrou.setFichier(fichierBase);
      verrou.executer(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    QElapsedTimer chrono;
    chrono.start();
    QVERIFY(!FrmUlbo::demarrer());
    QVERIFY(chrono.elapsed() < 30000);  // bounded, never a hang
    QVERIFY(systeme::script::lancements().isEmpty());
    QCOMPARE(outils::messages(), messages);
    if (cas == QLatin1String("reparation"))
      QCOMPARE(dialogues::script::boites().first().icone, dialogues::Icone::Exclamation);
    if (cas == QLatin1String("verrou")) verrou.annuler();
    utile.lacher();
    QVERIFY(chemins::ecrire(chemins::kCheminData, donnees_) && chemins::ecrire(chemins::kCheminBase, donnees_));
  }

  // A DataContact folder named in Cheminbase.cfg that holds no database yet (not carried there
  // yet) is not in use: the alerts come from the local database, as Contact's own start does.
  void dossierSansBase() {
    echeances::fixerAujourdhui(QDate(2026, 12, 16));
    const QString vide = dir_.filePath(QStringLiteral("serveur/DataContact"));
    QVERIFY(QDir().mkpath(vide));
    QVERIFY(chemins::ecrire(chemins::kCheminBase, vide));
    const ulbo::Depart d = ulbo::preparer(QDate(2026, 12, 16));
    QVERIFY(chemins::ecrire(chemins::kCheminBase, donnees_));
    QVERIFY(d.baseLue);
    QVERIFY(d.texteAlertes.contains(QStringLiteral("DUPONT JEAN")));
    QVERIFY(!QFile::exists(vide + QStringLiteral("/Contact.mdb")));
  }

  // A repair stopped half-way (no Contact.mdb; New.mdb, the backup, or both): Alerte tells it
  // and offers to finish it; refused, nothing is created and every copy stays; accepted, the
  // copy holding the contacts becomes Contact.mdb.
  void reparationInterrompue_data() {
    QTest::addColumn<bool>("nouvelle");
    QTest::addColumn<bool>("sauvegarde");
    QTest::addColumn<bool>("achever");
    QTest::newRow("New.mdb seule, refus") << true << false << false;
    QTest::newRow("New.mdb seule, achevée") << true << false << true;
    QTest::newRow("sauvegarde seule, achevée") << false << true << true;
    QTest::newRow("les deux, refus") << true << true << false;
  }
  void reparationInterrompue() {
    QFETCH(bool, nouvelle);
    QFETCH(bool, sauvegarde);
    QFETCH(bool, achever);
    echeances::fixerAujourdhui(QDate(2026, 12, 16));
    const QString autre = dir_.filePath(QStringLiteral("interrompue/DataContact"));
    QDir(autre).removeRecursively();
    QVERIFY(QDir().mkpath(autre));
    const QString n = systeme::chemin(autre, QStringLiteral("New.mdb")),
                  a = systeme::chemin(autre, QStringLiteral("Ancien_repare_Contact.mdb")),
                  b = systeme::chemin(autre, QStringLiteral("Contact.mdb"));
    if (nouvelle) QVERIFY(QFile::copy(base_, n));
    if (sauvegarde) QVERIFY(QFile::copy(base_, a));
    QVERIFY(chemins::ecrire(chemins::kCheminData, autre) && chemins::ecrire(chemins::kCheminBase, autre));
    outils::repondre({achever ? dialogues::Reponse::Oui : dialogues::Reponse::Non});
    FrmUlbo* f = FrmUlbo::demarrer();
    const QStringList m = outils::messages();
    QVERIFY2(m.value(0).startsWith(QStringLiteral("Une réparation de la base de données par Utile a été interrompue")),
             qPrintable(m.join(QLatin1String(" | "))));
    if (!achever) {
      QVERIFY(!f);
      QVERIFY(m.value(1).contains(QStringLiteral("n'ouvrira pas la base de données tant que la réparation")));
      QVERIFY(!QFile::exists(b));
      QCOMPARE(QFile::exists(n), nouvelle);
      QCOMPARE(QFile::exists(a), sauvegarde);
    } else {
      QVERIFY(f);
      QCOMPARE(lireFichier(b), lireFichier(base_));
      QVERIFY(f->TxtUlbo->toPlainText().contains(QStringLiteral("DUPONT JEAN")));
    }
    nettoyer();
    QVERIFY(chemins::ecrire(chemins::kCheminData, donnees_) && chemins::ecrire(chemins::kCheminBase, donnees_));
  }

  // An Alarme.ini the start only reads: of no form (Contact tells it as damaged), of the older
  // form (Contact converts it), a pipe, a folder, a huge file: shown and activated, the window
  // leaves it as it is; theme 0 when it gives none.
  void alarmeLaissee_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<int>("aspect");
    QTest::newRow("déchets") << "contenu" << QByteArray("garbage\xff\xfe") << 0;
    QTest::newRow("deux valeurs") << "contenu" << QByteArray("1,1\r\n") << 0;
    QTest::newRow("quatre valeurs") << "contenu" << QByteArray("7,1,1,0\r\n") << 0;
    QTest::newRow("cinq valeurs") << "contenu" << QByteArray("7,1,1,0,3\r\n") << 3;
    QTest::newRow("hors limites") << "contenu" << QByteArray("1,1,9\r\n") << 0;
    for (const char* g : {"tube", "dossier", "2 Go", "boucle de liens"})
      QTest::newRow(g) << QString::fromUtf8(g) << QByteArray() << 0;
  }
  void alarmeLaissee() {
    QFETCH(QString, genre);
    QFETCH(QByteArray, contenu);
    QFETCH(int, aspect);
    echeances::fixerAujourdhui(QDate(2026, 12, 16));
    const QString chemin = fichier("Alarme.ini");
    if (genre == QLatin1String("contenu"))
      ecrireFichier(chemin, contenu);
    else
      QVERIFY(speciaux::creer(chemin, genre));
    struct stat avant {};
    QCOMPARE(::lstat(QFile::encodeName(chemin).constData(), &avant), 0);
    speciaux::Garde garde("Alerte avec un Alarme.ini laissé");
    FrmUlbo* f = FrmUlbo::demarrer();
    QVERIFY(f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QVERIFY(f->Opt[aspect]->isChecked());
    struct stat apres {};
    QCOMPARE(::lstat(QFile::encodeName(chemin).constData(), &apres), 0);
    QCOMPARE(apres.st_ino, avant.st_ino);
    QCOMPARE(apres.st_size, avant.st_size);
    QCOMPARE(apres.st_mode, avant.st_mode);
    if (genre == QLatin1String("contenu")) QCOMPARE(lireFichier(chemin), contenu);
    QVERIFY(dialogues::script::boites().isEmpty());
    delete f;
    speciaux::supprimer(chemin);
  }

  // The six themes as the file gives them: the list's background and text, the band's
  // background; the option button of the theme is the one selected.
  void themes_data() {
    QTest::addColumn<int>("aspect");
    QTest::addColumn<QColor>("fond");
    QTest::addColumn<QColor>("texte");
    QTest::newRow("0") << 0 << QColor(48, 126, 173) << QColor(255, 255, 0);
    QTest::newRow("1") << 1 << QColor(0, 0, 0) << QColor(255, 255, 255);
    QTest::newRow("2") << 2 << QColor(255, 255, 215) << QColor(0, 0, 255);
    QTest::newRow("3") << 3 << QColor(238, 233, 213) << QColor(255, 0, 0);
    QTest::newRow("4") << 4 << QColor(0, 0, 64) << QColor(255, 255, 0);
    QTest::newRow("5") << 5 << QColor(255, 255, 255) << QColor(192, 0, 0);
  }
  void themes() {
    QFETCH(int, aspect);
    QFETCH(QColor, fond);
    QFETCH(QColor, texte);
    echeances::fixerAujourdhui(QDate(2026, 12, 16));
    ecrireFichier(fichier("Alarme.ini"), QStringLiteral("1,0,%1\r\n").arg(aspect).toLatin1());
    FrmUlbo* f = FrmUlbo::demarrer();
    QVERIFY(f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QCOMPARE(f->AspectAlerte(), aspect);
    QVERIFY(f->Opt[aspect]->isChecked());
    QCOMPARE(f->TxtUlbo->palette().color(QPalette::Base), fond);
    QCOMPARE(f->TxtUlbo->palette().color(QPalette::Text), texte);
    QCOMPARE(f->Lbl->palette().color(QPalette::Window), fond);
    QCOMPARE(lireFichier(fichier("Alarme.ini")), QStringLiteral("1,0,%1\r\n").arg(aspect).toLatin1());
  }

  // The theme: applied at the first activation and written back; a theme picked by the user
  // changes only the theme in Alarme.ini, as it stands when written.
  void theme() {
    echeances::fixerAujourdhui(QDate(2026, 12, 16));
    // Without the file: theme 0, and the file holds three zeros once the window is shown.
    {
      FrmUlbo* f = FrmUlbo::demarrer();
      QVERIFY(f);
      QVERIFY(!QFile::exists(fichier("Alarme.ini")));
      f->show();
      QVERIFY(f->Opt[0]->isChecked());
      QCOMPARE(lireFichier(fichier("Alarme.ini")), QByteArray("0,0,0\r\n"));
      delete f;
    }
    ecrireFichier(fichier("Alarme.ini"), "1,1,4\r\n");
    FrmUlbo* f = FrmUlbo::demarrer();
    QVERIFY(f);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QVERIFY(f->Opt[4]->isChecked());
    QCOMPARE(f->TxtUlbo->palette().color(QPalette::Base), QColor(0, 0, 64));
    QCOMPARE(f->TxtUlbo->palette().color(QPalette::Text), QColor(255, 255, 0));
    QCOMPARE(f->Lbl->palette().color(QPalette::Window), QColor(0, 0, 64));
    QVERIFY(f->CmdQuitte->hasFocus() || !QApplication::focusWidget());
    QVERIFY(!f->Opt[2]->isVisible() && !f->LblA->isVisible());

    // Contact's alert editor changes the start options while the window is open.
    ecrireFichier(fichier("Alarme.ini"), "0,1,4\r\n");
    QTest::mouseClick(f->CmdA, Qt::LeftButton);
    QCOMPARE(f->CmdA->caption(), QStringLiteral("<<"));
    QVERIFY(f->Opt[2]->isVisible() && f->LblA->isVisible());
    VERIFIER_ETIQUETTES(f);
    QTest::mouseClick(f->Opt[2], Qt::LeftButton);
    QVERIFY(f->Opt[2]->isChecked());
    QCOMPARE(f->AspectAlerte(), 2);
    QCOMPARE(f->TxtUlbo->palette().color(QPalette::Base), QColor(255, 255, 215));
    QCOMPARE(f->TxtUlbo->palette().color(QPalette::Text), QColor(0, 0, 255));
    QCOMPARE(f->Lbl->palette().color(QPalette::Window), QColor(255, 255, 215));
    QCOMPARE(lireFichier(fichier("Alarme.ini")), QByteArray("0,1,2\r\n"));

    // The older five-value form waits for Contact's next start: left whole, the user told once.
    ecrireFichier(fichier("Alarme.ini"), "7,1,1,0,3\r\n");
    QTest::mouseClick(f->Opt[5], Qt::LeftButton);
    QTest::mouseClick(f->Opt[1], Qt::LeftButton);
    QCOMPARE(lireFichier(fichier("Alarme.ini")), QByteArray("7,1,1,0,3\r\n"));
    QCOMPARE(dialogues::script::textes(),
             QStringList{QStringLiteral("L'aspect choisi n'a pas été enregistré.\n\nLe fichier « %1 » vient d'une version "
                                        "précédente de Contact : Contact le mettra à jour à son prochain démarrage. "
                                        "L'aspect pourra ensuite être choisi ici.")
                             .arg(fichier("Alarme.ini"))});
    QCOMPARE(dialogues::script::boites().value(0).icone, dialogues::Icone::Information);
    QCOMPARE(f->TxtUlbo->palette().color(QPalette::Base), QColor(0, 0, 0));

    QTest::mouseClick(f->CmdA, Qt::LeftButton);
    QCOMPARE(f->CmdA->caption(), QStringLiteral(">>"));
    QVERIFY(!f->Opt[2]->isVisible() && !f->LblA->isVisible());
  }
};

QTEST_MAIN(TstAlerte)
#include "tst_alerte.moc"
