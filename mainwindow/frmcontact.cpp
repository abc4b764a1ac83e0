/*
 * Builds the main window in code, loads settings and data into it, and keeps three views in step:
 * the category box, the contact tree and the card. Choosing a category reads the contacts and
 * refills the tree; clicking a node opens that contact's row in Data1, from which the card, the
 * photo and the address are filled. Typed notes are written back before the card changes, and a
 * refused save stops the change. cleNotes_ ties the notes box to the contact it belongs to, while
 * the g:: variables carry the current choice between steps. charger must construct the window
 * before chargement runs.
 */
#include "mainwindow/frmcontact.h"

#include "alerts/alarme.h"
#include "alerts/fetes.h"

#include <QFontMetrics>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "common/adresse.h"
#include "common/bulles.h"
#include "common/categories.h"
#include "common/connexionsbase.h"
#include "common/echelle.h"
#include "common/fiche.h"
#include "common/menuscommuns.h"
#include "entry/fichecontact.h"
#include "platform/erreurs.h"
#include "common/globals.h"
#include "common/icones.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/affichage.h"
#include "notes/fichiersnotes.h"
#include "mainwindow/arbre.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmloupe.h"
#include "mainwindow/liens.h"
#include "mainwindow/menus.h"
#include "mainwindow/protection.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/lignefichier.h"
#include "platform/reglages.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

#ifndef CONTACT_VERSION_MAJOR
// The three go together: the test looks at the major number alone, so a build that defines it must
// define the other two as well, or the version caption in chargement does not compile.
#define CONTACT_VERSION_MAJOR 1
#define CONTACT_VERSION_MINOR 0
#define CONTACT_VERSION_PATCH 0
#endif

