// The contact entry dialog driven as a user would: its save and the record buffer, the
// category box, the photo, the titles, the town and postal-code lookups.
#include <QCheckBox>
#include <QLabel>
#include <QToolTip>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "common/adresse.h"
#include "common/globals.h"
#include "common/schema.h"
#include "entry/frmcode.h"
#include "entry/frmcp.h"
#include "entry/frmnewmod.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"
#include "tests/listes.h"
#include "tests/modal.h"

using dialogues::Reponse;
namespace script = dialogues::script;

class TstFrmNewMod : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  Connexion base_;

  // Opens the dialog, runs the steps inside it, and leaves it with "Annuler" when the steps
  // left it open. Returns whether it was still open after the steps.
  bool ouvrir(const std::function<void(FrmNewMod*)>& etapes) {
    FrmNewMod* f = FrmNewMod::charger();
    bool resteOuvert = false;
    QTimer::singleShot(0, f, [&] {
      etapes(FrmNewMod::existe());
      resteOuvert = FrmNewMod::existe() && FrmNewMod::existe()->isVisible();
      if (QTest::currentTestFailed()) modal::fermerTout();
      else if (resteOuvert) FrmNewMod::existe()->reject();
    });
    f->afficher();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (FrmNewMod::existe()) qFatal("the dialog is still loaded");
    return resteOuvert;
  }
  // Runs a step as soon as the modal window that the next call opens is shown; a failed check
  // closes it, and the test fails at once.
  static void ensuite(const std::function<void()>& etape) { modal::ensuite(etape); }

  QStringList lignes(const QString& sql) {
    QStringList l;
    QSqlQuery q = base_.requete(sql);
    while (q.next()) l << q.value(0).toString();
    return l;
  }
  static QStringList cochees(FrmNewMod* f) { return f->categoriesCochees(); }
  static QStringList entrees(QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
  }

 private slots:
  void initTestCase() {
    qputenv("CONTACT_DOSSIER_PROGRAMME", dir_.path().toUtf8());
    script::activer();
    systeme::script::activer();
    g::CheminBase = dir_.path();
    g::Utilisateur = QStringLiteral("poste1");
    QVERIFY(schema::creerBase(g::fichierBase()));
    base_.setFichier(g::fichierBase());
    QVERIFY(cp1252::ecrireLignes(dir_.filePath(QStringLiteral("CdPostal.txt")),
                                 {QStringLiteral("44000  NANTES"), QStringLiteral("44100  NANTES"),
                                  QStringLiteral("44400  REZE"), QStringLiteral("35000  RENNES")}));
  }

  void init() {
    script::vider();
    base_.executer(QStringLiteral("DELETE FROM Adresse"));
    base_.executer(QStringLiteral("DELETE FROM Ville"));
    QVERIFY(cp1252::ecrireLignes(dir_.filePath(QStringLiteral("Civilite.txt")),
                                 {QStringLiteral("M."), QStringLiteral("Mme"), QStringLiteral("Mlle")}));
    g::LiaisonTel = QStringLiteral(" ");
  }

  void telephones_data() {
    QTest::addColumn<QString>("separateur");
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("texte");
    QTest::newRow("point") << "." << "01-23 45.67 89" << "01.23.45.67.89";
    QTest::newRow("tiret entoure, impair") << " - " << "123456789" << "1 - 23 - 45 - 67 - 89";
    QTest::newRow("blanc, parentheses") << " " << "(01) 23" << "01 23";
    QTest::newRow("blanc, international") << " " << "+33 (0)6 12 34 56 78" << "+33 6 12 34 56 78";
    QTest::newRow("blanc, 0033") << " " << "0033 6 12 34 56 78" << "00 33 6 12 34 56 78";
    QTest::newRow("point, poste") << "." << "01 23 45 67 89 poste 12" << "01.23.45.67.89 poste 12";
    QTest::newRow("blanc, service") << " " << "#31#0123456789" << "#31#01 23 45 67 89";
    QTest::newRow("tiret") << "-" << "0123456789" << "01-23-45-67-89";
    QTest::newRow("tiret bas") << "_" << "01 23" << "01_23";
    QTest::newRow("vide") << "" << "01.23.45.67.89" << "0123456789";
    QTest::newRow("un chiffre") << " " << "7" << "7";
    QTest::newRow("sans chiffre") << "." << "abc" << "abc";
  }
  void telephones() {
    QFETCH(QString, separateur);
    QFETCH(QString, saisie);
    QFETCH(QString, texte);
    g::LiaisonTel = separateur;
    QVERIFY(!ouvrir([&](FrmNewMod* f) {
      f->txtName->setText(QStringLiteral("Dupont"));
      for (QLineEdit* t : {f->TxtPhone, f->TxtFax, f->TxtPort, f->TxtPhoneT}) {
        t->setFocus();
        QTest::keyClicks(t, saisie);
      }
      QTest::mouseClick(f->CmdOK, Qt::LeftButton);
    }));
    QCOMPARE(g::TelFiche, texte);
    QCOMPARE(g::FaxFiche, texte);
    QCOMPARE(g::PortableFiche, texte);
    QCOMPARE(g::TelTravailFiche, texte);
  }

  void chaqueMembre() {
    base_.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Categories) VALUES ('x', '*Amis*Travail*')"));
    g::PhotoFiche = QStringLiteral("/photos/avant.jpg");
    qint64 cle = 0;
    bool ecrit = false;
    QVERIFY(!ouvrir([&](FrmNewMod* f) {
      f->ecrireDans(base_, cle, ecrit);  // the opener's write, which learns the town with the contact
      QCOMPARE(entrees(f->LstCat), QStringList({"Favoris", "Amis", "Travail"}));
      QCOMPARE(f->CboCat->itemText(0), QStringLiteral("Toutes catégories"));
      f->txtName->setText(QStringLiteral(" Jean Dupont "));
      f->TxtPhone->setText(QStringLiteral("0102030405"));
      f->TxtMail->setText(QStringLiteral("jean@exemple.fr"));
      f->TxtWeb->setText(QStringLiteral("http://www."));
      f->TxtDN->setText(QStringLiteral("05/03/1990"));
      const QStringList l = {"M. Jean Dupont", "12 rue Haute", "Bât. B", "", "BP 4"};
      for (int i = 0; i < 5; ++i) f->Txt[i]->setText(l[i]);
      f->Txt[5]->setText(QStringLiteral("44120"));
      f->CboVille->setEditText(QStringLiteral("Vertou"));
      f->Txt[6]->setText(QStringLiteral("France"));
      f->Opt[1]->setChecked(true);
      f->ChkR[1]->setChecked(true);
      f->ChkDP->setChecked(true);
      f->ChkAl->setChecked(true);
      f->LstCat->item(2)->setCheckState(Qt::Checked);
      f->LstCat->item(0)->setCheckState(Qt::Checked);
      f->CmdOK->click();
    }));
    QCOMPARE(g::NomFiche, QStringLiteral(" Jean Dupont "));
    QCOMPARE(g::TelFiche, QStringLiteral("01 02 03 04 05"));
    QCOMPARE(g::MailFiche, QStringLiteral("jean@exemple.fr"));
    QCOMPARE(g::WebFiche, QString());
    QCOMPARE(g::DateNaissanceFiche, QStringLiteral("05/03/1990"));
    QCOMPARE(QStringList({g::Adr1Fiche, g::Adr2Fiche, g::Adr3Fiche, g::Adr4Fiche, g::Adr5Fiche}),
             QStringList({"M. Jean Dupont", "12 rue Haute", "Bât. B", "", "BP 4"}));
    QCOMPARE(g::CodePostalFiche, QStringLiteral("44120"));
    QCOMPARE(g::VilleFiche, QStringLiteral("Vertou"));
    QCOMPARE(g::PaysFiche, QStringLiteral("France"));
    QCOMPARE(g::CategoriesFiche, QStringLiteral("*Favoris*Travail*"));
    QCOMPARE(g::StyleCPFiche, quint8(1));
    QVERIFY(!g::ListeRougeFiche && g::ListeRougeTravailFiche);
    QCOMPARE(g::DataProtFiche, QStringLiteral("poste1$"));
    QCOMPARE(g::DansAlertesFiche, quint8(255));
    QCOMPARE(g::PhotoFiche, QStringLiteral("/photos/avant.jpg"));
    QVERIFY(ecrit);
    QCOMPARE(lignes(QStringLiteral("SELECT VilleContact FROM Adresse WHERE \"Index\"=%1").arg(cle)), QStringList({"Vertou"}));
    QCOMPARE(lignes(QStringLiteral("SELECT CodePostal || '|' || Ville FROM Ville")), QStringList({"44120|Vertou"}));

    // Nothing ticked, nothing protected, no alert.
    QVERIFY(!ouvrir([&](FrmNewMod* f) {
      f->txtName->setText(QStringLiteral("Martin"));
      f->CmdOK->click();
    }));
    QCOMPARE(g::CategoriesFiche, QString());
    QCOMPARE(g::DataProtFiche, QString());
    QCOMPARE(g::DansAlertesFiche, quint8(0));
    QCOMPARE(g::StyleCPFiche, quint8(0));
  }

  void nomRefuse() {
    // A double quote: one message, every quote gone, the dialog stays open.
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->txtName->setText(QStringLiteral("Du\"pon\"t"));
      f->CmdOK->click();
      QCOMPARE(f->txtName->text(), QStringLiteral("Dupont"));
    }));
    QCOMPARE(script::textes(), QStringList({" Le caractère \" est interdit !"}));
    QVERIFY(g::NomFiche.isEmpty());

    // A name of blanks is no name: the question, and no town learnt.
    script::vider();
    script::reponse(Reponse::Non);
    script::reponse(Reponse::Oui);
    QVERIFY(!ouvrir([&](FrmNewMod* f) {
      f->txtName->setText(QStringLiteral("   "));
      f->CboVille->setEditText(QStringLiteral("Nantes"));
      f->CmdOK->click();
      QVERIFY(FrmNewMod::existe());  // No: back to the name
      f->CmdOK->click();             // Yes: leaves without a save
    }));
    const auto b = script::boites();
    QCOMPARE(b.size(), 2);
    QCOMPARE(b[0].texte, QStringLiteral("Vous n'avez pas entré de nom !\nDésirez-vous annuler ?"));
    QCOMPARE(b[0].titre, QStringLiteral("Répertoire inchangé"));
    QCOMPARE(b[0].icone, dialogues::Icone::Question);
    QVERIFY(g::NomFiche.isEmpty());
    QVERIFY(lignes(QStringLiteral("SELECT Ville FROM Ville")).isEmpty());
  }

  void separateursRefuses() {
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->txtName->setText(QStringLiteral("Dupont"));
      f->Txt[1]->setText(QStringLiteral("12 rue*Haute"));
      f->CmdOK->click();
      QCOMPARE(f->Txt[1]->text(), QStringLiteral("12 rueHaute"));
      f->CboVille->setEditText(QStringLiteral("Nantes$"));
      f->CmdEnregistre->click();
      QCOMPARE(f->CboVille->currentText(), QStringLiteral("Nantes"));
      f->CboCat->setEditText(QStringLiteral("A*B"));
      f->CmdEnrCat->click();
      QCOMPARE(entrees(f->LstCat), QStringList({"Favoris"}));
    }));
    const QStringList t = script::textes();
    QCOMPARE(t.size(), 4);
    QCOMPARE(t[0], QStringLiteral(" Le caractère * est interdit !"));
    QCOMPARE(t[1], QStringLiteral(" Le caractère $ est interdit !"));
    QCOMPARE(t[3], QStringLiteral(" Le caractère * est interdit !"));
  }

  void ecrireEtEnregistrer() {
    g::AdresseCourante.clear();
    QVERIFY(!ouvrir([&](FrmNewMod* f) {
      f->txtName->setText(QStringLiteral("Dupont"));
      f->Txt[0]->setText(QStringLiteral("M. Dupont"));
      f->Txt[5]->setText(QStringLiteral("44000"));
      f->CboVille->setEditText(QStringLiteral("Nantes"));
      f->Opt[1]->setChecked(true);
      f->CmdEnregistre->click();
    }));
    QCOMPARE(g::NomFiche, QStringLiteral("Dupont"));
    QCOMPARE(g::AdresseCourante, adresse::TexteAdresse({QStringLiteral("M. Dupont")}, QStringLiteral("44000"),
                                                       QStringLiteral("Nantes"), QString()));
    QCOMPARE(g::StyleCPChoisi, 1);
  }

  void dateAvecEntree() {
    QVERIFY(!ouvrir([&](FrmNewMod* f) {
      f->txtName->setText(QStringLiteral("Dupont"));
      f->TxtDN->setText(QStringLiteral("31/02/2000"));
      f->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(f));
      f->TxtDN->setFocus();
      QTest::keyClick(f->TxtDN, Qt::Key_Return);
    }));
    QCOMPARE(g::NomFiche, QStringLiteral("Dupont"));
    QCOMPARE(g::DateNaissanceFiche, QString());

    // The calendar writes the short date; it starts on today's date.
    QVERIFY(!ouvrir([&](FrmNewMod* f) {
      QCOMPARE(f->dateCalendrier(), QDate::currentDate());
      f->txtName->setText(QStringLiteral("Dupont"));
      f->choisirDate(QDate(1985, 7, 4));
      f->CmdOK->click();
    }));
    QCOMPARE(g::DateNaissanceFiche, QStringLiteral("04/07/1985"));

    // A birth date stored in another form survives a modification that leaves it alone; typed
    // again, it is checked.
    QVariantList ligne;
    for (int i = 0; i < 26; ++i) ligne << QString();
    ligne[10] = QStringLiteral("Dupont");
    ligne[23] = QStringLiteral("5/3/90");
    for (const bool retape : {false, true}) {
      QVERIFY(!ouvrir([&](FrmNewMod* f) {
        f->remplir(ligne);
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->TxtDN->setFocus();
        if (retape) f->TxtDN->setText(QStringLiteral("6/3/90"));
        f->TxtMail->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      }));
      QCOMPARE(g::DateNaissanceFiche, retape ? QStringLiteral("06/03/1990") : QStringLiteral("5/3/90"));
    }
  }

  // Keys as the window system delivers them: to the focus widget, which for a combo box is
  // the combo itself, not its text box.
  void touchesDesListes() {
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(f));
      auto touche = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
      // Enter in the category box does not save the contact; Delete empties the box.
      f->CboCat->lineEdit()->setFocus();
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Voisins"));
      touche(Qt::Key_Return);
      QVERIFY(f->isVisible());
      QCOMPARE(f->CboCat->currentText(), QStringLiteral("Voisins"));
      touche(Qt::Key_Delete);
      QCOMPARE(f->CboCat->currentText(), QString());
      // In the title box: Enter does not save either; Delete on a picked title asks.
      f->CboTitre->setCurrentIndex(2);
      f->CboTitre->lineEdit()->setFocus();
      touche(Qt::Key_Return);
      QVERIFY(f->isVisible());
      script::reponse(Reponse::Oui);
      touche(Qt::Key_Delete);
      QCOMPARE(f->CboTitre->titres(), QStringList({"M.", "Mlle"}));
    }));
    QCOMPARE(script::textes(), QStringList({"Effacer et supprimer \"Mme\" ?"}));
    QVERIFY(g::NomFiche.isEmpty());
  }

  void champsWebEtDate() {
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(f));
      f->TxtWeb->setFocus();
      QCOMPARE(f->TxtWeb->text(), QStringLiteral("http://www."));
      f->TxtDN->setFocus();
      QCOMPARE(f->TxtWeb->text(), QString());
      f->TxtDN->setText(QStringLiteral("31/02/2000"));
      f->TxtMail->setFocus();
      QCOMPARE(f->TxtDN->text(), QString());
    }));
  }

  // The web box entered by a click (wherever it lands) or by Tab: what is typed follows the
  // prefix; the birth date typed in a short form is kept, written in full.
  void saisieWebEtDate_data() {
    QTest::addColumn<bool>("parTab");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("attendue");
    QTest::newRow("clic, annee courte") << false << "5/3/80" << "05/03/1980";
    QTest::newRow("tab, tirets") << true << "5-3-1980" << "05/03/1980";
    QTest::newRow("clic, points") << false << "5.3.1980" << "05/03/1980";
    QTest::newRow("tab, pas une date") << true << "31.02.80" << "";
  }
  void saisieWebEtDate() {
    QFETCH(bool, parTab);
    QFETCH(QString, date);
    QFETCH(QString, attendue);
    QVERIFY(!ouvrir([&](FrmNewMod* f) {
      f->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(f));
      QTest::mouseClick(f->txtName, Qt::LeftButton);
      QTest::keyClicks(f->txtName, QStringLiteral("Dupont"));
      if (parTab) {
        QTest::mouseClick(f->TxtMail, Qt::LeftButton);
        QTest::keyClick(f->TxtMail, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->TxtWeb);
      } else {
        // At its left end, where the caret would land before the prefix.
        QTest::mouseClick(f->TxtWeb, Qt::LeftButton, {}, QPoint(3, f->TxtWeb->height() / 2));
      }
      QTest::keyClicks(f->TxtWeb, QStringLiteral("exemple.fr"));
      QCOMPARE(f->TxtWeb->text(), QStringLiteral("http://www.exemple.fr"));
      QTest::mouseClick(f->TxtDN, Qt::LeftButton);
      QTest::keyClicks(f->TxtDN, date);
      QTest::keyClick(f->TxtDN, Qt::Key_Tab);
      QCOMPARE(f->TxtDN->text(), attendue);
      QTest::mouseClick(f->CmdOK, Qt::LeftButton);
    }));
    QCOMPARE(g::NomFiche, QStringLiteral("Dupont"));
    QCOMPARE(g::WebFiche, QStringLiteral("http://www.exemple.fr"));
    QCOMPARE(g::DateNaissanceFiche, attendue);
  }

  // Tab goes from each number to its own ex-directory box, then to the next number.
  void ordreTabulation() {
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(f));
      f->txtName->setFocus();
      QStringList suite;
      for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        suite << QApplication::focusWidget()->objectName();
      }
      QCOMPARE(suite, QStringList({"TxtPhone", "ChkR_0", "TxtPhoneT", "ChkR_1", "TxtPort"}));
    }));
  }

  // The pictures are there, the "?" of the photo has a tooltip that reads (not the label's blue
  // on nothing), and the two address orders are told in text a user can read.
  void imagesEtBulle() {
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      for (const char* nom : {"Image1", "Img"}) {
        auto* image = f->findChild<QLabel*>(QLatin1String(nom));
        QVERIFY2(image && image->isVisible(), nom);
        QVERIFY2(!image->pixmap().isNull(), nom);
      }
      for (const char* nom : {"Image2", "Image3"}) {
        auto* l = f->findChild<QLabel*>(QLatin1String(nom));
        QVERIFY(l);
        QVERIFY2(QFontInfo(l->font()).pixelSize() >= 9, nom);
      }
      QToolTip::showText(f->Label5->mapToGlobal(QPoint(2, 2)), f->Label5->toolTip(), f->Label5);
      QWidget* bulle = nullptr;
      QTRY_VERIFY((bulle = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->inherits("QTipLabel") && w->isVisible()) return w;
        return static_cast<QWidget*>(nullptr);
      }()));
      QCOMPARE(static_cast<QLabel*>(bulle)->text(), QStringLiteral("Aide Photo"));
      QImage image(bulle->size(), QImage::Format_ARGB32);
      image.fill(Qt::black);
      bulle->render(&image);
      // Its own background behind the text, not the black of nothing; its text not the blue.
      const QColor fond = image.pixelColor(3, bulle->height() / 2);
      QVERIFY2(fond.lightness() > 160, qPrintable(fond.name()));
      QVERIFY(bulle->palette().color(QPalette::ToolTipText) != QColor(0x30, 0x7E, 0xAD));
      QToolTip::hideText();
    }));
  }

  // The chooser's answers, and the kinds of pictures it lists.
  void photo() {
    g::PhotoFiche = QStringLiteral("/photos/avant.jpg");
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      // Another photo asked for, the chooser cancelled: the photo stays.
      script::reponse(Reponse::Oui);
      script::chemin(QString());
      f->CmdPhoto->click();
      QCOMPARE(g::PhotoFiche, QStringLiteral("/photos/avant.jpg"));
      // Removed on request.
      script::reponse(Reponse::Non);
      f->CmdPhoto->click();
      QCOMPARE(g::PhotoFiche, QString());
      script::chemin(QStringLiteral("/photos/nouvelle.jpg"));
      f->CmdPhoto->click();
      QCOMPARE(g::PhotoFiche, QStringLiteral("/photos/nouvelle.jpg"));
      // Cancelled again: the one chosen in this opening stays.
      script::reponse(Reponse::Oui);
      script::chemin(QString());
      f->CmdPhoto->click();
    }));
    QCOMPARE(g::PhotoFiche, QStringLiteral("/photos/nouvelle.jpg"));
    QVERIFY(g::NomFiche.isEmpty());
    const auto b = script::boites();
    QCOMPARE(b[1].genre, dialogues::Genre::Fichier);
    QCOMPARE(b[1].defaut, dir_.filePath(QStringLiteral("Photos")));
    // The usual photos of this system are offered, whatever the case of their name.
    const QString filtre = b[1].filtre;
    const QStringList motifs = filtre.mid(filtre.indexOf('(') + 1).chopped(1).split(' ');
    for (const char* nom : {"a.png", "b.jpeg", "c.jpg", "d.JPG", "e.PNG", "f.bmp", "g.ico"})
      QVERIFY2(QDir::match(motifs, QLatin1String(nom)), nom);
    QVERIFY(!QDir::match(motifs, QStringLiteral("notes.txt")));
  }

  void categoriesRenommeesEtRetirees() {
    for (const char* c : {"*Ami*Amis*", "*Amis*", "*Travail*Ami*"})
      base_.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Categories) VALUES ('x', ?)"), {QString::fromUtf8(c)});
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      QCOMPARE(entrees(f->LstCat), QStringList({"Favoris", "Ami", "Amis", "Travail"}));
      f->cocherCategories(QStringLiteral("*Ami*Travail*"));
      // A category registered in this opening, ticked, held by no contact yet.
      f->CboCat->setEditText(QStringLiteral("Voisins"));
      f->CmdEnrCat->click();
      QCOMPARE(cochees(f), QStringList({"Ami", "Travail", "Voisins"}));

      script::reponse(Reponse::Oui);
      script::saisie(QStringLiteral("Copain"));
      f->CboCat->setEditText(QStringLiteral("Ami"));
      f->CmdModSup->click();
      QCOMPARE(cochees(f), QStringList({"Copain", "Travail", "Voisins"}));
      QCOMPARE(f->CboCat->findText(QStringLiteral("Ami")), -1);
      QVERIFY(f->CboCat->findText(QStringLiteral("Copain")) > 0);

      script::reponse(Reponse::Non);  // delete
      script::reponse(Reponse::Oui);  // confirmed
      f->CboCat->setEditText(QStringLiteral("Amis"));
      f->CmdModSup->click();
      QCOMPARE(entrees(f->LstCat), QStringList({"Favoris", "Copain", "Travail", "Voisins"}));
      QCOMPARE(cochees(f), QStringList({"Copain", "Travail", "Voisins"}));

      // A new name holding a separator, or a fixed entry's name: nothing changes.
      for (const char* refuse : {"Tra*vail", "Toutes catégories"}) {
        script::reponse(Reponse::Oui);
        script::saisie(QString::fromUtf8(refuse));
        f->CboCat->setEditText(QStringLiteral("Travail"));
        f->CmdModSup->click();
      }
      QCOMPARE(cochees(f), QStringList({"Copain", "Travail", "Voisins"}));

      // No to the deletion: nothing changes, ticks kept.
      script::reponse(Reponse::Non);
      script::reponse(Reponse::Non);
      f->CboCat->setEditText(QStringLiteral("Travail"));
      f->CmdModSup->click();
      QCOMPARE(cochees(f), QStringList({"Copain", "Travail", "Voisins"}));
    }));
    QCOMPARE(lignes(QStringLiteral("SELECT Categories FROM Adresse ORDER BY \"Index\"")),
             QStringList({"*Copain*", "*", "*Travail*Copain*"}));
    const QStringList t = script::textes();
    QVERIFY(t.contains(QStringLiteral("Voulez-vous :\n\no-   Modifier  ' AMI '  (répondre OUI)    \n"
                                      "o-  ou Supprimer  ' AMI '  (répondre NON)    \n\n")));
    QVERIFY(t.contains(QStringLiteral("Supprimer Amis ?")));
    QVERIFY(t.contains(QStringLiteral(" Le caractère * est interdit !")));
    QVERIFY(t.contains(QStringLiteral("Ce nom est réservé : choisissez-en un autre.")));
    for (const auto& b : script::boites())
      if (b.texte.startsWith(QStringLiteral("Supprimer "))) QCOMPARE(b.boutonDefaut, std::optional<Reponse>(Reponse::Non));
  }

  void categoriesRefusees() {
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->CboCat->setEditText(QStringLiteral("Favoris"));
      f->CmdEnrCat->click();
      f->CmdModSup->click();
      f->CboCat->setEditText(QString());
      f->CmdModSup->click();
    }));
    QCOMPARE(script::textes().mid(1), QStringList({"Catégorie déjà listée !", "Cette catégorie ne peut être modifiée.",
                                                   "Sélectionnez une catégorie dans la liste déroulante."}));
  }

  void completionDesCategories() {
    base_.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Categories) VALUES ('x', '*Amis*Travail*')"));
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(f));
      QLineEdit* e = f->CboCat->lineEdit();
      e->setFocus();
      QTest::keyClicks(e, QStringLiteral("tr"));
      QCOMPARE(f->CboCat->currentText(), QStringLiteral("Travail"));
      QCOMPARE(e->selectedText(), QStringLiteral("avail"));
      QTest::keyClick(e, Qt::Key_Delete);
      QCOMPARE(f->CboCat->currentText(), QString());
      // "Ami" beside "Amis": erasing the completion leaves what was typed.
      QTest::keyClicks(e, QStringLiteral("Ami"));
      QCOMPARE(f->CboCat->currentText(), QStringLiteral("Amis"));
      QTest::keyClick(e, Qt::Key_Backspace);
      QCOMPARE(f->CboCat->currentText(), QStringLiteral("Ami"));
      f->CmdEnrCat->click();
      QCOMPARE(entrees(f->LstCat), QStringList({"Favoris", "Ami", "Amis", "Travail"}));
      QCOMPARE(cochees(f), QStringList({"Ami"}));
    }));
  }

  // A known title typed and left with Tab leaves the name line alone; picked in the open list,
  // it goes before the name.
  void titreTape() {
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      QVERIFY(QTest::qWaitForWindowActive(f));
      f->Txt[0]->setFocus();
      QTest::keyClicks(f->Txt[0], QStringLiteral("M. Dupont"));
      f->CboTitre->setFocus();
      QTest::keyClicks(f->CboTitre, QStringLiteral("Mme"));
      QTest::keyClick(f->CboTitre, Qt::Key_Tab);
      QVERIFY(!f->CboTitre->hasFocus());
      QCOMPARE(f->Txt[0]->text(), QStringLiteral("M. Dupont"));
      listes::cliquer(f->CboTitre, QStringLiteral("Mme"));
      QCOMPARE(f->Txt[0]->text(), QStringLiteral("Mme Dupont"));
    }));
  }

  void titres() {
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      ComboTitres* c = f->CboTitre;
      QCOMPARE(c->count(), 4);
      QCOMPARE(c->itemText(0), QString());
      f->Txt[0]->setText(QStringLiteral("M. Dupont"));
      c->choisirTitre(2);
      QCOMPARE(f->Txt[0]->text(), QStringLiteral("Mme Dupont"));
      // "Me" is a new title beside "Mme"; it goes last, the file keeps its order.
      c->setEditText(QStringLiteral("Me"));
      c->showPopup();
      c->hidePopup();
      QCOMPARE(c->titres(), QStringList({"M.", "Mme", "Mlle", "Me  "}));
      QCOMPARE(*cp1252::lireFichier(dir_.filePath(QStringLiteral("Civilite.txt")), cp1252::kLimiteContacts),
               QStringLiteral("M.\r\nMme\r\nMlle\r\nMe  \r\n"));
      c->choisirTitre(4);
      QCOMPARE(f->Txt[0]->text(), QStringLiteral("Me   Dupont"));
      // The Delete key on a picked title removes it after the question.
      script::reponse(Reponse::Oui);
      c->setCurrentIndex(4);
      QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
      QCOMPARE(c->titres(), QStringList({"M.", "Mme", "Mlle"}));
      QCOMPARE(script::boites().last().texte, QStringLiteral("Effacer et supprimer \"Me  \" ?"));
      QCOMPARE(*cp1252::lireFichier(dir_.filePath(QStringLiteral("Civilite.txt")), cp1252::kLimiteContacts), QStringLiteral("M.\r\nMme\r\nMlle\r\n"));
    }));
  }

  void rechercheCodePostal() {
    FrmCP::DerniereRecherche.clear();
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->Txt[5]->setText(QStringLiteral("44120"));
      f->CboVille->setEditText(QStringLiteral("Vertou"));
      // Leaving the search without taking a line keeps what was typed.
      ensuite([] {
        FrmCP* cp = FrmCP::existe();
        QVERIFY(cp);
        script::saisie(QStringLiteral("ren"));
        cp->CmdRecherche->click();
        QCOMPARE(entrees(cp->LstCP), QStringList({"35000  RENNES"}));
        cp->CmdQuitter->click();
      });
      f->CmdCP->click();
      QCOMPARE(f->Txt[5]->text(), QStringLiteral("44120"));
      QCOMPARE(f->CboVille->currentText(), QStringLiteral("Vertou"));
      // A line taken: its code and commune, the last search proposed again.
      ensuite([] {
        FrmCP* cp = FrmCP::existe();
        script::saisie(QStringLiteral("nant"));
        cp->CmdRecherche->click();
        QCOMPARE(cp->LstCP->count(), 2);
        script::saisie(QStringLiteral("lyon"));
        cp->CmdRecherche->click();
        QCOMPARE(cp->LstCP->count(), 0);
        script::saisie(QStringLiteral("nant"));
        cp->CmdRecherche->click();
        cp->LstCP->setCurrentRow(1);
        cp->CmdQuitter->click();
      });
      f->CmdCP->click();
      QCOMPARE(f->Txt[5]->text(), QStringLiteral("44100"));
      QCOMPARE(f->CboVille->currentText(), QStringLiteral("NANTES"));
    }));
    const auto b = script::boites();
    QCOMPARE(b[0].titre, QStringLiteral("Code Postal"));
    QCOMPARE(b[1].defaut, QStringLiteral("ren"));
    QCOMPARE(b[3].texte, QStringLiteral("Echec de la recherche !"));
    QCOMPARE(b[4].defaut, QStringLiteral("lyon"));
  }

  // The search opens centred on the screen with the focus on "Rechercher"; a line clicked puts
  // it on "Quitter", where it stays when the window is activated again.
  void rechercheCodePostalPlaceEtFocus() {
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->move(0, 0);
      ensuite([this] {
        FrmCP* cp = FrmCP::existe();
        QVERIFY(cp);
        auto fin = qScopeGuard([cp] { cp->CmdQuitter->click(); });
        QVERIFY(QTest::qWaitForWindowActive(cp));
        const QRect ecran = cp->screen()->availableGeometry();
        QVERIFY2(qAbs(cp->geometry().center().x() - ecran.center().x()) <= 2 &&
                     qAbs(cp->geometry().center().y() - ecran.center().y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(cp->geometry().center().x()).arg(cp->geometry().center().y())));
        QCOMPARE(QApplication::focusWidget(), cp->CmdRecherche);
        script::saisie(QStringLiteral("nant"));
        QTest::mouseClick(cp->CmdRecherche, Qt::LeftButton);
        QTest::mouseClick(cp->LstCP->viewport(), Qt::LeftButton, {}, cp->LstCP->visualItemRect(cp->LstCP->item(0)).center());
        QCOMPARE(QApplication::focusWidget(), cp->CmdQuitter);
        QWidget autre;
        autre.show();
        autre.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&autre));
        cp->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(cp));
        QCOMPARE(QApplication::focusWidget(), cp->CmdQuitter);
        // The help button opens the help at its topic.
        QFile::copy(qEnvironmentVariable("CONTACT_SOURCE_DIR") + QStringLiteral("/data/aide/Contact.html"),
                    dir_.filePath(QStringLiteral("Contact.html")));
        systeme::script::vider();
        QTest::mouseClick(cp->CmdAide, Qt::LeftButton);
        QCOMPARE(systeme::script::lancements().size(), 1);
        QCOMPARE(QUrl(systeme::script::lancements().first().cible).fragment(), QStringLiteral("code-postal"));
        QCOMPARE(QUrl(systeme::script::lancements().first().cible).toLocalFile(), dir_.filePath(QStringLiteral("Contact.html")));
      });
      QTest::mouseClick(f->CmdCP, Qt::LeftButton);
      QCOMPARE(f->Txt[5]->text(), QStringLiteral("44000"));
    }));
  }

  // Runs etape on the code chooser once it shows (the click that opens it waits for the list).
  static void quandCode(const std::function<void()>& etape) {
    modal::quand([] { return FrmCode::existe() && FrmCode::existe()->isVisible(); }, etape);
  }
  // Clicks the entry of the code chooser whose text is texte.
  static void cliquerCode(const QString& texte) {
    FrmCode* c = FrmCode::existe();
    QVERIFY(c);
    const auto l = c->LstCode->findItems(texte, Qt::MatchExactly);
    QVERIFY2(!l.isEmpty(), qPrintable(texte));
    QTest::mouseClick(c->LstCode->viewport(), Qt::LeftButton, {}, c->LstCode->visualItemRect(l.first()).center());
  }
  void villes() {
    base_.executer(QStringLiteral("INSERT INTO Ville (\"Index\", CodePostal, Ville, ListeVille) VALUES "
                                  "(101, '44300', 'Nantes', '101*102'), (102, '44000', 'Nantes', '101*102'), "
                                  "(103, '69002', 'LYON', '')"));
  }

  // A known town typed after a code: leaving the town box (Tab, a click on "Enregistrer", Enter)
  // is no choice of the town. The code and the town are stored as typed.
  void villeTapee_data() {
    QTest::addColumn<QString>("ville");
    QTest::addColumn<QString>("geste");
    QTest::newRow("Tab") << "LYON" << "Tab";
    QTest::newRow("clic sur Enregistrer") << "LYON" << "Enregistrer";
    QTest::newRow("Entrée") << "LYON" << "Entrée";
    QTest::newRow("minuscules, Tab") << "lyon" << "Tab";
    QTest::newRow("ville de deux codes, Tab") << "Nantes" << "Tab";
  }
  void villeTapee() {
    QFETCH(QString, ville);
    QFETCH(QString, geste);
    villes();
    qint64 cle = 0;
    bool ecrit = false;
    // A code chooser that opens is told and closed, so that the test fails instead of waiting.
    bool chooser = false;
    QTimer garde;
    connect(&garde, &QTimer::timeout, this, [&] {
      if (FrmCode* c = FrmCode::existe(); c && c->isVisible()) chooser = true, c->reject();
    });
    garde.start(50);
    QVERIFY(!ouvrir([&](FrmNewMod* f) {
      f->ecrireDans(base_, cle, ecrit);
      QVERIFY(QTest::qWaitForWindowActive(f));
      f->txtName->setFocus();
      QTest::keyClicks(f->txtName, QStringLiteral("Durand"));
      f->Txt[5]->setFocus();
      QTest::keyClicks(f->Txt[5], QStringLiteral("69003"));
      f->CboVille->setFocus();
      QTest::keyClicks(f->CboVille, ville);
      if (geste == QLatin1String("Tab")) {
        QTest::keyClick(f->CboVille, Qt::Key_Tab);
        QVERIFY(!f->CboVille->hasFocus());
        QCOMPARE(f->Txt[5]->text(), QStringLiteral("69003"));
        QCOMPARE(f->CboVille->currentText(), ville);
        QTest::mouseClick(f->CmdOK, Qt::LeftButton);
      } else if (geste == QLatin1String("Enregistrer")) {
        QTest::mouseClick(f->CmdOK, Qt::LeftButton);
      } else {
        QTest::keyClick(f->CboVille, Qt::Key_Return);
      }
    }));
    QVERIFY(!chooser);
    QVERIFY(ecrit);
    QCOMPARE(lignes(QStringLiteral("SELECT CodePostal || '|' || VilleContact FROM Adresse")),
             QStringList{QStringLiteral("69003|") + ville});
  }

  // A town chosen in its open list, by a click on its entry or with the arrow keys and Enter:
  // its only code replaces the typed one; a town of several codes opens the code chooser.
  void villeChoisie_data() {
    QTest::addColumn<bool>("clavier");
    QTest::newRow("clic") << false;
    QTest::newRow("clavier") << true;
  }
  void villeChoisie() {
    QFETCH(bool, clavier);
    villes();
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      QVERIFY(QTest::qWaitForWindowActive(f));
      QCOMPARE(f->CboVille->count(), 2);
      f->Txt[5]->setFocus();
      QTest::keyClicks(f->Txt[5], QStringLiteral("69003"));
      auto choisir = [&](const QString& ville) {
        if (clavier)
          listes::auClavier(f->CboVille, ville);
        else
          listes::cliquer(f->CboVille, ville);
      };
      choisir(QStringLiteral("LYON"));
      QCOMPARE(f->Txt[5]->text(), QStringLiteral("69002"));
      QCOMPARE(f->CboVille->currentText(), QStringLiteral("LYON"));

      quandCode([] {
        FrmCode* c = FrmCode::existe();
        QCOMPARE(entrees(c->LstCode), QStringList({"Nouveau/Quitter", "", "44000", "44300"}));
        cliquerCode(QString());  // the empty line does nothing
        QVERIFY(FrmCode::existe() && FrmCode::existe()->isVisible());
        cliquerCode(QStringLiteral("44300"));
      });
      choisir(QStringLiteral("Nantes"));
      QCOMPARE(f->Txt[5]->text(), QStringLiteral("44300"));
      quandCode([] { cliquerCode(QStringLiteral("Nouveau/Quitter")); });
      choisir(QStringLiteral("Nantes"));
      QCOMPARE(f->Txt[5]->text(), QString());
      // The focus waits on the code box for the window's next activation.
      QTRY_COMPARE(f->focusWidget(), f->Txt[5]);
    }));
  }

  void remplirPourModification() {
    base_.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Categories) VALUES ('x', '*amis*Amis*Favoris*')"));
    QVariantList ligne;
    for (int i = 0; i < 26; ++i) ligne << QVariant();
    ligne[10] = QStringLiteral("Dupont");
    ligne[9] = QStringLiteral("*Amis*Favoris*");
    ligne[17] = 1;
    ligne[22] = 1;
    ligne[24] = QStringLiteral("poste1");
    ligne[25] = 1;
    QVERIFY(ouvrir([&](FrmNewMod* f) {
      f->remplir(ligne);
      QCOMPARE(cochees(f), QStringList({"Favoris", "Amis"}));
      QVERIFY(f->Opt[1]->isChecked());
      QVERIFY(!f->ChkR[0]->isChecked() && f->ChkR[1]->isChecked());
      QVERIFY(f->ChkDP->isChecked());
      QVERIFY(f->ChkAl->isHidden() && f->LblAl->isHidden());
      QCOMPARE(f->TxtDN->text(), QString());
    }));
  }
};

QTEST_MAIN(TstFrmNewMod)
#include "tst_frmnewmod.moc"
