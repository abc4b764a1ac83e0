// The envelope window's menus and tool bar: printing, the comment, the dialogs, help, and the
// switch back to the main window.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include "alerts/frmoptionsulbo.h"
#include "common/aide.h"
#include "common/adresse.h"
#include "common/frmapropos.h"
#include "common/globals.h"
#include "common/menuscommuns.h"
#include "entry/frmnouveau.h"
#include "envelopes/enveloppe.h"
#include "envelopes/frmcarnet.h"
#include "envelopes/frmconfigure.h"
#include "envelopes/frmoptions.h"
#include "envelopes/frmplivane.h"
#include "envelopes/frmvueav.h"
#include "envelopes/nouveaucontact.h"
#include "envelopes/disposition.h"
#include "envelopes/options.h"
#include "mainwindow/affichage.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/menus.h"
#include "platform/dialogues.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
// The bar itself creates and owns the action, which stands directly on the bar and so runs its
// command at once instead of opening a menu.
QAction* entreeBarre(QMenuBar* barre, const char* nom, const QString& texte) {
  QAction* a = barre->addAction(texte);
  a->setObjectName(QLatin1String(nom));
  return a;
}
}  // namespace

// Entries appear in the order they are added here, so moving a line moves the entry on screen. All
// actions are created first and connected afterwards, because the connections use the member
// pointers that the first part fills.
void FrmPlivane::construireMenus() {
  QMenuBar* barre = menuBar();
  mnuQuitter = entreeBarre(barre, "mnuQuitter", QStringLiteral("&Quitter"));
  mnuConfigure = entreeBarre(barre, "mnuConfigure", QStringLiteral("&Configurer l'impression"));
  mnuOpt = nouveauMenu(this, "mnuOpt", QStringLiteral("Options"));
  barre->addMenu(mnuOpt);
  mnuOptions = entreeMenu(mnuOpt, "mnuOptions", QStringLiteral("Options d'écriture"));
  mnuLigOpt = nouveauMenu(this, "mnuLigOpt", QStringLiteral("Commentaire optionnel"));
  mnuOpt->addMenu(mnuLigOpt);
  mnuG = entreeMenu(mnuLigOpt, "mnuG", QStringLiteral("Gras"), true);
  mnus = entreeMenu(mnuLigOpt, "mnus", QStringLiteral("Souligné"), true);
  mnuOpt->addSeparator();
  mnuChemin = entreeMenu(mnuOpt, "mnuChemin", menuscommuns::kChemin);
  mnuTransfert = entreeMenu(mnuOpt, "mnuTransfert", menuscommuns::kTransfert);
  mnuOpt->addSeparator();
  mnuRepComp = entreeMenu(mnuOpt, "mnuRepComp", menuscommuns::kRepComp);
  mnuAdresse = nouveauMenu(this, "mnuAdresse", QStringLiteral("Adresse"));
  barre->addMenu(mnuAdresse);
  mnuNouvAdresse = entreeMenu(mnuAdresse, "mnuNouvAdresse", QStringLiteral("Nouvelle adresse"));
  mnuAdresse->addSeparator();
  mnuCarnet = entreeMenu(mnuAdresse, "mnuCarnet", QStringLiteral("Carnet d'adresses"));
  mnuAdresse->addSeparator();
  mnuExp = entreeMenu(mnuAdresse, "mnuExp", QStringLiteral("Expéditeur"));
  mnuImprime = entreeBarre(barre, "mnuImprime", QStringLiteral("Imprimer"));
  mnuMultiple = entreeBarre(barre, "mnuMultiple", QStringLiteral("Impressions multiples"));
  mnuInsCom = entreeBarre(barre, "mnuInsCom", QStringLiteral("Commentaire optionnel "));
  mnuHelp = nouveauMenu(this, "mnuHelp", QStringLiteral("?"));
  barre->addMenu(mnuHelp);
  mnuAide = entreeMenu(mnuHelp, "mnuAide", QStringLiteral("&Aide"));
  mnuHelp->addSeparator();
  mnuAP = entreeMenu(mnuHelp, "mnuAP", QStringLiteral("A &propos"));

  // mnuInv3 and mnuInv4 belong to the window but are never added to the bar; they appear only
  // through montrerPopup.
  mnuInv3 = nouveauMenu(this, "mnuInv3", QStringLiteral("Inv"));
  // Assigns only the inherited MenuMemorette part of the window, which fills the sticky-notes
  // pointers in one go. Those members must not be read before this line.
  static_cast<MenuMemorette&>(*this) = ajouterMenuMemorette(mnuInv3);
  mnuInv4 = nouveauMenu(this, "mnuInv4", QStringLiteral("Inv2"));
  mnuIns = entreeMenu(mnuInv4, "mnuIns", QStringLiteral("Insérer (ou modifier) un commentaire en haut et à droite"));
  mnuEfface = entreeMenu(mnuInv4, "mnuEfface", QStringLiteral("Effacer rapidement le commentaire"));
  mnuAnnCom = entreeMenu(mnuInv4, "mnuAnnCom", QStringLiteral("Annuler le commentaire après chaque impression"), true);
  mnuIntComMult =
      entreeMenu(mnuInv4, "mnuIntComMult", QStringLiteral("Interdire le commentaire dans les impressions multiples"), true);

  brancherCommande(mnuQuitter, this, [this] { close(); });
  brancherCommande(mnuConfigure, this, [this] { mnuConfigure_Click(); });
  brancherCommande(mnuOptions, this, [this] { mnuOptions_Click(); });
  // The handler flips the check mark itself, so the click must not have flipped it already: two
  // flips would leave the entry unchanged. The same holds for mnus, mnuAnnCom and mnuIntComMult.
  brancherCommande(mnuG, this, [this] { mnuG->setChecked(!mnuG->isChecked()); });
  brancherCommande(mnus, this, [this] { mnus->setChecked(!mnus->isChecked()); });
  brancherCommande(mnuNouvAdresse, this, [this] { mnuNouvAdresse_Click(); });
  brancherCommande(mnuCarnet, this, [this] { mnuCarnet_Click(); });
  brancherCommande(mnuExp, this, [this] { mnuExp_Click(); });
  brancherCommande(mnuImprime, this, [this] { mnuImprime_Click(); });
  brancherCommande(mnuMultiple, this, [this] { mnuMultiple_Click(); });
  brancherCommande(mnuInsCom, this, [this] { montrerPopup(mnuInv4); });
  brancherCommande(mnuAide, this, [this] { mnuAide_Click(); });
  brancherCommande(mnuAP, this, [this] { FrmAPROPOS::montrer(this); });
  brancherCommande(mnuIns, this, [this] { mnuIns_Click(); });
  brancherCommande(mnuEfface, this, [this] { mnuEfface_Click(); });
  brancherCommande(mnuAnnCom, this, [this] { mnuAnnCom_Click(); });
  brancherCommande(mnuIntComMult, this, [this] { mnuIntComMult_Click(); });
  brancherMenusCommuns();
}

