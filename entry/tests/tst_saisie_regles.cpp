// Rules of the entry dialogs without a window: category texts and their upkeep, towns,
// titles, postal codes, protection.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "common/schema.h"
#include "entry/codespostaux.h"
#include "entry/fichecontact.h"
#include "entry/majcategories.h"
#include "entry/titres.h"
#include "entry/villes.h"
#include "platform/cp1252.h"
#include "platform/recordset.h"
#include "tests/nonordinaires.h"

// Runs the entry rules against literal texts, small list files and throwaway databases, comparing
// results with exact expected strings. Qt Test calls the private slots on one object; a slot whose
// name ends in _data fills a table, and its partner runs once per row, so the column names and
// types in QFETCH must agree with those in addColumn. The slots share only dir_ and numero_, and
// use different file names in that folder, so none relies on another having run first. Database
// tests start from a new base given by nouvelleBase and read the tables back with SQL to see what
// was stored.
class TstSaisieRegles : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  // Incremented before use, so the bases are Contact1.mdb, Contact2.mdb and so on, and no test
  // finds rows left by another.
  int numero_ = 0;

  // A failed creation aborts the whole run through qFatal. QVERIFY would not compile here, because
  // it expands to a plain return and this function returns a QString.
  QString nouvelleBase() {
    const QString f = dir_.filePath(QStringLiteral("Contact%1.mdb").arg(++numero_));
    if (!schema::creerBase(f)) qFatal("base");
    return f;
  }
  // Gives the first column of the result, in the order set by the query's ORDER BY. A NULL comes
  // out as a null QString, which compares equal to "" in the expected lists.
  static QStringList colonne(Connexion& c, const QString& sql) {
    QStringList l;
    QSqlQuery q = c.requete(sql);
    while (q.next()) l << q.value(0).toString();
    return l;
  }

 private slots:
  // Lists read no further than their format needs: a line of 5 MB or a file of 50 MB is damaged,
  // and gives no list rather than a frozen window (the postal-code search says so); a pipe, a
  // folder or a device in place of the list is unreadable at once.
  void listesDemesurees_data() {
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("genre");  // what stands in place of the file; "" a file of those bytes
    QByteArray gros;
    // Reserving up front avoids repeated reallocation while some 3.7 million lines of 14 bytes are
    // appended.
    gros.reserve(50 * 1024 * 1024);
    while (gros.size() < 50 * 1024 * 1024) gros += "44000 NANTES\r\n";
    // The first line is sound and would match the search for NANT, so the row also proves that a
    // damaged file yields no partial result.
    QTest::newRow("ligne de 5 Mo") << QByteArray("44000 NANTES\r\n" + QByteArray(5 * 1024 * 1024, 'A') + "\r\n")
                                   << QString();
    QTest::newRow("50 Mo") << gros << QString();
    // The same text serves as row name and as the kind handed to speciaux::creer, so it must stay
    // a spelling that function accepts.
    for (const char* g : {"tube", "dossier", "lien vers /dev/zero", "lien vers /dev/null"})
      QTest::newRow(g) << QByteArray() << QString::fromUtf8(g);
  }
  void listesDemesurees() {
    QFETCH(QByteArray, octets);
    QFETCH(QString, genre);
    // A new folder for each row, so whatever stood at the path in the previous row cannot affect
    // this one.
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("liste.txt"));
    if (genre.isEmpty())
      QVERIFY(cp1252::ecrireOctets(f, octets));
    else
      QVERIFY(speciaux::creer(f, genre));
    {
      // The inner block ends the life of garde right after the two reads, before the path is
      // cleaned up and reused.
      speciaux::Garde garde("lecture d'une liste");
      // The two readers report an unusable file differently: the postal search returns no value at
      // all, while the title reader returns an empty list.
      QVERIFY(!codespostaux::rechercher(f, QStringLiteral("NANT")));
      QCOMPARE(titres::lire(f), QStringList());
    }
    // QFile::remove deletes a pipe or a link, without touching the link's target; a folder makes
    // it fail, and rmdir then takes over. The path must be free before an ordinary file is written
    // there.
    if (!genre.isEmpty()) QVERIFY(QFile::remove(f) || QDir().rmdir(f));
    // The same path with sound content must be readable again, which shows that the refusal came
    // from the content or kind of file and left nothing behind.
    QVERIFY(cp1252::ecrireOctets(f, "44000 NANTES\r\n"));
    QCOMPARE(*codespostaux::rechercher(f, QStringLiteral("NANT")), QStringList{QStringLiteral("44000 NANTES")});
  }
  // Names sit between stars, with one star shared by neighbours, and an empty list gives an empty
  // text rather than a lone star. Searching must match a whole name between its stars, case
  // included: a plain substring search would wrongly find Ami inside *Amis*.
  void texteCategories() {
    QCOMPARE(categories::texte({}), QString());
    QCOMPARE(categories::texte({QStringLiteral("Favoris")}), QStringLiteral("*Favoris*"));
    QCOMPARE(categories::texte({QStringLiteral("Favoris"), QStringLiteral("Amis")}), QStringLiteral("*Favoris*Amis*"));
    QVERIFY(categories::contient(QStringLiteral("*Ami*Amis*"), QStringLiteral("Amis")));
    QVERIFY(!categories::contient(QStringLiteral("*Amis*"), QStringLiteral("Ami")));
    QVERIFY(!categories::contient(QStringLiteral("*Amis*"), QStringLiteral("amis")));
  }

  void renommerRetirer_data() {
    QTest::addColumn<QString>("avant");
    QTest::addColumn<QString>("nouveau");  // null: removal
    QTest::addColumn<QString>("apres");
    // Default-constructed, hence null. An empty literal would give a non-null string and send the
    // row to renommer instead of retirer.
    const QString retrait;
    QTest::newRow("renomme seule celle-la") << "*Ami*Amis*" << "Copain" << "*Copain*Amis*";
    QTest::newRow("autre intacte") << "*Amis*" << "Copain" << "*Amis*";
    QTest::newRow("casse distincte") << "*ami*" << "Copain" << "*ami*";
    // Renaming onto a name already present merges the two, so no duplicate appears.
    QTest::newRow("vers une deja la") << "*Ami*Copain*" << "Copain" << "*Copain*";
    // Both occurrences are renamed but only the first place is kept: Ami, X, Ami becomes Copain,
    // X.
    QTest::newRow("en double") << "*Ami*X*Ami*" << "Copain" << "*Copain*X*";
    // Removing the last name leaves a single star, unlike the empty text that categories::texte
    // gives for no names.
    QTest::newRow("retire seule") << "*Ami*" << retrait << "*";
    QTest::newRow("retire fin") << "*Famille*Ami*" << retrait << "*Famille*";
    QTest::newRow("retire milieu") << "*Amis*Ami*Travail*" << retrait << "*Amis*Travail*";
    QTest::newRow("retire rien") << "*Amis*" << retrait << "*Amis*";
  }
  void renommerRetirer() {
    QFETCH(QString, avant);
    QFETCH(QString, nouveau);
    QFETCH(QString, apres);
    const QString x = QStringLiteral("Ami");
    QCOMPARE(nouveau.isNull() ? categories::retirer(avant, x) : categories::renommer(avant, x, nouveau), apres);
  }

  void categoriesPartout() {
    Connexion c;
    c.setFichier(nouvelleBase());
    // The entries cover a near-miss (Amis), a NULL, a lone name and a name containing the SQL
    // wildcards % and _. The expected lists below follow this insertion order.
    const QStringList lignes = {QStringLiteral("*Ami*Amis*"), QStringLiteral("*Amis*"), QStringLiteral("*Famille*Ami*"),
                                QString(), QStringLiteral("*Ami*"), QStringLiteral("*x%Ami_*")};
    // A null QString is bound as an invalid QVariant, so that row stores NULL and the upkeep has
    // to cope with it.
    for (const QString& l : lignes)
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Categories) VALUES ('n', ?)"), {l.isNull() ? QVariant() : l});
    // The result counts changed rows: the first, third and fifth hold Ami as a whole name, while
    // *Amis* and *x%Ami_* do not.
    QCOMPARE(categories::renommerPartout(c, QStringLiteral("Ami"), QStringLiteral("Copain")), 3);
    QCOMPARE(colonne(c, QStringLiteral("SELECT Categories FROM Adresse ORDER BY \"Index\"")),
             QStringList({"*Copain*Amis*", "*Amis*", "*Famille*Copain*", "", "*Copain*", "*x%Ami_*"}));
    // Names are compared whole: no wildcard in them means anything.
    QCOMPARE(categories::retirerPartout(c, QStringLiteral("%")), 0);
    QCOMPARE(categories::retirerPartout(c, QStringLiteral("Copain")), 3);
    // The fifth row held only Copain and is now a lone star, while the NULL row still reads as
    // empty.
    QCOMPARE(colonne(c, QStringLiteral("SELECT Categories FROM Adresse ORDER BY \"Index\"")),
             QStringList({"*Amis*", "*Amis*", "*Famille*", "", "*", "*x%Ami_*"}));
  }

  void villesApprises() {
    Connexion c;
    c.setFichier(nouvelleBase());
    // Renders each row as Index|CodePostal|Ville|ListeVille. The four values go to a single arg
    // call, so a percent sign in the data would not be taken for a placeholder.
    auto lignes = [&] {
      QStringList l;
      QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", CodePostal, Ville, ListeVille FROM Ville ORDER BY \"Index\""));
      while (q.next())
        l << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
      return l;
    };
    villes::enregistrerVille(c, QStringLiteral("Nantes"), QStringLiteral("44000"));
    QCOMPARE(lignes(), QStringList({"1|44000|Nantes|"}));
    // The key is the Index of a Ville row. With ListeVille empty, the row's own code is the only
    // one and plusieurs stays false.
    auto codes = villes::codesVille(c, 1);
    QVERIFY(codes.trouvee && !codes.plusieurs);
    QCOMPARE(codes.codes, QStringList({"44000"}));
    // Same town without regard to case, known code: nothing added.
    villes::enregistrerVille(c, QStringLiteral("NANTES"), QStringLiteral("44000"));
    // A code that is only part of a known one is a new code.
    villes::enregistrerVille(c, QStringLiteral("nantes"), QStringLiteral("440"));
    villes::enregistrerVille(c, QStringLiteral("Nantes"), QStringLiteral("44300"));
    // A known town learns nothing from an empty code.
    villes::enregistrerVille(c, QStringLiteral("Nantes"), QString());
    // A new town with an empty code is learnt.
    villes::enregistrerVille(c, QStringLiteral("Vertou"), QString());
    // Rows of one town, matched without regard to case, all carry the same star-separated list of
    // Index values, here without outer stars. Each row keeps the spelling it was entered with, and
    // Vertou, having a single row, has no list.
    QCOMPARE(lignes(), QStringList({"1|44000|Nantes|1*2*3", "2|440|nantes|1*2*3", "3|44300|Nantes|1*2*3", "4||Vertou|"}));
    codes = villes::codesVille(c, 1);
    QVERIFY(codes.plusieurs);
    QCOMPARE(codes.codes, QStringList({"44000", "440", "44300"}));
    // One entry per multi-code town (names compared exactly), single-code towns, table order.
    QStringList offertes;
    // Row 3 is spelled like row 1 and belongs to the same list, so it is folded into key 1; row 2
    // differs in case and is offered separately.
    for (const auto& v : villes::villesProposees(c)) offertes << QStringLiteral("%1=%2").arg(v.ville).arg(v.cle);
    QCOMPARE(offertes, QStringList({"Nantes=1", "nantes=2", "Vertou=4"}));
    // A list naming a row that is gone: the others are still given.
    c.executer(QStringLiteral("UPDATE Ville SET ListeVille='1*99*3' WHERE \"Index\"=1"));
    // Codes come from the list of the row asked for: 99 has no row and is skipped, and 440
    // disappears because 2 is no longer named.
    QCOMPARE(villes::codesVille(c, 1).codes, QStringList({"44000", "44300"}));
    QVERIFY(!villes::codesVille(c, 77).trouvee);
  }

  void choisirTitre_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("resultat");
    QTest::newRow("ajout") << "Dupont" << "M." << "M. Dupont";
    QTest::newRow("remplace") << "M. Dupont" << "Mme" << "Mme Dupont";
    QTest::newRow("prefixe plus long") << "Mme Dupont" << "M." << "M. Dupont";
    QTest::newRow("titre vide garde le nom") << "Mme Dupont" << "" << "Dupont";
    // With no name to follow, the title stands alone: its own blanks are kept and no separator is
    // added.
    QTest::newRow("ligne vide") << "" << "Dr  " << "Dr  ";
    // The two blanks belonging to the title plus one separator make three before the name.
    QTest::newRow("titre a deux blancs") << "Dupont" << "Dr  " << "Dr   Dupont";
    // The old title is recognised with its own blanks, and the separator goes with it, so no stray
    // blank remains before Dupont.
    QTest::newRow("retrouve a deux blancs") << "Dr   Dupont" << "M." << "M. Dupont";
    // Martin begins with M but with no listed title, so nothing is cut from the name.
    QTest::newRow("pas un titre") << "Martin" << "Me" << "Me Martin";
  }
  void choisirTitre() {
    QFETCH(QString, ligne);
    QFETCH(QString, titre);
    QFETCH(QString, resultat);
    const QStringList liste = {QStringLiteral("M."), QStringLiteral("Mme"), QStringLiteral("Me"), QStringLiteral("Dr  ")};
    QCOMPARE(titres::choisir(ligne, titre, liste), resultat);
  }

  // An accepted title is trimmed and then given two trailing blanks. Comparison with the list
  // ignores those blanks but respects case, so Dr is already known through "Dr  " while mme counts
  // as new.
  void ajouterTitre_data() {
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("ajout");  // null: nothing added
    QTest::newRow("nouveau") << "Pr" << "Pr  ";
    QTest::newRow("blancs autour") << "  Lt " << "Lt  ";
    QTest::newRow("morceau d'un titre") << "Me" << "Me  ";
    QTest::newRow("M seul") << "M" << "M  ";
    QTest::newRow("casse") << "mme" << "mme  ";
    QTest::newRow("deja liste") << "Mme" << QString();
    QTest::newRow("deja liste a deux blancs") << "Dr" << QString();
    QTest::newRow("vide") << "  " << QString();
  }
  void ajouterTitre() {
    QFETCH(QString, saisie);
    QFETCH(QString, ajout);
    const QStringList liste = {QStringLiteral("M."), QStringLiteral("Mme"), QStringLiteral("Dr  ")};
    const auto r = titres::aAjouter(saisie, liste);
    QCOMPARE(r.has_value(), !ajout.isNull());
    if (r) QCOMPARE(*r, ajout);
  }

  void fichierTitres() {
    const QString f = dir_.filePath(QStringLiteral("Civilite.txt"));
    QVERIFY(cp1252::ecrireLignes(f, {QStringLiteral("Mme"), QStringLiteral("M."), QStringLiteral("Mlle")}));
    QStringList l = titres::lire(f);
    QCOMPARE(l, QStringList({"Mme", "M.", "Mlle"}));
    // The result may be dereferenced without a check because Dr is not in the list just read.
    l << *titres::aAjouter(QStringLiteral("Dr"), l);
    QVERIFY(titres::ecrire(f, l));
    // Each line ends in CR LF, the last included, and the trailing blanks of the added title
    // survive the write.
    QCOMPARE(*cp1252::lireFichier(f, cp1252::kLimiteContacts), QStringLiteral("Mme\r\nM.\r\nMlle\r\nDr  \r\n"));
    QCOMPARE(titres::lire(dir_.filePath(QStringLiteral("absent.txt"))), QStringList());
    // The place is found without regard to case: m. falls between Dr and Mme, at 1. A plain
    // case-sensitive order would put it after Mme, at 2.
    QCOMPARE(titres::positionTriee({QStringLiteral("Dr"), QStringLiteral("Mme")}, QStringLiteral("m.")), 1);
  }

  void codesPostaux() {
    const QString f = dir_.filePath(QStringLiteral("CdPostal.txt"));
    QVERIFY(cp1252::ecrireLignes(f, {QStringLiteral("44000  NANTES"), QStringLiteral("44100  NANTES"),
                                     QStringLiteral("35000  RENNES"), QStringLiteral("44400  REZE"),
                                     QStringLiteral("97440  ST ANDRE"), QStringLiteral("42000  ST ETIENNE")}));
    QCOMPARE(*codespostaux::rechercher(f, QStringLiteral("nant")), QStringList({"44000  NANTES", "44100  NANTES"}));
    // The text is sought anywhere in the line, so 440 matches inside 44400 and 97440, but not
    // 44100.
    QCOMPARE(*codespostaux::rechercher(f, QStringLiteral("440")), QStringList({"44000  NANTES", "44400  REZE", "97440  ST ANDRE"}));
    QCOMPARE(codespostaux::rechercher(f, QStringLiteral("z"))->size(), 1);
    // No match gives a list that is present but empty; a missing file, checked next, gives no
    // value. Callers can tell the two apart.
    QVERIFY(codespostaux::rechercher(f, QStringLiteral("LYON"))->isEmpty());
    QVERIFY(!codespostaux::rechercher(dir_.filePath(QStringLiteral("absent.txt")), QStringLiteral("x")));
    const auto c = codespostaux::decouper(QStringLiteral("97440  ST ANDRE"));
    QCOMPARE(c.code, QStringLiteral("97440"));
    QCOMPARE(c.ville, QStringLiteral("ST ANDRE"));
    // A line too short to hold a town gives an empty one.
    QCOMPARE(codespostaux::decouper(QStringLiteral("123")).ville, QString());
  }

  void protection_data() {
    QTest::addColumn<bool>("coche");
    QTest::addColumn<bool>("masques");
    QTest::addColumn<QString>("marque");
    // The $ suffix is added when a protected card is not masked; unticked protection gives an
    // empty mark.
    QTest::newRow("montres") << true << false << "poste1$";
    QTest::newRow("masques") << true << true << "poste1";
    QTest::newRow("public") << false << true << "";
  }
  void protection() {
    QFETCH(bool, coche);
    QFETCH(bool, masques);
    QFETCH(QString, marque);
    QCOMPARE(fiche::marqueProtection(coche, QStringLiteral("poste1"), masques), marque);
    // The workstation named in the mark may edit with or without the $ suffix, so the suffix must
    // be ignored when names are compared. Another workstation may edit only when the mark is
    // empty.
    QVERIFY(fiche::peutModifier(marque, QStringLiteral("poste1")));
    QCOMPARE(fiche::peutModifier(marque, QStringLiteral("poste2")), marque.isEmpty());
  }

  // Both * and $ are refused in entered text, and the offending character is returned so the
  // message can name it; a null character means the text is accepted, quotes included.
  void caracteresInterdits() {
    QCOMPARE(fiche::caractereInterdit(QStringLiteral("12 rue A*B")), QLatin1Char('*'));
    QCOMPARE(fiche::caractereInterdit(QStringLiteral("5$")), QLatin1Char('$'));
    QVERIFY(fiche::caractereInterdit(QStringLiteral("12 rue \"X\"")).isNull());
    QCOMPARE(fiche::sansCaracteres(QStringLiteral("a*b$c")), QStringLiteral("abc"));
    QCOMPARE(fiche::messageCaractereInterdit(QLatin1Char('*')), QStringLiteral(" Le caractère * est interdit !"));
  }
};

// Builds a main with a QCoreApplication and no GUI. The moc include below is needed because a
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstSaisieRegles)
#include "tst_saisie_regles.moc"
