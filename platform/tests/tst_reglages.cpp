// Every text file that must be of its own form, and every settings file, in every form a user's
// disk may hold in its place.
#include <QTemporaryDir>
#include <QtTest>

#include "alerts/alarme.h"
#include "common/fichierschemin.h"
#include "platform/cp1252.h"
#include "platform/ini.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/reglages.h"
#include "tests/lectureseule.h"
#include "tests/nonordinaires.h"

namespace {
QByteArray unMo() { return QByteArray(1024 * 1024, 'a'); }

// Puts the form named genre at chemin: bytes, or what is not a regular file. False when it
// cannot be made here.
bool poser(const QString& chemin, const QString& genre, const QByteArray& octets) {
  if (genre == QLatin1String("tube") || genre == QLatin1String("dossier") || genre == QLatin1String("lien mort") ||
      genre == QLatin1String("boucle de liens"))
    return speciaux::creer(chemin, genre);
  if (genre == QLatin1String("absent")) return true;
  QFile f(chemin);
  return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

// One settings file of the table: a line of its own form, its values, a line with a value out of
// its range (read as its default) and one with a value that is not of its type; the line of its
// defaults; the setting the table changes.
struct Exemple {
  const reglages::Fichier* d;
  QByteArray juste;
  QVariantList valeurs;
  QByteArray horsLimites;
  int indiceHors;  // the value that takes its default
  QByteArray pasDeSonType;
  QByteArray defauts;
  int change;
  QVariant nouvelle;
  QByteArray ecrite;  // the new value as the file holds it
};

QList<Exemple> exemples() {
  return {
      {&reglages::zkColor(), "1,2,3,\"Marie\",2,13500,1,1,2,1,0,300,1,1",
       {1, 2, 3, QStringLiteral("Marie"), 2, 13500, 1, 1, 2, 1, 0, 300, 1, 1},
       "1,2,3,\"Marie\",2,13500,1,7,2,1,0,300,1,1", 7, "1,2,3,Marie,2,13500,1,1,2,1,0,300,1,1",
       "225,150,70,\"Utilisateur\",1,9000,0,0,0,0,1,0,0,0", 11, 40, "40"},
      {&reglages::liaison(), "\"-\",\" / \"", {QStringLiteral("-"), QStringLiteral(" / ")}, {}, -1,
       "\"-\", / ", "\" \",\"\"", 0, QStringLiteral("."), "\".\""},
      {&reglages::gardolo(), "0,1", {0, 1}, "5,1", 0, "x,1", "0,0", 0, 1, "1"},
      {&reglages::memoretteIni(), "1,0", {1, 0}, "1,2", 1, "1,x", "0,0", 1, 1, "1"},
      {&reglages::memoretteCfg(), "12,12,12,210,4950,3990,1515,210,8115,2940,2940,2940,5250,5250,5250,-2,-2,-1",
       {12.0, 12.0, 12.0, 210.0, 4950.0, 3990.0, 1515.0, 210.0, 8115.0, 2940.0, 2940.0, 2940.0, 5250.0, 5250.0, 5250.0,
        -2.0, -2.0, -1.0},
       "12,12,200,210,4950,3990,1515,210,8115,2940,2940,2940,5250,5250,5250,-2,-2,-1", 2,
       "12,12,12,haut,4950,3990,1515,210,8115,2940,2940,2940,5250,5250,5250,-2,-2,-1",
       "15.75,15.75,15.75,210,4950,3990,1515,210,8115,2940,2940,2940,5250,5250,5250,-2,-2,-2", 3, 300.0, "300"},
      {&reglages::modemUsb(), "\"ttyUSB0\"", {QStringLiteral("ttyUSB0")}, "\"ttyS0\"", 0, "ttyUSB0", "\"\"", 0,
       QStringLiteral("ttyACM1"), "\"ttyACM1\""},
  };
}

// The forms a settings file's place may hold, and what its reading must find there.
struct FormeReglages {
  const char* nom;
  cp1252::Forme forme;  // Texte: read
};
const FormeReglages kFormes[] = {
    {"juste", cp1252::Forme::Texte},
    {"vide", cp1252::Forme::Vide},
    {"binaire", cp1252::Forme::Endommage},
    {"texte d'un autre fichier", cp1252::Forme::Endommage},
    {"UTF-8 marqué", cp1252::Forme::Texte},
    {"UTF-16", cp1252::Forme::Endommage},
    {"fins LF", cp1252::Forme::Texte},
    {"une partie des valeurs", cp1252::Forme::Texte},
    {"valeurs doublées", cp1252::Forme::Endommage},
    {"une ligne vide devant", cp1252::Forme::Texte},
    {"hors limites", cp1252::Forme::Texte},
    {"pas de son type", cp1252::Forme::Endommage},
    {"1 Mo", cp1252::Forme::Endommage},
    {"sans droit de lecture", cp1252::Forme::Interdit},
    {"dans un dossier fermé", cp1252::Forme::Interdit},
    {"dossier", cp1252::Forme::PasUnFichier},
    {"tube", cp1252::Forme::PasUnFichier},
    {"lien mort", cp1252::Forme::LienMort},
    {"boucle de liens", cp1252::Forme::LienMort},
    {"absent", cp1252::Forme::Absent},
};

QByteArray utf16(const QByteArray& latin) {
  QByteArray r("\xFF\xFE");
  for (char c : latin) r += c, r += '\0';
  return r;
}

QList<QByteArray> items(const QByteArray& ligne) { return ligne.split(','); }

// Takes the right to read away for the forms that need it: the file's, or the right to search
// its folder. False when that cannot be done here.
bool retirerDroit(std::optional<lectureseule::Illisible>& illisible, const QString& genre, const QString& chemin,
                  const QString& dossier) {
  if (genre == QStringLiteral("sans droit de lecture")) illisible.emplace(chemin);
  if (genre == QStringLiteral("dans un dossier fermé")) illisible.emplace(dossier);
  return !illisible || illisible->actif();
}

// The bytes of the forms shared by every file, from a line of its own form (juste, without its
// CR LF); autre: another file's text. Empty special: bytes to write; else what poser() makes.
QByteArray octetsDe(const QString& genre, const QByteArray& juste, const QByteArray& autre, QString* special) {
  const QByteArray ligne = juste + "\r\n";
  if (genre == QStringLiteral("vide")) return {};
  if (genre == QStringLiteral("binaire")) return QByteArray("\x01") + '\0' + "\xff\xfe garbage" + '\0' + "\r\n";
  if (genre == QStringLiteral("texte d'un autre fichier")) return autre;
  if (genre == QStringLiteral("UTF-8 marqué")) return "\xEF\xBB\xBF" + ligne;
  if (genre == QStringLiteral("UTF-16")) return utf16(ligne);
  if (genre == QStringLiteral("fins LF")) return juste + "\n";
  if (genre == QStringLiteral("1 Mo")) return ligne + QByteArray(1024 * 1024, ' ');
  if (genre == QStringLiteral("dossier") || genre == QStringLiteral("tube") || genre == QStringLiteral("lien mort") ||
      genre == QStringLiteral("boucle de liens") || genre == QStringLiteral("absent"))
    *special = genre;
  return ligne;
}
}  // namespace

class TstReglages : public QObject {
  Q_OBJECT
 private slots:
  // The form check: what stands there, and the reason the user reads.
  void forme_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<int>("forme");
    QTest::addColumn<QString>("pourquoi");
    QTest::addColumn<QString>("texte");
    using F = cp1252::Forme;
    auto ligne = [](const char* nom, const char* genre, const QByteArray& o, F f, const char* pourquoi,
                    const QString& texte = {}) {
      QTest::newRow(nom) << QString::fromUtf8(genre) << o << int(f) << QString::fromUtf8(pourquoi) << texte;
    };
    ligne("Windows-1252", "octets", "Caf\xE9,\"\x80\"\r\n", F::Texte, "", QStringLiteral("Café,\"€\"\r\n"));
    ligne("fins LF", "octets", "a\nb\n", F::Texte, "", QStringLiteral("a\nb\n"));
    ligne("UTF-8 marqué", "octets", "\xEF\xBB\xBF" "Caf\xC3\xA9\r\n", F::Texte, "", QStringLiteral("Café\r\n"));
    ligne("vide", "octets", "", F::Vide, "il est vide");
    ligne("marque seule", "octets", "\xEF\xBB\xBF", F::Vide, "il est vide");
    ligne("binaire", "octets", QByteArray("\x01\x02\x00\xFF\xFE\x10", 6), F::Endommage, "il est endommagé");
    ligne("UTF-16 marqué", "octets", QByteArray("\xFF\xFE" "a\0b\0", 6), F::Endommage, "il est endommagé");
    ligne("UTF-16 gros-boutiste", "octets", QByteArray("\xFE\xFF\0a\0b", 6), F::Endommage, "il est endommagé");
    ligne("UTF-16 sans marque", "octets", QByteArray("a\0b\0\r\0\n\0", 8), F::Endommage, "il est endommagé");
    ligne("UTF-8 marqué invalide", "octets", "\xEF\xBB\xBF" "Caf\xE9", F::Endommage, "il est endommagé");
    ligne("1 Mo", "octets", unMo(), F::Endommage, "il est endommagé");
    ligne("dossier", "dossier", {}, F::PasUnFichier, "ce n'est pas un fichier");
    ligne("tube", "tube", {}, F::PasUnFichier, "ce n'est pas un fichier");
    ligne("lien mort", "lien mort", {}, F::LienMort, "le lien ne mène à aucun fichier");
    // ELOOP, whoever runs the test (root included).
    ligne("boucle de liens", "boucle de liens", {}, F::LienMort, "le lien ne mène à aucun fichier");
    ligne("absent", "absent", {}, F::Absent, "");
  }
  void forme() {
    QFETCH(QString, genre);
    QFETCH(QByteArray, octets);
    QFETCH(int, forme);
    QFETCH(QString, pourquoi);
    QFETCH(QString, texte);
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("Reglages.cfg"));
    QVERIFY(poser(f, genre, octets));
    speciaux::Garde garde("lecture d'un texte");
    const cp1252::TexteLu lu = cp1252::lireTexte(f, cp1252::kLimiteReglages);
    QCOMPARE(int(lu.forme), forme);
    QCOMPARE(erreurs::pourquoiForme(lu.forme), pourquoi);
    QCOMPARE(lu.lu(), forme == int(cp1252::Forme::Texte));
    QCOMPARE(lu.texte, texte);
  }

  // No right to read the file, or to search the folder that holds it: never missing.
  void formeInterdite_data() {
    QTest::addColumn<bool>("dossier");
    QTest::newRow("fichier") << false;
    QTest::newRow("dossier qu'on ne peut pas ouvrir") << true;
  }
  void formeInterdite() {
    QFETCH(bool, dossier);
    QTemporaryDir d;
    const QString sous = d.filePath(QStringLiteral("prog"));
    QVERIFY(QDir().mkpath(sous));
    const QString f = sous + QStringLiteral("/Reglages.cfg");
    QVERIFY(poser(f, QStringLiteral("octets"), "1,0\r\n"));
    lectureseule::Illisible illisible(dossier ? sous : f);
    if (!illisible.actif()) QSKIP("Aucun moyen ici de rendre un fichier illisible.");
    const cp1252::TexteLu lu = cp1252::lireTexte(f, cp1252::kLimiteReglages);
    QCOMPARE(int(lu.forme), int(cp1252::Forme::Interdit));
    QCOMPARE(erreurs::pourquoiForme(lu.forme), QStringLiteral("vous n'avez pas le droit de le lire"));
    cp1252::Lecture etat = cp1252::Lecture::Lu;
    QVERIFY(!cp1252::lireOctets(f, cp1252::kLimiteReglages, &etat));
    QCOMPARE(etat, cp1252::Lecture::Illisible);
  }

  // The table: every settings file in every form. The box told at the start (or none), the values
  // used, and the file's bytes after the start, after the user changes one setting, and after a
  // quit that changed nothing. A file that does not read is never written: the change reads it
  // again, writes nothing, and says why.
  void table_data() {
    QTest::addColumn<int>("fichier");
    QTest::addColumn<int>("forme");
    const QList<Exemple> ex = exemples();
    for (int f = 0; f < ex.size(); ++f)
      for (int k = 0; k < int(std::size(kFormes)); ++k) {
        if (qstrcmp(kFormes[k].nom, "hors limites") == 0 && ex[f].horsLimites.isEmpty()) continue;
        QTest::addRow("%s, %s", qPrintable(ex[f].d->nom), kFormes[k].nom) << f << k;
      }
  }
  void table() {
    QFETCH(int, fichier);
    QFETCH(int, forme);
    const Exemple e = exemples().at(fichier);
    const FormeReglages fr = kFormes[forme];
    const QString genre = QString::fromUtf8(fr.nom);
    QTemporaryDir d;
    const QString dossier = d.filePath(QStringLiteral("prog"));
    QVERIFY(QDir().mkpath(dossier));
    const QString chemin = dossier + QLatin1Char('/') + e.d->nom;
    // The bytes of the form.
    QString special;
    QByteArray octets = octetsDe(genre, e.juste, "[Defaut]\r\nImprimante=LYON\r\n", &special);
    if (genre == QStringLiteral("une partie des valeurs")) octets = items(e.juste).first() + "\r\n";
    else if (genre == QStringLiteral("valeurs doublées")) octets = e.juste + "," + e.juste + "\r\n";
    else if (genre == QStringLiteral("une ligne vide devant")) octets = "\r\n" + octets;
    else if (genre == QStringLiteral("hors limites")) octets = e.horsLimites + "\r\n";
    else if (genre == QStringLiteral("pas de son type")) octets = e.pasDeSonType + "\r\n";
    QVERIFY(poser(chemin, special.isEmpty() ? QStringLiteral("octets") : special, octets));
    const mode_t genreAvant = speciaux::genreDe(chemin);
    std::optional<lectureseule::Illisible> illisible;
    if (!retirerDroit(illisible, genre, chemin, dossier)) QSKIP("Aucun moyen ici de rendre un fichier illisible.");
    // What stands there, seen past the rights taken away.
    auto genreLa = [&] {
      if (illisible) {
        lectureseule::detail::passeDroits(true);
        QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      }
      const mode_t m = speciaux::genreDe(chemin);
      if (illisible) {
        if (genre == QStringLiteral("dans un dossier fermé")) QFile::setPermissions(dossier, QFileDevice::Permissions());
        if (::geteuid() == 0) lectureseule::detail::passeDroits(false);
      }
      return m;
    };
    auto octetsLa = [&] {
      // Read past the rights taken away, as the test sees the disk.
      std::optional<QByteArray> b;
      if (illisible) {
        lectureseule::detail::passeDroits(true);
        QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      }
      if (speciaux::genreDe(chemin) == S_IFREG) {
        QFile f(chemin);
        if (f.open(QIODevice::ReadOnly)) b = f.readAll();
        if (genre == QStringLiteral("sans droit de lecture") && !b) {
          QFile::setPermissions(chemin, QFile::ReadOwner);
          if (f.open(QIODevice::ReadOnly)) b = f.readAll();
          QFile::setPermissions(chemin, QFileDevice::Permissions());
        }
      }
      if (illisible) {
        if (genre == QStringLiteral("dans un dossier fermé")) QFile::setPermissions(dossier, QFileDevice::Permissions());
        if (::geteuid() == 0) lectureseule::detail::passeDroits(false);
      }
      return b;
    };
    const std::optional<QByteArray> avant = octetsLa();
    speciaux::Garde garde("lecture d'un fichier de réglages");
    erreurs::script::oublierReglages();
    dialogues::script::activer();
    dialogues::script::vider();

    // The start: read and told, nothing written.
    reglages::Suivi suivi(*e.d, chemin);
    const reglages::Lecture l = suivi.lire();
    QCOMPARE(int(l.forme), int(fr.forme));
    const bool lu = fr.forme == cp1252::Forme::Texte;
    const bool hors = genre == QStringLiteral("hors limites");
    const QString raison = hors ? QStringLiteral("il est endommagé") : erreurs::pourquoiForme(fr.forme);
    const QString boite = QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu : %2.\n\nLes réglages par "
                                         "défaut s'appliquent à sa place.")
                              .arg(chemin, raison);
    QCOMPARE(dialogues::script::textes(), raison.isEmpty() ? QStringList() : QStringList{boite});
    QVariantList attendues;
    for (const QByteArray& v : items(e.defauts)) attendues << v;  // placeholders, replaced below
    attendues = [&] {
      // The defaults, as the description gives them (their text is the defaults line above).
      QVariantList r;
      for (const reglages::Valeur& v : e.d->valeurs) r << v.defaut;
      return r;
    }();
    if (lu && genre == QStringLiteral("une partie des valeurs")) attendues[0] = e.valeurs[0];
    else if (lu) {
      const QVariantList justes = e.valeurs;
      for (int i = 0; i < justes.size(); ++i)
        if (!(hors && i == e.indiceHors)) attendues[i] = justes[i];
    }
    QCOMPARE(l.valeurs, attendues);
    QCOMPARE(octetsLa(), avant);
    QCOMPARE(genreLa(), genreAvant);

    // A quit that changed nothing: nothing written (a missing file is made whole).
    QString pourquoi;
    QVERIFY(suivi.enregistrerSansMot(l.valeurs, &pourquoi));
    if (fr.forme == cp1252::Forme::Absent)
      QCOMPARE(octetsLa(), std::optional<QByteArray>(e.defauts + "\r\n"));
    else
      QCOMPARE(octetsLa(), avant);
    if (fr.forme == cp1252::Forme::Absent) QVERIFY(QFile::remove(chemin));

    // One setting changed: the file read again; only that value written, or nothing.
    QVariantList changees = l.valeurs;
    changees[e.change] = e.nouvelle;
    const bool ecrit = suivi.enregistrerSansMot(changees, &pourquoi);
    if (lu || fr.forme == cp1252::Forme::Absent) {
      QVERIFY2(ecrit, qPrintable(pourquoi));
      QList<QByteArray> attendu = lu ? items(octets.startsWith("\xEF\xBB\xBF") ? octets.mid(3).trimmed() : octets.trimmed())
                                     : items(e.defauts);
      const QList<QByteArray> defauts = items(e.defauts);
      while (attendu.size() <= e.change) attendu << defauts[attendu.size()];
      attendu[e.change] = e.ecrite;
      QByteArray ligne = attendu.join(',') + "\r\n";
      if (octets.startsWith("\xEF\xBB\xBF")) ligne.prepend("\xEF\xBB\xBF");
      QCOMPARE(octetsLa(), std::optional<QByteArray>(ligne));
    } else {
      QVERIFY(!ecrit);
      QCOMPARE(pourquoi, QStringLiteral("il n'a pas pu être lu (%1)").arg(erreurs::pourquoiForme(fr.forme)));
      QCOMPARE(octetsLa(), avant);
      QCOMPARE(genreLa(), genreAvant);
    }
  }

  // The other settings files, read by their own code through the same check: the INI file, the
  // alerts' options and the two path files, in every form that is not a matter of their values.
  void tableAutres_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<int>("forme");
    const char* formes[] = {"juste", "vide", "binaire", "texte d'un autre fichier", "UTF-8 marqué", "UTF-16",
                            "fins LF", "1 Mo", "sans droit de lecture", "dans un dossier fermé", "dossier", "tube",
                            "lien mort", "boucle de liens", "absent"};
    for (const char* f : {"Plivane.ini", "Alarme.ini", "CheminData.cfg", "Cheminbase.cfg"})
      for (int k = 0; k < int(std::size(kFormes)); ++k)
        for (const char* g : formes)
          if (qstrcmp(kFormes[k].nom, g) == 0) QTest::addRow("%s, %s", f, g) << QString::fromLatin1(f) << k;
  }
  void tableAutres() {
    QFETCH(QString, nom);
    QFETCH(int, forme);
    const FormeReglages fr = kFormes[forme];
    const QString genre = QString::fromUtf8(fr.nom);
    QTemporaryDir d;
    const QString dossier = d.filePath(QStringLiteral("prog"));
    QVERIFY(QDir().mkpath(dossier));
    qputenv("CONTACT_DOSSIER_PROGRAMME", QFile::encodeName(dossier));
    const QString chemin = dossier + QLatin1Char('/') + nom;
    const QByteArray juste = nom == QStringLiteral("Plivane.ini")  ? QByteArray("[Defaut]\r\nTailleA=10")
                             : nom == QStringLiteral("Alarme.ini") ? QByteArray("0,1,4")
                                                                   : QByteArray("\"/home/marie/DataVelmora/DataContact\"");
    QString special;
    const QByteArray octets =
        octetsDe(genre, juste,
                 nom == QStringLiteral("Plivane.ini") ? QByteArray("1,2,3,\"Marie\"\r\n")
                                                       : QByteArray("[Defaut]\r\nImprimante=LYON\r\n"),
                 &special);
    QVERIFY(poser(chemin, special.isEmpty() ? QStringLiteral("octets") : special, octets));
    const mode_t genreAvant = speciaux::genreDe(chemin);
    std::optional<lectureseule::Illisible> illisible;
    if (!retirerDroit(illisible, genre, chemin, dossier)) QSKIP("Aucun moyen ici de rendre un fichier illisible.");
    speciaux::Garde garde("lecture d'un fichier de réglages");
    // Another file's text: a profile without its keys (the envelope window tells it), no form of
    // the others.
    cp1252::Forme attendue = fr.forme;
    if (genre == QStringLiteral("texte d'un autre fichier") && nom == QStringLiteral("Plivane.ini"))
      attendue = cp1252::Forme::Texte;
    cp1252::Forme lue = cp1252::Forme::Absent;
    if (nom == QStringLiteral("Plivane.ini")) {
      lue = ini::Fichier::charger(chemin).forme();
    } else if (nom == QStringLiteral("Alarme.ini")) {
      const alarme::Lecture l = alarme::examiner(chemin);
      lue = l.forme == cp1252::Forme::Texte && l.illisible() ? cp1252::Forme::Endommage : l.forme;
      QCOMPARE(l.illisible(), attendue != cp1252::Forme::Texte && attendue != cp1252::Forme::Absent);
    } else {
      const auto l = chemins::lire(nom, &lue);
      QCOMPARE(l.has_value(), attendue != cp1252::Forme::Absent);
      if (attendue == cp1252::Forme::Texte) QCOMPARE(*l, QStringLiteral("/home/marie/DataVelmora/DataContact"));
      QCOMPARE(chemins::pourquoiIllisible(nom), erreurs::pourquoiForme(attendue));
    }
    QCOMPARE(int(lue), int(attendue));
    illisible.reset();
    // Read, never written.
    QCOMPARE(speciaux::genreDe(chemin), genreAvant);
    if (genreAvant == S_IFREG) {
      QFile f(chemin);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), octets);
    }
  }
};

QTEST_MAIN(TstReglages)
#include "tst_reglages.moc"
