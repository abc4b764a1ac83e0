// The two list files that a program reads and writes back whole, Civilite.txt (the titles of the
// entry dialog) and Memorette.txt (the three notes), each put in every form that is not its own:
// told once, naming the file and why; never shown as garbage nor as an empty list in its place;
// never written back from what could not be read.
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "common/globals.h"
#include "common/schema.h"
#include "entry/frmnewmod.h"
#include "entry/saisieadresse.h"
#include "notes/frmmemorette.h"
#include "notes/tests/dossiersnotes.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/widgets.h"
#include "tests/lectureseule.h"
#include "tests/modal.h"
#include "tests/nonordinaires.h"

namespace script = dialogues::script;
using dossiersnotes::contenu;

namespace {
QStringList textes() {
  QStringList l;
  for (const auto& b : script::boites())
    if (b.genre == dialogues::Genre::Message) l << b.texte;
  return l;
}
// What stands at a path, for the comparison after: its bytes, or the kind of thing it is.
QString etat(const QString& chemin) {
  const QFileInfo i(chemin);
  if (i.isSymLink() && !i.exists()) return QStringLiteral("lien mort");
  if (i.isDir()) return QStringLiteral("dossier");
  if (i.exists() && !i.isFile()) return QStringLiteral("tube");
  return QString::fromLatin1(contenu(chemin).toHex());
}
}  // namespace

