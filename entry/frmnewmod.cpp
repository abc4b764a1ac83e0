#include "entry/frmnewmod.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QWhatsThis>
#include <utility>

#include "common/bulles.h"
#include "common/categories.h"
#include "common/echelle.h"
#include "common/fiche.h"
#include "common/globals.h"
#include "common/icones.h"
#include "common/telephone.h"
#include "entry/fichecontact.h"
#include "entry/frmcp.h"
#include "entry/majcategories.h"
#include "entry/villes.h"
#include "mainwindow/frmcontact.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
QPointer<FrmNewMod> g_instance;

constexpr int tw(int twips) { return (twips + 7) / 15; }
void placer(QWidget* w, int gauche, int haut, int largeur = 0, int hauteur = 0) {
  if (largeur > 0 && hauteur > 0)
    w->setGeometry(tw(gauche), tw(haut), tw(largeur), tw(hauteur));
  else
    w->move(tw(gauche), tw(haut));
}

const QColor kFond(0xE5, 0xEE, 0xF8);     // &H00F8EEE5
const QColor kEtiquette(0x30, 0x7E, 0xAD);  // &H00AD7E30
const QColor kGrisSaisie(0xF2, 0xF2, 0xF2);
const QString kPrefixeWeb = QStringLiteral("http://www.");

QString nomCouleur(const QColor& c) { return c.name(); }

// The web address box: entered empty, it offers "http://www." with the caret after it, whether
// it is entered by a click (which would place the caret where it lands) or by Tab (which would
// select the whole text); left with the prefix alone, it is empty again.
class BoiteWeb : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void focusInEvent(QFocusEvent* e) override {
    if (text().isEmpty()) setText(kPrefixeWeb);
    QLineEdit::focusInEvent(e);
    caretApresPrefixe();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (text() == kPrefixeWeb) clear();
  }
  void mousePressEvent(QMouseEvent* e) override {
    QLineEdit::mousePressEvent(e);
    caretApresPrefixe();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLineEdit::mouseReleaseEvent(e);
    caretApresPrefixe();
  }

 private:
  // Nothing typed yet: nothing can go before or inside the prefix.
  void caretApresPrefixe() {
    if (text() != kPrefixeWeb) return;
    deselect();
    setCursorPosition(static_cast<int>(kPrefixeWeb.size()));
  }
};

// The protection menu of the main window: checked while the user's protected contacts are hidden.
bool protegesMasques() {
  FrmContact* f = FrmContact::existe();
  return f && f->mnuMasquer->isChecked();
}
// The main window's category filter follows a rename or a removal at once; its category stays
// selected when it is still there (the tree is not rebuilt for it).
void rafraichirFiltrePrincipal(Connexion& c) {
  FrmContact* f = FrmContact::existe();
  if (!f) return;
  const QString courante = f->CboCat->currentText();
  const QSignalBlocker bloque(f->CboCat);
  try {
    categories::RemplirCategories(c, QStringLiteral("Adresse"), f->CboCat, categories::Liste::Principale);
  } catch (const ErreurBase&) {
    return;
  }
  f->CboCat->setCurrentIndex(f->CboCat->findText(courante, Qt::MatchExactly));
}
}  // namespace

FrmNewMod* FrmNewMod::existe() { return g_instance; }

FrmNewMod* FrmNewMod::charger(QWidget* parent) {
  if (!g_instance) {
    g_instance = new FrmNewMod(parent);
    g_instance->chargement();
  }
  return g_instance;
}

void FrmNewMod::decharger() { delete g_instance; }

void FrmNewMod::afficher() {
  // Told once, before the dialog shows: the user knows why the list is short before using it.
  if (const std::optional<ErreurBase> e = std::exchange(listeNonLue_, std::nullopt)) signalerCategories(*e);
  exec();
}

FrmNewMod::FrmNewMod(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FrmNewMod"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  construire();
  // On a screen too small for it (640 x 480), narrower: the whole dialog in sight. Left to the
  // window manager, it would land in a corner.
  echelle::tenirSurEcran(this);
  centrerSurEcran(this);
}

FrmNewMod::~FrmNewMod() { Data.fermer(); }

