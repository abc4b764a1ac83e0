/*
 * Runs the alert editor, a modal window over the tables of people, event types and alerts.
 * noeudClic loads the clicked tree item into the fields and leaves in ModeAlerte and cleChargee_
 * what CmdEnrAlerte_Click needs to choose between adding and updating. After a change to people or
 * alerts, RemplirTVA reads the tree again and empties the fields, so no key of a vanished row
 * stays loaded. EtapeSuppression and EtapeReinscription split one command into two clicks, with
 * check boxes in the tree between them. The start options follow a path of their own, through
 * Alarme.ini and the session's start entry.
 */
#include "alerts/frmoptionsulbo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <tuple>

#include "alerts/alarme.h"
#include "alerts/echeances.h"
#include "common/age.h"
#include "common/compagnons.h"
#include "common/fichierschemin.h"
#include "common/fiche.h"
#include "common/globals.h"
#include "entry/fichecontact.h"
#include "entry/frmnewmod.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/arbre.h"
#include "mainwindow/frmcontact.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
// The one editor there can be. The constructor sets it and the destructor clears it, so existe()
// gives a null pointer whenever no window is alive.
FrmOptionsUlbo* g_instance = nullptr;

const QString LF = QStringLiteral("\n");
const QString kAlertes = QStringLiteral("Alertes");
const QString kIncomplet = QStringLiteral("Un élément n'est pas renseigné !");
const QColor kFondPersonne(242, 213, 70);   // &H46D5F2
const QColor kFondAlerte(255, 245, 179);    // &HB3F5FF
const QColor kTexteAlerte(192, 0, 0);       // &HC0
const QColor kFond(223, 229, 238);

using dialogues::Icone;

void info(const QString& texte, const QString& titre, QWidget* w) {
  dialogues::message(texte, Icone::Information, dialogues::Boutons::OK, titre, w);
}

// Like the builders that follow, it hands the control to its parent, which deletes it, and places
// it by a fixed rectangle: there is no layout to move neighbours when a text or a size changes.
QLabel* etiquette(QWidget* parent, const char* nom, const QString& texte, const QRect& r, bool gras = false) {
  auto* l = new QLabel(texte, parent);
  l->setObjectName(QLatin1String(nom));
  l->setGeometry(r);
  l->setWordWrap(true);
  if (gras) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

Bouton_Tesk_XP* bouton(QWidget* parent, const char* nom, const QString& texte, const QRect& r) {
  auto* b = new Bouton_Tesk_XP(texte, parent);
  b->setObjectName(QLatin1String(nom));
  b->setGeometry(r);
  return b;
}

QCheckBox* caseACocher(QWidget* parent, const char* nom, const QString& texte, const QRect& r) {
  auto* c = new QCheckBox(texte, parent);
  c->setObjectName(QLatin1String(nom));
  c->setGeometry(r);
  return c;
}

// C cannot be deduced from the arguments, so each call names it, as in liste<ComboTypes>.
template <typename C>
C* liste(QWidget* parent, const char* nom, const QRect& r) {
  auto* c = new C(parent);
  c->setObjectName(QLatin1String(nom));
  c->setGeometry(r);
  return c;
}

HLBPanel* panneau(QWidget* parent, const QRect& r, const QString& legende = {}) {
  auto* p = new HLBPanel(parent);
  p->setGeometry(r);
  p->setCouleurs(QColor(196, 208, 224), QColor(238, 241, 246));
  p->setCouleurTexte(QColor(30, 50, 90));
  p->setCaption(legende);
  // The panel draws its caption in bold; the controls on it keep the window's plain font.
  QFont f = p->font();
  f.setBold(false);
  f.setPointSizeF(8.5);
  p->setFont(f);
  return p;
}

// The event type of this name: each entry compared whole, exactly, blanks around aside.
int indexType(const QComboBox* c, const QString& nom) {
  // Both sides are trimmed: a stored "Fête " answers to "Fête". When two entries share a name the
  // first in the list wins, and -1 means that none has it.
  const QString t = nom.trimmed();
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).trimmed() == t) return i;
  return -1;
}

// The date of an alert as the tree shows it: jj/mm for an annual one, jj/mm/aaaa otherwise.
QString texteDate(const QDate& d, bool annuelle) {
  // An invalid date gives an empty text, so an alert whose date cannot be read still appears in
  // the tree, with nothing after its dash.
  return d.toString(annuelle ? QStringLiteral("dd/MM") : QStringLiteral("dd/MM/yyyy"));
}

