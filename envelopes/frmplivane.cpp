/*
 * Builds the envelope window at its design size, scales it to the program size, loads the options
 * and the default sender, and shows sender and address as laid out by adresse::disposer. charger()
 * creates the single window through the constructor and then chargement(); showing it leads to
 * activation(), which sets tips, focus and colours. The display reads globals that the options
 * dialog also writes, so a change there is shown by calling the display methods again. An event
 * filter on the whole application catches the print shortcut.
 */
#include "envelopes/frmplivane.h"

#include <QScreen>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <cmath>

#include "common/adresse.h"
#include "common/bulles.h"
#include "common/connexionsbase.h"
#include "common/echelle.h"
#include "common/globals.h"
#include "envelopes/enveloppe.h"
#include "envelopes/fichiers.h"
#include "envelopes/frmtaille.h"
#include "envelopes/options.h"
#include "mainwindow/affichage.h"
#include "mainwindow/frmcontact.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

#ifndef CONTACT_VERSION_MAJOR
// Used when the build gives no version. Only CONTACT_VERSION_MAJOR is tested, so a build that
// defines it must define the other two as well.
#define CONTACT_VERSION_MAJOR 1
#define CONTACT_VERSION_MINOR 0
#define CONTACT_VERSION_PATCH 0
#endif

namespace {
FrmPlivane* g_instance = nullptr;

const QColor kFond(242, 213, 70);
const QColor kBleu(48, 126, 173);

QRect pixels(int x, int y, int l, int h) {
  return {echelle::versPixels(x), echelle::versPixels(y), echelle::versPixels(l), echelle::versPixels(h)};
}

// An invalid colour means "leave as it is". The background is filled only when one is given, so a
// label with a text colour alone stays transparent over its panel.
void couleurs(QWidget* w, const QColor& fond, const QColor& texte = QColor()) {
  QPalette p = w->palette();
  if (fond.isValid()) {
    w->setAutoFillBackground(true);
    p.setColor(QPalette::Window, fond);
  }
  if (texte.isValid()) p.setColor(QPalette::WindowText, texte);
  w->setPalette(p);
}

QLabel* etiquette(QWidget* parent, const char* nom, const QRect& r, const QString& texte = {}) {
  auto* l = new QLabel(texte, parent);
  l->setObjectName(QLatin1String(nom));
  l->setGeometry(r);
  return l;
}

QFont arial(double points, bool gras = false, bool italique = false) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSizeF(points);
  f.setBold(gras);
  f.setItalic(italique);
  return f;
}

QFrame* ligne(QWidget* parent, const char* nom, const QRect& r) {
  auto* l = new QFrame(parent);
  l->setObjectName(QLatin1String(nom));
  l->setFrameShape(QFrame::HLine);
  l->setGeometry(r);
  couleurs(l, QColor(), Qt::white);
  return l;
}

// The tooltip of each button at activation: text, background, text colour, width, time shown.
struct Bulle {
  const char* texte;
  QColor fond, texteCouleur;
  int largeur, duree;
};
// Entry i belongs to BTTesk[i], so the order must follow the button numbers, as must gauches and
// images in construire(). The texts are UTF-8 and are decoded in activation().
const Bulle kBulles[12] = {
    {"Nouvelle\r\nadresse", QColor(0, 100, 200), Qt::white, 80, 10000},
    {"Carnet\r\nd'adresses", QColor(0, 100, 200), Qt::white, 80, 5000},
    {"Quitter ?", QColor(160, 20, 20), Qt::white, 200, 5000},
    {"Imprimer", Qt::black, Qt::white, 100, 5000},
    {"Aide", QColor(255, 255, 150), Qt::black, 100, 5000},
    {"Expéditeur", QColor(0, 100, 200), Qt::white, 100, 5000},
    {"Accueil Contact", Qt::black, Qt::white, 100, 5000},
    {"Ajouter un commentaire\r\nen haut et à droite de l'enveloppe", QColor(255, 255, 150), Qt::black, 100, 5000},
    {"Vue avant impression", QColor(255, 255, 150), Qt::black, 100, 5000},
    {"Nouveau\r\ncontact", QColor(160, 140, 80), Qt::white, 80, 5000},
    {"Module Alertes", QColor(160, 120, 40), Qt::white, 80, 5000},
    {"Memorette", QColor(160, 20, 20), Qt::white, 200, 5000},
};
}  // namespace

