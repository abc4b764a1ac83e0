// Database faults as the user meets them: every write of the main window and of the entry
// dialog on a damaged, read-only or locked database, and on a row that another user deleted
// or changed meanwhile; the start on a database that cannot be read. Each case checks the one
// message shown, that the file is as it was, and that what was typed is still there.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <QTreeWidget>
#include <QtTest>

#include "alerts/frmoptionsulbo.h"
#include "common/categories.h"
#include "common/frmdepart.h"
#include "common/globals.h"
#include "common/schema.h"
#include "entry/fichecontact.h"
#include "entry/frmnewmod.h"
#include "envelopes/frmcarnet.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/frmloupe.h"
#include "mainwindow/tests/banc.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "platform/widgets.h"
#include "tests/lectureseule.h"
#include "tests/nonordinaires.h"

using dialogues::Reponse;
using lectureseule::liberer;
using lectureseule::proteger;
namespace script = dialogues::script;

namespace {
enum Panne { Endommagee, LectureSeule, Verrouillee, Supprimee, Modifiee };
enum Ecriture { Notes, Favori, Protection, Categorie, Nouveau, Modification, Suppression };

// Why a write failed, as the user reads it.
QString raison(int numero) {
  switch (numero) {
    case ErreurBase::Endommage:
      return QStringLiteral("Le fichier de la base de données est endommagé ou n'est pas une base de Contact. "
                            "Fermez Contact et Alerte, puis réparez-le avec le programme Utile.");
    case ErreurBase::LectureSeule:
      return QStringLiteral("La base de données est en lecture seule : vérifiez que vous avez le droit d'écrire "
                            "dans le fichier Contact.mdb et dans son dossier.");
    case ErreurBase::Verrouille:
      return QStringLiteral("La base de données est occupée par un autre programme (ou un autre utilisateur). "
                            "Attendez qu'il ait fini, puis recommencez.");
    case ErreurBase::EnregistrementSupprime:
      return QStringLiteral("La fiche a été supprimée entre-temps, sans doute par un autre utilisateur.");
    case ErreurBase::DonneesModifiees:
      return QStringLiteral("La fiche a été modifiée entre-temps par un autre utilisateur.");
    case ErreurBase::TableAbsente:
      return QStringLiteral("Une table manque dans la base de données : elle est incomplète ou endommagée. "
                            "Réparez-la avec le programme Utile.");
    case ErreurBase::FichierIntrouvable:
      return QStringLiteral("Le fichier de la base de données est introuvable ou ne peut pas être ouvert.");
    default:
      return QStringLiteral("<aucun texte attendu>");
  }
}

// A click on Dupont in the address book's list; false when the list does not hold him.
bool cliquerDupont(FrmCarnet* c) {
  const auto l = c->LstNom->findItems(QStringLiteral("Dupont"), Qt::MatchExactly);
  if (l.isEmpty()) return false;
  QTest::mouseClick(c->LstNom->viewport(), Qt::LeftButton, {}, c->LstNom->visualItemRect(l.first()).center());
  return true;
}

QByteArray octets(const QString& f) {
  QFile x(f);
  return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray("<absent>");
}

// The database's folder sent away (a share that drops) and brought back; back at the end in any case.
class Eloigne {
 public:
  explicit Eloigne(const QString& dossier) : dossier_(dossier), ailleurs_(dossier + QStringLiteral("-ailleurs")) {}
  ~Eloigne() { revenir(); }
  bool partir() { return loin_ = QDir().rename(dossier_, ailleurs_); }
  bool revenir() {
    if (loin_ && QDir().rename(ailleurs_, dossier_)) loin_ = false;
    return !loin_;
  }

 private:
  QString dossier_, ailleurs_;
  bool loin_ = false;
};

}  // namespace