// The year stored with an annual alert: the current one, or for a 29 February in a year that
// lacks it the last year that had one (a stored date is a real date).
int anneeAnnuelle(int jour, int mois, int annee) {
  while (!QDate(annee, mois, jour).isValid() && annee > 1) --annee;
  // For 29/02 in 2026 the loop passes 2025 and stops at 2024. The caller has already tried the day
  // and month in 2000, so a year that has them is found; without that check 31/04 would run down
  // to year 1.
  return annee;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Small controls

void ComboTypes::showPopup() {
  // Called before the list opens, so that a type just typed is already among the entries shown.
  if (avantOuverture) avantOuverture();
  QComboBox::showPopup();
}

void ArbreAlertes::mousePressEvent(QMouseEvent* e) {
  // The item and its box are noted before Qt sees the press. mouseReleaseEvent compares with them
  // to know whether the click stayed on one item and whether its box has changed since.
  presse_ = itemAt(e->position().toPoint());
  etatPresse_ = presse_ ? presse_->data(0, Qt::CheckStateRole) : QVariant();
  g::BoutonSouris = e->button() == Qt::RightButton ? 2 : 1;
  QTreeWidget::mousePressEvent(e);
}

void ArbreAlertes::mouseReleaseEvent(QMouseEvent* e) {
  // Qt's own handling comes first because it may turn the box over. Were the test below made
  // before it, a click on the box would be turned over here and then back again by Qt.
  QTreeWidget::mouseReleaseEvent(e);
  QTreeWidgetItem* n = itemAt(e->position().toPoint());
  // Released on another item or on empty ground, the press counts as no click.
  if (!n || n != presse_) return;
  presse_ = nullptr;
  if (casesAffichees) {
    // A click on the text (not on the box, which Qt turned over already) turns the mark over.
    if (n->data(0, Qt::CheckStateRole) == etatPresse_)
      n->setCheckState(0, n->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    return;
  }
  // Made current for the right button too: the context menu's commands find their target through
  // noeudSelectionne.
  setCurrentItem(n);
  // Last on purpose: the receiver may refill the tree, which deletes n.
  Q_EMIT noeudClique(n, e->button() == Qt::RightButton ? 2 : 1);
}

// ---------------------------------------------------------------------------------------
// Opening and closing

FrmOptionsUlbo* FrmOptionsUlbo::existe() { return g_instance; }

FrmOptionsUlbo* FrmOptionsUlbo::charger(QWidget* parent) {
  if (!g_instance) {
    // The result of new is not kept, as the constructor stores it in g_instance. chargement
    // follows at once, and later calls return the same window without loading it again.
    new FrmOptionsUlbo(parent);
    g_instance->chargement();
  }
  return g_instance;
}

// Deleting a null pointer does nothing, so this may be called when no editor is open. The
// destructor resets g_instance.
void FrmOptionsUlbo::decharger() { delete g_instance; }

// exec returns only when the window closes, and the window is then destroyed: the next opening
// builds it anew and reads the database again.
void FrmOptionsUlbo::montrer(QWidget* parent) {
  FrmOptionsUlbo* f = charger(parent);
  f->exec();
  decharger();
}

FrmOptionsUlbo::FrmOptionsUlbo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::FramelessWindowHint) {
  g_instance = this;
  setObjectName(QStringLiteral("FrmOptionsUlbo"));
  setWindowTitle(kAlertes);
  construire();
  // Placed by us: left to the window manager, Qt would not learn where the editor lies (the
  // window behind it is hidden at once) and would open its lists and boxes from (0, 0).
  centrerSurEcran(this);
}

// Repeats the closing work of fermer, because decharger can delete the window without fermer
// having run.
FrmOptionsUlbo::~FrmOptionsUlbo() {
  EtapeReinscription = 0;
  Data.fermer();
  if (g_instance == this) g_instance = nullptr;
}

void FrmOptionsUlbo::fermer() {
  EtapeReinscription = 0;
  Data.fermer();
  // Rejected on every way out, after saved options as well, so the result of exec does not tell
  // whether something was saved.
  done(QDialog::Rejected);
}

void FrmOptionsUlbo::reject() {
  // Escape does what "Annuler" does.
  fermer();
}

void FrmOptionsUlbo::construire() {
  setFixedSize(760, 510);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kFond);
  setPalette(p);

  barre = new QMenuBar(this);
  barre->setObjectName(QStringLiteral("barre"));
  barre->setGeometry(0, 0, 760, 22);
  auto action = [this](const char* nom, const QString& texte) {
    QAction* a = barre->addAction(texte);
    a->setObjectName(QLatin1String(nom));
    return a;
  };
  mnuExpl = action("mnuExpl", QStringLiteral("Explications"));
  mnuAlertes = action("mnuAlertes", QStringLiteral("Recherche manuelle d'alertes"));
  mnuReinscrire = action("mnuReinscrire", QStringLiteral("Réinscrire un contact supprimé"));
  mnuLisez = action("mnuLisez", QStringLiteral("Lisez moi"));
  // This menu is not in the bar: noeudClic opens it at the mouse pointer after fitting its entries
  // to the item clicked.
  mnuInvOp = new QMenu(QStringLiteral("Inv"), this);
  mnuInvOp->setObjectName(QStringLiteral("mnuInvOp"));
  mnuSupp = mnuInvOp->addAction(QStringLiteral("Supprimer"));
  mnuSupp->setObjectName(QStringLiteral("mnuSupp"));
  mnumodifier = mnuInvOp->addAction(QStringLiteral("Modifier ce contact"));
  mnumodifier->setObjectName(QStringLiteral("mnumodifier"));

  // Title band.
  HLBPanel* titre = panneau(this, {0, 22, 760, 30}, QStringLiteral("Alertes d'évènements"));
  titre->setCouleurs(QColor(48, 126, 173), QColor(120, 170, 210));
  titre->setCouleurTexte(Qt::white);
  QFont ft = titre->font();
  ft.setPointSize(12);
  ft.setBold(true);
  titre->setFont(ft);

  // Left: the people and their alerts.
  HLBPanel* gauche = panneau(this, {6, 58, 300, 446});
  etiquette(gauche, "LblNouveau", QStringLiteral("Nouveau Contact pour Alerte"), {8, 4, 284, 18}, true);
  CmdContatct = bouton(gauche, "CmdContatct", QStringLiteral("Apparaitre dans la liste des Contacts"), {8, 24, 284, 26});
  CmdContactAlerte = bouton(gauche, "CmdContactAlerte", QStringLiteral("Apparaitre uniquement dans la liste des alertes"),
                            {8, 54, 284, 26});
  TVA = new ArbreAlertes(gauche);
  TVA->setObjectName(QStringLiteral("TVA"));
  TVA->setGeometry(8, 88, 284, 350);
  TVA->setHeaderHidden(true);
  TVA->setRootIsDecorated(true);
  TVA->setUniformRowHeights(true);

  // Middle: deletion, filter and count.
  HLBPanel* milieu = panneau(this, {312, 58, 126, 446});
  CmdSupprimer = bouton(milieu, "CmdSupprimer", QStringLiteral(" Supprimer Contact ou Alerte"), {6, 88, 114, 44});
  ChkAlSeul = caseACocher(milieu, "ChkAlSeul", QString(), {6, 150, 18, 18});
  LblCD = etiquette(milieu, "LblCD", QStringLiteral(" Cocher pour ne voir que les alertes"), {26, 146, 96, 48});
  LblAlerte = etiquette(milieu, "LblAlerte", QString(), {6, 210, 114, 80});
  LblAlerte->setAlignment(Qt::AlignCenter);
  QFont fa = LblAlerte->font();
  fa.setBold(true);
  LblAlerte->setFont(fa);

  // Right: the fields of one alert.
  HLBPanel* droite = panneau(this, {444, 58, 310, 326});
  // Builds the two help rows in one loop. y serves as position and as the mark of the first row: 4
  // is "Nouvel évènement", anything else "Modifier évènement".
  for (const auto& [nom, aide, texte, y] :
       {std::tuple{"LblNouvel", "LblNouvelAide", QStringLiteral("cliquer sur le nom du contact"), 4},
        std::tuple{"LblModifier", "LblModifierAide", QStringLiteral("cliquer sur l'évènement concerné"), 22}}) {
    QLabel* t = etiquette(droite, nom, y == 4 ? QStringLiteral(" Nouvel évènement") : QStringLiteral(" Modifier évènement"),
                          {4, y, 136, 18}, true);
    t->setWordWrap(false);
    QLabel* a = etiquette(droite, aide, texte, {140, y, 168, 18});
    a->setWordWrap(false);
    QFont fa = a->font();
    fa.setItalic(true);
    fa.setPointSizeF(7.5);
    a->setFont(fa);
  }
  QLabel* remplir =
      etiquette(droite, "LblRemplir", QStringLiteral("REMPLIR  LES  CHAMPS ET  ENREGISTRER"), {8, 44, 294, 18}, true);
  remplir->setAlignment(Qt::AlignCenter);
  etiquette(droite, "LblTitreContact", QStringLiteral("Contact"), {8, 70, 80, 20});
  LblContact = etiquette(droite, "LblContact", QString(), {90, 68, 212, 22}, true);
  LblContact->setAutoFillBackground(true);
  LblContact->setWordWrap(false);
  etiquette(droite, "LblTitreEvenement", QStringLiteral("Evènement"), {8, 98, 80, 20});
  CboE = liste<ComboTypes>(droite, "CboE", {90, 96, 180, 24});
  CboE->setEditable(true);
  // Enter must not add the typed text by itself: an entry needs its database key as item data, and
  // enregistrerType adds it with that key.
  CboE->setInsertPolicy(QComboBox::NoInsert);
  CmdEnrTypeAlerte = bouton(droite, "CmdEnrTypeAlerte", QStringLiteral("?"), {276, 96, 26, 24});
  etiquette(droite, "LblTitreDate", QStringLiteral("Date de l'évènement"), {8, 128, 200, 20});
  CboJ = liste<QComboBox>(droite, "CboJ", {8, 148, 50, 24});
  CboM = liste<QComboBox>(droite, "CboM", {62, 148, 130, 24});
  CboA = liste<QComboBox>(droite, "CboA", {196, 148, 70, 24});
  ChkAlAn = caseACocher(droite, "ChkAlAn", QString(), {8, 180, 18, 18});
  ChkAlAn->setChecked(true);
  LblAl = etiquette(droite, "LblAl", QString(), {28, 176, 274, 34});
  ChkUlbo = caseACocher(droite, "ChkUlbo", QStringLiteral("Indiquer âge dans l'alerte (si DDN renseignée)"),
                        {8, 212, 294, 20});
  ChkGA = caseACocher(droite, "ChkGA", QStringLiteral("Générer une alerte"), {8, 234, 294, 20});
  ChkGA->setChecked(true);
  etiquette(droite, "LblDebut", QStringLiteral("Début de l'alerte avant la date concernée (en jours) "), {8, 260, 200, 34});
  cboAlerte = liste<QComboBox>(droite, "cboAlerte", {212, 264, 56, 24});
  CmdEnrAlerte = bouton(droite, "CmdEnrAlerte", QStringLiteral("Enregistrer"), {180, 296, 122, 26});

  // Bottom right: the start options.
  HLBPanel* options = panneau(this, {444, 390, 310, 80}, QString());
  etiquette(options, "LblOptions", QStringLiteral("OPTIONS"), {8, 2, 100, 18}, true);
  ChkDW = caseACocher(options, "ChkDW", QStringLiteral(" Activer à l'ouverture de session"), {8, 20, 294, 20});
  ChkDP = caseACocher(options, "ChkDP", QStringLiteral(" Activer au lancement du programme"), {8, 40, 294, 20});
  QLabel* note = etiquette(options, "LblManuelle", QStringLiteral("Recherche manuelle toujours (menu)"), {8, 60, 294, 18});
  QFont fi = note->font();
  fi.setItalic(true);
  note->setFont(fi);
  CmdEnregistre = bouton(this, "CmdEnregistre", QStringLiteral("Enregistrer les options / Quitter"), {444, 476, 220, 28});
  CmdQuitte = bouton(this, "CmdQuitte", QStringLiteral("Annuler"), {670, 476, 84, 28});

  // Commands.
  connect(mnuExpl, &QAction::triggered, this, [this] { mnuExpl_Click(); });
  connect(mnuAlertes, &QAction::triggered, this, [this] { mnuAlertes_Click(); });
  connect(mnuReinscrire, &QAction::triggered, this, [this] { mnuReinscrire_Click(); });
  connect(mnuLisez, &QAction::triggered, this, [this] { mnuLisez_Click(); });
  connect(mnuSupp, &QAction::triggered, this, [this] { mnuSupp_Click(); });
  connect(mnumodifier, &QAction::triggered, this, [this] { mnumodifier_Click(); });
  connect(TVA, &ArbreAlertes::noeudClique, this, [this](QTreeWidgetItem* n, int b) { noeudClic(n, b); });
  connect(CmdContatct, &Bouton_Tesk_XP::clicked, this, [this] { CmdContatct_Click(); });
  connect(CmdContactAlerte, &Bouton_Tesk_XP::clicked, this, [this] { CmdContactAlerte_Click(); });
  connect(CmdSupprimer, &Bouton_Tesk_XP::clicked, this, [this] { CmdSupprimer_Click(); });
  connect(ChkAlSeul, &QCheckBox::clicked, this, [this] { ChkAlSeul_Click(); });
  // clicked, unlike toggled, is not sent when the code calls setChecked. That is why chargement
  // and noeudClic call ChkAlAn_Click themselves after setting the box.
  connect(ChkAlAn, &QCheckBox::clicked, this, [this] { ChkAlAn_Click(); });
  connect(CmdEnrTypeAlerte, &Bouton_Tesk_XP::clicked, this, [this] { CmdEnrTypeAlerte_Click(); });
  connect(CmdEnrAlerte, &Bouton_Tesk_XP::clicked, this, [this] { CmdEnrAlerte_Click(); });
  connect(CmdEnregistre, &Bouton_Tesk_XP::clicked, this, [this] { CmdEnregistre_Click(); });
  connect(CmdQuitte, &Bouton_Tesk_XP::clicked, this, [this] { fermer(); });
  CboE->avantOuverture = [this] { enregistrerType(); };
  // Watched on the combo box and on its text field, since the Delete key may arrive at either.
  CboE->installEventFilter(this);
  CboE->lineEdit()->installEventFilter(this);
}

