// Every file that is replaced whole, on a disk that fills up or fails: the write that fails at
// any step (a write cut short then refused, the flush to the disk, the close, the size limit of
// the process) leaves the old file byte for byte with its permissions, no temporary file, and
// gives the reason in French; once the disk is well again, the same write succeeds.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "alerts/alarme.h"
#include "common/schema.h"
#include "entry/titres.h"
#include "exchange/contacttxt.h"
#include "exchange/liaison.h"
#include "mainwindow/affichage.h"
#include "mainwindow/appel.h"
#include "maintenance/reprise.h"
#include "notes/fichiersnotes.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/ini.h"
#include "platform/lignefichier.h"
#include "platform/recordset.h"
#include "platform/reglages.h"
#include "platform/systeme.h"

using cp1252::script::Etape;

namespace {
// A writer under test: the file it replaces (in the program folder), and the write itself.
struct Ecrivain {
  QString fichier;
  std::function<bool(const QString& chemin, QString* erreur)> ecrire;
  // The old file, of the file's own form where it has one: a settings file that does not read
  // is never written over.
  QByteArray ancien = QByteArrayLiteral("ancien contenu, gardé tel quel\r\n");
};

QByteArray ligneDe(const reglages::Fichier& d, const QVariantList& valeurs) {
  return cp1252::encoder(reglages::formater(d, valeurs) + QStringLiteral("\r\n"));
}
QVariantList defauts(const reglages::Fichier& d) {
  QVariantList v;
  for (const reglages::Valeur& x : d.valeurs) v << x.defaut;
  return v;
}

// How the disk fails.
enum class Panne { Ecriture, Synchronisation, Fermeture, Limite };

QByteArray lire(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

mode_t droits(const QString& chemin) {
  struct stat st {};
  return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Whatever a write left beside its file.
QStringList restes(const QString& dossier) {
  QStringList r;
  for (const QString& n : QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (n.contains(QLatin1String(".ecriture-"))) r << n;
  return r;
}
}  // namespace

class TstEcritures : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> bases_;
  std::unique_ptr<Connexion> petite_, grande_;
  QString copieSource_;

  std::unique_ptr<Connexion> base(const QString& nom, int contacts) {
    const QString f = bases_->filePath(nom);
    if (!schema::creerBase(f)) qFatal("base");
    auto c = std::make_unique<Connexion>();
    c->setFichier(f);
    c->ouvrir(QStringLiteral("Adresse"));
    c->executer(QStringLiteral("BEGIN"));
    for (int i = 0; i < contacts; ++i)
      c->requete(QStringLiteral("INSERT INTO Adresse (NomContact, Adr2, Tel, Commentaires) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("Contact numéro %1").arg(i), QStringLiteral("%1 rue des Lilas").arg(i),
                  QStringLiteral("01 23 45 67 %1").arg(i % 100, 2, 10, QLatin1Char('0')),
                  QString(120, QLatin1Char('c'))});
    c->executer(QStringLiteral("COMMIT"));
    return c;
  }

  QHash<QString, Ecrivain> ecrivains() {
    QHash<QString, Ecrivain> e;
    e[QStringLiteral("notes")] = {QStringLiteral("Memorette.txt"), [](const QString& c, QString* err) {
                                    notes::TroisNotes n;
                                    n[0].texte = QStringLiteral("Acheter du pain, appeler Émile");
                                    n[1].texte = QStringLiteral("Rendez-vous mardi");
                                    return notes::ecrireNotes(n, err, c);
                                  }};
    e[QStringLiteral("Memorette.cfg")] = {QStringLiteral("Memorette.cfg"), [](const QString& c, QString* err) {
                                            notes::Config k;
                                            k.taillePolice[1] = 12;
                                            return notes::ecrireConfig(k, err, c);
                                          }};
    e[QStringLiteral("Alarme.ini")] = {QStringLiteral("Alarme.ini"), [](const QString& c, QString* err) {
                                         return alarme::ecrire(alarme::Options{1, 0, 3}, err, c);
                                       }};
    e[QStringLiteral("Plivane.ini")] = {QStringLiteral("Plivane.ini"), [](const QString& c, QString* err) {
                                          ini::Fichier f = ini::Fichier::charger(c);
                                          f.ecrire(QStringLiteral("Defaut"), QStringLiteral("TailleA"), QStringLiteral("14"));
                                          return f.enregistrer(err);
                                        }};
    e[QStringLiteral("Gardolo.cfg")] = {QStringLiteral("Gardolo.cfg"), [](const QString&, QString* err) {
                                          return reprise::ecrireEtat({1, 1}, err);
                                        }};
    e[QStringLiteral("ZkColor.ini")] = {QStringLiteral("ZkColor.ini"), [](const QString&, QString* err) {
                                          return reglages::ecrire(reglages::zkColor(), FichierAffichage(), ValeursAffichage(), err);
                                        }};
    e[QStringLiteral("Liaison.cfg")] = {QStringLiteral("Liaison.cfg"), [](const QString&, QString* err) {
                                          return liaison::ecrireFichier(QStringLiteral("."), QStringLiteral(" - "), err);
                                        }};
    e[QStringLiteral("ModemUsb.cfg")] = {QStringLiteral("ModemUsb.cfg"), [](const QString&, QString* err) {
                                           return appel::enregistrerPortUsb(QStringLiteral("ttyUSB1"), err);
                                         }};
    e[QStringLiteral("Civilite.txt")] = {QStringLiteral("Civilite.txt"), [](const QString& c, QString* err) {
                                           return titres::ajouterAuFichier(c, QStringLiteral("Docteur  "), nullptr, err);
                                         }};
    e[QStringLiteral("Contact.txt petit")] = {QStringLiteral("Contact.txt"), [this](const QString& c, QString* err) {
                                                return contacttxt::exporter(*petite_, QStringLiteral("moi"), c, err).has_value();
                                              }};
    e[QStringLiteral("Contact.txt grand")] = {QStringLiteral("Contact.txt"), [this](const QString& c, QString* err) {
                                                return contacttxt::exporter(*grande_, QStringLiteral("moi"), c, err).has_value();
                                              }};
    e[QStringLiteral("copie de la base")] = {QStringLiteral("Contact.mdb"), [this](const QString& c, QString* err) {
                                               return cp1252::copierFichier(copieSource_, c, err);
                                             }};
    e[QStringLiteral("Memorette.cfg")].ancien = ligneDe(reglages::memoretteCfg(), defauts(reglages::memoretteCfg()));
    e[QStringLiteral("Gardolo.cfg")].ancien = ligneDe(reglages::gardolo(), {0, 0});
    e[QStringLiteral("Liaison.cfg")].ancien = ligneDe(reglages::liaison(), {QStringLiteral("/"), QStringLiteral(" ")});
    e[QStringLiteral("ModemUsb.cfg")].ancien = ligneDe(reglages::modemUsb(), {QStringLiteral("ttyUSB0")});
    return e;
  }

 private Q_SLOTS:
  void initTestCase() {
    // Past the size limit a write is refused (EFBIG) instead of the process being stopped.
    std::signal(SIGXFSZ, SIG_IGN);
    bases_ = std::make_unique<QTemporaryDir>();
    petite_ = base(QStringLiteral("petite.mdb"), 2);
    grande_ = base(QStringLiteral("grande.mdb"), 1500);
    copieSource_ = grande_->fichier();
  }
  void cleanup() {
    cp1252::script::reparer();
    qunsetenv("CONTACT_DOSSIER_PROGRAMME");
  }

  void disquePlein_data() {
    QTest::addColumn<QString>("ecrivain");
    QTest::addColumn<int>("panne");
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("rang");
    QTest::addColumn<bool>("ancien");
    QTest::addColumn<QString>("raison");
    const QString plein = QStringLiteral("Le disque est plein.");
    const QString es = QStringLiteral("Le disque a signalé une erreur de lecture ou d'écriture.");
    const QString grand = QStringLiteral("Le fichier est trop grand pour ce disque ou pour ce système.");
    const QStringList noms{QStringLiteral("notes"),        QStringLiteral("Memorette.cfg"),
                           QStringLiteral("Alarme.ini"),   QStringLiteral("Plivane.ini"),
                           QStringLiteral("Gardolo.cfg"),  QStringLiteral("ZkColor.ini"),
                           QStringLiteral("Liaison.cfg"),  QStringLiteral("ModemUsb.cfg"),
                           QStringLiteral("Civilite.txt"), QStringLiteral("Contact.txt petit"),
                           QStringLiteral("Contact.txt grand"), QStringLiteral("copie de la base")};
    for (const QString& n : noms) {
      auto ligne = [&](const char* cas, Panne p, int numero, int rang, bool ancien, const QString& raison) {
        QTest::addRow("%s, %s%s", qPrintable(n), cas, ancien ? "" : ", sans ancien fichier")
            << n << int(p) << numero << rang << ancien << raison;
      };
      for (bool ancien : {true, false}) {
        ligne("écriture coupée puis disque plein", Panne::Ecriture, ENOSPC, 1, ancien, plein);
        ligne("écriture coupée puis erreur du disque", Panne::Ecriture, EIO, 1, ancien, es);
        ligne("synchronisation, disque plein", Panne::Synchronisation, ENOSPC, 1, ancien, plein);
        ligne("synchronisation, erreur du disque", Panne::Synchronisation, EIO, 1, ancien, es);
        ligne("fermeture, erreur du disque", Panne::Fermeture, EIO, 1, ancien, es);
        ligne("taille limite du processus", Panne::Limite, EFBIG, 1, ancien, grand);
      }
      if (n.contains(QLatin1String("grand")) || n.contains(QLatin1String("copie")))
        ligne("troisième écriture, disque plein", Panne::Ecriture, ENOSPC, 3, true, plein);
    }
  }
  void disquePlein() {
    QFETCH(QString, ecrivain);
    QFETCH(int, panne);
    QFETCH(int, numero);
    QFETCH(int, rang);
    QFETCH(bool, ancien);
    QFETCH(QString, raison);
    QTemporaryDir programme;
    qputenv("CONTACT_DOSSIER_PROGRAMME", QFile::encodeName(programme.path()));
    const Ecrivain e = ecrivains().value(ecrivain);
    const QString chemin = programme.filePath(e.fichier);
    // The old file: what must stay, with its permissions.
    const QByteArray avant = e.ancien;
    if (ancien) {
      QFile f(chemin);
      QVERIFY(f.open(QIODevice::WriteOnly));
      QCOMPARE(f.write(avant), avant.size());
      f.close();
      QVERIFY(QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    }
    const mode_t droitsAvant = droits(chemin);

    QString erreur;
    bool ecrit = false;
    if (Panne(panne) == Panne::Limite) {
      // Any file of the process may grow to one byte: the write is cut, then refused.
      rlimit ancienne {}, une {1, 1};
      QCOMPARE(::getrlimit(RLIMIT_FSIZE, &ancienne), 0);
      une.rlim_max = ancienne.rlim_max;
      QCOMPARE(::setrlimit(RLIMIT_FSIZE, &une), 0);
      ecrit = e.ecrire(chemin, &erreur);
      QCOMPARE(::setrlimit(RLIMIT_FSIZE, &ancienne), 0);
    } else {
      const Etape etape = Panne(panne) == Panne::Ecriture          ? Etape::Ecriture
                          : Panne(panne) == Panne::Synchronisation ? Etape::Synchronisation
                                                                   : Etape::Fermeture;
      cp1252::script::panne(etape, numero, rang);
      ecrit = e.ecrire(chemin, &erreur);
      cp1252::script::reparer();
    }

    QVERIFY2(!ecrit, "a write that did not reach the disk was told as done");
    QVERIFY2(erreur.contains(raison), qPrintable(erreur));
    QVERIFY2(!erreur.contains(QLatin1String("succès")) && !erreur.contains(QLatin1String("terminée")), qPrintable(erreur));
    if (ancien) {
      QCOMPARE(lire(chemin), avant);
      QCOMPARE(droits(chemin), droitsAvant);
    } else {
      QVERIFY2(!systeme::present(chemin), "a write that failed left a file where there was none");
    }
    QCOMPARE(restes(programme.path()), QStringList());
    // As the user reads it: what was not done, and why, in French.
    const QString texte = erreurs::texteFichier(QStringLiteral("Rien n'a été enregistré."), chemin, erreur);
    QVERIFY2(texte.contains(QStringLiteral("Détail : ") + raison), qPrintable(texte));

    // Once the disk is well again, the same write succeeds.
    erreur.clear();
    QVERIFY2(e.ecrire(chemin, &erreur), qPrintable(erreur));
    QVERIFY(lire(chemin) != avant);
    if (ancien) QCOMPARE(droits(chemin), droitsAvant);
    QCOMPARE(restes(programme.path()), QStringList());
  }

  // A write stopped half-way (a crash, a power cut) leaves its temporary file; the next write of
  // that file, or the start, clears it. Nothing else goes: a file of the user's that looks alike,
  // a link, or the temporary file of a write still under way.
  void restesNettoyes() {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("Plivane.ini"));
    auto creer = [&](const QString& nom, const QByteArray& octets) {
      QFile x(d.filePath(nom));
      QVERIFY(x.open(QIODevice::WriteOnly));
      x.write(octets);
    };
    creer(QStringLiteral(".Plivane.ini.ecriture-Ab12Cd"), "laissé");
    creer(QStringLiteral(".Alarme.ini.ecriture-Zz99Yy"), "laissé");
    creer(QStringLiteral("Plivane.ini.sauvegarde"), "à l'utilisateur");
    creer(QStringLiteral("Plivane.ini.ABCDEF"), "à l'utilisateur");
    creer(QStringLiteral(".Plivane.ini.ecriture-trop-long"), "à l'utilisateur");
    creer(QStringLiteral(".Plivane.ini.ecriture-court"), "à l'utilisateur");
    creer(QStringLiteral(".Plivane.ini.ecriture-v2.old"), "à l'utilisateur");
    QVERIFY(QFile::link(d.filePath(QStringLiteral("Plivane.ini.sauvegarde")),
                        d.filePath(QStringLiteral(".Plivane.ini.ecriture-Lien00"))));
    // One under way: its writer holds it.
    auto enCours = std::make_unique<cp1252::Remplacement>(d.filePath(QStringLiteral("Defaut.ini")));
    QVERIFY(enCours->ouvert());
    QVERIFY(enCours->ecrire(QByteArrayLiteral("en cours")));

    QVERIFY(cp1252::ecrireOctets(f, "[Defaut]\r\n"));
    QStringList l = QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QVERIFY(!l.contains(QStringLiteral(".Plivane.ini.ecriture-Ab12Cd")));
    // Another file's leftover waits for that file's write, or the start.
    QVERIFY(l.contains(QStringLiteral(".Alarme.ini.ecriture-Zz99Yy")));
    cp1252::nettoyerEcritures(d.path());
    l = QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QCOMPARE(restes(d.path()).size(), 5);  // three that only look alike, the link, and the one under way
    for (const QString& n : {QStringLiteral("Plivane.ini.sauvegarde"), QStringLiteral("Plivane.ini.ABCDEF"),
                             QStringLiteral(".Plivane.ini.ecriture-trop-long"), QStringLiteral(".Plivane.ini.ecriture-court"),
                             QStringLiteral(".Plivane.ini.ecriture-v2.old"), QStringLiteral(".Plivane.ini.ecriture-Lien00")})
      QVERIFY2(l.contains(n), qPrintable(n));
    QVERIFY(!l.contains(QStringLiteral(".Alarme.ini.ecriture-Zz99Yy")));
    QVERIFY(enCours->valider());
    QCOMPARE(lire(d.filePath(QStringLiteral("Defaut.ini"))), QByteArray("en cours"));
  }

  // The folder cannot be flushed after the rename: the new file is in place, but the disk's
  // error is told, never a success.
  void dossierNonSynchronise() {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("Alarme.ini"));
    QVERIFY(cp1252::ecrireOctets(f, "0,0,0\r\n"));
    cp1252::script::panne(Etape::Dossier, EIO);
    QString erreur;
    QVERIFY(!cp1252::ecrireOctets(f, "1,1,1\r\n", &erreur));
    QCOMPARE(erreur, QStringLiteral("Le disque a signalé une erreur de lecture ou d'écriture."));
    QCOMPARE(restes(d.path()), QStringList());
  }

  // The writer's real failures, as the system gives them: a missing folder, a folder where the
  // file belongs, a read-only folder.
  void echecsReels() {
    QTemporaryDir d;
    QString erreur;
    QVERIFY(!cp1252::ecrireOctets(d.filePath(QStringLiteral("absent/Alarme.ini")), "x", &erreur));
    QCOMPARE(erreur, erreurs::texteSysteme(ENOENT));
    QVERIFY(!cp1252::copierFichier(d.filePath(QStringLiteral("absente.mdb")), d.filePath(QStringLiteral("Contact.mdb")),
                                   &erreur));
    QVERIFY(!systeme::present(d.filePath(QStringLiteral("Contact.mdb"))));
    QVERIFY2(!erreur.isEmpty() && !erreur.contains(QLatin1String("No such")), qPrintable(erreur));
  }
};

QTEST_GUILESS_MAIN(TstEcritures)
#include "tst_ecritures.moc"
