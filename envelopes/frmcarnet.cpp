/*
 * Shows the contacts of a category, previews the chosen one and hands its address, or those of the
 * ticked ones, to the envelope window. Choosing a category runs lister(), which fills two lists
 * with the same contacts in the same order; choosing a row runs apercu(), which leaves the text
 * and its postal-code style in g::AdresseCourante and g::StyleCPChoisi, where ecrire() takes them.
 * Only one list is visible, by plivane::ImpressionMultiple, but both must keep the same rows,
 * since a row number of one is used in the other.
 */
#include "envelopes/frmcarnet.h"

#include <QListWidget>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTreeWidgetItem>

#include "common/categories.h"
#include "common/fiche.h"
#include "common/echelle.h"
#include "common/globals.h"
#include "entry/fichecontact.h"
#include "entry/frmnewmod.h"
#include "envelopes/carnet.h"
#include "envelopes/enveloppe.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
FrmCarnet* g_instance = nullptr;

// Item role holding the contact's key in both lists; the database and the main window's tree are
// addressed by this key, not by row.
constexpr int kRoleCle = Qt::UserRole;

// Null without the main window; callers pass the result straight to delete, which accepts null.
QTreeWidgetItem* noeudContact(qint64 cle) {
  FrmContact* f = FrmContact::existe();
  return f ? f->noeudDe(cle) : nullptr;
}

// The main window lists every category again (its tree rebuilt), as a click on the entry.
void toutesCategories() {
  if (FrmContact* f = FrmContact::existe()) f->choisirCategorie(categories::kToutes);
}

void selectionnerNoeud(qint64 cle) {
  FrmContact* f = FrmContact::existe();
  if (!f) return;
  if (QTreeWidgetItem* n = f->noeudDe(cle)) f->TV->setCurrentItem(n);
}
}  // namespace

FrmCarnet* FrmCarnet::existe() { return g_instance; }

void FrmCarnet::montrer(QWidget* parent) {
  auto* f = new FrmCarnet(parent);
  f->setWindowModality(Qt::ApplicationModal);
  // The first listing runs while it shows and lets events through: a close then (its close
  // box during the pause) must not leave a modal loop waiting for a hidden window.
  QEventLoop boucle;
  // accept() and reject() both emit finished, so either way of closing the dialog ends the loop.
  connect(f, &QDialog::finished, &boucle, &QEventLoop::quit);
  f->show();
  // A quit() received before exec() is lost, hence the test of visibility.
  if (f->isVisible()) boucle.exec(QEventLoop::DialogExec);
  delete f;
}