FrmPlivane* FrmPlivane::existe() { return g_instance; }

// The constructor has already set the pointer when chargement() starts, so code run from there
// that asks for the window finds it instead of creating a second one. The window is returned
// without being shown.
FrmPlivane* FrmPlivane::charger() {
  if (!g_instance) {
    g_instance = new FrmPlivane;
    g_instance->chargement();
  }
  return g_instance;
}

void FrmPlivane::decharger() { delete g_instance; }

FrmPlivane::FrmPlivane() {
  g_instance = this;
  setObjectName(QStringLiteral("FrmPlivane"));
  setWindowTitle(QStringLiteral("     Impression d'enveloppes"));
  construireMenus();
  construire();
  // Installed on the application, so that the filter also sees keys sent to child widgets; the
  // destructor has to remove it.
  qApp->installEventFilter(this);
}

FrmPlivane::~FrmPlivane() {
  qApp->removeEventFilter(this);
  // Both were registered by address in chargement(), so they are withdrawn before the members are
  // destroyed.
  connexionsbase::retirer(&Data);
  connexionsbase::retirer(&Data2);
  if (g_instance == this) g_instance = nullptr;
}

void FrmPlivane::construire() {
  auto* centre = new QWidget(this);
  centre->setObjectName(QStringLiteral("centre"));
  setCentralWidget(centre);
  ::couleurFond(this, kFond);

  PctMenu = new QWidget(centre);
  PctMenu->setObjectName(QStringLiteral("PctMenu"));
  PctMenu->setGeometry(pixels(0, 0, kLargeurDesign, 650));
  couleurs(PctMenu, kBleu);
  // Indexed by button number, not from left to right: button 9 stands first at 120, then 0 at 720
  // and 1 at 1320, while button 2 is at the far right at 10560.
  const int gauches[12] = {720, 1320, 10560, 3120, 3720, 1920, 5040, 4320, 2520, 120, 5760, 6480};
  const QStyle::StandardPixmap images[12] = {
      QStyle::SP_FileIcon,           QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogCloseButton,
      QStyle::SP_DialogSaveButton,   QStyle::SP_DialogHelpButton,       QStyle::SP_DirHomeIcon,
      QStyle::SP_ArrowBack,          QStyle::SP_FileDialogInfoView,     QStyle::SP_FileDialogContentsView,
      QStyle::SP_FileDialogNewFolder, QStyle::SP_MessageBoxWarning,     QStyle::SP_FileDialogListView};
  for (int i = 0; i < 12; ++i) {
    auto* b = new Bouton_Tesk_XP(PctMenu);
    b->setObjectName(QStringLiteral("BTTesk_%1").arg(i));
    b->setIndex(i);
    b->setGeometry(pixels(gauches[i], 40, 555, 555));
    b->setImage(style()->standardIcon(images[i]));
    b->setIconSize(QSize(24, 24));
    b->setApparence(3);
    b->setCouleurFond(kBleu);
    BTTesk[i] = b;
    connect(b, &Bouton_Tesk_XP::clic, this, &FrmPlivane::BTTesk_Click);
  }

  // The left panel: picture, print summary, format, version.
  Shape1 = new QFrame(centre);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setGeometry(pixels(0, 650, 2880, 5950));
  couleurs(Shape1, kBleu);
  Image2 = etiquette(Shape1, "Image2", pixels(1080, 240, 720, 720));
  Image2->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(48, 48));
  Image2->setAlignment(Qt::AlignCenter);
  Label8 = etiquette(Shape1, "Label8", pixels(120, 1200, 2640, 285), QStringLiteral(" Choix d'impression sur"));
  Label8->setFont(arial(9, true));
  couleurs(Label8, QColor(), Qt::white);
  // Created before the labels and lines that lie over it: they are its siblings in Shape1, and Qt
  // stacks later siblings on top.
  Shape2 = new QFrame(Shape1);
  Shape2->setObjectName(QStringLiteral("Shape2"));
  Shape2->setGeometry(pixels(120, 1500, 2640, 2280));
  Shape2->setFrameShape(QFrame::StyledPanel);
  Shape2->setStyleSheet(QStringLiteral("#Shape2 { border: 1px solid white; border-radius: 8px; }"));
  auto resume = [this](const char* nom, int y) {
    QLabel* l = etiquette(Shape1, nom, pixels(240, y, 2400, 480));
    l->setWordWrap(true);
    l->setFont(arial(8.25));
    couleurs(l, QColor(), Qt::white);
    return l;
  };
  LblImprimante = resume("LblImprimante", 1560);
  Line1 = ligne(Shape1, "Line1", pixels(240, 2070, 2400, 15));
  LblOrientation = resume("LblOrientation", 2100);
  Line2 = ligne(Shape1, "Line2", pixels(240, 2610, 2400, 15));
  LblRaccourci = resume("LblRaccourci", 2640);
  Line3 = ligne(Shape1, "Line3", pixels(240, 3150, 2400, 15));
  LblPolice = resume("LblPolice", 3180);
  LblFormat = etiquette(Shape1, "LblFormat", pixels(120, 4080, 2640, 255), QStringLiteral(" Format d'enveloppe"));
  LblFormat->setFont(arial(8));
  couleurs(LblFormat, QColor(), Qt::white);
  CboFormat = new QComboBox(Shape1);
  CboFormat->setObjectName(QStringLiteral("CboFormat"));
  CboFormat->setGeometry(pixels(120, 4380, 2640, 330));
  CboFormat->setFont(arial(8));
  LblVersion = etiquette(Shape1, "LblVersion", pixels(120, 5520, 2640, 255));
  LblVersion->setFont(arial(8));
  LblVersion->setAlignment(Qt::AlignCenter);
  couleurs(LblVersion, QColor(), Qt::white);

  Label2 = etiquette(centre, "Label2", pixels(3240, 840, 6000, 450), QStringLiteral("Imprimer une enveloppe"));
  Label2->setFont(arial(15.75, true));
  Label1 = etiquette(centre, "Label1", pixels(3240, 1560, 2400, 285), QStringLiteral("Expéditeur"));
  Label1->setFont(arial(9.75, true));
  EtqE = new Etiquette_Tesk(centre);
  EtqE->setObjectName(QStringLiteral("EtqE"));
  EtqE->setGeometry(pixels(3240, 1860, 4200, 1500));
  EtqE->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  EtqE->setFont(arial(8.25));
  EtqE->setCouleurTexte(QColor(0, 0, 128));
  LblCom = etiquette(centre, "LblCom", pixels(7560, 1560, 2400, 285), QStringLiteral("Commentaire ajouté"));
  LblCom->setFont(arial(9, true, true));
  couleurs(LblCom, QColor(), QColor(224, 224, 224));
  LblCom->hide();
  Etiquette_Tesk1 = new Etiquette_Tesk(centre);
  Etiquette_Tesk1->setObjectName(QStringLiteral("Etiquette_Tesk1"));
  Etiquette_Tesk1->setGeometry(pixels(10080, 900, 964, 964));
  Etiquette_Tesk1->setFont(arial(8.25, true, true));
  Etiquette_Tesk1->setCouleurFond(QColor(248, 92, 84));
  Etiquette_Tesk1->setCouleurTexte(Qt::white);
  Etiquette_Tesk1->setAlignement(2);
  Etiquette_Tesk1->setAlignment(Qt::AlignCenter);
  Etiquette_Tesk1->setCaption(QStringLiteral("Affranchir*au tarif*en*vigueur"));
  EtqA = new Etiquette_Tesk(centre);
  EtqA->setObjectName(QStringLiteral("EtqA"));
  // The label takes the size of its text, so its width changes with caption and font;
  // centrerAdresse() has to follow such a change.
  EtqA->setAutoSize(true);
  EtqA->setCouleurFond(Qt::white);
  EtqA->setFrameShape(QFrame::Box);
  EtqA->move(echelle::versPixels(4800), echelle::versPixels(3720));

  // The design height is that of the area under the menu bar, so the bar is added; dimensionner()
  // takes it off again before computing the scale.
  resize(echelle::versPixels(kLargeurDesign), echelle::versPixels(kHauteurDesign) + menuBar()->sizeHint().height());
}