// Fills a set of callbacks for the entries this window shares with others. Each callback looks the
// main window up when it runs and captures nothing, so no pointer to it is kept that could outlive
// it.
void FrmPlivane::brancherMenusCommuns() {
  menuscommuns::Fenetre f;
  f.fenetre = this;
  // The folder pickers belong to the main window, also from here.
  f.proprietaire = [] { return static_cast<QWidget*>(FrmContact::existe()); };
  // Without a main window the answer is true; otherwise it is whatever EnregistrerNotes returns.
  // The null test has to come first.
  f.avant = [] {
    FrmContact* c = FrmContact::existe();
    return !c || c->EnregistrerNotes();
  };
  // Unloading this window unloads the main window, which runs the closing sequence.
  f.fermer = [] {
    if (FrmContact* c = FrmContact::existe()) c->fermerProgramme();
  };
  menuscommuns::brancher(menuscommuns::menus(this), f);
}

// exec blocks until the menu closes, so a caller such as BTTesk_Click continues only after a
// choice or a dismissal.
void FrmPlivane::montrerPopup(QMenu* menu) { menu->exec(QCursor::pos()); }

// ---------------------------------------------------------------------------------------
// Printing

void FrmPlivane::mnuImprime_Click() {
  // The print runs first and its result decides: a refused or failed envelope leaves the window as
  // it is, even when Minimise is 1.
  if (ImprimerEnveloppe(*this) && plivane::Minimise == 1) showMinimized();
}