void FrmOptionsUlbo::chargement() {
  // The start options as the file holds them now (the alert tool may have changed the theme).
  if (const auto o = alarme::lire()) {
    g::DemarrageWindows = o->demarrageWindows;
    g::DemarrageProgramme = o->demarrageProgramme;
    g::AspectAlerte = o->aspectAlerte;
  }
  // Data needs its file before the queries of lireTypes and RemplirTVA below.
  Data.setFichier(g::fichierBase());
  lireTypes(QStringLiteral("Les types d'évènements n'ont pas été lus."));
  RemplirTVA();
  // Starts at 0, an alert on the day itself, so here the index equals the value.
  for (int i = 0; i <= 31; ++i) cboAlerte->addItem(QString::number(i));
  // Day 1 stands at index 0, and January likewise below. choisirJourMois, noeudClic and
  // CmdEnrAlerte_Click convert by adding or taking one, so neither list may get a blank first
  // entry.
  for (int i = 1; i <= 31; ++i) CboJ->addItem(QString::number(i));
  const int annee = echeances::aujourdhui().year();
  for (int i = 0; i < 5; ++i) CboA->addItem(QString::number(annee + i));
  for (const char* m : {"JANVIER", "FEVRIER", "MARS", "AVRIL", "MAI", "JUIN", "JUILLET", "AOUT", "SEPTEMBRE",
                        "OCTOBRE", "NOVEMBRE", "DECEMBRE"})
    CboM->addItem(QLatin1String(m));
  // A combo box selects its first entry as soon as it gets one; set back to -1, the fields start
  // empty and saving refuses them until they are chosen.
  CboJ->setCurrentIndex(-1);
  CboM->setCurrentIndex(-1);
  CboA->setCurrentIndex(-1);
  cboAlerte->setCurrentIndex(-1);
  ChkDW->setChecked(g::DemarrageWindows == 1);
  ChkDP->setChecked(g::DemarrageProgramme == 1);
  // Brings the label, the year list and the age box in line with the annual box, which construire
  // ticked without running this handler.
  ChkAlAn_Click();
  EtapeSuppression = 0;
}

void FrmOptionsUlbo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Once per window: hiding and showing it again does not repeat the activation.
  // CmdContatct_Click, which needs it a second time, calls Activation directly.
  if (activationFaite_) return;
  activationFaite_ = true;
  // After the window is on screen, as the activation of the Windows form ran.
  QMetaObject::invokeMethod(this, [this] { Activation(); }, Qt::QueuedConnection);
}

void FrmOptionsUlbo::Activation() {
  if (FrmContact* f = FrmContact::existe()) f->hide();
  if (FrmPlivane* f = FrmPlivane::existe()) f->hide();
  importerCarnet();
}

// ---------------------------------------------------------------------------------------
// The tree

QList<QTreeWidgetItem*> FrmOptionsUlbo::noeuds() const {
  // Two levels are enough, as alerts have no children. Each person comes just before its own
  // alerts, and the deletion of ticked items goes through them in that order.
  QList<QTreeWidgetItem*> l;
  for (int i = 0; i < TVA->topLevelItemCount(); ++i) {
    QTreeWidgetItem* p = TVA->topLevelItem(i);
    l << p;
    for (int j = 0; j < p->childCount(); ++j) l << p->child(j);
  }
  return l;
}

QTreeWidgetItem* FrmOptionsUlbo::noeudSelectionne() const { return TVA->currentItem(); }

// Setting cleChargee_ to 0 is what makes CmdEnrAlerte_Click refuse to save until an item is
// clicked again. The days of warning and the check boxes keep their state, ready for the next
// alert.
void FrmOptionsUlbo::viderChamps() {
  LblContact->clear();
  cleChargee_ = 0;
  CboE->setCurrentIndex(-1);
  CboE->setEditText(QString());
  CboJ->setCurrentIndex(-1);
  CboM->setCurrentIndex(-1);
  CboA->setCurrentIndex(-1);
}