namespace {
// Set at the start of the constructor, not by charger, so existe() already answers while the menus
// and controls are built and while chargement loads the other windows.
FrmContact* g_instance = nullptr;

const QColor kFondFenetre(242, 213, 70);
const QColor kBandeau(48, 126, 173);
const QColor kMarine(0, 0, 128);
const QColor kRougeListe(192, 0, 0);
const QColor kLien(0, 0, 192);

// Rectangle given in twips, in pixels.
QRect pixels(int x, int y, int l, int h) {
  return {echelle::versPixels(x), echelle::versPixels(y), echelle::versPixels(l), echelle::versPixels(h)};
}

void couleurTexte(QWidget* w, const QColor& c) {
  // Starts from the widget's present palette and changes one role, so a background set by
  // couleurFondWidget stays, whichever of the two is called first.
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

void couleurFondWidget(QWidget* w, const QColor& c) {
  // A plain child widget does not paint its palette background by itself; without this flag the
  // colour set below would not show.
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}

QLabel* etiquette(QWidget* parent, const char* nom, const QRect& r, const QString& texte = {}) {
  auto* l = new QLabel(texte, parent);
  l->setObjectName(QLatin1String(nom));
  // A stored name, number or address is shown as typed, never read as markup.
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(r);
  return l;
}

// A handler run by the user: a database error is told, and the window goes on.
void gerer(QWidget* fenetre, const std::function<void()>& f) { menuscommuns::executer(fenetre, f); }

QPixmap pictogramme(QStyle::StandardPixmap p) { return QApplication::style()->standardIcon(p).pixmap(16, 16); }

// The pictures of the tree: 2 a contact (4 when selected), 3 the root (5 when selected).
QIcon imageNoeud(bool racine) {
  // The tree picks the Selected pixmap by itself for a selected node, so no code has to swap
  // pictures when the selection moves.
  QIcon i;
  i.addPixmap(pictogramme(racine ? QStyle::SP_DirClosedIcon : QStyle::SP_FileIcon), QIcon::Normal);
  i.addPixmap(pictogramme(racine ? QStyle::SP_DirOpenIcon : QStyle::SP_FileDialogContentsView), QIcon::Selected);
  return i;
}
}  // namespace

FrmContact* FrmContact::existe() { return g_instance; }

// Construction and loading are separate steps, so chargement works on a complete window. Later
// calls return the same window without loading it again.
FrmContact* FrmContact::charger() {
  if (!g_instance) {
    new FrmContact;
    g_instance->chargement();
  }
  return g_instance;
}

void FrmContact::decharger() { delete g_instance; }

// No node gives an empty text, which is also the tag of the root: code that tests for an empty tag
// treats the two alike.
QString FrmContact::tagDe(const QTreeWidgetItem* n) { return n ? n->data(0, RoleTag).toString() : QString(); }
QString FrmContact::cleDe(const QTreeWidgetItem* n) { return n ? n->data(0, RoleCle).toString() : QString(); }

FrmContact::FrmContact() {
  g_instance = this;
  setObjectName(QStringLiteral("FrmContact"));
  // Not maximisable.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The menus come before the controls because construire adds the menu bar's height to the window
  // size.
  construireMenus();
  construire();
  brancherMenusDonnees();
  // The hook is stored outside the window and can outlive it, so it asks existe() on each call
  // instead of capturing this.
  echelle::taillesFixes = [] {
    if (FrmContact* f = FrmContact::existe()) f->taillesFixes();
  };
}

FrmContact::~FrmContact() {
  // First, while the card and Data1 still exist. The result is not used, since at this point a
  // refusal could no longer keep the window. Data1 and Data2 are then withdrawn from
  // connexionsbase, which was given their addresses, before these members are destroyed.
  EnregistrerNotes();
  connexionsbase::retirer(&Data1);
  connexionsbase::retirer(&Data2);
  if (g_instance == this) g_instance = nullptr;
}

void FrmContact::closeEvent(QCloseEvent* e) {
  // Closing the main window, by whatever road, closes the program; notes that could not be
  // written may keep it open.
  fermerProgramme();
  if (!fermetureEnCours()) {
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
}

void FrmContact::construireMenus() {
  QMenuBar* barre = menuBar();
  mnuPersonnaliser = nouveauMenu(this, "mnuPersonnaliser", QStringLiteral("&Personnaliser"));
  barre->addMenu(mnuPersonnaliser);
  mnuPerso = entreeMenu(mnuPersonnaliser, "mnuPerso", QStringLiteral("Inscrire votre nom"));
  mnuPG = entreeMenu(mnuPersonnaliser, "mnuPG", QStringLiteral("Taille du programme à l'écran"));
  mnuskin = nouveauMenu(this, "mnuskin", QStringLiteral("Skin ..."));
  mnuPersonnaliser->addMenu(mnuskin);
  mnudegrade = entreeMenu(mnuskin, "mnudegrade", QStringLiteral("Dégradé"), true);
  mnuUni = entreeMenu(mnuskin, "mnuUni", QStringLiteral("Uni"), true);
  mnuvit = entreeMenu(mnuPersonnaliser, "mnuvit", QStringLiteral("Vitesse de transition"));
  mnuEffet = entreeMenu(mnuPersonnaliser, "mnuEffet", QStringLiteral("Effet visuel"), true);

  mnuOptions = nouveauMenu(this, "mnuOptions", QStringLiteral("Options"));
  barre->addMenu(mnuOptions);
  mnuGardolo = entreeMenu(mnuOptions, "mnuGardolo", QStringLiteral("Gardolo"));
  mnuAdress = entreeMenu(mnuOptions, "mnuAdress", QStringLiteral("Afficher les adresses importées de Quelbrin"), true);
  // Stays disabled until chargement finds GardoloQuelbrin equal to 1.
  mnuAdress->setEnabled(false);
  mnuPlivane = entreeMenu(mnuOptions, "mnuPlivane", QStringLiteral("Ouvrir Contact sur Impression d'enveloppes"), true);
  mnuListe = entreeMenu(mnuOptions, "mnuListe", QStringLiteral("Ouvrir la liste des contacts sur les favoris"), true);
  mnuChemin = entreeMenu(mnuOptions, "mnuChemin", menuscommuns::kChemin);
  mnuTransfert = entreeMenu(mnuOptions, "mnuTransfert", menuscommuns::kTransfert);
  mnuMasquer = entreeMenu(mnuOptions, "mnuMasquer", QStringLiteral("Masquer les contacts protégés (utilisation réseau)"),
                      true, true);
  mnuGras = entreeMenu(mnuOptions, "mnuGras", QStringLiteral("Afficher l'adresse en gras"), true, true);
  mnuAgPolListe = nouveauMenu(this, "mnuAgPolListe", QStringLiteral("Agrandir la police de la liste"));
  mnuOptions->addMenu(mnuAgPolListe);
  mnuAgPolListe1 = entreeMenu(mnuAgPolListe, "mnuAgPolListe1", QStringLiteral("Un peu"), true);
  mnuAgPolListe2 = entreeMenu(mnuAgPolListe, "mnuAgPolListe2", QStringLiteral("Un peu plus"), true);
  mnuLiaison = entreeMenu(mnuOptions, "mnuLiaison",
                      QStringLiteral("Changer le caractère de liaison formatant les numéros téléphoniques"));
  mnuClickDroit = entreeMenu(mnuOptions, "mnuClickDroit",
                         QStringLiteral("Activer un menu contextuel avec le clic droit, dans la liste"), true);
  MnuNaissance = nouveauMenu(this, "MnuNaissance", QStringLiteral("Date de naissance"));
  mnuOptions->addMenu(MnuNaissance);
  mnuDDN = entreeMenu(MnuNaissance, "mnuDDN", QStringLiteral("Afficher la date de naissance"), true);
  mnuAge = entreeMenu(MnuNaissance, "mnuAge", QStringLiteral("Afficher l'âge"), true);
  mnuRien = entreeMenu(MnuNaissance, "mnuRien", QStringLiteral("Ne rien afficher"), true, true);
  mnuTel = entreeMenu(mnuOptions, "mnuTel", QStringLiteral("Utiliser la numérotation téléphonique"), true);
  mnuMasquerTel = entreeMenu(mnuOptions, "mnuMasquerTel",
                         QStringLiteral("Masquer les icônes et menus de la fonction de numérotation"), true);
  mnuADSL = entreeMenu(mnuOptions, "mnuADSL",
                   QStringLiteral("Utiliser la numérotation avec l'ADSL (explication en fin de document)"));
  mnuRepComp = entreeMenu(mnuOptions, "mnuRepComp", menuscommuns::kRepComp);

  mnufetes = nouveauMenu(this, "mnufetes", QStringLiteral("Fêtes"));
  barre->addMenu(mnufetes);
  mnuJF = entreeMenu(mnufetes, "mnuJF", QStringLiteral("Jours fériés de l'année"));
  mnufetes->addSeparator()->setObjectName(QStringLiteral("mnusep11"));
  mnuDate = entreeMenu(mnufetes, "mnuDate", QStringLiteral("Date de fête du prénom ..."));
  mnuFete = entreeMenu(mnufetes, "mnuFete", QStringLiteral("Fête à cette date ..."));
  brancherCommande(mnuJF, this, [this] { fetes::mnuJF_Click(this); });
  brancherCommande(mnuDate, this, [this] { fetes::mnuDate_Click(this); });
  brancherCommande(mnuFete, this, [this] { fetes::mnuFete_Click(this); });

  mnuPort = nouveauMenu(this, "mnuPort", QStringLiteral("Port &Communication"));
  barre->addMenu(mnuPort);
  const char* ports[] = {"mnuCom_0", "mnuCom_1", "mnuCom_2", "mnuCom_3", "mnuCom_4"};
  const QString textesPorts[] = {QStringLiteral("Com1"), QStringLiteral("Com2"), QStringLiteral("Com3"),
                                 QStringLiteral("Com4"), QStringLiteral("Autre ...")};
  for (int i = 0; i < 5; ++i) mnuCom << entreeMenu(mnuPort, ports[i], textesPorts[i], true);
  mnuVolume = barre->addAction(QStringLiteral("Contrôle &volume son"));
  mnuVolume->setObjectName(QStringLiteral("mnuVolume"));
  mnuAide = barre->addAction(QStringLiteral("Aide"));
  mnuAide->setObjectName(QStringLiteral("mnuAide"));
  mnuAPropos = barre->addAction(QStringLiteral("&A Propos"));
  mnuAPropos->setObjectName(QStringLiteral("mnuAPropos"));
  mnuversion = barre->addAction(QString());
  mnuversion->setObjectName(QStringLiteral("mnuversion"));

  // This menu and the next two are not added to the bar. mnuInv2, for example, is opened at the
  // mouse pointer by TV_NodeClick after a right click.
  mnuInv = nouveauMenu(this, "mnuInv", QStringLiteral("Inv"));
  mnuExport = entreeMenu(mnuInv, "mnuExport", QStringLiteral("Exporter"));
  mnuImport = entreeMenu(mnuInv, "mnuImport", QStringLiteral("Importer"));
  mnuInv->addSeparator();
  mnuContact = entreeMenu(mnuInv, "mnuContact", QStringLiteral("Ouvrir Contact.txt"));
  mnuEnvoyer = entreeMenu(mnuInv, "mnuEnvoyer", QStringLiteral("Envoyer Contact.txt vers ..."));

  mnuInv2 = nouveauMenu(this, "mnuInv2", QStringLiteral("Inv2"));
  mnuModifier = entreeMenu(mnuInv2, "mnuModifier", QStringLiteral("Modifier"));
  mnuSupprimer = entreeMenu(mnuInv2, "mnuSupprimer", QStringLiteral("Supprimer"));
  mnuAgrandir = entreeMenu(mnuInv2, "mnuAgrandir", QStringLiteral("Agrandir"));
  mnuInv2->addSeparator();
  mnuImpEnv = entreeMenu(mnuInv2, "mnuImpEnv", QStringLiteral("Imprimer une enveloppe"));

  mnuInv3 = nouveauMenu(this, "mnuInv3", QStringLiteral("Inv3"));
  // The cast selects the MenuMemorette base of the window, so the returned entries become the
  // window's own members while the rest of the object stays untouched.
  static_cast<MenuMemorette&>(*this) = ajouterMenuMemorette(mnuInv3);

  brancherCommande(mnudegrade, this, [this] { mnudegrade_Click(); });
  brancherCommande(mnuUni, this, [this] { mnuUni_Click(); });
}

void FrmContact::construire() {
  // Controls are placed at the design size, given in twips and converted by pixels(). The size
  // chosen by the user is applied later by dimensionner, so coordinates added here belong to the
  // unscaled layout.
  auto* centre = new QWidget(this);
  centre->setObjectName(QStringLiteral("centre"));
  setCentralWidget(centre);
  couleurFond(this, kFondFenetre);

  // Button bar.
  PctMenu = new QWidget(centre);
  PctMenu->setObjectName(QStringLiteral("PctMenu"));
  PctMenu->setGeometry(pixels(0, 0, kLargeurDesign, 650));
  couleurFondWidget(PctMenu, kBandeau);
  // The index is the identity of a button, not its rank on screen: buttons 8 to 11 run from right
  // to left, from 10200 down to 7920. The position and the picture of a button must stay at the
  // same index in both arrays.
  const int gauches[15] = {120, 840, 1560, 2280, 3000, 3720, 4440, 5040, 10200, 9360, 8640, 7920, 6300, 7000, 0};
  // Each picture shows the button's action.
  const icones::Nom images[15] = {icones::Nouveau,   icones::Modifier, icones::Supprimer, icones::Agrandir,
                                  icones::Imprimer,  icones::Calendrier, icones::Couleur, icones::Enveloppe,
                                  icones::Quitter,   icones::Appeler,  icones::Echanger,  icones::Excel,
                                  icones::Alertes,   icones::Memorette, icones::Couleur};
  for (int i = 0; i < 15; ++i) {
    auto* b = new Bouton_Tesk_XP(i == 14 ? centre : PctMenu);
    b->setObjectName(QStringLiteral("ImgBouton_%1").arg(i));
    b->setGeometry(pixels(gauches[i], 40, 555, 555));
    b->setImage(icones::icone(images[i]));
    b->setIconSize(QSize(30, 30));
    b->setApparence(3);
    ImgBouton << b;
  }
  // Never shown.
  ImgBouton[6]->setVisible(false);
  ImgBouton[14]->setVisible(false);
  // The shape follows the height after conversion: a rectangle at most one pixel high becomes a
  // horizontal line, any other a vertical one.
  auto ligne = [](QWidget* parent, const char* nom, const QRect& r) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(nom));
    f->setFrameShape(r.height() <= 1 ? QFrame::HLine : QFrame::VLine);
    f->setGeometry(r);
    return f;
  };
  Line1 = ligne(PctMenu, "Line1", pixels(10440, 60, 555, 15));
  Line2 = ligne(PctMenu, "Line2", pixels(10440, 600, 555, 15));
  Shape = new QFrame(PctMenu);
  Shape->setObjectName(QStringLiteral("Shape"));
  Shape->setFrameShape(QFrame::Box);
  Shape->setGeometry(pixels(10440, 120, 555, 525));
  Line1->hide();
  Line2->hide();
  Shape->hide();

