/*
 * Runs the single address dialog, which handles either one envelope address or the list of stored
 * senders, as plivane::ModeSaisieAdresse says when it is built (2 for senders). In sender mode the
 * list drives the fields: the current line is read from the database and shown, a tick moves the
 * default in the table and then in its file, and Nouveau or Modifier unlock the fields until a
 * save or a cancel. In address mode a save hands the fields to the contact dialog. Callers use
 * charger(), then afficher(), which destroys the dialog on return. Entry state is shared through
 * globals, and programme_ keeps changes made by code from passing for the user's.
 */
#include "entry/frmnouveau.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>

#include "common/adresse.h"
#include "common/echelle.h"
#include "common/globals.h"
#include "entry/expediteurs.h"
#include "entry/frmcp.h"
#include "entry/frmnewmod.h"
#include "envelopes/enveloppe.h"
#include "envelopes/fichiers.h"
#include "envelopes/frmplivane.h"
#include "envelopes/nouveaucontact.h"
#include "mainwindow/frmcontact.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
FrmNouveau* g_instance = nullptr;
// Each line of LstExp carries its sender's key under this role; the first line carries 0, which
// stands for no sender.
constexpr int kRoleCle = Qt::UserRole;

const QString kExpediteur = QStringLiteral("   Expéditeur");
const QString kEchecExpediteur = QStringLiteral("L'expéditeur n'a pas été enregistré.");
const QString kPasEnregistre = QStringLiteral("L'expéditeur ne peut pas être enregistré.");

}  // namespace

FrmNouveau* FrmNouveau::existe() { return g_instance; }

// The constructor registers itself in g_instance, so the result of new need not be kept. While a
// dialog exists, a further call returns it and ignores parent.
FrmNouveau* FrmNouveau::charger(QWidget* parent) {
  if (!g_instance) new FrmNouveau(parent);
  return g_instance;
}

// Does nothing when no dialog is loaded, since deleting null is harmless; the destructor resets
// g_instance.
void FrmNouveau::decharger() { delete g_instance; }

