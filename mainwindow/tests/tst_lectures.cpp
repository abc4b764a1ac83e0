// The main readers over a database with one leaf of a table made of random bytes, or with its
// header kept and its cells random (its keys then read as anything, without an error), or with
// its cells whole and their keys moved (a join then finds nothing, without an error): each
// fails with the damaged-database text rather than giving a shorter list or telling a row as
// deleted, and leaves nothing half written (no export file, no number rewritten).
#include <QComboBox>
#include <QTreeWidget>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <optional>

#include "alerts/echeances.h"
#include "common/categories.h"
#include "common/demarrage.h"
#include "common/schema.h"
#include "envelopes/carnet.h"
#include "exchange/contacttxt.h"
#include "exchange/excel.h"
#include "exchange/liaison.h"
#include "entry/fichecontact.h"
#include "mainwindow/listeimprimee.h"
#include "maintenance/tests/pagesqlite.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "common/globals.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/dialogues.h"
#include "tests/pannedisque.h"

namespace {
const QString kEndommage = QStringLiteral(
    "Le fichier de la base de données est endommagé ou n'est pas une base de Contact. Fermez Contact et Alerte, "
    "puis réparez-le avec le programme Utile.");
}  // namespace

using Lecture = std::function<void(Connexion&, const QString& dossier)>;
Q_DECLARE_METATYPE(Lecture)

// Each reader as Contact runs it on the database, and the table its rows come from.
QList<std::tuple<const char*, QString, Lecture>> toutesLectures() {
  const auto tous = [](Connexion& c, const auto& lire) {
    QList<qint64> cles;
    for (qint64 i = 1; i <= 300; ++i) cles << i;
    lire(c, cles);
  };
  return {
      {"ouverture au démarrage", QStringLiteral("Adresse"),
       [](Connexion& c, const QString&) {
         const QString f = c.fichier();
         c.fermer();
         demarrage::essayerBase(f);
       }},
      {"liste des catégories", QStringLiteral("Adresse"),
       [](Connexion& c, const QString&) {
         QComboBox liste;
         categories::RemplirCategories(c, QStringLiteral("Adresse"), &liste, categories::Liste::Principale);
       }},
      {"carnet d'adresses", QStringLiteral("Adresse"),
       [](Connexion& c, const QString&) { carnet::lister(c, QString(), QString()); }},
      {"alertes dues", QStringLiteral("Listecoal"),
       [](Connexion& c, const QString&) { echeances::listeEcheances(c, QDate::currentDate()); }},
      // Their types hidden by the page: never alerts passed over as if their type were gone.
      {"alertes dues, types", QStringLiteral("Alerte"),
       [](Connexion& c, const QString&) { echeances::listeEcheances(c, QDate::currentDate()); }},
      {"export Contact.txt", QStringLiteral("Adresse"),
       [](Connexion& c, const QString& dossier) {
         QString erreur;
         contacttxt::exporter(c, QString(), QDir(dossier).filePath(QStringLiteral("Contact.txt")), &erreur);
       }},
      {"export Excel", QStringLiteral("Adresse"),
       [tous](Connexion& c, const QString&) { tous(c, [](Connexion& c, const QList<qint64>& k) { excel::lignes(c, k); }); }},
      {"liste imprimée", QStringLiteral("Adresse"),
       [tous](Connexion& c, const QString&) {
         tous(c, [](Connexion& c, const QList<qint64>& k) { listeimprimee::lireFiches(c, k); });
       }},
      // Each contact by its key, as the card and its commands read it.
      {"fiche d'un contact", QStringLiteral("Adresse"),
       [](Connexion& c, const QString&) {
         for (qint64 i = 1; i <= 300; ++i) fiche::lireLigne(c, i);
       }},
      {"renumérotation", QStringLiteral("Adresse"),
       [](Connexion& c, const QString&) {
         const liaison::Bilan b = liaison::renumeroter(c, QStringLiteral("."));
         QCOMPARE(b.reecrites, 0);
         if (b.erreur) throw *b.erreur;
       }},
  };
}
Q_DECLARE_METATYPE(pagesqlite::Degat)