void FrmOptionsUlbo::RemplirTVA() {
  TVA->setUpdatesEnabled(false);
  TVA->clear();
  // The new items have no check boxes, so the tree goes back to plain clicks; left true, noeudClic
  // would ignore them.
  TVA->casesAffichees = false;
  // n counts every available person, even those the filter hides, and i the alerts put in the
  // tree. With ten people, two of whom share three alerts, the label reads 3 on 10 whether or not
  // the filter is on.
  int n = 0, i = 0;
  try {
    struct LigneAlerte {
      qint64 id;
      QString texte;
    };
    QHash<qint64, QList<LigneAlerte>> parPersonne;
    {
      // All alerts are read in one query and grouped by person, rather than one query per person.
      // The block ends this query before the next one starts.
      QSqlQuery q = Data.requete(QStringLiteral(
          "SELECT ListeAlerte.ID, ListeAlerte.Nom, ListeAlerte.\"Date\", ListeAlerte.Annuelle, Alerte.Type_alerte "
          "FROM ListeAlerte INNER JOIN Alerte ON Alerte.ID = ListeAlerte.Alerte "
          "WHERE Alerte.Disponible=True ORDER BY ListeAlerte.Nom, ListeAlerte.ID"));
      while (Connexion::suivante(q)) {
        const QDate d = Connexion::versDate(q.value(2));
        parPersonne[q.value(1).toLongLong()].append(
            {q.value(0).toLongLong(),
             q.value(4).toString() + QStringLiteral(" - ") + texteDate(d, Connexion::versBooleen(q.value(3)))});
      }
    }
    QSqlQuery q = Data.requete(QStringLiteral("SELECT ID, Nom, DDN FROM Listecoal WHERE Disponible=True ORDER BY ID"));
    QList<QTreeWidgetItem*> racines;
    const QIcon imagePersonne = style()->standardIcon(QStyle::SP_DirHomeIcon);
    const QIcon imageAlerte = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    while (Connexion::suivante(q)) {
      const qint64 id = q.value(0).toLongLong();
      const QString ddn = q.value(2).toString();
      // value() gives an empty list for a person without alerts and adds nothing to the hash.
      const auto alertes = parPersonne.value(id);
      ++n;
      if (alertes.isEmpty() && ChkAlSeul->isChecked()) continue;
      const QString nom = q.value(1).toString().toUpper();
      QString texte = nom;
      if (!ddn.isEmpty()) texte += QStringLiteral("    (DDN : ") + ddn + QLatin1Char(')');
      auto* p = new QTreeWidgetItem(QStringList{texte});
      // The name alone is kept beside the displayed text, which may end with the birth date;
      // noeudClic shows this one in the contact field.
      p->setData(0, RoleNom, nom);
      p->setData(0, RoleCle, id);
      p->setData(0, RoleGenre, Personne);
      p->setData(0, RoleDDN, ddn);
      p->setIcon(0, imagePersonne);
      if (!alertes.isEmpty()) p->setBackground(0, kFondPersonne);
      for (const LigneAlerte& a : alertes) {
        auto* c = new QTreeWidgetItem(p, QStringList{a.texte});
        c->setData(0, RoleCle, a.id);
        c->setData(0, RoleGenre, Alerte);
        c->setIcon(0, imageAlerte);
        c->setBackground(0, kFondAlerte);
        c->setForeground(0, kTexteAlerte);
        ++i;
      }
      racines << p;
    }
    TVA->addTopLevelItems(racines);
    // Done only now, because an item can be expanded only once it belongs to a tree.
    for (QTreeWidgetItem* p : racines) p->setExpanded(true);
  } catch (const ErreurBase& e) {
    // Painting has to be switched on again on this way out too, or the tree would stay frozen. It
    // is empty by now, so fields and count are emptied with it.
    TVA->setUpdatesEnabled(true);
    viderChamps();
    LblAlerte->clear();
    erreurs::signaler(QStringLiteral("La liste des alertes n'a pas été lue."), e, this);
    return;
  }
  TVA->setUpdatesEnabled(true);
  viderChamps();
  LblAlerte->setText(QStringLiteral("%1 alerte(s) enregistrée(s) sur %2 contact(s)").arg(i).arg(n));
}

void FrmOptionsUlbo::ChkAlSeul_Click() {
  LblCD->setText(ChkAlSeul->isChecked() ? QStringLiteral(" Décocher pour voir tous les contacts")
                                        : QStringLiteral(" Cocher pour ne voir que les alertes"));
  systeme::laisserPasser();
  RemplirTVA();
}

// Proposes the birthday as the day of a new alert. An empty or unreadable birth date leaves both
// lists without a choice.
void FrmOptionsUlbo::choisirJourMois(const QString& date) {
  const QDate d = age::lireDate(date);
  CboJ->setCurrentIndex(d.isValid() ? d.day() - 1 : -1);
  CboM->setCurrentIndex(d.isValid() ? d.month() - 1 : -1);
}

void FrmOptionsUlbo::choisirAnnee(int annee) {
  // In 2026 the list runs from 2026 to 2030: 2028 is found at index 2, while 2023 gives -1, which
  // qMax turns into index 0, the current year.
  const QString t = QString::number(annee);
  // The list keeps its five years, this one and the four next: a year outside them (a past
  // one-off alert, the year an annual alert was stored in) shows this year, so that no alert
  // is saved into the past.
  CboA->setCurrentIndex(qMax(0, CboA->findText(t)));
}

void FrmOptionsUlbo::noeudClic(QTreeWidgetItem* noeud, int bouton) {
  // While check boxes are shown a click only marks an item, so the fields stay as they are.
  if (!noeud || TVA->casesAffichees) return;
  const qint64 cle = noeud->data(0, RoleCle).toLongLong();
  if (noeud->data(0, RoleGenre).toInt() == Personne) {
    // Mode 0 prepares a new alert and cleChargee_ is then a person's key; in mode 1, below, it is
    // the key of an alert. The two must change together, or saving would use one kind of key as
    // the other.
    ModeAlerte = 0;
    choisirJourMois(noeud->data(0, RoleDDN).toString());
    CboA->setCurrentIndex(-1);
    LblContact->setText(QStringLiteral("   ") + noeud->data(0, RoleNom).toString());
    cleChargee_ = cle;
    CboE->setCurrentIndex(-1);
    CboE->setEditText(QString());
    cboAlerte->setCurrentIndex(-1);
    mnuSupp->setText(QStringLiteral("Supprimer ce contact"));
    mnumodifier->setVisible(true);
  } else {
    ModeAlerte = 1;
    try {
      // Columns are read by position: ListeAlerte.* fills 0 to 7, then come the name at 8, the
      // birth date at 9 and the type at 10. A column added to ListeAlerte would shift these last
      // three.
      QSqlQuery q = Data.requete(
          QStringLiteral("SELECT ListeAlerte.*, Listecoal.Nom, Listecoal.DDN, Alerte.Type_alerte FROM Listecoal INNER "
                         "JOIN (Alerte INNER JOIN ListeAlerte ON Alerte.ID = ListeAlerte.Alerte) ON Listecoal.ID = "
                         "ListeAlerte.Nom where ListeAlerte.ID= ?"),
          {cle});
      if (!Connexion::suivante(q)) {
        // The alert has gone since the tree was filled, removed elsewhere for instance: the tree
        // is read again instead of loading a row that no longer exists.
        RemplirTVA();
        return;
      }
      LblContact->setText(QStringLiteral("   ") + q.value(8).toString());
      cleChargee_ = cle;
      const int t = CboE->findText(q.value(10).toString(), Qt::MatchExactly);
      if (t >= 0) CboE->setCurrentIndex(t);
      const QDate d = Connexion::versDate(q.value(3));
      CboJ->setCurrentIndex(d.isValid() ? d.day() - 1 : -1);
      CboM->setCurrentIndex(d.isValid() ? d.month() - 1 : -1);
      // A stored number above 31 is not in the list and leaves the field empty, so it has to be
      // chosen again before the alert can be saved.
      cboAlerte->setCurrentIndex(cboAlerte->findText(QString::number(q.value(6).toInt())));
      if (d.isValid()) choisirAnnee(d.year());
      ChkAlAn->setChecked(Connexion::versBooleen(q.value(4)));
      ChkUlbo->setChecked(Connexion::versBooleen(q.value(5)));
      ChkGA->setChecked(Connexion::versBooleen(q.value(7)));
      // Must follow choisirAnnee and the boxes: for an annual alert it empties the year just
      // chosen, and for a one-off alert it unticks and disables the age box.
      ChkAlAn_Click();
    } catch (const ErreurBase& e) {
      erreurs::signaler(QStringLiteral("L'alerte n'a pas été lue."), e, this);
      return;
    }
    mnuSupp->setText(QStringLiteral("Supprimer cette alerte"));
    mnumodifier->setVisible(false);
  }
  if (bouton == 2) mnuInvOp->popup(QCursor::pos());
}

// ---------------------------------------------------------------------------------------
// Event types