void FrmPlivane::mnuMultiple_Click() {
  using namespace plivane;
  const QString LF = QStringLiteral("\n");
  dialogues::information(
      QStringLiteral("o -   Ce menu vous permet d'imprimer successivement plusieurs enveloppes.") + LF + LF +
          QStringLiteral("o -   Vous devrez cocher, dans votre carnet d'adresses, les cases situées devant les adresses "
                         "à imprimer (assurez-\u2060vous d'avoir un nombre suffisant d'enveloppes dans votre bac).") +
          LF + LF + QStringLiteral("o -   Cliquez ensuite sur le bouton\"Ecrire\"."),
      {}, this);
  // Set before the book opens, so the book runs in multiple mode; mnuCarnet_Click opens the same
  // book with 0. It returns to 0 at the end of this function, whether or not anything was printed.
  ImpressionMultiple = 1;
  // With a comment present, IntComMult at 1 hides the notice for the run and 0 leaves it visible.
  // Without a comment it is hidden in both cases.
  LblCom->setVisible(!CommentaireEnveloppe.isEmpty() && g::IntComMult == 0);
  // A book closed without choosing must not print the blocks of an earlier run.
  AdressesMultiples.clear();
  FrmCarnet::montrer(this);
  // The list is read right after montrer, so this relies on the book having been closed by then.
  // The mode is tested again because it can be reset to 0 meanwhile, as mnuCarnet_Click does.
  if (ImpressionMultiple == 1 && !AdressesMultiples.isEmpty()) {
    // The loop walks its own copy, so a change to the shared list while a print or a pause is
    // running cannot disturb it.
    const QList<adresse::Disposition> blocs = AdressesMultiples;
    // Cleared once per run and not per envelope, so a value set during one envelope still holds
    // for the next ones, but not for a later run.
    HorsFeuilleAccepte = false;
    // The block is put in the window before printing, since ImprimerEnveloppe works from the
    // window. With three blocks and a failure on the second, the first is printed and followed by
    // its pause, the third is never displayed, and the clean-up below still runs.
    for (const adresse::Disposition& b : blocs) {
      afficherBloc(b.texte, b.paysPresent);
      systeme::laisserPasser();
      // A refused or failed envelope ends the run: the next ones would fail the same way.
      if (!ImprimerEnveloppe(*this)) break;
      systeme::attendre(PauseMultiple);
    }
    viderAdresse();
    centrerAdresse();  // the empty frame is wider than most addresses
    if (Minimise == 1) showMinimized();
  }
  // Brings back the notice that IntComMult may have hidden above, also when the book was closed
  // without a choice.
  if (!CommentaireEnveloppe.isEmpty()) LblCom->show();
  ImpressionMultiple = 0;
}

// ---------------------------------------------------------------------------------------
// Comment

void FrmPlivane::mnuIns_Click() {
  using plivane::CommentaireEnveloppe;
  // An existing comment is offered for editing. The proposed "Rendez-vous le " accepted unchanged
  // counts as a comment, since only an empty string means none.
  const QString defaut = CommentaireEnveloppe.isEmpty() ? QStringLiteral("Rendez-vous le ") : CommentaireEnveloppe;
  // A dialog that returns no value gives an empty string, so it has the same effect as erasing the
  // text: the message then announces that no comment will be printed, and the notice is hidden.
  CommentaireEnveloppe =
      dialogues::saisie(QStringLiteral("Insérer un texte en haut et à droite de l'enveloppe"),
                        QStringLiteral("Commentaire"), defaut, this)
          .value_or(QString());
  const QString LF = QStringLiteral("\n");
  dialogues::information(QStringLiteral("Commentaire inséré en haut et à droite de l'enveloppe :") + LF +
                             QStringLiteral("      ") + QString(36, QLatin1Char('_')) + LF + LF +
                             (CommentaireEnveloppe.isEmpty()
                                  ? QStringLiteral("Aucun commentaire ne sera inscrit")
                                  : QStringLiteral("\" ") + CommentaireEnveloppe + QStringLiteral("\"")),
                         {}, this);
  LblCom->setVisible(!CommentaireEnveloppe.isEmpty());
}

void FrmPlivane::mnuEfface_Click() {
  if (!dialogues::question(QStringLiteral("Supprimer le commentaire ?"), {}, this)) return;
  plivane::CommentaireEnveloppe.clear();
  // The palette is copied, changed and set again, so only the text colour differs and the label's
  // other colours are kept.
  auto couleur = [this](const QColor& c) {
    QPalette p = LblCom->palette();
    p.setColor(QPalette::WindowText, c);
    LblCom->setPalette(p);
  };
  couleur(QColor(255, 0, 0));
  LblCom->setText(QStringLiteral("Commentaire supprimé !"));
  LblCom->show();
  // repaint draws at once, whereas the changes above would otherwise wait for the next paint event
  // and might not be seen before the pause.
  LblCom->repaint();
  systeme::attendre(2000);
  // Hidden before the grey colour and the usual text are restored, so that the next show()
  // displays the normal notice without a flicker.
  LblCom->hide();
  couleur(QColor(192, 192, 192));
  LblCom->setText(QStringLiteral("Commentaire ajouté"));
}