void FrmNewMod::construire() {
  setWindowTitle(QStringLiteral("  Nouveau Contact"));
  setFixedSize(tw(11565) - 6, tw(5580));
  setFont(QFont(QStringLiteral("Arial"), 8));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kFond);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* cadre = new QFrame(this);
  cadre->setObjectName(QStringLiteral("Shape2"));
  cadre->setGeometry(rect());
  cadre->setStyleSheet(QStringLiteral("#Shape2 { border: 4px solid %1; background: transparent; }").arg(nomCouleur(kEtiquette)));
  cadre->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto etiquette = [this](const QString& nom, const QString& texte, int g, int h, int l = 0, int ht = 0,
                          bool centre = false) {
    auto* e = new QLabel(texte, this);
    e->setObjectName(nom);
    // Scoped to the label: a rule without selector would also colour its tooltip.
    e->setStyleSheet(QStringLiteral("#%1 { color: %2; background: transparent; }").arg(nom, nomCouleur(kEtiquette)));
    if (centre) e->setAlignment(Qt::AlignCenter);
    placer(e, g, h, l, ht);
    if (l <= 0) e->adjustSize();
    return e;
  };
  auto saisie = [this](const QString& nom, int g, int h, int l, int ht, bool centre, const QString& style) {
    QLineEdit* t = nom == QLatin1String("TxtWeb") ? new BoiteWeb(this) : new QLineEdit(this);
    t->setObjectName(nom);
    t->setFrame(false);
    if (centre) t->setAlignment(Qt::AlignCenter);
    t->setStyleSheet(style);
    placer(t, g, h, l, ht + 60);
    return t;
  };
  auto bouton = [this](const QString& nom, const QString& texte, int g, int h, int l, int ht) {
    auto* b = new Bouton_Tesk_XP(texte, this);
    b->setObjectName(nom);
    b->setCouleurFond(kFond);
    b->setAutoDefault(false);
    placer(b, g, h, l, ht);
    return b;
  };
  const QString stylePerso = QStringLiteral("QLineEdit { font-family: Arial; font-size: 9pt; background: white; }");
  const QString styleAdresse = QStringLiteral("QLineEdit { font-family: Arial; font-size: 9pt; }");

  // Personal zone.
  LblNewName = etiquette(QStringLiteral("LblNewName"), QStringLiteral("Nom et Prénom du \"CONTACT\""), 120, 180, 3495, 285, true);
  LblNewName->setFont(QFont(QStringLiteral("Arial Black"), 10, QFont::Bold));
  auto* forme1 = new QFrame(this);
  forme1->setObjectName(QStringLiteral("Shape1"));
  placer(forme1, 210, 480, 3300, 375);
  forme1->setStyleSheet(QStringLiteral("#Shape1 { background: #FFFFE6; border: 3px solid #FFEB6D; border-radius: 8px; }"));
  txtName = saisie(QStringLiteral("txtName"), 240, 555, 3240, 255, true,
                   QStringLiteral("QLineEdit { font-family: Arial; font-size: 10pt; font-weight: bold; color: #800000; background: #FFFFE6; }"));
  txtName->raise();
  etiquette(QStringLiteral("LblNewPhone"), QStringLiteral("Téléphone domicile"), 840, 960, 2055, 255, true);
  TxtPhone = saisie(QStringLiteral("TxtPhone"), 840, 1215, 2055, 220, true, stylePerso);
  // Each ex-directory box follows its own number in the Tab order.
  auto listeRouge = [this](int i) {
    ChkR[i] = new QCheckBox(this);
    ChkR[i]->setObjectName(QStringLiteral("ChkR_%1").arg(i));
    placer(ChkR[i], 3240, i == 0 ? 1200 : 1800, 255, 255);
  };
  listeRouge(0);
  etiquette(QStringLiteral("Label2"), QStringLiteral("Téléphone travail"), 840, 1590, 2055, 255, true);
  TxtPhoneT = saisie(QStringLiteral("TxtPhoneT"), 840, 1845, 2055, 220, true, stylePerso);
  listeRouge(1);
  // The telephone beside the numbers.
  auto* image1 = new QLabel(this);
  image1->setObjectName(QStringLiteral("Image1"));
  placer(image1, 80, 1920, 720, 720);
  image1->setPixmap(icones::icone(icones::Appeler).pixmap(image1->size()));
  image1->setScaledContents(true);
  auto* l7 = etiquette(QStringLiteral("Label7"), QStringLiteral("Cochez si liste rouge"), 3045, 2160, 615, 855, true);
  l7->setWordWrap(true);
  l7->setStyleSheet(QStringLiteral("#Label7 { color: #FF0000; background: transparent; }"));
  etiquette(QStringLiteral("LblNewPort"), QStringLiteral("Portable"), 840, 2160, 2055, 255, true);
  TxtPort = saisie(QStringLiteral("TxtPort"), 840, 2415, 2055, 220, true, stylePerso);
  etiquette(QStringLiteral("lblNewFax"), QStringLiteral("Fax"), 840, 2760, 2055, 255, true);
  TxtFax = saisie(QStringLiteral("TxtFax"), 840, 3015, 2055, 220, true, stylePerso);
  etiquette(QStringLiteral("Label1"), QStringLiteral("E_Mail"), 240, 3360, 3135, 255, true);
  TxtMail = saisie(QStringLiteral("TxtMail"), 240, 3615, 3135, 220, true, stylePerso);
  etiquette(QStringLiteral("Label3"), QStringLiteral("Adresse  web"), 240, 3990, 3135, 255, true);
  TxtWeb = saisie(QStringLiteral("TxtWeb"), 240, 4245, 3135, 220, true, stylePerso);

  // Middle zone.
  etiquette(QStringLiteral("Label12"), QStringLiteral("Né(e) le"), 3960, 240, 1215, 255, true);
  TxtDN = saisie(QStringLiteral("TxtDN"), 3960, 480, 960, 220, true, stylePerso);
  DTP = new QToolButton(this);
  DTP->setObjectName(QStringLiteral("DTP"));
  DTP->setArrowType(Qt::DownArrow);
  placer(DTP, 4920, 480, 255, 280);
  connect(DTP, &QToolButton::clicked, this, &FrmNewMod::afficherCalendrier);
  auto* l14 = etiquette(QStringLiteral("Label14"), QStringLiteral("jj/mm/aaaa"), 3960, 780, 1215, 225, true);
  l14->setFont(QFont(QStringLiteral("Times New Roman"), 8));
  Label4 = etiquette(QStringLiteral("Label4"), QStringLiteral("Photo"), 5340, 75);
  CmdPhoto = bouton(QStringLiteral("CmdPhoto"), QString(), 5400, 285, 600, 600);
  CmdPhoto->setImage(icones::icone(icones::Photo));
  CmdPhoto->setIconSize(QSize(30, 30));
  Label5 = etiquette(QStringLiteral("Label5"), QStringLiteral("?"), 6240, 240, 255, 495, true);
  Label5->setFont(QFont(QStringLiteral("Arial Black"), 18, QFont::Bold));
  Label5->setCursor(Qt::PointingHandCursor);
  Label5->setToolTip(QStringLiteral("Aide Photo"));
  Label5->installEventFilter(this);
  Label4->setWhatsThis(QStringLiteral(
      "Photo du contact : cliquez sur le bouton pour choisir une image (.jpg, .bmp ou .ico), "
      "de préférence rangée dans le dossier Photos du programme. Le fichier n'est pas copié : "
      "la fiche garde son chemin. Si le contact a déjà une photo, le bouton propose aussi de la retirer."));

  etiquette(QStringLiteral("LblCat"), QStringLiteral("Gestion des catégories"), 4200, 1170);
  // Its own width, up to the button beside it: sized to its text alone, the arrow lost its point.
  auto* fleche = etiquette(QStringLiteral("Lblfleche"), QStringLiteral("=>"), 6255, 1455, 225, 210);
  fleche->setStyleSheet(QStringLiteral("#Lblfleche { color: black; background: transparent; }"));
  CboCat = new QComboBox(this);
  CboCat->setObjectName(QStringLiteral("CboCat"));
  CboCat->setEditable(true);
  CboCat->setInsertPolicy(QComboBox::NoInsert);
  CboCat->setCompleter(nullptr);
  placer(CboCat, 4200, 1410, 1935, 315);
  // The keys typed in a combo reach the combo itself (its text box is only its focus proxy).
  CboCat->installEventFilter(this);
  CboCat->lineEdit()->installEventFilter(this);
  connect(CboCat->lineEdit(), &QLineEdit::textEdited, this, &FrmNewMod::completerCategorie);
  connect(CboCat, &QComboBox::textActivated, this, [this](const QString& t) { saisieCat_ = t; });
  CmdModSup = bouton(QStringLiteral("CmdModSup"), QStringLiteral("±"), 6480, 1170, 375, 375);
  CmdEnrCat = bouton(QStringLiteral("CmdEnrCat"), QStringLiteral("+"), 6480, 1560, 375, 375);
  LstCat = new QListWidget(this);
  LstCat->setObjectName(QStringLiteral("LstCat"));
  LstCat->setFont(QFont(QStringLiteral("Courier New"), 10, QFont::Bold));
  placer(LstCat, 4200, 2040, 2535, 1920);
  ChkDP = new QCheckBox(this);
  ChkDP->setObjectName(QStringLiteral("ChkDP"));
  placer(ChkDP, 4200, 4200, 255, 255);
  auto* l13 = etiquette(QStringLiteral("Label13"), QStringLiteral("Données protégées en cas d'utilisation réseau"), 4560, 4150, 2055, 495, true);
  l13->setWordWrap(true);
  l13->setBuddy(ChkDP);
  ChkAl = new QCheckBox(this);
  ChkAl->setObjectName(QStringLiteral("ChkAl"));
  placer(ChkAl, 4200, 4680, 255, 255);
  LblAl = etiquette(QStringLiteral("LblAl"), QStringLiteral("Ajouter aux contacts pour alerte d'évènement"), 4605, 4710, 3975, 255);

  // Address zone.
  auto* img = new QLabel(this);
  img->setObjectName(QStringLiteral("Img"));
  placer(img, 9720, 120, 1455, 615);
  img->setStyleSheet(QStringLiteral("#Img { border: 1px solid #C0C0C0; background: transparent; }"));
  // The envelope over the address zone, in its grey frame.
  img->setAlignment(Qt::AlignCenter);
  img->setPixmap(icones::icone(icones::Enveloppe).pixmap(QSize(img->height() - 4, img->height() - 4)));
  CmdPurge = bouton(QStringLiteral("CmdPurge"), QStringLiteral("?"), 6700, 660, 375, 375);
  CboTitre = new ComboTitres(false, this);
  placer(CboTitre, 7200, 690, 1900, 315);
  CboTitre->setStyleSheet(QStringLiteral("QComboBox { color: #C00000; background: #F2F2F2; }"));
  etiquette(QStringLiteral("Label10"), QStringLiteral("Nom et prénom"), 9360, 820);
  // The address lines are a pixel taller than drawn (a 9-point line needs 16 pixels), no more:
  // "Adresse", between the first two, stays clear of them.
  etiquette(QStringLiteral("Label11"), QStringLiteral("Adresse"), 7200, 1320);
  static const int hauts[] = {1080, 1530, 1890, 2250, 2610};
  for (int i = 0; i < 5; ++i) {
    Txt[i] = saisie(QStringLiteral("Txt_%1").arg(i), 7200, hauts[i], 4095, 220, false, styleAdresse);
    Txt[i]->resize(Txt[i]->width(), tw(240));
  }
  etiquette(QStringLiteral("Label9"), QStringLiteral("Code Postal"), 7200, 2880);
  Txt[5] = saisie(QStringLiteral("Txt_5"), 7200, 3090, 615 + 240, 220, true, styleAdresse);
  CmdCP = bouton(QStringLiteral("CmdCP"), QStringLiteral("Recherche\nCode Postal"), 8320, 3000, 1215, 480);
  QFont gras = font();
  gras.setBold(true);
  CmdCP->setFont(gras);
  for (int i = 0; i < 2; ++i) {
    Opt[i] = new QRadioButton(this);
    Opt[i]->setObjectName(QStringLiteral("Opt_%1").arg(i));
    Opt[i]->setStyleSheet(QStringLiteral("background: #DEDEDE;"));
    placer(Opt[i], i == 0 ? 9720 : 10440, 3090);
  }
  Opt[0]->setChecked(true);
  Image3 = new QLabel(QStringLiteral("CP\nVille"), this);
  Image3->setObjectName(QStringLiteral("Image3"));
  Image3->setToolTip(QStringLiteral("Code postal à la française"));
  placer(Image3, 9960, 3015, 375, 375);
  Image2 = new QLabel(QStringLiteral("Ville\nCP"), this);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setToolTip(QStringLiteral("Code postal à l'américaine"));
  placer(Image2, 10680, 3015, 375, 375);
  for (QLabel* im : {Image3, Image2}) {
    // Two lines in 25 pixels: 10-pixel text, read at a glance.
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(10);
    im->setFont(f);
    im->setAlignment(Qt::AlignCenter);
    im->setCursor(Qt::PointingHandCursor);
    im->installEventFilter(this);
  }
  etiquette(QStringLiteral("Label8"), QStringLiteral("Ville"), 7200, 3360);
  auto* ville = new ComboChoix(this);
  CboVille = ville;
  CboVille->setObjectName(QStringLiteral("CboVille"));
  CboVille->setEditable(true);
  CboVille->setInsertPolicy(QComboBox::NoInsert);
  CboVille->setCompleter(nullptr);
  placer(CboVille, 7200, 3570, 4095, 345);
  etiquette(QStringLiteral("Label6"), QStringLiteral("Pays"), 7200, 3885);
  Txt[6] = saisie(QStringLiteral("Txt_6"), 7200, 4110, 4095, 220, false, styleAdresse);
  CboTitre->setLigneNom(Txt[0]);
  CboTitre->installEventFilter(this);
  CboTitre->lineEdit()->installEventFilter(this);

  // Bottom row.
  CmdOK = bouton(QStringLiteral("CmdOK"), QStringLiteral("Enregistrer"), 2760, 5160, 1695, 300);
  CmdEnregistre = bouton(QStringLiteral("CmdEnregistre"), QStringLiteral("Ecrire et enregistrer"), 4920, 5160, 1695, 300);
  CmdAnnule = bouton(QStringLiteral("CmdAnnule"), QStringLiteral("Annuler"), 7080, 5160, 1695, 300);
  // Enter saves, from whichever box it is pressed in.
  CmdOK->setDefault(true);

  for (QLineEdit* t : {txtName, TxtDN}) t->installEventFilter(this);
  for (QLineEdit* t : Txt) t->installEventFilter(this);

  connect(CmdOK, &QPushButton::clicked, this, &FrmNewMod::enregistrer);
  connect(CmdEnregistre, &QPushButton::clicked, this, &FrmNewMod::ecrireEtEnregistrer);
  connect(CmdAnnule, &QPushButton::clicked, this, &FrmNewMod::annuler);
  connect(CmdPhoto, &QPushButton::clicked, this, &FrmNewMod::choisirPhoto);
  connect(CmdEnrCat, &QPushButton::clicked, this, &FrmNewMod::enregistrerCategorie);
  connect(CmdModSup, &QPushButton::clicked, this, &FrmNewMod::modifierCategorie);
  connect(CmdCP, &QPushButton::clicked, this, &FrmNewMod::rechercherCodePostal);
  connect(CmdPurge, &QPushButton::clicked, this, [] { ComboTitres::aide(); });
  // A town is chosen in its list; leaving the box with a known town typed keeps the code typed.
  connect(ville, &ComboChoix::choisi, this, &FrmNewMod::choisirVille);
  cadre->raise();
}