bool FrmOptionsUlbo::lireTypes(const QString& quoi) {
  // Read completely into a list of its own first: when the query fails, the combo box keeps the
  // entries it had.
  QList<QPair<QString, qint64>> types;
  try {
    QSqlQuery q = Data.requete(QStringLiteral("SELECT ID, Type_alerte FROM Alerte WHERE Disponible=True ORDER BY ID"));
    while (Connexion::suivante(q)) types.append({q.value(1).toString(), q.value(0).toLongLong()});
  } catch (const ErreurBase& e) {
    erreurs::signaler(quoi, e, this);
    return false;
  }
  // The stable sort leaves equal names in the order of their keys, so indexType, which takes the
  // first match, finds the oldest of them.
  std::stable_sort(types.begin(), types.end(), [](const auto& a, const auto& b) {
    return QString::localeAwareCompare(a.first, b.first) < 0;
  });
  // clear() would lose what the user is typing, so the text is put aside and set back once the
  // list is filled.
  const QString tape = CboE->currentText();
  CboE->clear();
  for (const auto& t : types) CboE->addItem(t.first, t.second);
  CboE->setCurrentIndex(-1);
  CboE->setEditText(tape);
  typesLus_ = true;
  return true;
}

// True means that saving may go on: the field is empty, or its type now stands in the list with
// its key and is selected. False comes only after the user has been told of a failure.
bool FrmOptionsUlbo::enregistrerType() {
  // A list that could not be read is read again first: a type typed that is stored already
  // must be taken, not added a second time.
  if (!typesLus_ && !lireTypes(CboE->currentText().trimmed().isEmpty()
                                   ? QStringLiteral("Les types d'évènements n'ont pas été lus.")
                                   : QStringLiteral("Le type d'évènement n'a pas été enregistré.")))
    return false;
  const QString texte = CboE->currentText().trimmed();
  if (texte.isEmpty()) return true;
  // Each entry is compared whole and exactly: "Fête" is not "Fête des mères".
  const int existant = indexType(CboE, texte);
  if (existant >= 0) {
    CboE->setCurrentIndex(existant);
    return true;
  }
  qint64 cle = 0;
  try {
    // Looked for and added in one transaction: a type that another window or user stored since
    // the list was read is taken, not stored twice.
    Data.commencer();
    {
      // Trimmed in the query as indexType trims in the list, so both agree on what the same name
      // is.
      QSqlQuery q = Data.requete(QStringLiteral("SELECT ID FROM Alerte WHERE Disponible=True AND trim(Type_alerte)=? "
                                                "ORDER BY ID LIMIT 1"),
                                 {texte});
      if (Connexion::suivante(q)) cle = q.value(0).toLongLong();
    }
    // 0 stands for "not found". last_insert_rowid() speaks of this connection's latest insert, so
    // it has to be asked before any other one.
    if (cle == 0) {
      Data.executer(QStringLiteral("INSERT INTO Alerte (Type_alerte, Disponible) VALUES (?, 1)"), {texte});
      QSqlQuery n = Data.requete(QStringLiteral("SELECT last_insert_rowid()"));
      if (Connexion::suivante(n)) cle = n.value(0).toLongLong();
      // Ends the select, as the block above does for q, so that none is still open when the
      // transaction is committed.
      n.finish();
    }
    Data.valider();
  } catch (const ErreurBase& e) {
    Data.annuler();
    erreurs::signaler(QStringLiteral("Le type d'évènement n'a pas été enregistré."), e, this);
    return false;
  }
  // Keeps the order made by lireTypes without sorting again: "Examen" passes "Anniversaire", stops
  // at "Fête" and goes in between them.
  int i = 0;
  while (i < CboE->count() && QString::localeAwareCompare(CboE->itemText(i), texte) <= 0) ++i;
  CboE->insertItem(i, texte, cle);
  CboE->setCurrentIndex(i);
  return true;
}

void FrmOptionsUlbo::supprimerType() {
  const QString texte = CboE->currentText();
  if (texte.isEmpty()) return;
  // The item picked, or the one whose text was typed.
  int i = CboE->currentIndex();
  // The text may have been edited after an entry was picked. The index counts only while both
  // agree, otherwise the entry is looked for by its text.
  if (i < 0 || CboE->itemText(i) != texte) i = indexType(CboE, texte);
  if (i < 0) return;
  if (!erreurs::modifiable(Data, QStringLiteral("L'évènement ne peut pas être supprimé."), this)) return;
  if (!dialogues::questionNon(
          QStringLiteral("En effaçant cet évènement, vous allez supprimer toutes les alertes enregistrées, et liées à "
                         "cet évènement.") +
              LF + LF + QStringLiteral("Poursuivre et supprimer \"") + texte + QStringLiteral("\" ?"),
          {}, this))
    return;
  const qint64 cle = CboE->itemData(i).toLongLong();
  try {
    Data.commencer();
    // The alerts are really deleted, the type is only marked as unavailable. In one transaction,
    // so that no alert is left pointing to a hidden type, nor alerts lost while the type stays.
    Data.executer(QStringLiteral("DELETE FROM ListeAlerte WHERE Alerte=?"), {cle});
    Data.executer(QStringLiteral("UPDATE Alerte SET Disponible=0 WHERE ID=?"), {cle});
    Data.valider();
  } catch (const ErreurBase& e) {
    Data.annuler();
    erreurs::signaler(QStringLiteral("Le type d'évènement n'a pas été supprimé."), e, this);
    return;
  }
  // Only after the commit. eventFilter sees from the shorter list that an entry was removed.
  CboE->removeItem(i);
  RemplirTVA();
}

void FrmOptionsUlbo::CmdEnrTypeAlerte_Click() {
  info(QStringLiteral("Chaque nouvelle entrée, écrite dans la zone de saisie de la liste des évènements,") + LF +
           QStringLiteral("est systématiquement enregistrée quand on déroule la liste, ou lorsqu'on enregistre "
                          "l'alerte.") +
           LF + LF + QStringLiteral("Pour supprimer une entrée de la liste déroulante, il faut :") + LF + LF +
           QStringLiteral("o - La sélectionner,") + LF +
           QStringLiteral("o - Puis appuyer sur la touche Suppr (ou Del) du clavier."),
       kAlertes, this);
}

bool FrmOptionsUlbo::eventFilter(QObject* objet, QEvent* e) {
  if ((objet == CboE || objet == CboE->lineEdit()) && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    // supprimerType returns nothing, so the count before and after tells whether a type went.
    // After a refusal, an error or an unknown text it is the same, and Delete removes a character
    // as in any text field.
    const int avant = CboE->count();
    supprimerType();
    // A removed type takes the key; otherwise the key acts on the text as usual.
    if (CboE->count() != avant) return true;
  }
  return QDialog::eventFilter(objet, e);
}

// ---------------------------------------------------------------------------------------
// Saving an alert

void FrmOptionsUlbo::ChkAlAn_Click() {
  // For an annual alert the year is not asked: CmdEnrAlerte_Click works it out. The age is offered
  // for annual alerts only, so the other branch unticks it as well as disabling it.
  if (ChkAlAn->isChecked()) {
    LblAl->setText(QStringLiteral(" Alerte annuelle (anniversaire,  fête, etc...)"));
    ChkUlbo->setEnabled(true);
    CboA->setEnabled(false);
    CboA->setCurrentIndex(-1);
  } else {
    LblAl->setText(QStringLiteral(" Alerte ponctuelle (réunion,       etc...)"));
    ChkUlbo->setEnabled(false);
    ChkUlbo->setChecked(false);
    CboA->setEnabled(true);
  }
}