// Builds the widgets of both modes, connects them, then loads the data and hides what the mode
// does not use. The signals are already connected when the list is filled, hence the programme_
// guard there.
FrmNouveau::FrmNouveau(QWidget* parent) : QDialog(parent) {
  g_instance = this;
  setObjectName(QStringLiteral("FrmNouveau"));
  setWindowTitle(QStringLiteral("   Nouvelle adresse"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(590, 324);
  couleurFond(this, QColor(0xEE, 0xF1, 0xFC));

  auto etiquette = [this](const QString& texte, int x, int y, int l = 0, int h = 0) {
    auto* e = new QLabel(texte, this);
    // Without a size the label fits its text; LblInfo needs a fixed one because it wraps.
    if (l > 0)
      e->setGeometry(x, y, l, h);
    else {
      e->move(x, y);
      e->adjustSize();
    }
    return e;
  };
  auto bouton = [this](const char* nom, const QString& texte, int x, int y, int l, int h) {
    auto* b = new Bouton_Tesk_XP(texte, this);
    b->setObjectName(QLatin1String(nom));
    b->setGeometry(x, y, l, h);
    return b;
  };

  // Left part: the picture (address mode) or the senders (sender mode).
  Img = new QLabel(QString(QChar(0x2709)), this);
  Img->setObjectName(QStringLiteral("Img"));
  Img->setAlignment(Qt::AlignCenter);
  QFont fi = Img->font();
  fi.setPointSize(72);
  Img->setFont(fi);
  Img->setStyleSheet(QStringLiteral("color: #AD7E30;"));
  Img->setGeometry(8, 8, 230, 220);
  LblListe = etiquette(QStringLiteral("Expéditeurs enregistrés"), 8, 8);
  LblListe->setObjectName(QStringLiteral("LblListe"));
  LstExp = new QListWidget(this);
  LstExp->setObjectName(QStringLiteral("LstExp"));
  LstExp->setGeometry(8, 28, 230, 150);
  LblInfo = etiquette(QStringLiteral("Pour avoir un expéditeur par défaut, cochez la case devant le nom."), 8, 182, 230, 50);
  LblInfo->setObjectName(QStringLiteral("LblInfo"));
  LblInfo->setWordWrap(true);
  CmdNouveau = bouton("CmdNouveau", QStringLiteral("Nouveau"), 8, 240, 110, 32);
  CmdModifie = bouton("CmdModifie", QStringLiteral("Modifier"), 128, 240, 110, 32);
  CmdNew = bouton("CmdNew", QStringLiteral("Nouvelle"), 8, 240, 230, 32);

  // Right part: the address.
  CmdPurge = bouton("CmdPurge", QStringLiteral("?"), 250, 8, 24, 24);
  CmdPurge->setToolTip(QStringLiteral("Aide sur les civilités"));
  CboTitre = new ComboTitres(true, this);
  CboTitre->setGeometry(278, 8, 160, 24);
  // The name line does not exist yet; it is attached below, once Txt[0] has been created.
  CboTitre->setLigneNom(nullptr);
  etiquette(QStringLiteral("Nom et prénom"), 250, 38);
  const int hauts[5] = {56, 80, 104, 128, 152};
  // Txt 0 to 4 are the address lines, 5 the postal code and 6 the country; the town has its own
  // box, CboVille. The filter gives them their focus colour.
  for (int i = 0; i < 7; ++i) {
    Txt[i] = new QLineEdit(this);
    Txt[i]->setObjectName(QStringLiteral("Txt_%1").arg(i));
    Txt[i]->setFrame(false);
    Txt[i]->installEventFilter(this);
  }
  for (int i = 0; i < 5; ++i) Txt[i]->setGeometry(250, hauts[i], 330, 22);
  CboTitre->setLigneNom(Txt[0]);
  etiquette(QStringLiteral("Code Postal"), 250, 186);
  Txt[5]->setGeometry(330, 183, 64, 22);
  Txt[5]->setAlignment(Qt::AlignCenter);
  CmdCP = bouton("CmdCP", QStringLiteral("Recherche\nCode Postal"), 400, 178, 96, 36);
  QFont gras = CmdCP->font();
  gras.setBold(true);
  CmdCP->setFont(gras);
  for (int i = 0; i < 2; ++i) {
    Opt[i] = new QRadioButton(this);
    Opt[i]->setObjectName(QStringLiteral("Opt_%1").arg(i));
    Opt[i]->setGeometry(502, 176 + 22 * i, 18, 20);
    // clicked comes from the user alone, not from setChecked(), so showing a stored sender's order
    // does not change g::StyleCPChoisi.
    connect(Opt[i], &QRadioButton::clicked, this, [this, i] { choisirOrdre(i); });
  }
  Opt[0]->setChecked(true);
  Image1 = etiquette(QStringLiteral("CP Ville"), 522, 178, 62, 18);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setToolTip(QStringLiteral("Code postal à la française"));
  Image2 = etiquette(QStringLiteral("Ville CP"), 522, 200, 62, 18);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setToolTip(QStringLiteral("Code postal à l'américaine"));
  for (QLabel* im : {Image1, Image2}) {
    im->setCursor(Qt::PointingHandCursor);
    im->setStyleSheet(QStringLiteral("border: 1px solid #AD7E30; background: white; font-size: 8pt;"));
    im->setAlignment(Qt::AlignCenter);
    im->installEventFilter(this);
  }
  etiquette(QStringLiteral("Ville"), 250, 226);
  // Kept under its own type as well, because the choisi signal connected below belongs to
  // ComboChoix.
  auto* ville = new ComboChoix(this);
  CboVille = ville;
  CboVille->setObjectName(QStringLiteral("CboVille"));
  CboVille->setEditable(true);
  CboVille->setInsertPolicy(QComboBox::NoInsert);
  CboVille->setCompleter(nullptr);
  CboVille->setGeometry(330, 222, 250, 24);
  etiquette(QStringLiteral("Pays"), 250, 256);
  Txt[6]->setGeometry(330, 252, 250, 22);

  CmdEnregistre = bouton("CmdEnregistre", QStringLiteral("Enregistrer"), 250, 284, 80, 32);
  CmdSupprime = bouton("CmdSupprime", QStringLiteral("Supprimer"), 334, 284, 80, 32);
  CmdEcrire = bouton("CmdEcrire", QStringLiteral("Ecrire"), 418, 284, 80, 32);
  CmdAnnule = bouton("CmdAnnule", QStringLiteral("Annuler"), 502, 284, 80, 32);

  connect(CmdNouveau, &Bouton_Tesk_XP::clic, this, [this] { nouveauExpediteur(); });
  connect(CmdModifie, &Bouton_Tesk_XP::clic, this, [this] { modifierExpediteur(); });
  connect(CmdEnregistre, &Bouton_Tesk_XP::clic, this, [this] { enregistrer(); });
  connect(CmdSupprime, &Bouton_Tesk_XP::clic, this, [this] { supprimerExpediteur(); });
  connect(CmdEcrire, &Bouton_Tesk_XP::clic, this, [this] { ecrire(); });
  connect(CmdAnnule, &Bouton_Tesk_XP::clic, this, [this] { annuler(); });
  connect(CmdNew, &Bouton_Tesk_XP::clic, this, [this] { nouvelle(); });
  connect(CmdPurge, &Bouton_Tesk_XP::clic, this, [] { ComboTitres::aide(); });
  connect(CmdCP, &Bouton_Tesk_XP::clic, this, [this] { FrmCP::charger(this)->exec(); });
  // A town is chosen in its list; leaving the box with a known town typed keeps the code typed.
  connect(ville, &ComboChoix::choisi, this, [this](int index) {
    if (index < 0) return;
    try {
      saisie::choisirVille(donnees(), CboVille->itemData(index).toLongLong(), this, this);
    } catch (const ErreurBase&) {
    }
  });
  connect(LstExp, &QListWidget::currentRowChanged, this, [this] {
    if (!programme_) clicListe();
  });
  connect(LstExp, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) {
    if (!programme_) coche(i);
  });

  // Loading.
  nouveau::NouvelExpediteur = false;
  CboTitre->chargerTitres();
  CboTitre->setCurrentIndex(0);
  // A failed read is told but does not stop the opening: a town can still be typed by hand.
  try {
    saisie::remplirVilles(donnees(), CboVille);
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("La liste des villes n'a pas pu être lue."), e, this);
  }
  CboVille->setEditText(QString());

  const bool expediteur = plivane::ModeSaisieAdresse == 2;
  if (expediteur) {
    remplirListe();
    // The opening menu's layout of the sender mode: Browse.
    CboTitre->setEnabled(false);
    setWindowTitle(kExpediteur);
    CmdEnregistre->setEnabled(false);
    // Senders open for reading only; Nouveau and Modifier are what unlock the fields.
    verrouiller(true);
  } else {
    setWindowTitle(QStringLiteral("    Nouvelle adresse"));
    CmdSupprime->setEnabled(false);
  }
  // The visibility set here is also the record of the mode: modeExpediteur() reads it from LstExp
  // for the rest of the dialog's life.
  Img->setVisible(!expediteur);
  CmdNew->setVisible(!expediteur);
  for (QWidget* w : {static_cast<QWidget*>(LblListe), static_cast<QWidget*>(LstExp), static_cast<QWidget*>(LblInfo),
                     static_cast<QWidget*>(CmdNouveau), static_cast<QWidget*>(CmdModifie)})
    w->setVisible(expediteur);
  programme_ = true;
  Opt[g::StyleCPChoisi == 1 ? 1 : 0]->setChecked(true);
  programme_ = false;
  // Left to the window manager, it would land in a corner.
  centrerSurEcran(this);
}