  // Category list, tree, notes, quick search.
  CboCat = new QComboBox(centre);
  CboCat->setObjectName(QStringLiteral("CboCat"));
  CboCat->setGeometry(pixels(120, 750, 3525, 330));
  CboCat->setEditable(false);
  TV = new ArbreContacts(centre);
  TV->setObjectName(QStringLiteral("TV"));
  TV->setGeometry(pixels(120, 1140, 3525, 3270));
  // Qt would otherwise open and close the root in turn on double clicks; noeudDoubleClique only
  // ever expands it.
  TV->setExpandsOnDoubleClick(false);
  auto* notes = etiquette(centre, "LblNotes", pixels(120, 4440, 3525, 225), QStringLiteral("Notes"));
  notes->setAlignment(Qt::AlignCenter);
  TxtComments = new QPlainTextEdit(centre);
  TxtComments->setObjectName(QStringLiteral("TxtComments"));
  TxtComments->setGeometry(pixels(120, 4680, 3525, 720));
  // Tab moves on, as everywhere else: a tab typed here would keep the keyboard in the box.
  TxtComments->setTabChangesFocus(true);
  // Quick search: "Rechercher", then a borderless white box in a light grey frame, then the
  // letter pad's button; below, the favourites button with its caption.
  QFont legende(QStringLiteral("Arial"));
  legende.setPointSizeF(8.25);
  auto* rechercher = etiquette(centre, "LblRR", pixels(60, 5460, 990, 240), QStringLiteral("Rechercher"));
  rechercher->setFont(legende);
  rechercher->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  couleurTexte(rechercher, kMarine);
  auto* cadreRR = new QFrame(centre);
  cadreRR->setObjectName(QStringLiteral("ShpRR"));
  cadreRR->setGeometry(pixels(1080, 5430, 1395, 300));
  cadreRR->setStyleSheet(QStringLiteral("QFrame#ShpRR { border: 2px solid rgb(200,200,200); background: white; }"));
  TxtRR = new QLineEdit(centre);
  TxtRR->setObjectName(QStringLiteral("TxtRR"));
  TxtRR->setGeometry(pixels(1110, 5460, 1335, 230));
  TxtRR->setFrame(false);
  TxtRR->setTextMargins(0, 0, 0, 0);
  TxtRR->setStyleSheet(QStringLiteral("QLineEdit#TxtRR { border: none; padding: 0px; background: white; color: #000080; }"));
  CmdCherche = new Bouton_Tesk_XP(centre);
  CmdCherche->setObjectName(QStringLiteral("CmdCherche"));
  CmdCherche->setGeometry(pixels(2580, 5385, 390, 390));
  CmdCherche->setImage(icones::icone(icones::RechercheRapide));
  CmdFavoris = new Bouton_Tesk_XP(centre);
  CmdFavoris->setObjectName(QStringLiteral("CmdFavoris"));
  CmdFavoris->setGeometry(pixels(630, 5820, 390, 390));
  CmdFavoris->setImage(icones::icone(icones::Favoris));
  auto* favoris = etiquette(centre, "LblFavoris", pixels(1080, 5895, 2565, 240), QStringLiteral("Ajouter aux favoris"));
  favoris->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  favoris->setFont(legende);
  couleurTexte(favoris, kMarine);

  // Photo.
  Shp = new QFrame(centre);
  Shp->setObjectName(QStringLiteral("Shp"));
  Shp->setGeometry(pixels(3735, 1095, 1905, 1905));
  Shp->setStyleSheet(QStringLiteral("QFrame#Shp { border: 3px solid rgb(192,192,192); }"));
  Shp->hide();
  Img = new QLabel(centre);
  Img->setObjectName(QStringLiteral("Img"));
  Img->setGeometry(pixels(3780, 1140, 1815, 1815));
  // The label stretches the picture to its own size, so afficherPhoto can set an image as decoded,
  // whatever its dimensions.
  Img->setScaledContents(true);
  Line3 = ligne(centre, "Line3", pixels(3735, 3090, 1905, 15));
  CmdExcel = new Bouton_Tesk_XP(QStringLiteral("Poursuivre export Excel"), centre);
  CmdExcel->setObjectName(QStringLiteral("CmdExcel"));
  CmdExcel->setGeometry(pixels(3735, 4440, 1905, 420));
  CmdExcel->hide();
  CmdAnnExp = new Bouton_Tesk_XP(QStringLiteral("Annuler Export"), centre);
  CmdAnnExp->setObjectName(QStringLiteral("CmdAnnExp"));
  CmdAnnExp->setGeometry(pixels(3735, 4920, 1905, 420));
  CmdAnnExp->hide();
  {
    // Each caption on one line, as the Windows font had it: the two buttons' font shrinks to fit.
    QFont f = CmdExcel->font();
    // Eight pixels are kept free around the text. The loop takes half a point off at a time: from
    // 9 points, a caption that first fits at 7.5 needs three passes. It stops at 6 points even if
    // the text is still too wide. A font sized in pixels reports -1 points and is left alone. The
    // second button takes the same font unmeasured, its caption being shorter.
    const int place = CmdExcel->width() - 8;
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(CmdExcel->text()) > place)
      f.setPointSizeF(f.pointSizeF() - 0.5);
    CmdExcel->setFont(f);
    CmdAnnExp->setFont(f);
  }

  // The card.
  Picture1 = new QWidget(centre);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setGeometry(pixels(5760, 750, 5430, 5160));
  couleurFondWidget(Picture1, Qt::white);
  // Without tracking, moves would arrive only while a button is held down, and the event filter
  // could not clear the link underlines as the pointer wanders over the card.
  Picture1->setMouseTracking(true);
  Picture1->installEventFilter(this);
  // Created before LblName and LblAge: later siblings lie on top, so this band serves as the
  // background behind both.
  Label1 = etiquette(Picture1, "Label1", pixels(0, 0, 5430, 255));
  couleurFondWidget(Label1, kBandeau);
  LblName = etiquette(Picture1, "LblName", pixels(60, 0, 3600, 255));
  couleurTexte(LblName, Qt::white);
  QFont gras = LblName->font();
  gras.setBold(true);
  LblName->setFont(gras);
  // To the end of the band: no sliver of blue beside it.
  LblAge = etiquette(Picture1, "LblAge", pixels(3720, 0, 5430 - 3720, 255));
  LblAge->setAlignment(Qt::AlignCenter);
  LblAge->setFont(gras);
  couleurFondWidget(LblAge, QColor(255, 255, 230));

  const char* titres[7] = {"LblTitreDomicile", "LblTitreTravail", "LblTitrePortable", "LblTitreFax",
                           "LblTitreMail",     "LblTitreWeb",     "LblTitreAdresse"};
  const QString textesTitres[7] = {QStringLiteral("  Domicile"), QStringLiteral("  Travail"), QStringLiteral("  Portable"),
                                   QStringLiteral("  Fax"),      QStringLiteral("  E@mail"),  QStringLiteral("  Web"),
                                   QStringLiteral("  Adresse")};
  // Rows are 390 twips apart from 450 down, and the values beside the titles use the same formula.
  // Row 4, the mail, is at 450 + 4 * 390 = 2010 for its title and for LblMail alike; a changed
  // step must be changed in each place.
  for (int i = 0; i < 7; ++i) etiquette(Picture1, titres[i], pixels(60, 450 + i * 390, 1200, 300), textesTitres[i]);
  auto numero = [&](const char* nom, int rang) {
    QLabel* l = etiquette(Picture1, nom, pixels(1320, 450 + rang * 390, 3000, 300));
    couleurTexte(l, kMarine);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
  };
  Lblphone = numero("Lblphone", 0);
  LblPhoneT = numero("LblPhoneT", 1);
  LblPort = numero("LblPort", 2);
  LblFax = numero("LblFax", 3);
  // One call button for each of the first three numbers; the fax has none. At 360 twips high and
  // starting at 420, a button has its middle at 600, the same as the first label, which is 300
  // high and starts at 450. They start hidden and are handed to fiche::AfficherCoordonnees.
  for (int i = 0; i < 3; ++i) {
    auto* b = new Bouton_Tesk_XP(Picture1);
    b->setObjectName(QStringLiteral("CmdTel_%1").arg(i));
    b->setGeometry(pixels(4440, 420 + i * 390, 360, 360));
    b->setImage(icones::icone(icones::Appeler));
    b->hide();
    CmdTel << b;
  }
  LblMail = etiquette(Picture1, "LblMail", pixels(1320, 450 + 4 * 390, 3990, 300));
  QFont fm = LblMail->font();
  fm.setBold(true);
  LblMail->setFont(fm);
  LblWeb = etiquette(Picture1, "LblWeb", pixels(1320, 450 + 5 * 390, 3990, 300));
  QFont fw = LblWeb->font();
  fw.setItalic(true);
  LblWeb->setFont(fw);
  for (QLabel* l : {LblMail, LblWeb}) {
    couleurTexte(l, kLien);
    l->setAlignment(Qt::AlignCenter);
    l->setMouseTracking(true);
    // A move over a link stays with it: passed on to the card, it would clear the hover at once.
    l->setAttribute(Qt::WA_NoMousePropagation);
    l->installEventFilter(this);
  }
  LblAdresse = new Etiquette_Tesk(Picture1);
  LblAdresse->setObjectName(QStringLiteral("LblAdresse"));
  LblAdresse->setGeometry(pixels(1320, 450 + 6 * 390, 3990, 2300));
  LblAdresse->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LblAdresse->setGras(true);
  LblAdresseR = new Etiquette_Tesk(Picture1);
  LblAdresseR->setObjectName(QStringLiteral("LblAdresseR"));
  // Lies exactly over LblAdresse, so only one of the two may be visible at a time; chargement
  // chooses by the mark of mnuAdress.
  LblAdresseR->setGeometry(LblAdresse->geometry());
  LblAdresseR->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LblAdresseR->setGras(true);
  LblAdresseR->hide();

  // Status bar.
  PctBarrEtat = new QWidget(centre);
  PctBarrEtat->setObjectName(QStringLiteral("PctBarrEtat"));
  PctBarrEtat->setGeometry(pixels(0, 6000, kLargeurDesign, 310));
  couleurFondWidget(PctBarrEtat, QColor(222, 222, 222));
  LblNomBE = etiquette(PctBarrEtat, "LblNomBE", pixels(60, 30, 3000, 255));
  LblBouton = etiquette(PctBarrEtat, "LblBouton", pixels(3120, 30, 4200, 255));
  couleurTexte(LblBouton, QColor(128, 0, 0));
  couleurFondWidget(LblBouton, QColor(222, 222, 222));
  LblBouton->setFrameShape(QFrame::Box);
  QFont fb(QStringLiteral("Arial"));
  fb.setPointSizeF(8.25);
  LblBouton->setFont(fb);
  LblSaint = etiquette(PctBarrEtat, "LblSaint", pixels(7380, 30, 3870, 255));
  couleurFondWidget(LblSaint, Qt::black);
  couleurTexte(LblSaint, QColor(255, 255, 192));
  QFont fs = LblSaint->font();
  fs.setBold(true);
  LblSaint->setFont(fs);
  LblSaint->setAlignment(Qt::AlignCenter);

  // The window's design size is its client area below the menu bar.
  resize(echelle::versPixels(kLargeurDesign), echelle::versPixels(kHauteurDesign) + menuBar()->sizeHint().height());
  // Lays the main window out at once, so the central widget has its real size before the window is
  // ever shown.
  layout()->activate();

  // A programmed change of selection runs the category command; choosing again the entry
  // already selected runs it as well.
  connect(CboCat, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i < 0) return;
    // A choice by the user emits currentIndexChanged and then activated; the flag tells the second
    // handler that the command has been run for this change. A programmed change emits no
    // activated, so a zero timer takes the flag down once events are processed again. Left up, it
    // would make the next choice of the entry already selected do nothing.
    changementTraite_ = true;
    QTimer::singleShot(0, this, [this] { changementTraite_ = false; });
    gerer(this, [this] { CboCat_Click(); });
  });
  connect(CboCat, &QComboBox::activated, this, [this](int) {
    if (!changementTraite_) gerer(this, [this] { CboCat_Click(); });
    changementTraite_ = false;
  });
  // Noted at the press, before the click is handled: TV_NodeClick reads it at its end to decide
  // whether to open the context menu.
  connect(TV, &ArbreContacts::boutonPresse, this, [](int b) { g::BoutonSouris = b; });
  connect(TV, &ArbreContacts::noeudClique, this, [this] { gerer(this, [this] { TV_NodeClick(); }); });
  connect(TV, &ArbreContacts::noeudDoubleClique, this, &FrmContact::noeudDoubleClique);
  connect(TV, &ArbreContacts::noeudCoche, this, &FrmContact::noeudCoche);
  brancherFiches();
  brancherCommandes();
  // Moving over the tree takes down the frame drawn in the button bar and the text in LblBouton,
  // as a move over the card does in eventFilter.
  connect(TV, &ArbreContacts::sourisDeplacee, this, [this] {
    Line1->hide();
    Line2->hide();
    Shape->hide();
    LblBouton->clear();
  });
}

