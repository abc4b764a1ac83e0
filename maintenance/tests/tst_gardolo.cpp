// Gardolo: the take-over of the two older products from SQLite stand-ins of their layouts (and
// from a Jet file through the reader), driven through its window.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "common/adresse.h"
#include "common/schema.h"
#include "common/tests/outils.h"
#include "maintenance/frmgardolo.h"
#include "maintenance/reprise.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

using namespace outils;
using dialogues::Reponse;

namespace {

// Statements run on a file, created when missing.
void executer(const QString& fichier, const QStringList& sql) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prep"));
    db.setDatabaseName(fichier);
    QVERIFY(db.open());
    QSqlQuery q(db);
    for (const QString& s : sql) QVERIFY2(q.exec(s), qPrintable(s + QStringLiteral(" : ") + q.lastError().text()));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("prep"));
}

// Rows of a query, each value as text ("" for Null), joined by "|".
QStringList lignes(const QString& fichier, const QString& sql) {
  Connexion c;
  c.setFichier(fichier);
  QStringList l;
  QSqlQuery q = c.requete(sql);
  while (q.next()) {
    QStringList v;
    for (int i = 0; i < q.record().count(); ++i) v << q.value(i).toString();
    l << v.join(QLatin1Char('|'));
  }
  return l;
}

// The older envelope product's layout: the first columns mean what the same positions of
// Contact's tables mean; the names and the extra columns are its own.
void plivane(const QString& f, const QString& villeEnPanne = {}) {
  executer(f, {
    "CREATE TABLE Adresse (Num INTEGER PRIMARY KEY, L1, L2, L3, L4, L5, CP, Ville, Pays, Cat, Divers)",
    "INSERT INTO Adresse VALUES (4, 'M. Jean Dupont', '3 rue des Lilas', '', NULL, NULL, '69001', 'Lyon', 'France', '*Amis*', 'x')",
    "INSERT INTO Adresse VALUES (9, 'Mme Anne Roux', 'BP 12', NULL, NULL, NULL, '75002', 'Paris', NULL, NULL, NULL)",
    "CREATE TABLE Expediteur (Num INTEGER PRIMARY KEY, L1, L2, L3, L4, L5, CP, Ville, Pays, Defaut BIT, Autre)",
    "INSERT INTO Expediteur VALUES (1, 'Club des Amis', '1 place du Marché', NULL, NULL, NULL, '69002', 'Lyon', NULL, -1, NULL)",
    "INSERT INTO Expediteur VALUES (2, 'Paul Morel', NULL, NULL, NULL, NULL, '75002', 'Paris', NULL, 0, NULL)",
    "CREATE TABLE Ville (Num INTEGER PRIMARY KEY, CP, Ville, Liste)",
    "INSERT INTO Ville VALUES (7, '69001', 'Lyon', '7*8')",
    "INSERT INTO Ville VALUES (8, '69002', 'Lyon', '7*8')",
    "INSERT INTO Ville VALUES (12, '75002', 'Paris', '')",
    QStringLiteral("INSERT INTO Ville VALUES (13, '00000', '%1', '')").arg(villeEnPanne.isEmpty() ? QStringLiteral("Nice") : villeEnPanne),
  });
}

void quelbrin(const QString& f) {
  executer(f, {
    "CREATE TABLE Quelbrin (Nom, Tel, Fax, Mail, Adresse, Notes, Divers, Portable)",
    "INSERT INTO Quelbrin VALUES ('Durand Luc', '0123456789', '01 23 45 67 00', 'luc@exemple.fr', "
    "'12 rue Neuve 44000 Nantes', 'Ligne 1\nLigne 2', 'ignoré', '0612345678')",
    "INSERT INTO Quelbrin VALUES ('Petit Léa', NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
  });
}

}  // namespace

class TstGardolo : public QObject {
  Q_OBJECT
  QTemporaryDir racine;
  QString prog, locale, reseau, ancien;