void FrmNewMod::chargement() {
  Data.setFichier(g::fichierBase());
  CboTitre->chargerTitres();
  CreerBulle(this, false);
  AjouterBulle(CmdEnrCat, QStringLiteral("Enregistrer\r\nla nouvelle catégorie"), QColor(255, 255, 150), Qt::black, 80, 200, 5000, true);
  CreerBulle(this, false);
  AjouterBulle(CmdModSup, QStringLiteral("Supprimer ou modifier\r\nla catégorie sélectionnée"), QColor(255, 255, 150), Qt::black, 80,
               200, 5000, true);
  // A database that cannot be read leaves the lists empty; the opener's write reports it.
  try {
    saisie::remplirVilles(Data, CboVille);
  } catch (const ErreurBase&) {
  }
  // The categories are told when the dialog opens, in the words of a new contact or of the one
  // modified, whose own categories the opener has put back in the list by then.
  listeNonLue_ = remplirCategories({});
  dateDTP_ = QDate::currentDate();
}

void FrmNewMod::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  for (Bouton_Tesk_XP* b : {CmdOK, CmdPhoto, CmdEnrCat, CmdModSup, CmdPurge}) b->prendreCouleurParent();
}

// ---------------------------------------------------------------------------------------------
// Filling from a row

void FrmNewMod::remplir(const QVariantList& l) {
  auto t = [&l](int i) { return l.value(i).toString(); };
  txtName->setText(t(10));
  TxtPhone->setText(t(11));
  TxtFax->setText(t(12));
  TxtMail->setText(t(13));
  TxtPort->setText(t(15));
  TxtPhoneT->setText(t(19));
  TxtWeb->setText(t(18));
  ChkR[0]->setChecked(Connexion::versBooleen(l.value(21)));
  ChkR[1]->setChecked(Connexion::versBooleen(l.value(22)));
  TxtDN->setText(t(23));
  dateLue_ = TxtDN->text();
  ChkDP->setChecked(!t(24).isEmpty());
  for (int i = 0; i < 5; ++i) Txt[i]->setText(t(1 + i));
  Txt[5]->setText(t(6));
  CboVille->setEditText(t(7));
  Txt[6]->setText(t(8));
  (l.value(17).toInt() == 0 ? Opt[0] : Opt[1])->setChecked(true);
  cocherCategories(t(9));
  if (Connexion::versBooleen(l.value(25))) {
    ChkAl->hide();
    LblAl->hide();
  }
}