void FrmContact::taillesFixes() {
  // Sets the height back from its design twips and keeps the width as the scaling left it. This is
  // how the bars and bands below hold one height at every window size.
  auto hauteur = [](QWidget* w, int twips) { w->resize(w->width(), echelle::versPixels(twips)); };
  // The height comes before the move to the bottom, which is computed from it: in a central widget
  // 600 pixels high, a bar of 20 goes to y = 580.
  hauteur(PctBarrEtat, 310);
  // Its labels stay inside it, whatever the scaling made of their height.
  for (QLabel* l : {LblNomBE, LblBouton, LblSaint}) l->setGeometry(l->x(), echelle::versPixels(30), l->width(), echelle::versPixels(255));
  // The status bar closes the window: nothing of the background shows below it.
  if (QWidget* c = centralWidget()) PctBarrEtat->move(PctBarrEtat->x(), c->height() - PctBarrEtat->height());
  hauteur(Label1, 255);
  hauteur(LblAge, 255);
  // The age box ends where the band ends, whatever the scaling rounded.
  LblAge->resize(Label1->geometry().right() + 1 - LblAge->x(), LblAge->height());
  hauteur(LblName, 255);
  hauteur(PctMenu, 650);
  for (Bouton_Tesk_XP* b : ImgBouton) b->resize(echelle::versPixels(555), echelle::versPixels(555));
}

// ---------------------------------------------------------------------------------------
// Loading

void FrmContact::lireSaint() {
  const QDate j = QDate::currentDate();
  // Day then month, two digits each: the 5th of March gives "0503".
  const QString jjmm = QStringLiteral("%1%2").arg(j.day(), 2, 10, QLatin1Char('0')).arg(j.month(), 2, 10, QLatin1Char('0'));
  // The window is still hidden while it loads: the box goes to the middle of the screen.
  const auto lignes = fetes::lireSaints();
  if (!lignes) return;
  for (const QString& l : *lignes) {
    // Characters 1 to 4 of a line hold the date, character 0 being skipped. The first line with
    // today's date wins; if there is none, the label keeps its text.
    if (l.mid(1, 4) != jjmm) continue;
    // The text starts at position 8 and the last character of the line is dropped: a line of 20
    // characters gives the 11 at positions 8 to 18.
    LblSaint->setText(l.mid(8, l.size() - 9));
    return;
  }
}

void FrmContact::dimensionner() {
  // 9000 stands for the design size, since the target height is the initial height times taille /
  // 9000; 0 and 1 are therefore replaced by an unscaled window.
  if (g::TailleProgramme == 0 || g::TailleProgramme == 1) g::TailleProgramme = 9000;
  // The menu bar is left out of the measures and added back unscaled when the window is resized,
  // because its height does not follow the scaling.
  const QSize client(width(), height() - menuBar()->height());
  RapportForme = static_cast<double>(client.width()) / client.height();
  g::HauteurInitiale = echelle::versTwips(client.height());
  g::LargeurInitiale = echelle::versTwips(client.width());
  HauteurDesign = g::HauteurInitiale;
  // On a screen too small for it (640 x 480), smaller still: the whole window in sight.
  const int taille = TailleProgrammeQuiTient(QSize(g::LargeurInitiale, g::HauteurInitiale), menuBar()->height());
  // Rounded to the nearest twip, a half to the even neighbour.
  g::HauteurCible = static_cast<int>(std::nearbyint(static_cast<double>(g::HauteurInitiale) * taille / 9000.0));
  g::LargeurCible = static_cast<int>(std::nearbyint(g::HauteurCible * RapportForme));
  resize(echelle::versPixels(g::LargeurCible), echelle::versPixels(g::HauteurCible) + menuBar()->height());
  // Its controls are laid out for this size once: smaller, the window would only cut them.
  setMinimumSize(size());
  // Forces the layout now, so the central widget already has the new size when AjusterForm runs.
  layout()->invalidate();
  layout()->activate();
  AjusterForm(this);
  // Read after AjusterForm, as ratios for x and for y. The category box is moved and widened but
  // keeps its own height, and the line keeps at least one pixel, so a small window cannot make it
  // vanish.
  const double rx = g::RapportsEchelle[0], ry = g::RapportsEchelle[1];
  const QRect c = CboCat->geometry();
  CboCat->setGeometry(qRound(c.x() * rx), qRound(c.y() * ry), qRound(c.width() * rx), c.height());
  const QRect l = Line3->geometry();
  Line3->setGeometry(qRound(l.x() * rx), qRound(l.y() * ry), qRound(l.width() * rx), qMax(1, qRound(l.height() * ry)));
}