  QString base() const { return reseau + QStringLiteral("/Contact.mdb"); }
  QString baseLocale() const { return locale + QStringLiteral("/Contact.mdb"); }

  // A click on a window's button, as the user makes it; the boxes answered as scripted.
  void cliquer(Bouton_Tesk_XP* b) { QTest::mouseClick(b, Qt::LeftButton); }

 private Q_SLOTS:
  void init() {
    QDir(racine.path()).removeRecursively();
    prog = racine.filePath(QStringLiteral("prog"));
    locale = racine.filePath(QStringLiteral("home/DataVelmora/DataContact"));
    reseau = racine.filePath(QStringLiteral("serveur/DataContact"));
    ancien = racine.filePath(QStringLiteral("Anciens produits"));
    for (const QString& d : {prog, locale, reseau, ancien}) QDir().mkpath(d);
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    dialogues::script::activer();
    dialogues::script::vider();
    systeme::script::activer();
    systeme::script::vider();
    // Contact works on the network folder: the take-over must land there.
    QVERIFY(schema::creerBase(baseLocale()));
    QVERIFY(schema::creerBase(base()));
    ecrireBrut(prog + QStringLiteral("/CheminData.cfg"), ligneChemin(locale));
    ecrireBrut(prog + QStringLiteral("/Cheminbase.cfg"), ligneChemin(reseau));
    executer(base(), {
      "INSERT INTO Expediteur (Adr1, CodePostal, VilleExpediteur, ExpediteurParDefaut) VALUES ('Moi', '75001', 'Paris', 1)",
      "INSERT INTO Ville (CodePostal, Ville, ListeVille) VALUES ('75001', 'PARIS', '')",
    });
  }

  // Loading and activation: the buttons and the first message follow Gardolo.cfg.
  void chargement_data() {
    QTest::addColumn<QByteArray>("cfg");
    QTest::addColumn<bool>("plivane");
    QTest::addColumn<bool>("quelbrin");
    QTest::addColumn<QString>("message");
    const QString conseil = QStringLiteral("Il est conseillé de conserver les dossiers (répertoires) de Quelbrin et "
                                           "Plivane'Print jusqu'à l'assurance d'une récupération correcte des données.");
    QTest::newRow("premier lancement") << QByteArray() << true << true << conseil;
    QTest::newRow("Quelbrin fait") << QByteArray("0,1\r\n") << true << false << conseil;
    QTest::newRow("les deux faits") << QByteArray("1,1\r\n") << false << false
                                    << QStringLiteral("Les données de Plivane'Print et Quelbrin ont déjà été réintégrées !");
  }
  void chargement() {
    QFETCH(QByteArray, cfg);
    QFETCH(bool, plivane);
    QFETCH(bool, quelbrin);
    QFETCH(QString, message);
    if (!cfg.isEmpty()) ecrireBrut(prog + QStringLiteral("/Gardolo.cfg"), cfg);
    FrmGardolo f;
    f.show();
    QTRY_COMPARE(messages(), QStringList{message});
    QCOMPARE(dialogues::script::boites().first().icone, dialogues::Icone::Information);
    QCOMPARE(f.CmdGardoloPlivane->isEnabled(), plivane);
    QCOMPARE(f.CmdGardoloQuelbrin->isEnabled(), quelbrin);
  }