void FrmNewMod::cocherCategories(const QString& texte) {
  const QStringList noms = categories::decouper(texte);
  // The contact's own categories are offered whatever the list read: one missing from the list
  // (it could not be read) would be unticked, and the save would write the contact without it.
  for (const QString& n : noms) {
    if (n == categories::kToutes || n == categories::kRechercheRapide) continue;  // never categories
    if (!LstCat->findItems(n, Qt::MatchExactly).isEmpty()) continue;
    QListWidgetItem* it = LstCat->item(categories::ajouterTriee(LstCat, n));
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
  }
  for (int i = 0; i < LstCat->count(); ++i)
    if (noms.contains(LstCat->item(i)->text())) LstCat->item(i)->setCheckState(Qt::Checked);
  LstCat->setCurrentRow(-1);
}

QStringList FrmNewMod::categoriesCochees() const {
  QStringList l;
  for (int i = 0; i < LstCat->count(); ++i)
    if (LstCat->item(i)->checkState() == Qt::Checked) l << LstCat->item(i)->text();
  return l;
}

// ---------------------------------------------------------------------------------------------
// Save and leave

void FrmNewMod::enregistrer() {
  if (occupe_) return;
  if (txtName->text().contains(QLatin1Char('"'))) {
    dialogues::information(QStringLiteral(" Le caractère \" est interdit !"), {}, this);
    txtName->setText(QString(txtName->text()).remove(QLatin1Char('"')));
    txtName->setFocus();
    return;
  }
  // A name of blanks only is no name: the question comes here rather than a silent drop.
  if (txtName->text().trimmed().isEmpty()) {
    g::NomFiche.clear();
    if (dialogues::message(QStringLiteral("Vous n'avez pas entré de nom !\nDésirez-vous annuler ?"), dialogues::Icone::Question,
                           dialogues::Boutons::OuiNon, QStringLiteral("Répertoire inchangé"), this) == dialogues::Reponse::Oui) {
      QDialog::reject();
    } else {
      txtName->setFocus();
    }
    return;
  }
  if (!verifierSeparateurs(this)) return;
  // The date is checked here too: Enter saves without the box losing the focus.
  verifierDate();

  g::NomFiche = txtName->text();
  g::MailFiche = TxtMail->text();
  g::WebFiche = TxtWeb->text() == kPrefixeWeb ? QString() : TxtWeb->text();
  QString* membres[] = {&g::TelFiche, &g::FaxFiche, &g::PortableFiche, &g::TelTravailFiche};
  QLineEdit* numeros[] = {TxtPhone, TxtFax, TxtPort, TxtPhoneT};
  for (int i = 0; i < 4; ++i) {
    if (!numeros[i]->text().isEmpty()) numeros[i]->setText(texteTelephone(numeros[i]->text(), g::LiaisonTel));
    *membres[i] = numeros[i]->text();
  }
  g::CategoriesFiche = categories::texte(categoriesCochees());
  g::DateNaissanceFiche = TxtDN->text();
  QString* lignes[] = {&g::Adr1Fiche, &g::Adr2Fiche, &g::Adr3Fiche, &g::Adr4Fiche, &g::Adr5Fiche};
  for (int i = 0; i < 5; ++i) *lignes[i] = Txt[i]->text();
  g::CodePostalFiche = Txt[5]->text();
  g::VilleFiche = CboVille->currentText();
  g::PaysFiche = Txt[6]->text();
  g::StyleCPFiche = Opt[0]->isChecked() ? 0 : 1;
  g::ListeRougeFiche = ChkR[0]->isChecked();
  g::ListeRougeTravailFiche = ChkR[1]->isChecked();
  g::DataProtFiche = fiche::marqueProtection(ChkDP->isChecked(), g::Utilisateur, protegesMasques());
  g::DansAlertesFiche = ChkAl->isChecked() ? 255 : 0;

  // The town is learnt by the write, in its transaction: one wait for a lock, one message.
  occupe_ = true;
  if (ecriture && !ecriture()) {
    occupe_ = false;
    return;
  }
  systeme::laisserPasser();
  enregistre_ = true;
  accept();
}