FrmNouveau::~FrmNouveau() {
  if (g_instance == this) g_instance = nullptr;
  // Null unless donnees() had to open a connection of its own; the envelope window's connection is
  // not owned here.
  delete propre_;
}

void FrmNouveau::afficher() {
  exec();
  // Destroys this very object, so nothing after it may touch a member.
  decharger();
}

// Asks for the list's own hidden flag, not isVisible(), which would also be false in sender mode
// whenever the dialog itself is off screen.
bool FrmNouveau::modeExpediteur() const { return !LstExp->isHidden(); }

// Uses the envelope window's connection while that window is loaded, otherwise one created on
// first need. The choice is made again at each call, so callers ask each time and do not keep the
// reference.
Connexion& FrmNouveau::donnees() {
  if (FrmPlivane* p = FrmPlivane::existe()) return p->Data;
  if (!propre_) {
    propre_ = new Connexion;
    propre_->setFichier(g::fichierBase());
  }
  return *propre_;
}

QString FrmNouveau::texteEntreeZero() const {
  return g::NePas == 1 ? QStringLiteral("Ne jamais imprimer l'expéditeur") : QStringLiteral("Ne pas imprimer l'expéditeur ");
}

void FrmNouveau::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  activation();
}

void FrmNouveau::activation() {
  // Must come first: clicListe() and coche() do nothing unless this is 1.
  DialogueActif = 1;
  // A show that comes during typing must not reload the stored sender over it: Nouveau sets
  // SaisieExpediteur, and both Nouveau and Modifier disable CmdModifie.
  if (nouveau::SaisieExpediteur == 0 && CmdModifie->isEnabled()) clicListe();
  if (!modeExpediteur() || LstExp->count() == 0) return;
  CmdNouveau->setFocus();
  // Changing an item's text or tick emits itemChanged, which would otherwise run coche() and write
  // to the database.
  programme_ = true;
  LstExp->item(0)->setText(texteEntreeZero());
  // With no default sender, the tick goes to the first line, so the list shows that none is
  // chosen.
  if (!itemCoche()) LstExp->item(0)->setCheckState(Qt::Checked);
  programme_ = false;
}