FrmCarnet::FrmCarnet(QWidget* parent) : QDialog(parent) {
  g_instance = this;
  setObjectName(QStringLiteral("FrmCarnet"));
  setWindowTitle(QStringLiteral("  Carnet d'adresses"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(800, 254);
  couleurFond(this, QColor(222, 235, 250));

  HLBPanel1 = new HLBPanel(this);
  HLBPanel1->setObjectName(QStringLiteral("HLBPanel1"));
  HLBPanel1->setCaption(QStringLiteral("Catégories"));
  QFont gras = HLBPanel1->font();
  gras.setBold(true);
  HLBPanel1->setFont(gras);
  HLBPanel1->setGeometry(8, 8, 190, 22);

  LstCat = new QListWidget(this);
  LstCat->setObjectName(QStringLiteral("LstCat"));
  LstCat->setGeometry(8, 30, 190, 216);
  QFont fc(QStringLiteral("Arial"));
  fc.setPointSizeF(9.75);
  fc.setBold(true);
  LstCat->setFont(fc);
  QPalette pc = LstCat->palette();
  pc.setColor(QPalette::Base, Qt::black);
  pc.setColor(QPalette::Text, Qt::white);
  LstCat->setPalette(pc);
  // The viewport, not the list itself, receives the mouse presses that eventFilter() watches.
  LstCat->viewport()->installEventFilter(this);

  QFont fn(QStringLiteral("Arial"));
  fn.setPointSizeF(9);
  LstNom = new QListWidget(this);
  LstNom->setObjectName(QStringLiteral("LstNom"));
  LstNomC = new QListWidget(this);
  LstNomC->setObjectName(QStringLiteral("LstNomC"));
  // Both lists take the same place; the end of the constructor shows the one that suits the mode.
  for (QListWidget* l : {LstNom, LstNomC}) {
    l->setGeometry(206, 8, 232, 238);
    l->setFont(fn);
    l->setUniformItemSizes(true);
  }

  EtqA = new Etiquette_Tesk(this);
  EtqA->setObjectName(QStringLiteral("EtqA"));
  EtqA->setGeometry(446, 8, 346, 177);
  EtqA->setPolice(QStringLiteral("Arial"));
  EtqA->setTaillePolice(9);
  EtqA->setGras(true);
  EtqA->setCouleurTexte(Qt::blue);
  EtqA->setCouleurFond(QColor(255, 255, 215));
  EtqA->setFocusPolicy(Qt::StrongFocus);

  auto bouton = [this](const char* nom, const QString& texte, int i) {
    auto* b = new Bouton_Tesk_XP(texte, this);
    b->setObjectName(QLatin1String(nom));
    // Buttons of 84 pixels every 87: the fourth (i = 3) starts at 707 and ends at 791, just within
    // the preview's right edge at 792.
    b->setGeometry(446 + i * 87, 196, 84, 40);
    return b;
  };
  CmdModifier = bouton("CmdModifier", QStringLiteral("Modifier"), 0);
  CmdSupprime = bouton("CmdSupprime", QStringLiteral("Supprimer"), 1);
  CmdAnnuler = bouton("CmdAnnuler", QStringLiteral("Annuler"), 2);
  CmdOuvrir = bouton("CmdOuvrir", QStringLiteral("Ecrire"), 3);
  QFont fo = CmdOuvrir->font();
  fo.setBold(true);
  CmdOuvrir->setFont(fo);

  connect(LstCat, &QListWidget::currentRowChanged, this, [this] { lister(); });
  connect(LstNom, &QListWidget::currentRowChanged, this, [this] { apercu(); });
  connect(LstNom, &QListWidget::itemDoubleClicked, this, [this] {
    if (LstNom->currentRow() >= 0) ecrire();
  });
  // Leads to apercu() through LstNom, so that the ticking list previews as the plain one does.
  connect(LstNomC, &QListWidget::currentRowChanged, this, [this](int r) {
    if (LstNomC->count() > 0 && r >= 0) LstNom->setCurrentRow(r);
  });
  // A box ticked or unticked by the user chooses its entry too (the listing ticks nothing).
  connect(LstNomC, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) {
    if (i && LstNomC->currentItem() != i) LstNomC->setCurrentItem(i);
  });
  connect(CmdModifier, &Bouton_Tesk_XP::clic, this, [this] { modifier(); });
  connect(CmdSupprime, &Bouton_Tesk_XP::clic, this, [this] { supprimer(); });
  connect(CmdAnnuler, &Bouton_Tesk_XP::clic, this, [this] { annuler(); });
  connect(CmdOuvrir, &Bouton_Tesk_XP::clic, this, [this] { ecrire(); });

  // Loading.
  FrmPlivane* p = FrmPlivane::existe();
  try {
    categories::RemplirCategories(p ? p->Data : donnees(), QStringLiteral("Adresse"), LstCat, categories::Liste::Carnet);
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("La liste des catégories n'a pas pu être lue."), e, this);
  }
  // No row is current until activation() sets one; the change from -1 is what makes the list emit
  // its signal and run lister() at the first showing.
  LstCat->setCurrentRow(-1);
  g::AdresseCourante.clear();
  const bool multiple = plivane::ImpressionMultiple == 1;
  LstNom->setVisible(!multiple);
  LstNomC->setVisible(multiple);
}

FrmCarnet::~FrmCarnet() {
  if (g_instance == this) g_instance = nullptr;
  // Only the connection made by donnees() is deleted; Data1 is a member of the main window.
  delete propre_;
}

Connexion& FrmCarnet::donnees() {
  if (FrmContact* f = FrmContact::existe()) return f->Data1;
  // Created on first need and kept for the life of the dialog, so that later calls share it.
  if (!propre_) {
    propre_ = new Connexion;
    propre_->setFichier(g::fichierBase());
  }
  return *propre_;
}

void FrmCarnet::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  activation();
}

void FrmCarnet::activation() {
  // The index outlives the dialog, so it is checked against the list as filled this time; outside
  // its range no category is chosen. When the row is already current the list emits nothing, so
  // the call at the end of modifier() then lists nothing again.
  if (LstCat->count() > 0 && plivane::IndexCategorieCarnet >= 0 && plivane::IndexCategorieCarnet < LstCat->count())
    LstCat->setCurrentRow(plivane::IndexCategorieCarnet);  // a move lists that category
  EtqA->setFocus();
}