void FrmNewMod::ecrireDans(Connexion& c, qint64& cle, bool& ecrit, bool dansAlertes) {
  ecrit = false;
  ecriture = [this, &c, &cle, &ecrit, dansAlertes] {
    if (dansAlertes) g::DansAlertesFiche = 1;
    try {
      cle = fiche::enregistrerFiche(c, cle);
      ecrit = true;
      return true;
    } catch (const ErreurBase& e) {
      erreurs::signaler(QStringLiteral("Le contact n'a pas été enregistré."), e, this);
      return false;
    }
  };
}

void FrmNewMod::ecrireEtEnregistrer() {
  if (!verifierSeparateurs(this)) return;
  afficherAdresseSaisie();
  enregistrer();
}

void FrmNewMod::annuler() {
  g::NomFiche.clear();
  QDialog::reject();
}

void FrmNewMod::reject() {
  // The close box, Escape: leaving without a save.
  if (!enregistre_) g::NomFiche.clear();
  QDialog::reject();
}

// ---------------------------------------------------------------------------------------------
// Photo, date, web address, focus colours

void FrmNewMod::choisirPhoto() {
  if (!g::PhotoFiche.isEmpty()) {
    const auto r = dialogues::message(QStringLiteral("Ce contact a une photo :\n") + g::PhotoFiche +
                                          QStringLiteral("\n\no-   Choisir une autre photo  (répondre OUI)\n"
                                                         "o-   Retirer la photo  (répondre NON)"),
                                      dialogues::Icone::Question, dialogues::Boutons::OuiNonAnnuler, {}, this);
    if (r == dialogues::Reponse::Annuler) return;
    if (r == dialogues::Reponse::Non) {
      g::PhotoFiche.clear();
      CmdPhoto->setToolTip(QString());
      return;
    }
  }
  const QString chemin =
      dialogues::choisirFichier(QStringLiteral("Photo du contact"), systeme::fichierProgramme(QStringLiteral("Photos")),
                                QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.ico *.JPG *.JPEG *.PNG *.BMP *.ICO)"), this);
  // Cancelling keeps the photo the contact had, or the one chosen before in this opening.
  if (chemin.isEmpty()) return;
  g::PhotoFiche = chemin;
  CmdPhoto->setToolTip(chemin);
}

