// Every text file that must be of its own form, and every settings file, in every form a user's
// disk may hold in its place.
#include <QTemporaryDir>
#include <QtTest>

#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "tests/lectureseule.h"
#include "tests/nonordinaires.h"

namespace {
// The forms a text file's place may hold. Bytes for those made of bytes; the others are made by
// poser().
struct FormeDisque {
  const char* nom;
  QByteArray octets;
};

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
};

QTEST_MAIN(TstReglages)
#include "tst_reglages.moc"
