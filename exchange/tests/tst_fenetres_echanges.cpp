// The exchange commands of the main window, driven through its menus and buttons.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "common/globals.h"
#include "exchange/frmliaison.h"
#include "exchange/liaison.h"
#include "mainwindow/appel.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/lignefichier.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"
#include "tests/lectureseule.h"

using banc::messages;
using banc::pendantModal;
using dialogues::Reponse;

namespace {
void cliquer(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
// Saves a picture of the widget when CONTACT_CAPTURES names a folder (looked at by hand).
void capturer(QWidget* w, const QString& nom) {
  const QString dossier = qEnvironmentVariable("CONTACT_CAPTURES");
  if (!dossier.isEmpty()) w->grab().save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
}
}  // namespace

class TstFenetresEchanges : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;

  void remplir(const QList<QVariantList>& lignes) {
    Connexion c;
    c.setFichier(g::fichierBase());
    for (const QVariantList& l : lignes)
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Tel, Portable, DataProt, Adr2) VALUES (?,?,?,?,?)"), l);
  }
  QStringList colonne(const char* nom) {
    Connexion c;
    c.setFichier(g::fichierBase());
    QSqlQuery q = c.requete(QStringLiteral("SELECT %1 FROM Adresse ORDER BY \"Index\"").arg(QLatin1String(nom)));
    QStringList l;
    while (q.next()) l << q.value(0).toString();
    return l;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
    appel::script::activer();
    g::LiaisonTel = QStringLiteral(" ");
    g::LiaisonCPVille = QStringLiteral(" - ");
    g::PortCom = 2;
    remplir({{"Dupont", "01 23 45", "06 12", "", "rue A"}, {"Martin", "0123", QVariant(), "lui", QVariant()}});
  }
  void cleanup() {
    FrmContact::decharger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dir_.reset();
  }

  // "Point" then "Annuler": nothing changes. "Autre ..." with "." selects "Point", a digit and a
  // separator longer than the next start reads are refused; OK writes Liaison.cfg, then every
  // number is rewritten.
  void separateur() {
    FrmContact* f = FrmContact::charger();
    pendantModal([](QDialog* d) {
      auto* l = qobject_cast<FrmLiaison*>(d);
      if (!l) return;
      QVERIFY(l->OptL[0]->isChecked());
      cliquer(l->OptL[1]);
      QCOMPARE(g::LiaisonTel, QStringLiteral("."));
      cliquer(l->CmdAnn);
    });
    f->mnuLiaison->trigger();
    QCOMPARE(g::LiaisonTel, QStringLiteral(" "));
    QVERIFY(!QFile::exists(dir_->filePath("Liaison.cfg")));
    QCOMPARE(colonne("Tel"), (QStringList{"01 23 45", "0123"}));

    dialogues::script::vider();
    dialogues::script::saisie(QStringLiteral("1"));
    dialogues::script::saisie(QStringLiteral(" -- //// -- //// -- "));  // 20 characters
    dialogues::script::saisie(QStringLiteral(" -- //// -- //// --- "));  // 21
    dialogues::script::saisie(QStringLiteral("."));
    pendantModal([](QDialog* d) {
      auto* l = qobject_cast<FrmLiaison*>(d);
      if (!l) return;
      l->show();
      cliquer(l->OptL[4]);  // "1": refused
      QVERIFY(l->OptL[0]->isChecked());
      cliquer(l->OptL[4]);  // 20 characters: taken
      QCOMPARE(g::LiaisonTel, QStringLiteral(" -- //// -- //// -- "));
      QVERIFY(l->OptL[4]->isChecked());
      cliquer(l->OptL[4]);  // 21: refused, the 20 stay
      QCOMPARE(g::LiaisonTel, QStringLiteral(" -- //// -- //// -- "));
      cliquer(l->OptL[4]);  // "."
      QVERIFY(l->OptL[1]->isChecked());
      capturer(l, QStringLiteral("FrmLiaison"));
      cliquer(l->CmdOK);
    });
    f->mnuLiaison->trigger();
    QCOMPARE(g::LiaisonTel, QStringLiteral("."));
    QCOMPARE(lignefichier::lire(dir_->filePath("Liaison.cfg")).value_or(QStringList()), (QStringList{".", " - "}));
    QCOMPARE(colonne("Tel"), (QStringList{"01.23.45", "01.23"}));
    QCOMPARE(colonne("Portable"), (QStringList{"06.12", ""}));
    QVERIFY(!QFile::exists(liaison::fichierReprise()));  // the rewriting ended
    QCOMPARE(messages(), (QStringList{
                             "Le caractère de liaison formatant les numéros téléphoniques est actuellement : \" \"\n"
                             "En cas de fonctionnement réseau, son changement affectera tous les utilisateurs.",
                             "Le caractère de liaison ne peut contenir ni chiffre, ni lettre, ni guillemet, ni retour "
                             "à la ligne, ni signe composé par le modem (+ * # ,).",
                             "Le caractère de liaison ne peut pas compter plus de 20 caractères (celui-ci en compte 21).",
                             "Votre base de données doit être mise à jour.", "La base a été mise à jour avec succès."}));

    // OK on the same separator regroups the numbers typed in free form meanwhile.
    remplir({{"Durand", "0 1 2 3 4 5", "+33 6 12", "", QVariant()}});
    dialogues::script::vider();
    pendantModal([](QDialog* d) {
      if (auto* l = qobject_cast<FrmLiaison*>(d)) cliquer(l->CmdOK);
    });
    f->mnuLiaison->trigger();
    QCOMPARE(messages().last(), QStringLiteral("La base a été mise à jour avec succès."));
    QCOMPARE(colonne("Tel"), (QStringList{"01.23.45", "01.23", "01.23.45"}));
    QCOMPARE(colonne("Portable"), (QStringList{"06.12", "", "+33.6.12"}));
  }

  // A change of separator stopped after its first batch of rows (the program killed): the
  // next start says so and, on Oui, finishes it, so that Liaison.cfg and the numbers agree; on
  // Non nothing changes and the next start asks again.
  void repriseRenumerotation_data() {
    QTest::addColumn<bool>("oui");
    QTest::addColumn<bool>("echec");  // the rewriting fails again: the mark stays for the next start
    QTest::newRow("Oui") << true << false;
    QTest::newRow("Non") << false << false;
    QTest::newRow("Oui, nouvel échec") << true << true;
  }
  void repriseRenumerotation() {
    QFETCH(bool, oui);
    QFETCH(bool, echec);
    remplir({{"Durand", "0 1 2 3 4 5", "+33 6 12", "", QVariant()}});
    // What OK in the dialog leaves, then a first batch of one row before the stop.
    QVERIFY(liaison::marquerRenumerotation(QStringLiteral("-")));
    QVERIFY(liaison::ecrireFichier(QStringLiteral("-"), g::LiaisonCPVille));
    {
      Connexion c;
      c.setFichier(g::fichierBase());
      c.executer(QStringLiteral("CREATE TRIGGER arret BEFORE UPDATE ON Adresse WHEN old.\"Index\">1 "
                                "BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
      QVERIFY(liaison::renumeroter(c, QStringLiteral("-"), 1).erreur);
      if (!echec) c.executer(QStringLiteral("DROP TRIGGER arret"));
    }
    QCOMPARE(colonne("Tel"), (QStringList{"01-23-45", "0123", "0 1 2 3 4 5"}));
    g::LiaisonTel = QStringLiteral("-");  // as the next start reads Liaison.cfg
    dialogues::script::vider();
    if (!oui) dialogues::script::reponse(Reponse::Non);
    FrmContact* f = FrmContact::charger();
    f->show();
    const QString question =
        "La mise à jour des numéros de téléphone, commencée lors du dernier changement du caractère de liaison, n'a "
        "pas été terminée.\n\nUne partie des numéros peut encore porter l'ancien caractère de liaison, alors que le "
        "caractère en usage est « - ». Voulez-vous terminer la mise à jour maintenant ?\n\n(Sinon, elle vous sera "
        "proposée au prochain lancement.)";
    QCOMPARE(messages().value(0), question);
    if (echec) {
      QCOMPARE(messages().size(), 2);
      QVERIFY2(messages().at(1).startsWith(QStringLiteral("La mise à jour des numéros a été interrompue : ")),
               qPrintable(messages().at(1)));
      QVERIFY(QFile::exists(liaison::fichierReprise()));
      Connexion c;
      c.setFichier(g::fichierBase());
      c.executer(QStringLiteral("DROP TRIGGER arret"));
    } else if (oui) {
      QCOMPARE(messages(), (QStringList{question, "La base a été mise à jour avec succès."}));
      QCOMPARE(colonne("Tel"), (QStringList{"01-23-45", "01-23", "01-23-45"}));
      QCOMPARE(colonne("Portable"), (QStringList{"06-12", "", "+33-6-12"}));
      QVERIFY(!QFile::exists(liaison::fichierReprise()));
    } else {
      QCOMPARE(messages(), QStringList{question});
      QCOMPARE(colonne("Tel"), (QStringList{"01-23-45", "0123", "0 1 2 3 4 5"}));
      QVERIFY(QFile::exists(liaison::fichierReprise()));
    }
    // Asked once a run: showing the window again asks nothing.
    f->hide();
    dialogues::script::vider();
    f->show();
    QCOMPARE(messages(), QStringList());
    FrmContact::decharger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FrmContact::charger()->show();  // the next start: asked again until done
    QCOMPARE(messages(),
             oui && !echec ? QStringList() : (QStringList{question, "La base a été mise à jour avec succès."}));
  }

  // The separator cannot be written (a folder named Liaison.cfg): told, and no mark of a
  // rewriting is left behind to be offered at every start.
  void liaisonNonEnregistrable() {
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Liaison.cfg")));
    FrmContact* f = FrmContact::charger();
    pendantModal([](QDialog* d) {
      auto* l = qobject_cast<FrmLiaison*>(d);
      if (!l) return;
      cliquer(l->OptL[1]);
      cliquer(l->CmdOK);
      cliquer(l->CmdAnn);
    });
    f->mnuLiaison->trigger();
    QCOMPARE(messages().last(),
             QStringLiteral("Le caractère de liaison n'a pas été enregistré.\n\nLe fichier de réglages « %1 » n'a pas "
                            "été modifié : il n'a pas pu être lu (ce n'est pas un fichier).")
                 .arg(dir_->filePath(QStringLiteral("Liaison.cfg"))));
    QVERIFY(!systeme::present(liaison::fichierReprise()));
    QVERIFY(QFileInfo(dir_->filePath(QStringLiteral("Liaison.cfg"))).isDir());
    QCOMPARE(colonne("Tel"), (QStringList{"01 23 45", "0123"}));
  }

  // A folder named Renumerotation.cfg is no mark of a rewriting stopped: nothing is asked or
  // rewritten at the start, and the folder stays.
  void marqueQuiNEstPasUnFichier() {
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Renumerotation.cfg")));
    FrmContact::charger()->show();
    QCOMPARE(messages(), QStringList());
    QVERIFY(QFileInfo(liaison::fichierReprise()).isDir());
  }

  // A read-only database is told before the separator dialog opens and before the import's
  // question: nothing is asked that cannot be done.
  void baseEnLectureSeule() {
    FrmContact* f = FrmContact::charger();
    f->mnuExport->trigger();
    if (!lectureseule::proteger(g::fichierBase())) QSKIP("no way to make a file read-only here");
    struct Liberer {
      ~Liberer() { lectureseule::liberer(g::fichierBase()); }
    } liberer;
    FrmContact::decharger();
    f = FrmContact::charger();
    dialogues::script::vider();
    f->mnuLiaison->trigger();  // a dialog opened would be left open: the test would hang
    QCOMPARE(dialogues::script::boites().size(), 1);
    QVERIFY(messages().first().startsWith(QStringLiteral("Le caractère de liaison ne peut pas être changé.\n\n")));
    dialogues::script::vider();
    f->mnuImport->trigger();
    QCOMPARE(messages().size(), 2);
    QVERIFY(messages()[1].startsWith(QStringLiteral("Le fichier Contact.txt ne peut pas être importé.\n\n")));
    QVERIFY(!messages().contains(QStringLiteral("Êtes-vous prêt à importer les nouvelles données ?")));
  }

  // A contact whose characters Windows-1252 lacks, exported then imported back: the export
  // names it, and the import changes nothing and adds nothing.
  void allerRetourUtf8() {
    remplir({{"Ñandú Ŝtefan ☎", "01 02", QVariant(), "", "Emoji 😀 ligne"}});
    const QStringList noms = colonne("NomContact"), adresses = colonne("Adr2");
    FrmContact* f = FrmContact::charger();
    f->mnuExport->trigger();
    QCOMPARE(messages().last(),
             QStringLiteral("Le fichier Contact.txt a été créé avec succès !\n\nCes contacts contiennent des "
                            "caractères que le codage Windows-1252 ne connaît pas : le fichier est donc écrit en "
                            "UTF-8, et l'importation de ce programme le relira tel quel (une installation sous "
                            "Windows, elle, ne le lirait pas correctement) :\n- Ñandú Ŝtefan ☎"));
    f->mnuImport->trigger();
    QVERIFY(messages().last().startsWith("Les nouvelles données ont été intégrées dans votre base de données."));
    QCOMPARE(colonne("NomContact"), noms);
    QCOMPARE(colonne("Adr2"), adresses);
  }

  // The confirmation shows the digits that are dialled, and says that letters are not.
  void confirmation() {
    remplir({{"Fleuriste", "0800 FLEURS", QVariant(), "", QVariant()}});
    FrmContact* f = FrmContact::charger();
    g::NumerotationActive = 1;
    f->show();
    f->Fixe_ListeIndex(3);
    QCOMPARE(f->Lblphone->text(), QStringLiteral("0800 FLEURS"));
    cliquer(f->CmdTel[0]);
    QCOMPARE(messages().at(messages().size() - 2),
             QStringLiteral("Composition du numéro 0800\nLes lettres du numéro enregistré (0800 FLEURS) ne sont pas "
                            "composées."));
    QCOMPARE(appel::script::envois(), (QList<QByteArray>{"ATDT 0800;\r", "ATH\r"}));
  }

  // Export, then import of a cut file: refused, the table unchanged; the copy command.
  void texte() {
    FrmContact* f = FrmContact::charger();
    f->mnuContact->trigger();
    QCOMPARE(messages().last(),
             QStringLiteral("Le fichier Contact.txt, contenant les données à importer, est absent du répertoire !"));
    f->mnuExport->trigger();  // scripted Yes
    QVERIFY(messages().contains(QStringLiteral("Êtes-vous prêt à continuer ?")));
    QCOMPARE(messages().last(), QStringLiteral("Le fichier Contact.txt a été créé avec succès !"));
    QFile x(dir_->filePath("Contact.txt"));
    QVERIFY(x.open(QIODevice::ReadOnly));
    const QByteArray octets = x.readAll();
    x.close();
    QCOMPARE(octets.count('\n'), 25);  // Martin is another user's
    f->mnuContact->trigger();
    QCOMPARE(QUrl(systeme::script::lancements().last().cible), QUrl::fromLocalFile(dir_->filePath("Contact.txt")));

    QVERIFY(x.open(QIODevice::WriteOnly));
    x.write(octets.left(octets.size() - 20));
    x.close();
    f->mnuImport->trigger();
    QVERIFY(messages().contains(QStringLiteral("Êtes-vous prêt à importer les nouvelles données ?")));
    QVERIFY(messages().last().startsWith(
        "Le fichier Contact.txt n'a pas été importé : votre base de données n'a pas été modifiée.\n\n"
        "Le fichier est incomplet"));
    QCOMPARE(colonne("NomContact"), (QStringList{"Dupont", "Martin"}));
    // The whole file again, and a contact of another installation: one added, none doubled.
    QVERIFY(x.open(QIODevice::WriteOnly));
    x.write("Fichier du 3 mai\r\n" + octets.left(octets.size() - 2) +
            octets.left(octets.size() - 2).replace("*Dupont", "*Leroy") + "\r\n");
    x.close();
    f->mnuImport->trigger();
    QVERIFY(messages().last().startsWith("Les nouvelles données ont été intégrées dans votre base de données."));
    QVERIFY(messages().last().endsWith("\n\n1 ligne, hors des fiches, a été ignorée (ligne 1)."));
    QCOMPARE(colonne("NomContact"), (QStringList{"Dupont", "Martin", "Leroy"}));
    QCOMPARE(f->racine()->childCount(), 2);  // the tree rebuilt: Martin is another user's

    QDir().mkpath(dir_->filePath("ailleurs"));
    dialogues::script::chemin(dir_->filePath("ailleurs") + QLatin1Char('/'));
    f->mnuEnvoyer->trigger();
    QCOMPARE(messages().last(), QStringLiteral("Copie sur ") + dir_->filePath("ailleurs") + QStringLiteral(" réalisée avec succès !"));
    QVERIFY(QFile::exists(dir_->filePath("ailleurs/Contact.txt")));
  }

  // The import through the menu: a Linux editor's UTF-8 file (no mark) read as such, the count
  // of contacts added and completed; a UTF-16 file and a file too large to read refused with
  // their own reasons; the export names a contact the import would refuse.
  void messagesTexte() {
    remplir({{"Durand ", QVariant(), QVariant(), "", QVariant()}, {"", "01", QVariant(), "", QVariant()}});
    FrmContact* f = FrmContact::charger();
    f->show();
    f->mnuExport->trigger();
    QCOMPARE(messages().last(),
             QStringLiteral("Le fichier Contact.txt a été créé, mais l'importation le refusera tout entier\ntant que ces "
                            "contacts ne seront pas corrigés :\n- (sans nom) : la fiche n'a pas de nom"));
    capturer(f, QStringLiteral("ExportRefus"));

    QFile x(dir_->filePath("Contact.txt"));
    auto ecrire = [&x](const QByteArray& b) {
      QVERIFY(x.open(QIODevice::WriteOnly));
      x.write(b);
      x.close();
    };
    QStringList v(23);
    v[14] = QStringLiteral("0");
    v[18] = v[19] = v[22] = QStringLiteral("False");
    auto fiche = [&v](const QString& nom, const QString& adr2) {
      QStringList l = v;
      l[1] = adr2;
      return QLatin1Char('*') + nom + QStringLiteral("\n") + l.join(QLatin1Char('\n')) + QStringLiteral("\n");
    };
    ecrire((fiche(QStringLiteral("Hélène Noël"), QStringLiteral("rue de l'Église")) +
            fiche(QStringLiteral("DURAND"), QStringLiteral("rue B")) + QStringLiteral("\n"))
               .toUtf8());
    dialogues::script::vider();
    f->mnuImport->trigger();
    QCOMPARE(messages().last(),
             QStringLiteral("Les nouvelles données ont été intégrées dans votre base de données.\n\nSi de nouvelles "
                            "catégories ont été enregistrées, elles n'apparaitront dans la liste déroulante qu'au "
                            "prochain lancement du programme.\n\nContacts ajoutés : 1.\nContacts existants complétés : 1."));
    QCOMPARE(colonne("NomContact"), (QStringList{"Dupont", "Martin", "Durand ", "", "Hélène Noël"}));
    QCOMPARE(colonne("Adr2"), (QStringList{"rue A", "", "rue B", "", "rue de l'Église"}));
    capturer(f, QStringLiteral("ImportBilan"));

    QByteArray utf16("\xFF\xFE");
    for (const QChar c : fiche(QStringLiteral("Leroy"), {})) utf16 += QByteArray::fromRawData(reinterpret_cast<const char*>(&c), 2);
    ecrire(utf16);
    f->mnuImport->trigger();
    QCOMPARE(messages().last(),
             QStringLiteral("Le fichier Contact.txt n'a pas été importé : votre base de données n'a pas été modifiée."
                            "\n\nLe fichier est enregistré en UTF-16 (« Unicode »), que l'importation ne lit pas : "
                            "enregistrez-le à nouveau en UTF-8 ou en Windows-1252 (ANSI)."));

    // Larger than any Contact.txt (a sparse file): told as a file that could not be read.
    QVERIFY(x.resize(cp1252::kLimiteContacts + 1));
    f->mnuImport->trigger();
    QVERIFY2(messages().last().startsWith(
                 QStringLiteral("Le fichier Contact.txt n'a pas été importé : votre base de données n'a pas été "
                                "modifiée.\n\nLe fichier « ") +
                 dir_->filePath("Contact.txt") + QStringLiteral(" » n'a pas pu être lu : il est illisible ou endommagé.")),
             qPrintable(messages().last()));
    QVERIFY(!messages().last().contains(QStringLiteral("écrit")));
    QCOMPARE(colonne("NomContact").size(), 5);
  }

  // Through the menu: contacts sharing a name re-imported from their own export: those
  // unchanged since are found as they are, the others counted apart and named, none
  // completed; a file mixing encodings is refused naming its lines.
  void importHomonymes() {
    remplir({{"Durand", "01 02", QVariant(), "", QVariant()}, {"DURAND", QVariant(), QVariant(), "", "rue B"},
             {"Leroy", QVariant(), QVariant(), "", QVariant()}, {"Leroy", QVariant(), "06", "", QVariant()}});
    FrmContact* f = FrmContact::charger();
    f->show();
    f->mnuExport->trigger();
    QCOMPARE(messages().last(), QStringLiteral("Le fichier Contact.txt a été créé avec succès !"));
    {
      Connexion c;
      c.setFichier(g::fichierBase());
      c.executer(QStringLiteral("UPDATE Adresse SET Tel=NULL WHERE NomContact='Durand'"));
      c.executer(QStringLiteral("UPDATE Adresse SET Portable='07' WHERE Portable='06'"));
    }
    const QStringList tel = colonne("Tel"), adr2 = colonne("Adr2"), portable = colonne("Portable");
    dialogues::script::vider();
    f->mnuImport->trigger();
    QCOMPARE(messages().last(),
             QStringLiteral("Les nouvelles données ont été intégrées dans votre base de données.\n\nSi de nouvelles "
                            "catégories ont été enregistrées, elles n'apparaitront dans la liste déroulante qu'au "
                            "prochain lancement du programme.\n\nContacts ajoutés : 0.\nContacts existants complétés : 0."
                            "\nContacts déjà présents à l'identique : 3.\nContacts non complétés, leur nom étant porté "
                            "par plusieurs contacts ou par plusieurs fiches du fichier : 2.\n- Durand\n- Leroy"));
    capturer(f, QStringLiteral("ImportHomonymes"));
    QCOMPARE(colonne("Tel"), tel);
    QCOMPARE(colonne("Adr2"), adr2);
    QCOMPARE(colonne("Portable"), portable);

    QFile x(dir_->filePath("Contact.txt"));
    QVERIFY(x.open(QIODevice::ReadOnly));
    QByteArray octets = x.readAll();
    x.close();
    QVERIFY(!octets.startsWith("\xEF\xBB\xBF"));
    // Two names typed in UTF-8, one in Windows-1252.
    octets.replace("*Durand\r\n", "*Zo\xC3\xA9\r\n").replace("*DURAND\r\n", "*L\xC3\xA9" "a\r\n");
    octets.replace("*Dupont\r\n", "*Dupont\xE9\r\n");
    QVERIFY(x.open(QIODevice::WriteOnly));
    x.write(octets);
    x.close();
    f->mnuImport->trigger();
    QCOMPARE(messages().last(),
             QStringLiteral("Le fichier Contact.txt n'a pas été importé : votre base de données n'a pas été modifiée."
                            "\n\nLe fichier mélange deux codages de caractères : la plupart de ses lignes sont en "
                            "UTF-8, mais la ligne 1 est en Windows-1252 (ANSI). Enregistrez tout le fichier dans un "
                            "seul codage (ou corrigez cette ligne), puis importez à nouveau."));
    QCOMPARE(colonne("NomContact").size(), 6);
  }

  // People who share a name, through the menu. Into an empty book: each record its own
  // contact with its own values; again: nothing added or changed. Into a book that holds one
  // "Martin": neither of the file's completes it, and the name is told. Into one that holds
  // "Solo" with another web address: counted as there, nothing to fill.
  void importHomonymesFichier() {
    auto fiche = [](const QString& nom, const QMap<int, QString>& valeurs = {}) {
      QStringList v(23);
      v[14] = QStringLiteral("0");
      v[18] = v[19] = v[22] = QStringLiteral("False");
      for (auto it = valeurs.begin(); it != valeurs.end(); ++it) v[it.key()] = it.value();
      return QLatin1Char('*') + nom + QStringLiteral("\r\n") + v.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    };
    // Positions of the file: 0 Adr1, 1 Adr2, 5 CodePostal, 6 VilleContact, 9 Tel, 11 Mail, 15 Web.
    QFile x(dir_->filePath("Contact.txt"));
    QVERIFY(x.open(QIODevice::WriteOnly));
    x.write(cp1252::encoder(
        fiche("Martin", {{0, "Paul Martin"}, {9, "01 11"}}) +
        fiche("Martin", {{0, "Anne Martin"}, {1, "3 rue Haute"}, {5, "75001"}, {6, "Paris"}, {11, "anne@martin.fr"},
                         {15, "anne.fr"}}) +
        fiche("Dupond", {{11, "jean@dupond.fr"}}) + fiche("DUPOND", {{11, "luc@dupond.fr"}}) +
        fiche("Durand", {{9, "01"}}) + fiche("Durand", {{9, "02"}}) + fiche("Durand", {{9, "03"}}) +
        fiche("Solo", {{15, "solo.fr"}}) + QStringLiteral("\r\n")));
    x.close();
    const QString debut = QStringLiteral(
        "Les nouvelles données ont été intégrées dans votre base de données.\n\nSi de nouvelles catégories ont été "
        "enregistrées, elles n'apparaitront dans la liste déroulante qu'au prochain lancement du programme.\n\n");
    auto vider = [](const QVariantList& garder = {}, const QString& colonne = QStringLiteral("Tel")) {
      Connexion c;
      c.setFichier(g::fichierBase());
      c.executer(QStringLiteral("DELETE FROM Adresse"));
      if (!garder.isEmpty())
        c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, \"%1\") VALUES (?,?)").arg(colonne), garder);
    };
    vider();
    FrmContact* f = FrmContact::charger();
    f->show();
    f->mnuImport->trigger();
    QCOMPARE(messages().last(), debut + QStringLiteral("Contacts ajoutés : 8.\nContacts existants complétés : 0."));
    const QStringList noms{"Martin", "Martin", "Dupond", "DUPOND", "Durand", "Durand", "Durand", "Solo"};
    QCOMPARE(colonne("NomContact"), noms);
    QCOMPARE(colonne("Adr1"), (QStringList{"Paul Martin", "Anne Martin", "", "", "", "", "", ""}));
    QCOMPARE(colonne("Adr2"), (QStringList{"", "3 rue Haute", "", "", "", "", "", ""}));
    QCOMPARE(colonne("VilleContact"), (QStringList{"", "Paris", "", "", "", "", "", ""}));
    QCOMPARE(colonne("Tel"), (QStringList{"01 11", "", "", "", "01", "02", "03", ""}));
    QCOMPARE(colonne("Mail"), (QStringList{"", "anne@martin.fr", "jean@dupond.fr", "luc@dupond.fr", "", "", "", ""}));
    QCOMPARE(colonne("Web"), (QStringList{"", "anne.fr", "", "", "", "", "", "solo.fr"}));
    QCOMPARE(f->racine()->childCount(), 8);

    const QStringList tel = colonne("Tel"), mail = colonne("Mail"), web = colonne("Web"), adr2 = colonne("Adr2");
    f->mnuImport->trigger();
    QCOMPARE(messages().last(), debut + QStringLiteral("Contacts ajoutés : 0.\nContacts existants complétés : 0.\n"
                                                       "Contacts déjà présents à l'identique : 8."));
    QCOMPARE(colonne("NomContact"), noms);
    QCOMPARE(colonne("Tel"), tel);
    QCOMPARE(colonne("Mail"), mail);
    QCOMPARE(colonne("Web"), web);
    QCOMPARE(colonne("Adr2"), adr2);

    vider({"Martin", "01 99"});
    f->mnuImport->trigger();
    QCOMPARE(messages().last(),
             debut + QStringLiteral("Contacts ajoutés : 6.\nContacts existants complétés : 0.\nContacts non complétés, "
                                    "leur nom étant porté par plusieurs contacts ou par plusieurs fiches du fichier : "
                                    "2.\n- Martin"));
    QCOMPARE(colonne("NomContact"), noms.mid(1));
    QCOMPARE(colonne("Tel"), (QStringList{"01 99", "", "", "01", "02", "03", ""}));
    QCOMPARE(colonne("Adr2"), (QStringList{"", "", "", "", "", "", ""}));

    vider({"Solo", "autre.fr"}, QStringLiteral("Web"));
    f->mnuImport->trigger();
    QCOMPARE(messages().last(), debut + QStringLiteral("Contacts ajoutés : 7.\nContacts existants complétés : 0.\n"
                                                       "Contacts déjà présents, rien à compléter : 1."));
    QCOMPARE(colonne("NomContact"), QStringList{"Solo"} + noms.mid(0, 7));
    QCOMPARE(colonne("Web"), (QStringList{"autre.fr", "", "anne.fr", "", "", "", "", ""}));
    capturer(f, QStringLiteral("ImportRienACompleter"));
  }

  // The export button's selection, one contact unticked, then a new workbook opened.
  void excel() {
    FrmContact* f = FrmContact::charger();
    f->show();
    cliquer(f->ImgBouton[11]);
    QVERIFY(f->CmdExcel->isVisible());
    QTreeWidgetItem* r = f->racine();
    QVERIFY(r && r->childCount() == 1);
    r->child(0)->setCheckState(0, Qt::Unchecked);
    capturer(f, QStringLiteral("SelectionExcel"));
    cliquer(f->CmdExcel);
    QVERIFY(!f->CmdExcel->isVisible());
    const auto l = systeme::script::lancements();
    QVERIFY(!l.isEmpty());
    QVERIFY(l.last().cible.endsWith(QLatin1String(".xlsx")));
    QVERIFY(QFile::exists(QUrl(l.last().cible).toLocalFile()));
    cliquer(f->ImgBouton[11]);
    cliquer(f->CmdExcel);
    QVERIFY(systeme::script::lancements().last().cible != l.last().cible);  // a new file each time
  }

  // A refused "Autre ..." port leaves the mark on the port in use.
  void portRefuse() {
    FrmContact* f = FrmContact::charger();
    g::PortCom = 2;
    f->Activation();
    QVERIFY(f->mnuCom[1]->isChecked());
    dialogues::script::saisie(QStringLiteral("300"));
    f->mnuCom[4]->trigger();
    QCOMPARE(messages().last(), QStringLiteral("Valeur non conforme !"));
    QVERIFY(f->mnuCom[1]->isChecked());
    QVERIFY(!f->mnuCom[4]->isChecked());
    QCOMPARE(g::PortCom, 2);
    dialogues::script::saisie(QStringLiteral("7"));
    f->mnuCom[4]->trigger();
    QVERIFY(f->mnuCom[4]->isChecked());
    QVERIFY(!f->mnuCom[1]->isChecked());
    QCOMPARE(f->MSComm1.CommPort, 7);
  }

  // Dialing switched on, then off with No to the hiding question: everything stays visible and
  // the hiding entry can be used again; Yes hides the port menu, the volume menu and the button.
  void numerotation() {
    FrmContact* f = FrmContact::charger();
    f->mnuTel->setChecked(false);
    f->mnuTel->trigger();
    QVERIFY(f->mnuTel->isChecked());
    QVERIFY(!f->mnuMasquerTel->isEnabled());
    QCOMPARE(g::NumerotationActive, 1);
    dialogues::script::reponse(Reponse::Non);
    f->mnuTel->trigger();
    QCOMPARE(messages().last(), QStringLiteral("Voulez-vous masquer les icônes et menus en rapport avec la numérotation ?"));
    QCOMPARE(g::NumerotationActive, 0);
    QVERIFY(f->mnuMasquerTel->isEnabled() && !f->mnuMasquerTel->isChecked());
    QVERIFY(f->mnuPort->menuAction()->isVisible() && f->mnuVolume->isVisible() && !f->ImgBouton[9]->isHidden());
    f->mnuTel->trigger();
    dialogues::script::reponse(Reponse::Oui);
    f->mnuTel->trigger();
    QVERIFY(f->mnuMasquerTel->isChecked());
    QVERIFY(!f->mnuPort->menuAction()->isVisible() && !f->mnuVolume->isVisible() && f->ImgBouton[9]->isHidden());
  }
};

QTEST_MAIN(TstFenetresEchanges)
#include "tst_fenetres_echanges.moc"