// Puts the shared state back for the next opening: it will be in address mode unless the opener
// sets ModeSaisieAdresse to 2 again before charger().
void FrmNouveau::closeEvent(QCloseEvent* e) {
  DialogueActif = 0;
  plivane::ModeSaisieAdresse = 0;
  nouveau::SaisieExpediteur = 0;
  QDialog::closeEvent(e);
}

bool FrmNouveau::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
    for (QLineEdit* t : Txt)
      if (o == t) t->setStyleSheet(e->type() == QEvent::FocusIn ? QStringLiteral("background: #DEDEDE;")
                                                                 : QStringLiteral("background: white;"));
  // The two pictures act as larger targets for their radio buttons. setChecked() emits no clicked,
  // so choisirOrdre() has to be called by hand, and the enabled test keeps the pictures inert
  // while the fields are locked.
  if (e->type() == QEvent::MouseButtonPress) {
    if (o == Image1 && Opt[0]->isEnabled()) {
      Opt[0]->setChecked(true);
      choisirOrdre(0);
    }
    if (o == Image2 && Opt[1]->isEnabled()) {
      Opt[1]->setChecked(true);
      choisirOrdre(1);
    }
  }
  return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------------------------
// Fields and states

void FrmNouveau::viderChamps() {
  // The title and the postal code order are left as they are; callers that want them reset do it
  // themselves.
  for (QLineEdit* t : Txt) t->clear();
  CboVille->setEditText(QString());
}

// The lines become read-only and stay enabled, so their text can still be selected and copied. The
// title box is not covered: callers switch CboTitre separately.
void FrmNouveau::verrouiller(bool verrou) {
  for (QLineEdit* t : Txt) t->setReadOnly(verrou);
  CboVille->lineEdit()->setReadOnly(verrou);
  CboVille->setEnabled(!verrou);
  Opt[0]->setEnabled(!verrou);
  Opt[1]->setEnabled(!verrou);
}

// The reading state after a save or a cancel. CmdNouveau and CmdModifie both enabled is what
// annuler() takes as "nothing is being typed". NouvelExpediteur is not touched here.
void FrmNouveau::etatConsultation() {
  CmdEcrire->setEnabled(true);
  CmdNouveau->setEnabled(true);
  // The first line is not a sender, so one item means there is nothing to delete.
  CmdSupprime->setEnabled(LstExp->count() > 1);
  CmdModifie->setEnabled(true);
  CmdEnregistre->setEnabled(false);
  CboTitre->setEnabled(false);
  setWindowTitle(kExpediteur);
  verrouiller(true);
}

QListWidgetItem* FrmNouveau::itemCoche() const {
  // Starts at 1: a tick on the first line means no default, and null is returned for it.
  for (int i = 1; i < LstExp->count(); ++i)
    if (LstExp->item(i)->checkState() == Qt::Checked) return LstExp->item(i);
  return nullptr;
}

// Gives 0 both when no line is current and on the first line; neither names a sender.
qint64 FrmNouveau::cleCourante() const {
  const QListWidgetItem* i = LstExp->currentItem();
  return i ? i->data(kRoleCle).toLongLong() : 0;
}