// Works out the target size from the present one and TailleProgramme, resizes, lets AjusterForm
// scale the controls, then corrects those that follow other rules. Meant for a single run: a
// second would start from sizes already scaled.
void FrmPlivane::dimensionner() {
  if (g::TailleProgramme == 0 || g::TailleProgramme == 1) g::TailleProgramme = 9000;
  const QSize client(width(), height() - menuBar()->sizeHint().height());
  g::HauteurInitiale = echelle::versTwips(client.height());
  g::LargeurInitiale = echelle::versTwips(client.width());
  const double forme = static_cast<double>(g::LargeurInitiale) / g::HauteurInitiale;
  // On a screen too small for it (640 x 480), smaller still: the whole window in sight.
  const int taille = TailleProgrammeQuiTient(QSize(g::LargeurInitiale, g::HauteurInitiale), menuBar()->sizeHint().height());
  // 9000 is full size: an initial height of 6600 with taille at 4500 gives 3300. The width is then
  // taken from this rounded height, so that the proportions hold.
  g::HauteurCible = static_cast<int>(std::nearbyint(static_cast<double>(g::HauteurInitiale) * taille / 9000.0));
  g::LargeurCible = static_cast<int>(std::nearbyint(g::HauteurCible * forme));
  resize(echelle::versPixels(g::LargeurCible), echelle::versPixels(g::HauteurCible) + menuBar()->sizeHint().height());
  // Its controls are laid out for this size once: smaller, the window would only cut them.
  setMinimumSize(size());
  AjusterForm(this);
  // Read after AjusterForm. The format list is scaled in place and width but keeps its height: at
  // rx = 0.5 a width of 176 becomes 88.
  const double rx = g::RapportsEchelle[0], ry = g::RapportsEchelle[1];
  const QRect c = CboFormat->geometry();
  CboFormat->setGeometry(qRound(c.x() * rx), qRound(c.y() * ry), qRound(c.width() * rx), c.height());
  // The lines keep their height too: one pixel scaled by less than a half would round to 0 and the
  // line would vanish.
  for (QFrame* l : {Line1, Line2, Line3}) {
    const QRect r = l->geometry();
    l->setGeometry(qRound(r.x() * rx), qRound(r.y() * ry), qRound(r.width() * rx), r.height());
  }
  // What the scaling does not touch: the tool bar keeps its size, the format list its font;
  // the left panel stays right under the tool bar.
  PctMenu->resize(PctMenu->width(), echelle::versPixels(650));
  // The top moves to the edge of the tool bar and the bottom stays: with y 30, height 280 and a
  // tool bar of 43, the new height is 267 and the bottom is still 310.
  Shape1->setGeometry(Shape1->x(), PctMenu->height(), Shape1->width(), Shape1->y() + Shape1->height() - PctMenu->height());
  for (Bouton_Tesk_XP* b : BTTesk) b->resize(echelle::versPixels(555), echelle::versPixels(555));
  for (QWidget* w : {static_cast<QWidget*>(CboFormat), static_cast<QWidget*>(LblFormat)}) {
    QFont f = w->font();
    f.setPointSizeF(8);
    w->setFont(f);
  }
}

