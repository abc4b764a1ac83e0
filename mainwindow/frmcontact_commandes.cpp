// The main window's button bar with its tips, hover texts and pop-up menus, the list's
// context menu, the help menus, the call command, the magnifier's opening and the printing
// of the contact list.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <QMenu>
#include <QTreeWidgetItem>
#include <cmath>

#include "alerts/frmoptionsulbo.h"
#include "common/adresse.h"
#include "common/aide.h"
#include "common/bulles.h"
#include "common/categories.h"
#include "common/dossierbase.h"
#include "common/echelle.h"
#include "common/frmapropos.h"
#include "common/globals.h"
#include "common/menuscommuns.h"
#include "common/telephone.h"
#include "envelopes/frmplivane.h"
#include "envelopes/options.h"
#include "mainwindow/affichage.h"
#include "mainwindow/appel.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcalendrier.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/frmimprime.h"
#include "mainwindow/frmloupe.h"
#include "mainwindow/liens.h"
#include "mainwindow/listeimprimee.h"
#include "mainwindow/menus.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/impression.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
const QColor kBleu(0, 100, 200);
const QColor kRouge(160, 20, 20);
const QColor kJaune(255, 255, 150);
const QColor kBrun(160, 120, 40);
const QColor kVert(50, 150, 90);
const QString CRLF = QStringLiteral("\r\n");
const QString LF = QStringLiteral("\n");

// One row of the tip table. Rows are found by their bouton value, and the colours and width go on
// unchanged to AjouterBulle().
struct Bulle {
  int bouton;  // index of ImgBouton, or -1 for CmdFavoris and -2 for CmdCherche
  QString texte;
  QColor fond;
  QColor texteCouleur;
  int largeur;
};

// The tips in the order they are attached.
const QList<Bulle>& tableBulles() {
  // Built on the first call and shared afterwards. A row's position is not its button index: the
  // -1 and -2 rows stand between buttons 11 and 12, so button 12 is at position 14. Look rows up
  // by bouton, as bulleApresAction() does.
  static const QList<Bulle> l = {
      {0, QStringLiteral("Nouveau") + CRLF + QStringLiteral("contact"), kBleu, Qt::white, 80},
      {1, QStringLiteral("Modifier") + CRLF + QStringLiteral("les données"), kBleu, Qt::white, 80},
      {2, QStringLiteral("Supprime") + CRLF + QStringLiteral("le contact"), kRouge, Qt::white, 200},
      {3, QStringLiteral("Agrandit") + CRLF + QStringLiteral("les données"), Qt::black, Qt::white, 100},
      {4, QStringLiteral("Imprime") + LF + QStringLiteral("la liste"), kJaune, Qt::black, 100},
      {5, QStringLiteral("Calendrier"), kBleu, Qt::white, 100},
      {6, QStringLiteral("Couleur") + LF + QStringLiteral("du fond"), Qt::black, Qt::white, 100},
      {7, QStringLiteral("Imprimer") + LF + QStringLiteral("une") + LF + QStringLiteral("enveloppe"), kJaune, Qt::black,
       100},
      {8, QStringLiteral("Quitter ?"), Qt::black, Qt::white, 100},
      {9, QStringLiteral("Appeler ...?"), kJaune, Qt::black, 80},
      {10,
       QStringLiteral("Exporter") + LF + QStringLiteral("ou") + LF + QStringLiteral("importer ") + LF +
           QStringLiteral("les données"),
       kRouge, Qt::white, 80},
      {11, QStringLiteral("Exporter les données dans un fichier Excel"), kBrun, Qt::white, 80},
      {-1, QStringLiteral("Ajouter aux favoris"), kVert, Qt::white, 80},
      {-2, QStringLiteral("Recherche rapide"), kBrun, Qt::white, 80},
      {12, QStringLiteral("Module Alertes"), kBrun, Qt::white, 80},
      {13, QStringLiteral("Memorette"), kRouge, Qt::white, 200},
  };
  return l;
}