bool FrmCarnet::eventFilter(QObject* o, QEvent* e) {
  if (o == LstCat->viewport() && e->type() == QEvent::MouseButtonPress) {
    const QModelIndex i = LstCat->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    // Runs before the list handles the press, so the index is up to date when lister() is called;
    // a press below the last row leaves it as it was.
    if (i.isValid()) plivane::IndexCategorieCarnet = i.row();
  }
  return QDialog::eventFilter(o, e);
}

void FrmCarnet::viderApercu() { EtqA->setCaption(QString()); }

// 0 stands for no chosen entry; the callers test the row first.
qint64 FrmCarnet::cleChoisie() const {
  const QListWidgetItem* i = LstNom->currentItem();
  return i ? i->data(kRoleCle).toLongLong() : 0;
}

void FrmCarnet::lister() {
  if (LstCat->count() == 0 || LstCat->currentRow() < 0) return;
  const QString categorie = LstCat->currentItem()->text();
  // Clearing and filling could otherwise emit row and item changes, and apercu() would read the
  // database for them. The blockers hold until the function returns, pause included.
  const QSignalBlocker b1(LstNom), b2(LstNomC);
  LstNom->clear();
  LstNomC->clear();
  viderApercu();
  QList<carnet::Entree> entrees;
  try {
    entrees = carnet::lister(donnees(), categorie, g::Utilisateur);
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("Les contacts de cette catégorie n'ont pas pu être lus."), e, this);
    return;
  }
  // One item goes into each list per contact, in step: row 3 of one is the same contact as row 3
  // of the other. Boxes start unticked, so ticks set in another category are gone after a new
  // listing.
  for (const carnet::Entree& en : entrees) {
    auto* a = new QListWidgetItem(en.nom);
    a->setData(kRoleCle, en.cle);
    LstNom->addItem(a);
    auto* c = new QListWidgetItem(en.nom);
    c->setData(kRoleCle, en.cle);
    c->setFlags(c->flags() | Qt::ItemIsUserCheckable);
    c->setCheckState(Qt::Unchecked);
    LstNomC->addItem(c);
  }
  // Events run here, so the dialog may be closed meanwhile (see montrer()). A click on a name
  // during this time previews nothing, as signals are blocked; the rows then go back to -1 so that
  // no entry looks chosen without its preview.
  systeme::laisserPasser();
  systeme::attendre(100);
  LstNom->setCurrentRow(-1);
  LstNomC->setCurrentRow(-1);
  g::AdresseCourante.clear();
  viderApercu();
  systeme::laisserPasser();
}

void FrmCarnet::apercu() {
  if (LstNom->count() == 0 || LstNom->currentRow() < 0) return;
  {
    // Keeps the ticking list's own handler from answering with another change of LstNom.
    const QSignalBlocker b(LstNomC);
    LstNomC->setCurrentRow(LstNom->currentRow());
  }
  // modifier() compares this with the name after the edit to know whether the entry must move.
  plivane::NomCarnet = LstNom->currentItem()->text();
  // Emptied before reading, so that a failed reading leaves no earlier contact's text behind.
  g::AdresseCourante.clear();
  carnet::AdresseContact a;
  try {
    a = carnet::lireAdresse(donnees(), cleChoisie());
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("L'adresse de ce contact n'a pas pu être lue."), e, this);
  }
  EtqA->setAlignement(g::AlignA);
  if (!a.trouvee) {
    // Deleted meanwhile by another user: nothing to show or write.
    viderApercu();
    return;
  }
  g::AdresseCourante = a.texte;
  g::StyleCPChoisi = a.styleCP;
  EtqA->setCaption(adresse::FormaterAdresse(g::AdresseCourante, 1));
  CmdOuvrir->setFocus();
}