void FrmOptionsUlbo::CmdEnrAlerte_Click() {
  // Said first: nothing of it, the event type included, can be written.
  if (!erreurs::modifiable(Data, QStringLiteral("L'alerte ne peut pas être enregistrée."), this)) return;
  auto refuser = [this] { info(kIncomplet, kAlertes, this); };
  const bool annuelle = ChkAlAn->isChecked();
  // Without a choice the index is -1 and this gives 0; the test of empty texts below stops it
  // before a date is made.
  const int jour = CboJ->currentIndex() + 1;
  const int mois = CboM->currentIndex() + 1;
  if (cboAlerte->currentText().isEmpty() || CboM->currentText().isEmpty() || CboJ->currentText().isEmpty() ||
      CboE->currentText().trimmed().isEmpty() || LblContact->text().isEmpty() || cleChargee_ == 0) {
    refuser();
    return;
  }
  QDate date;
  if (annuelle) {
    // The day and month count: a 29 February is a day of leap years.
    if (!QDate(2000, mois, jour).isValid()) return refuser();
    // The day and month are known to exist in some year; anneeAnnuelle finds one not later than
    // this year.
    date = QDate(anneeAnnuelle(jour, mois, echeances::aujourdhui().year()), mois, jour);
  } else {
    if (CboA->currentText().isEmpty()) return refuser();
    date = QDate(CboA->currentText().toInt(), mois, jour);
  }
  // Catches a one-off date such as 31/04, or 29/02 in a common year.
  if (!date.isValid()) return refuser();
  // A type that could not be registered was told: the alert waits for it.
  if (!enregistrerType()) return;
  // Looked up afresh, since enregistrerType may have read the list again or inserted an entry and
  // so moved the indexes.
  const int t = indexType(CboE, CboE->currentText());
  if (t < 0) return refuser();
  const qint64 type = CboE->itemData(t).toLongLong();
  // One list serves both statements, as their columns stand in this order. The key goes before it
  // for the insert, where it is the person, and after it for the update, where it is the alert.
  const QVariantList valeurs = {type, date.toString(Qt::ISODate), annuelle, annuelle && ChkUlbo->isChecked(), cboAlerte->currentText().toInt(),
                                ChkGA->isChecked()};
  try {
    if (ModeAlerte == 0) {
      Data.executer(QStringLiteral("INSERT INTO ListeAlerte (Nom, Alerte, \"Date\", Annuelle, AfficherAge, JoursAvance, "
                                   "GenererAlerte) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList{cleChargee_} + valeurs);
    } else {
      Data.executer(QStringLiteral("UPDATE ListeAlerte SET Alerte=?, \"Date\"=?, Annuelle=?, AfficherAge=?, "
                                   "JoursAvance=?, GenererAlerte=? WHERE ID=?"),
                    valeurs + QVariantList{cleChargee_});
    }
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("L'alerte n'a pas été enregistrée."), e, this);
    // The fields are left filled so that the user can try again. A new event type stays stored, as
    // it was committed by itself.
    return;
  }
  RemplirTVA();
}

// ---------------------------------------------------------------------------------------
// People

std::optional<QString> FrmOptionsUlbo::demanderNaissance(const QString& question, const QString& defaut) {
  // Asks until the answer is usable. No value means cancelled and an empty text means no birth
  // date; the callers rely on the difference, since changing a contact keeps the stored date on
  // cancel.
  for (;;) {
    const auto r = dialogues::saisie(question, kAlertes, defaut, this);
    if (!r) return std::nullopt;
    const QString t = r->trimmed();
    if (t.isEmpty()) return QString();
    const QDate d = age::lireDate(t);
    // The length is that of the answer as typed, blanks included, so "1/2/1980" with its eight
    // characters is refused whatever lireDate makes of it. The date is returned in one written
    // form.
    if (r->size() == 10 && d.isValid()) return d.toString(QStringLiteral("dd/MM/yyyy"));
    const QString raison = r->size() == 10 ? QStringLiteral("Le texte ne correspond pas à un format de date !")
                                           : QStringLiteral("Mauvais format de date !");
    dialogues::message(raison + LF + LF + QStringLiteral("___________________") + LF + LF + QStringLiteral("JJ/MM/AAAA"),
                       Icone::Exclamation, dialogues::Boutons::OK, kAlertes, this);
  }
}

void FrmOptionsUlbo::CmdContactAlerte_Click() {
  if (!erreurs::modifiable(Data, QStringLiteral("Aucun contact ne peut être ajouté."), this)) return;
  const auto nom = dialogues::saisie(QStringLiteral("Nom du contact pour alerte :"), kAlertes, {}, this);
  if (!nom || nom->trimmed().isEmpty()) return;
  // Cancelling this optional question does not give up the contact: it is added with an empty
  // birth date.
  const QString ddn =
      demanderNaissance(QStringLiteral("Date de naissance (facultatif) :"), QStringLiteral("JJ/MM/AAAA")).value_or(QString());
  try {
    Data.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES (?, ?, 1)"),
                  {nom->trimmed().toUpper(), ddn});
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("Le contact n'a pas été enregistré."), e, this);
    return;
  }
  RemplirTVA();
}

void FrmOptionsUlbo::CmdContatct_Click() {
  FrmContact* f = FrmContact::existe();
  if (f) f->EnregistrerNotes();
  // The main window's connection serves when that window exists, the editor's own otherwise. The
  // check below and the entry dialog must both use this same one.
  Connexion& c = f ? f->Data1 : Data;
  if (!erreurs::modifiable(c, QStringLiteral("Aucun contact ne peut être ajouté."), this)) return;
  if (f) {
    f->LblAdresse->setCaption(QString());
    f->LblAdresseR->setCaption(QString());
  }
  g::PhotoFiche.clear();
  FrmNewMod* d = FrmNewMod::charger(this);
  d->CmdEnregistre->setEnabled(false);
  d->CmdOK->setEnabled(true);
  d->setWindowTitle(QStringLiteral("  Nouveau Contact"));
  d->ChkAl->hide();
  d->LblAl->hide();
  // The entry dialog fills these two while it is open; they are read after afficher returns and
  // tell whether a contact was written and under which key.
  qint64 cle = 0;
  bool ecrit = false;
  // The contact goes into the alerts in any case: Adresse and Listecoal rows in one write, made
  // while the dialog is open.
  d->ecrireDans(c, cle, ecrit, true);
  d->afficher();
  g::DansAlertesFiche = 0;

  // Only a contact really written is shown in the main window, and only if there is one. The
  // editor's own tree is read again below in either case.
  if (ecrit && f) {
    f->montrerContactAjoute(cle, g::NomFiche.trimmed());
    f->Fixe_ListeIndex(cle);
    f->LblNomBE->setText(arbre::texteCompteur(f->racine() ? 1 + f->racine()->childCount() : 0));
  }
  systeme::laisserPasser();
  RemplirTVA();
  // Back from the entry dialog: the editor is active again.
  Activation();
}

void FrmOptionsUlbo::importerCarnet() {
  try {
    // Counts removed people too, as they stay in the table with Disponible=0. A list emptied by
    // deletions is therefore not offered the import again.
    QSqlQuery q = Data.requete(QStringLiteral("SELECT count(*) FROM Listecoal"));
    if (Connexion::suivante(q) && q.value(0).toLongLong() > 0) return;
    QSqlQuery a = Data.requete(QStringLiteral("SELECT count(*) FROM Adresse"));
    if (!Connexion::suivante(a) || a.value(0).toLongLong() == 0) return;
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("La liste des contacts n'a pas été lue."), e, this);
    return;
  }
  if (!erreurs::modifiable(Data, QStringLiteral("La liste de vos contacts ne peut pas être rapatriée dans la liste des "
                                                "contacts/alertes."),
                           this))
    return;
  if (!dialogues::question(QStringLiteral("Voulez-vous rapatrier la liste de vos contacts dans la liste des "
                                          "contacts/alertes pour ce module (conseillé) ?") +
                               LF +
                               QStringLiteral("Cela ne sera plus possible dès lors que la liste contiendra au moins "
                                              "une entrée."),
                           {}, this))
    return;
  try {
    Data.commencer();
    // The contacts are read to the end and the query finished before the first insert, so that
    // nothing is written while a select is still running.
    QSqlQuery q = Data.requete(QStringLiteral("SELECT \"Index\", NomContact, DateNaissance, DataProt FROM Adresse ORDER BY \"Index\""));
    QList<QVariantList> lignes;
    while (Connexion::suivante(q))
      if (fiche::contactVisible(q.value(3), g::Utilisateur)) lignes.append({q.value(0), q.value(1), q.value(2)});
    q.finish();
    for (const QVariantList& l : lignes) {
      // A missing name is stored as an empty text, while a missing birth date stays Null.
      Data.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES (?, ?, 1)"),
                    {l[1].isNull() ? QVariant(QString()) : l[1], l[2]});
      // Marks the contact as being in the alerts within the same transaction, so a failure leaves
      // neither the copies nor the marks.
      Data.executer(QStringLiteral("UPDATE Adresse SET DansAlertes=1 WHERE \"Index\"=?"), {l[0].toLongLong()});
    }
    Data.valider();
  } catch (const ErreurBase& e) {
    Data.annuler();
    erreurs::signaler(QStringLiteral("Les contacts n'ont pas été ajoutés aux alertes."), e, this);
    return;
  }
  RemplirTVA();
}