// Checks name, postal code, then town, and puts the focus on the first empty one. Spaces count as
// filled. The address mode calls it for the focus alone.
bool FrmNouveau::champManquant() {
  if (Txt[0]->text().isEmpty()) {
    Txt[0]->setFocus();
  } else if (Txt[5]->text().isEmpty()) {
    Txt[5]->setFocus();
  } else if (CboVille->currentText().isEmpty()) {
    CboVille->setFocus();
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Senders

void FrmNouveau::remplirListe() {
  // Held through the whole filling, as clearing, ticking and selecting would all reach the
  // handlers. The fields are therefore not refreshed: the caller runs clicListe() when it wants
  // them to follow.
  programme_ = true;
  LstExp->clear();
  auto* zero = new QListWidgetItem(texteEntreeZero());
  zero->setData(kRoleCle, qint64(0));
  zero->setFlags(zero->flags() | Qt::ItemIsUserCheckable);
  zero->setCheckState(Qt::Unchecked);
  LstExp->addItem(zero);
  QList<expediteurs::Expediteur> liste;
  try {
    liste = expediteurs::lister(donnees());
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("La liste des expéditeurs n'a pas pu être lue."), e, this);
  }
  // The default sender ends up current, or the first line without one. With three senders and the
  // second as default, the list has four lines and row 2 is current. An unreadable list looks like
  // an empty one here.
  if (!liste.isEmpty()) {
    LstExp->setCurrentRow(0);
    for (const auto& x : liste) {
      auto* i = new QListWidgetItem(x.lignes[0]);
      i->setData(kRoleCle, x.cle);
      i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
      i->setCheckState(x.defaut ? Qt::Checked : Qt::Unchecked);
      LstExp->addItem(i);
      if (x.defaut) LstExp->setCurrentItem(i);
    }
  } else {
    CmdSupprime->setEnabled(false);
  }
  // Lowered whatever it was on entry, so a caller that goes on changing items must raise it again,
  // as coche() does.
  programme_ = false;
}

// Shows the current line's sender. It stays quiet while a save rebuilds the list, before the
// dialog is shown, when there is no sender, and while a new one is being typed, whose text it
// would overwrite.
void FrmNouveau::clicListe() {
  if (remplissage_ || LstExp->count() <= 1 || DialogueActif != 1 || nouveau::NouvelExpediteur) return;
  nouveau::SaisieExpediteur = 0;
  const int r = LstExp->currentRow();
  if (r < 0) return;
  programme_ = true;
  if (r == 0) {
    viderChamps();
    Opt[0]->setChecked(true);
  } else {
    std::optional<expediteurs::Expediteur> x;
    try {
      x = expediteurs::lire(donnees(), cleCourante());
    } catch (const ErreurBase& e) {
      erreurs::signaler(QStringLiteral("L'expéditeur n'a pas pu être lu."), e, this);
    }
    // Empty when the row is gone or the read failed: the fields are then cleared, so that the
    // previous sender does not appear under this line's name.
    if (x) {
      for (int i = 0; i < 5; ++i) Txt[i]->setText(x->lignes[i]);
      Txt[5]->setText(x->codePostal);
      CboVille->setEditText(x->ville);
      Txt[6]->setText(x->pays);
      // styleCP is used directly as an index into Opt, so it has to be 0 or 1, the two values
      // enregistrer() writes.
      Opt[x->styleCP]->setChecked(true);
    } else {
      viderChamps();
    }
  }
  programme_ = false;
}

// Moves the default in three places: the ticks, the table and the default file. The former default
// is noted first, because the file comes last and its failure has to undo the other two.
void FrmNouveau::coche(QListWidgetItem* item) {
  if (LstExp->count() <= 1 || DialogueActif != 1 || !item) return;
  const bool coche = item->checkState() == Qt::Checked;
  const qint64 cle = item->data(kRoleCle).toLongLong();
  // The default as stored before this tick: what the table goes back to when the file cannot
  // follow.
  // An item unticked was the default.
  qint64 ancienne = coche ? 0 : cle;
  // If key 3 was ticked and key 5 gets the tick, item 3 is still ticked here and gives 3. If 3
  // itself is unticked, no other is found and the starting value, its own key, stands.
  for (int i = 1; i < LstExp->count(); ++i)
    if (LstExp->item(i) != item && LstExp->item(i)->checkState() == Qt::Checked)
      ancienne = LstExp->item(i)->data(kRoleCle).toLongLong();
  const QString ancienTexte = g::ExpediteurDefaut;
  // Each tick removed here would otherwise call coche() again for its line.
  programme_ = true;
  for (int i = 0; i < LstExp->count(); ++i)
    if (LstExp->item(i) != item) LstExp->item(i)->setCheckState(Qt::Unchecked);
  // Lowered before the current line changes, because clicListe() has to run on that change.
  programme_ = false;
  // The ticked line becomes the current one, which shows it.
  if (LstExp->currentItem() != item) LstExp->setCurrentItem(item);
  g::ExpediteurDefaut.clear();
  bool ecrit = true;
  try {
    if (cle != 0) {
      const auto x = expediteurs::lire(donnees(), cle);
      // Thrown so that a sender deleted meanwhile takes the same path as a database failure: told,
      // then the list is read again.
      if (!x) throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'expéditeur a été supprimé."));
      g::ExpediteurDefaut = expediteurs::texte(*x);
      // The table first: a file that says a default the table does not hold is never left.
      expediteurs::choisirDefaut(donnees(), coche ? cle : 0);
      if (coche)
        ecrit = fichiers::ecrireDefaut(g::ExpediteurDefaut, x->styleCP, this);
      else
        ecrit = fichiers::supprimerDefaut(this);
    } else if (coche) {
      // The first line ticked: no row is default any more, and the file receives an empty sender
      // with the postal code order now selected.
      expediteurs::choisirDefaut(donnees(), 0);
      ecrit = fichiers::ecrireDefaut(QString(), Opt[0]->isChecked() ? 0 : 1, this);
    } else {
      ecrit = fichiers::supprimerDefaut(this);
    }
    if (!ecrit) {
      // The file (told) still names the former default, written or not deleted: the table and
      // the ticks follow it.
      expediteurs::choisirDefaut(donnees(), ancienne);
      g::ExpediteurDefaut = ancienTexte;
      // This deletes every item, the one passed in included, so item must not be used afterwards.
      remplirListe();
      if (!itemCoche()) {
        programme_ = true;
        LstExp->item(0)->setCheckState(Qt::Checked);
        programme_ = false;
      }
      // The filling was silent, so the fields are brought in line with the restored current line
      // here.
      clicListe();
    }
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("L'expéditeur par défaut n'a pas été changé."), e, this);
    remplirListe();  // the ticks as stored
  }
}