void FrmCarnet::ecrire() {
  if (LstNom->currentRow() < 0 || LstNomC->currentRow() < 0) {
    dialogues::information(QStringLiteral("Sélectionnez l'adresse à écrire !"), {}, this);
    return;
  }
  if (plivane::ImpressionMultiple == 1) {
    // The ticks decide here, not the current row, which only had to exist; the keys are gathered
    // in list order.
    QList<qint64> cles;
    for (int i = 0; i < LstNomC->count(); ++i)
      if (LstNomC->item(i)->checkState() == Qt::Checked) cles << LstNomC->item(i)->data(kRoleCle).toLongLong();
    QList<carnet::AdresseContact> adresses;
    try {
      adresses = carnet::lireAdresses(donnees(), cles);
    } catch (const ErreurBase& e) {
      erreurs::signaler(QStringLiteral("Les adresses cochées n'ont pas pu être lues."), e, this);
      return;
    }
    QList<adresse::Disposition> blocs;
    blocs.reserve(adresses.size());
    for (const carnet::AdresseContact& a : adresses) {
      // Both globals are set before each layout, as in apercu(), and PaysPresent is read right
      // after it, so that each block carries its own flag.
      g::AdresseCourante = a.texte;
      g::StyleCPChoisi = a.styleCP;
      const QString t = adresse::FormaterAdresse(a.texte, 1);
      blocs.append({t, g::PaysPresent == 1});
    }
    // With nothing ticked the flag falls to 0, which leaves nothing to print, and
    // AdressesMultiples keeps its earlier content.
    if (blocs.isEmpty())
      plivane::ImpressionMultiple = 0;
    else
      plivane::AdressesMultiples = blocs;
    ecrit_ = true;
    accept();
    return;
  }
  const qint64 cle = cleChoisie();
  // The tree is rebuilt first and the node selected after: a selection made before would not
  // survive the rebuild.
  toutesCategories();
  selectionnerNoeud(cle);
  FrmPlivane* p = FrmPlivane::existe();
  // An empty preview means that apercu() had no address to show; the dialog then stays open with
  // the message below.
  if (!EtqA->caption().isEmpty()) {
    if (p) {
      p->afficherAdresse(g::AdresseCourante, g::StyleCPChoisi);
      p->centrerAdresse();
    }
    ecrit_ = true;
    accept();
    return;
  }
  if (p) {
    p->EtqA->setPolice(QStringLiteral("Arial"));
    p->EtqA->setTaillePolice(12);
  }
  dialogues::information(QStringLiteral("Sélectionnez un destinataire !"), {}, this);
}

// takeItem() hands the item over without freeing it, hence the delete. Signals are blocked because
// the list would otherwise make a neighbour current and preview it.
void FrmCarnet::retirerEntree(int position) {
  const QSignalBlocker b1(LstNom), b2(LstNomC);
  delete LstNom->takeItem(position);
  delete LstNomC->takeItem(position);
  LstNom->setCurrentRow(-1);
  LstNomC->setCurrentRow(-1);
}

// The position is found among the names of LstNom and serves for both lists, which keeps them in
// step. Nothing is selected: the caller does it with the returned row.
int FrmCarnet::insererEntree(const QString& nom, qint64 cle) {
  QList<QString> noms;
  for (int i = 0; i < LstNom->count(); ++i) noms << LstNom->item(i)->text();
  const int pos = carnet::positionTriee(noms, nom);
  const QSignalBlocker b1(LstNom), b2(LstNomC);
  auto* a = new QListWidgetItem(nom);
  a->setData(kRoleCle, cle);
  LstNom->insertItem(pos, a);
  auto* c = new QListWidgetItem(nom);
  c->setData(kRoleCle, cle);
  c->setFlags(c->flags() | Qt::ItemIsUserCheckable);
  c->setCheckState(Qt::Unchecked);
  LstNomC->insertItem(pos, c);
  return pos;
}

void FrmCarnet::supprimer() {
  if (LstNom->currentRow() < 0) {
    dialogues::information(QStringLiteral("Sélectionnez l'adresse à supprimer !"), {}, this);
    return;
  }
  const int position = LstNom->currentRow();
  const qint64 cle = cleChoisie();
  const QString nom = LstNom->currentItem()->text();
  const QString quoi = QStringLiteral("Le contact n'a pas été supprimé.");
  try {
    // Read again from the database, as the listing may be old: the contact may be gone, or its
    // mark changed.
    const carnet::AdresseContact a = carnet::lireAdresse(donnees(), cle);
    if (!a.trouvee) throw ErreurBase(ErreurBase::EnregistrementSupprime, QString());
    // Only the owner deletes a protected contact.
    if (!fiche::peutModifier(a.marque, g::Utilisateur)) {
      dialogues::information(fiche::messageProtege(a.marque), {}, this);
      return;
    }
  } catch (const ErreurBase& e) {
    erreurs::signaler(quoi, e, this);
    return;
  }
  if (dialogues::questionNon(QStringLiteral("Supprimer ") + nom, {}, this)) {
    try {
      QSqlQuery q = donnees().requete(QStringLiteral("DELETE FROM Adresse WHERE \"Index\"=?"), {cle});
      // No row affected means that the contact was deleted while the question was open. As after
      // any failed deletion, the tree node and the two entries are left in place.
      if (q.numRowsAffected() == 0) throw ErreurBase(ErreurBase::EnregistrementSupprime, QString());
      delete noeudContact(cle);
      retirerEntree(position);
      viderApercu();
    } catch (const ErreurBase& e) {
      erreurs::signaler(quoi, e, this);
    }
  }
  toutesCategories();
}