// Here, unlike in the tip table, the position is the ImgBouton index. The null string at 6 holds
// the place of button 6; without it "Imprimer une enveloppe" would move to 6 and each later text
// would show on the wrong button.
const QStringList& textesSurvol() {
  static const QStringList l = {
      QStringLiteral("  Nouveau contact"),
      QStringLiteral("  Modifie les données"),
      QStringLiteral("  Supprime le contact"),
      QStringLiteral("  Agrandit les données"),
      QStringLiteral("  Imprime la liste"),
      QStringLiteral("  Calendrier"),
      QString(),
      QStringLiteral("  Imprimer une enveloppe"),
      QStringLiteral("  Quitter Contact ?"),
      QStringLiteral("  Appeler...?"),
      QStringLiteral("  Importer ou exporter les données de Contact"),
      QStringLiteral("  Exporter les données dans Excel"),
      QStringLiteral("  Module des alertes"),
      QStringLiteral("  Memorette"),
  };
  return l;
}

// CreerBulle() runs before the tip itself is added, and gets false for button 9 alone.
void attacher(QWidget* proprietaire, QWidget* controle, const Bulle& b) {
  CreerBulle(proprietaire, b.bouton != 9);
  AjouterBulle(controle, b.texte, b.fond, b.texteCouleur, b.largeur, 200, 5000, true);
}

bool surXP() { return systeme::nomVersionSysteme() == QLatin1String("WinXP"); }