class TstFormesListes : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  QString prog_;

  // Puts the form at chemin: bytes, or a thing that is not a file. False when it cannot be made.
  static bool poser(const QString& chemin, const QString& forme, const QByteArray& octets) {
    if (forme == QLatin1String("dossier") || forme == QLatin1String("tube") || forme == QLatin1String("lien mort"))
      return speciaux::creer(chemin, forme);
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
  }

  // The entry dialog opened as a command opens it, the steps run in it, then "Annuler".
  static bool dansLeDialogue(const std::function<void(FrmNewMod*)>& etapes) {
    bool ouvert = false;
    FrmNewMod* d = FrmNewMod::charger();
    modal::ensuite([&] {
      FrmNewMod* f = FrmNewMod::existe();
      QVERIFY(f);
      ouvert = true;
      etapes(f);
      QTest::mouseClick(f->CmdAnnule, Qt::LeftButton);
    });
    d->afficher();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ouvert;
  }
  // A title typed in the box, then the list opened: the typed title is added then.
  static void taperTitre(FrmNewMod* f, const QString& titre) {
    f->CboTitre->setFocus();
    f->CboTitre->lineEdit()->clear();
    QTest::keyClicks(f->CboTitre->lineEdit(), titre);
    QTest::keyClick(f->CboTitre, Qt::Key_F4);
    f->CboTitre->hidePopup();
  }

 private Q_SLOTS:
  void initTestCase() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    script::activer();
  }
  void init() {
    prog_ = dossiersnotes::preparer(dir_);
    script::vider();
    erreurs::script::oublierReglages();
    g::CheminBase = prog_;
    g::Utilisateur = QStringLiteral("poste1");
    g::LiaisonTel = QStringLiteral(" ");
    QVERIFY(schema::creerBase(g::fichierBase()));
  }
  void cleanup() {
    memo::rendreVerrou();
    script::vider();
  }

  void formes_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("forme");
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("pourquoi");  // the reason told; empty: read without a word
    QByteArray binaire;
    for (int i = 0; i < 512; ++i) binaire += char((i * 37) & 0xFF);
    QByteArray utf16("\xFF\xFE");
    for (QChar c : QStringLiteral(",\"Pain\"\r\n,\"\"\r\n,\"\"\r\n")) utf16 += char(c.unicode()) + QByteArray(1, '\0');
    QByteArray unMo;
    while (unMo.size() < 1024 * 1024) unMo += "Les Memorette et les civilit\xE9s, encore et encore.\r\n";
    const QByteArray autre("[Defaut]\r\nTelephone=1\r\nIcoMenu=0\r\n");
    struct Forme {
      const char* nom;
      QByteArray octets;
      const char* pourquoi;
    };
    const QList<Forme> formes{
        {"binaire", binaire, "il est endommagé"},
        {"UTF-16", utf16, "il est endommagé"},
        {"1 Mo", unMo, "il est endommagé"},
        {"dossier", {}, "ce n'est pas un fichier"},
        {"tube", {}, "ce n'est pas un fichier"},
        {"lien mort", {}, "le lien ne mène à aucun fichier"},
        {"sans droit de lecture", "M.\r\nMme\r\n", "vous n'avez pas le droit de le lire"},
    };
    for (const char* fichier : {"Civilite.txt", "Memorette.txt"})
      for (const Forme& f : formes)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(fichier), QString::fromUtf8(f.nom))))
            << QString::fromLatin1(fichier) << QString::fromUtf8(f.nom) << f.octets << QString::fromUtf8(f.pourquoi);
    // Another file's text: notes are quoted items, a settings file's lines are not. A list of
    // titles has no such mark: its lines are titles.
    QTest::newRow("Memorette.txt, texte d'un autre fichier")
        << "Memorette.txt" << "autre texte" << autre << "il est endommagé";
    // What is of its own form: read without a word, empty included (every title deleted), but
    // not empty notes (a write cut short: the notes always hold three lines).
    QTest::newRow("Civilite.txt, vide") << "Civilite.txt" << "vide" << QByteArray() << "";
    QTest::newRow("Memorette.txt, vide") << "Memorette.txt" << "vide" << QByteArray() << "il est vide";
    QTest::newRow("Civilite.txt, UTF-8 marqué")
        << "Civilite.txt" << "UTF-8" << QByteArray("\xEF\xBB\xBFM.\r\nMa\xC3\xAEtre\r\n") << "";
    QTest::newRow("Memorette.txt, UTF-8 marqué")
        << "Memorette.txt" << "UTF-8" << QByteArray("\xEF\xBB\xBF,\"\xE2\x98\x85\"\r\n,\"\"\r\n,\"\"\r\n") << "";
  }
  void formes() {
    QFETCH(QString, fichier);
    QFETCH(QString, forme);
    QFETCH(QByteArray, octets);
    QFETCH(QString, pourquoi);
    const QString chemin = prog_ + QLatin1Char('/') + fichier;
    QVERIFY(poser(chemin, forme, octets));
    const QString avant = etat(chemin);
    std::optional<lectureseule::Illisible> refus;
    if (forme == QLatin1String("sans droit de lecture")) {
      refus.emplace(chemin);
      if (!refus->actif()) QSKIP("the right to read cannot be taken away here");
    }
    speciaux::Garde garde("lecture d'un fichier de liste");
    const QString nom = QDir::toNativeSeparators(chemin);

    if (fichier == QLatin1String("Memorette.txt")) {
      FrmMemorette* h = FrmMemorette::demarrer();
      const QStringList vus = textes();
      if (pourquoi.isEmpty()) {
        QVERIFY(h);
        QCOMPARE(vus, QStringList());
        QCOMPARE(h->LblTexte->text(), QStringLiteral("★"));
        delete h;
      } else {
        // Told, and started without notes; clearing note 1 (which stores the three) writes nothing.
        QVERIFY(h);
        QCOMPARE(vus.size(), 1);
        const QString attendu = QStringLiteral("Les Memorette n'ont pas pu être lus.\n\nLe fichier « %1 » n'a pas pu être "
                                               "lu : %2.\n\nMemorette démarre sans eux, et ne remplacera pas ce "
                                               "fichier : réparez-le ou supprimez-le, puis relancez Memorette.")
                                    .arg(nom, pourquoi);
        QVERIFY2(vus.first() == attendu || vus.first().startsWith(attendu + QStringLiteral("\n\nDétail : ")),
                 qPrintable(vus.first()));
        QCOMPARE(h->LblTexte->text(), QString());
        dialogues::script::reponse(dialogues::Reponse::Oui);
        QTest::keyClick(h, Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(h, Qt::Key_Down);
        QCOMPARE(textes().mid(1), QStringList({QStringLiteral("Effacer ce Memorette ?"),
                                              QStringLiteral("Les Memorette n'ont pas été enregistrés.\n\nLe fichier « %1 » "
                                                             "n'a pas été remplacé : il n'a pas pu être lu au démarrage "
                                                             "(%2).")
                                                  .arg(nom, pourquoi)}));
        delete h;
      }
    } else {
      // The dialog opens on the file; a title is typed and the list opened, which writes it.
      QStringList offerts;
      QVERIFY(dansLeDialogue([&](FrmNewMod* f) {
        for (int i = 1; i < f->CboTitre->count(); ++i) offerts << f->CboTitre->itemText(i);
        taperTitre(f, QStringLiteral("Dr"));
      }));
      const QString refuse = QStringLiteral("La liste des civilités n'a pas été enregistrée.\n\nLe fichier « %1 » n'a pas "
                                            "été remplacé : il n'a pas pu être lu (%2).")
                                 .arg(nom, pourquoi);
      const QString lu = QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu : %2.\n\nLes réglages par défaut "
                                        "s'appliquent à sa place.")
                             .arg(nom, pourquoi);
      if (pourquoi.isEmpty()) {
        QCOMPARE(textes(), QStringList());
        QCOMPARE(offerts, forme == QLatin1String("UTF-8") ? QStringList({"M.", "Maître"}) : QStringList());
      } else {
        // Told at the opening, then when the title would have been written; no title offered.
        QCOMPARE(textes(), QStringList({lu, refuse}));
        QCOMPARE(offerts, QStringList());
      }
    }
    refus.reset();
    // Never written from what could not be read.
    if (!pourquoi.isEmpty()) QCOMPARE(etat(chemin), avant);
  }

  // Civilite.txt read at the dialog's opening, then unreadable when a title is typed: nothing is
  // written (the 18 titles would become the one typed), and that is told; readable again, the
  // next title is added to the titles the file holds.
  void titresIllisiblesPendantLaSaisie() {
    const QString chemin = prog_ + QStringLiteral("/Civilite.txt");
    QByteArray titres;
    for (int i = 1; i <= 18; ++i) titres += "Titre " + QByteArray::number(i) + "\r\n";
    QVERIFY(poser(chemin, {}, titres));
    std::optional<lectureseule::Illisible> refus;
    QVERIFY(dansLeDialogue([&](FrmNewMod* f) {
      QCOMPARE(f->CboTitre->count(), 19);
      refus.emplace(chemin);
      if (!refus->actif()) return;
      taperTitre(f, QStringLiteral("Dr"));
      refus.reset();
      taperTitre(f, QStringLiteral("Me"));
    }));
    if (refus && !refus->actif()) QSKIP("the right to read cannot be taken away here");
    QCOMPARE(textes(), QStringList({QStringLiteral("La liste des civilités n'a pas été enregistrée.\n\nLe fichier « %1 » "
                                                   "n'a pas été remplacé : il n'a pas pu être lu (vous n'avez pas le "
                                                   "droit de le lire).")
                                        .arg(QDir::toNativeSeparators(chemin))}));
    QCOMPARE(contenu(chemin), titres + "Me  \r\n");
  }
};

QTEST_MAIN(TstFormesListes)
#include "tst_formes_listes.moc"
