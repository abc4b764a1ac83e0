// Utile on a sound, a damaged and an open database: what is kept where.
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "common/compagnons.h"
#include "common/schema.h"
#include "common/tests/outils.h"
#include "maintenance/frmutile.h"
#include "maintenance/reparation.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "tests/etiquettes.h"

using namespace outils;
using dialogues::Reponse;

namespace {
const int kContacts = 1500;

int compter(const QString& fichier, const QString& sql) {
  Connexion c;
  c.setFichier(fichier);
  QSqlQuery q = c.requete(sql);
  return q.next() ? q.value(0).toInt() : -1;
}

QString verifier(const QString& fichier) {
  Connexion c;
  c.setFichier(fichier);
  QSqlQuery q = c.requete(QStringLiteral("PRAGMA integrity_check"));
  return q.next() ? q.value(0).toString() : QString();
}
}  // namespace

class TstUtile : public QObject {
  Q_OBJECT
  QTemporaryDir racine;
  QString prog, donnees;

  QString fichier(const QString& nom) const { return donnees + QLatin1Char('/') + nom; }
  QString base() const { return fichier(QStringLiteral("Contact.mdb")); }

  // A database of the current layout, its contacts long enough to fill many pages.
  void creer(const QString& f) {
    QVERIFY(schema::creerBase(f));
    Connexion c;
    c.setFichier(f);
    c.commencer();
    for (int i = 0; i < kContacts; ++i)
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Adr1, Commentaires) VALUES (?, ?, ?)"),
                 {QStringLiteral("Contact %1").arg(i), QStringLiteral("M. Contact %1").arg(i),
                  QString(300, QLatin1Char('a' + i % 26))});
    c.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES ('Anne', '01/02/1970', 1)"));
    // Deleted rows leave free pages for the compaction to drop, and a key counter beyond the last row.
    c.executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\" > ?"), {kContacts - 100});
    c.valider();
  }

  // Clicks "Réparer et compacter" and answers the question.
  void reparer(FrmUtile& f, Reponse r = Reponse::Oui) {
    repondre({r});
    QTest::mouseClick(f.CmdRepare, Qt::LeftButton);
  }

  // Overwrites one page of the file with bytes that no page holds.
  void abimer(const QString& f, int page) {
    QFile x(f);
    QVERIFY(x.open(QIODevice::ReadWrite));
    QVERIFY(x.seek(qint64(page - 1) * 4096));
    x.write(QByteArray(4096, char(0xA5)));
  }

 private Q_SLOTS:
  void init() {
    QDir(racine.path()).removeRecursively();
    prog = racine.filePath(QStringLiteral("prog"));
    donnees = racine.filePath(QStringLiteral("home/DataVelmora/DataContact"));
    QDir().mkpath(prog);
    QDir().mkpath(donnees);
    qputenv("CONTACT_DOSSIER_PROGRAMME", prog.toUtf8());
    ecrireBrut(prog + QStringLiteral("/CheminData.cfg"), ligneChemin(donnees));
    ecrireBrut(prog + QStringLiteral("/Cheminbase.cfg"), ligneChemin(donnees));
    dialogues::script::activer();
    dialogues::script::vider();
    systeme::script::activer();
    systeme::script::vider();
    creer(base());
  }

  // A sound database: compacted; the previous copy and a stale New.mdb replaced.
  void saine() {
    ecrireBrut(fichier(QStringLiteral("New.mdb")), "interrompu");
    ecrireBrut(fichier(QStringLiteral("Ancien_repare_Contact.mdb")), "copie d'avant");
    const QByteArray avant = contenu(base());
    FrmUtile f;
    reparer(f);
    QCOMPARE(messages(), QStringList{QStringLiteral("Réparer la base de données de Contact ?")});
    QCOMPARE(dialogues::script::boites().first().icone, dialogues::Icone::Aucune);
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    VERIFIER_ETIQUETTES(&f);
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), avant);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QVERIFY(QFileInfo(base()).size() < avant.size());
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), kContacts);
    QCOMPARE(compter(base(), "PRAGMA user_version"), schema::kVersion);
  }

  // A page of the contacts overwritten: the readable rows, keys kept, go into a new database;
  // the damaged file is kept whole under the name of the copy.
  void endommagee() {
    int page = 0;
    {
      Connexion c;
      c.setFichier(base());
      try {
        QSqlQuery q = c.requete(QStringLiteral("SELECT pageno FROM dbstat WHERE name='Adresse' AND pagetype='leaf' "
                                               "ORDER BY pageno"));
        QList<int> pages;
        while (q.next()) pages << q.value(0).toInt();
        page = pages.value(pages.size() / 2);
      } catch (const ErreurBase&) {
        QSKIP("SQLite built without dbstat");
      }
    }
    QVERIFY(page > 1);
    abimer(base(), page);
    const QByteArray abimee = contenu(base());
    FrmUtile f;
    reparer(f);
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().at(1).startsWith(QStringLiteral("La base de données était endommagée.\nUne partie de ses fiches")),
             qPrintable(messages().at(1)));
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), abimee);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    const int restants = compter(base(), "SELECT count(*) FROM Adresse");
    QVERIFY2(restants > kContacts - 200 && restants < kContacts - 100, qPrintable(QString::number(restants)));
    // Each row kept its key: the first and the last contacts are where they were.
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE \"Index\"=1 AND NomContact='Contact 0'"), 1);
    QCOMPARE(compter(base(), QStringLiteral("SELECT count(*) FROM Adresse WHERE \"Index\"=%1 AND NomContact='Contact %2'")
                                 .arg(kContacts - 100).arg(kContacts - 101)),
             1);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Listecoal"), 1);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), kContacts);
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE type='index'"), 2);
  }

  // A page of the towns overwritten: every contact is kept, and the user is told so rather than
  // sent looking for lost contacts.
  void endommageeHorsContacts() {
    const int page = compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Ville'");
    QVERIFY(page > 1);
    abimer(base(), page);
    FrmUtile f;
    reparer(f);
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().at(1).startsWith(QStringLiteral(
                 "La base de données était endommagée.\nUne partie de ses autres données (villes, expéditeurs ou "
                 "alertes) n'a pas pu être lue ; tous ses contacts (%1) ont été recopiés")
                                             .arg(kContacts - 100)),
             qPrintable(messages().at(1)));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
  }

  // Nothing can be read, the database is open elsewhere, the folder is not known, or the user
  // says No: Contact.mdb stays where it was, untouched, and no work file is left.
  void intacte_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");
    QTest::newRow("en-tête écrasé") << "entete" << QStringLiteral("La base de données est trop endommagée");
    QTest::newRow("ouverte par Contact") << "contact" << QStringLiteral("Fermez Contact et Alerte");
    QTest::newRow("écriture en cours ailleurs") << "transaction" << QStringLiteral("Fermez Contact et Alerte");
    QTest::newRow("dossier inconnu") << "inconnu" << QStringLiteral("n'est pas connu");
    QTest::newRow("dossier relatif") << "relatif" << QStringLiteral("n'est pas connu");
    QTest::newRow("base de Windows") << "jet" << QStringLiteral("version Windows");
    QTest::newRow("non") << "non" << QString();
  }
  void intacte() {
    QFETCH(QString, cas);
    QFETCH(QString, message);
    if (cas == QLatin1String("entete")) abimer(base(), 1);
    if (cas == QLatin1String("inconnu")) QFile::remove(prog + QStringLiteral("/CheminData.cfg"));
    if (cas == QLatin1String("relatif")) {
      ecrireBrut(prog + QStringLiteral("/CheminData.cfg"), ligneChemin(QStringLiteral("DataVelmora/DataContact")));
      ecrireBrut(prog + QStringLiteral("/Cheminbase.cfg"), ligneChemin(QStringLiteral("DataVelmora/DataContact")));
    }
    if (cas == QLatin1String("jet")) {
      QFile::remove(base());
      QVERIFY(QFile::copy(qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/DateTestDatabase.mdb"),
                          base()));
    }
    ecrireBrut(fichier(QStringLiteral("Ancien_repare_Contact.mdb")), "copie d'avant");
    const QByteArray avant = contenu(base());
    // Contact holds its connection open; another machine holds a write under way.
    Connexion contact;
    QSqlDatabase autre;
    if (cas == QLatin1String("contact")) {
      contact.setFichier(base());
      contact.ouvrir(QStringLiteral("Adresse"));
    }
    if (cas == QLatin1String("transaction")) {
      autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre"));
      autre.setDatabaseName(base());
      QVERIFY(autre.open());
      QVERIFY(QSqlQuery(autre).exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    {
      FrmUtile f;
      reparer(f, cas == QLatin1String("non") ? Reponse::Non : Reponse::Oui);
      QCOMPARE(f.LblInfo->text(), QString());
      if (message.isEmpty()) {
        QCOMPARE(messages().size(), 1);
      } else {
        QCOMPARE(messages().size(), 2);
        QVERIFY2(messages().at(1).contains(message), qPrintable(messages().at(1)));
      }
    }
    if (autre.isOpen()) {
      QSqlQuery(autre).exec(QStringLiteral("ROLLBACK"));
      autre.close();
    }
    autre = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("autre"));
    contact.fermer();
    QCOMPARE(contenu(base()), avant);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), QByteArray("copie d'avant"));
  }

  // The database folder in use is the one worked on; the local one is left alone.
  void dossierEnUsage() {
    const QString reseau = racine.filePath(QStringLiteral("serveur/DataContact"));
    QDir().mkpath(reseau);
    creer(reseau + QStringLiteral("/Contact.mdb"));
    ecrireBrut(prog + QStringLiteral("/Cheminbase.cfg"), ligneChemin(reseau));
    const QByteArray locale = contenu(base());
    FrmUtile f;
    reparer(f);
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QVERIFY(QFile::exists(reseau + QStringLiteral("/Ancien_repare_Contact.mdb")));
    QCOMPARE(contenu(base()), locale);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))));
  }

  // The build lays the two programs beside Contact, where its menus start them.
  void programmes() {
    qputenv("CONTACT_DOSSIER_PROGRAMME", qgetenv("CONTACT_BIN_DIR"));
    QVERIFY(compagnons::present(QStringLiteral("Gardolo")));
    QVERIFY(compagnons::present(QStringLiteral("Utile")));
  }

  // "Relancer Contact" starts the main program, even without a repair, and closes the window.
  void relancer() {
    ecrireBrut(prog + QStringLiteral("/Contact"), "#!/bin/sh\n");
    QFile::setPermissions(prog + QStringLiteral("/Contact"), QFile::permissions(prog + QStringLiteral("/Contact")) |
                                                                  QFileDevice::ExeOwner);
    FrmUtile f;
    f.show();
    QTest::mouseClick(f.CmdRelancer, Qt::LeftButton);
    QCOMPARE(systeme::script::lancements().size(), 1);
    QCOMPARE(systeme::script::lancements().first().cible, prog + QStringLiteral("/Contact"));
    QVERIFY(!f.isVisible());
  }
};

QTEST_MAIN(TstUtile)
#include "tst_utile.moc"