using dialogues::Icone;
void info(const QString& t, QWidget* w, const QString& titre = {}) {
  dialogues::message(t, Icone::Information, dialogues::Boutons::OK, titre, w);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tips and hover

void FrmContact::AttacherBulles() {
  // Activation() calls this each time it runs, not once at start, so attaching the same tips
  // repeatedly must stay harmless.
  for (const Bulle& b : tableBulles()) {
    // Non-negative values index ImgBouton directly, -1 is CmdFavoris, and whatever remains falls
    // to CmdCherche. A new negative code therefore needs its own test here, or its tip lands on
    // the search button.
    QWidget* c = b.bouton >= 0 ? static_cast<QWidget*>(ImgBouton[b.bouton])
                               : b.bouton == -1 ? static_cast<QWidget*>(CmdFavoris) : CmdCherche;
    attacher(this, c, b);
  }
}

// After its action, a button attaches its tip again (on Windows XP only, where the tip
// windows of the time lost their tips).
void FrmContact::bulleApresAction(int index) {
  if (!surXP()) return;
  // The index must be a real ImgBouton position, since it is used unchecked once a row matches.
  // The negative codes of the table are not meant to come through here.
  for (const Bulle& b : tableBulles())
    if (b.bouton == index) attacher(this, ImgBouton[index], b);
}

void FrmContact::ImgBouton_Survol(int index) {
  // The bounds match the 14 entries of textesSurvol(), as at() accepts only a valid position.
  // Index 6 passes and simply empties the label.
  if (index < 0 || index > 13) return;
  LblBouton->setText(textesSurvol().at(index));
}

// exec() returns only when the menu has closed, so the caller goes on after the user's choice has
// been made or dropped.
void FrmContact::montrerPopup(QMenu* menu) { menu->exec(QCursor::pos()); }

// ---------------------------------------------------------------------------------------
// The click dispatch

void FrmContact::ImgBouton_Click(int index) {
  if (index < 0 || index > 13) return;
  // A case that breaks reaches the shared tip call at the bottom; one that returns skips it, and
  // must attach the tip itself if it needs one. The context menu entries come through here too, so
  // these checks cover both ways in.
  switch (index) {
    case 0:
      NouveauContact();
      break;
    case 1:
      ModifierContact();
      break;
    case 2:
      SupprimerContact();
      break;
    case 3:
      // The magnifier copies the labels of the card, so a contact must be selected first.
      if (!noeudSelectionne()) {
        info(QStringLiteral("Vous devez sélectionner un correspondant dans la liste !"), this,
             QStringLiteral("Erreur de Saisie"));
        return;
      }
      OuvrirLoupe();
      break;
    case 4:
      ImprimerListe();
      return;  // its way out attaches the tip
    case 5:
      FrmCalendrier::montrer(this);
      break;
    case 6:
      return;  // never shown
    case 7: {
      // Activation() consumes this flag when the main window comes back: it scrolls to the
      // selected contact, clicks it again and resets the flag to 0.
      g::ReafficherContact = 1;
      g::BoutonSouris = 1;
      FrmPlivane* p = FrmPlivane::charger();
      // No address means blank after trimming, or exactly " $ $ ". The second test is on the
      // untrimmed text, so "$ $" without its outer spaces counts as an address and goes to
      // afficherAdresse().
      if (g::AdresseContact.trimmed().isEmpty() || g::AdresseContact == QLatin1String(" $ $ ")) {
        // The 85 spaces trim to nothing, so a later click with no new address takes this branch
        // again.
        g::AdresseContact = QString(85, QLatin1Char(' '));
        p->viderAdresse();
      } else {
        // The block keeps its own country flag for the printing.
        p->afficherAdresse(g::AdresseContact, g::StyleCPChoisi);
      }
      p->centrerAdresse();
      // The envelope window's check marks are set from the globals at each opening; a nonzero
      // value means checked.
      p->mnuAssocier->setChecked(g::AssocierMemorette != 0);
      p->mnuLancerOxteDW->setChecked(g::LancerMemoretteDW != 0);
      BasculerFenetre(this, p);
      break;
    }
    case 8:
      // The tip is attached before the closing starts, and the return keeps the shared call at the
      // bottom from touching the bar afterwards.
      bulleApresAction(8);
      fermerProgramme();
      return;
    case 9: {
      if (g::NumerotationActive == 0) {
        info(QStringLiteral("Cette fonction de numérotation doit être activée dans le menu 'Options'.") + LF + LF +
                 QString(29, QLatin1Char('_')) + LF + LF +
                 QStringLiteral("Si vous ne désirez pas l'activer, il vous est possible de masquer les icônes et "
                                "menus en rapport avec elle.") +
                 LF,
             this);
        return;
      }
      // Cancelling gives no value, which becomes an empty string: Cancel and OK on an empty box
      // both leave without a message.
      TexteAppel = dialogues::saisie(QStringLiteral("Inscrire le numéro de téléphone à appeler,") + LF +
                                         QStringLiteral("ou l'adresse e-mail à contacter :"),
                                     {}, {}, this)
                       .value_or(QString());
      if (TexteAppel.isEmpty()) return;
      // A first coarse check: a number, or anything with an "@". ConnexionTel() makes the finer
      // one, when urlMail() may still refuse the address.
      if (!telephone::estNumero(TexteAppel, g::LiaisonTel) && !TexteAppel.contains(QLatin1Char('@'))) {
        info(QStringLiteral("Mauvaise adresse e-mail !"), this);
        return;
      }
      // 0 tells ConnexionTel() to use TexteAppel as typed; any other value makes it overwrite the
      // text from a label of the card.
      SourceAppel = 0;
      ConnexionTel();
      break;
    }
    case 10:
      montrerPopup(mnuInv);
      break;
    case 11: {
      // Done at the start because each path through this case ends in a return.
      bulleApresAction(11);
      const QString titre = QStringLiteral("Export Excel");
      // noeuds() counts the root, so a size of 1 is a root without contacts and 0 is no root at
      // all.
      if (noeuds().size() <= 1) {
        info(QStringLiteral("Aucune donnée à exporter."), this, titre);
        return;
      }
      // The question is asked only when a single category is shown. Answering No reloads the full
      // list before the boxes appear, so that the check marks are set on the final nodes.
      if (CboCat->currentText() != categories::kToutes &&
          dialogues::message(QStringLiteral(" Voulez-vous exporter uniquement la catégorie affichée (répondre OUI)") +
                                 LF + QStringLiteral("ou la liste de tous vos contacts (répondre NON) ?"),
                             Icone::Question, dialogues::Boutons::OuiNon, titre, this) == dialogues::Reponse::Non)
        choisirCategorie(categories::kToutes);
      info(QStringLiteral("Décochez les contacts que vous ne voulez pas exporter"), this, titre);
      // This click only prepares the export: every node, root included, starts checked, and
      // CmdExcel and CmdAnnExp appear. CmdAnnExp hides both buttons and removes the boxes again.
      TV->setCheckboxes(true);
      for (QTreeWidgetItem* n : noeuds()) n->setCheckState(0, Qt::Checked);
      CmdExcel->show();
      CmdAnnExp->show();
      return;
    }
    case 12:
      g::ReafficherContact = 1;
      FrmOptionsUlbo::montrer(this);
      // If the window had been hidden, this show() leads through showEvent() to Activation(),
      // which uses the flag set above.
      show();
      break;
    case 13:
      montrerPopup(mnuInv3);
      break;
  }
  bulleApresAction(index);
}

// ---------------------------------------------------------------------------------------
// Calling

void FrmContact::ConnexionTel() {
  // Shared by the two refusals, a call already under way and a line that will not open. It names
  // the USB port if one is set, otherwise the numbered one: CommPort 3 gives "COM3 n'est pas
  // disponible."
  auto indisponible = [this] {
    dialogues::message((MSComm1.PortUsb.isEmpty() ? QStringLiteral("COM") + QString::number(MSComm1.CommPort)
                                                   : MSComm1.PortUsb) +
                           QStringLiteral(" n'est pas disponible. ") +
                           QStringLiteral("Utilisez le menu Port communication pour sélectionner un autre port de "
                                          "communication."),
                       Icone::Information, dialogues::Boutons::OK, {}, this);
  };
  // The modem's wait lets events run: a second call finds the port in use.
  if (enAppel_) {
    // This return comes before the guard below exists, so the refused second call does not clear
    // the flag that belongs to the first.
    indisponible();
    return;
  }
  enAppel_ = true;
  // The hourglass while the modem is waited for, not over the boxes.
  struct Fin {
    // A reference to enAppel_, which the destructor sets back to false on every way out, early
    // returns and exceptions included. Without that, one abandoned call would block all the
    // following ones.
    bool& b;
    bool sablier = false;
    // Qt stacks override cursors, so each set needs exactly one restore. The sablier flag ensures
    // it: asking twice for the same state does nothing.
    void pointeur(bool attente) {
      if (attente && !sablier) QApplication::setOverrideCursor(Qt::WaitCursor);
      if (!attente && sablier) QApplication::restoreOverrideCursor();
      sablier = attente;
    }
    ~Fin() {
      b = false;
      pointeur(false);
    }
  } fin{enAppel_};

  // Text typed in the call box may be an address: if it is not a number it goes to the mail
  // program and the modem is never opened. A typed number falls through to the common path.
  if (SourceAppel == 0) {
    if (!telephone::estNumero(TexteAppel, g::LiaisonTel)) {
      if (const auto url = urlMail(TexteAppel))
        erreurs::ouvrirOuSignaler(*url, texteCourrielPasOuvert(TexteAppel.trimmed()), this);
      else
        info(QStringLiteral("Mauvaise adresse e-mail !"), this);
      return;
    }
  } else {
    // The buttons of the card set SourceAppel to their position plus one: 1 reads Lblphone, 2
    // LblPhoneT, and any other value LblPort.
    const QLabel* source = SourceAppel == 1 ? Lblphone : SourceAppel == 2 ? LblPhoneT : LblPort;
    TexteAppel = source->text();
  }
  // Only the digits and the modem's own characters reach it, up to the first letter; the user
  // confirms what is dialled and is told what is not. The card and the call box share the rule of
  // what a number is: an address typed in a number box is none.
  const QString chaine = telephone::chaineNumerotation(TexteAppel);
  // Both tests are needed: a text can yield some digits to dial and still not be a number, such as
  // an address containing digits.
  if (chaine.isEmpty() || !telephone::estNumero(TexteAppel, g::LiaisonTel)) {
    dialogues::message(QStringLiteral("Pas de numéro valide"), Icone::Critique, dialogues::Boutons::OK, {}, this);
    return;
  }
  QString confirmation = QStringLiteral("Composition du numéro ") + chaine;
  // nonCompose() gives the part that will not be dialled. When there is one, the full text is
  // quoted beside the dialled string so that the user can compare them before confirming.
  if (!telephone::nonCompose(TexteAppel).isEmpty())
    confirmation += LF +
                    (SourceAppel == 0 ? QStringLiteral("Les lettres du numéro (")
                                      : QStringLiteral("Les lettres du numéro enregistré (")) +
                    TexteAppel.trimmed() +
                    QStringLiteral(") ne sont pas composées.");
  // Only OK goes on. The line has not been opened yet, so a refusal leaves nothing to release.
  if (dialogues::message(confirmation, Icone::Question, dialogues::Boutons::OKAnnuler, {}, this) !=
      dialogues::Reponse::OK)
    return;
  appel::Ligne ligne;
  // A recorded USB port takes precedence; CommPort is used only when PortUsb is empty.
  if (!(MSComm1.PortUsb.isEmpty() ? ligne.ouvrir(MSComm1.CommPort) : ligne.ouvrirUsb(MSComm1.PortUsb))) {
    indisponible();
    return;
  }
  fin.pointeur(true);
  // The callback removes the hourglass, then holds its box open. composer() gets control back only
  // when the user presses OK, which is what keeps the call up until then.
  const bool repondu = appel::composer(ligne, chaine, [this, &fin] {
    fin.pointeur(false);
    dialogues::message(QStringLiteral("Appuyez sur le bouton OK pour raccrocher."), Icone::Aucune,
                       dialogues::Boutons::OK, {}, this);
  });
  // Closed before the failure message, which tells the user that the line has been released.
  ligne.fermer();
  // Needed when the callback never ran; after an answered call the pointer is already back and
  // this does nothing.
  fin.pointeur(false);
  if (!repondu)
    info(QStringLiteral("Le modem n'a pas répondu : l'appel a été abandonné et la ligne libérée."), this);
}

// ---------------------------------------------------------------------------------------
// Magnifier

void FrmContact::OuvrirLoupe() {
  // Each step goes on whatever became of the one before.
  auto etape = [](auto&& f) {
    // Whatever f throws is dropped, so a field that cannot be read costs its colour and not the
    // opening of the magnifier.
    try {
      f();
    } catch (...) {
    }
  };
  FrmLoupe* l = FrmLoupe::charger();
  const QColor rouge(255, 0, 0), jaune(255, 255, 0);
  auto couleur = [](QLabel* lbl, const QColor& c) {
    QPalette p = lbl->palette();
    p.setColor(QPalette::WindowText, c);
    lbl->setPalette(p);
  };
  // Red when field 21 is true, yellow when it is false or there is no current row. The row test
  // comes first, so the field is not read without one. Field 22 does the same for the LblPhoneT
  // number.
  etape([&] { couleur(l->LblPLoupe, Data1.aLigneCourante() && Data1.booleen(21) ? rouge : jaune); });
  etape([&] { couleur(l->LblPTLoupe, Data1.aLigneCourante() && Data1.booleen(22) ? rouge : jaune); });
  // The texts come from the labels of the card, not from the database, so the magnifier shows
  // exactly what the card shows.
  l->LblNLoupe->setText(LblName->text());
  l->LblPLoupe->setText(Lblphone->text());
  l->LblPoLoupe->setText(LblPort->text());
  l->LblFLoupe->setText(LblFax->text());
  l->LblPTLoupe->setText(LblPhoneT->text());
  etape([&] { AfficherCoordonnees(); });
  systeme::laisserPasser();
  // Shown before this window hides, so that the screen is not left without either of them.
  l->showMaximized();
  hide();
}

// ---------------------------------------------------------------------------------------
// The printed list

void FrmContact::ImprimerListe() {
  const QString toutes = categories::kToutes;
  // Each handled way out calls this: it unloads the dialog and attaches the tip. It also runs on
  // the empty-list path, where the dialog was never loaded by this call.
  auto sortie = [this] {
    FrmImprime::decharger();
    bulleApresAction(4);
  };
  try {
    QTreeWidgetItem* r = racine();
    if (!r || r->childCount() == 0) {
      info(QStringLiteral("Aucune entrée à imprimer ."), this);
      sortie();
      return;
    }
    // The printer first: no choice is asked of the user for a printing that cannot be done.
    impression::preparerImprimante(this);
    // The category is settled before the dialog opens. Answering No replaces the tree's content
    // with all the contacts, and the printing below follows the tree.
    if (CboCat->currentText() != toutes &&
        dialogues::message(QStringLiteral(" Voulez-vous imprimer uniquement la catégorie affichée (répondre OUI)") + LF +
                               QStringLiteral("ou la liste de tous vos contacts (répondre NON) ?"),
                           Icone::Question, dialogues::Boutons::OuiNon, {}, this) == dialogues::Reponse::Non)
      choisirCategorie(toutes);

    FrmImprime* d = FrmImprime::charger(this);
    d->LblTitre->setText(QStringLiteral("Imprimer..."));
    // Centred in the gap between the tree and the card, a little to the right, below the
    // tree's top.
    const QPoint arbre = TV->mapToGlobal(QPoint(0, 0));
    // The free width between the two widgets. With a gap of 290 and a dialog 250 wide, the left
    // edge falls 20 pixels after the tree, plus the shift of versPixels(70). A dialog wider than
    // the gap gives a negative half and moves left.
    const int ecart = Picture1->x() - TV->x() - TV->width();
    d->move(arbre.x() + TV->width() + (ecart - d->width()) / 2 + echelle::versPixels(70),
            arbre.y() + echelle::versPixels(770));
    // The result of exec() is not looked at: however the dialog closes, its fields are read and
    // the question below decides.
    d->exec();
    systeme::laisserPasser();
    // Kept as a local copy, because sortie() unloads the form that it comes from.
    const listeimprimee::Champs champs = d->champs();

    if (dialogues::message(QStringLiteral("Voulez-vous lancer l'impression ?"), Icone::Question,
                           dialogues::Boutons::OuiNon, {}, this) != dialogues::Reponse::Oui) {
      sortie();
      return;
    }
    QList<qint64> index;
    // Fetched again: choisirCategorie() and the events served meanwhile may have rebuilt the tree,
    // which would leave the earlier pointer dangling.
    r = racine();
    if (r)
      for (int i = 0; i < r->childCount(); ++i) index << tagDe(r->child(i)).toLongLong();
    // Created after the last question, so a refusal never starts a print job.
    impression::Document doc;  // a document left unfinished by an error is dropped
    doc.commencer(QStringLiteral("Contacts"));
    // The records are read through Data1, in the order of the identifiers collected from the tree.
    listeimprimee::imprimer(doc, listeimprimee::lireFiches(Data1, index), g::NomPerso, champs,
                            QDateTime::currentDateTime());
    doc.terminer();
    // After a successful printing the selection goes to the root. The error paths below keep the
    // current item and click it again instead.
    afficherRacine();
  } catch (const impression::ErreurImpression& e) {
    // Why nothing was printed (no printer, a printer or a print system that refused the job),
    // in the one box.
    dialogues::message(QStringLiteral("Impression annulée") + LF + LF + e.texte(), Icone::Aucune,
                       dialogues::Boutons::OK, {}, this);
    if (TV->currentItem()) TV_NodeClick();
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("Impression annulée : la liste des contacts n'a pas pu être lue."), e, this);
    // The card and Data1 follow the selection again.
    if (TV->currentItem()) TV_NodeClick();
  }
  // Reached after a success and after both handled errors; the early returns have called it
  // themselves.
  sortie();
}