// The options and the link text are settled before lireDefaut(), because the sender is laid out
// with them.
void FrmPlivane::chargement() {
  dimensionner();
  // Centred on the screen for its first showing, as the main window is; left to the window
  // manager, it lands in a corner.
  centrerSurEcran(this);
  for (const enveloppe::Format& f : enveloppe::formats()) CboFormat->addItem(f.libelle);
  connect(CboFormat, &QComboBox::activated, this, &FrmPlivane::CboFormat_Click);
  CboFormat->setCurrentIndex(enveloppe::kFormatDL);
  // activated is sent only for a choice made by the user, so the dimensions of the first format
  // have to be set by a direct call.
  CboFormat_Click(enveloppe::kFormatDL);
  Data.setFichier(g::fichierBase());
  Data2.setFichier(g::fichierBase());
  connexionsbase::inscrire(&Data);
  connexionsbase::inscrire(&Data2);
  LblVersion->setText(QStringLiteral("[Version %1.%2.%3]")
                          .arg(CONTACT_VERSION_MAJOR)
                          .arg(CONTACT_VERSION_MINOR)
                          .arg(CONTACT_VERSION_PATCH));
  // The postal code / town link: the start-up's value from Liaison.cfg, whatever the options
  // set on a first run, else " - "; an older Liaison.txt replaces it once and goes.
  const QString liaisonDemarrage = g::LiaisonCPVille;
  LireOptions();
  g::LiaisonCPVille =
      QFileInfo(fichiers::FichierLiaison()).isFile() ? liaisonDemarrage : QStringLiteral(" - ");
  const QString ancien = systeme::fichierProgramme(QStringLiteral("Liaison.txt"));
  if (QFileInfo(ancien).isFile()) {
    if (const auto v = lignefichier::lire(ancien); v && !v->isEmpty()) g::LiaisonCPVille = v->first();
    QFile::remove(ancien);
  }
  viderAdresse();
  plivane::IndexModifie = -1;
  lireDefaut();
  mnuAnnCom->setChecked(g::AnnCom != 0);
  mnuIntComMult->setChecked(g::IntComMult != 0);
}