// The order matters. The display settings are read before the menu marks that show them, the
// window gets its size before it is centred, and the database path is set before the protection
// step and the list use Data1. Each step swallows its exceptions, so a later step must not assume
// that an earlier one succeeded.
void FrmContact::chargement() {
  // Each step goes on whatever became of the one before.
  auto etape = [](auto&& f) {
    try {
      f();
    } catch (...) {
    }
  };
  etape([&] { lireSaint(); });
  etape([&] { QDir().mkpath(systeme::fichierProgramme(QStringLiteral("Photos"))); });
  etape([&] { InitControlesCommuns(4); });
  // Files of an older alert product.
  etape([&] {
    for (const char* f : {"Ulbosare.ini", "Ulbo.exe"}) {
      const QString c = systeme::fichierProgramme(QLatin1String(f));
      if (QFileInfo::exists(c)) QFile::remove(c);
    }
  });
  etape([&] {
    if (const auto o = alarme::lire()) {
      g::DemarrageWindows = o->demarrageWindows;
      g::DemarrageProgramme = o->demarrageProgramme;
      g::AspectAlerte = o->aspectAlerte;
    }
  });
  etape([&] { LireAffichage(); });
  etape([&] {
    // Exactly one of the three marks ends up set: 0 is the date, 1 the age, and any other value
    // shows nothing. TV_NodeClick uses the same values to fill LblAge.
    mnuDDN->setChecked(g::AffichageNaissance == 0);
    mnuAge->setChecked(g::AffichageNaissance == 1);
    mnuRien->setChecked(g::AffichageNaissance != 0 && g::AffichageNaissance != 1);
    mnuListe->setChecked(g::OuvrirFavoris != 0);
    mnuEffet->setChecked(g::EffetVisuel != 0);
    mnuClickDroit->setChecked(g::ClickDroit != 0);
  });
  etape([&] {
    // Not of its own form: told, and both stay 0.
    const auto l = reglages::lireOuSignaler(reglages::gardolo(), systeme::fichierProgramme(QStringLiteral("Gardolo.cfg")));
    GardoloPlivane = l.valeurs[0].toInt();
    GardoloQuelbrin = l.valeurs[1].toInt();
  });
  // The magnifier and the envelope window are loaded here, hidden, in this order; the
  // envelope window's loading sets seven menus of this window from Plivane.ini.
  etape([&] { FrmLoupe::charger(); });
  etape([&] { FrmPlivane::charger(); });
  etape([&] { AfficherCoordonnees(); });
  etape([&] {
    // A value of 1 makes the entry available and 0 removes its mark; any other value leaves the
    // entry as it was. The mark then decides which of the two address labels, stacked in one
    // place, is visible.
    if (GardoloQuelbrin == 1)
      mnuAdress->setEnabled(true);
    else if (GardoloQuelbrin == 0)
      mnuAdress->setChecked(false);
    LblAdresse->setVisible(!mnuAdress->isChecked());
    LblAdresseR->setVisible(mnuAdress->isChecked());
  });
  etape([&] { dimensionner(); });
  // Centred on the screen for its first showing.
  etape([&] { centrerSurEcran(this); });
  etape([&] {
    // Alerte, at the session's start, reads it without a word; Contact tells what stands there.
    const notes::Options o = notes::lireOptionsOuSignaler();
    g::LancerMemoretteDW = o.lancerDW;
    g::AssocierMemorette = o.associer;
    mnuAssocier->setChecked(g::AssocierMemorette != 0);
    mnuLancerOxteDW->setChecked(g::LancerMemoretteDW != 0);
    // The envelope window has its own copies of these two marks, set here so both windows agree.
    // It can be missing if its loading step failed, hence the test.
    if (FrmPlivane* p = FrmPlivane::existe()) {
      p->mnuAssocier->setChecked(g::AssocierMemorette != 0);
      p->mnuLancerOxteDW->setChecked(g::LancerMemoretteDW != 0);
    }
  });
  etape([&] {
    appliquerFond(g::FondUni != 0);
    // The file is rewritten only when the loading changed it (an older short file completed);
    // one that it told as left stays as it is until the user changes a setting.
    EnregistrerAffichageSiChange();
  });
  etape([&] {
    // Both data objects read the same database file, set here ahead of their first use in this
    // function.
    Data1.setFichier(g::fichierBase());
    Data2.setFichier(g::fichierBase());
  });
  // The user's protected contacts in their hidden form, as the menu's mark says, also after
  // a run that did not close.
  etape([&] { protection::remettreMasques(Data1, g::Utilisateur); });
  // A list that cannot be read is kept for the start to tell (exigerListe).
  try {
    lireListe();
    erreurListe_.reset();
  } catch (const ErreurBase& e) {
    erreurListe_ = e;
  }
  setWindowTitle(QStringLiteral("   Contacts de ") + g::NomPerso);
  mnuversion->setText(QStringLiteral("Version %1.%2.%3")
                          .arg(CONTACT_VERSION_MAJOR)
                          .arg(CONTACT_VERSION_MINOR)
                          .arg(CONTACT_VERSION_PATCH));
  // The count includes the root: with 12 contacts n is 13 and the text says 12. A lone root (1)
  // and no root at all (0) both mean that there are no records.
  const int n = racine() ? racine()->childCount() + 1 : 0;
  LblNomBE->setText(n > 1 ? QString::number(n - 1) + QStringLiteral(" enregistrement(s) ")
                          : QStringLiteral("Pas d'enregistrement"));
}

// ---------------------------------------------------------------------------------------
// Background

void FrmContact::appliquerFond(bool uni) {
  // Marks, saved setting and colours change together here, so callers need not touch the menu
  // entries. Saving to disk is left to them, which lets chargement use this without forcing a
  // write.
  mnuUni->setChecked(uni);
  mnudegrade->setChecked(!uni);
  g::FondUni = uni ? 1 : 0;
  if (uni) {
    couleurFond(this, QColor(238, 241, 253));
  } else {
    couleurFond(this, kFondFenetre);
    Degrade(this, 0, 0, 0, 238, 241, 253, 48, 26, 1);
  }
  // Last, because these two buttons take the colour of their parent, which has just changed.
  CmdFavoris->prendreCouleurParent();
  CmdCherche->prendreCouleurParent();
}

void FrmContact::mnudegrade_Click() {
  if (mnudegrade->isChecked()) return;
  appliquerFond(false);
  EnregistrerAffichage();
}

void FrmContact::mnuUni_Click() {
  if (mnuUni->isChecked()) return;
  appliquerFond(true);
  EnregistrerAffichage();
}

// ---------------------------------------------------------------------------------------
// Category list and tree

void FrmContact::lireListe() {
  remplirCategories();
  // The setting is used directly as an index in the category box: 0 opens the first entry, 1 the
  // second. A value outside the box leaves no category chosen and the tree as it is.
  if (g::OuvrirFavoris < 0 || g::OuvrirFavoris >= CboCat->count()) return;
  {
    // The signal is blocked and the command called directly. Through the signal, gerer would deal
    // with a database error itself, and chargement and exigerListe would not receive it.
    QSignalBlocker bloque(CboCat);
    CboCat->setCurrentIndex(g::OuvrirFavoris);
  }
  CboCat_Click();
}

void FrmContact::exigerListe() {
  // Does nothing unless chargement kept an error. The list is then read again: if that fails too,
  // the exception goes to the caller and the kept error stays, so a later call tries once more.
  if (!erreurListe_) return;
  lireListe();
  erreurListe_.reset();
}

bool FrmContact::baseModifiable(const QString& quoi) { return erreurs::modifiable(Data1, quoi, this); }

void FrmContact::revenirAuContact() {
  // cleNotes_ is the Index of the contact on the card, or -1 when there is none. The tree is left
  // alone when that contact is not in the list shown or is already the current node.
  QTreeWidgetItem* n = cleNotes_ >= 0 ? noeudDe(cleNotes_) : nullptr;
  if (!n || n == TV->currentItem()) return;
  QSignalBlocker bloque(TV);
  TV->setCurrentItem(n);
  // The current tag must follow the node put back; otherwise it would still name the contact that
  // was clicked but not opened.
  g::TagCourant = tagDe(n);
}

void FrmContact::remplirCategories() {
  // Refilling changes the current index as entries come and go; unblocked, those changes would run
  // the category command. The box is left with nothing selected, so the caller must choose a
  // category afterwards.
  QSignalBlocker bloque(CboCat);
  categories::RemplirCategories(Data1, QStringLiteral("Adresse"), CboCat, categories::Liste::Principale);
  CboCat->setCurrentIndex(-1);
}