// ---------------------------------------------------------------------------------------
// Tree helpers

QVector<QTreeWidgetItem*> FrmContact::noeuds() const {
  // The root comes first, then its direct children in display order; deeper levels are not
  // visited. Without a root the list is empty, so callers must not assume a first element.
  QVector<QTreeWidgetItem*> l;
  if (QTreeWidgetItem* r = racine()) {
    l.reserve(r->childCount() + 1);
    l << r;
    for (int i = 0; i < r->childCount(); ++i) l << r->child(i);
  }
  return l;
}

QTreeWidgetItem* FrmContact::noeudSelectionne() const {
  const QList<QTreeWidgetItem*> s = TV->selectedItems();
  if (s.isEmpty()) return nullptr;
  // The first in the tree's order.
  QTreeWidgetItem* r = racine();
  // The root precedes every other node, so it wins whatever its place in selectedItems().
  // Otherwise the first selected item is returned.
  if (r && r->isSelected()) return r;
  return s.first();
}

void FrmContact::afficherRacine() {
  QTreeWidgetItem* r = racine();
  if (!r) return;
  // Changing the current item from code sends no click, so the handler is called explicitly to
  // bring the card in line.
  TV->setCurrentItem(r);
  TV_NodeClick();
}

// ---------------------------------------------------------------------------------------
// Wiring