// Ends in one of three ways: a file that cannot be read as text is reported and kept, one without
// an address is deleted and the default sender cleared, and a usable one sets the globals and is
// shown.
void FrmPlivane::lireDefaut() {
  const QString chemin = fichiers::FichierDefaut();
  // Not a text of its own form (binary bytes, UTF-16, no right to read it, a folder, a link to
  // nothing): told, left as it is, and no sender is shown.
  const cp1252::TexteLu t = cp1252::lireTexte(chemin, cp1252::kLimiteReglages);
  if (!t.lu() && t.forme != cp1252::Forme::Vide) {
    erreurs::reglagesNonLus(chemin, t.forme, this);
    return;
  }
  const fichiers::LectureDefaut l = fichiers::analyserDefaut(t.lu() ? std::optional<QString>(t.texte) : QString());
  if (l.forme == fichiers::FormeDefaut::Inutilisable) {
    // No sender in it (empty, another file's text): the file goes, and the user is told why his
    // default sender is gone; no sender is the default any more, none is shown.
    QString detail;
    const bool supprime = systeme::supprimerFichier(chemin, &detail);
    dialogues::message(
        QStringLiteral("Le fichier de l'expéditeur par défaut « %1 » ne contenait aucune adresse : %2. ")
                .arg(QDir::toNativeSeparators(chemin), t.lu() ? QStringLiteral("il est endommagé") : QStringLiteral("il est vide")) +
            (supprime ? QStringLiteral("Il a été supprimé, et aucun expéditeur n'est plus celui par défaut.")
                      : erreurs::avecDetail(QStringLiteral("Il n'a pas pu être supprimé."), detail)),
        dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, this);
    // The default is cleared in memory and, as the UPDATE has no WHERE, on every row of
    // Expediteur, to agree with the file. A database error is reported and does not undo the steps
    // before it.
    g::ExpediteurDefaut.clear();
    try {
      Data.executer(QStringLiteral("UPDATE Expediteur SET ExpediteurParDefaut = ?"), {false});
    } catch (const ErreurBase& e) {
      erreurs::signaler(QStringLiteral("Les expéditeurs n'ont pas perdu leur marque d'expéditeur par défaut."), e,
                        this);
    }
    return;
  }
  if (l.forme == fichiers::FormeDefaut::UneLigne) fichiers::ecrireDefaut(l.texte, l.style, this);
  g::StyleCPChoisi = l.style;
  g::ExpediteurDefaut = l.texte;
  afficherExpediteur(l.texte, l.style);
}