void FrmContact::choisirCategorie(const QString& texte) {
  // A text that is not in the box changes nothing. Otherwise the command is called directly, so it
  // also runs when the entry is already the current one, a case in which setCurrentIndex emits
  // nothing.
  const int i = CboCat->findText(texte, Qt::MatchExactly);
  if (i < 0) return;
  {
    QSignalBlocker bloque(CboCat);
    CboCat->setCurrentIndex(i);
  }
  CboCat_Click();
}

QTreeWidgetItem* FrmContact::racine() const { return TV->topLevelItemCount() ? TV->topLevelItem(0) : nullptr; }

QTreeWidgetItem* FrmContact::ajouterRacine(const QString& texte) {
  // An existing root is returned as it is, and the text given is then ignored.
  if (QTreeWidgetItem* r = racine()) return r;
  auto* r = new QTreeWidgetItem(QStringList{texte.toUpper()});
  r->setData(0, RoleCle, QStringLiteral("PP"));
  // The empty tag is what tells the root from a contact: TV_NodeClick tests it to show an empty
  // card.
  r->setData(0, RoleTag, QString());
  r->setIcon(0, imageNoeud(true));
  QFont f = TV->font();
  f.setBold(true);
  r->setFont(0, f);
  r->setForeground(0, Qt::white);
  r->setBackground(0, kBandeau);
  // Setting a check state is what makes a box appear on a node, so it is done only while the tree
  // shows check boxes.
  if (TV->checkboxes()) r->setCheckState(0, Qt::Unchecked);
  TV->addTopLevelItem(r);
  // Only after the root has joined the tree: an item outside a tree cannot be expanded.
  r->setExpanded(true);
  return r;
}

namespace {
const QIcon* imageContact() {
  // One icon serves the contact nodes, which keep only a pointer to it, so it must outlive them.
  // As a local static it is built on first use, once the application style that supplies its
  // pictures exists.
  static const QIcon i = imageNoeud(false);
  return &i;
}
}  // namespace

void FrmContact::montrerContactAjoute(qint64 index, const QString& nom) {
  systeme::laisserPasser();
  if (!racine()) ajouterRacine(CboCat->currentText());
  ajouterContact(index, nom);
  // This leaves the category box without a selection, so the choice below must follow it. That
  // choice also fills the tree again from the database, which replaces the node just added by
  // hand.
  remplirCategories();
  choisirCategorie(categories::kToutes);
}

QTreeWidgetItem* FrmContact::ajouterContact(qint64 index, const QString& nom) {
  QTreeWidgetItem* r = racine();
  if (!r) return nullptr;
  const QString texte = arbre::texteNoeud(nom);
  // Its sorted place: after every child that does not come after it.
  int bas = 0, haut = r->childCount();
  // A binary search that relies on the children being sorted by the same rule. Adding D to A, C,
  // E: the middle is C, D does not come before it, so bas becomes 2; then E is tried, D comes
  // before it, haut becomes 2, and D goes in at position 2. Equal names go after those already
  // there.
  while (bas < haut) {
    const int m = (bas + haut) / 2;
    if (categories::avant(texte, r->child(m)->text(0)))
      haut = m;
    else
      bas = m + 1;
  }
  // CboCat_Click sets the counter to the number of nodes whenever it makes some; each node added
  // later takes the present value and moves it on by one.
  QTreeWidgetItem* n = new NoeudContact(texte, index, g::CompteurNoeuds++, imageContact());
  if (TV->checkboxes()) n->setCheckState(0, Qt::Unchecked);
  r->insertChild(bas, n);
  return n;
}

QTreeWidgetItem* FrmContact::noeudDe(qint64 index) const {
  QTreeWidgetItem* r = racine();
  if (!r) return nullptr;
  // Tags are compared as text, one child after the other. The result is null when there is no root
  // or when the contact does not belong to the category shown.
  const QString tag = QString::number(index);
  for (int i = 0; i < r->childCount(); ++i)
    if (tagDe(r->child(i)) == tag) return r->child(i);
  return nullptr;
}

void FrmContact::CboCat_Click() {
  // Events are let through while the tree is being filled, and one of them could start a second
  // fill. Such a call is ignored.
  if (enRemplissage_) return;
  // A list that cannot be shown leaves the former one, under its category.
  auto revenir = [this] {
    QSignalBlocker bloque(CboCat);
    CboCat->setCurrentIndex(CboCat->findText(g::CategorieCourante, Qt::MatchExactly));
  };
  // The notes belong to the card that is about to be emptied, so they are saved first. If the save
  // is refused, the box goes back to the former category and the tree and the card stay.
  if (!EnregistrerNotes()) {
    revenir();
    return;
  }
  const QString texte = CboCat->currentText();
  if (texte != categories::kToutes) TxtRR->clear();
  g::AdresseContact.clear();
  LblAdresse->setCaption(QString());
  LblAdresseR->setCaption(QString());
  viderPhoto();
  if (CboCat->count() == 0 || CboCat->currentIndex() < 0) return;
  // The quick search entry stands first in the box only while it is in use. Its removal shifts the
  // current index, which would run this command again if the signal were not blocked; the chosen
  // text was read beforehand and stays valid.
  if (texte != categories::kRechercheRapide && CboCat->itemText(0) == categories::kRechercheRapide) {
    QSignalBlocker bloque(CboCat);
    CboCat->removeItem(0);
  }
  enRemplissage_ = true;
  // Takes the flag down on every way out, including the exception thrown again below. Left up, it
  // would make the list ignore each later choice of a category.
  struct Fin {
    bool& drapeau;
    ~Fin() { drapeau = false; }
  } fin{enRemplissage_};

  // One read of the four columns the fill needs; the rows are then filtered here. The tree is
  // emptied only once they are read.
  QVector<arbre::Contact> contacts;
  try {
    Data1.ouvrir(QStringLiteral("Adresse"));
    // Both branches fill the same four values in the same order: Index, NomContact, Categories,
    // DataProt. The read-only branch walks the open table and takes them by position, 0, 10, 9 and
    // 24, so these numbers depend on the column order of the table.
    if (Data1.lectureSeule()) {
      for (Data1.premier(); !Data1.eof(); Data1.suivant())
        contacts.append({Data1.valeur(0).toLongLong(), Data1.texte(10), Data1.valeur(9), Data1.valeur(24)});
    } else {
      QSqlQuery q = Data1.requete(QStringLiteral("SELECT \"Index\", NomContact, Categories, DataProt FROM Adresse"));
      while (Connexion::suivante(q)) contacts.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2), q.value(3)});
    }
  } catch (const ErreurBase&) {
    // Still possible here because g::CategorieCourante is only updated at the end of a successful
    // fill. The error then goes on to whoever started the command.
    revenir();
    throw;
  }
  TV->hide();
  TV->clear();
  TV->show();
  LblAge->clear();
  systeme::laisserPasser();
  // Steps past the last row so that Data1 has no current row; AfficherChampsLies then shows an
  // empty card.
  Data1.dernier();
  Data1.suivant();
  cleNotes_ = -1;
  AfficherChampsLies();

  // An empty table leaves the tree without even a root. If there are contacts but none passes the
  // filter, the root stands alone under the name of the category.
  if (!contacts.isEmpty()) {
    QTreeWidgetItem* r = ajouterRacine(texte);
    QVector<arbre::Noeud> noeuds = arbre::noeuds(contacts, texte, g::Utilisateur, g::LettreRecherche);
    // Releases the rows before the nodes are allocated, so a large list is not held twice.
    contacts = {};
    // Keys are numbered in the order of the rows; the nodes are shown in alphabetical order.
    if (!noeuds.isEmpty()) g::CompteurNoeuds = static_cast<int>(noeuds.size());
    arbre::trier(noeuds);
    QList<QTreeWidgetItem*> enfants;
    enfants.reserve(noeuds.size());
    for (const arbre::Noeud& n : noeuds) enfants.append(new NoeudContact(n.texte, n.index, n.numero, imageContact()));
    // Added in one go: the view handles a single insertion instead of one for each contact.
    r->addChildren(enfants);
    r->setExpanded(true);
  }
  // The number passed on counts the root as well: 12 contacts give 13, and an empty tree gives 0.
  LblNomBE->setText(arbre::texteCompteur(racine() ? racine()->childCount() + 1 : 0));
  g::CategorieCourante = texte;
  AfficherCoordonnees();
  TV->setFocus();
}

