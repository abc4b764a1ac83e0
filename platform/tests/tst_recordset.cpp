/*
 * Drives Connexion, the row-by-row access to the database, over a new base for each test and over
 * a base written by Windows. Rows are opened, added or edited, changed and saved, then read back
 * through the same or a second connection. Failures are provoked on real files and followed from
 * the number in ErreurBase to the French text that the erreurs functions make of it, read from the
 * scripted dialogues. A change needs ajouter or editer before it, and enregistrer or
 * annulerModification after it. The lock wait and the script mode are not tied to one connection,
 * so they outlast the test that sets them.
 */
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <QtEndian>

#include "common/schema.h"
#include "maintenance/tests/pagesqlite.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "tests/lectureseule.h"

class TstRecordset : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // Path of the base of the running test; tests may damage, move or replace this file, since the
  // next one gets another.
  QString base_;

 private slots:
  // Qt Test calls this before each test function and again before each data row, so rows of one
  // test do not see each other's changes.
  void init() {
    // The folder is not emptied between tests, so a random number in the name keeps a new base
    // apart from the files left by earlier ones.
    base_ = dir_.filePath(QStringLiteral("Contact%1.mdb").arg(QRandomGenerator::global()->generate()));
    QVERIFY(schema::creerBase(base_));
  }

  void schemaEtVersion() {
    QCOMPARE(schema::versionBase(base_), schema::kVersion);
    Connexion c;
    c.setFichier(base_);
    c.ouvrir(QStringLiteral("Adresse"));
    QCOMPARE(c.nombreColonnes(), 26);
    // Positions count from 0: 24 is the last column but one of the 26.
    QCOMPARE(c.colonnes().at(24), QStringLiteral("DataProt"));
    c.ouvrir(QStringLiteral("ListeAlerte"));
    QCOMPARE(c.nombreColonnes(), 8);
    // An empty table is at both ends at once, so a loop that stops at eof never starts.
    QVERIFY(c.eof() && c.bof());
  }

  void ajoutEditionSuppression() {
    Connexion c;
    c.setFichier(base_);
    c.ouvrir(QStringLiteral("Adresse"));
    c.ajouter();
    // The key is known as soon as the row is begun, before it is saved, and column 0 already holds
    // it; a caller can link other rows to it at once.
    const qint64 cle = c.cleNouvelle();
    QCOMPARE(cle, 1);
    QCOMPARE(c.valeur(0).toLongLong(), 1);
    c.modifier(10, QStringLiteral("Dupont"));
    // Columns can be named by position or by name: ListeRouge is the column read back at position
    // 21, as NomContact is position 10.
    c.modifier(QStringLiteral("ListeRouge"), true);
    c.enregistrer();
    QCOMPARE(c.nombre(), 1);
    QCOMPARE(c.texte(10), QStringLiteral("Dupont"));
    QCOMPARE(c.valeur(21), QVariant(true));
    // A Yes/No column that was not set reads as false, whereas the text column on the next line,
    // not set either, reads as Null.
    QCOMPARE(c.valeur(22), QVariant(false));
    QVERIFY(c.valeur(1).isNull());

    // A cancelled new row still uses its key up, as the Windows engine did.
    c.ajouter();
    QCOMPARE(c.cleNouvelle(), 2);
    c.annulerModification();
    c.ajouter();
    // The cancelled key 2 is not given out again, so the table ends up with keys 1 and 3.
    QCOMPARE(c.cleNouvelle(), 3);
    c.modifier(10, QStringLiteral("Martin"));
    c.enregistrer();

    // The quotes are needed because INDEX is a keyword of SQL. A row found by a select can be
    // edited like one of a plain table.
    c.ouvrir(QStringLiteral("select * from Adresse where \"Index\"=?"), {cle});
    QCOMPARE(c.nombre(), 1);
    c.editer();
    c.modifier(10, QStringLiteral("Durand"));
    c.enregistrer();
    QCOMPARE(c.texte(QStringLiteral("NomContact")), QStringLiteral("Durand"));

    c.ouvrir(QStringLiteral("Adresse"));
    QCOMPARE(c.nombre(), 2);
    c.supprimer();
    // After a deletion the position stays on the row that is gone: reading it is an error until
    // suivant moves on, and that one step lands on Martin without skipping him.
    QVERIFY_THROWS_EXCEPTION(ErreurBase, c.valeur(0));
    c.suivant();
    QCOMPARE(c.texte(10), QStringLiteral("Martin"));
    c.suivant();
    QVERIFY(c.eof());
  }

  void texteVideEtNull() {
    // An empty text stays an empty text, a null QString included; only QVariant() is Null.
    Connexion c;
    c.setFichier(base_);
    c.ouvrir(QStringLiteral("Adresse"));
    c.ajouter();
    c.modifier(1, QString());
    c.modifier(2, QStringLiteral(""));
    c.modifier(3, QVariant());
    c.enregistrer();
    // Parameters bound by executer follow the same rule as modifier: the null QString given for
    // DDN is stored as an empty text.
    c.executer(QStringLiteral("INSERT INTO Listecoal(Nom, DDN) VALUES(?, ?)"), {QStringLiteral("P"), QString()});
    // quote() writes '' for an empty text and NULL for a Null, a difference that toString() would
    // lose. Adr4 was never set and shows what an untouched column holds.
    QSqlQuery q = c.requete(QStringLiteral("SELECT quote(Adr1), quote(Adr2), quote(Adr3), quote(Adr4) FROM Adresse"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("''"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("''"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("NULL"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("NULL"));
    q = c.requete(QStringLiteral("SELECT quote(DDN) FROM Listecoal"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("''"));
  }

  void erreurs() {
    Connexion c;
    c.setFichier(base_);
    c.ouvrir(QStringLiteral("Alerte"));
    // Position 3 of a three-column table: the item is not there, the row is unchanged.
    c.ajouter();
    try {
      c.modifier(3, 1);
      QFAIL("pas d'erreur");
    } catch (const ErreurBase& e) {
      QCOMPARE(e.numero(), int(ErreurBase::ElementAbsent));
    }
    c.annulerModification();
    try {
      // Column 1 exists, so the only thing wrong here is that no row is being added or edited; the
      // number must say that and not that the item is absent.
      c.modifier(1, QStringLiteral("x"));
      QFAIL("pas d'erreur");
    } catch (const ErreurBase& e) {
      QCOMPARE(e.numero(), int(ErreurBase::SansEdition));
    }
    QVERIFY_THROWS_EXCEPTION(ErreurBase, c.valeur(0));  // no current row

    Connexion absent;
    absent.setFichier(dir_.filePath(QStringLiteral("absent.mdb")));
    try {
      absent.ouvrir(QStringLiteral("Adresse"));
      QFAIL("pas d'erreur");
    } catch (const ErreurBase& e) {
      QCOMPARE(e.numero(), int(ErreurBase::FichierIntrouvable));
    }
    // SQLite creates a missing file by default when it opens one; a wrong path must not leave an
    // empty base behind.
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("absent.mdb"))));
  }

  // Each failure of the engine gets its number, and the box the user reads says why in French,
  // with the engine's own words only as a detail, under the icon of its kind.
  void classementDesPannes_data() {
    // The word in cas is a mark that classementDesPannes turns into a real fault; numero, raison
    // and icone are what must come out of it.
    QTest::addColumn<QString>("cas");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("raison");
    QTest::addColumn<int>("icone");
    const QString utile = QStringLiteral("Le fichier de la base de données est endommagé ou n'est pas une base de "
                                         "Contact. Fermez Contact et Alerte, puis réparez-le avec le programme Utile.");
    const QString incomplete = QStringLiteral("Une table manque dans la base de données : elle est incomplète ou "
                                              "endommagée. Réparez-la avec le programme Utile.");
    const int critique = int(dialogues::Icone::Critique);
    QTest::newRow("verrou d'un autre programme")
        << "verrou" << int(ErreurBase::Verrouille)
        << QStringLiteral("La base de données est occupée par un autre programme (ou un autre utilisateur). "
                          "Attendez qu'il ait fini, puis recommencez.")
        << int(dialogues::Icone::Exclamation);
    QTest::newRow("octets quelconques") << "endommage" << int(ErreurBase::Endommage) << utile << critique;
    // A file of zero bytes is a valid empty database for SQLite, so it opens and the failure is a
    // missing table, not a damaged file.
    QTest::newRow("fichier vide") << "vide" << int(ErreurBase::TableAbsente) << incomplete << critique;
    QTest::newRow("table absente") << "sansTable" << int(ErreurBase::TableAbsente) << incomplete << critique;
    QTest::newRow("disque plein") << "plein" << int(ErreurBase::DisquePlein)
                                  << QStringLiteral("Le disque est plein : libérez de la place, puis recommencez.")
                                  << critique;
    QTest::newRow("dossier à la place")
        << "dossier" << int(ErreurBase::FichierIntrouvable)
        << QStringLiteral("Le fichier de la base de données est introuvable ou ne peut pas être ouvert.") << critique;
    const QString lectureSeule = QStringLiteral("La base de données est en lecture seule : vérifiez que vous avez le "
                                                "droit d'écrire dans le fichier Contact.mdb et dans son dossier.");
    QTest::newRow("fichier en lecture seule") << "lectureSeule" << int(ErreurBase::LectureSeule) << lectureSeule << critique;
    QTest::newRow("moteur en lecture seule") << "requetesSeules" << int(ErreurBase::LectureSeule) << lectureSeule << critique;
  }
  void classementDesPannes() {
    QFETCH(QString, cas);
    QFETCH(int, numero);
    QFETCH(QString, raison);
    QFETCH(int, icone);
    dialogues::script::activer();
    // Shortened so that the locked case gives up quickly; the longer wait is put back at the end
    // because the setting is shared by all connections.
    Connexion::setAttenteVerrou(100);
    Connexion autre;
    autre.setFichier(base_);
    if (cas == QLatin1String("endommage") || cas == QLatin1String("vide")) {
      QFile f(base_);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // These bytes lack the header of an SQLite file. The "vide" case shares the truncation above
      // and stays at zero bytes.
      if (cas == QLatin1String("endommage")) f.write(QByteArray(4096, '\x5a'));
    } else if (cas == QLatin1String("dossier")) {
      // A folder now bears the name of the base: the path exists, yet it cannot be opened as a
      // file.
      QVERIFY(QFile::remove(base_) && QDir().mkpath(base_));
    } else if (cas == QLatin1String("verrou")) {
      // The transaction stays open on the second connection, so the insert below meets its lock
      // and fails once the wait is over.
      autre.commencer();
    } else if (cas == QLatin1String("lectureSeule")) {
      // A file this user may not write to: opened read-only, the engine refuses the write.
      if (!lectureseule::proteger(base_)) QSKIP("no way to make a file read-only here");
    }
    // Gives the write permission back on every way out, a failed check included, since QCOMPARE
    // returns from the function. It is declared before c and so destroyed after it, once that
    // connection is gone.
    struct Liberer {
      QString f;
      bool oui;
      ~Liberer() {
        if (oui) lectureseule::liberer(f);
      }
    } liberer{base_, cas == QLatin1String("lectureSeule")};
    Connexion c;
    c.setFichier(base_);
    try {
      // The engine told to write nothing on this connection.
      if (cas == QLatin1String("requetesSeules")) c.executer(QStringLiteral("PRAGMA query_only = 1"));
      if (cas == QLatin1String("plein")) {
        c.executer(QStringLiteral("PRAGMA max_page_count = 1"));  // no more than the pages it has
      }
      if (cas == QLatin1String("sansTable"))
        c.requete(QStringLiteral("SELECT count(*) FROM Absente"));
      else
        c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Commentaires) VALUES ('x', ?)"),
                   {QString(20000, QLatin1Char('n'))});
      QFAIL("no error");
    } catch (const ErreurBase& e) {
      // Releases the lock before the checks, which may return early. In all cases but "verrou" no
      // transaction was begun, so annuler has to accept that.
      autre.annuler();
      QCOMPARE(e.numero(), numero);
      erreurs::signaler(QStringLiteral("Rien n'a été fait."), e);
      const auto b = dialogues::script::boites().last();
      // The box opens with what was not done, then a blank line, then the reason. Only the start
      // is compared, as the engine's detail may follow.
      QVERIFY2(b.texte.startsWith(QStringLiteral("Rien n'a été fait.\n\n") + raison), qPrintable(b.texte));
      // "Unable to" is how the messages of Qt's SQLite driver begin, such as "Unable to execute
      // statement"; they must not reach the user.
      QVERIFY2(!b.texte.contains(QStringLiteral("Unable to")), qPrintable(b.texte));
      QCOMPARE(int(b.icone), icone);
    }

    Connexion::setAttenteVerrou(5000);
  }

  // A database written by Windows is read-only before anything opened it: said at once, in the
  // words of that case, and the write is not tried.
  void jetJamaisOuverte() {
    const QString nwind = qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/nwind.mdb");
    if (!QFile::exists(nwind)) QSKIP("Jet fixture missing");
    dialogues::script::activer();
    Connexion c;
    c.setFichier(nwind);
    // Nothing has called ouvrir yet, so modifiable must find out for itself that the file is a Jet
    // one instead of trusting a state that has not been set.
    QVERIFY(!erreurs::modifiable(c, QStringLiteral("Aucun contact ne peut être ajouté.")));
    // The whole list is compared, so exactly one box may have been shown.
    QCOMPARE(dialogues::script::textes(),
             QStringList{QStringLiteral("Aucun contact ne peut être ajouté.\n\nLa base de données a été écrite par la "
                                        "version Windows de Contact : elle est lue sans être modifiée. Elle sera "
                                        "convertie au prochain démarrage de Contact.")});
    QVERIFY(c.lectureSeule());
    dialogues::script::activer(false);
  }

  // Files: what was not done, the file named, and whether it was read or written.
  void pannesDeFichier() {
    dialogues::script::activer();
    erreurs::signalerFichier(QStringLiteral("Rien n'a été enregistré."), QStringLiteral("/x/Alarme.ini"),
                             QStringLiteral("No space left on device"));
    // No detail is given for this one, so the expected text ends with the reason and has no
    // "Détail" line.
    erreurs::signalerLecture(QStringLiteral("Rien n'a été repris."), QStringLiteral("/x/Defaut.ini"), QString());
    const auto b = dialogues::script::boites();
    QCOMPARE(b.size(), 2);
    QCOMPARE(b[0].texte, QStringLiteral("Rien n'a été enregistré.\n\nLe fichier « /x/Alarme.ini » n'a pas pu être "
                                        "écrit : vérifiez que son dossier existe, que vous avez le droit d'y écrire et "
                                        "que le disque n'est pas plein.\n\nDétail : No space left on device"));
    QCOMPARE(b[1].texte, QStringLiteral("Rien n'a été repris.\n\nLe fichier « /x/Defaut.ini » n'a pas pu être lu : il "
                                        "est illisible ou endommagé."));
    for (const auto& x : b) QCOMPARE(x.icone, dialogues::Icone::Critique);
  }

  // Two connections on one file: the second has read the row's key when the first deletes the row.
  void ligneSupprimeeAilleurs() {
    Connexion a, b;
    a.setFichier(base_);
    b.setFichier(base_);
    a.ouvrir(QStringLiteral("Adresse"));
    a.ajouter();
    a.modifier(10, QStringLiteral("X"));
    a.enregistrer();
    b.ouvrir(QStringLiteral("Adresse"));
    a.supprimer();
    // The error may come from any of these three calls; what counts is that it comes by the save
    // at the latest. To SQL, an update that finds no row is a success, so the change would
    // otherwise be lost without a word.
    try {
      b.editer();
      b.modifier(10, QStringLiteral("Y"));
      b.enregistrer();
      QFAIL("pas d'erreur");
    } catch (const ErreurBase& e) {
      QCOMPARE(e.numero(), int(ErreurBase::EnregistrementSupprime));
    }
  }

  // A new row as the first call on a table just opened, and as the first call once the file,
  // moved away while a save or a new row failed, is back (itself, or a copy in its place): the
  // key is taken in the file that is there now, and the row is saved in it.
  void ajoutApresDeplacement_data() {
    QTest::addColumn<QString>("echec");   // what fails while the file is away; empty: never moved
    QTest::addColumn<QString>("retour");  // the same file back, or a copy
    QTest::newRow("premier appel") << QString() << QString();
    QTest::newRow("enregistrement, remis à sa place") << "enregistrement" << "même fichier";
    QTest::newRow("enregistrement, une copie à sa place") << "enregistrement" << "copie";
    QTest::newRow("ajout, remis à sa place") << "ajout" << "même fichier";
    QTest::newRow("ajout, une copie à sa place") << "ajout" << "copie";
    QTest::newRow("deux ajouts, une copie à sa place") << "deux ajouts" << "copie";
  }
  void ajoutApresDeplacement() {
    QFETCH(QString, echec);
    QFETCH(QString, retour);
    {
      // The block closes this connection before the next one opens, leaving one saved row, Martin,
      // under key 1.
      Connexion a;
      a.setFichier(base_);
      a.ouvrir(QStringLiteral("Adresse"));
      a.ajouter();
      a.modifier(10, QStringLiteral("Martin"));
      a.enregistrer();
    }
    Connexion c;
    c.setFichier(base_);
    c.ouvrir(QStringLiteral("Adresse"));
    const QString ailleurs = base_ + QStringLiteral(".ailleurs");
    if (!echec.isEmpty()) {
      // Moved while c has the table open: the connection may still hold the file that now bears
      // the other name.
      QVERIFY(QFile::rename(base_, ailleurs));
      if (echec == QLatin1String("enregistrement")) {
        c.editer();
        c.modifier(10, QStringLiteral("Martine"));
        // The save must fail although the file still exists elsewhere; writing to the moved file
        // would look like success to the user.
        QVERIFY_THROWS_EXCEPTION(ErreurBase, c.enregistrer());
      } else {
        // One attempt for "ajout", two for "deux ajouts": a second try after a failure must fail
        // in the same way and not go through on a half-reset state.
        for (int i = echec == QLatin1String("ajout") ? 1 : 2; i > 0; --i)
          QVERIFY_THROWS_EXCEPTION(ErreurBase, c.ajouter());
      }
      // Drops the pending change, so that the ajouter below starts from a connection with no edit
      // under way.
      c.annulerModification();
      if (retour == QLatin1String("copie")) {
        // The copy has the same contents but is another file, and the first one is deleted. A
        // connection still holding the old one would save the new row where no one can find it.
        QVERIFY(QFile::copy(ailleurs, base_));
        QVERIFY(QFile::remove(ailleurs));
      } else {
        QVERIFY(QFile::rename(ailleurs, base_));
      }
    }
    try {
      c.ajouter();
    } catch (const ErreurBase& e) {
      QFAIL(qPrintable(QStringLiteral("ajout refusé : %1 (%2)").arg(e.texte()).arg(e.numero())));
    }
    // Key 1 is Martin's. The exact value is left open, so the test does not depend on whether the
    // failed attempts used keys up.
    QVERIFY(c.cleNouvelle() >= 2);
    c.modifier(10, QStringLiteral("Dupont"));
    c.enregistrer();
    // Read through a new connection, which opens whatever file is at the path now; c itself could
    // show a row that it had written elsewhere.
    Connexion autre;
    autre.setFichier(base_);
    autre.ouvrir(QStringLiteral("select * from Adresse order by NomContact"));
    QCOMPARE(autre.nombre(), 2);
    QCOMPARE(autre.texte(10), QStringLiteral("Dupont"));
    autre.suivant();
    // Still Martin and not Martine: the edit that failed while the file was away was not written
    // later.
    QCOMPARE(autre.texte(10), QStringLiteral("Martin"));
  }

  void requeteAlertes() {
    Connexion c;
    c.setFichier(base_);
    // Paul gets ID 1 and Ex ID 2 in the new table. Ex is not available, so his alert must be left
    // out of the query.
    c.executer(QStringLiteral("INSERT INTO Listecoal(Nom, DDN, Disponible) VALUES('Paul', '01/02/1990', 1), ('Ex', '', 0)"));
    c.executer(QStringLiteral("INSERT INTO Alerte(Type_alerte, Disponible) VALUES('Anniversaire', 1)"));
    c.ouvrir(QStringLiteral("ListeAlerte"));
    // Three alerts, two for Paul and one for Ex. The dates are given as text with the day first:
    // 3/2/2021 is read back as 3 February.
    for (const auto& [nom, date] : {std::pair{1, QStringLiteral("25/12/2020")}, {1, QStringLiteral("3/2/2021")}, {2, QStringLiteral("1/1/2000")}}) {
      c.ajouter();
      c.modifier(1, nom);
      c.modifier(2, 1);
      c.modifier(3, date);
      c.modifier(4, true);
      c.enregistrer();
    }
    // The nested join and the =True comparisons must be accepted as written, and the dates must
    // sort as dates.
    c.ouvrir(QStringLiteral(
        "SELECT ListeAlerte.*, Listecoal.Nom, Listecoal.DDN, Alerte.Type_alerte FROM Listecoal INNER JOIN (Alerte "
        "INNER JOIN ListeAlerte ON Alerte.ID = ListeAlerte.Alerte) ON Listecoal.ID = ListeAlerte.Nom where "
        "Listecoal.Disponible=True and Alerte.Disponible=True ORDER BY ListeAlerte.Date"));
    // The 8 columns of ListeAlerte come first, then the 3 named ones, so Nom, DDN and Type_alerte
    // are at positions 8, 9 and 10.
    QCOMPARE(c.nombreColonnes(), 11);
    QCOMPARE(c.nombre(), 2);
    QCOMPARE(c.valeur(3), QVariant(QDate(2020, 12, 25)));
    QCOMPARE(c.valeur(4), QVariant(true));
    QCOMPARE(c.texte(8), QStringLiteral("Paul"));
    QCOMPARE(c.texte(10), QStringLiteral("Anniversaire"));
    c.suivant();
    QCOMPARE(c.valeur(3), QVariant(QDate(2021, 2, 3)));
  }

  void ordreDesCles() {
    // The name index must not change the order of a plain table.
    Connexion c;
    c.setFichier(base_);
    // Inserted out of alphabetical order on purpose: a walk by the name index would give Albert,
    // Marc, Zoé.
    c.executer(QStringLiteral("INSERT INTO Adresse(NomContact) VALUES('Zoé'), ('Albert'), ('Marc')"));
    c.ouvrir(QStringLiteral("Adresse"));
    QStringList noms;
    for (c.premier(); !c.eof(); c.suivant()) noms << c.texte(10);
    QCOMPARE(noms, (QStringList{"Zoé", "Albert", "Marc"}));
    // An order asked for in the query is kept: with Marc left out, Albert comes before Zoé.
    c.ouvrir(QStringLiteral("select * from Adresse where NomContact<>? order by NomContact"), {QStringLiteral("Marc")});
    QCOMPARE(c.texte(10), QStringLiteral("Albert"));
  }

  void boucleLongue() {
    Connexion c;
    c.setFichier(base_);
    // One transaction for the 600 inserts; otherwise each would be committed to disk on its own.
    c.commencer();
    for (int i = 0; i < 600; ++i)
      c.executer(QStringLiteral("INSERT INTO Ville(CodePostal, Ville) VALUES(?, ?)"), {QString::number(i), QStringLiteral("V%1").arg(i)});
    c.valider();
    c.ouvrir(QStringLiteral("Ville"));
    int n = 0;
    for (c.premier(); !c.eof(); c.suivant()) {
      // Each row is compared with its own number, so a row skipped, repeated or out of place shows
      // at once, which the total alone would not tell.
      QCOMPARE(c.texte(2), QStringLiteral("V%1").arg(n));
      ++n;
    }
    QCOMPARE(n, 600);
  }

  // A database written by Windows, read through the connection: the select by one column that
  // shows a contact works as on our own files; anything else is refused, and nothing is written.
  // A row the engine cannot read (a page of random bytes) is a damaged file, never a row deleted
  // meanwhile nor a shorter table: wherever the rows are loaded, the user reads that the file is
  // damaged.
  void ligneIllisible_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("apresOuverture");  // damaged once the keys are read
    QTest::addColumn<bool>("cle");             // one key changed, the page sound otherwise
    QTest::newRow("table") << "Adresse" << false << false;
    QTest::newRow("table, clés lues avant") << "Adresse" << true << false;
    QTest::newRow("select sur la table") << "select * from Adresse where Tel is not null" << false << false;
    QTest::newRow("requête") << "SELECT NomContact, Commentaires FROM Adresse" << false << false;
    // The engine lists the key but finds no row under it, and says nothing.
    QTest::newRow("clé hors de sa place") << "Adresse" << false << true;
  }
  // Fills a table over several pages, damages one of them in the file, then walks the table
  // through Connexion. Whether the damage is met on opening or on the way, the outcome must be the
  // same error.
  void ligneIllisible() {
    QFETCH(QString, source);
    QFETCH(bool, apresOuverture);
    QFETCH(bool, cle);
    // Root page of the table and page size in bytes, read through a connection that is closed
    // before the file is changed by hand.
    int racine = 0, taille = 0;
    {
      Connexion c;
      c.setFichier(base_);
      // Comments of 200 characters make 300 rows take more than 60000 bytes, so the table has
      // several leaf pages under its root and one can be damaged while the others stay readable.
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Tel, Commentaires) SELECT 'Nom ' || i, '01', "
                                "printf('%0200d', i) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 "
                                "FROM n WHERE i<300) SELECT i FROM n)"));
      QSqlQuery q = c.requete(QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                             "sqlite_master WHERE name='Adresse'"));
      QVERIFY(q.next());
      racine = q.value(0).toInt();
      taille = q.value(1).toInt();
    }
    // The second leaf of the table's rows made of random bytes; the change counter moved on, so
    // that a connection already open reads the file again.
    auto brouiller = [&] {
      QFile f(base_);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QByteArray b = f.readAll();
      // The index counts from 0, so 1 is the second page under the root; the first stays sound,
      // and rows can be read before the fault is met.
      const int feuille = pagesqlite::enfant(b, racine, 1, taille);
      QVERIFY(feuille > 0);
      if (cle) {
        // Its first row's key, one byte long, now 0: before every key of the first page.
        const auto cellules = pagesqlite::cellules(b, feuille, taille);
        // SQLite stores 7 bits of a key in each byte, so a key below 128 fills one byte and can be
        // replaced without moving anything else in the page.
        QVERIFY(!cellules.isEmpty() && cellules.first().cle < 128);
        b[cellules.first().placeCle] = 0;
      } else {
        pagesqlite::brouiller(b, feuille, taille);
      }
      const quint32 compteur = qFromBigEndian<quint32>(b.constData() + 24) + 1;
      qToBigEndian(compteur, b.data() + 24);
      // The header keeps at offset 92 the value that the counter at 24 had when the version field
      // was last written. The two must agree for SQLite to rely on the page count stored in the
      // header.
      qToBigEndian(compteur, b.data() + 92);
      // readAll left the position at the end of the file; without the seek the changed bytes would
      // be appended and the damage would never be read.
      QVERIFY(f.seek(0) && f.write(b) == b.size());
    };
    Connexion c;
    c.setFichier(base_);
    if (apresOuverture) {
      c.ouvrir(source);
      // All 300 keys are known before the damage is done, so the count is right and the fault can
      // show only when the rows themselves are read.
      QCOMPARE(c.nombre(), 300);
      brouiller();
    } else {
      brouiller();
    }
    int lues = 0;
    try {
      // Opening is inside the try because a damaged page may already be met while the keys are
      // read.
      if (!apresOuverture) c.ouvrir(source);
      for (c.premier(); !c.eof(); c.suivant()) {
        // A value is asked for on each row so that its contents must be loaded; the position alone
        // could advance over keys read earlier.
        c.valeur(QStringLiteral("Commentaires"));
        ++lues;
      }
      QFAIL(qPrintable(QStringLiteral("%1 lignes lues sans erreur").arg(lues)));
    } catch (const ErreurBase& e) {
      QCOMPARE(e.numero(), int(ErreurBase::Endommage));
      // The text is built without showing a box, so this test does not need the script mode.
      const QString t = erreurs::texte(QStringLiteral("Le contact n'a pas été lu."), e);
      QVERIFY2(t.startsWith(QStringLiteral("Le contact n'a pas été lu.\n\nLe fichier de la base de données est "
                                           "endommagé ou n'est pas une base de Contact. Fermez Contact et Alerte, puis "
                                           "réparez-le avec le programme Utile.")),
               qPrintable(t));
    }
    // Reached only after the error: a walk that had delivered all 300 rows before failing would
    // mean that the damaged page was not noticed in its place.
    QVERIFY(lues < 300);
  }

  void baseJet_data() {
    // An invalid parametre stands for a source without a parameter, and an empty ville for a row
    // whose town is not checked.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QVariant>("parametre");
    QTest::addColumn<int>("lignes");
    QTest::addColumn<QString>("ville");
    QTest::newRow("table") << "Customers" << QVariant() << 91 << "Berlin";
    // The fixture holds ANATR in capitals, so the match must ignore case; the quotes around the
    // column name must be understood too.
    QTest::newRow("clé texte, casse ignorée") << "select * from Customers where \"CustomerID\"=?" << QVariant("anatr") << 1
                                              << "México D.F.";
    QTest::newRow("aucune ligne") << "select * from Customers where CustomerID = ?" << QVariant("ZZZZZ") << 0 << "";
    QTest::newRow("clé numérique") << "select * from Orders where OrderID=?" << QVariant(qint64(10248)) << 1 << "Reims";
    QTest::newRow("Oui/Non") << "select * from Products where Discontinued=?" << QVariant(true) << 8 << "";
  }
  void baseJet() {
    QFETCH(QString, source);
    QFETCH(QVariant, parametre);
    QFETCH(int, lignes);
    QFETCH(QString, ville);
    const QString nwind = qEnvironmentVariable("CONTACT_FIXTURES_DIR") + QStringLiteral("/jet/nwind.mdb");
    if (!QFile::exists(nwind)) QSKIP("Jet fixture missing");
    Connexion c;
    c.setFichier(nwind);
    // An invalid QVariant becomes an empty list; passed on as it is, it would count as one Null
    // parameter for a source that has no place for it.
    c.ouvrir(source, parametre.isValid() ? QVariantList{parametre} : QVariantList{});
    QVERIFY(c.lectureSeule());
    QCOMPARE(c.nombre(), lignes);
    if (!ville.isEmpty()) {
      // Customers has the column City and Orders has ShipCity; a negative index from the first
      // search means that the second name applies.
      const int i = c.indexColonne(c.indexColonne(QStringLiteral("City")) >= 0 ? QStringLiteral("City") : QStringLiteral("ShipCity"));
      QCOMPARE(c.texte(i), ville);
    }
    // The text is a valid select for SQLite, but a Jet file takes only the whole table or a
    // comparison by equality on one column.
    QVERIFY_THROWS_EXCEPTION(ErreurBase, c.ouvrir(QStringLiteral("select * from Customers where City like ?"), {QStringLiteral("B%")}));
    // Opened again after the refused select, so that ajouter fails because the base is read-only
    // and not because no table is open.
    c.ouvrir(source, parametre.isValid() ? QVariantList{parametre} : QVariantList{});
    QVERIFY_THROWS_EXCEPTION(ErreurBase, c.ajouter());
  }
};

// Without a GUI application no real box can be shown, so a test that leads to one has to turn the
// script mode on first.
QTEST_GUILESS_MAIN(TstRecordset)
#include "tst_recordset.moc"