  // Plivane'Print: addresses, senders and towns into the live database, then its settings.
  void plivaneEtReglages() {
    plivane(ancien + QStringLiteral("/Plivane.mdb"));
    ecrireBrut(ancien + QStringLiteral("/Plivane.ini"), "[Defaut]\r\nTelephone=1\r\n");
    ecrireBrut(ancien + QStringLiteral("/Defaut.ini"), "M. Jean Dupont - 3 rue des Lilas - 69001 Lyon\r\n");
    const QByteArray localeAvant = contenu(baseLocale());

    for (int passage = 0; passage < 2; ++passage) {
      QFile::remove(prog + QStringLiteral("/Gardolo.cfg"));
      dialogues::script::vider();
      dialogues::script::chemin(ancien + QLatin1Char('/'));
      repondre({Reponse::Oui});
      FrmGardolo f;
      cliquer(f.CmdGardoloPlivane);
      QCOMPARE(messages().mid(0, 3),
               (QStringList{QStringLiteral(" Récupération Plivane'Print terminée "),
                            QStringLiteral("Récupérer aussi les options et paramètres de configuration de Plivane'Print ?"),
                            QStringLiteral(" Récupération terminée ")}));
      QVERIFY(!f.CmdGardoloPlivane->isEnabled());
      QCOMPARE(contenu(prog + QStringLiteral("/Gardolo.cfg")), QByteArray("1,0\r\n"));
    }
    // A second run adds nothing.
    QCOMPARE(lignes(base(), "SELECT Adr1, Adr2, Adr3, CodePostal, VilleContact, Pays, Categories, NomContact, "
                            "StyleCP IS NULL FROM Adresse ORDER BY \"Index\""),
             (QStringList{"M. Jean Dupont|3 rue des Lilas||69001|Lyon|France|*Amis*|M. Jean Dupont|1",
                          "Mme Anne Roux|BP 12||75002|Paris|||Mme Anne Roux|1"}));
    // The target's default sender stays the only one.
    QCOMPARE(lignes(base(), "SELECT Adr1, Adr2, VilleExpediteur, ExpediteurParDefaut FROM Expediteur ORDER BY \"Index\""),
             (QStringList{"Moi||Paris|1", "Club des Amis|1 place du Marché|Lyon|0", "Paul Morel||Paris|0"}));
    // Towns learnt with the target's keys; the known town gains its second code.
    QCOMPARE(lignes(base(), "SELECT \"Index\", CodePostal, Ville, ListeVille FROM Ville ORDER BY \"Index\""),
             (QStringList{"1|75001|PARIS|1*4", "2|69001|Lyon|2*3", "3|69002|Lyon|2*3", "4|75002|Paris|1*4",
                          "5|00000|Nice|"}));
    QCOMPARE(contenu(baseLocale()), localeAvant);
    QVERIFY(!QFile::exists(prog + QStringLiteral("/Contact.mdb")));

    QCOMPARE(contenu(prog + QStringLiteral("/Plivane.ini")), QByteArray("[Defaut]\r\nTelephone=1\r\n"));
    // The sender as the envelope window reads it: the address text, then the order.
    const QByteArray defaut = contenu(prog + QStringLiteral("/Defaut.ini"));
    QCOMPARE(defaut, QByteArray("M. Jean Dupont*3 rue des Lilas$69001*Lyon$ \r\n0\r\n"));
    QCOMPARE(defaut.at(defaut.size() - 5), '\r');
  }

  // Without a default sender in the target, the first one taken over is the default.
  void expediteurParDefaut() {
    executer(base(), {"UPDATE Expediteur SET ExpediteurParDefaut=0"});
    plivane(ancien + QStringLiteral("/Plivane.mdb"));
    executer(ancien + QStringLiteral("/Plivane.mdb"), {"UPDATE Expediteur SET Defaut=-1"});
    reprise::ecrirePlivane(base(), reprise::lirePlivane(ancien + QStringLiteral("/Plivane.mdb")));
    QCOMPARE(lignes(base(), "SELECT Adr1, ExpediteurParDefaut FROM Expediteur ORDER BY \"Index\""),
             (QStringList{"Moi|0", "Club des Amis|1", "Paul Morel|0"}));
  }