// k is 0 for the code before the town, 1 for the code after it. The next dialog built starts from
// this value.
void FrmNouveau::choisirOrdre(int k) {
  if (programme_) return;
  // Written to Defaut.ini only with the sender's save: the file stays as it is meanwhile.
  g::StyleCPChoisi = k;
}

void FrmNouveau::nouveauExpediteur() {
  // Said before anything is typed: a database that cannot be written to takes no sender.
  if (!erreurs::modifiable(donnees(), kPasEnregistre, this)) return;
  // SaisieExpediteur keeps activation() from reloading the fields. NouvelExpediteur silences
  // clicListe() and makes enregistrer() add a row instead of changing one.
  nouveau::SaisieExpediteur = 1;
  nouveau::NouvelExpediteur = true;
  CboTitre->setEnabled(true);
  viderChamps();
  setWindowTitle(QStringLiteral("  Nouvel expéditeur"));
  verrouiller(false);
  // Disabling CmdNouveau and CmdModifie also tells annuler() that a cancel must return to reading
  // and not close the dialog.
  for (Bouton_Tesk_XP* b : {CmdModifie, CmdNouveau, CmdEcrire, CmdSupprime}) b->setEnabled(false);
  CmdEnregistre->setEnabled(true);
  Txt[0]->setFocus();
}

void FrmNouveau::modifierExpediteur() {
  nouveau::NouvelExpediteur = false;
  CboTitre->setEnabled(true);
  // Covers both no current line (-1) and the first line (0), which holds no sender to change.
  if (LstExp->currentRow() < 1) {
    dialogues::information(QStringLiteral("Sélectionnez l'adresse à modifier !"), {}, this);
    return;
  }
  if (!erreurs::modifiable(donnees(), kPasEnregistre, this)) return;
  // The save writes to this key, whatever line is current by then.
  cleModifiee_ = cleCourante();
  verrouiller(false);
  CmdEcrire->setEnabled(false);
  Img->hide();
  for (Bouton_Tesk_XP* b : {CmdNouveau, CmdSupprime, CmdModifie}) b->setEnabled(false);
  CmdEnregistre->setEnabled(true);
  setWindowTitle(QStringLiteral("  Modification d'adresse expéditeur"));
}

