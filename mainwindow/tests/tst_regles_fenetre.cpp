// Rules of the main window without a window: INI files, links, the tree's filter.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <system_error>
#include <thread>

#include "common/categories.h"
#include "common/globals.h"
#include "envelopes/options.h"
#include "mainwindow/arbre.h"
#include "mainwindow/liens.h"
#include "platform/cp1252.h"
#include "platform/ini.h"

class TstReglesFenetre : public QObject {
  Q_OBJECT
 private slots:
  void iniLecture() {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("Plivane.ini"));
    QVERIFY(cp1252::ecrireFichier(f, QStringLiteral("; note\r\n[Autre]\r\nPoliceA=Courier\r\n[DEFAUT]\r\n"
                                                    "policea =  Times New Roman  \r\nBord imprimé=2\r\nVide=\r\n"
                                                    "Cite=\"  a b \"\r\n")));
    const ini::Fichier p = ini::Fichier::charger(f);
    QCOMPARE(p.valeur(QStringLiteral("Defaut"), QStringLiteral("PoliceA")), std::optional<QString>(QStringLiteral("Times New Roman")));
    QCOMPARE(p.valeur(QStringLiteral("defaut"), QStringLiteral("BORD IMPRIMÉ")), std::optional<QString>(QStringLiteral("2")));
    QCOMPARE(p.valeur(QStringLiteral("Defaut"), QStringLiteral("Bord imprimé")), std::optional<QString>(QStringLiteral("2")));
    QCOMPARE(p.valeur(QStringLiteral("Defaut"), QStringLiteral("Vide")), std::optional<QString>(QString()));
    QCOMPARE(p.valeur(QStringLiteral("Defaut"), QStringLiteral("Cite")), std::optional<QString>(QStringLiteral("  a b ")));
    QVERIFY(!p.valeur(QStringLiteral("Defaut"), QStringLiteral("Absente")));
    QVERIFY(!p.valeur(QStringLiteral("Rien"), QStringLiteral("PoliceA")));
    QCOMPARE(ini::lire(d.filePath(QStringLiteral("absent.ini")), QStringLiteral("Defaut"), QStringLiteral("X"), QStringLiteral("déf")),
             QStringLiteral("déf"));
  }

  // Writing replaces a value in place, adds a key to its section or a section at the end,
  // and keeps every other line.
  void iniEcriture() {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("Plivane.ini"));
    QVERIFY(cp1252::ecrireFichier(f, QStringLiteral("[Defaut]\r\n; garde\r\nTailleA=10\r\n\r\n[Autre]\r\nX=1\r\n")));
    ini::Fichier p = ini::Fichier::charger(f);
    p.ecrire(QStringLiteral("defaut"), QStringLiteral("taillea"), QStringLiteral("12"));
    p.ecrire(QStringLiteral("Defaut"), QStringLiteral("AlignA"), QStringLiteral("2"));
    p.ecrire(QStringLiteral("Neuf"), QStringLiteral("Y"), QStringLiteral("é"));
    QVERIFY(p.enregistrer());
    QCOMPARE(*cp1252::lireFichier(f, cp1252::kLimiteContacts), QStringLiteral("[Defaut]\r\n; garde\r\ntaillea=12\r\nAlignA=2\r\n\r\n[Autre]\r\nX=1\r\n"
                                                     "[Neuf]\r\nY=é\r\n"));
    const QString nouveau = d.filePath(QStringLiteral("nouveau.ini"));
    ini::Fichier n = ini::Fichier::charger(nouveau);
    n.ecrire(QStringLiteral("Defaut"), QStringLiteral("A"), QStringLiteral("1"));
    QVERIFY(n.enregistrer());
    QCOMPARE(*cp1252::lireFichier(nouveau, cp1252::kLimiteContacts), QStringLiteral("[Defaut]\r\nA=1\r\n"));
  }

  void booleens_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("attendu");  // 1 true, 0 false, -1 none
    QTest::newRow("Vrai") << "Vrai" << 1;
    QTest::newRow("faux") << "faux" << 0;
    QTest::newRow("TRUE") << "TRUE" << 1;
    QTest::newRow("-1") << "-1" << 1;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("vide") << "" << -1;
    QTest::newRow("oui") << "oui" << -1;
  }
  void booleens() {
    QFETCH(QString, texte);
    QFETCH(int, attendu);
    const auto b = lireBooleen(texte);
    QCOMPARE(b ? (*b ? 1 : 0) : -1, attendu);
  }

  void web_data() {
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("url");  // empty: not opened
    QTest::newRow("sans schéma") << "www.dupont.fr" << "http://www.dupont.fr";
    QTest::newRow("https") << "https://exemple.fr/a?b=1" << "https://exemple.fr/a?b=1";
    QTest::newRow("blancs") << "  http://exemple.fr  " << "http://exemple.fr";
    QTest::newRow("fichier") << "file:///etc/passwd" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("ftp") << "ftp://exemple.fr" << "";
    QTest::newRow("vide") << "" << "";
  }
  void web() {
    QFETCH(QString, adresse);
    QFETCH(QString, url);
    const auto u = urlWeb(adresse);
    QCOMPARE(u ? u->toString() : QString(), url);
  }

  void mail_data() {
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("url");
    QTest::newRow("simple") << "jean@exemple.fr" << "mailto:jean@exemple.fr";
    // Nothing after the address can become a query of the mail program.
    QTest::newRow("requête") << "a@b.fr?attach=/etc/passwd" << "mailto:a@b.fr%3Fattach=/etc/passwd";
    QTest::newRow("vide") << " " << "";
  }
  void mail() {
    QFETCH(QString, adresse);
    QFETCH(QString, url);
    const auto u = urlMail(adresse);
    QCOMPARE(u ? u->toString(QUrl::FullyEncoded) : QString(), url);
    if (u) QVERIFY(!u->hasQuery());
  }

  void categorie_data() {
    QTest::addColumn<QString>("categorie");
    QTest::addColumn<QVariant>("categories");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("dedans");
    QTest::newRow("toutes") << "Toutes catégories" << QVariant() << "x" << true;
    QTest::newRow("exacte") << "Amis" << QVariant("*Amis*Travail*") << "x" << true;
    QTest::newRow("casse") << "Amis" << QVariant("*amis*") << "x" << false;
    QTest::newRow("préfixe") << "Amis" << QVariant("*Amis proches*") << "x" << false;
    QTest::newRow("null") << "Amis" << QVariant() << "x" << false;
    QTest::newRow("lettre") << "Recherche Rapide" << QVariant() << "dupont" << true;
    QTest::newRow("blanc devant") << "Recherche Rapide" << QVariant() << " Dupont" << false;
    QTest::newRow("accent") << "Recherche Rapide" << QVariant() << "Dupont" << true;
  }
  void categorie() {
    QFETCH(QString, categorie);
    QFETCH(QVariant, categories);
    QFETCH(QString, nom);
    QFETCH(bool, dedans);
    QCOMPARE(arbre::dansCategorie(categorie, categories, nom, QStringLiteral("D")), dedans);
  }

  // Many nodes are sorted by several threads: the result is the order of the category lists,
  // equal texts in the order of the rows.
  // The tree's order as a French reader expects it, written out: an accent or the case does not
  // part a letter from its plain form (an accented one after it when the rest is equal), "Œ"
  // and "Æ" read as "OE" and "AE" (after them when the rest is equal, as an accent), a blank
  // or a hyphen ends a word before any letter (a blank first), digits before letters. Each line holds names that compare equal: they keep the
  // order of their rows. Small lists and large ones (sorted in shares) alike.
  void triDesNoeuds_data() {
    QTest::addColumn<int>("taille");
    QTest::addColumn<bool>("sansFils");
    QTest::newRow("quelques noms") << 0 << false;
    QTest::newRow("30 011 noms") << 30011 << false;
    // A loaded machine may refuse a new thread: the sort goes on without one.
    QTest::newRow("20 000 noms, aucun fil d'exécution possible") << 20000 << true;
  }
  void triDesNoeuds() {
    QFETCH(int, taille);
    QFETCH(bool, sansFils);
    const QList<QStringList> ordre = {
        {""},
        {"1 rue"},
        {"12 Bis"},
        {"Ana"},
        {"ana-maria"},
        {"Anaïs"},
        {"Ça ira"},
        {"Cedric"},
        {"Cédric"},
        {"Céline"},
        {"de la Tour"},
        {"Delacroix"},
        {"Dupont", "dupont", "DUPONT"},
        {"Dupont Jean"},
        {"Dupont-Aignan"},
        {"Dupontel"},
        {"emile"},
        {"Émile"},
        {"Eric"},
        {"Éric"},
        {"Étienne"},
        {"Lætitia"},
        {"Lafont"},
        {"Odile"},
        {"Oeuvre"},
        {"Œuvre", "œuvre"},
        {"Olivier"},
        {"Ophélie"},
        {"zoe"},
        {"Zoé"},
        {"Zola"},
    };
    // Names and their line, in an order of rows far from the sorted one (each name once in the
    // small list).
    QStringList noms;
    QList<int> lignes;
    for (int l = 0; l < ordre.size(); ++l)
      for (const QString& n : ordre[l]) {
        noms << n;
        lignes << l;
      }
    const int n = taille ? taille : static_cast<int>(noms.size());
    QVector<arbre::Noeud> noeuds;
    QList<int> ligneDe;
    for (int i = 0; i < n; ++i) {
      const int k = taille ? (i * 7919) % noms.size() : (i * 7) % noms.size();
      noeuds.append({i, noms[k], i});
      ligneDe << lignes[k];
    }
    if (sansFils && qEnvironmentVariableIsEmpty("TRI_PLAFONNE")) {
      // In a process of its own: this one keeps the stacks of the threads it ended, which a new
      // thread would take up whatever the cap.
      QProcess enfant;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("TRI_PLAFONNE"), QStringLiteral("1"));
      enfant.setProcessEnvironment(env);
      enfant.setProcessChannelMode(QProcess::MergedChannels);
      enfant.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("triDesNoeuds:") + QString::fromUtf8(QTest::currentDataTag())});
      QVERIFY(enfant.waitForFinished(300000));
      const QByteArray sortie = enfant.readAll();
      QVERIFY2(enfant.exitStatus() == QProcess::NormalExit && enfant.exitCode() == 0, sortie.constData());
      if (sortie.contains("SKIP")) QSKIP(sortie.constData());
      return;
    }
    if (sansFils) {
      // Address space capped a little above what the process maps: a thread's stack no longer
      // fits, the sort's keys still do.
#if defined(__SANITIZE_ADDRESS__)
      QSKIP("AddressSanitizer maps its own memory beyond any cap");
#endif
      pthread_attr_t attr;
      size_t pile = 0;
      pthread_attr_init(&attr);
      pthread_attr_getstacksize(&attr, &pile);
      pthread_attr_destroy(&attr);
      if (pile < 8u << 20) QSKIP("threads' stacks too small here to leave room for the sort below them");
      QFile statm(QStringLiteral("/proc/self/statm"));
      QVERIFY(statm.open(QIODevice::ReadOnly));
      const rlim_t taille = statm.readAll().split(' ').value(0).toULongLong() * rlim_t(sysconf(_SC_PAGESIZE));
      rlimit ancienne{};
      QVERIFY(getrlimit(RLIMIT_AS, &ancienne) == 0);
      rlimit plafond = ancienne;
      plafond.rlim_cur = taille + pile - (1u << 20);
      QVERIFY(setrlimit(RLIMIT_AS, &plafond) == 0);
      bool filRefuse = false;
      try {
        std::thread([] {}).join();
      } catch (const std::system_error&) {
        filRefuse = true;
      }
      arbre::trier(noeuds);
      setrlimit(RLIMIT_AS, &ancienne);
      QVERIFY2(filRefuse, "the cap let a thread start: this row tests nothing");
    } else {
      arbre::trier(noeuds);
    }
    QCOMPARE(noeuds.size(), n);
    for (int i = 1; i < n; ++i) {
      const arbre::Noeud& a = noeuds[i - 1];
      const arbre::Noeud& b = noeuds[i];
      const QString paire = QStringLiteral("« %1 » (row %2) before « %3 » (row %4)").arg(a.texte).arg(a.numero).arg(b.texte).arg(b.numero);
      QVERIFY2(ligneDe[a.numero] < ligneDe[b.numero] || (ligneDe[a.numero] == ligneDe[b.numero] && a.numero < b.numero),
               qPrintable(paire));
    }
  }

  void texteNoeud() {
    QCOMPARE(arbre::TexteNoeud(QStringLiteral("Luc")).size(), 25);
    QCOMPARE(arbre::texteNoeud(QStringLiteral("  Abcdefghijklmnopqrstuv   fin du nom")), QStringLiteral("Abcdefghijklmnopqrstuv"));
    QCOMPARE(arbre::texteCompteur(0), QStringLiteral("Pas d'enregistrement"));
    QCOMPARE(arbre::texteCompteur(1), QStringLiteral("Pas d'enregistrement"));
    QCOMPARE(arbre::texteCompteur(2), QStringLiteral("1 enregistrement"));
    QCOMPARE(arbre::texteCompteur(4), QStringLiteral("3 enregistrements "));
  }
};

QTEST_MAIN(TstReglesFenetre)
#include "tst_regles_fenetre.moc"