void FrmNewMod::afficherCalendrier() {
  auto* cal = new QCalendarWidget(this);
  cal->setWindowFlags(Qt::Popup);
  cal->setAttribute(Qt::WA_DeleteOnClose);
  cal->setObjectName(QStringLiteral("Calendrier"));
  cal->setSelectedDate(dateDTP_);
  cal->setFirstDayOfWeek(Qt::Monday);
  cal->setLocale(QLocale(QLocale::French, QLocale::France));
  connect(cal, &QCalendarWidget::clicked, this, [this, cal](const QDate& d) {
    choisirDate(d);
    cal->close();
  });
  cal->adjustSize();
  cal->move(DTP->mapToGlobal(QPoint(DTP->width() - cal->width(), DTP->height())));
  cal->show();
}

void FrmNewMod::verifierDate() {
  const QString t = TxtDN->text();
  // A birth date stored in another form (typed in an older version) is kept as long as it is
  // not retyped: modifying another field must not erase it.
  if (t.isEmpty() || t == dateLue_) return;
  // Any usual form is kept, written jj/mm/aaaa; what is no date is removed.
  TxtDN->setText(fiche::normaliserDate(t));
}

void FrmNewMod::choisirDate(const QDate& date) {
  dateDTP_ = date;
  TxtDN->setText(date.toString(QStringLiteral("dd/MM/yyyy")));
}