// In address mode the fields go through the contact dialog and this dialog stays open. In sender
// mode a new sender is added and the dialog closes, while a modified one is written and the dialog
// returns to reading.
void FrmNouveau::enregistrer() {
  if (!verifierSeparateurs(this)) return;
  if (!modeExpediteur()) {
    // A new address becomes a contact; a database that cannot take it is said before any question.
    if (!enveloppe::peutAjouterContact(this)) return;
    // Here an incomplete address may go on if the user agrees; a refusal puts the focus on the
    // first empty field. A sender gets no such choice further down.
    if (Txt[0]->text().isEmpty() || Txt[5]->text().isEmpty() || CboVille->currentText().isEmpty()) {
      if (dialogues::message(QStringLiteral("Plusieurs champs importants ne sont pas renseignés.\nVoulez-vous continuer ?"),
                             dialogues::Icone::Information, dialogues::Boutons::OuiNon, {}, this) != dialogues::Reponse::Oui) {
        champManquant();
        return;
      }
    }
    // Run on the contact dialog to start it with what was typed here. The seven Txt correspond by
    // index; the town and the order are copied apart.
    const auto preparer = [this](FrmNewMod* d) {
      for (int i = 0; i < 7; ++i) d->Txt[i]->setText(Txt[i]->text());
      d->CboVille->setEditText(CboVille->currentText());
      d->Opt[Opt[0]->isChecked() ? 0 : 1]->setChecked(true);
      d->CmdEnregistre->setEnabled(false);
    };
    // Other than 0, the contact was kept: its fields may have been changed in that dialog, so they
    // are copied back from the record buffer. Enregistrer is then disabled until nouvelle(), so
    // the same address is not added twice.
    if (enveloppe::saisirContact(this, preparer) != 0) {
      CmdEnregistre->setEnabled(false);
      const QString lignes[5] = {g::Adr1Fiche, g::Adr2Fiche, g::Adr3Fiche, g::Adr4Fiche, g::Adr5Fiche};
      for (int i = 0; i < 5; ++i) Txt[i]->setText(lignes[i]);
      Txt[5]->setText(g::CodePostalFiche);
      CboVille->setEditText(g::VilleFiche);
      Txt[6]->setText(g::PaysFiche);
      Opt[g::StyleCPFiche == 1 ? 1 : 0]->setChecked(true);
    }
    systeme::laisserPasser();
    return;
  }

  if (champManquant()) {
    // The focus is on the first empty one: the message must not take it away for good.
    QWidget* champ = QApplication::focusWidget();
    dialogues::information(QStringLiteral("Un ou plusieurs champs indispensables ne sont pas renseignés."), {}, this);
    if (champ) champ->setFocus();
    return;
  }
  // Said before the question: a database that cannot be written to takes no sender (it may have
  // become so since the typing began).
  if (!erreurs::modifiable(donnees(), kPasEnregistre, this)) return;
  expediteurs::Expediteur x;
  for (int i = 0; i < 5; ++i) x.lignes[i] = Txt[i]->text();
  x.codePostal = Txt[5]->text();
  x.ville = CboVille->currentText();
  x.pays = Txt[6]->text();
  x.styleCP = Opt[0]->isChecked() ? 0 : 1;

  if (nouveau::NouvelExpediteur) {
    const bool defaut = dialogues::question(QStringLiteral("Enregistrer cet expéditeur par défaut ?"), {}, this);
    // Read before the new row is added, so that the table can return to it if the file cannot be
    // written; 0 means there was no default.
    const QListWidgetItem* ancien = itemCoche();
    const qint64 ancienne = ancien ? ancien->data(kRoleCle).toLongLong() : 0;
    try {
      expediteurs::ajouter(donnees(), x, defaut);
    } catch (const ErreurBase& e) {
      erreurs::signaler(kEchecExpediteur, e, this);
      return;  // the typed sender stays in the fields
    }
    afficherAdresseSaisie(true);
    if (defaut && !fichiers::ecrireDefaut(g::ExpediteurDefaut, x.styleCP, this)) {
      // The file (told) still names the former default: so does the table.
      try {
        expediteurs::choisirDefaut(donnees(), ancienne);
      } catch (const ErreurBase& e) {
        erreurs::signaler(QStringLiteral("L'expéditeur par défaut n'a pas été changé."), e, this);
      }
    }
    close();
    return;
  }

  x.cle = cleModifiee_;
  try {
    // Key 0 names no row, so it is treated like a sender that has been deleted. On failure the
    // dialog stays in modification with the typed text.
    if (x.cle == 0) throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'expéditeur a été supprimé."));
    expediteurs::modifier(donnees(), x);
  } catch (const ErreurBase& e) {
    erreurs::signaler(kEchecExpediteur, e, this);
    return;
  }
  // Holds clicListe() back until the list is rebuilt and the default read again; it is then called
  // once, at the end.
  remplissage_ = true;
  etatConsultation();
  remplirListe();
  // The sender just changed may be the default, so the file and the envelope are given the
  // default's text again, whichever sender was modified. Without a default, neither is touched.
  if (QListWidgetItem* i = itemCoche()) {
    try {
      if (const auto d = expediteurs::lire(donnees(), i->data(kRoleCle).toLongLong())) {
        g::ExpediteurDefaut = expediteurs::texte(*d);
        fichiers::ecrireDefaut(g::ExpediteurDefaut, d->styleCP, this);
        if (FrmPlivane* p = FrmPlivane::existe()) p->afficherExpediteur(g::ExpediteurDefaut, d->styleCP);
      }
    } catch (const ErreurBase& e) {
      erreurs::signaler(QStringLiteral("L'expéditeur par défaut n'a pas pu être relu."), e, this);
    }
  }
  remplissage_ = false;
  // The rebuilt list has the default as its current line, or the first line without one, so the
  // fields may show another sender than the one just saved.
  clicListe();
}