void FrmOptionsUlbo::mnumodifier_Click() {
  QTreeWidgetItem* n = noeudSelectionne();
  if (!n || n->data(0, RoleGenre).toInt() != Personne) return;
  // RemplirTVA deletes n, so its place is kept instead. The tree is ordered by key and a new name
  // does not change the key: the same place holds the same person afterwards.
  const int position = TVA->indexOfTopLevelItem(n);
  const qint64 cle = n->data(0, RoleCle).toLongLong();
  if (!erreurs::modifiable(Data, QStringLiteral("Le contact ne peut pas être modifié."), this)) return;
  QString nomStocke, ddnStockee;
  try {
    // The stored name and date are read rather than taken from the tree, which shows the name in
    // capitals.
    QSqlQuery q = Data.requete(QStringLiteral("SELECT Nom, DDN FROM Listecoal WHERE ID=?"), {cle});
    if (!Connexion::suivante(q)) {
      RemplirTVA();
      return;
    }
    nomStocke = q.value(0).toString();
    ddnStockee = q.value(1).toString();
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("Le contact n'a pas été lu."), e, this);
    return;
  }
  const auto nom = dialogues::saisie(QStringLiteral("Modifier le nom du contact ?"), kAlertes, nomStocke, this);
  if (!nom || nom->trimmed().isEmpty()) return;
  // Cancel keeps the stored birth date; an empty answer removes it.
  const QString ddn = demanderNaissance(QStringLiteral("Renseigner la date de naissance (facultatif) :"),
                                        ddnStockee.isEmpty() ? QStringLiteral("JJ/MM/AAAA") : ddnStockee)
                          .value_or(ddnStockee);
  try {
    Data.executer(QStringLiteral("UPDATE Listecoal SET Nom=?, DDN=? WHERE ID=?"), {nom->trimmed().toUpper(), ddn, cle});
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("Le contact n'a pas été modifié."), e, this);
    return;
  }
  RemplirTVA();
  if (QTreeWidgetItem* m = TVA->topLevelItem(position)) TVA->setCurrentItem(m);
}

// Opens no transaction and lets errors through: the caller must have begun one and rolls back. The
// person is only marked, so that mnuReinscrire_Click can bring it back, but its alerts are deleted
// and do not return with it.
void FrmOptionsUlbo::supprimerPersonne(qint64 cle) {
  Data.executer(QStringLiteral("UPDATE Listecoal SET Disponible=0 WHERE ID=?"), {cle});
  Data.executer(QStringLiteral("DELETE FROM ListeAlerte WHERE Nom=?"), {cle});
}

void FrmOptionsUlbo::mnuSupp_Click() {
  QTreeWidgetItem* n = noeudSelectionne();
  if (!n) return;
  const bool personne = n->data(0, RoleGenre).toInt() == Personne;
  if (!erreurs::modifiable(Data,
                           personne ? QStringLiteral("Le contact ne peut pas être supprimé.")
                                    : QStringLiteral("L'alerte ne peut pas être supprimée."),
                           this))
    return;
  if (!dialogues::questionNon(QStringLiteral("Supprimer ") +
                                  (personne ? QStringLiteral("le contact  ") : QStringLiteral("l'alerte  ")) +
                                  QLatin1Char('"') + n->text(0).toUpper() + QStringLiteral("\" ?"),
                              QStringLiteral("Confirmation de suppression"), this))
    return;
  const qint64 cle = n->data(0, RoleCle).toLongLong();
  try {
    Data.commencer();
    if (personne)
      supprimerPersonne(cle);
    else
      Data.executer(QStringLiteral("DELETE FROM ListeAlerte WHERE ID=?"), {cle});
    Data.valider();
  } catch (const ErreurBase& e) {
    // Rolled back before the message, so that no transaction stays open while the box waits for an
    // answer.
    Data.annuler();
    erreurs::signaler(personne ? QStringLiteral("Le contact n'a pas été supprimé.")
                               : QStringLiteral("L'alerte n'a pas été supprimée."),
                      e, this);
    return;
  }
  RemplirTVA();
}

void FrmOptionsUlbo::casesACocher(bool afficher) {
  TVA->casesAffichees = afficher;
  for (QTreeWidgetItem* n : noeuds()) {
    if (afficher) {
      n->setFlags(n->flags() | Qt::ItemIsUserCheckable);
      // Starting each item unticked also gives it the check state without which no box is drawn.
      n->setCheckState(0, Qt::Unchecked);
    } else {
      n->setFlags(n->flags() & ~Qt::ItemIsUserCheckable);
      // Clearing the flag only stops clicks; the box goes away when the check state itself is
      // removed.
      n->setData(0, Qt::CheckStateRole, QVariant());
    }
  }
}

void FrmOptionsUlbo::CmdSupprimer_Click() {
  if (TVA->topLevelItemCount() == 0) {
    dialogues::message(QStringLiteral("Pas d'élément à supprimer !"), Icone::Exclamation, dialogues::Boutons::OK,
                       QStringLiteral("Répertoire Vide"), this);
    return;
  }
  const QString trait = QStringLiteral("______________________________");
  // The first click shows the boxes and the second, with the step at 1, deletes what is ticked.
  // Whether the database can be changed is asked at the first, before the user marks anything.
  if (EtapeSuppression == 0) {
    if (!erreurs::modifiable(Data, QStringLiteral("Rien ne peut être supprimé."), this)) return;
    // Both two-step commands use the same check boxes, so each one disables the other until it is
    // finished.
    mnuReinscrire->setEnabled(false);
    info(QStringLiteral("Cochez, dans la liste, les contacts ou alertes à supprimer.") + LF + LF + trait + LF + LF +
             QStringLiteral("Puis cliquez à nouveau sur le bouton \"Supprimer\""),
         kAlertes, this);
    casesACocher(true);
    EtapeSuppression = 1;
    return;
  }
  // Reset before the question, so that after a yes, a no or an error the next click starts again
  // at the first step.
  EtapeSuppression = 0;
  if (dialogues::message(QStringLiteral("Confirmez la suppression ?"), Icone::Question, dialogues::Boutons::OuiNon,
                         kAlertes, this) != dialogues::Reponse::Oui) {
    casesACocher(false);
    viderChamps();
    mnuReinscrire->setEnabled(true);
    return;
  }
  // Each entry holds whether the item is a person, and its key; the two kinds have separate
  // tables, so the key alone would not do.
  QList<QPair<bool, qint64>> coches;
  for (QTreeWidgetItem* n : noeuds())
    if (n->checkState(0) == Qt::Checked)
      coches.append({n->data(0, RoleGenre).toInt() == Personne, n->data(0, RoleCle).toLongLong()});
  try {
    Data.commencer();
    // All or nothing. An alert ticked along with its person is already gone when its turn comes,
    // and its DELETE then simply matches no row.
    for (const auto& c : coches) {
      if (c.first)
        supprimerPersonne(c.second);
      else
        Data.executer(QStringLiteral("DELETE FROM ListeAlerte WHERE ID=?"), {c.second});
    }
    Data.valider();
  } catch (const ErreurBase& e) {
    Data.annuler();
    erreurs::signaler(QStringLiteral("Les éléments cochés n'ont pas été supprimés."), e, this);
  }
  mnuReinscrire->setEnabled(true);
  casesACocher(false);
  RemplirTVA();
}