void FrmPlivane::afficherAdresse(const QString& texteAdresse, int styleCP) {
  const adresse::Sauts s{g::SautPLigne != 0, g::SautLigne != 0, g::SautDLigne != 0};
  const adresse::Disposition d = adresse::disposer(texteAdresse, true, styleCP, g::LiaisonCPVille, s);
  g::PaysPresent = d.paysPresent ? 1 : 0;
  afficherBloc(d.texte, d.paysPresent);
  // Stored after afficherBloc(), which on an empty block goes through viderAdresse() and clears
  // TexteA. The source text is kept so that the options dialog can lay it out again under new
  // settings.
  TexteA = texteAdresse;
  StyleA = styleCP;
}

void FrmPlivane::afficherBloc(const QString& bloc, bool paysPresent) {
  if (bloc.isEmpty()) {
    viderAdresse();
    return;
  }
  EtqA->setPolice(g::PoliceA);
  EtqA->setTaillePolice(g::TailleA);
  EtqA->setCaption(bloc);
  PaysA = paysPresent ? 1 : 0;
}

// The caption blocVide() also serves as a mark: afficherReglages() and the options dialog compare
// the caption with it to know that no address is shown. StyleA is not reset.
void FrmPlivane::viderAdresse() {
  EtqA->setPolice(QStringLiteral("Arial"));
  EtqA->setTaillePolice(12);
  EtqA->setCaption(adresse::blocVide());
  PaysA = 0;
  TexteA.clear();
}

void FrmPlivane::afficherExpediteur(const QString& texteAdresse, int styleCP) {
  // Kept even when the sender is not shown, since the options dialog uses StyleE when it brings
  // the sender back.
  StyleE = styleCP;
  if (g::NePas == 1) return;
  EtqE->setCaption(adresse::disposer(texteAdresse, false, styleCP, g::LiaisonCPVille).texte);
}

// Restyles without touching the captions of EtqE and EtqA, so a new link text or new blank lines
// also need the text laid out again. An orientation other than 1 or 2 leaves its label unchanged.
void FrmPlivane::afficherReglages() {
  LblImprimante->setText(plivane::Imprimante);
  if (plivane::Orientation == 1) LblOrientation->setText(QStringLiteral("Orientation en mode portrait"));
  if (plivane::Orientation == 2) LblOrientation->setText(QStringLiteral("Orientation en mode paysage"));
  EtqE->setPolice(plivane::PoliceE);
  EtqA->setPolice(g::PoliceA);
  EtqE->setTaillePolice(plivane::TailleE);
  EtqA->setTaillePolice(g::TailleA);
  EtqE->setGras(plivane::GrasE == 1);
  EtqA->setGras(plivane::GrasA == 1);
  EtqE->setAlignement(plivane::AlignE);
  EtqA->setAlignement(g::AlignA);
  // The empty address frame keeps its own font, and so its width.
  if (TexteA.isEmpty() && EtqA->caption() == adresse::blocVide()) {
    EtqA->setPolice(QStringLiteral("Arial"));
    EtqA->setTaillePolice(12);
  }
  const QString r = NomRaccourci();
  // The first character is the row in the options list and is cut off: a name such as "2F7" is
  // shown as F7.
  if (!r.isEmpty()) LblRaccourci->setText(QStringLiteral("Raccourci pour imprimer : ") + r.mid(1));
}

void FrmPlivane::centrerAdresse() {
  QWidget* centre = centralWidget();
  // Centred in the space to the right of the panel, not in the window: with a width of 800, a
  // panel ending at 200 and a label of 100, the left edge is 500 - 50 = 450.
  const double gauche = (centre->width() + Shape1->x() + Shape1->width()) / 2.0 - EtqA->width() / 2.0;
  EtqA->move(static_cast<int>(std::lround(gauche)), EtqA->y());
}