void FrmContact::Fixe_ListeIndex(qint64 index) {
  // A contact outside the category shown has no node, and the call then does nothing.
  QTreeWidgetItem* n = noeudDe(index);
  if (!n) return;
  TV->setFocus();
  TV->setCurrentItem(n);
  n->setExpanded(false);
  // Called by hand because a selection made by code is not reported as a click; without it the
  // card would keep the former contact.
  TV_NodeClick();
}

void FrmContact::noeudDoubleClique() {
  QTreeWidgetItem* r = racine();
  if (!r) return;
  r->setExpanded(true);
  // On a contact: the modify command of the button bar.
}

void FrmContact::noeudCoche(QTreeWidgetItem* noeud) {
  QTreeWidgetItem* r = racine();
  // Only the root hands its state down; ticking a single contact changes neither the root nor the
  // other nodes. The changes made here are made by code, so they do not come back as noeudCoche.
  if (noeud != r || !r) return;
  for (int i = 0; i < r->childCount(); ++i) r->child(i)->setCheckState(0, r->checkState(0));
}

// ---------------------------------------------------------------------------------------
// Card

void FrmContact::AfficherChampsLies() {
  const bool ligne = Data1.aLigneCourante();
  // Gives an empty text when there is no current row or when a column cannot be read, so one bad
  // field does not keep the others off the card.
  auto champ = [&](const char* nom) -> QString {
    if (!ligne) return {};
    try {
      return Data1.texte(QLatin1String(nom));
    } catch (const ErreurBase&) {
      return {};
    }
  };
  LblName->setText(champ("NomContact"));
  Lblphone->setText(champ("Tel"));
  LblPhoneT->setText(champ("TelTravail"));
  LblPort->setText(champ("Portable"));
  LblFax->setText(champ("Fax"));
  LblMail->setText(champ("Mail"));
  LblWeb->setText(champ("Web"));
  {
    QSignalBlocker bloque(TxtComments);
    TxtComments->setPlainText(champ("Commentaires"));
    // EnregistrerNotes takes this flag as the sign of typing by the user, so text loaded by code
    // must leave it down.
    TxtComments->document()->setModified(false);
  }
  cleNotes_ = -1;
  // Read back from the box and not from the field, so it has the same form as the text
  // EnregistrerNotes will take from the box later.
  notesLues_ = texteSaisi(TxtComments);
  bool modifiable = true;
  if (ligne) {
    try {
      cleNotes_ = Data1.valeur(0).toLongLong();
      // A contact protected by another user is shown read-only.
      const QString marque = Data1.texte(24);
      QString proprietaire = marque;
      // The mark may carry a trailing "$", which is not part of the owner's name: "ABC" and "ABC$"
      // both belong to ABC. An empty mark leaves the notes open to everyone.
      if (proprietaire.endsWith(QLatin1Char('$'))) proprietaire.chop(1);
      modifiable = proprietaire.isEmpty() || proprietaire == g::Utilisateur;
    } catch (const ErreurBase&) {
      cleNotes_ = -1;
    }
  }
  // A database that cannot be written to says so before anything is typed.
  const bool base = Data1.modifiable();
  // Typing needs a writable database, a contact this user may change and a known key. With no key
  // there is no row to write to, and EnregistrerNotes also relies on that.
  TxtComments->setReadOnly(!base || !modifiable || cleNotes_ < 0);
  TxtComments->setToolTip(base ? QString()
                               : QStringLiteral("La base de données est en lecture seule : "
                                                "les notes ne peuvent pas être modifiées."));
  // Greyed, as a box that takes no typing.
  QPalette p = TxtComments->palette();
  p.setColor(QPalette::Base, base ? QApplication::palette(TxtComments).color(QPalette::Base) : QColor(0xEE, 0xEE, 0xEE));
  TxtComments->setPalette(p);
}

bool FrmContact::EnregistrerNotes() {
  // True tells the caller to go on: there is nothing to save, or the notes were saved or given up.
  // False means that the present contact must stay on the card.
  if (cleNotes_ < 0 || TxtComments->isReadOnly() || !TxtComments->document()->isModified()) return true;
  const QString notes = texteSaisi(TxtComments);
  const QString quoi = QStringLiteral("Les notes de « %1 » n'ont pas été enregistrées.").arg(LblName->text());
  bool ecraser = false;
  // The tree goes back to this contact while the user is asked; kept notes let it go on.
  QTreeWidgetItem* voulu = TV->currentItem();
  const QString tagVoulu = g::TagCourant;
  // A second pass happens only when the user chooses to overwrite: ecraser is then true and the
  // same notes are written again.
  for (;;) {
    QString stockees;
    try {
      // The text as first read goes along with the new one, and a change made in between comes
      // back as DonneesModifiees. In that case stockees supplies the text put in the box if the
      // user gives up the typed notes.
      fiche::ecrireNotes(Data1, cleNotes_, notesLues_, notes, ecraser, &stockees);
      if (ecraser && voulu && TV->currentItem() != voulu) {
        QSignalBlocker bloque(TV);
        TV->setCurrentItem(voulu);
        g::TagCourant = tagVoulu;
      }
      break;
    } catch (const ErreurBase& e) {
      revenirAuContact();
      if (e.numero() == ErreurBase::DonneesModifiees) {
        const auto r = erreurs::conflit(quoi, this);
        if (r == dialogues::Reponse::Oui) {
          ecraser = true;
          continue;
        }
        // The stored text becomes both the content of the box and the new reference. False is
        // still returned, so the user sees these notes before moving on; any other answer keeps
        // the typed text in the box.
        if (r == dialogues::Reponse::Non) {
          // The stored notes, on the card of the same contact.
          QSignalBlocker bloque(TxtComments);
          TxtComments->setPlainText(stockees);
          TxtComments->document()->setModified(false);
          notesLues_ = stockees;
        }
        return false;
      }
      if (e.numero() == ErreurBase::EnregistrementSupprime) {
        if (!notesSansContact(quoi, e)) return false;
        QSignalBlocker bloque(TV);
        if (voulu) TV->setCurrentItem(voulu);
        g::TagCourant = tagVoulu;
        return true;
      }
      erreurs::signaler(quoi, e, this);
      return false;
    }
  }
  // The text just written is the reference for the next save; with the old one, a second edit of
  // the same contact would look like a conflict.
  notesLues_ = notes;
  TxtComments->document()->setModified(false);
  return true;
}

bool FrmContact::notesSansContact(const QString& quoi, const ErreurBase& e) {
  // Nowhere to write them: they go only where the user says, else they stay on the card.
  const QString nom = LblName->text();
  const auto r = dialogues::message(
      erreurs::texte(quoi, e) +
          QStringLiteral("\n\nOui : les enregistrer comme les notes d'un nouveau contact « %1 ».\n"
                         "Non : les abandonner.\n"
                         "Annuler : les garder affichées, pour les copier ou les enregistrer plus tard.")
              .arg(nom),
      dialogues::Icone::Exclamation, dialogues::Boutons::OuiNonAnnuler, dialogues::Reponse::Annuler, {}, this);
  // Cancelling changes nothing: the text stays in the box, still marked as modified, so the next
  // attempt to leave the contact asks again.
  if (r == dialogues::Reponse::Annuler) return false;
  if (r == dialogues::Reponse::Oui) {
    qint64 cle = 0;
    try {
      // The new contact is written before the list is touched. If that fails, the old node, the
      // notes and their key are all still in place.
      cle = fiche::creerAvecNotes(Data1, nom, texteSaisi(TxtComments));
    } catch (const ErreurBase& echec) {
      erreurs::signaler(QStringLiteral("Le nouveau contact « %1 » n'a pas été enregistré : ses notes restent "
                                       "affichées.")
                            .arg(nom),
                        echec, this);
      return false;
    }
    QSignalBlocker bloque(TV);
    ajouterContact(cle, nom);
  }
  // The deleted contact leaves the list.
  if (QTreeWidgetItem* n = noeudDe(cleNotes_)) {
    // Deleting an item takes it out of the tree and may move the current node; with the signals
    // blocked, nobody reacts to that move.
    QSignalBlocker bloque(TV);
    delete n;
  }
  LblNomBE->setText(arbre::texteCompteur(racine() ? racine()->childCount() + 1 : 0));
  // With the flag down and no key, a later EnregistrerNotes has nothing to do and cannot write to
  // the row that no longer exists.
  TxtComments->document()->setModified(false);
  cleNotes_ = -1;
  return true;
}