bool FrmNewMod::eventFilter(QObject* o, QEvent* e) {
  const auto type = e->type();
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    const bool entree = type == QEvent::FocusIn;
    if (o == txtName && entree) {
      QTimer::singleShot(0, txtName, &QLineEdit::selectAll);
    } else if (o == TxtDN && !entree) {
      verifierDate();
    }
    for (QLineEdit* t : Txt)
      if (o == t) {
        QPalette p = t->palette();
        p.setColor(QPalette::Base, entree ? kGrisSaisie : QColor(Qt::white));
        t->setPalette(p);
        t->setStyleSheet(QStringLiteral("QLineEdit { font-family: Arial; font-size: 9pt; background: %1; }")
                             .arg(entree ? kGrisSaisie.name() : QStringLiteral("white")));
      }
  } else if (type == QEvent::MouseButtonRelease) {
    if (o == Image3 && Opt[0]->isEnabled()) Opt[0]->setChecked(true);
    if (o == Image2 && Opt[1]->isEnabled()) Opt[1]->setChecked(true);
    if (o == Label5) QWhatsThis::showText(Label4->mapToGlobal(Label4->rect().bottomLeft()), Label4->whatsThis(), Label4);
  } else if (type == QEvent::KeyPress) {
    const int touche = static_cast<QKeyEvent*>(e)->key();
    const bool cat = o == CboCat || o == CboCat->lineEdit();
    if (cat && touche == Qt::Key_Delete) {
      CboCat->setEditText(QString());
      saisieCat_.clear();
      return true;
    }
    // Enter in the category or title box must not save the contact over what is being typed
    // there: a name typed is registered with its own button, a title when the list opens.
    if ((cat || o == CboTitre || o == CboTitre->lineEdit()) && (touche == Qt::Key_Return || touche == Qt::Key_Enter))
      return true;
  }
  return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// Postal code and town

void FrmNewMod::rechercherCodePostal() {
  // The code and the town stay as they were unless a line of the search is taken.
  FrmCP::charger(this)->exec();
}