namespace {
// Runs a function on the events of some objects.
class Filtre : public QObject {
 public:
  // The parent owns the filter and deletes it with itself, so the functions given below, which
  // capture the window, do not outlive it.
  Filtre(QObject* parent, std::function<bool(QObject*, QEvent*)> f) : QObject(parent), f_(std::move(f)) {}
  // Returning true would stop the event before it reaches its target. Both filters below return
  // false on every path: they only watch.
  bool eventFilter(QObject* o, QEvent* e) override { return f_(o, e); }

 private:
  std::function<bool(QObject*, QEvent*)> f_;
};
}  // namespace

void FrmContact::brancherCommandes() {
  // The slots go through menuscommuns::executer(). The lambdas copy gerer instead of referring to
  // it, because they run long after this function has returned.
  auto gerer = [this](const std::function<void()>& f) { menuscommuns::executer(this, f); };
  for (Bouton_Tesk_XP* b : ImgBouton) {
    connect(b, &Bouton_Tesk_XP::clic, this, [this, gerer](int i) {
      g::BoutonSouris = 1;
      gerer([this, i] { ImgBouton_Click(i); });
    });
    connect(b, &Bouton_Tesk_XP::survol, this, &FrmContact::ImgBouton_Survol);
  }
  // Each entry reuses the click of the matching button, so mnuAgrandir, as button 3, also asks for
  // a selected contact.
  const std::pair<QAction*, int> contexte[] = {{mnuModifier, 1}, {mnuSupprimer, 2}, {mnuAgrandir, 3}, {mnuImpEnv, 7}};
  // The lambda copies index into i because a structured binding cannot be captured directly before
  // C++20.
  for (const auto& [entree, index] : contexte)
    brancherCommande(entree, this, [this, i = index] {
      g::BoutonSouris = 1;
      ImgBouton_Click(i);
    });
  connect(CmdFavoris, &Bouton_Tesk_XP::clic, this, [this, gerer] { gerer([this] { CmdFavoris_Click(); }); });
  connect(CmdCherche, &Bouton_Tesk_XP::clic, this, [this, gerer] { gerer([this] { CmdCherche_Click(); }); });
  connect(TxtRR, &QLineEdit::textChanged, this, [this, gerer] { gerer([this] { TxtRR_Change(); }); });
  for (int i = 0; i < CmdTel.size(); ++i)
    connect(CmdTel[i], &Bouton_Tesk_XP::clic, this, [this, i] {
      // The first button gives 1 and not 0, since 0 is kept for text typed in the call box.
      SourceAppel = i + 1;
      ConnexionTel();
    });
  connect(CmdAnnExp, &Bouton_Tesk_XP::clic, this, [this] {
    CmdExcel->hide();
    CmdAnnExp->hide();
    TV->setCheckboxes(false);
  });

  // The window's own surface: the bar's hover marks go.
  centralWidget()->setMouseTracking(true);
  // The mouse tracking set above is needed here: without it, Qt sends move events only while a
  // button is held down, and the hover marks would stay.
  centralWidget()->installEventFilter(new Filtre(this, [this](QObject*, QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
      Line1->hide();
      Line2->hide();
      Shape->hide();
      LblBouton->clear();
    }
    return false;
  }));
  // One of the program's forms that covered this window has closed: it is active again.
  qApp->installEventFilter(new Filtre(this, [this](QObject* o, QEvent* e) {
    // Installed on the application, this filter sees the events of every object, so the cheapest
    // test comes first.
    if (e->type() != QEvent::Hide) return false;
    auto* d = qobject_cast<QDialog*>(o);
    // Only modal dialogs whose object name starts with "Frm" count. A new form needs such a name
    // for its closing to bring back Activation(); message boxes without it are ignored.
    if (!d || !d->isModal() || !d->objectName().startsWith(QLatin1String("Frm"))) return false;
    // The Hide event arrives while the dialog is still closing. The zero timer waits for the event
    // loop, and the tests inside then see the state as it is after the closing, including another
    // dialog that may still be open.
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && !isMinimized() && !fermetureEnCours() && !QApplication::activeModalWidget()) Activation();
    });
    return false;
  }));
  brancherMenus();
  brancherEchanges();
}