void FrmPlivane::mnuAnnCom_Click() {
  mnuAnnCom->setChecked(!mnuAnnCom->isChecked());
  // The global mirrors the check mark as 1 or 0 and must be set before EnregistrerAffichage is
  // called.
  g::AnnCom = mnuAnnCom->isChecked() ? 1 : 0;
  EnregistrerAffichage();
}

void FrmPlivane::mnuIntComMult_Click() {
  mnuIntComMult->setChecked(!mnuIntComMult->isChecked());
  // Read by mnuMultiple_Click when a run starts; the notice on screen does not change here.
  g::IntComMult = mnuIntComMult->isChecked() ? 1 : 0;
  EnregistrerAffichage();
}

// ---------------------------------------------------------------------------------------
// Dialogs and help

void FrmPlivane::mnuCarnet_Click() {
  plivane::ImpressionMultiple = 0;
  FrmCarnet::montrer(this);
}

// The other window is shown and pending events are handled before this one hides, so the screen
// does not go blank between the two.
void FrmPlivane::mnuConfigure_Click() {
  FrmConfigure::montrer();
  systeme::laisserPasser();
  hide();
}

void FrmPlivane::mnuOptions_Click() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  FrmOptions::montrer();
  systeme::laisserPasser();
  hide();
}

void FrmPlivane::mnuExp_Click() {
  // Any form already loaded is dropped first, then the mode is set, then the form is loaded, so
  // that whatever it reads while loading sees mode 2. Mode 1 is the one used for a new address.
  FrmNouveau::decharger();
  plivane::ModeSaisieAdresse = 2;
  FrmNouveau* d = FrmNouveau::charger(this);
  systeme::laisserPasser();
  d->afficher();
}

void FrmPlivane::mnuNouvAdresse_Click() {
  plivane::ModeSaisieAdresse = 1;
  FrmNouveau::charger(this)->afficher();
}

void FrmPlivane::mnuAide_Click() {
  aide::ouvrir(aide::kEnveloppes, this);
}

// ---------------------------------------------------------------------------------------
// Tool bar

void FrmPlivane::BTTesk_Click(int index) {
  // Cases that break go on to focusApresClic; 2 and 6 return instead, because the window is being
  // closed or left. An unknown index runs no command but still reaches the focus step.
  switch (index) {
    case 0:
      mnuNouvAdresse_Click();
      break;
    case 1:
      mnuCarnet_Click();
      break;
    case 2:
      close();
      return;
    case 3:
      mnuImprime_Click();
      break;
    case 4:
      mnuAide_Click();
      break;
    case 5:
      mnuExp_Click();
      break;
    case 6:
      versFenetrePrincipale();
      return;
    case 7:
      montrerPopup(mnuInv4);
      break;
    case 8:
      apercu();
      break;
    case 9:
      enveloppe::NouveauContact(this);
      break;
    case 10:
      // Set before the options window opens, so it is already in force while that window is up.
      g::ReafficherContact = 1;
      FrmOptionsUlbo::montrer(this);
      show();
      break;
    case 11:
      montrerPopup(mnuInv3);
      break;
    default:
      break;
  }
  focusApresClic(index);
}

void FrmPlivane::versFenetrePrincipale() {
  FrmContact* f = FrmContact::existe();
  if (!f) return;
  // Brings the main window up to date before it appears. A blank AdresseContact leaves the
  // previous caption in place.
  f->LblAdresse->setAlignement(g::AlignA);
  if (!g::AdresseContact.trimmed().isEmpty()) f->LblAdresse->setCaption(adresse::FormaterAdresse(g::AdresseContact, 1));
  // Back to the main window, its sticky-notes checks following the options set from here.
  f->mnuAssocier->setChecked(g::AssocierMemorette != 0);
  f->mnuLancerOxteDW->setChecked(g::LancerMemoretteDW != 0);
  // An empty tree, or the first top-level item being current, clears the six phone, fax, mail and
  // web labels. Any other current item keeps them, as does a filled tree with no current item.
  if (f->TV->topLevelItemCount() == 0 || f->TV->currentItem() == f->TV->topLevelItem(0))
    for (QLabel* l : {f->LblFax, f->Lblphone, f->LblPhoneT, f->LblMail, f->LblPort, f->LblWeb}) l->clear();
  BasculerFenetre(this, f);
}

void FrmPlivane::apercu() {
  // The window is hidden before its content is collected, which works because hidden widgets keep
  // their text. The show() below relies on montrer returning once the preview is over.
  hide();
  // The comment shows whatever the multiple-printing options, and stays.
  FrmVueAV::montrer(enveloppe::entreeFenetre(*this, plivane::CommentaireEnveloppe), this);
  show();
}
