// The main window on a small database: loading, settings files, the contact tree per
// category, the card of the selected contact and its links.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "common/categories.h"
#include "common/fiche.h"
#include "common/globals.h"
#include "common/schema.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/affichage.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/frmloupe.h"
#include "mainwindow/frmtaillepg.h"
#include "mainwindow/tests/banc.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"
#include "tests/nonordinaires.h"

namespace {
struct Ligne {
  QString nom;
  QVariant categories;
  QVariant prot;
  QString tel;
  bool listeRouge;
  QString naissance;
  QString photo;
};
}  // namespace

class TstFrmContact : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  QString bmp_;

  QString programme(const QString& nom) const { return dir_->filePath(nom); }

  void ecrire(const QString& nom, const QByteArray& contenu) {
    QFile f(programme(nom));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenu);
  }

  // Keys 1 to 7 in this order.
  void remplirBase() {
    const QList<Ligne> lignes = {
        {QStringLiteral("Dupont Jean"), QStringLiteral("*Amis*Travail*"), QStringLiteral(""),
         QStringLiteral("01 02 03 04 05"), true, QStringLiteral("15/06/1980"), bmp_},
        {QStringLiteral("Martin Claire"), QStringLiteral("*amis*"), QStringLiteral("autre"), QString(), false, {}, {}},
        {QStringLiteral("Bernard Luc"), QStringLiteral("*Amis proches*Favoris*"), QStringLiteral("moi"), QString(),
         false, {}, {}},
        {QStringLiteral("Petit Anne"), QStringLiteral(""), QStringLiteral("autre$"), QString(), false, {}, {}},
        {QStringLiteral("durand Paul"), QVariant(), QVariant(), QString(), false, {}, {}},
        {QStringLiteral("Dupont Jean"), QStringLiteral("*Favoris*"), QStringLiteral(""), QStringLiteral("06 11 22 33 44"),
         false, {}, programme(QStringLiteral("Photos/absente.jpg"))},
        {QStringLiteral("Abcdefghijklmnopqrstuv    suite du nom"), QStringLiteral("*Travail*"), QStringLiteral(""),
         QString(), false, {}, {}},
    };
    Connexion c;
    c.setFichier(g::fichierBase());
    for (const Ligne& l : lignes)
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Categories, DataProt, Tel, ListeRouge, DateNaissance, "
                                "Photo, Adr1, Adr2, CodePostal, VilleContact, Mail, Web, Commentaires) "
                                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {l.nom, l.categories, l.prot, l.tel, l.listeRouge ? 1 : 0, l.naissance, l.photo,
                  QStringLiteral("M. ") + l.nom, QStringLiteral("12 rue des Lilas"), QStringLiteral("75011"),
                  QStringLiteral("Paris"), QStringLiteral("jean@exemple.fr"), QStringLiteral("www.dupont.fr"),
                  QStringLiteral("notes de ") + l.nom});
  }

  FrmContact* charger() {
    FrmContact* f = FrmContact::charger();
    return f;
  }

  QStringList textes(FrmContact* f) const {
    QStringList l;
    if (QTreeWidgetItem* r = f->racine())
      for (int i = 0; i < r->childCount(); ++i) l << r->child(i)->text(0);
    return l;
  }
  QStringList tags(FrmContact* f) const {
    QStringList l;
    if (QTreeWidgetItem* r = f->racine())
      for (int i = 0; i < r->childCount(); ++i) l << FrmContact::tagDe(r->child(i));
    l.sort();
    return l;
  }

  void cliquer(FrmContact* f, QTreeWidgetItem* n) {
    f->TV->scrollToItem(n);
    const QRect r = f->TV->visualItemRect(n);
    QTest::mouseClick(f->TV->viewport(), Qt::LeftButton, {}, r.center());
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    bmp_ = programme(QStringLiteral("portrait.bmp"));
    QVERIFY(image.save(bmp_, "BMP"));
  }

  void cleanup() {
    FrmTaillepg::ecranForce = QSize();
    FrmContact::decharger();
    FrmPlivane::decharger();
    FrmLoupe::decharger();
    dialogues::script::vider();
  }

  // First run: ZkColor.ini is created with the defaults; an empty database gives no node.
  void premierChargement() {
    const QDate j = QDate::currentDate();
    const QString jjmm = QStringLiteral("%1%2").arg(j.day(), 2, 10, QLatin1Char('0')).arg(j.month(), 2, 10, QLatin1Char('0'));
    QVERIFY(cp1252::ecrireLignes(programme(QStringLiteral("Saints.txt")),
                                 {QStringLiteral("\"0000 : Personne\""), "\"" + jjmm + QStringLiteral(" : Ste Geneviève\""),
                                  "\"" + jjmm + QStringLiteral(" : Autre\"")}));
    FrmContact* f = charger();
    QCOMPARE(*cp1252::lireFichier(FichierAffichage(), cp1252::kLimiteContacts),
             QStringLiteral("225,150,70,\"Utilisateur\",1,9000,0,0,0,0,1,0,0,0\r\n"));
    QCOMPARE(f->windowTitle(), QStringLiteral("   Contacts de Utilisateur"));
    QCOMPARE(f->LblSaint->text(), QStringLiteral("Ste Genevi\u00e8ve"));
    QCOMPARE(f->CboCat->currentText(), categories::kToutes);
    QCOMPARE(f->TV->topLevelItemCount(), 0);
    QCOMPARE(f->LblNomBE->text(), QStringLiteral("Pas d'enregistrement"));
    QVERIFY(f->mnudegrade->isChecked() && !f->mnuUni->isChecked());
    QVERIFY(f->mnuDDN->isChecked() && !f->mnuRien->isChecked());
    QVERIFY(QFileInfo(programme(QStringLiteral("Photos"))).isDir());
    QVERIFY(FrmPlivane::existe() && !FrmPlivane::existe()->isVisible());
    QVERIFY(FrmLoupe::existe());
    QVERIFY(!f->isVisible());
    // Centred on the screen for its first showing.
    const QPoint ecart = f->frameGeometry().center() - f->screen()->availableGeometry().center();
    QVERIFY2(ecart.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(ecart.x()).arg(ecart.y())));
    // No Liaison.cfg: the postal code and the town are linked by " - ".
    QCOMPARE(g::LiaisonCPVille, QStringLiteral(" - "));
  }

  // An older file of nine items is completed and written back whole.
  void affichageCourt() {
    FrmTaillepg::ecranForce = QSize(1920, 1080);  // 13500 lies within the size dialog's range
    ecrire(QStringLiteral("ZkColor.ini"), "1,2,3,\"Marie Curie\",0,13500,1,1,2\r\n");
    remplirBase();
    FrmContact* f = charger();
    QCOMPARE(*cp1252::lireFichier(FichierAffichage(), cp1252::kLimiteContacts), QStringLiteral("1,2,3,\"Marie Curie\",0,13500,1,1,2,0,1,0,0,0\r\n"));
    QCOMPARE(f->windowTitle(), QStringLiteral("   Contacts de Marie Curie"));
    QVERIFY(f->mnuRien->isChecked() && f->mnuListe->isChecked() && f->mnuClickDroit->isChecked());
    // Opened on "Favoris"; the design height is proportioned to 13500.
    QCOMPARE(f->racine()->text(0), QStringLiteral("FAVORIS"));
    QCOMPARE(f->centralWidget()->size(), QSize(754 * 3 / 2, 440 * 3 / 2));
    QCOMPARE(f->TV->height(), 218 * 3 / 2);
    QCOMPARE(f->PctMenu->height(), 43);
  }

  // Every value of ZkColor.ini outside its range gives its first-start default; the file is
  // written back whole at the loading. A file not of its own form (a control character in the
  // name, a value that is no number) gives the defaults and is left as it is (relu null). The
  // screen is 1920 x 1080: the size dialog offers 9000 to 16200 twips.
  void affichageHorsLimites_data() {
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QString>("relu");
    const QString defauts = QStringLiteral("225,150,70,\"Utilisateur\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("une couleur seule") << QByteArray("12\r\n") << QStringLiteral("12,150,70,\"Utilisateur\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("nom avec NUL") << QByteArray("1,2,3,\"Ma") + '\0' + "rie\",2,9000,0,0,0,0,1,0,0,0\r\n"
                                  << QString();
    QTest::newRow("nom avec saut de ligne") << QByteArray("1,2,3,\"Ma\rrie\",2,9000\r\n")
                                            << QString();
    QTest::newRow("taille 2") << QByteArray("225,150,70,\"A\",1,2\r\n")
                              << QStringLiteral("225,150,70,\"A\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("taille négative") << QByteArray("225,150,70,\"A\",1,-9000\r\n")
                                     << QStringLiteral("225,150,70,\"A\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("taille immense") << QByteArray("225,150,70,\"A\",1,2147483647\r\n")
                                    << QStringLiteral("225,150,70,\"A\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("taille hors entier") << QByteArray("225,150,70,\"A\",1,99999999999\r\n")
                                        << QStringLiteral("225,150,70,\"A\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("taille au plus grand") << QByteArray("225,150,70,\"A\",1,16200\r\n")
                                          << QStringLiteral("225,150,70,\"A\",1,16200,0,0,0,0,1,0,0,0");
    // Chosen on a larger screen: kept for it, this screen runs the windows at its own height.
    QTest::newRow("taille au-delà de l'écran") << QByteArray("225,150,70,\"A\",1,16215\r\n")
                                               << QStringLiteral("225,150,70,\"A\",1,16215,0,0,0,0,1,0,0,0");
    QTest::newRow("taille au-delà de tout écran") << QByteArray("225,150,70,\"A\",1,245775\r\n")
                                                  << QStringLiteral("225,150,70,\"A\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("taille 1 des anciennes versions") << QByteArray("225,150,70,\"A\",1,1\r\n")
                                                     << QStringLiteral("225,150,70,\"A\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("couleurs") << QByteArray("300,-1,25,\"A\"\r\n")
                              << QStringLiteral("225,150,25,\"A\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("couleur qui n'est pas un nombre") << QByteArray("300,-1,25x,\"A\"\r\n") << QString();
    QTest::newRow("port") << QByteArray("0,255,7,\"A\",256\r\n")
                          << QStringLiteral("0,255,7,\"A\",1,9000,0,0,0,0,1,0,0,0");
    QTest::newRow("drapeaux et pause") << QByteArray("225,150,70,\"A\",3,9000,1,2,1,2,5,6000,7,9\r\n")
                                       << QStringLiteral("225,150,70,\"A\",3,9000,1,0,1,0,1,0,0,0");
    QTest::newRow("pause négative") << QByteArray("225,150,70,\"A\",3,9000,0,1,0,1,0,-5,1,1\r\n")
                                    << QStringLiteral("225,150,70,\"A\",3,9000,0,1,0,1,0,0,1,1");
    QTest::newRow("pause au plus long") << QByteArray("225,150,70,\"A\",3,9000,0,0,0,0,1,5000,0,0\r\n")
                                        << QStringLiteral("225,150,70,\"A\",3,9000,0,0,0,0,1,5000,0,0");
  }
  void affichageHorsLimites() {
    QFETCH(QByteArray, fichier);
    QFETCH(QString, relu);
    FrmTaillepg::ecranForce = QSize(1920, 1080);
    ecrire(QStringLiteral("ZkColor.ini"), fichier);
    FrmContact* f = charger();
    QCOMPARE(*cp1252::lireFichier(FichierAffichage(), cp1252::kLimiteContacts),
             relu.isNull() ? cp1252::decoder(fichier) : relu + QStringLiteral("\r\n"));
    QVERIFY(!f->windowTitle().contains(QChar(0)));
    QVERIFY(f->centralWidget()->height() >= 440);
    QVERIFY(f->centralWidget()->height() <= 1080);
  }

  // Settings read once, then ZkColor.ini replaced by what no reader can use, or by a file of which
  // nothing can be read: the next reading gives the first-start defaults, never the values of the
  // reading before; told, and left.
  void affichageRelu_data() {
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QByteArray>("contenu");  // when genre is empty
    for (const char* g : {"dossier", "tube", "2 Go", "boucle de liens"}) QTest::newRow(g) << QString::fromUtf8(g) << QByteArray();
    QTest::newRow("vide") << QString() << QByteArray();
    QTest::newRow("déchets et NUL") << QString() << QByteArray("\x01") + '\0' + "\xff\xfe garbage" + '\0' + "\r\n";
    QTest::newRow("rien dans son domaine") << QString() << QByteArray("-1,256,x,\"\x01\",,,,,,,,,,,\r\n");
  }
  void affichageRelu() {
    QFETCH(QString, genre);
    QFETCH(QByteArray, contenu);
    AffichageParDefaut();
    const QVariantList defauts = ValeursAffichage();
    ecrire(QStringLiteral("ZkColor.ini"), "1,2,3,\"Marie\",2,13500,1,1,2,1,0,300,1,1\r\n");
    LireAffichage();
    QCOMPARE(ValeursAffichage(), (QVariantList{1, 2, 3, QStringLiteral("Marie"), 2, 13500, 1, 1, 2, 1, 0, 300, 1, 1}));
    QVERIFY(QFile::remove(FichierAffichage()));
    if (genre.isEmpty())
      ecrire(QStringLiteral("ZkColor.ini"), contenu);
    else
      QVERIFY(speciaux::creer(FichierAffichage(), genre));
    const mode_t avant = speciaux::genreDe(FichierAffichage());
    erreurs::script::oublierReglages();
    dialogues::script::vider();
    speciaux::Garde garde("lecture de ZkColor.ini");
    LireAffichage();
    QCOMPARE(ValeursAffichage(), defauts);
    QCOMPARE(dialogues::script::textes().size(), 1);
    QVERIFY(dialogues::script::textes().first().startsWith(QStringLiteral("Le fichier de réglages « %1 »").arg(FichierAffichage())));
    QVERIFY(!EnregistrerAffichageSiChange());
    QCOMPARE(speciaux::genreDe(FichierAffichage()), avant);
    if (genre.isEmpty()) QCOMPARE(*cp1252::lireOctets(FichierAffichage(), cp1252::kLimiteReglages), contenu);
    // Then one option changed: the file is read again, nothing is written over it, and why is said.
    dialogues::script::vider();
    g::ClickDroit = 1;
    QVERIFY(!EnregistrerAffichage());
    QCOMPARE(dialogues::script::textes().size(), 1);
    QVERIFY2(dialogues::script::textes().first().startsWith(
                 QStringLiteral("Le réglage de l'affichage n'a pas été enregistré.\n\nLe fichier de réglages « %1 » "
                                "n'a pas été modifié : il n'a pas pu être lu (")
                     .arg(FichierAffichage())),
             qPrintable(dialogues::script::textes().first()));
    QCOMPARE(speciaux::genreDe(FichierAffichage()), avant);
    if (genre.isEmpty()) QCOMPARE(*cp1252::lireOctets(FichierAffichage(), cp1252::kLimiteReglages), contenu);
    if (genre == QLatin1String("2 Go")) QCOMPARE(QFileInfo(FichierAffichage()).size(), speciaux::kDeuxGo);
    speciaux::supprimer(FichierAffichage());
  }

  // The other settings files of the loading: a value out of its range gives its default (0).
  void autresReglagesHorsLimites() {
    ecrire(QStringLiteral("Gardolo.cfg"), "5,1\r\n");
    ecrire(QStringLiteral("Memorette.ini"), "2,x\r\n");
    ecrire(QStringLiteral("Alarme.ini"), "1,-1,6\r\n");
    FrmContact* f = charger();
    QCOMPARE(f->GardoloPlivane, 0);
    QCOMPARE(f->GardoloQuelbrin, 1);
    QCOMPARE(g::LancerMemoretteDW, 0);
    QCOMPARE(g::AssocierMemorette, 0);
    QVERIFY(!f->mnuLancerOxteDW->isChecked() && !f->mnuAssocier->isChecked());
    QCOMPARE(g::DemarrageWindows, 1);
    QCOMPARE(g::DemarrageProgramme, 0);
    QCOMPARE(g::AspectAlerte, 0);
  }

  // A name with a double quote cannot be kept by the line format: refused, file unchanged.
  void nomAvecGuillemet() {
    charger();
    const QString avant = *cp1252::lireFichier(FichierAffichage(), cp1252::kLimiteContacts);
    g::NomPerso = QStringLiteral("Jean \"Jeannot\" Dupont");
    QVERIFY(!EnregistrerAffichage());
    QCOMPARE(*cp1252::lireFichier(FichierAffichage(), cp1252::kLimiteContacts), avant);
    g::NomPerso = QStringLiteral("Jean Dupont");
    QVERIFY(EnregistrerAffichage());
    QVERIFY(cp1252::lireFichier(FichierAffichage(), cp1252::kLimiteContacts)->contains(QStringLiteral("\"Jean Dupont\"")));
  }

  // The seven menus come from Plivane.ini (keys without case, values trimmed), the take-over
  // flags from Gardolo.cfg, the sticky-notes checks from Memorette.ini.
  void fichiersDuChargement() {
    ecrire(QStringLiteral("Plivane.ini"),
           "[Autre]\r\nAdresse=Faux\r\n[Defaut]\r\nADRESSE = vrai \r\nadresseengras=Faux\r\nTaillePoliceTV2= Vrai\r\n"
           "Enveloppe=Vrai\r\nIcoMenu=Vrai\r\nAlignA=2\r\n");
    ecrire(QStringLiteral("Gardolo.cfg"), "0,1\r\n");
    ecrire(QStringLiteral("Memorette.ini"), "0,1\r\n");
    ecrire(QStringLiteral("Alarme.ini"), "1,1,2\r\n");
    ecrire(QStringLiteral("Liaison.txt"), "\"/\"\r\n");
    FrmContact* f = charger();
    QVERIFY(f->mnuAdress->isEnabled() && f->mnuAdress->isChecked());
    QVERIFY(f->LblAdresse->isHidden());
    QVERIFY(!f->mnuGras->isChecked() && !f->LblAdresse->gras());
    QVERIFY(f->mnuPlivane->isChecked() && f->mnuAgPolListe2->isChecked() && !f->mnuAgPolListe1->isChecked());
    QCOMPARE(f->TV->font().pointSizeF(), 10.0);
    QVERIFY(f->mnuMasquerTel->isChecked() && f->ImgBouton[9]->isHidden());
    QCOMPARE(g::AlignA, 2);
    QVERIFY(f->mnuAssocier->isChecked() && !f->mnuLancerOxteDW->isChecked());
    QVERIFY(FrmPlivane::existe()->mnuAssocier->isChecked());
    QCOMPARE(g::DemarrageProgramme, 1);
    QCOMPARE(g::AspectAlerte, 2);
    QCOMPARE(f->GardoloQuelbrin, 1);
    QCOMPARE(g::LiaisonCPVille, QStringLiteral("/"));
    QVERIFY(!QFile::exists(programme(QStringLiteral("Liaison.txt"))));
  }

  void saisieSansGardolo() {
    // The imported-address check saved without the take-over is cleared.
    ecrire(QStringLiteral("Plivane.ini"), "[Defaut]\r\nAdresse=Vrai\r\n");
    remplirBase();
    FrmContact* f = charger();
    QVERIFY(!f->mnuAdress->isEnabled() && !f->mnuAdress->isChecked());
    f->Fixe_ListeIndex(1);
    QVERIFY(!f->LblAdresse->isHidden() && f->LblAdresseR->isHidden());
  }

  void arbreParCategorie_data() {
    QTest::addColumn<QString>("categorie");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("compte");
    // Martin Claire (2) is protected by another user who hides it.
    QTest::newRow("toutes") << categories::kToutes << QStringList{"1", "3", "4", "5", "6", "7"}
                            << QStringLiteral("6 enregistrements ");
    QTest::newRow("favoris") << categories::kFavoris << QStringList{"3", "6"} << QStringLiteral("2 enregistrements ");
    // Exact "*Amis*": not "amis", not "Amis proches".
    QTest::newRow("amis") << QStringLiteral("Amis") << QStringList{"1"} << QStringLiteral("1 enregistrement");
    QTest::newRow("travail") << QStringLiteral("Travail") << QStringList{"1", "7"} << QStringLiteral("2 enregistrements ");
    QTest::newRow("vide") << QStringLiteral("Amis proches") << QStringList{"3"} << QStringLiteral("1 enregistrement");
  }
  void arbreParCategorie() {
    QFETCH(QString, categorie);
    QFETCH(QStringList, tags);
    QFETCH(QString, compte);
    remplirBase();
    FrmContact* f = charger();
    f->choisirCategorie(categorie);
    QCOMPARE(f->CboCat->currentText(), categorie);
    QCOMPARE(f->racine()->text(0), categorie.toUpper());
    QCOMPARE(FrmContact::cleDe(f->racine()), QStringLiteral("PP"));
    QCOMPARE(this->tags(f), tags);
    QCOMPARE(f->LblNomBE->text(), compte);
    QCOMPARE(g::CategorieCourante, categorie);
    QCOMPARE(g::CompteurNoeuds, tags.size());
  }

  // Names sorted letter case aside, cut to 25 characters and trimmed; keys in row order.
  void textesEtCles() {
    remplirBase();
    FrmContact* f = charger();
    QCOMPARE(textes(f), (QStringList{"Abcdefghijklmnopqrstuv", "Bernard Luc", "Dupont Jean", "Dupont Jean", "durand Paul",
                                     "Petit Anne"}));
    QCOMPARE(FrmContact::cleDe(f->noeudDe(1)), QStringLiteral("P0"));
    QCOMPARE(FrmContact::cleDe(f->noeudDe(7)), QStringLiteral("P5"));
    // A node added later takes its sorted place and the next key.
    QTreeWidgetItem* n = f->ajouterContact(42, QStringLiteral("Cerise Zoé"));
    QCOMPARE(f->racine()->indexOfChild(n), 2);
    QCOMPARE(FrmContact::cleDe(n), QStringLiteral("P6"));
    QCOMPARE(g::CompteurNoeuds, 7);
  }

  // The own protected contacts are listed under a bare marker; another user sees them only with "$".
  void autreUtilisateur() {
    remplirBase();
    g::Utilisateur = QStringLiteral("autre");
    FrmContact* f = charger();
    QCOMPARE(tags(f), (QStringList{"1", "2", "4", "5", "6", "7"}));
  }

  // The card shows the selected node's row, found by its key: two contacts of one name.
  void ficheParCle() {
    remplirBase();
    FrmContact* f = charger();
    f->Fixe_ListeIndex(6);
    QCOMPARE(FrmContact::tagDe(f->TV->currentItem()), QStringLiteral("6"));
    QCOMPARE(f->LblName->text(), QStringLiteral("Dupont Jean"));
    QCOMPARE(f->Lblphone->text(), QStringLiteral("06 11 22 33 44"));
    QCOMPARE(f->Lblphone->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(g::TagCourant, QStringLiteral("6"));
    f->Fixe_ListeIndex(1);
    QCOMPARE(f->Lblphone->text(), QStringLiteral("01 02 03 04 05"));
    QCOMPARE(f->Lblphone->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QCOMPARE(f->TxtComments->toPlainText(), QStringLiteral("notes de Dupont Jean"));
    QCOMPARE(g::AdresseContact, QStringLiteral("M. Dupont Jean*12 rue des Lilas$75011*Paris$ "));
    QVERIFY(f->LblAdresse->text().contains(QStringLiteral("12 rue des Lilas")));
    QVERIFY(!f->Img->pixmap().isNull() && !f->Shp->isHidden());
    QVERIFY(!f->LblMail->isHidden() && f->LblFax->isHidden());

    // A click on the other node of the same name shows that one.
    cliquer(f, f->noeudDe(6));
    QCOMPARE(f->Lblphone->text(), QStringLiteral("06 11 22 33 44"));

    // The root empties the card.
    cliquer(f, f->racine());
    QVERIFY(f->LblName->text().isEmpty() && f->Lblphone->text().isEmpty() && f->TxtComments->toPlainText().isEmpty());
    QVERIFY(g::AdresseContact.isEmpty() && f->Img->pixmap().isNull() && f->Shp->isHidden());

    // Selecting a single listed contact works too.
    f->choisirCategorie(QStringLiteral("Amis"));
    f->Fixe_ListeIndex(1);
    QCOMPARE(f->LblName->text(), QStringLiteral("Dupont Jean"));
    // A contact not in the tree selects nothing.
    f->Fixe_ListeIndex(6);
    QCOMPARE(FrmContact::tagDe(f->TV->currentItem()), QStringLiteral("1"));
  }

  void naissance_data() {
    QTest::addColumn<int>("affichage");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("date") << 0 << QStringLiteral("15/06/1980");
    QTest::newRow("age") << 1 << fiche::CalculAge(QStringLiteral("15/06/1980"));
    QTest::newRow("rien") << 2 << QString();
  }
  void naissance() {
    QFETCH(int, affichage);
    QFETCH(QString, attendu);
    remplirBase();
    FrmContact* f = charger();
    g::AffichageNaissance = affichage;
    f->Fixe_ListeIndex(1);
    QCOMPARE(f->LblAge->text(), attendu);
    // The box ends where the blue band ends.
    QCOMPARE(f->LblAge->geometry().right(), f->Label1->geometry().right());
    QVERIFY(attendu.isEmpty() || attendu.endsWith(QLatin1String(" ans")) || attendu.contains(QLatin1Char('/')));
    // No birth date: nothing.
    f->Fixe_ListeIndex(3);
    QVERIFY(f->LblAge->text().isEmpty());
  }

  // A photo that cannot be read: no picture, the path kept in the row, told once per run.
  void photoAbsente() {
    remplirBase();
    FrmContact* f = charger();
    f->Fixe_ListeIndex(6);
    QVERIFY(f->Img->pixmap().isNull() && f->Shp->isHidden());
    QCOMPARE(dialogues::script::textes(),
             QStringList{QStringLiteral("Le chemin du fichier 'Photo' est incorrect, pensez à le modifier.")});
    Connexion c;
    c.setFichier(g::fichierBase());
    QSqlQuery q = c.requete(QStringLiteral("SELECT Photo FROM Adresse WHERE \"Index\"=6"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), programme(QStringLiteral("Photos/absente.jpg")));
    f->Fixe_ListeIndex(1);
    f->Fixe_ListeIndex(6);
    QCOMPARE(dialogues::script::textes().size(), 1);
    QVERIFY(systeme::script::lancements().isEmpty());
  }

  void liens() {
    remplirBase();
    FrmContact* f = charger();
    f->Fixe_ListeIndex(1);
    QTest::mouseClick(f->LblMail, Qt::LeftButton);
    QTest::mouseClick(f->LblWeb, Qt::LeftButton);
    const auto l = systeme::script::lancements();
    QCOMPARE(l.size(), 2);
    QCOMPARE(l[0].quoi, QStringLiteral("url"));
    QCOMPARE(l[0].cible, QStringLiteral("mailto:jean@exemple.fr"));
    QCOMPARE(l[1].cible, QStringLiteral("http://www.dupont.fr"));
    // A right click, or a press released away from the link, opens nothing.
    QTest::mouseClick(f->LblMail, Qt::RightButton);
    QTest::mousePress(f->LblWeb, Qt::LeftButton);
    QTest::mouseRelease(f->LblWeb, Qt::LeftButton, {}, QPoint(f->LblWeb->width() + 20, 2));
    QCOMPARE(systeme::script::lancements().size(), 2);
  }

  // Moving over a link underlines it (and only it) until the mouse moves over the card.
  void survolDesLiens() {
    remplirBase();
    FrmContact* f = charger();
    f->show();
    f->Fixe_ListeIndex(1);
    auto bouger = [](QWidget* w) {
      const QPointF p(w->width() / 2.0, w->height() / 2.0);
      QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    };
    bouger(f->LblMail);
    QVERIFY(f->LblMail->font().underline() && !f->LblWeb->font().underline());
    bouger(f->LblWeb);
    QVERIFY(!f->LblMail->font().underline() && f->LblWeb->font().underline());
    bouger(f->Picture1);
    QVERIFY(!f->LblMail->font().underline() && !f->LblWeb->font().underline());
  }

  // Notes typed in the box go to the shown row when another contact is shown; showing one
  // writes nothing. Tab leaves the box.
  void notes() {
    remplirBase();
    FrmContact* f = charger();
    f->Fixe_ListeIndex(1);
    f->TxtComments->selectAll();
    // A no-break space typed stays one.
    const QString tape = QStringLiteral("rappeler lundi 10") + QChar(0x00A0) + QStringLiteral("h");
    QTest::keyClicks(f->TxtComments, tape);
    // Tab and Shift+Tab move on and type nothing.
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
      f->TxtComments->setFocus();
      QTest::keyClick(f->TxtComments, m ? Qt::Key_Backtab : Qt::Key_Tab, m);
      QVERIFY(!f->TxtComments->hasFocus());
    }
    QCOMPARE(texteSaisi(f->TxtComments), tape);
    f->Fixe_ListeIndex(6);
    Connexion c;
    c.setFichier(g::fichierBase());
    QSqlQuery q = c.requete(QStringLiteral("SELECT \"Index\", Commentaires FROM Adresse ORDER BY 1"));
    QStringList notes;
    while (q.next()) notes << q.value(1).toString();
    QCOMPARE(notes.at(0), tape);
    QCOMPARE(notes.at(5), QStringLiteral("notes de Dupont Jean"));
  }

  // Stored texts that look like markup are shown as they are, on the card and the magnifier.
  void textesSansBalises() {
    const QString nom = QStringLiteral("Bob <b>gras</b>");
    const QString mail = QStringLiteral("&lt;bob@exemple.fr&gt;");
    Connexion c;
    c.setFichier(g::fichierBase());
    c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Tel, Mail, Categories, DataProt) VALUES (?,?,?,'','')"),
               {nom, QStringLiteral("<i>01</i>"), mail});
    FrmContact* f = charger();
    f->Fixe_ListeIndex(1);
    auto entier = [](const QLabel* l, const QString& texte) {
      return l->text() == texte && l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(texte);
    };
    QVERIFY(entier(f->LblName, nom));
    QVERIFY(entier(f->Lblphone, QStringLiteral("<i>01</i>")));
    QVERIFY(entier(f->LblMail, mail));
    f->OuvrirLoupe();
    QVERIFY(entier(FrmLoupe::existe()->LblNLoupe, nom));
  }

  // A right click shows the card; the context menu only while its option is ticked.
  void clicDroit() {
    remplirBase();
    FrmContact* f = charger();
    QTreeWidgetItem* n = f->noeudDe(6);
    f->TV->scrollToItem(n);
    QTest::mouseClick(f->TV->viewport(), Qt::RightButton, {}, f->TV->visualItemRect(n).center());
    QCOMPARE(g::BoutonSouris, 2);
    QCOMPARE(f->Lblphone->text(), QStringLiteral("06 11 22 33 44"));
    QVERIFY(!f->mnuInv2->isVisible());
  }
};

QTEST_MAIN(TstFrmContact)
#include "tst_frmcontact.moc"