void FrmNewMod::choisirVille(int index) {
  if (index < 0) return;
  try {
    saisie::choisirVille(Data, CboVille->itemData(index).toLongLong(), this, this);
  } catch (const ErreurBase&) {
    return;
  }
  if (Txt[5]->text().isEmpty()) Txt[5]->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Categories

std::optional<ErreurBase> FrmNewMod::remplirCategories(const QStringList& cochees) {
  std::optional<ErreurBase> echec;
  try {
    categories::RemplirCategories(Data, QStringLiteral("Adresse"), CboCat, categories::Liste::Autre);
    categories::RemplirCategories(Data, QStringLiteral("Adresse"), LstCat, categories::Liste::Autre);
  } catch (const ErreurBase& e) {
    echec = e;
    CboCat->clear();
    LstCat->clear();
    CboCat->addItems({categories::kToutes, categories::kFavoris});
    CboCat->setCurrentIndex(-1);  // as after a fill: nothing chosen for the buttons to act on
    LstCat->addItem(categories::kFavoris);
  }
  saisieCat_.clear();
  // The dialog offers the real categories only: no quick-search entry, and no
  // "Toutes catégories" among the contact's own.
  for (int i = CboCat->count() - 1; i >= 0; --i)
    if (CboCat->itemText(i) == categories::kRechercheRapide) CboCat->removeItem(i);
  for (int i = LstCat->count() - 1; i >= 0; --i) {
    const QString t = LstCat->item(i)->text();
    if (t == categories::kRechercheRapide || t == categories::kToutes) delete LstCat->takeItem(i);
  }
  // Ticked entries that no contact holds yet (registered in this opening) come back.
  for (const QString& n : cochees) {
    bool present = false;
    for (int i = 0; i < LstCat->count() && !present; ++i) present = LstCat->item(i)->text() == n;
    if (!present) categories::ajouterTriee(LstCat, n);
  }
  for (int i = 0; i < LstCat->count(); ++i) {
    QListWidgetItem* it = LstCat->item(i);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    it->setCheckState(cochees.contains(it->text()) ? Qt::Checked : Qt::Unchecked);
  }
  LstCat->setCurrentRow(-1);
  return echec;
}

void FrmNewMod::signalerCategories(const ErreurBase& e) {
  bool siennes = false;
  for (int i = 0; i < LstCat->count() && !siennes; ++i) siennes = LstCat->item(i)->text() != categories::kFavoris;
  erreurs::signaler(siennes ? QStringLiteral("La liste des catégories n'a pas été lue : seules « Favoris » et les "
                                             "catégories de ce contact, qui restent cochées, sont proposées.")
                            : QStringLiteral("La liste des catégories n'a pas été lue : seule la catégorie « Favoris » "
                                             "est proposée."),
                    e, this);
}

void FrmNewMod::enregistrerCategorie() {
  dialogues::information(QStringLiteral("L'enregistrement d'une nouvelle catégorie ne peut être effectif\n"
                                        "que si elle contient au moins un Contact.\n"
                                        "\n"
                                        "Dans le cas contraire, elle ne sera pas créée."),
                         {}, this);
  const QString x = CboCat->currentText();
  for (int i = 0; i < LstCat->count(); ++i)
    if (LstCat->item(i)->text() == x) {
      dialogues::information(QStringLiteral("Catégorie déjà listée !"), {}, this);
      return;
    }
  if (x.isEmpty() || x == categories::kFavoris || x == categories::kToutes || x == categories::kRechercheRapide) return;
  if (const QChar c = fiche::caractereInterdit(x); !c.isNull()) {
    dialogues::information(fiche::messageCaractereInterdit(c), {}, this);
    CboCat->setEditText(fiche::sansCaracteres(x));
    return;
  }
  const int pos = categories::ajouterTriee(LstCat, x);
  QListWidgetItem* it = LstCat->item(pos);
  it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  it->setCheckState(Qt::Checked);
  // The combo offers only the categories that some contact holds. When they cannot be read it
  // keeps what it offered: the name is registered in LstCat all the same, and the save tells a
  // database that fails.
  QStringList offertes;
  for (int i = 0; i < CboCat->count(); ++i) offertes << CboCat->itemText(i);
  try {
    categories::RemplirCategories(Data, QStringLiteral("Adresse"), CboCat, categories::Liste::Autre);
  } catch (const ErreurBase&) {
    const QSignalBlocker bloque(CboCat);
    CboCat->clear();
    CboCat->addItems(offertes);
  }
  for (int i = CboCat->count() - 1; i >= 0; --i)
    if (CboCat->itemText(i) == categories::kRechercheRapide) CboCat->removeItem(i);
  saisieCat_.clear();
}

void FrmNewMod::modifierCategorie() {
  const QString x = CboCat->currentText();
  if (x.isEmpty()) {
    dialogues::information(QStringLiteral("Sélectionnez une catégorie dans la liste déroulante."), {}, this);
    return;
  }
  if (x == categories::kFavoris || x == categories::kToutes) {
    dialogues::information(QStringLiteral("Cette catégorie ne peut être modifiée."), {}, this);
    return;
  }
  // A database that cannot be written to says so before the new name is typed.
  if (!erreurs::modifiable(Data, QStringLiteral("La catégorie ne peut être ni modifiée ni supprimée."), this)) return;
  const QString X = x.toUpper();
  const auto choix = dialogues::message(QStringLiteral("Voulez-vous :\n\no-   Modifier  ' ") + X +
                                            QStringLiteral(" '  (répondre OUI)    \no-  ou Supprimer  ' ") + X +
                                            QStringLiteral(" '  (répondre NON)    \n\n"),
                                        dialogues::Icone::Question, dialogues::Boutons::OuiNonAnnuler, {}, this);
  if (choix == dialogues::Reponse::Annuler) return;
  QStringList cochees = categoriesCochees();
  // No contact holds it any more (another user changed them meanwhile): the lists follow.
  auto perdue = [this, &cochees](const QString& nom) {
    dialogues::message(QStringLiteral("La catégorie « %1 » n'a pas été changée : plus aucun contact ne la porte "
                                      "(un autre utilisateur l'a sans doute changée entre-temps).")
                           .arg(nom),
                       dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, this);
    if (const auto echec = remplirCategories(cochees)) signalerCategories(*echec);
  };
  try {
    if (choix == dialogues::Reponse::Oui) {
      const auto y = dialogues::saisie(QStringLiteral("Faites votre modification :"), {}, x, this);
      if (!y || y->isEmpty()) return;
      if (const QChar c = fiche::caractereInterdit(*y); !c.isNull()) {
        dialogues::information(fiche::messageCaractereInterdit(c), {}, this);
        return;
      }
      // The fixed entries of the lists are never categories.
      if (*y == categories::kToutes || *y == categories::kRechercheRapide) {
        dialogues::information(QStringLiteral("Ce nom est réservé : choisissez-en un autre."), {}, this);
        return;
      }
      if (categories::renommerPartout(Data, x, *y) == 0) {
        perdue(x);
        return;
      }
      // The renamed category stays ticked under its new name.
      for (QString& n : cochees)
        if (n == x) n = *y;
      cochees.removeDuplicates();
    } else {
      if (dialogues::questionNon(QStringLiteral("Supprimer ") + x + QStringLiteral(" ?"), {}, this)) {
        if (categories::retirerPartout(Data, x) == 0) {
          perdue(x);
          return;
        }
        cochees.removeAll(x);
      }
    }
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("La catégorie n'a pas été changée : aucun contact n'a été modifié."), e, this);
    return;
  }
  if (const auto echec = remplirCategories(cochees)) signalerCategories(*echec);
  rafraichirFiltrePrincipal(Data);
}

void FrmNewMod::completerCategorie(const QString& texte) {
  const QString avant = saisieCat_;
  saisieCat_ = texte;
  // Only characters added at the end complete: erasing the completion leaves what was typed.
  if (texte.isEmpty() || texte.size() <= avant.size() || !texte.startsWith(avant)) return;
  const int n = static_cast<int>(texte.size());
  for (int i = 0; i < CboCat->count(); ++i) {
    const QString e = CboCat->itemText(i);
    if (e.left(n).trimmed().toUpper() != texte.toUpper()) continue;
    CboCat->setEditText(e);
    CboCat->lineEdit()->setSelection(n, static_cast<int>(e.size()) - n);
    saisieCat_ = e.left(n);  // what stays before the selection
    return;
  }
}