void FrmContact::brancherMenus() {
  brancherCommande(mnuDDN, this, [this] { mnuNaissance_Click(0); });
  brancherCommande(mnuAge, this, [this] { mnuNaissance_Click(1); });
  brancherCommande(mnuRien, this, [this] { mnuNaissance_Click(2); });
  brancherCommande(mnuAgPolListe1, this, [this] { mnuAgPolListe_Click(1); });
  brancherCommande(mnuAgPolListe2, this, [this] { mnuAgPolListe_Click(2); });
  brancherCommande(mnuClickDroit, this, [this] { mnuClickDroit_Click(); });
  brancherCommande(mnuListe, this, [this] { mnuListe_Click(); });
  brancherCommande(mnuEffet, this, [this] { mnuEffet_Click(); });
  brancherCommande(mnuPerso, this, [this] { mnuPerso_Click(); });
  brancherCommande(mnuvit, this, [this] { mnuvit_Click(); });
  brancherCommande(mnuAdress, this, [this] { mnuAdress_Click(); });
  brancherCommande(mnuPlivane, this, [this] { mnuPlivane_Click(); });
  brancherCommande(mnuGras, this, [this] { mnuGras_Click(); });
  brancherCommande(mnuPG, this, [this] { mnuPG_Click(); });
  brancherCommande(mnuMasquer, this, [this] { mnuMasquer_Click(); });
  // i is captured by value, so each port entry keeps its own number after the loop has ended.
  for (int i = 0; i < mnuCom.size(); ++i) brancherCommande(mnuCom[i], this, [this, i] { mnuCom_Click(i); });
  brancherCommande(mnuTel, this, [this] { mnuTel_Click(); });
  brancherCommande(mnuMasquerTel, this, [this] { mnuMasquerTel_Click(); });
  brancherCommande(mnuAide, this, [this] { aide::ouvrir(aide::kSommaire, this); });
  brancherCommande(mnuADSL, this, [this] {
    // Made absolute so that the file URL does not depend on the current directory.
    const QString guide = QFileInfo(systeme::fichierProgramme(QStringLiteral("ContactADSL.pdf"))).absoluteFilePath();
    erreurs::ouvrirOuSignaler(QUrl::fromLocalFile(guide),
                              QStringLiteral("Le document ContactADSL.pdf n'a pas pu être ouvert"), this);
  });
  brancherCommande(mnuAPropos, this, [this] { FrmAPROPOS::montrer(this); });
  brancherCommande(mnuVolume, this, [this] {
    // findExecutable() returns an empty string when the program is not in the search path. A mixer
    // that is absent and one that fails to start give the same message.
    const QString mixeur = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
    if (mixeur.isEmpty() || !systeme::lancerProgramme(mixeur))
      info(QStringLiteral("Aucun contrôle du volume n'est installé."), this);
  });

  // Before a data transfer ends the run without its closing sequence.
  dossierbase::masquerProteges = [] {
    // The window is looked up at the moment of the call and not captured, because this global hook
    // can outlive it.
    FrmContact* f = FrmContact::existe();
    // An unchecked mnuMasquer means that the protected contacts are showing. SequenceFermeture()
    // makes the same test before hiding them, so the click happens only when there is something to
    // hide.
    if (f && !f->mnuMasquer->isChecked()) f->mnuMasquer_Click();
  };
  dossierbase::enregistrerOptions = [] { EnregistrerOptions(); };
}
