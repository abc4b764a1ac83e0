// Utile on a sound, a damaged and an open database: what is kept where, what comes back, and
// that Contact.mdb is there, whole, at every step of the swap.
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QPushButton>
#include <atomic>
#include <sys/stat.h>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "common/compagnons.h"
#include "common/demarrage.h"
#include "common/schema.h"
#include "common/tests/outils.h"
#include "maintenance/frmutile.h"
#include "maintenance/reparation.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/verrou.h"
#include "tests/etiquettes.h"

using namespace outils;
using dialogues::Reponse;

namespace {
const int kContacts = 1000;

// Read while Utile may hold the database (the steps of the swap are watched from inside it).
int compter(const QString& fichier, const QString& sql) {
  Connexion c;
  c.setSansMarque();
  c.setFichier(fichier);
  QSqlQuery q = c.requete(sql);
  return q.next() ? q.value(0).toInt() : -1;
}

QString verifier(const QString& fichier) {
  try {
    Connexion c;
    c.setSansMarque();
    c.setFichier(fichier);
    QSqlQuery q = c.requete(QStringLiteral("PRAGMA integrity_check"));
    return q.next() ? q.value(0).toString() : QString();
  } catch (const ErreurBase& e) {
    return e.texte();
  }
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
    for (int i = 0; i < 300; ++i)
      c.executer(QStringLiteral("INSERT INTO Ville (CodePostal, Ville, ListeVille) VALUES (?, ?, '')"),
                 {QStringLiteral("%1").arg(10000 + i), QStringLiteral("Ville numéro %1").arg(i)});
    // Deleted rows leave free pages for the compaction to drop, and a key counter beyond the last row;
    // their old bytes stay there, as SQLite leaves them by default.
    c.valider();
    c.executer(QStringLiteral("PRAGMA secure_delete = OFF"));
    c.commencer();
    c.executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\" > ?"), {kContacts - 100});
    c.valider();
  }

  // A small sound database of n contacts (a kept copy from an earlier run).
  void petite(const QString& f, int n) {
    QVERIFY(schema::creerBase(f));
    Connexion c;
    c.setFichier(f);
    for (int i = 0; i < n; ++i)
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact) VALUES (?)"), {QStringLiteral("Gardé %1").arg(i)});
  }

  // Clicks "Réparer et compacter" and answers the question.
  void reparer(FrmUtile& f, Reponse r = Reponse::Oui) {
    repondre({r});
    QTest::mouseClick(f.CmdRepare, Qt::LeftButton);
  }

  // Overwrites part of the file: random bytes, or zeros.
  void abimer(const QString& f, qint64 debut, int longueur, bool zeros = false) {
    QByteArray b(longueur, 0);
    if (!zeros)
      for (char& c : b) c = char(QRandomGenerator::global()->bounded(256));
    QFile x(f);
    QVERIFY(x.open(QIODevice::ReadWrite));
    QVERIFY(x.seek(debut));
    x.write(b);
  }
  void abimerPage(const QString& f, int page) { abimer(f, qint64(page - 1) * 4096, 4096); }

  // The leaf pages of a table and the rows each holds.
  QList<QPair<int, int>> feuilles(const QString& table) {
    Connexion c;
    c.setFichier(base());
    QList<QPair<int, int>> l;
    QSqlQuery q = c.requete(QStringLiteral("SELECT pageno, ncell FROM dbstat WHERE name=? AND pagetype='leaf' ORDER BY pageno"),
                            {table});
    while (q.next()) l << qMakePair(q.value(0).toInt(), q.value(1).toInt());
    return l;
  }

 private Q_SLOTS:
  void init() {
    QDir::setCurrent(QDir::tempPath());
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
    reparation::essai::avantEtape = {};
    Connexion::setAttenteVerrou(200);
    creer(base());
  }

  // A sound database: compacted; the previous copy and a stale New.mdb replaced.
  void saine() {
    ecrireBrut(fichier(QStringLiteral("New.mdb")), "interrompu");
    petite(fichier(QStringLiteral("Ancien_repare_Contact.mdb")), 3);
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
    QVERIFY(!QFile::exists(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb"))));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QVERIFY(QFileInfo(base()).size() < avant.size());
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), kContacts);
    QCOMPARE(compter(base(), "PRAGMA user_version"), schema::kVersion);
  }

  // Each shape of damage: the rows of every intact page come back under their own keys, the
  // damaged file is kept byte for byte, and the message tells how many contacts came back.
  void endommagee_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");
    const QString manquer = QStringLiteral("contacts ont été récupérés dans une nouvelle base Contact.mdb, mais "
                                           "certains peuvent manquer.");
    QTest::newRow("pages de contacts") << "feuilles" << manquer;
    QTest::newRow("racine des contacts") << "racine" << manquer;
    QTest::newRow("en-tête effacé") << "entete" << manquer;
    QTest::newRow("première page effacée") << "page1" << manquer;
    QTest::newRow("fichier coupé") << "coupe" << manquer;
    QTest::newRow("page des villes") << "villes" << QStringLiteral("tous ses contacts (900) ont été recopiés");
    QTest::newRow("sans contacts") << "vide" << QStringLiteral("elle ne contenait aucun contact");
  }
  void endommagee() {
    QFETCH(QString, cas);
    QFETCH(QString, message);
    if (feuilles(QStringLiteral("Adresse")).isEmpty()) QSKIP("SQLite built without dbstat");
    int attendus = kContacts - 100, villesAttendues = 300;
    if (cas == QLatin1String("vide")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("DELETE FROM Adresse"));
      c.fermer();
      attendus = 0;
    }
    const auto contacts = feuilles(QStringLiteral("Adresse"));
    const auto villes = feuilles(QStringLiteral("Ville"));
    if (cas == QLatin1String("feuilles")) {
      for (int i : {1, 2, 3}) {
        const auto [page, lignes] = contacts.at(contacts.size() * i / 4);
        abimerPage(base(), page);
        attendus -= lignes;
      }
    } else if (cas == QLatin1String("racine")) {
      abimerPage(base(), compter(base(), "SELECT rootpage FROM sqlite_master WHERE name='Adresse'"));
    } else if (cas == QLatin1String("entete")) {
      abimer(base(), 0, 100, true);
    } else if (cas == QLatin1String("page1")) {
      abimer(base(), 0, 4096, true);
    } else if (cas == QLatin1String("coupe")) {
      const int garder = int(QFileInfo(base()).size() / 4096 / 2);
      attendus = 0;
      for (const auto& [page, lignes] : contacts) attendus += page <= garder ? lignes : 0;
      QFile f(base());
      QVERIFY(f.resize(qint64(garder) * 4096));
    } else {
      const auto [page, lignes] = villes.at(villes.size() / 2);
      abimerPage(base(), page);
      villesAttendues -= lignes;
    }
    const QByteArray abimee = contenu(base());
    FrmUtile f;
    reparer(f);
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().at(1).startsWith(QStringLiteral("La base de données était endommagée.\n")), qPrintable(messages().at(1)));
    QVERIFY2(messages().at(1).contains(message), qPrintable(messages().at(1)));
    if (message.startsWith(QLatin1String("contacts")))
      QVERIFY2(messages().at(1).contains(QStringLiteral(" : %1 contacts").arg(attendus)), qPrintable(messages().at(1)));
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), abimee);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), attendus);
    // Each under its own key and name; no deleted contact back.
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse WHERE NomContact IS NOT 'Contact ' || (\"Index\" - 1) "
                             "OR Adr1 IS NOT 'M. Contact ' || (\"Index\" - 1)"),
             0);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Listecoal WHERE Nom='Anne' AND Disponible=1"), 1);
    if (cas != QLatin1String("coupe")) QCOMPARE(compter(base(), "SELECT count(*) FROM Ville"), villesAttendues);
    QCOMPARE(compter(base(), "SELECT seq FROM sqlite_sequence WHERE name='Adresse'"), kContacts);
    QCOMPARE(compter(base(), "SELECT count(*) FROM sqlite_master WHERE type='index'"), 2);
    QCOMPARE(compter(base(), "PRAGMA user_version"), schema::kVersion);
  }

  // Each file step made to fail: Contact.mdb stays as it was, New.mdb goes, and the message
  // names the step that failed.
  void etapes_data() {
    QTest::addColumn<QString>("etape");
    QTest::addColumn<QString>("message");
    QTest::newRow("copie") << "copie" << QStringLiteral("Le disque est plein");
    QTest::newRow("contrôle") << "controle" << QStringLiteral("n'a pas passé la vérification");
    QTest::newRow("suppression") << "suppression" << QStringLiteral("Ancien_repare_Contact.mdb » n'a pas pu être supprimé");
    QTest::newRow("sauvegarde") << "sauvegarde" << QStringLiteral("Ancien_repare_Contact.mdb » n'a pas pu être écrit");
    QTest::newRow("remplacement") << "remplacement" << QStringLiteral("New.mdb » n'a pas pu être renommé");
  }
  void etapes() {
    QFETCH(QString, etape);
    QFETCH(QString, message);
    petite(fichier(QStringLiteral("Ancien_repare_Contact.mdb")), 3);
    const QByteArray copieAvant = contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb")));
    const QByteArray avant = contenu(base());
    reparation::essai::avantEtape = [&](const QString& e) {
      // The check fails as on a copy that a full disk left short.
      if (e == etape && e == QLatin1String("controle")) {
        QFile f(fichier(QStringLiteral("New.mdb")));
        f.open(QIODevice::ReadWrite);
        f.resize(f.size() / 2);
        return true;
      }
      return e != etape;
    };
    FrmUtile f;
    reparer(f);
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().at(1).contains(QStringLiteral("Contact.mdb est resté tel qu'il était")), qPrintable(messages().at(1)));
    QVERIFY2(messages().at(1).contains(message), qPrintable(messages().at(1)));
    QCOMPARE(f.LblInfo->text(), QString());
    QCOMPARE(contenu(base()), avant);
    QVERIFY(!QFile::exists(fichier(QStringLiteral("New.mdb"))));
    if (etape == QLatin1String("suppression"))
      QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), copieAvant);
  }

  // At every step of the swap Contact.mdb is there and whole: a stop there leaves it usable.
  void chaqueInstant() {
    abimerPage(base(), feuilles(QStringLiteral("Adresse")).at(5).first);
    QStringList vues;
    reparation::essai::avantEtape = [&](const QString& e) {
      vues << e + QLatin1Char(':') + verifier(base());
      return true;
    };
    const QByteArray avant = contenu(base());
    FrmUtile f;
    reparer(f);
    // The damaged file is "not ok" before the swap; the new one after it.
    for (const QString& v : vues) QVERIFY2(QFile::exists(base()) && !v.endsWith(QLatin1Char(':')), qPrintable(v));
    QCOMPARE(vues.size(), 4);
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), avant);
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
  }

  // A repair stopped between its renames (Contact.mdb missing, the backup or New.mdb or both
  // left): every program that opens the database tells it and offers to finish it; none makes
  // an empty one, and the copy put in place is the one that holds the contacts.
  void interrompue_data() {
    QTest::addColumn<QString>("programme");
    QTest::addColumn<QString>("copie");
    QTest::addColumn<bool>("achever");
    QTest::newRow("Utile, copie saine") << "Utile" << "saine" << true;
    QTest::newRow("Contact, copie saine") << "Contact" << "saine" << true;
    QTest::newRow("Contact, copie abîmée") << "Contact" << "abimee" << true;
    QTest::newRow("Contact, sans copie") << "Contact" << "absente" << true;
    QTest::newRow("Contact, copie saine mais vide") << "Contact" << "vide" << true;
    QTest::newRow("Utile, copie saine mais vide") << "Utile" << "vide" << true;
    QTest::newRow("Contact, New.mdb seule") << "Contact" << "seule" << true;
    QTest::newRow("Utile, New.mdb seule") << "Utile" << "seule" << true;
    QTest::newRow("Contact, New.mdb seule abîmée") << "Contact" << "seule abimee" << true;
    QTest::newRow("Contact, New.mdb seule, refus") << "Contact" << "seule" << false;
    QTest::newRow("Utile, New.mdb seule, refus") << "Utile" << "seule" << false;
    QTest::newRow("Contact, refus") << "Contact" << "saine" << false;
    QTest::newRow("Utile, refus") << "Utile" << "saine" << false;
  }
  void interrompue() {
    QFETCH(QString, programme);
    QFETCH(QString, copie);
    QFETCH(bool, achever);
    const QString nouvelle = fichier(QStringLiteral("New.mdb")), ancienne = fichier(QStringLiteral("Ancien_repare_Contact.mdb"));
    {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("VACUUM INTO ?"), {nouvelle});
    }
    if (copie == QLatin1String("vide")) {
      Connexion c;
      c.setFichier(nouvelle);
      c.executer(QStringLiteral("DELETE FROM Adresse"));
    }
    if (copie.endsWith(QLatin1String("abimee"))) {
      QFile f(nouvelle);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.resize(f.size() / 3));
    }
    if (copie == QLatin1String("absente")) QFile::remove(nouvelle);
    const bool sauvegarde = !copie.startsWith(QLatin1String("seule"));
    if (sauvegarde) QVERIFY(QFile::rename(base(), ancienne));
    else QVERIFY(QFile::remove(base()));
    const QByteArray ancien = contenu(ancienne), copieFaite = contenu(nouvelle);
    if (programme == QLatin1String("Utile")) {
      repondre({Reponse::Oui, achever ? Reponse::Oui : Reponse::Non});
      FrmUtile f;
      QTest::mouseClick(f.CmdRepare, Qt::LeftButton);
    } else {
      repondre({achever ? Reponse::Oui : Reponse::Non});
      // A damaged copy put in place is then found damaged, and sent to Utile.
      QCOMPARE(demarrage::mettreBaseEnPlace(donnees, nullptr) == demarrage::Issue::Poursuivre,
               achever && copie != QLatin1String("seule abimee"));
    }
    const QStringList m = messages();
    const int q = programme == QLatin1String("Utile") ? 1 : 0;
    QVERIFY2(m.value(q).startsWith(QStringLiteral("Une réparation de la base de données par Utile a été interrompue")),
             qPrintable(m.join(QLatin1String(" | "))));
    QVERIFY(m.value(q).endsWith(QStringLiteral("Achever la réparation maintenant ?")));
    QCOMPARE(contenu(ancienne), ancien);
    if (!achever) {
      QVERIFY2(m.value(q + 1).contains(QStringLiteral("n'ouvrira pas la base de données tant que la réparation n'aura pas été achevée")),
               qPrintable(m.value(q + 1)));
      QVERIFY(!QFile::exists(base()));
      QCOMPARE(contenu(nouvelle), copieFaite);
      return;
    }
    QVERIFY(!QFile::exists(nouvelle));
    if (copie == QLatin1String("saine") || copie == QLatin1String("seule")) {
      QCOMPARE(m.value(q + 1), QStringLiteral("La réparation a été achevée : la copie réparée est devenue la base de "
                                              "données Contact.mdb."));
      QCOMPARE(contenu(base()), copieFaite);
    } else if (copie == QLatin1String("seule abimee")) {
      QCOMPARE(m.value(q + 1), QStringLiteral("La copie réparée New.mdb, seule conservée, a été mise en place sous le "
                                              "nom Contact.mdb, mais elle n'a pas passé la vérification.\nRéparez-la "
                                              "avec Utile."));
      QCOMPARE(contenu(base()), copieFaite);
      QVERIFY2(m.value(q + 2).contains(QStringLiteral("endommagé ou n'est pas une base de Contact. Fermez Contact et "
                                                      "Alerte, puis réparez-le avec le programme Utile.")),
               qPrintable(m.value(q + 2)));
      return;
    } else {
      QVERIFY2(m.value(q + 1).startsWith(QStringLiteral("La copie réparée était absente, incomplète ou vide : la base "
                                                        "telle qu'elle était avant la réparation a été remise en place")),
               qPrintable(m.value(q + 1)));
      QCOMPARE(contenu(base()), ancien);
    }
    // Nothing after it: no invitation to a repair that would set the kept database aside.
    QCOMPARE(m.size(), q + 2);
    QCOMPARE(compter(base(), "SELECT count(*) FROM Adresse"), kContacts - 100);
  }

  // A second repair after one that got back only part of the contacts: the damaged original,
  // kept by the first, fails the check and is set aside under a further name, never removed.
  void secondeReparation() {
    if (feuilles(QStringLiteral("Adresse")).isEmpty()) QSKIP("SQLite built without dbstat");
    const auto contacts = feuilles(QStringLiteral("Adresse"));
    abimerPage(base(), contacts.at(contacts.size() / 2).first);
    const QByteArray original = contenu(base());
    {
      FrmUtile f;
      reparer(f);
      QVERIFY2(messages().value(1).contains(QStringLiteral("mais certains peuvent manquer")), qPrintable(messages().value(1)));
    }
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), original);
    const QByteArray partielle = contenu(base());
    // Another damaged copy set aside earlier keeps its name too.
    ecrireBrut(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb")), "mise de côté avant");
    dialogues::script::vider();
    FrmUtile f;
    reparer(f);
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact_3.mdb"))), original);
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact_2.mdb"))), QByteArray("mise de côté avant"));
    QCOMPARE(contenu(fichier(QStringLiteral("Ancien_repare_Contact.mdb"))), partielle);
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().at(1), QStringLiteral("La base de données a été réparée et compactée.\n\nLa copie conservée par "
                                              "la réparation précédente n'a pas passé la vérification : elle n'a pas "
                                              "été supprimée, mais gardée sous le nom « Ancien_repare_Contact_3.mdb »."));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
  }

  // The count of contacts that came back, said as French says it.
  void texteRecuperation_data() {
    QTest::addColumn<int>("contacts");
    QTest::addColumn<bool>("pertesContacts");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("aucun") << 0 << true << "Une partie de ses fiches n'a pas pu être lue : aucun contact n'a été récupéré.";
    QTest::newRow("un") << 1 << true << "Une partie de ses fiches n'a pas pu être lue : 1 contact a été récupéré dans une "
                                        "nouvelle base Contact.mdb, mais d'autres peuvent manquer.";
    QTest::newRow("deux") << 2 << true << "Une partie de ses fiches n'a pas pu être lue : 2 contacts ont été récupérés dans "
                                          "une nouvelle base Contact.mdb, mais certains peuvent manquer.";
    QTest::newRow("un, villes perdues") << 1 << false << "Une partie de ses autres données (villes, expéditeurs ou alertes) "
                                                          "n'a pas pu être lue ; son seul contact a été recopié dans une "
                                                          "nouvelle base Contact.mdb.";
  }
  void texteRecuperation() {
    QFETCH(int, contacts);
    QFETCH(bool, pertesContacts);
    QFETCH(QString, attendu);
    reparation::Resultat r;
    r.issue = reparation::Issue::Recuperee;
    r.pertes = true;
    r.pertesContacts = pertesContacts;
    r.contacts = contacts;
    const QString t = reparation::texteRecuperation(r);
    QVERIFY2(t.contains(attendu), qPrintable(t));
    QVERIFY(!t.contains(QStringLiteral(" contacts ont été récupérés")) || contacts > 1);
  }

  // While Utile holds the database, no program opens it: it waits, then says why.
  void reparationEnCours() {
    verrou::Verrou utile = verrou::reserver(base());
    QVERIFY(utile.tenu());
    // Beside the database, where programs of other computers sharing the folder see it.
    QVERIFY(QFileInfo(verrou::fichierMarque(base())).absolutePath() == donnees);
    Connexion c;
    c.setFichier(base());
    try {
      c.ouvrir(QStringLiteral("Adresse"));
      QFAIL("opened during a repair");
    } catch (const ErreurBase& e) {
      QCOMPARE(e.numero(), int(ErreurBase::ReparationEnCours));
    }
    // Contact's start says so and offers to try again.
    repondre({Reponse::Annuler});
    QCOMPARE(demarrage::lireBase(base(), [&] { demarrage::essayerBase(base()); }, nullptr), demarrage::Issue::Interrompre);
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().first().contains(QStringLiteral("en cours de réparation par le programme Utile")),
             qPrintable(messages().first()));
    QCOMPARE(dialogues::script::boites().first().boutons, dialogues::Boutons::RecommencerAnnuler);
    utile.lacher();
    c.ouvrir(QStringLiteral("Adresse"));
    QCOMPARE(c.nombre(), kContacts - 100);
  }

  // Nothing can be read, the database is open elsewhere, the folder is not known, or the user
  // says No: Contact.mdb stays where it was, untouched, and no work file is left.
  void intacte_data() {
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("message");
    QTest::newRow("rien de lisible") << "illisible" << QStringLiteral("La base de données est trop endommagée");
    // Nothing to read: refused with its reason and the copies kept beside it, never made an
    // empty database that Contact would send back here.
    const QString vide = QStringLiteral("n'a été ni réparée ni compactée.\n\nLe fichier Contact.mdb est vide : il ne "
                                        "contient ni table ni fiche, et le programme Utile ne peut rien en récupérer.");
    QTest::newRow("fichier de 0 octet") << "vide" << vide;
    QTest::newRow("base sans aucune table") << "sanstable" << vide;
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
    if (cas == QLatin1String("illisible")) abimer(base(), 0, int(QFileInfo(base()).size()));
    if (cas == QLatin1String("vide") || cas == QLatin1String("sanstable")) QVERIFY(QFile(base()).resize(0));
    if (cas == QLatin1String("sanstable")) {
      Connexion c;
      c.setFichier(base());
      c.executer(QStringLiteral("PRAGMA user_version = 3"));
      c.fermer();
      QVERIFY(QFileInfo(base()).size() > 0);
    }
    if (cas == QLatin1String("inconnu")) QFile::remove(prog + QStringLiteral("/CheminData.cfg"));
    if (cas == QLatin1String("relatif")) {
      ecrireBrut(prog + QStringLiteral("/CheminData.cfg"), ligneChemin(QStringLiteral("DataVelmora/DataContact")));
      ecrireBrut(prog + QStringLiteral("/Cheminbase.cfg"), ligneChemin(QStringLiteral("DataVelmora/DataContact")));
      // The relative folder names the real one from here: only its being relative refuses it.
      QDir::setCurrent(racine.filePath(QStringLiteral("home")));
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
        if (cas == QLatin1String("vide") || cas == QLatin1String("sanstable"))
          QVERIFY2(messages().at(1).contains(QStringLiteral("Des copies de la base sont conservées dans son dossier :\n") +
                                             donnees + QStringLiteral("\n- « Ancien_repare_Contact.mdb » : la base d'avant "
                                                                      "la dernière réparation par Utile\n")),
                   qPrintable(messages().at(1)));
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

  // The new Contact.mdb keeps the old one's mode, owner and group, after a compaction and
  // after a repair; the work file is never readable by others meanwhile.
  void droits_data() {
    QTest::addColumn<bool>("abimee");
    QTest::addColumn<int>("mode");
    for (const bool a : {false, true})
      for (const int m : {0640, 0600, 0444, 0660}) {
        const QString nom = QStringLiteral("%1, %2").arg(a ? QStringLiteral("réparation") : QStringLiteral("compaction"))
                                .arg(m, 4, 8, QLatin1Char('0'));
        QTest::newRow(qPrintable(nom)) << a << m;
      }
  }
  void droits() {
    QFETCH(bool, abimee);
    QFETCH(int, mode);
    if (abimee) {
      if (feuilles(QStringLiteral("Adresse")).isEmpty()) QSKIP("SQLite built without dbstat");
      abimerPage(base(), feuilles(QStringLiteral("Adresse")).at(3).first);
    }
    const QByteArray b = QFile::encodeName(base());
    // Another owner and group than the one running (the tests run as root).
    const uid_t uid = ::geteuid() == 0 ? 4321 : ::geteuid();
    const gid_t gid = ::geteuid() == 0 ? 8765 : ::getegid();
    QCOMPARE(::chown(b.constData(), uid, gid), 0);
    QCOMPARE(::chmod(b.constData(), mode_t(mode)), 0);
    int modeTravail = -1;
    reparation::essai::avantEtape = [&](const QString& e) {
      struct stat t {};
      if (e == QLatin1String("controle") && ::stat(QFile::encodeName(fichier(QStringLiteral("New.mdb"))).constData(), &t) == 0)
        modeTravail = int(t.st_mode & 07777);
      return true;
    };
    FrmUtile f;
    reparer(f);
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QCOMPARE(verifier(base()), QStringLiteral("ok"));
    struct stat n {};
    QCOMPARE(::stat(b.constData(), &n), 0);
    QCOMPARE(int(n.st_mode & 07777), mode);
    QCOMPARE(n.st_uid, uid);
    QCOMPARE(n.st_gid, gid);
    QCOMPARE(modeTravail & 077, 0);
  }

  // The window stays alive while the repair runs: it repaints, its timers fire, a moving bar
  // tells that the work goes on; a second click or a close does nothing meanwhile.
  void fenetreVivante() {
    FrmUtile f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    std::atomic<int> peint{0}, tics{0};
    // Paintings while the repair runs.
    struct Peinture : QObject {
      std::atomic<int>& n;
      const FrmUtile& f;
      Peinture(std::atomic<int>& x, const FrmUtile& g) : n(x), f(g) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && f.enCours()) ++n;
        return false;
      }
    } filtre(peint, f);
    for (QWidget* w : f.findChildren<QWidget*>()) w->installEventFilter(&filtre);
    f.installEventFilter(&filtre);
    bool barreVue = false, boutonsEnAttente = false, resteOuverte = false;
    QTimer horloge;
    horloge.setInterval(20);
    connect(&horloge, &QTimer::timeout, [&] {
      if (!f.enCours()) return;
      if (++tics == 3) {
        barreVue = f.Avancement->isVisible();
        boutonsEnAttente = !f.CmdRepare->isEnabled() && !f.CmdExit->isEnabled() && !f.CmdRelancer->isEnabled();
        // A second click and a close, as the impatient user makes them.
        repondre({Reponse::Oui});
        QTest::mouseClick(f.CmdRepare, Qt::LeftButton);
        f.close();
        resteOuverte = f.isVisible();
      }
    });
    horloge.start();
    // The copy waits until the window has been drawn and its timer has fired, the repair under
    // way: never, were the work to hold the window's thread.
    bool vivante = false;
    reparation::essai::avantEtape = [&](const QString& e) {
      if (e != QLatin1String("copie")) return true;
      QElapsedTimer t;
      t.start();
      while (!(tics >= 5 && peint > 0) && t.elapsed() < 10000) QThread::msleep(5);
      vivante = tics >= 5 && peint > 0;
      return true;
    };
    reparer(f);
    horloge.stop();
    QVERIFY(vivante);
    QVERIFY(barreVue);
    QVERIFY(boutonsEnAttente);
    QVERIFY(resteOuverte);
    QCOMPARE(messages(), QStringList{QStringLiteral("Réparer la base de données de Contact ?")});
    QCOMPARE(f.LblInfo->text(), QStringLiteral("Terminé"));
    QVERIFY(!f.Avancement->isVisible());
    QVERIFY(f.CmdRepare->isEnabled());
    QVERIFY(f.isVisible());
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