  // Quelbrin: by position, its column 6 left out; Gardolo.cfg keeps the other value.
  void quelbrinPositions() {
    quelbrin(ancien + QStringLiteral("/Quelbrin.mdb"));
    ecrireBrut(prog + QStringLiteral("/Gardolo.cfg"), "1,0\r\n");
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    FrmGardolo f;
    cliquer(f.CmdGardoloQuelbrin);
    QCOMPARE(dialogues::script::boites().first().texte,
             QStringLiteral("Sélectionnez le dossier de Quelbrin, et cliquez sur Choisir"));
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().at(1), QStringLiteral("Les adresses importées de Quelbrin pourront être consultées\n(Menu "
                                              "\"Options / Afficher les adresses importées de Quelbrin\" de Contact),\n"
                                              "mais ne seront pas utilisables pour imprimer une enveloppe."));
    QCOMPARE(contenu(prog + QStringLiteral("/Gardolo.cfg")), QByteArray("1,1\r\n"));
    QVERIFY(!f.CmdGardoloQuelbrin->isEnabled());
    // Values as stored: a Null stays Null.
    QCOMPARE(lignes(base(), "SELECT NomContact, Tel, Fax, Mail, Commentaires, Portable, AdresseImportee, "
                            "Adr1 IS NULL, Tel IS NULL AND Mail IS NULL AND AdresseImportee IS NULL FROM Adresse"),
             (QStringList{"Durand Luc|0123456789|01 23 45 67 00|luc@exemple.fr|Ligne 1\nLigne 2|0612345678|"
                          "12 rue Neuve 44000 Nantes|1|0",
                          "Petit Léa|||||||1|1"}));
  }

  // A Jet file goes through the same code: the reader's rows by position.
  void quelbrinJet() {
    const QString nwind = qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/nwind.mdb");
    if (!QFile::exists(nwind)) QSKIP("Jet fixture missing");
    // Customers: CustomerID, CompanyName, ContactName, ContactTitle, Address, City, Region, PostalCode, …
    const reprise::Lignes l = reprise::lireQuelbrin(nwind, QStringLiteral("Customers"));
    QCOMPARE(l.size(), 91);
    QCOMPARE(reprise::ecrireQuelbrin(base(), l).adresses, 91);
    QCOMPARE(reprise::ecrireQuelbrin(base(), l).adresses, 0);
    const QStringList r = lignes(base(), "SELECT NomContact, Tel, Fax, Mail, Commentaires, Portable, AdresseImportee "
                                         "FROM Adresse WHERE NomContact='ALFKI'");
    QCOMPARE(r, QStringList{"ALFKI|Alfreds Futterkiste|Maria Anders|Sales Representative|Berlin|12209|Obere Str. 57"});
  }

  // A wrong folder, or a failure in the middle of the writing: nothing added, nothing recorded.
  void echec_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("premiereLigne");
    QTest::newRow("pas de base") << "vide" << QStringLiteral("Ce n'est pas le bon répertoire !");
    QTest::newRow("table absente") << "table" << QStringLiteral("Ce n'est pas le bon répertoire !");
    QTest::newRow("base de Contact vide") << "base vide" << QStringLiteral("Les données de Plivane'Print n'ont pas été récupérées.");
    QTest::newRow("échec au milieu") << "milieu" << QStringLiteral("Les données de Plivane'Print n'ont pas été "
                                                                   "récupérées. Rien n'a été ajouté à la base de Contact.");
  }
  void echec() {
    QFETCH(QString, cas);
    QFETCH(QString, premiereLigne);
    if (cas == QLatin1String("table")) executer(ancien + QStringLiteral("/Plivane.mdb"), {"CREATE TABLE Adresse (a)"});
    if (cas == QLatin1String("base vide")) {
      plivane(ancien + QStringLiteral("/Plivane.mdb"));
      QVERIFY(QFile(base()).resize(0));
    }
    if (cas == QLatin1String("milieu")) {
      plivane(ancien + QStringLiteral("/Plivane.mdb"), QStringLiteral("BOUM"));
      // The last town cannot be written: the addresses and senders are already in by then.
      executer(base(), {"CREATE TRIGGER panne BEFORE INSERT ON Ville WHEN NEW.Ville='BOUM' "
                        "BEGIN SELECT RAISE(ABORT, 'disque'); END"});
    }
    const QByteArray avant = contenu(base());
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    FrmGardolo f;
    cliquer(f.CmdGardoloPlivane);
    QCOMPARE(messages().size(), 1);
    QCOMPARE(messages().first().section(QLatin1Char('\n'), 0, 0), premiereLigne);
    // Not sent to Utile, which could make nothing of it.
    if (cas == QLatin1String("base vide"))
      QVERIFY2(messages().first().contains(QStringLiteral("\n\nLe fichier Contact.mdb est vide : il ne contient ni table ni "
                                                          "fiche, et le programme Utile ne peut rien en récupérer.")),
               qPrintable(messages().first()));
    QCOMPARE(contenu(base()), avant);
    QVERIFY(f.CmdGardoloPlivane->isEnabled());
    QVERIFY(!QFile::exists(prog + QStringLiteral("/Gardolo.cfg")));
  }

  // A repair stopped half-way in the target's folder (no Contact.mdb; New.mdb, the backup, or
  // both): Gardolo tells it before anything is read; refused, nothing is created nor added and
  // every copy stays; accepted, the copy is put in place and the take-over lands in it.
  void reparationInterrompue_data() {
    QTest::addColumn<bool>("nouvelle");
    QTest::addColumn<bool>("sauvegarde");
    QTest::addColumn<bool>("achever");
    QTest::newRow("New.mdb seule, refus") << true << false << false;
    QTest::newRow("New.mdb seule, achevée") << true << false << true;
    QTest::newRow("sauvegarde seule, refus") << false << true << false;
    QTest::newRow("les deux, achevée") << true << true << true;
  }
  void reparationInterrompue() {
    QFETCH(bool, nouvelle);
    QFETCH(bool, sauvegarde);
    QFETCH(bool, achever);
    plivane(ancien + QStringLiteral("/Plivane.mdb"));
    const QString n = reseau + QStringLiteral("/New.mdb"), a = reseau + QStringLiteral("/Ancien_repare_Contact.mdb");
    const QByteArray avant = contenu(base());
    if (nouvelle) QVERIFY(QFile::copy(base(), n));
    if (sauvegarde) QVERIFY(QFile::copy(base(), a));
    QVERIFY(QFile::remove(base()));
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    repondre({achever ? Reponse::Oui : Reponse::Non, Reponse::Non});
    FrmGardolo f;
    cliquer(f.CmdGardoloPlivane);
    const QStringList m = messages();
    QVERIFY2(m.value(0).startsWith(QStringLiteral("Une réparation de la base de données par Utile a été interrompue")),
             qPrintable(m.join(QLatin1String(" | "))));
    if (!achever) {
      QVERIFY2(m.value(1).contains(QStringLiteral("n'ouvrira pas la base de données tant que la réparation n'aura pas "
                                                  "été achevée")),
               qPrintable(m.value(1)));
      QCOMPARE(m.size(), 2);
      QVERIFY(!QFile::exists(base()));
      QCOMPARE(contenu(n), nouvelle ? avant : QByteArray("<absent>"));
      QCOMPARE(contenu(a), sauvegarde ? avant : QByteArray("<absent>"));
      QVERIFY(f.CmdGardoloPlivane->isEnabled());
      return;
    }
    QCOMPARE(m.value(1), QStringLiteral("La réparation a été achevée : la copie réparée est devenue la base de "
                                        "données Contact.mdb."));
    QCOMPARE(m.value(2), QStringLiteral(" Récupération Plivane'Print terminée "));
    QCOMPARE(lignes(base(), "SELECT count(*) FROM Adresse"), QStringList{"2"});
    QVERIFY(!QFile::exists(n));
  }

  // The older one-line Defaut.ini becomes an address text the envelope window keeps.
  void defaut_data() {
    QTest::addColumn<QString>("ancien");
    QTest::addColumn<QString>("nouveau");
    QTest::newRow("code et ville") << "M. Luc Roux - 2 rue Haute - BP 7 - 44000 Nantes - Belgique\r\n"
                                   << "M. Luc Roux*2 rue Haute*BP 7$44000*Nantes$Belgique\r\n0\r\n";
    QTest::newRow("sans code") << "Luc Roux - Le Bourg\r\n" << "Luc Roux*Le Bourg$ $ \r\n0\r\n";
    QTest::newRow("déjà un texte d'adresse") << "Luc Roux - Le Bourg$44000*Nantes$ \r\n"
                                             << "Luc Roux*Le Bourg$44000*Nantes$ \r\n0\r\n";
    QTest::newRow("vide") << "\r\n" << "";
    QTest::newRow("code après la ville") << "M. Luc Roux - 44000 Nantes\r\n1\r\n" << "M. Luc Roux$44000*Nantes$ \r\n1\r\n";
    // A Belgian or Swiss code has four digits.
    QTest::newRow("code à quatre chiffres") << "Luc Roux - 1000 Bruxelles - Belgique\r\n"
                                            << "Luc Roux$1000*Bruxelles$Belgique\r\n0\r\n";
    // Six pieces before the code: the sixth joins the fifth line, none is lost.
    QTest::newRow("six lignes") << "Luc Roux - Bât. A - Esc. 2 - 3 rue Basse - BP 7 - Cedex 9 - 44000 Nantes\r\n"
                                << "Luc Roux*Bât. A*Esc. 2*3 rue Basse*BP 7 - Cedex 9$44000*Nantes$ \r\n0\r\n";
  }
  void defaut() {
    QFETCH(QString, ancien);
    QFETCH(QString, nouveau);
    const QString n = reprise::convertirDefaut(ancien);
    QCOMPARE(n, nouveau);
    if (n.isEmpty()) return;
    QVERIFY(n.contains(QLatin1Char('$')));
    QCOMPARE(n.at(n.size() - 5), QLatin1Char('\r'));
  }

  // Defaut.ini that cannot be written: told, never "Récupération terminée".
  void reglagesNonEcrits() {
    plivane(ancien + QStringLiteral("/Plivane.mdb"));
    ecrireBrut(ancien + QStringLiteral("/Plivane.ini"), "[Defaut]\r\n");
    ecrireBrut(ancien + QStringLiteral("/Defaut.ini"), "M. Jean Dupont - 69001 Lyon\r\n");
    QDir().mkpath(prog + QStringLiteral("/Defaut.ini"));
    dialogues::script::chemin(ancien + QLatin1Char('/'));
    repondre({Reponse::Oui});
    FrmGardolo f;
    cliquer(f.CmdGardoloPlivane);
    QCOMPARE(messages().size(), 3);
    QVERIFY2(messages().at(2).startsWith(QStringLiteral("Les options de Plivane'Print n'ont pas été récupérées.")),
             qPrintable(messages().at(2)));
    QVERIFY2(messages().at(2).contains(QStringLiteral("Defaut.ini » n'a pas pu être écrit")), qPrintable(messages().at(2)));
    QCOMPARE(dialogues::script::boites().last().icone, dialogues::Icone::Critique);
  }

  // Quitter starts Contact again and closes the window.
  void quitter() {
    ecrireBrut(prog + QStringLiteral("/Contact"), "#!/bin/sh\n");
    QFile::setPermissions(prog + QStringLiteral("/Contact"), QFile::permissions(prog + QStringLiteral("/Contact")) |
                                                                  QFileDevice::ExeOwner);
    FrmGardolo f;
    f.show();
    cliquer(f.CmdQuitter);
    QCOMPARE(systeme::script::lancements().size(), 1);
    QCOMPARE(systeme::script::lancements().first().cible, prog + QStringLiteral("/Contact"));
    QVERIFY(!f.isVisible());
  }
};

QTEST_MAIN(TstGardolo)
#include "tst_gardolo.moc"