void FrmCarnet::annuler() {
  // The tree goes back to the contact of g::TagCourant; a text that is not a number gives key 0.
  selectionnerNoeud(g::TagCourant.toLongLong());
  plivane::ImpressionMultiple = 0;
  ecrit_ = true;
  accept();
}

void FrmCarnet::reject() {
  // The close box: in multiple mode nothing is printed, as after "Annuler".
  if (!ecrit_ && plivane::ImpressionMultiple == 1) plivane::ImpressionMultiple = 0;
  QDialog::reject();
}

void FrmCarnet::modifier() {
  if (LstNom->currentRow() < 0) {
    dialogues::information(QStringLiteral("Sélectionnez l'adresse à modifier !"), {}, this);
    return;
  }
  // Stops a second run while the dialog below lets events through. Each return after this point
  // must clear occupe_ and put IndexModifie back to -1, or no further edit could start.
  if (occupe_) return;
  occupe_ = true;
  plivane::IndexModifie = LstNom->currentRow();
  const qint64 cle = cleChoisie();
  Connexion& c = donnees();
  // Said before the dialog opens: nothing typed would be written.
  if (!erreurs::modifiable(c, QStringLiteral("Le contact ne peut pas être modifié."), this)) {
    occupe_ = false;
    plivane::IndexModifie = -1;
    return;
  }
  QVariantList ligne;
  try {
    c.ouvrir(QStringLiteral("select * from Adresse where \"Index\"=?"), {cle});
    if (!c.aLigneCourante()) throw ErreurBase(ErreurBase::EnregistrementSupprime, QString());
    // Copied in the table's column order: positions 20 (photo) and 24 (protection mark) below rely
    // on it, and a column inserted before them would shift both.
    for (int i = 0; i < c.nombreColonnes(); ++i) ligne << c.valeur(i);
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("Le contact n'a pas pu être lu."), e, this);
    occupe_ = false;
    plivane::IndexModifie = -1;
    return;
  }
  const QString marque = ligne.value(24).toString();
  if (!fiche::peutModifier(marque, g::Utilisateur)) {
    dialogues::information(fiche::messageProtege(marque), {}, this);
    occupe_ = false;
    plivane::IndexModifie = -1;
    return;
  }

  g::PhotoFiche = ligne.value(20).toString();
  FrmNewMod* d = FrmNewMod::charger(this);
  d->remplir(ligne);
  d->CmdEnregistre->setEnabled(false);
  d->setWindowTitle(QStringLiteral("  Modifier Contact"));
  qint64 ecrite = cle;
  // Becomes true only by way of the dialog; while it is false, the lists and the tree are left as
  // they were.
  bool ecrit = false;
  d->ecrireDans(c, ecrite, ecrit);
  d->afficher();

  const QString nom = g::NomFiche.trimmed();
  if (ecrit) {
    FrmContact* f = FrmContact::existe();
    if (f) {
      f->AfficherChampsLies();
      f->AfficherCoordonnees();
    }
    // A new name changes the sorted place: the contact leaves the tree and both lists, then goes
    // in again under the same key.
    if (nom != plivane::NomCarnet) {
      delete noeudContact(cle);
      if (f) f->ajouterContact(cle, nom);
      retirerEntree(plivane::IndexModifie);
      const int pos = insererEntree(g::NomFiche, cle);
      systeme::laisserPasser();
      if (f) f->remplirCategories();
      // retirerEntree() left no current row, so this is a change: the signal runs apercu(), which
      // also renews NomCarnet.
      LstNom->setCurrentRow(pos);  // previews it again
      toutesCategories();
    } else {
      // The row has not moved, so no signal would come; the preview is called directly, for an
      // address edited under the same name.
      apercu();
    }
  }
  g::DansAlertesFiche = 0;
  plivane::IndexModifie = -1;
  occupe_ = false;
  activation();
}