void FrmOptionsUlbo::mnuReinscrire_Click() {
  const QString titre = QStringLiteral("Réinscrire un contact supprimé");
  if (EtapeReinscription == 0) {
    info(QStringLiteral("Dans la liste, qui va apparaitre, des contacts qui ont été supprimés, cochez ceux que vous "
                        "voulez voir de nouveau figurer.") +
             LF + LF + QStringLiteral("______________________________") + LF + LF +
             QStringLiteral("Puis cliquez à nouveau sur le menu \"Réinscrire un contact supprimé\""),
         titre, this);
    // The items are built outside the tree, so that a failed read leaves the displayed list alone.
    // Until the tree takes them nothing owns them, hence the qDeleteAll on error.
    QList<QTreeWidgetItem*> racines;
    try {
      QSqlQuery q = Data.requete(QStringLiteral("SELECT ID, Nom FROM Listecoal WHERE Disponible=False ORDER BY ID"));
      while (Connexion::suivante(q)) {
        auto* n = new QTreeWidgetItem(QStringList{q.value(1).toString().toUpper()});
        n->setData(0, RoleCle, q.value(0).toLongLong());
        n->setData(0, RoleGenre, Supprimee);
        n->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
        racines << n;
      }
    } catch (const ErreurBase& e) {
      qDeleteAll(racines);
      erreurs::signaler(QStringLiteral("La liste des contacts supprimés n'a pas été lue."), e, this);
      return;
    }
    TVA->clear();
    TVA->addTopLevelItems(racines);
    // The loaded person or alert is no longer in view; emptying the fields keeps it from being
    // saved while removed contacts are listed.
    viderChamps();
    casesACocher(true);
    CmdSupprimer->setEnabled(false);
    EtapeReinscription = 1;
    return;
  }
  QList<qint64> coches;
  // The kind is tested as well as the tick, so that only items of the removed list count, not
  // those of a tree filled again in the meantime.
  for (QTreeWidgetItem* n : noeuds())
    if (n->data(0, RoleGenre).toInt() == Supprimee && n->checkState(0) == Qt::Checked)
      coches << n->data(0, RoleCle).toLongLong();
  try {
    // Only the contact comes back into view: nothing here creates alerts again.
    Data.commencer();
    for (qint64 c : coches) Data.executer(QStringLiteral("UPDATE Listecoal SET Disponible=1 WHERE ID=?"), {c});
    Data.valider();
  } catch (const ErreurBase& e) {
    Data.annuler();
    erreurs::signaler(QStringLiteral("Les contacts cochés n'ont pas été réinscrits."), e, this);
  }
  casesACocher(false);
  RemplirTVA();
  CmdSupprimer->setEnabled(true);
  EtapeReinscription = 0;
}

// ---------------------------------------------------------------------------------------
// Start options, help menus, manual search

void FrmOptionsUlbo::CmdEnregistre_Click() {
  const int dw = ChkDW->isChecked() ? 1 : 0;
  const int dp = ChkDP->isChecked() ? 1 : 0;
  const QString entree = compagnons::entreeDemarrage(0);
  // Taken before the start entry is touched, for the case where Alarme.ini cannot be written:
  // existait then tells whether to put the old content back or to delete the new entry.
  const bool existait = QFileInfo::exists(entree);
  const QByteArray contenu = cp1252::lireOctets(entree, cp1252::kLimiteReglages).value_or(QByteArray());
  // The globals still hold the last saved options, so every way out by failure shows those again
  // in the boxes.
  auto remettre = [this] {
    ChkDW->setChecked(g::DemarrageWindows == 1);
    ChkDP->setChecked(g::DemarrageProgramme == 1);
  };
  // Read again before anything changes: a file that does not read is never written over.
  const alarme::Lecture lu = alarme::examiner();
  if (lu.illisible()) {
    // A file read as text but in neither form still has the form Texte, which explains nothing to
    // the user, so it is named as damaged. A missing file does not come here and is created below.
    erreurs::signalerReglagesNonModifies(
        QStringLiteral("Les options n'ont pas été enregistrées."), alarme::fichier(),
        QStringLiteral("il n'a pas pu être lu (%1)")
            .arg(erreurs::pourquoiForme(lu.forme == cp1252::Forme::Texte ? cp1252::Forme::Endommage : lu.forme)),
        this);
    remettre();
    return;
  }
  // A start entry for a program that is not there would start nothing.
  if (dw == 1 && !compagnons::present(QStringLiteral("Alerte"))) {
    compagnons::signalerAbsent(QStringLiteral("Alerte"), this);
    remettre();
    return;
  }
  // The start entry is changed before Alarme.ini, because a single file is easy to put back if the
  // second write fails. Nothing is stored yet when this step itself fails.
  if (!(dw == 1 ? InscrireDemarrage(0) : RetirerDemarrage(0))) {
    erreurs::signalerFichier(QStringLiteral("Les options n'ont pas été enregistrées."), entree, QString(), this);
    remettre();
    return;
  }
  // The theme is the alert tool's: the file's own value is kept.
  alarme::Options o{dw, dp, g::AspectAlerte};
  // Without options to read, as when the file is missing, the theme in memory is used instead.
  if (lu.options) o.aspectAlerte = lu.options->aspectAlerte;
  QString detail;
  if (!alarme::ecrire(o, &detail)) {
    // The start entry goes back to what it was.
    if (existait) {
      cp1252::ecrireOctets(entree, contenu);
    } else {
      QFile::remove(entree);
    }
    erreurs::signalerFichier(QStringLiteral("Les options n'ont pas été enregistrées."), alarme::fichier(), detail, this);
    remettre();
    return;
  }
  // The globals follow only once both writes have succeeded, so they do not run ahead of the
  // files.
  g::DemarrageWindows = dw;
  g::DemarrageProgramme = dp;
  g::AspectAlerte = o.aspectAlerte;
  fermer();
}

void FrmOptionsUlbo::mnuExpl_Click() {
  info(QStringLiteral("Le rappel de dates d'alertes peut se faire de plusieurs façons. ") + LF + LF +
           QStringLiteral("- Toujours à partir du menu 'Recherche manuelle d'alertes'") + LF +
           QStringLiteral("- Au démarrage du programme") + LF + QStringLiteral("- À l'ouverture de la session") + LF +
           LF +
           QStringLiteral("Pour info, cette fonction appelle un autre petit programme, qui, quels que soient le choix "
                          "et le résultat, se décharge ensuite, et ne vient donc pas encombrer la mémoire, ni diminuer "
                          "les ressources.") +
           LF + LF + QStringLiteral("Lire le menu 'Lisez moi' pour plus d'explications."),
       kAlertes, this);
}

void FrmOptionsUlbo::mnuLisez_Click() {
  // Made absolute because a file URL built from a relative path would not lead another program to
  // the document.
  const QString lisezMoi = QFileInfo(systeme::fichierProgramme(QStringLiteral("Alerte.txt"))).absoluteFilePath();
  erreurs::ouvrirOuSignaler(QUrl::fromLocalFile(lisezMoi), QStringLiteral("Le document Alerte.txt n'a pas pu être ouvert"),
                            this);
}

void FrmOptionsUlbo::mnuAlertes_Click() {
  if (const auto o = alarme::lire()) {
    g::DemarrageWindows = o->demarrageWindows;
    g::DemarrageProgramme = o->demarrageProgramme;
    g::AspectAlerte = o->aspectAlerte;
  }
  // The database that the alert tool will read, found by the same rule.
  const QString dossier = chemins::dossierBaseEnUsage();
  bool due = false;
  try {
    // Thrown so that a database folder not found takes the same way out, with the same message, as
    // a database that cannot be read.
    if (dossier.isEmpty()) throw ErreurBase(ErreurBase::FichierIntrouvable, QString());
    Connexion c;
    c.setFichier(systeme::chemin(dossier, QStringLiteral("Contact.mdb")));
    // One due alert is enough to decide, so the search stops at the first; the alert tool makes
    // its own list once started.
    due = !echeances::listeEcheances(c, echeances::aujourdhui(), 1).isEmpty();
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("La recherche d'alertes n'a pas été faite."), e, this);
    return;
  }
  // A tool that is missing or does not start is told: the user asked and would see nothing.
  if (due)
    compagnons::lancer(QStringLiteral("Alerte"), this);
  else
    dialogues::information(QStringLiteral("Pas d'alerte à ce jour. "), {}, this);
}