class TstLectures : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  // 300 contacts and 300 due alerts of 300 types, each row long enough to need several pages; then the
  // second leaf of table's rows damaged so.
  QString baseAbimee(const QString& table, pagesqlite::Degat degat) {
    int racine = 0, taille = 0;
    const QString base = baseRemplie(table, &racine, &taille);
    if (base.isEmpty()) return {};
    return pagesqlite::brouillerFeuille(base, racine, taille, degat) ? base : QString();
  }
  static QByteArray contenu(const QString& fichier) {
    QFile f(fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The reader's error; nullopt (the test failed) when it read without one.
  static std::optional<ErreurBase> erreurDe(Connexion& c, const Lecture& lecture, const QString& sortie) {
    try {
      lecture(c, sortie);
    } catch (const ErreurBase& e) {
      return e;
    }
    if (!QTest::currentTestFailed()) QTest::qFail("read without an error", __FILE__, __LINE__);
    return std::nullopt;
  }
  // Nothing written: no file in the export's folder, the database as it was.
  static void rienEcrit(const QString& base, const QByteArray& avant, const QString& sortie) {
    QCOMPARE(QDir(sortie).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(contenu(base) == avant);
  }
  // The same database, sound; racine and taille: the table's first page and the page size.
  QString baseRemplie(const QString& table, int* racinePage = nullptr, int* taillePage = nullptr) {
    const QString base = dir_.filePath(QStringLiteral("Contact.mdb"));
    QFile::remove(base);
    if (!schema::creerBase(base)) return {};
    const QString jour = QDate::currentDate().toString(Qt::ISODate);
    int racine = 0, taille = 0;
    {
      Connexion c;
      c.setFichier(base);
      const QString n = QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
                                       "SELECT i FROM n)");
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Tel, Fax, Adr1, Categories, Commentaires) SELECT "
                                "'Nom ' || i, '01 02 03 04 05', '0102030405', 'Rue ' || i, '*Amis' || i || '*', "
                                "printf('%0200d', i) FROM ") + n);
      c.executer(QStringLiteral("INSERT INTO Listecoal (ID, Nom, DDN, Disponible) SELECT i, printf('Nom %0200d', i), "
                                "'', 1 FROM ") + n);
      // A type of its own for each alert, so that the types too span several pages.
      c.executer(QStringLiteral("INSERT INTO Alerte (ID, Type_alerte, Disponible) SELECT i, printf('Fête %0200d', i), 1 "
                                "FROM ") + n);
      c.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, "
                                "GenererAlerte) SELECT i, i, '%1', 1, 0, 1, 1 FROM ").arg(jour) + n);
      QSqlQuery q = c.requete(QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                             "sqlite_master WHERE name=?"), {table});
      if (!q.next()) return {};
      racine = q.value(0).toInt();
      taille = q.value(1).toInt();
    }
    if (racinePage) *racinePage = racine;
    if (taillePage) *taillePage = taille;
    return base;
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void pageIllisible_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<pagesqlite::Degat>("degat");
    QTest::addColumn<Lecture>("lecture");
    const auto lectures = toutesLectures();
    for (const auto& [nom, table, lecture] : lectures) {
      QTest::addRow("%s, page de hasard", nom) << table << pagesqlite::Degat::Page << lecture;
      QTest::addRow("%s, cellules de hasard", nom) << table << pagesqlite::Degat::Cellules << lecture;
      // Rows whose keys a join no longer finds, without an error: only the alerts join.
      if (QByteArrayView(nom).startsWith("alertes"))
        QTest::addRow("%s, clés déplacées", nom) << table << pagesqlite::Degat::Cles << lecture;
    }
  }
  void pageIllisible() {
    QFETCH(QString, table);
    QFETCH(pagesqlite::Degat, degat);
    QFETCH(Lecture, lecture);
    const QString base = baseAbimee(table, degat);
    QVERIFY(!base.isEmpty());
    const QByteArray avant = contenu(base);
    QTemporaryDir sortie;
    {
      Connexion c;
      c.setFichier(base);
      const auto e = erreurDe(c, lecture, sortie.path());
      if (!e) return;
      QCOMPARE(e->numero(), int(ErreurBase::Endommage));
      const QString t = erreurs::texte(QStringLiteral("La liste n'a pas été lue."), *e);
      QVERIFY2(t.startsWith(QStringLiteral("La liste n'a pas été lue.\n\n") + kEndommage), qPrintable(t));
      // The detail in French: never the engine's "database disk image is malformed" nor its check's lines.
      for (const char* mot : {"database", "malformed", "*** in", "tree page", "never used"})
        QVERIFY2(!t.contains(QLatin1String(mot)), qPrintable(t));
    }
    rienEcrit(base, avant, sortie.path());
  }

  // The disk fails to read the file once it is open (a failing disk, a share gone): every reader,
  // and a save, tell a read error, never damage to be repaired with Utile; nothing is written.
  void lectureEnPanne_data() {
    QTest::addColumn<Lecture>("lecture");
    for (const auto& [nom, table, lecture] : toutesLectures()) QTest::addRow("%s", nom) << lecture;
    QTest::addRow("enregistrement d'une fiche") << Lecture([](Connexion& c, const QString&) {
      g::NomFiche = QStringLiteral("Nouveau nom");
      fiche::enregistrerFiche(c, 5);
    });
  }
  void lectureEnPanne() {
    QFETCH(Lecture, lecture);
    const QString base = baseRemplie(QStringLiteral("Adresse"));
    QVERIFY(!base.isEmpty());
    const QByteArray avant = contenu(base);
    QTemporaryDir sortie;
    {
      Connexion c;
      c.setFichier(base);
      c.ouvrir(QStringLiteral("Adresse"));  // open before the disk fails
      pannedisque::Panne panne(base);
      if (!panne.actif()) QSKIP("this SQLite offers no hook on its reads");
      const auto e = erreurDe(c, lecture, sortie.path());
      if (!e) return;
      QCOMPARE(e->numero(), int(ErreurBase::EntreeSortie));
      const QString t = erreurs::texte(QStringLiteral("La liste n'a pas été lue."), *e);
      QVERIFY2(t.startsWith(QStringLiteral("La liste n'a pas été lue.\n\nLe fichier de la base de données n'a pas pu "
                                           "être lu ou écrit (erreur du disque ou du réseau).")),
               qPrintable(t));
      QVERIFY2(t.contains(QStringLiteral("Détail : Le disque ou le réseau a signalé une erreur de lecture")), qPrintable(t));
      for (const char* mot : {"Utile", "endommag", "I/O", "disk"}) QVERIFY2(!t.contains(QLatin1String(mot)), qPrintable(t));
    }
    rienEcrit(base, avant, sortie.path());
  }

  // The same through the main window: a contact clicked in the list while the disk fails to
  // read the database is told as a read error, once, never sent to Utile.
  void ficheEnPanneDansLaFenetre() {
    QTemporaryDir dir;
    banc::preparer(dir);
    {
      Connexion c;
      c.setFichier(g::fichierBase());
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Tel) VALUES ('Dupont', '01 02'), ('Martin', '03 04')"));
    }
    FrmContact* f = FrmContact::charger();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QTreeWidgetItem* n = f->noeudDe(2);
    QVERIFY(n);
    dialogues::script::vider();
    {
      pannedisque::Panne panne(g::fichierBase());
      if (!panne.actif()) QSKIP("this SQLite offers no hook on its reads");
      QTest::mouseClick(f->TV->viewport(), Qt::LeftButton, {}, f->TV->visualItemRect(n).center());
    }
    const QStringList vus = dialogues::script::textes();
    FrmContact::decharger();
    QCOMPARE(vus.size(), 1);
    QVERIFY2(vus.first().contains(QStringLiteral("Le fichier de la base de données n'a pas pu être lu ou écrit (erreur du "
                                                 "disque ou du réseau).")),
             qPrintable(vus.first()));
    QVERIFY2(!vus.first().contains(QStringLiteral("Utile")), qPrintable(vus.first()));
  }
};

QTEST_MAIN(TstLectures)
#include "tst_lectures.moc"