void FrmNouveau::supprimerExpediteur() {
  QListWidgetItem* item = LstExp->currentItem();
  if (!item || LstExp->currentRow() < 1) {
    dialogues::information(QStringLiteral("Sélectionnez l'adresse à supprimer !"), {}, this);
    return;
  }
  const qint64 cle = cleCourante();
  if (!erreurs::modifiable(donnees(), QStringLiteral("L'expéditeur ne peut pas être supprimé."), this)) return;
  if (!dialogues::questionNon(QStringLiteral("Supprimer ") + item->text(), {}, this)) return;
  // Read before the deletion, since the row is gone when the text is compared with the envelope's
  // sender below.
  QString texte;
  try {
    if (const auto x = expediteurs::lire(donnees(), cle)) texte = expediteurs::texte(*x);
    expediteurs::supprimer(donnees(), cle);
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("L'expéditeur n'a pas été supprimé."), e, this);
    return;
  }
  if (item->checkState() == Qt::Checked) fichiers::supprimerDefaut(this);
  // The envelope loses its sender only when it was this one.
  if (!texte.isEmpty() && texte == g::ExpediteurDefaut) {
    g::ExpediteurDefaut.clear();
    if (FrmPlivane* p = FrmPlivane::existe()) p->EtqE->setCaption(QString());
  }
  // Removing the current item moves the selection and would load a neighbour. takeItem() hands the
  // item over, so it is deleted here, and no line stays current: Modifier and Supprimer then ask
  // for a choice.
  programme_ = true;
  delete LstExp->takeItem(LstExp->row(item));
  LstExp->setCurrentRow(-1);
  programme_ = false;
  viderChamps();
  if (LstExp->count() <= 1) CmdSupprime->setEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Both modes

void FrmNouveau::ecrire() {
  // Any comment of the previous envelope is dropped first, even if the address is then refused and
  // the dialog stays open.
  plivane::CommentaireEnveloppe.clear();
  FrmPlivane* p = FrmPlivane::existe();
  if (p) p->LblCom->hide();
  if (!verifierSeparateurs(this)) return;
  const bool expediteur = modeExpediteur();
  afficherAdresseSaisie(expediteur);
  // Only an address is refused when empty; a sender may be, as the first line of the list means an
  // envelope without one.
  if (!expediteur && adresse::FormaterAdresse(g::AdresseCourante, 1).isEmpty()) {
    if (p) p->viderAdresse();
    dialogues::information(QStringLiteral("Ecrivez une adresse, ou bien annulez."), {}, this);
    return;
  }
  if (!expediteur && p) p->centrerAdresse();
  close();
}

void FrmNouveau::annuler() {
  // Closes at once in address mode or while reading. During typing the two buttons are disabled,
  // so a first cancel only goes back to reading and a second one closes.
  if (!modeExpediteur() || (CmdNouveau->isEnabled() && CmdModifie->isEnabled())) {
    close();
    return;
  }
  etatConsultation();
  // Back to the empty title without a title choice: the name line keeps its text.
  CboTitre->setCurrentIndex(0);
  // Must precede clicListe(), which returns at once while this is true and would leave the
  // abandoned text in the fields.
  nouveau::NouvelExpediteur = false;
  // The fields show the stored sender again.
  clicListe();
}

void FrmNouveau::nouvelle() {
  // A successful save of an address disabled this button; starting a new address makes saving
  // possible again. The postal code order is kept from one address to the next.
  CmdEnregistre->setEnabled(true);
  for (QLineEdit* t : Txt) t->clear();
  CboVille->setCurrentIndex(-1);
  CboVille->setEditText(QString());
  CboTitre->setCurrentIndex(-1);
  CboTitre->setEditText(QString());
}