void FrmContact::AfficherCoordonnees() {
  // Creates the magnifier if needed, since its labels are filled together with those of the card.
  // The arrays share one order, phone, work, mobile, fax: an entry moved in one must be moved in
  // the others, or a number would appear under the wrong title.
  FrmLoupe* l = FrmLoupe::charger();
  fiche::Coordonnees c;
  QLabel* carte[4] = {Lblphone, LblPhoneT, LblPort, LblFax};
  QWidget* titres[4] = {l->LblTel, l->LblTelT, l->LblPort, l->LblFax};
  QWidget* numeros[4] = {l->LblPLoupe, l->LblPTLoupe, l->LblPoLoupe, l->LblFLoupe};
  for (int i = 0; i < 4; ++i) {
    c.carte[i] = carte[i];
    c.loupeTitre[i] = titres[i];
    c.loupeNumero[i] = numeros[i];
  }
  for (int i = 0; i < 3; ++i) c.cmdTel[i] = CmdTel[i];
  c.LblMail = LblMail;
  c.LblAdresse = LblAdresse;
  c.LblAdresseR = LblAdresseR;
  c.LblWeb = LblWeb;
  c.adresseImportee = mnuAdress->isChecked();
  c.numerotationActive = g::NumerotationActive == 1;
  fiche::AfficherCoordonnees(c);
}

void FrmContact::viderPhoto() {
  Img->clear();
  Shp->hide();
}

void FrmContact::afficherPhoto(const QString& chemin) {
  // The file is only ever decoded as a picture, never opened by another program.
  // Only a regular file: a pipe or a device named as the photo would hold the window up.
  QFile fichier;
  QImage image;
  if (cp1252::ouvrir(fichier, chemin)) {
    QImageReader lecteur(&fichier);
    // The format is judged by the content of the file and not by its extension, so a misnamed
    // picture still loads.
    lecteur.setDecideFormatFromContent(true);
    image = lecteur.read();
  }
  // A file that cannot be opened and one that cannot be decoded both end here, because the image
  // stays null in either case.
  if (image.isNull()) {
    viderPhoto();
    // Told once per path and run; the stored path stays as it is.
    if (!photosIllisibles_.contains(chemin)) {
      photosIllisibles_.insert(chemin);
      dialogues::information(QStringLiteral("Le chemin du fichier 'Photo' est incorrect, pensez à le modifier."), {},
                             this);
    }
    return;
  }
  Img->setPixmap(QPixmap::fromImage(image));
  Shp->show();
}

void FrmContact::TV_NodeClick() {
  QTreeWidgetItem* n = TV->currentItem();
  if (!n) return;
  // Before anything on the card or in the g:: variables changes; a refusal leaves them with the
  // contact whose notes are still unsaved.
  if (!EnregistrerNotes()) return;
  // While the tree shows check boxes, a click on a node also flips its tick, so contacts can be
  // picked by their names.
  if (TV->checkboxes()) n->setCheckState(0, n->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  const QString tag = tagDe(n);
  g::TagCourant = tag;
  g::AdresseContact.clear();
  g::CategorieCourante = CboCat->currentText();

  // The root was clicked: Data1 is moved past its last row, which empties the card and makes the
  // notes box read-only.
  if (tag.isEmpty()) {
    Shp->hide();
    for (auto* b : CmdTel) b->hide();
    Data1.ouvrir(QStringLiteral("Adresse"));
    Data1.dernier();
    Data1.suivant();
    AfficherChampsLies();
    viderPhoto();
    LblAdresse->hide();
    LblAdresseR->hide();
    LblAge->clear();
    return;
  }

  try {
    // The key is passed as a bound value, not written into the query text. At most this contact's
    // row is then current in Data1, and the code below reads it by column position, so the numbers
    // depend on the column order of Adresse.
    Data1.ouvrir(QStringLiteral("select * from Adresse where \"Index\"=?"), {tag.toLongLong()});
  } catch (const ErreurBase&) {
    // The card keeps the contact it shows, and the tree goes back to it.
    revenirAuContact();
    throw;
  }
  AfficherChampsLies();
  if (!Data1.aLigneCourante()) {
    // Deleted by another user since the tree was filled: an empty card.
    viderPhoto();
    LblAge->clear();
    LblAdresse->setCaption(QString());
    LblAdresseR->setCaption(QString());
    AfficherCoordonnees();
    return;
  }

  const QVariant naissance = Data1.valeur(23);
  if (g::AffichageNaissance == 1)
    LblAge->setText(fiche::CalculAge(naissance));
  else if (g::AffichageNaissance == 0)
    LblAge->setText(naissance.toString());
  else
    LblAge->clear();

  g::IndexSelection = tag.toLongLong();
  // Fields 21 and 22 are yes/no marks for the home and the work number; a marked number is written
  // in red instead of navy.
  couleurTexte(Lblphone, Data1.booleen(21) ? kRougeListe : kMarine);
  couleurTexte(LblPhoneT, Data1.booleen(22) ? kRougeListe : kMarine);

  g::PhotoFiche = Data1.texte(20);
  if (g::PhotoFiche.isEmpty())
    viderPhoto();
  else
    afficherPhoto(g::PhotoFiche);

  QVariantList lignes;
  // Fields 1 to 5 are the lines of the address; 6, 7 and 8 are handed over separately to be joined
  // to them.
  for (int i = 1; i <= 5; ++i) lignes << Data1.valeur(i);
  g::AdresseCourante = adresse::TexteAdresse(lignes, Data1.valeur(6), Data1.valeur(7), Data1.valeur(8));
  g::StyleCPChoisi = Data1.valeur(17).toInt();
  g::AdresseContact = g::AdresseCourante;
  LblAdresse->setAlignement(g::AlignA);
  // Keeps only the horizontal part of the alignment just chosen and forces the text to the top, so
  // a short address does not float in the middle of its tall label.
  LblAdresse->setAlignment((LblAdresse->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
  LblAdresse->setCaption(adresse::FormaterAdresse(g::AdresseCourante, 1));
  LblAdresseR->setCaption(Data1.texte(16));

  AfficherCoordonnees();

  // Last, so the card and g::IndexSelection already belong to the clicked contact when a command
  // of the menu is chosen.
  if (g::BoutonSouris == 2 && mnuClickDroit->isChecked()) mnuInv2->popup(QCursor::pos());
}

// ---------------------------------------------------------------------------------------
// Links

void FrmContact::survolLien(int lien) {
  QLabel* lui = lien == 1 ? LblMail : LblWeb;
  QLabel* autre = lien == 1 ? LblWeb : LblMail;
  int& survol = lien == 1 ? SurvolLien1 : SurvolLien2;
  int& autreSurvol = lien == 1 ? SurvolLien2 : SurvolLien1;
  // The flag is 1 while a link is underlined, so the fonts are changed on the first move only and
  // not on each one. Lighting one link puts out the other: the two flags are not left at 1
  // together.
  if (survol == 0) {
    lui->setCursor(Qt::PointingHandCursor);
    QFont f = lui->font();
    f.setUnderline(true);
    lui->setFont(f);
    QFont g = autre->font();
    g.setUnderline(false);
    autre->setFont(g);
    survol = 1;
  }
  autreSurvol = 0;
}

void FrmContact::ouvrirLien(QLabel* lien) {
  const bool courriel = lien == LblMail;
  const QString adresse = lien->text().trimmed();
  const auto url = courriel ? urlMail(adresse) : urlWeb(adresse);
  // A text from which no address can be made gives no url, and the click then does nothing.
  if (url)
    erreurs::ouvrirOuSignaler(*url, courriel ? texteCourrielPasOuvert(adresse) : texteSitePasOuvert(adresse), this);
}

bool FrmContact::eventFilter(QObject* objet, QEvent* e) {
  if (objet == LblMail || objet == LblWeb) {
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) survolLien(objet == LblMail ? 1 : 2);
    if (e->type() == QEvent::MouseButtonRelease) {
      // A click: the left button released over the link (moved away first, nothing opens).
      auto* lien = static_cast<QLabel*>(objet);
      const auto* souris = static_cast<QMouseEvent*>(e);
      // A widget keeps receiving the mouse until the release, even outside its edges, so the
      // position has to be checked here.
      if (souris->button() == Qt::LeftButton && lien->rect().contains(souris->position().toPoint())) ouvrirLien(lien);
    }
  } else if (objet == Picture1 && e->type() == QEvent::MouseMove) {
    Line1->hide();
    Line2->hide();
    Shape->hide();
    LblBouton->clear();
    for (QLabel* l : {LblMail, LblWeb}) {
      QFont f = l->font();
      f.setUnderline(false);
      l->setFont(f);
    }
    // Reset with the underlines; otherwise survolLien would take the link for still lit and not
    // underline it on the next visit.
    SurvolLien1 = 0;
    SurvolLien2 = 0;
  }
  // The events are only observed and still reach their widget, so the labels and the card keep
  // their normal behaviour.
  return QMainWindow::eventFilter(objet, e);
}