class TstPannes : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Connexion> autre_;  // another copy of Contact on the same file

  QString base() const { return g::fichierBase(); }
  qint64 inserer(const QString& nom, const QString& tel = {}) {
    QSqlQuery q = autre_->requete(QStringLiteral("INSERT INTO Adresse (NomContact, Categories, DataProt, Tel, Mail, "
                                                 "Commentaires) VALUES (?, '*Amis*', '', ?, '', ?)"),
                                  {nom, tel, QStringLiteral("notes de ") + nom});
    return q.lastInsertId().toLongLong();
  }
  QString colonne(const QString& nom, qint64 cle) {
    QSqlQuery q = autre_->requete(QStringLiteral("SELECT %1 FROM Adresse WHERE \"Index\"=?").arg(nom), {cle});
    return q.next() ? q.value(0).toString() : QStringLiteral("<absente>");
  }
  static void cliquer(FrmContact* f, qint64 cle) {
    QTreeWidgetItem* n = f->noeudDe(cle);
    f->TV->scrollToItem(n);
    QTest::mouseClick(f->TV->viewport(), Qt::LeftButton, {}, f->TV->visualItemRect(n).center());
  }
  // Steps run inside the next modal entry dialog; it is closed afterwards whatever happened.
  void dansLeDialogue(const std::function<void(FrmNewMod*)>& etapes) {
    QTimer::singleShot(0, [etapes] {
      FrmNewMod* d = FrmNewMod::existe();
      if (!d) return;
      etapes(d);
      if (d->isVisible()) d->reject();
    });
  }
  // An installed program: its data folder registered; the path of its database (not made).
  QString installer() {
    const QString donnees = dir_->filePath(QStringLiteral("maison/DataVelmora/DataContact"));
    QDir().mkpath(donnees);
    qputenv("HOME", dir_->filePath(QStringLiteral("maison")).toUtf8());
    QFile cfg(dir_->filePath(QStringLiteral("CheminData.cfg")));
    if (cfg.open(QIODevice::WriteOnly)) cfg.write("\"" + donnees.toUtf8() + "\"\r\n");
    return donnees + QStringLiteral("/Contact.mdb");
  }
  // Texts of the boxes beginning with debut.
  static QStringList boites(const QString& debut) {
    QStringList l;
    for (const QString& t : script::textes())
      if (t.startsWith(debut)) l << t;
    return l;
  }

 private Q_SLOTS:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
    g::LiaisonTel = QStringLiteral(" ");
    g::OuvrirFavoris = 0;
    Connexion::setAttenteVerrou(200);
    autre_ = std::make_unique<Connexion>();
    autre_->setFichier(base());
  }
  void cleanup() {
    if (FrmNewMod* d = FrmNewMod::existe()) d->reject();
    FrmOptionsUlbo::decharger();
    FrmContact::decharger();
    FrmPlivane::decharger();
    FrmLoupe::decharger();
    FrmDepart::decharger();
    autre_.reset();
    liberer(base());
    script::vider();
  }

  // A settings file in a form that no reader can use (a pipe, a folder, a link to a device, a
  // file of 2 GB) is told once a run with why, and its defaults apply; a pipe, a folder or a link
  // stays as it is. The main window loaded again in the same run says nothing more.
  void reglagesSpeciaux_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("genre");
    for (const char* f : {"ZkColor.ini", "Saints.txt", "Defaut.ini", "Memorette.ini", "ModemUsb.cfg"})
      for (const char* g : {"tube", "dossier", "lien vers un périphérique nul", "2 Go"})
        QTest::addRow("%s, %s", f, g) << QString::fromLatin1(f) << QString::fromUtf8(g);
  }
  void reglagesSpeciaux() {
    QFETCH(QString, fichier);
    QFETCH(QString, genre);
    const QString chemin = dir_->filePath(fichier);
    if (!speciaux::creer(chemin, genre)) QSKIP("seul root peut créer un nœud de périphérique");
    const mode_t avant = speciaux::genreDe(chemin);
    const QString attendu =
        QStringLiteral("Le fichier de réglages « %1 » n'a pas pu être lu : %2.\n\nLes réglages par défaut "
                       "s'appliquent à sa place.")
            .arg(chemin, genre == QLatin1String("2 Go")
                             ? QStringLiteral("il est endommagé")
                             : QStringLiteral("ce n'est pas un fichier"));
    erreurs::script::oublierReglages();
    script::vider();
    speciaux::Garde garde("lecture d'un fichier de réglages qui n'est pas ordinaire");
    for (int fois = 0; fois < 2; ++fois) {
      FrmContact* f = FrmContact::charger();
      f->show();
      QVERIFY(QTest::qWaitForWindowExposed(f));
      QCOMPARE(boites(QStringLiteral("Le fichier de réglages")), fois == 0 ? QStringList{attendu} : QStringList());
      FrmContact::decharger();
      FrmPlivane::decharger();
      FrmLoupe::decharger();
      script::vider();
    }
    QCOMPARE(speciaux::genreDe(chemin), avant);
    if (genre == QLatin1String("2 Go")) QCOMPARE(QFileInfo(chemin).size(), speciaux::kDeuxGo);
    speciaux::supprimer(chemin);
  }

  // Contact started as the user starts it (the start window, then the main window shown): a
  // start writes no settings file that it did not change, and never one that it told as left (a
  // huge file, a pipe, a folder, a loop of links, one the user may not read, one of which nothing
  // can be read, an Alarme.ini of no form): the file is as it was after the start and after a
  // second start, which tells it again, once, when it is read. The second run is closed as the
  // user closes it (Plivane.ini is saved then): the closing says nothing more and writes none of
  // them. A file short but of its own form is read without a word.
  void demarrageLaisseLesReglages_data() {
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("genre");        // what speciaux::creer makes, "illisible", or "contenu"
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("dit");          // the text told at each start; empty: nothing
    const auto reglages = [](const QString& pourquoi) {
      return QStringLiteral("Le fichier de réglages « FICHIER » n'a pas pu être lu : %1.\n\nLes réglages par défaut "
                            "s'appliquent à sa place.")
          .arg(pourquoi);
    };
    const std::pair<const char*, QString> genres[] = {
        {"2 Go", reglages(QStringLiteral("il est endommagé"))},
        {"tube", reglages(QStringLiteral("ce n'est pas un fichier"))},
        {"dossier", reglages(QStringLiteral("ce n'est pas un fichier"))},
        {"boucle de liens", reglages(QStringLiteral("le lien ne mène à aucun fichier"))},
        {"illisible", reglages(QStringLiteral("vous n'avez pas le droit de le lire"))}};
    for (const char* f : {"ZkColor.ini", "Liaison.cfg", "Alarme.ini", "Memorette.ini", "Defaut.ini", "ModemUsb.cfg",
                          "Saints.txt", "Plivane.ini", "Gardolo.cfg"})
      for (const auto& [g, dit] : genres)
        QTest::addRow("%s, %s", f, g) << QString::fromLatin1(f) << QString::fromUtf8(g) << QByteArray("0,0\r\n") << dit;
    const QByteArray binaire = QByteArray("\x01") + '\0' + "\xff\xfe garbage" + '\0' + "\r\n";
    const QString endommage = reglages(QStringLiteral("il est endommagé"));
    const QString alarme = endommage;
    QTest::newRow("Alarme.ini, déchets") << "Alarme.ini" << "contenu" << QByteArray("garbage\xff\xfe") << alarme;
    QTest::newRow("Alarme.ini, binaire") << "Alarme.ini" << "contenu" << binaire << alarme;
    QTest::newRow("Alarme.ini, vide") << "Alarme.ini" << "contenu" << QByteArray() << reglages(QStringLiteral("il est vide"));
    // No setting comes from them: told once as the others, and left for the user to look at.
    const QByteArray dechets("garbage\xff\xfe\r\n");
    for (const char* f : {"Plivane.ini", "Gardolo.cfg", "Liaison.cfg", "Memorette.ini", "Saints.txt"}) {
      QTest::addRow("%s, vide", f) << QString::fromLatin1(f) << "contenu" << QByteArray() << reglages(QStringLiteral("il est vide"));
      QTest::addRow("%s, déchets", f) << QString::fromLatin1(f) << "contenu" << dechets << endommage;
      if (qstrcmp(f, "Plivane.ini") != 0)  // its binary row is below
        QTest::addRow("%s, binaire", f) << QString::fromLatin1(f) << "contenu" << binaire << endommage;
    }
    // Another program's file in their place.
    QTest::newRow("Plivane.ini, ZkColor.ini") << "Plivane.ini" << "contenu"
                                              << QByteArray("225,150,70,\"Utilisateur\",1,9000,0,0,0,0,1,0,0,0\r\n")
                                              << endommage;
    QTest::newRow("Gardolo.cfg, Liaison.cfg") << "Gardolo.cfg" << "contenu" << QByteArray("\" \",\"-\"\r\n") << endommage;
    QTest::newRow("Memorette.ini, ZkColor.ini")
        << "Memorette.ini" << "contenu" << QByteArray("225,150,70,\"Utilisateur\",1,9000,0,0,0,0,1,0,0,0\r\n") << endommage;
    QTest::newRow("Saints.txt, Plivane.ini") << "Saints.txt" << "contenu" << QByteArray("[Defaut]\r\nTailleA=10\r\n") << endommage;
    // Nothing of it gives a setting: not an older short file to complete.
    QTest::newRow("ZkColor.ini, binaire") << "ZkColor.ini" << "contenu" << binaire << endommage;
    QTest::newRow("ZkColor.ini, vide") << "ZkColor.ini" << "contenu" << QByteArray() << reglages(QStringLiteral("il est vide"));
    QTest::newRow("ZkColor.ini, texte d'un autre fichier")
        << "ZkColor.ini" << "contenu" << QByteArray("[Defaut]\r\nTailleA=10\r\n") << endommage;
    // Anything but the one name of a USB port that the port menu writes.
    QTest::newRow("ModemUsb.cfg, binaire") << "ModemUsb.cfg" << "contenu" << binaire << endommage;
    QTest::newRow("ModemUsb.cfg, vide") << "ModemUsb.cfg" << "contenu" << QByteArray() << reglages(QStringLiteral("il est vide"));
    QTest::newRow("ModemUsb.cfg, pas un port USB") << "ModemUsb.cfg" << "contenu" << QByteArray("\"/dev/sda\"\r\n") << endommage;
    QTest::newRow("ModemUsb.cfg, deux noms")
        << "ModemUsb.cfg" << "contenu" << QByteArray("\"ttyUSB0\",\"ttyUSB1\"\r\n") << endommage;
    QTest::newRow("Plivane.ini, binaire") << "Plivane.ini" << "contenu" << binaire << endommage;
    // Another file's text, UTF-16, binary bytes: never read as values.
    const QByteArray utf16("\xFF\xFE\"\0-\0\"\0,\0\"\0/\0\"\0\r\0\n\0", 18);
    for (const char* f : {"ZkColor.ini", "Liaison.cfg", "Defaut.ini", "Plivane.ini", "Gardolo.cfg", "Memorette.ini",
                          "ModemUsb.cfg", "Alarme.ini"})
      QTest::addRow("%s, UTF-16", f) << QString::fromLatin1(f) << "contenu" << utf16 << endommage;
    QTest::newRow("Defaut.ini, binaire") << "Defaut.ini" << "contenu" << binaire << endommage;
    QTest::newRow("Liaison.cfg, Plivane.ini")
        << "Liaison.cfg" << "contenu" << QByteArray("[Defaut]\r\nImprimante=LYON\r\n") << endommage;
    QTest::newRow("ZkColor.ini, Plivane.ini")
        << "ZkColor.ini" << "contenu" << QByteArray("[Defaut]\r\nBord imprimé=0\r\n") << endommage;
    // Files in their own form are read and left: nothing in them changes.
    QTest::newRow("ZkColor.ini, dégradé") << "ZkColor.ini" << "contenu"
                                          << QByteArray("225,150,70,\"Utilisateur\",1,9000,0,0,0,0,1,0,0,0\r\n") << QString();
    QTest::newRow("ZkColor.ini, uni") << "ZkColor.ini" << "contenu"
                                      << QByteArray("1,2,3,\"Marie\",2,9000,1,1,1,1,0,200,1,1\r\n") << QString();
    QTest::newRow("Liaison.cfg, ordinaire") << "Liaison.cfg" << "contenu" << QByteArray("\"-\",\" / \"\r\n") << QString();
    QTest::newRow("Alarme.ini, ordinaire") << "Alarme.ini" << "contenu" << QByteArray("0,0,4\r\n") << QString();
    QTest::newRow("Memorette.ini, ordinaire") << "Memorette.ini" << "contenu" << QByteArray("0,1\r\n") << QString();
    QTest::newRow("Defaut.ini, ordinaire") << "Defaut.ini" << "contenu"
                                           << QByteArray("Jean Dupont$1 rue Haute$75001$Paris\r\n0\r\n") << QString();
    QTest::newRow("ModemUsb.cfg, ordinaire") << "ModemUsb.cfg" << "contenu" << QByteArray("\"ttyUSB0\"\r\n") << QString();
    QTest::newRow("Gardolo.cfg, ordinaire") << "Gardolo.cfg" << "contenu" << QByteArray("1,0\r\n") << QString();
    // Short, or holding an older value, but their own: read as they are, nothing said.
    QTest::newRow("Plivane.ini, quelques clés")
        << "Plivane.ini" << "contenu" << QByteArray("[Defaut]\r\nPoliceA=Times New Roman\r\nTailleA=12\r\n") << QString();
    QTest::newRow("Plivane.ini, une valeur illisible")
        << "Plivane.ini" << "contenu" << QByteArray("[Autre]\r\nX=1\r\n[Defaut]\r\nOrientation=abc\r\nTailleE=9\r\n")
        << QString();
    QTest::newRow("Gardolo.cfg, une valeur") << "Gardolo.cfg" << "contenu" << QByteArray("1\r\n") << QString();
    QTest::newRow("Liaison.cfg, une valeur") << "Liaison.cfg" << "contenu" << QByteArray("\".\"\r\n") << QString();
    QTest::newRow("Liaison.cfg, ancien séparateur")
        << "Liaison.cfg" << "contenu" << QByteArray("\"x\",\" - \"\r\n") << QString();
    QTest::newRow("Memorette.ini, une valeur") << "Memorette.ini" << "contenu" << QByteArray("1\r\n") << QString();
    QTest::newRow("Saints.txt, un autre jour")
        << "Saints.txt" << "contenu" << QByteArray("\"3002\",\"Personne\"\r\n") << QString();
  }
  void demarrageLaisseLesReglages() {
    QFETCH(QString, fichier);
    QFETCH(QString, genre);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, dit);
    QVERIFY(schema::creerBase(installer()));
    const QString chemin = dir_->filePath(fichier);
    if (genre == QLatin1String("contenu") || genre == QLatin1String("illisible")) {
      QFile f(chemin);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size());
    } else {
      QVERIFY(speciaux::creer(chemin, genre));
    }
    dit.replace(QStringLiteral("FICHIER"), chemin);
    // What stands there, as the system sees it: a rewrite gives another inode.
    const auto etat = [&chemin] {
      struct stat st {};
      if (::lstat(QFile::encodeName(chemin).constData(), &st) != 0) return QStringLiteral("absent");
      QString e = QStringLiteral("%1 %2 %3 %4.%5")
                      .arg(st.st_mode & S_IFMT)
                      .arg(st.st_size)
                      .arg(st.st_ino)
                      .arg(st.st_mtim.tv_sec)
                      .arg(st.st_mtim.tv_nsec);
      if (S_ISREG(st.st_mode) && st.st_size < 4096) e += QLatin1Char(' ') + QString::fromLatin1(octets(chemin).toHex());
      return e;
    };
    const QString avant = etat();
    speciaux::Garde garde("démarrage avec un fichier de réglages laissé");
    for (int fois = 1; fois <= 2; ++fois) {
      erreurs::script::oublierReglages();  // a new run
      script::vider();
      {
        std::optional<lectureseule::Illisible> illisible;
        if (genre == QLatin1String("illisible")) {
          illisible.emplace(chemin);
          if (!illisible->actif()) QSKIP("ce système ne permet pas de rendre un fichier illisible");
        }
        QVERIFY(FrmDepart::charger());
        FrmDepart::existe()->Timer1_Timer();
        FrmContact* f = FrmContact::existe();
        QVERIFY(f && f->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(f));
        // The second run is closed as the user closes it: the envelope settings are saved then.
        if (fois == 2) {
          f->close();
          QVERIFY(FrmContact::fermetureEnCours());
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
      }
      QStringList nommant;
      for (const QString& t : script::textes())
        if (t.contains(chemin)) nommant << t;
      QCOMPARE(nommant, dit.isEmpty() ? QStringList() : QStringList{dit});
      QVERIFY2(etat() == avant, qPrintable(QStringLiteral("démarrage %1 : %2 au lieu de %3").arg(fois).arg(etat(), avant)));
      FrmContact::decharger();
      FrmPlivane::decharger();
      FrmLoupe::decharger();
      FrmDepart::decharger();
    }
    speciaux::supprimer(chemin);
  }

  // Plivane.ini changed by the user through a menu kept in it, then Contact closed: only that
  // key is written, into the file as it was, which keeps its permissions; a file that cannot be
  // read as a profile (binary bytes) is not replaced, and the closing says why.
  void plivaneUnReglageChange_data() {
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QByteArray>("apres");
    QTest::addColumn<QString>("dit");  // at the start, then at the closing; FICHIER: the file
    const QString illisible = QStringLiteral("Le fichier de réglages « FICHIER » n'a pas pu être lu : %1.\n\nLes "
                                             "réglages par défaut s'appliquent à sa place.");
    const QString endommage = illisible.arg(QStringLiteral("il est endommagé"));
    QTest::newRow("vide") << QByteArray() << QByteArray("[Defaut]\r\nAdresseEnGras=Faux\r\n")
                          << illisible.arg(QStringLiteral("il est vide"));
    QTest::newRow("déchets") << QByteArray("garbage\xff\xfe\r\n")
                             << QByteArray("garbage\xff\xfe\r\n[Defaut]\r\nAdresseEnGras=Faux\r\n") << endommage;
    QTest::newRow("quelques clés") << QByteArray("[Defaut]\r\nPoliceA=Times New Roman\r\nTailleA=12\r\n[Autre]\r\nX=1\r\n")
                                   << QByteArray("[Defaut]\r\nPoliceA=Times New Roman\r\nTailleA=12\r\nAdresseEnGras=Faux\r\n"
                                                 "[Autre]\r\nX=1\r\n")
                                   << QString();
    QTest::newRow("la clé changée") << QByteArray("[Defaut]\r\nadresseengras = Vrai\r\nTailleA=abc\r\n")
                                    << QByteArray("[Defaut]\r\nAdresseEnGras=Faux\r\nTailleA=abc\r\n") << QString();
    const QByteArray binaire = QByteArray("[Defaut]\r\nTailleA=12\r\n\x01") + '\0' + "\r\n";
    QTest::newRow("binaire") << binaire << binaire
                             << endommage + QStringLiteral("|Les réglages des enveloppes n'ont pas été enregistrés.\n\nLe "
                                                           "fichier « FICHIER » n'a pas été remplacé : il n'a pas pu "
                                                           "être lu (il est endommagé), et ses autres réglages "
                                                           "seraient perdus.");
  }
  void plivaneUnReglageChange() {
    QFETCH(QByteArray, avant);
    QFETCH(QByteArray, apres);
    QFETCH(QString, dit);
    QVERIFY(schema::creerBase(installer()));
    const QString chemin = dir_->filePath(QStringLiteral("Plivane.ini"));
    {
      QFile f(chemin);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(avant) == avant.size());
    }
    const auto droits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(chemin, droits));
    dit.replace(QStringLiteral("FICHIER"), chemin);
    erreurs::script::oublierReglages();
    script::vider();
    QVERIFY(FrmDepart::charger());
    FrmDepart::existe()->Timer1_Timer();
    FrmContact* f = FrmContact::existe();
    QVERIFY(f && f->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(f));
    QVERIFY(f->mnuGras->isChecked());
    // Options, then the entry, clicked as the user does.
    QMenuBar* barre = f->menuBar();
    QTest::mouseClick(barre, Qt::LeftButton, {}, barre->actionGeometry(f->mnuOptions->menuAction()).center());
    QTRY_VERIFY(f->mnuOptions->isVisible());
    QTest::mouseClick(f->mnuOptions, Qt::LeftButton, {}, f->mnuOptions->actionGeometry(f->mnuGras).center());
    QTRY_VERIFY(!f->mnuOptions->isVisible());
    QVERIFY(!f->mnuGras->isChecked());
    f->close();
    QVERIFY(FrmContact::fermetureEnCours());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList nommant;
    for (const QString& t : script::textes())
      if (t.contains(chemin)) nommant << t;
    QCOMPARE(nommant.join(QLatin1Char('|')), dit);
    QCOMPARE(octets(chemin), apres);
    QCOMPARE(QFile::permissions(chemin) & ~QFileDevice::Permissions(0x0F00), droits);
  }

  // The database's folder moved away while Contact runs (a share unmounted, a folder renamed):
  // the save says so in French alone and the dialog keeps what was typed; once the folder is
  // back (the same, or a copy put in its place, as a share mounted again gives), the next click
  // on OK saves, without a restart.
  void dossierDeplace_data() {
    QTest::addColumn<bool>("copie");
    QTest::newRow("remis à sa place") << false;
    QTest::newRow("une copie à sa place") << true;
  }
  void dossierDeplace() {
    QFETCH(bool, copie);
    const qint64 a = inserer(QStringLiteral("Dupont"));
    FrmContact* f = FrmContact::charger();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    cliquer(f, a);
    const QString dossier = QFileInfo(base()).absolutePath();
    const QString ailleurs = dossier + QStringLiteral("-ailleurs");
    const QString tape = QStringLiteral("jean@exemple.fr");
    bool ouvertApresEchec = false, fermeApresRetour = false, deplace = false, revenu = false;
    QString saisie;
    dansLeDialogue([&](FrmNewMod* d) {
      d->TxtMail->setFocus();
      QTest::keyClicks(d->TxtMail, tape);
      deplace = QDir().rename(dossier, ailleurs);
      QTest::mouseClick(d->CmdOK, Qt::LeftButton);
      ouvertApresEchec = d->isVisible();
      saisie = d->TxtMail->text();
      if (copie) {
        // Other files, other inodes: what the engine keeps open is no longer the file there.
        revenu = QDir().mkpath(dossier);
        for (const QString& n : QDir(ailleurs).entryList(QDir::Files | QDir::Hidden))
          revenu = revenu && QFile::copy(ailleurs + QLatin1Char('/') + n, dossier + QLatin1Char('/') + n);
        revenu = revenu && QDir(ailleurs).removeRecursively();
      } else {
        revenu = QDir().rename(ailleurs, dossier);
      }
      QTest::mouseClick(d->CmdOK, Qt::LeftButton);
      fermeApresRetour = !d->isVisible();
    });
    QTest::mouseClick(f->ImgBouton[1], Qt::LeftButton);
    QVERIFY(deplace);
    QVERIFY(revenu);
    QCOMPARE(script::textes(),
             QStringList{QStringLiteral(
                 "Le contact n'a pas été enregistré.\n\nLe fichier de la base de données, ou son dossier, a été "
                 "déplacé, renommé ou supprimé pendant que Contact l'utilisait (un disque ou un partage réseau "
                 "débranché, peut-être). Remettez-le à sa place, puis recommencez.")});
    QVERIFY(ouvertApresEchec);
    QCOMPARE(saisie, tape);
    QVERIFY(fermeApresRetour);
    autre_->setFichier(base());  // the file now there, whichever it is
    QCOMPARE(colonne(QStringLiteral("Mail"), a), tape);
  }

  // The card opened while the database's folder is away (the dialog's own connection, which
  // reads the categories, cannot open the file), saved once the folder is back: the contact
  // keeps its categories whichever window opened the card, and the list not read is told once,
  // before the card shows, in French. A new contact is told why it is offered "Favoris" alone.
  void categoriesDossierAbsent_data() {
    QTest::addColumn<QString>("chemin");        // "principale", "carnet" (Modifier), "nouveau"
    QTest::addColumn<QString>("stockees");      // the contact's categories, stored before
    QTest::addColumn<QStringList>("offertes");  // LstCat while the folder is away
    QTest::addColumn<QString>("quoi");          // what the message says was not done
    const QString siennes = QStringLiteral("La liste des catégories n'a pas été lue : seules « Favoris » et les "
                                           "catégories de ce contact, qui restent cochées, sont proposées.");
    const QString favoris =
        QStringLiteral("La liste des catégories n'a pas été lue : seule la catégorie « Favoris » est proposée.");
    QTest::newRow("fenêtre principale, *Amis*") << "principale" << "*Amis*" << QStringList{"Favoris", "Amis"} << siennes;
    QTest::newRow("fenêtre principale, *Amis*Travail*")
        << "principale" << "*Amis*Travail*" << QStringList{"Favoris", "Amis", "Travail"} << siennes;
    QTest::newRow("fenêtre principale, *Favoris*") << "principale" << "*Favoris*" << QStringList{"Favoris"} << favoris;
    QTest::newRow("carnet d'adresses, *Amis*") << "carnet" << "*Amis*" << QStringList{"Favoris", "Amis"} << siennes;
    QTest::newRow("carnet d'adresses, *Amis*Travail*")
        << "carnet" << "*Amis*Travail*" << QStringList{"Favoris", "Amis", "Travail"} << siennes;
    QTest::newRow("nouveau contact") << "nouveau" << QString() << QStringList{"Favoris"} << favoris;
  }
  void categoriesDossierAbsent() {
    QFETCH(QString, chemin);
    QFETCH(QString, stockees);
    QFETCH(QStringList, offertes);
    QFETCH(QString, quoi);
    const qint64 a = inserer(QStringLiteral("Dupont"));
    autre_->executer(QStringLiteral("UPDATE Adresse SET Categories=?, Adr1='M. Dupont' WHERE \"Index\"=?"), {stockees, a});
    // Another category, which a list read would offer.
    const qint64 b = inserer(QStringLiteral("Martin"));
    autre_->executer(QStringLiteral("UPDATE Adresse SET Categories='*Famille*' WHERE \"Index\"=?"), {b});
    Eloigne dossier(QFileInfo(base()).absolutePath());
    QStringList vues, cochees;
    bool revenu = false;
    const QString tape = QStringLiteral("jean@exemple.fr");
    auto etapes = [&](QDialog* boite) {
      auto* d = qobject_cast<FrmNewMod*>(boite);
      QVERIFY(d);
      for (int i = 0; i < d->LstCat->count(); ++i) {
        vues << d->LstCat->item(i)->text();
        if (d->LstCat->item(i)->checkState() == Qt::Checked) cochees << d->LstCat->item(i)->text();
      }
      revenu = dossier.revenir();
      if (chemin == QLatin1String("nouveau")) {
        d->txtName->setFocus();
        QTest::keyClicks(d->txtName, QStringLiteral("Zoe"));
      }
      d->TxtMail->setFocus();
      QTest::keyClicks(d->TxtMail, tape);
      QTest::mouseClick(d->CmdOK, Qt::LeftButton);
    };
    if (chemin == QLatin1String("carnet")) {
      FrmPlivane* p = FrmPlivane::charger();
      banc::pendantModal([&](QDialog* boite) {
        auto* c = qobject_cast<FrmCarnet*>(boite);
        QVERIFY(c);
        QVERIFY(cliquerDupont(c));
        QVERIFY(dossier.partir());
        banc::pendantModal(etapes);
        QTest::mouseClick(c->CmdModifier, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(c->CmdAnnuler, Qt::LeftButton, {}, QPoint(5, 5));
      });
      FrmCarnet::montrer(p);
    } else {
      FrmContact* f = FrmContact::charger();
      f->show();
      QVERIFY(QTest::qWaitForWindowExposed(f));
      cliquer(f, a);
      QVERIFY(dossier.partir());
      banc::pendantModal(etapes);
      QTest::mouseClick(f->ImgBouton[chemin == QLatin1String("nouveau") ? 0 : 1], Qt::LeftButton);
    }
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(revenu);
    QCOMPARE(vues, offertes);
    QCOMPARE(cochees, categories::decouper(stockees));
    QCOMPARE(script::textes(), QStringList{quoi + QStringLiteral("\n\n") + raison(ErreurBase::FichierIntrouvable) +
                                           QStringLiteral("\n\nDétail : Fichier introuvable : ") + base()});
    if (chemin == QLatin1String("nouveau")) {
      QSqlQuery q = autre_->requete(QStringLiteral("SELECT Categories, Mail FROM Adresse WHERE NomContact='Zoe'"));
      QVERIFY(q.next());
      QCOMPARE(q.value(0).toString(), QString());
      QCOMPARE(q.value(1).toString(), tape);
    } else {
      QCOMPARE(colonne(QStringLiteral("Categories"), a), stockees);
      QCOMPARE(colonne(QStringLiteral("Mail"), a), tape);
    }
    QCOMPARE(colonne(QStringLiteral("Categories"), b), QStringLiteral("*Famille*"));
  }

  // The alert editor opened while the database's folder is away tells its list of event types
  // as not read; a type typed afterwards is never stored a second time: the list is read again
  // once the folder is back (the stored type is taken), a type typed while it is still away is
  // refused and told; a type that another user stored after the list was read is taken too.
  void typesDAlertes_data() {
    QTest::addColumn<bool>("absentALOuverture");
    QTest::addColumn<bool>("revenuAvantSaisie");
    QTest::addColumn<QStringList>("dits");   // the messages about the types, in order
    QTest::addColumn<QStringList>("types");  // the event list afterwards
    const QString nonLus = QStringLiteral("Les types d'évènements n'ont pas été lus.\n\n");
    const QString nonEnregistre = QStringLiteral("Le type d'évènement n'a pas été enregistré.\n\n");
    QTest::newRow("liste non lue, dossier revenu")
        << true << true << QStringList{nonLus} << QStringList{"Anniversaire", "Fête"};
    QTest::newRow("liste non lue, dossier encore absent")
        << true << false << QStringList{nonLus, nonEnregistre} << QStringList();
    QTest::newRow("type enregistré ailleurs après la lecture")
        << false << true << QStringList() << QStringList{"Anniversaire"};
  }
  void typesDAlertes() {
    QFETCH(bool, absentALOuverture);
    QFETCH(bool, revenuAvantSaisie);
    QFETCH(QStringList, dits);
    QFETCH(QStringList, types);
    autre_->executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES ('MARTIN', '', 1)"));
    if (absentALOuverture)
      autre_->executer(
          QStringLiteral("INSERT INTO Alerte (Type_alerte, Disponible) VALUES ('Anniversaire', 1), ('Fête', 1)"));
    Eloigne dossier(QFileInfo(base()).absolutePath());
    if (absentALOuverture) QVERIFY(dossier.partir());
    FrmOptionsUlbo* o = FrmOptionsUlbo::charger();
    if (revenuAvantSaisie && absentALOuverture) QVERIFY(dossier.revenir());
    o->show();
    QVERIFY(QTest::qWaitForWindowExposed(o));
    QCoreApplication::processEvents();  // the activation
    // Stored by another copy of Contact once the list is read.
    if (!absentALOuverture)
      autre_->executer(QStringLiteral("INSERT INTO Alerte (Type_alerte, Disponible) VALUES ('Anniversaire', 1)"));
    QLineEdit* e = o->CboE->lineEdit();
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("Anniversaire"));
    QTest::keyClick(o->CboE, Qt::Key_F4);  // opening the list registers what is typed
    o->CboE->hidePopup();
    QStringList liste;
    for (int i = 0; i < o->CboE->count(); ++i) liste << o->CboE->itemText(i);
    QVERIFY(dossier.revenir());
    QStringList vus;
    for (const QString& t : script::textes())
      if (t.startsWith(QStringLiteral("Les types d'évènements")) || t.startsWith(QStringLiteral("Le type d'évènement")))
        vus << t.section(QStringLiteral("\n\n"), 0, 0) + QStringLiteral("\n\n");
    QCOMPARE(vus, dits);
    QCOMPARE(liste, types);
    // The stored type alone, whatever happened.
    QSqlQuery q = autre_->requete(QStringLiteral("SELECT COUNT(*) FROM Alerte WHERE Type_alerte='Anniversaire'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    if (revenuAvantSaisie) {
      QSqlQuery id = autre_->requete(QStringLiteral("SELECT ID FROM Alerte WHERE Type_alerte='Anniversaire'"));
      QVERIFY(id.next());
      QCOMPARE(o->CboE->currentText(), QStringLiteral("Anniversaire"));
      QCOMPARE(o->CboE->currentData().toLongLong(), id.value(0).toLongLong());
    }
    FrmOptionsUlbo::decharger();
  }

  void ecritures_data() {
    QTest::addColumn<int>("panne");
    QTest::addColumn<int>("ecriture");
    const char* pannes[] = {"endommagée", "lecture seule", "verrouillée", "fiche supprimée", "fiche modifiée"};
    const char* ecritures[] = {"notes", "favori", "protection", "catégorie", "nouveau", "modification", "suppression"};
    for (int p = Endommagee; p <= Modifiee; ++p)
      for (int e = Notes; e <= Suppression; ++e) {
        // A row changed or deleted meanwhile concerns the writes over one row read before.
        if (p == Supprimee && (e == Protection || e == Nouveau)) continue;
        if (p == Modifiee && e != Notes && e != Modification) continue;
        QTest::newRow(qPrintable(QStringLiteral("%1 × %2").arg(QLatin1String(pannes[p]), QLatin1String(ecritures[e]))))
            << p << e;
      }
  }
  void ecritures() {
    QFETCH(int, panne);
    QFETCH(int, ecriture);
    const qint64 a = inserer(QStringLiteral("Dupont"), QStringLiteral("01 02 03 04 05"));
    const qint64 b = inserer(QStringLiteral("Martin"));
    if (panne == LectureSeule && !proteger(base())) QSKIP("no way to make a file read-only here");
    FrmContact* f = FrmContact::charger();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    cliquer(f, a);
    QCOMPARE(f->LblName->text(), QStringLiteral("Dupont"));

    // The fault, as it happens to the user: the file damaged, another program holding the lock,
    // another user deleting or changing the row or the category.
    auto survient = [&] {
      if (panne == Endommagee) {
        QFile x(base());
        QVERIFY(x.open(QIODevice::ReadWrite));
        x.write(QByteArray(100, 'X'));  // the whole header: not a database any more
      } else if (panne == Verrouillee) {
        autre_->commencer();
      } else if (panne == Supprimee) {
        if (ecriture == Categorie)
          autre_->executer(QStringLiteral("UPDATE Adresse SET Categories='*Club*'"));
        else
          autre_->executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\"=?"), {a});
      } else if (panne == Modifiee) {
        autre_->executer(QStringLiteral("UPDATE Adresse SET Tel='09 99 99 99 99', Commentaires='les siennes' "
                                        "WHERE \"Index\"=?"),
                         {a});
      }
    };
    QByteArray avant;
    auto instantane = [&] {
      survient();
      avant = octets(base());
    };
    const QString tape = QStringLiteral("rappeler lundi");
    QString quoi;
    QString saisieRestee;
    bool dialogueOuvert = false;

    switch (ecriture) {
      case Notes: {
        quoi = QStringLiteral("Les notes de « Dupont » n'ont pas été enregistrées.");
        if (panne == LectureSeule) {
          // Said before anything is typed.
          QVERIFY(f->TxtComments->isReadOnly());
          QVERIFY(f->TxtComments->toolTip().contains(QStringLiteral("lecture seule")));
          quoi.clear();
          break;
        }
        f->TxtComments->selectAll();
        QTest::keyClicks(f->TxtComments, tape);
        instantane();
        cliquer(f, b);
        saisieRestee = f->TxtComments->toPlainText();
        if (panne != Supprimee) QCOMPARE(FrmContact::tagDe(f->TV->currentItem()), QString::number(a));
        QCOMPARE(f->LblName->text(), QStringLiteral("Dupont"));
        break;
      }
      case Favori: {
        const QString nom = f->TV->currentItem()->text(0);
        quoi = nom + (panne == LectureSeule ? QStringLiteral(" ne peut pas être ajouté à vos favoris.")
                                            : QStringLiteral(" n'a pas été ajouté à vos favoris."));
        instantane();
        script::reponse(Reponse::Oui);
        QTest::mouseClick(f->CmdFavoris, Qt::LeftButton);
        break;
      }
      case Protection: {
        const bool masquer = !f->mnuMasquer->isChecked();
        quoi = masquer ? QStringLiteral("Vos contacts protégés n'ont pas été masqués aux autres utilisateurs.")
                       : QStringLiteral("Vos contacts protégés n'ont pas été montrés aux autres utilisateurs.");
        instantane();
        f->mnuMasquer->trigger();
        QCOMPARE(f->mnuMasquer->isChecked(), !masquer);
        break;
      }
      case Categorie: {
        quoi = panne == LectureSeule ? QStringLiteral("La catégorie ne peut être ni modifiée ni supprimée.")
               : panne == Supprimee  ? QStringLiteral("La catégorie « Amis » n'a pas été changée")
                                     : QStringLiteral("La catégorie n'a pas été changée : aucun contact n'a été modifié.");
        FrmNewMod* d = FrmNewMod::charger(f);
        dansLeDialogue([&](FrmNewMod* d) {
          instantane();
          d->CboCat->setEditText(QStringLiteral("Amis"));
          script::reponse(Reponse::Oui);
          script::saisie(QStringLiteral("Copains"));
          QTest::mouseClick(d->CmdModSup, Qt::LeftButton);
          dialogueOuvert = d->isVisible();
        });
        d->afficher();
        QVERIFY(dialogueOuvert);
        break;
      }
      case Nouveau:
      case Modification: {
        const bool nouveau = ecriture == Nouveau;
        quoi = panne == LectureSeule ? (nouveau ? QStringLiteral("Aucun contact ne peut être ajouté.")
                                                : QStringLiteral("Le contact ne peut pas être modifié."))
                                     : QStringLiteral("Le contact n'a pas été enregistré.");
        dansLeDialogue([&](FrmNewMod* d) {
          instantane();
          if (nouveau) {
            d->txtName->setFocus();
            QTest::keyClicks(d->txtName, QStringLiteral("Zoe"));
          }
          d->TxtMail->setFocus();
          QTest::keyClicks(d->TxtMail, tape);
          script::reponse(panne == Supprimee ? Reponse::Non : Reponse::Annuler);
          QTest::mouseClick(d->CmdOK, Qt::LeftButton);
          dialogueOuvert = d->isVisible();
          saisieRestee = d->TxtMail->text();
        });
        QTest::mouseClick(f->ImgBouton[nouveau ? 0 : 1], Qt::LeftButton);
        if (panne == LectureSeule) {
          QVERIFY(!dialogueOuvert);  // refused before the dialog opens
          avant = octets(base());
        } else {
          QVERIFY(dialogueOuvert);
        }
        break;
      }
      case Suppression: {
        quoi = panne == LectureSeule ? QStringLiteral("Le contact ne peut pas être supprimé.")
                                     : QStringLiteral("Le contact n'a pas été supprimé.");
        instantane();
        script::reponse(Reponse::Oui);
        QTest::mouseClick(f->ImgBouton[2], Qt::LeftButton);
        QVERIFY(f->noeudDe(a));
        break;
      }
    }
    if (panne == Verrouillee) autre_->annuler();
    if (avant.isEmpty()) avant = octets(base());

    if (!quoi.isEmpty()) {
      // Told once, what was not done first, then why.
      const QStringList l = boites(quoi);
      QVERIFY2(l.size() == 1, qPrintable(script::textes().join(QLatin1String(" | "))));
      const int numero = panne == Endommagee    ? ErreurBase::Endommage
                         : panne == LectureSeule ? ErreurBase::LectureSeule
                         : panne == Verrouillee  ? ErreurBase::Verrouille
                         : panne == Supprimee    ? ErreurBase::EnregistrementSupprime
                                                 : ErreurBase::DonneesModifiees;
      if (!(panne == Supprimee && ecriture == Categorie))
        QVERIFY2(l.first().contains(QStringLiteral("\n\n") + raison(numero)), qPrintable(l.first()));
      QVERIFY2(!l.first().contains(QStringLiteral("Unable to fetch")), qPrintable(l.first()));
      // A lock is said in French alone: the engine's "database is locked" adds nothing.
      if (panne == Verrouillee) QVERIFY2(!l.first().contains(QStringLiteral("Détail")), qPrintable(l.first()));
    }
    QCOMPARE(octets(base()), avant);
    if (ecriture == Notes && panne != LectureSeule) QCOMPARE(saisieRestee, tape);
    if ((ecriture == Nouveau || ecriture == Modification) && panne != LectureSeule) QCOMPARE(saisieRestee, tape);
  }

  // A save while another program holds the lock, with the whole wait of the engine: the wait
  // pointer shows and events go on during the wait, then the usual locked message; the dialog
  // stays open with what was typed, and the pointer is back after. One wait per save, the town
  // learnt in it: the user is told within the window's wait, and a click or Enter meanwhile
  // starts no second save.
  void sauverSousVerrou_data() {
    QTest::addColumn<bool>("nouveau");
    QTest::addColumn<QString>("verrou");
    QTest::addColumn<QString>("ville");
    for (const char* v : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
      QTest::newRow(qPrintable(QStringLiteral("nouveau, %1").arg(QLatin1String(v)))) << true << QString::fromLatin1(v) << QString();
      QTest::newRow(qPrintable(QStringLiteral("modification, %1").arg(QLatin1String(v)))) << false << QString::fromLatin1(v) << QString();
    }
    QTest::newRow("nouveau, ville remplie") << true << "BEGIN IMMEDIATE" << "Vertou";
    QTest::newRow("modification, ville remplie") << false << "BEGIN IMMEDIATE" << "Vertou";
  }
  void sauverSousVerrou() {
    QFETCH(bool, nouveau);
    QFETCH(QString, verrou);
    QFETCH(QString, ville);
    Connexion::setAttenteVerrou(5000);
    const qint64 a = inserer(QStringLiteral("Dupont"));
    FrmContact* f = FrmContact::charger();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    cliquer(f, a);
    const QByteArray avant = octets(base());
    const QString tape = QStringLiteral("dupont@exemple.fr");
    bool dialogueOuvert = false;
    bool pointeurVu = false;
    QString saisieRestee;
    QString villeRestee;
    qint64 attente = 0;
    FrmNewMod* dialogue = nullptr;
    QTimer guet;
    connect(&guet, &QTimer::timeout, [&] {
      if (!(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor)) return;
      if (pointeurVu) return;
      pointeurVu = true;
      // The user insists meanwhile: a click on the button, then Enter.
      QTest::mouseClick(dialogue->CmdOK, Qt::LeftButton);
      QTest::keyClick(dialogue, Qt::Key_Return);
    });
    dansLeDialogue([&](FrmNewMod* d) {
      dialogue = d;
      if (nouveau) {
        d->txtName->setFocus();
        QTest::keyClicks(d->txtName, QStringLiteral("Zoe"));
      }
      d->TxtMail->setFocus();
      QTest::keyClicks(d->TxtMail, tape);
      if (!ville.isEmpty()) {
        d->Txt[5]->setFocus();
        QTest::keyClicks(d->Txt[5], QStringLiteral("44120"));
        d->CboVille->setFocus();
        QTest::keyClicks(d->CboVille, ville);
      }
      autre_->executer(verrou);
      guet.start(50);
      QElapsedTimer montre;
      montre.start();
      QTest::mouseClick(d->CmdOK, Qt::LeftButton);
      attente = montre.elapsed();
      guet.stop();
      dialogueOuvert = d->isVisible();
      saisieRestee = d->TxtMail->text();
      villeRestee = d->CboVille->currentText();
    });
    QTest::mouseClick(f->ImgBouton[nouveau ? 0 : 1], Qt::LeftButton);
    autre_->annuler();
    Connexion::setAttenteVerrou(200);

    QVERIFY(pointeurVu);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(dialogueOuvert);
    QCOMPARE(saisieRestee, tape);
    QCOMPARE(villeRestee, ville);
    // One wait of the window's length (not one per statement, nor the 5 s of the setting).
    QVERIFY2(attente < 4900, qPrintable(QString::number(attente)));
    const QList<dialogues::Boite> l = script::boites();
    QVERIFY2(l.size() == 1, qPrintable(script::textes().join(QLatin1String(" | "))));
    QCOMPARE(l.first().texte, QStringLiteral("Le contact n'a pas été enregistré.\n\nLa base de données est "
                                             "occupée par un autre programme (ou un autre utilisateur). "
                                             "Attendez qu'il ait fini, puis recommencez."));
    QCOMPARE(l.first().icone, dialogues::Icone::Exclamation);
    QCOMPARE(octets(base()), avant);
  }

  // The entry dialog opened from the alert editor ("add to contacts"), the envelope window's
  // new-contact button and the address book's "Modifier": a database that cannot be written to
  // is said before the dialog opens; a lock met by the save leaves the dialog open with what was
  // typed, told once in French, and the next save, once the lock is gone, writes it with its town.
  void saisiesEnPanne_data() {
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<int>("panne");
    for (const char* c : {"alertes", "enveloppe", "carnet"})
      for (int p : {int(Verrouillee), int(LectureSeule)})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(c),
                                                               p == Verrouillee ? QStringLiteral("verrouillée")
                                                                                : QStringLiteral("lecture seule"))))
            << QString::fromLatin1(c) << p;
  }
  void saisiesEnPanne() {
    QFETCH(QString, chemin);
    QFETCH(int, panne);
    const qint64 a = inserer(QStringLiteral("Dupont"));
    // An address line: the address book lists it.
    autre_->executer(QStringLiteral("UPDATE Adresse SET Adr1='M. Dupont' WHERE \"Index\"=?"), {a});
    // Somebody followed already: the alert editor offers no import.
    autre_->executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES ('MARTIN', '', 1)"));
    if (panne == LectureSeule && !proteger(base())) QSKIP("no way to make a file read-only here");
    const bool modification = chemin == QLatin1String("carnet");
    const QString nom = modification ? QStringLiteral("Dupont") : QStringLiteral("Zoe");
    const QByteArray avant = octets(base());
    bool dialogueVu = false, ouvertApres = false, fermeEnsuite = false;
    QString nomReste, villeReste;
    auto etapes = [&](QDialog* boite) {
      auto* d = qobject_cast<FrmNewMod*>(boite);
      QVERIFY(d);
      dialogueVu = true;
      if (!modification) {
        d->txtName->setFocus();
        QTest::keyClicks(d->txtName, nom);
      }
      d->Txt[5]->setFocus();
      QTest::keyClicks(d->Txt[5], QStringLiteral("44120"));
      d->CboVille->setFocus();
      QTest::keyClicks(d->CboVille, QStringLiteral("Vertou"));
      autre_->executer(QStringLiteral("BEGIN IMMEDIATE"));
      QTest::mouseClick(d->CmdOK, Qt::LeftButton);
      autre_->annuler();
      ouvertApres = d->isVisible();
      nomReste = d->txtName->text();
      villeReste = d->CboVille->currentText();
      if (!ouvertApres) return;
      QTest::mouseClick(d->CmdOK, Qt::LeftButton);  // the lock is gone: saved now
      fermeEnsuite = !FrmNewMod::existe() || !FrmNewMod::existe()->isVisible();
    };
    if (chemin == QLatin1String("alertes")) {
      FrmOptionsUlbo* o = FrmOptionsUlbo::charger();
      o->show();
      QVERIFY(QTest::qWaitForWindowExposed(o));
      QCoreApplication::processEvents();
      if (panne == Verrouillee) banc::pendantModal(etapes);
      QTest::mouseClick(o->CmdContatct, Qt::LeftButton);
      FrmOptionsUlbo::decharger();
    } else if (chemin == QLatin1String("enveloppe")) {
      FrmPlivane* p = FrmPlivane::charger();
      if (panne == Verrouillee) banc::pendantModal(etapes);
      QTest::mouseClick(p->BTTesk[9], Qt::LeftButton, {}, QPoint(5, 5));
    } else {
      FrmPlivane* p = FrmPlivane::charger();
      banc::pendantModal([&](QDialog* boite) {
        auto* c = qobject_cast<FrmCarnet*>(boite);
        QVERIFY(c);
        QVERIFY(cliquerDupont(c));
        if (panne == Verrouillee) banc::pendantModal(etapes);
        QTest::mouseClick(c->CmdModifier, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(c->CmdAnnuler, Qt::LeftButton, {}, QPoint(5, 5));
      });
      FrmCarnet::montrer(p);
    }
    QVERIFY(!QTest::currentTestFailed());

    const QStringList textes = script::textes();
    if (panne == LectureSeule) {
      QVERIFY(!dialogueVu);
      QCOMPARE(textes, QStringList{(modification ? QStringLiteral("Le contact ne peut pas être modifié.")
                                                 : QStringLiteral("Aucun contact ne peut être ajouté.")) +
                                   QStringLiteral("\n\n") + raison(ErreurBase::LectureSeule)});
      QCOMPARE(octets(base()), avant);
      return;
    }
    QVERIFY(dialogueVu);
    QVERIFY(ouvertApres);
    QCOMPARE(nomReste, nom);
    QCOMPARE(villeReste, QStringLiteral("Vertou"));
    QCOMPARE(textes, QStringList{QStringLiteral("Le contact n'a pas été enregistré.\n\n") + raison(ErreurBase::Verrouille)});
    QVERIFY(fermeEnsuite);
    QSqlQuery q = autre_->requete(QStringLiteral("SELECT \"Index\", VilleContact FROM Adresse WHERE NomContact=?"), {nom});
    QVERIFY(q.next());
    if (modification) QCOMPARE(q.value(0).toLongLong(), a);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Vertou"));
    QSqlQuery v = autre_->requete(QStringLiteral("SELECT CodePostal FROM Ville WHERE Ville='Vertou'"));
    QVERIFY(v.next());
    QCOMPARE(v.value(0).toString(), QStringLiteral("44120"));
  }

  // Two copies of Contact on one contact: A changes the home phone and saves; B, who read the
  // row before, changes the e-mail. B is told and chooses; the notes follow the same rule.
  void deuxCopies_data() {
    QTest::addColumn<bool>("notes");
    QTest::addColumn<int>("reponse");
    QTest::newRow("fiche, garder la sienne") << false << int(Reponse::Oui);
    QTest::newRow("fiche, reprendre l'enregistrée") << false << int(Reponse::Non);
    QTest::newRow("notes, garder les siennes") << true << int(Reponse::Oui);
    QTest::newRow("notes, reprendre les enregistrées") << true << int(Reponse::Non);
  }
  void deuxCopies() {
    QFETCH(bool, notes);
    QFETCH(int, reponse);
    const qint64 a = inserer(QStringLiteral("Dupont"), QStringLiteral("01 02 03 04 05"));
    const qint64 b = inserer(QStringLiteral("Martin"));
    FrmContact* f = FrmContact::charger();  // copy B
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    cliquer(f, a);
    // Copy A saves its change through the same write, over the row it read.
    auto copieA = [&] {
      if (notes) {
        fiche::ecrireNotes(*autre_, a, QStringLiteral("notes de Dupont"), QStringLiteral("notes de A"), false);
        return;
      }
      const QVariantList lue = fiche::lireLigne(*autre_, a);
      g::NomFiche = QStringLiteral("Dupont");
      g::TelFiche = QStringLiteral("06 00 00 00 00");
      g::MailFiche.clear();
      g::CategoriesFiche = lue.value(9).toString();
      fiche::enregistrerFiche(*autre_, a, &lue);
    };
    script::reponse(static_cast<Reponse>(reponse));
    if (notes) {
      f->TxtComments->selectAll();
      QTest::keyClicks(f->TxtComments, QStringLiteral("notes de B"));
      copieA();
      cliquer(f, b);
    } else {
      bool ferme = false;
      dansLeDialogue([&](FrmNewMod* d) {
        copieA();
        d->TxtMail->setFocus();
        QTest::keyClicks(d->TxtMail, QStringLiteral("b@exemple.fr"));
        QTest::mouseClick(d->CmdOK, Qt::LeftButton);
        ferme = !d->isVisible();
      });
      QTest::mouseClick(f->ImgBouton[1], Qt::LeftButton);
      QVERIFY(ferme);
    }
    QCOMPARE(boites(notes ? QStringLiteral("Les notes de « Dupont » n'ont pas été enregistrées.")
                          : QStringLiteral("Le contact n'a pas été enregistré."))
                 .size(),
             1);
    QVERIFY(script::textes().last().contains(raison(ErreurBase::DonneesModifiees)));
    const bool garder = reponse == int(Reponse::Oui);
    if (notes) {
      QCOMPARE(colonne(QStringLiteral("Commentaires"), a), garder ? QStringLiteral("notes de B") : QStringLiteral("notes de A"));
      // Kept: the card went on to the other contact; taken back: it stays, with A's notes.
      QCOMPARE(f->LblName->text(), garder ? QStringLiteral("Martin") : QStringLiteral("Dupont"));
      // The tree shows the contact the card shows.
      QCOMPARE(f->TV->currentItem()->text(0), f->LblName->text());
      if (!garder) QCOMPARE(f->TxtComments->toPlainText(), QStringLiteral("notes de A"));
    } else {
      QCOMPARE(colonne(QStringLiteral("Tel"), a), garder ? QStringLiteral("01 02 03 04 05") : QStringLiteral("06 00 00 00 00"));
      QCOMPARE(colonne(QStringLiteral("Mail"), a), garder ? QStringLiteral("b@exemple.fr") : QString());
      // The card shows the row as it now is.
      QCOMPARE(f->Lblphone->text(), colonne(QStringLiteral("Tel"), a));
    }
  }

  // Notes typed on a contact that another copy deleted: never dropped without the user's word.
  // Annuler keeps them on the card (asked again at the next move); Oui makes them the notes of
  // a new contact of that name; Non drops them. Oui and Non let the card go on.
  void notesDUnContactSupprime_data() {
    QTest::addColumn<int>("reponse");
    QTest::newRow("garder affichées") << int(Reponse::Annuler);
    QTest::newRow("nouveau contact") << int(Reponse::Oui);
    QTest::newRow("abandonner") << int(Reponse::Non);
  }
  void notesDUnContactSupprime() {
    QFETCH(int, reponse);
    const qint64 a = inserer(QStringLiteral("Dupont"));
    const qint64 b = inserer(QStringLiteral("Martin"));
    FrmContact* f = FrmContact::charger();
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    cliquer(f, a);
    f->TxtComments->selectAll();
    QTest::keyClicks(f->TxtComments, QStringLiteral("rappeler lundi"));
    autre_->executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\"=?"), {a});
    const QString quoi = QStringLiteral("Les notes de « Dupont » n'ont pas été enregistrées.");
    const QString texte = quoi + QStringLiteral("\n\nLa fiche a été supprimée entre-temps, sans doute par un autre "
                                                "utilisateur.\n\nOui : les enregistrer comme les notes d'un nouveau "
                                                "contact « Dupont ».\nNon : les abandonner.\nAnnuler : les garder "
                                                "affichées, pour les copier ou les enregistrer plus tard.");
    script::reponse(static_cast<Reponse>(reponse));
    cliquer(f, b);
    QCOMPARE(boites(quoi), QStringList{texte});
    QCOMPARE(script::boites().last().icone, dialogues::Icone::Exclamation);
    QCOMPARE(script::boites().last().boutons, dialogues::Boutons::OuiNonAnnuler);
    QSqlQuery q = autre_->requete(QStringLiteral("SELECT \"Index\", Commentaires FROM Adresse WHERE NomContact='Dupont'"));
    const bool cree = q.next();
    if (reponse == int(Reponse::Annuler)) {
      QVERIFY(!cree);
      QCOMPARE(f->LblName->text(), QStringLiteral("Dupont"));
      QCOMPARE(f->TxtComments->toPlainText(), QStringLiteral("rappeler lundi"));
      QVERIFY(!f->TxtComments->isReadOnly());
      // The next move asks again; this time they become a new contact's notes.
      script::reponse(Reponse::Oui);
      cliquer(f, b);
      QCOMPARE(boites(quoi).size(), 2);
      q = autre_->requete(QStringLiteral("SELECT \"Index\", Commentaires FROM Adresse WHERE NomContact='Dupont'"));
      QVERIFY(q.next());
      QCOMPARE(q.value(1).toString(), QStringLiteral("rappeler lundi"));
    } else if (reponse == int(Reponse::Oui)) {
      QVERIFY(cree);
      QCOMPARE(q.value(1).toString(), QStringLiteral("rappeler lundi"));
      QVERIFY(f->noeudDe(q.value(0).toLongLong()));
    } else {
      QVERIFY(!cree);
    }
    QCOMPARE(f->LblName->text(), QStringLiteral("Martin"));
    QCOMPARE(f->TV->currentItem()->text(0), QStringLiteral("Martin"));
    QVERIFY(!f->noeudDe(a));
    QCOMPARE(colonne(QStringLiteral("Commentaires"), b), QStringLiteral("notes de Martin"));
  }

  // A start on a database that cannot be read: told, naming the file, before any window; the
  // program ends; the file keeps its bytes.
  void demarrage_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<int>("numero");  // -1: nothing to read, Utile cannot help
    QTest::newRow("octets au hasard") << "hasard" << int(ErreurBase::Endommage);
    QTest::newRow("fichier vide") << "vide" << -1;
    QTest::newRow("fichier tronqué") << "tronque" << int(ErreurBase::Endommage);
    // SQLite reads the missing end as zeros, and its checks pass.
    QTest::newRow("fichier coupé de 100 octets") << "cent" << int(ErreurBase::Endommage);
    QTest::newRow("table Adresse absente") << "sansAdresse" << int(ErreurBase::TableAbsente);
    QTest::newRow("index des noms abîmé") << "index" << int(ErreurBase::Endommage);
    QTest::newRow("dossier à la place") << "dossier" << int(ErreurBase::FichierIntrouvable);
    QTest::newRow("verrou refusé") << "verrou" << int(ErreurBase::Verrouille);
  }
  void demarrage() {
    QFETCH(QString, genre);
    QFETCH(int, numero);
    const QString fichier = installer();
    if (genre == QLatin1String("hasard")) {
      QByteArray b(8192, 0);
      QRandomGenerator r(7);
      for (char& c : b) c = static_cast<char>(r.bounded(256));
      QFile x(fichier);
      QVERIFY(x.open(QIODevice::WriteOnly));
      x.write(b);
    } else if (genre == QLatin1String("vide")) {
      QFile x(fichier);
      QVERIFY(x.open(QIODevice::WriteOnly));
    } else if (genre == QLatin1String("dossier")) {
      QVERIFY(QDir().mkpath(fichier));
    } else {
      QVERIFY(schema::creerBase(fichier));
      Connexion c;
      c.setFichier(fichier);
      for (int i = 0; i < 400; ++i)
        c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Commentaires) VALUES (?, ?)"),
                   {QStringLiteral("Contact %1").arg(i), QString(300, QLatin1Char('n'))});
      if (genre == QLatin1String("sansAdresse")) c.executer(QStringLiteral("DROP TABLE Adresse"));
      qint64 racineIndex = 0;
      if (genre == QLatin1String("index")) {
        QSqlQuery q = c.requete(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='Adresse_NomContact'"));
        QVERIFY(q.next());
        racineIndex = q.value(0).toLongLong();
      }
      c.fermer();
      if (genre == QLatin1String("index")) {
        // The index's first page overwritten; the contact table itself is whole.
        QFile x(fichier);
        QVERIFY(x.open(QIODevice::ReadWrite));
        QVERIFY(x.seek((racineIndex - 1) * 4096));
        x.write(QByteArray(4096, '\x5a'));
      }
      if (genre == QLatin1String("tronque")) {
        QFile x(fichier);
        QVERIFY(x.resize(x.size() / 2));
      }
      if (genre == QLatin1String("cent")) {
        QFile x(fichier);
        QVERIFY(x.resize(x.size() - 100));
      }
    }
    if (genre == QLatin1String("verrou")) {
      autre_->setFichier(fichier);
      autre_->executer(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    const QByteArray avant = genre == QLatin1String("dossier") ? QByteArray() : octets(fichier);
    script::reponse(Reponse::Annuler);
    QVERIFY(!FrmDepart::charger());
    if (genre == QLatin1String("verrou")) autre_->annuler();
    QVERIFY(!FrmContact::existe() || !FrmContact::existe()->isVisible());
    const QStringList l = boites(QStringLiteral("Contact ne peut pas démarrer : sa base de données « %1 » "
                                                "n'a pas pu être lue.").arg(fichier));
    QCOMPARE(l.size(), 1);
    if (numero < 0) {
      // Not sent to Utile, which would make an empty database of it.
      QVERIFY2(l.first().contains(QStringLiteral("Le fichier Contact.mdb est vide : il ne contient ni table ni fiche, et "
                                                 "le programme Utile ne peut rien en récupérer.")),
               qPrintable(l.first()));
      QVERIFY2(!l.first().contains(QStringLiteral("Réparez-la avec le programme Utile")), qPrintable(l.first()));
    } else {
      QVERIFY2(l.first().contains(raison(numero)), qPrintable(l.first()));
    }
    QCOMPARE(script::boites().last().boutons,
             genre == QLatin1String("verrou") ? dialogues::Boutons::RecommencerAnnuler : dialogues::Boutons::OK);
    if (genre == QLatin1String("dossier"))
      QVERIFY(QFileInfo(fichier).isDir());
    else
      QCOMPARE(octets(fichier), avant);
  }

  // A lock that ends while the user is asked: Recommencer starts the program on the real list.
  void demarrageApresVerrou() {
    const QString fichier = installer();
    QVERIFY(schema::creerBase(fichier));
    autre_->setFichier(fichier);
    autre_->executer(QStringLiteral("INSERT INTO Adresse (NomContact, Categories, DataProt) VALUES ('Dupont', '', '')"));
    autre_->executer(QStringLiteral("BEGIN EXCLUSIVE"));
    script::surMessage([this](const dialogues::Boite& b) {
      if (b.boutons != dialogues::Boutons::RecommencerAnnuler) return Reponse::OK;
      autre_->annuler();
      return Reponse::Recommencer;
    });
    QVERIFY(FrmDepart::charger());
    QCOMPARE(script::boites().size(), 1);
    FrmContact* f = FrmContact::existe();
    QVERIFY(f && f->racine());
    QCOMPARE(f->racine()->childCount(), 1);
  }
};

QTEST_MAIN(TstPannes)
#include "tst_pannes.moc"