void FrmPlivane::CboFormat_Click(int index) {
  const auto& f = enveloppe::formats();
  if (index < 0 || index >= f.size()) return;
  if (index == enveloppe::kFormatPersonnalise) {
    FrmTaille::montrer(this);
    return;
  }
  plivane::HauteurEnveloppe = f[index].hauteur;
  plivane::LargeurEnveloppe = f[index].largeur;
}

// ---------------------------------------------------------------------------------------
// Activation and closing

void FrmPlivane::activation() {
  if (!bullesCreees_) {
    // Created once; each button keeps its tip for the run.
    bullesCreees_ = true;
    for (int i = 0; i < 12; ++i) {
      CreerBulle(this, true);
      const Bulle& b = kBulles[i];
      AjouterBulle(BTTesk[i], QString::fromUtf8(b.texte), b.fond, b.texteCouleur, b.largeur, 200, b.duree, true);
    }
  }
  FrmContact::PremiereActivation();
  focusApresClic(-1);
  centrerAdresse();
  if (g::FondUni == 1) {
    ::couleurFond(this, QColor(238, 241, 253));
    couleurs(Label2, QColor(), kBleu);
    couleurs(Label1, QColor(), kBleu);
    EtqE->setCouleurTexte(QColor(0, 0, 128));
  } else {
    ::couleurFond(this, kFond);
    couleurs(Label2, QColor(), Qt::white);
    couleurs(Label1, QColor(), Qt::white);
    // Dark blue cannot be read on the dark part of the gradient: white, as its heading.
    EtqE->setCouleurTexte(Qt::white);
    Degrade(this, 50, 50, 50, 238, 241, 253, 48, 6, 1);
  }
}

// Buttons 2 and 6 ("Quitter ?" and "Accueil Contact" in kBulles) leave the focus where it is. When
// Enter is the shortcut (13), the focus goes to button 3, "Imprimer"; otherwise it goes to the
// address.
void FrmPlivane::focusApresClic(int index) {
  if (index == 2 || index == 6) return;
  if (plivane::Raccourci == 13)
    BTTesk[3]->setFocus();
  else
    EtqA->setFocus();
}

void FrmPlivane::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // A spontaneous show comes from the window system, for instance when a minimised window is
  // restored; only a show asked for by the program runs activation().
  if (!e->spontaneous()) activation();
}

bool FrmPlivane::event(QEvent* e) {
  // Switching back from another window sends no show event, so this call is repeated here; focus
  // and colours are left as they are.
  if (e->type() == QEvent::WindowActivate && isVisible()) FrmContact::PremiereActivation();
  return QMainWindow::event(e);
}

// Sees the events of the whole program. The isWidgetType() test must come before the cast to
// QWidget, and the window() test leaves keys typed in other windows and dialogs alone. Raccourci 0
// means no shortcut.
bool FrmPlivane::eventFilter(QObject* o, QEvent* e) {
  // The print shortcut, wherever the focus is in this window (modifiers are not looked at).
  if (e->type() == QEvent::KeyPress && plivane::Raccourci != 0 && o->isWidgetType() &&
      static_cast<QWidget*>(o)->window() == this) {
    const int touche = static_cast<QKeyEvent*>(e)->key();
    const bool entree = touche == Qt::Key_Return || touche == Qt::Key_Enter;
    const int r = plivane::Raccourci;
    // Codes 116 to 123 map to F5 to F12: 118 gives Key_F5 + 2, which is F7. Both Enter keys count
    // for 13.
    if ((r == 13 && entree) || (r >= 116 && r <= 123 && touche == Qt::Key_F5 + (r - 116))) {
      mnuImprime_Click();
      // The key is consumed, so with Enter as the shortcut the focused button does not receive it
      // as well.
      return true;
    }
  }
  return QMainWindow::eventFilter(o, e);
}

// Asks FrmContact, when it exists, to close the program, then lets this window close. Nothing here
// deletes the window; decharger() does.
void FrmPlivane::closeEvent(QCloseEvent* e) {
  // During the closing sequence, the request does nothing more.
  if (FrmContact* f = FrmContact::existe()) f->fermerProgramme();
  QMainWindow::closeEvent(e);
}
