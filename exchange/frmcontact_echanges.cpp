// The main window's exchange commands: the telephone separator, Contact.txt (export, import,
// open, copy) and the Excel export of the ticked contacts.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidgetItem>

#include "common/boites.h"
#include "common/categories.h"
#include "common/globals.h"
#include "exchange/contacttxt.h"
#include "exchange/excel.h"
#include "exchange/frmliaison.h"
#include "exchange/liaison.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

using boites::info;
using boites::LF;
using boites::Q;

namespace {
const QString PP = QStringLiteral("\n\n");  // between paragraphs of one box

// Export writes this path and import, open and copy read it, so the four commands must go on
// sharing this one function.
QString fichierTexte() { return systeme::fichierProgramme(QStringLiteral("Contact.txt")); }

// Names one a line (each followed by its reason, when given), the first twenty, then how many
// more.
QString listeNoms(const QStringList& noms, const QStringList& raisons = {}) {
  constexpr int kMontres = 20;
  QStringList l;
  // A name is cut to 60 characters and an empty one shows as "(sans nom)". raisons may be shorter
  // than noms: a name with no reason at its index gets none.
  for (qsizetype i = 0; i < std::min<qsizetype>(noms.size(), kMontres); ++i)
    l << QStringLiteral("- ") + (noms[i].isEmpty() ? QStringLiteral("(sans nom)") : noms[i].left(60)) +
             (i < raisons.size() ? QStringLiteral(" : ") + raisons[i] : QString());
  // With 23 names the loop writes 20 lines and this one adds "… et 3 autres."; with 20 or fewer
  // nothing is added.
  if (noms.size() > kMontres) l << QStringLiteral("… et %1 autres.").arg(noms.size() - kMontres);
  return l.join(LF);
}

// The hourglass while a command runs, whatever way it ends.
struct Sablier {
  // Qt keeps override cursors on a stack, one restore for each set. This flag pairs them: a second
  // mettre sets no second hourglass, and enlever may run before a message box and again from the
  // destructor without taking off a cursor set elsewhere.
  bool actif = false;
  void mettre() {
    if (!actif) QApplication::setOverrideCursor(Qt::WaitCursor);
    actif = true;
  }
  void enlever() {
    if (actif) QApplication::restoreOverrideCursor();
    actif = false;
  }
  ~Sablier() { enlever(); }
};
}  // namespace

// ---------------------------------------------------------------------------------------
// Telephone separator

void FrmContact::mnuLiaison_Click() {
  // The separator and the stored numbers go together: nothing is chosen that cannot be applied.
  if (!baseModifiable(QStringLiteral("Le caractère de liaison ne peut pas être changé."))) return;
  info(QStringLiteral("Le caractère de liaison formatant les numéros téléphoniques est actuellement : ") + Q +
           g::LiaisonTel + Q + LF +
           QStringLiteral("En cas de fonctionnement réseau, son changement affectera tous les utilisateurs."),
       this);
  {
    // The block ends the dialog's life before the rewriting starts. Once accepted, g::LiaisonTel
    // and Liaison.cfg hold the new separator and Renumerotation.cfg marks the work as begun;
    // otherwise reject has put the old separator back and no row is touched.
    FrmLiaison d(this);
    if (d.exec() != QDialog::Accepted) return;
  }
  // Every number is rewritten, the separator changed or not: free-form numbers get regrouped,
  // and a rewriting stopped earlier is finished.
  info(QStringLiteral("Votre base de données doit être mise à jour."), this);
  renumeroter();
}

// Shared by the menu command and by the resumption at start-up. It takes no separator:
// g::LiaisonTel must already hold the one to write. It tells the user the outcome itself, so its
// callers add no message after it.
void FrmContact::renumeroter() {
  if (racine()) afficherRacine();
  // Rows already in the right form are not written, so a new run after a stop only treats what is
  // left. Changed rows go in transactions of 1000, and those committed before a failure stay
  // rewritten.
  const liaison::Bilan b = liaison::renumeroter(Data1, g::LiaisonTel);
  // A rewriting stopped by a failure stays marked: the next start offers to finish it.
  if (!b.erreur) liaison::effacerRenumerotation();
  // The failure is tested first because it also fills nonReecrites. With 2500 rows to change, none
  // refused, and a failure in the second batch, 1000 stay rewritten and nonReecrites is 2500 -
  // 1000 = 1500, which the next branch would blame on other users.
  if (b.erreur) {
    erreurs::signaler(QStringLiteral("La mise à jour des numéros a été interrompue : %1 fiche(s) gardent leurs "
                                     "anciens numéros. Choisissez à nouveau le caractère de liaison pour la terminer.")
                          .arg(b.nonReecrites),
                      *b.erreur, this);
  } else if (b.nonReecrites > 0) {
    dialogues::message(QStringLiteral("%1 fiche(s) n'ont pas pu être mises à jour (supprimées ou modifiées "
                                      "entre-temps par un autre utilisateur) : elles gardent leurs anciens numéros.")
                           .arg(b.nonReecrites),
                       dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, this);
  } else {
    info(QStringLiteral("La base a été mise à jour avec succès."), this);
  }
}

// g::LiaisonTel must have been read from Liaison.cfg before this is called, since the question
// shows it and renumeroter writes it; the separator stored in Renumerotation.cfg is not used.
void FrmContact::reprendreRenumerotation() {
  if (!liaison::renumerotationInterrompue()) return;
  const QString quoi = QStringLiteral("La mise à jour des numéros de téléphone, commencée lors du dernier changement "
                                      "du caractère de liaison, n'a pas été terminée.");
  // Leaving here, or by a No below, keeps Renumerotation.cfg, which is what makes the question
  // return at the next start.
  if (!baseModifiable(quoi)) return;
  if (!dialogues::question(quoi + PP +
                               QStringLiteral("Une partie des numéros peut encore porter l'ancien caractère de "
                                              "liaison, alors que le caractère en usage est « %1 ». Voulez-vous "
                                              "terminer la mise à jour maintenant ?")
                                   .arg(g::LiaisonTel) +
                               PP + QStringLiteral("(Sinon, elle vous sera proposée au prochain lancement.)"),
                           {}, this))
    return;
  renumeroter();
}

// ---------------------------------------------------------------------------------------
// Contact.txt

void FrmContact::mnuExport_Click() {
  info(QStringLiteral("Cette commande va créer, dans le répertoire de l'application, un fichier Contact.txt, "
                      "contenant vos principales données (Nom du contact, adresse, numéros de téléphone, email et "
                      "adresse web -sont exclues les notes-). ") +
           PP +
           QStringLiteral("Ce fichier, copié dans le répertoire d'une autre instance du programme, permettra, par le "
                          "biais du menu 'Importer', de rajouter les contacts inexistants, et leurs données "
                          "correspondantes, dans cette nouvelle instance du programme.") +
           PP +
           QStringLiteral("Si le contact existe, les données correspondantes non renseignées seront mises à jour, mais "
                          "les données inscrites ne seront pas modifiées."),
       this);
  if (!dialogues::question(QStringLiteral("Êtes-vous prêt à continuer ?"), {}, this)) return;
  Sablier sablier;
  sablier.mettre();
  choisirCategorie(categories::kToutes);
  const QString quoi = QStringLiteral("Le fichier Contact.txt n'a pas été créé.");
  QString erreur;
  // Two kinds of failure are kept apart: one of the database arrives as ErreurBase, while an empty
  // fait comes with its reason in erreur and is reported against the file.
  std::optional<contacttxt::Export> fait;
  try {
    fait = contacttxt::exporter(Data1, g::Utilisateur, fichierTexte(), &erreur);
  } catch (const ErreurBase& e) {
    // The hourglass goes before the box opens; left to the destructor, it would stay over the
    // message until the user closed it.
    sablier.enlever();
    erreurs::signaler(quoi, e, this);
    return;
  }
  if (!fait) {
    sablier.enlever();
    erreurs::signalerFichier(quoi, fichierTexte(), erreur, this);
    return;
  }
  systeme::laisserPasser();
  sablier.enlever();
  QString texte = QStringLiteral("Le fichier Contact.txt a été créé avec succès !");
  if (!fait->refuses.isEmpty()) {
    // The other installation would refuse the whole file: never told as a success.
    QStringList noms, raisons;
    for (const contacttxt::Refus& r : fait->refuses) {
      noms << r.nom;
      raisons << r.pourquoi;
    }
    texte = QStringLiteral("Le fichier Contact.txt a été créé, mais l'importation le refusera tout entier") + LF +
            QStringLiteral("tant que ces contacts ne seront pas corrigés :") +
            LF + listeNoms(noms, raisons);
  }
  // Independent of the refusals above: both paragraphs may stand in one box. This one does not
  // turn the box into a warning; only refuses decides that below.
  if (!fait->horsWindows.isEmpty())
    texte += PP +
             QStringLiteral("Ces contacts contiennent des caractères que le codage Windows-1252 ne connaît pas : le "
                            "fichier est donc écrit en UTF-8, et l'importation de ce programme le relira tel quel "
                            "(une installation sous Windows, elle, ne le lirait pas correctement) :") +
             LF + listeNoms(fait->horsWindows);
  if (fait->refuses.isEmpty())
    info(texte, this);
  else
    dialogues::message(texte, dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, this);
}

void FrmContact::mnuImport_Click() {
  info(QStringLiteral("Le fichier Contact.txt,comportant les données à rajouter à votre programme, doit avoir été "
                      "copié dans le répertoire de l'application.") +
           PP + QStringLiteral("Il doit IMPERATIVEMENT avoir été créé avec une MEME VERSION DU PROGRAMME."),
       this);
  if (!QFileInfo(fichierTexte()).isFile()) {
    info(QStringLiteral("Le fichier Contact.txt, contenant les données à importer, est absent du répertoire !"), this);
    return;
  }
  if (!baseModifiable(QStringLiteral("Le fichier Contact.txt ne peut pas être importé."))) return;
  if (!dialogues::question(QStringLiteral("Êtes-vous prêt à importer les nouvelles données ?"), {}, this)) return;
  viderPhoto();
  systeme::laisserPasser();
  Sablier sablier;
  sablier.mettre();
  const QString quoi =
      QStringLiteral("Le fichier Contact.txt n'a pas été importé : votre base de données n'a pas été modifiée.");
  QString erreur;
  const auto octets = contacttxt::lireOctets(fichierTexte(), &erreur);
  if (!octets) {
    sablier.enlever();
    erreurs::signalerLecture(quoi, fichierTexte(), erreur, this);
    return;
  }
  const auto texte = contacttxt::decoder(*octets, &erreur);
  QList<int> ignorees;
  std::optional<QList<contacttxt::Fiche>> fiches;
  // A failed decoding skips the parsing and leaves fiches empty, so the single test below covers
  // both steps, with erreur coming from the one that failed. Neither step touches the database,
  // which is first reached in importer.
  if (texte) fiches = contacttxt::analyser(*texte, &erreur, &ignorees);
  if (!fiches) {
    sablier.enlever();
    dialogues::message(quoi + PP + erreur, dialogues::Icone::Critique, dialogues::Boutons::OK, {}, this);
    return;
  }
  contacttxt::Bilan bilan;
  try {
    // The text in quoi promises an unchanged database, so importer must leave nothing half written
    // when it throws.
    bilan = contacttxt::importer(Data1, *fiches);
  } catch (const ErreurBase& e) {
    sablier.enlever();
    erreurs::signaler(quoi, e, this);
    return;
  }
  sablier.enlever();
  QString fin = QStringLiteral("Les nouvelles données ont été intégrées dans votre base de données.") + PP +
                QStringLiteral("Si de nouvelles catégories ont été enregistrées, elles n'apparaitront dans la liste "
                               "déroulante qu'au prochain lancement du programme.");
  // A known name (case aside) completes its contact: the user learns how many did.
  fin += PP + QStringLiteral("Contacts ajoutés : %1.").arg(bilan.ajoutes) + LF +
         QStringLiteral("Contacts existants complétés : %1.").arg(bilan.completes);
  // Every record read falls in one line, so that they add up to the file.
  if (bilan.presents > 0) fin += LF + QStringLiteral("Contacts déjà présents à l'identique : %1.").arg(bilan.presents);
  if (bilan.rienACompleter > 0)
    fin += LF + QStringLiteral("Contacts déjà présents, rien à compléter : %1.").arg(bilan.rienACompleter);
  // Which of several contacts or records of one name a record was written from cannot be
  // told: none is completed, and the user learns which names.
  if (bilan.homonymes > 0)
    fin += LF +
           QStringLiteral("Contacts non complétés, leur nom étant porté par plusieurs contacts ou par plusieurs fiches "
                          "du fichier : %1.")
               .arg(bilan.homonymes) +
           LF + listeNoms(bilan.nomsHomonymes);
  if (!ignorees.isEmpty()) {
    QStringList numeros;
    // mid stops at the end of a shorter list. Twelve ignored lines give ten numbers, then "…",
    // while the sentence still states 12, taken from ignorees and not from numeros.
    for (const int n : ignorees.mid(0, 10)) numeros << QString::number(n);
    if (ignorees.size() > 10) numeros << QStringLiteral("…");
    // In the singular case numeros holds one entry, so the join returns it bare. In the plural,
    // arg fills the lowest marker first: the count goes to %1, then the list to %2.
    fin += PP + (ignorees.size() == 1
                     ? QStringLiteral("1 ligne, hors des fiches, a été ignorée (ligne %1).").arg(numeros.join(QString()))
                     : QStringLiteral("%1 lignes, hors des fiches, ont été ignorées (lignes %2).")
                           .arg(ignorees.size())
                           .arg(numeros.join(QStringLiteral(", "))));
  }
  info(fin, this);
  choisirCategorie(categories::kToutes);
}

void FrmContact::mnuContact_Click() {
  if (QFileInfo(fichierTexte()).isFile())
    erreurs::ouvrirOuSignaler(QUrl::fromLocalFile(QFileInfo(fichierTexte()).absoluteFilePath()),
                              QStringLiteral("Le fichier Contact.txt n'a pas pu être ouvert"), this);
  else
    info(QStringLiteral("Le fichier Contact.txt, contenant les données à importer, est absent du répertoire !"), this);
}

void FrmContact::mnuEnvoyer_Click() {
  if (!QFileInfo(fichierTexte()).isFile()) {
    info(QStringLiteral("Le fichier Contact.txt n'a pas été créé, ou est absent du répertoire."), this);
    return;
  }
  const QString choisi = dialogues::choisirRepertoire(QStringLiteral("Copier Contact.txt sur ... "), QDir::homePath(), this);
  if (choisi.isEmpty()) return;
  // Trailing slashes are dropped below: "/media/cle//" becomes "/media/cle". The size test keeps
  // "/" itself, which would otherwise become an empty path.
  QString dossier = choisi;
  while (dossier.size() > 1 && dossier.endsWith(QLatin1Char('/'))) dossier.chop(1);
  const QString cible = systeme::chemin(dossier, QStringLiteral("Contact.txt"));
  // canonicalFilePath resolves links and is empty for a file that does not exist. A new target
  // therefore differs from the source and is written; a target that is Contact.txt itself, even
  // through a link, is not written over itself, and success is told because the file is already
  // there.
  if (QFileInfo(cible).canonicalFilePath() != QFileInfo(fichierTexte()).canonicalFilePath()) {
    // Replaced whole: a copy that fails leaves the file there as it was.
    QString detail;
    // The bytes are carried over without decoding, so the copy keeps the encoding the export
    // chose, Windows-1252 or UTF-8.
    const auto octets = cp1252::lireOctets(fichierTexte(), cp1252::kLimiteContacts, nullptr, &detail);
    if (!octets) {
      erreurs::signalerLecture(QStringLiteral("Contact.txt n'a pas été copié."), fichierTexte(), detail, this);
      return;
    }
    if (!cp1252::ecrireOctets(cible, *octets, &detail)) {
      erreurs::signalerFichier(QStringLiteral("Contact.txt n'a pas été copié."), cible, detail, this);
      return;
    }
  }
  info(QStringLiteral("Copie sur ") + QDir::toNativeSeparators(dossier) + QStringLiteral(" réalisée avec succès !"), this);
}

// ---------------------------------------------------------------------------------------
// Excel export

void FrmContact::CmdExcel_Click() {
  // Keys are gathered in the order of the tree, which becomes the order of the rows in the
  // workbook. Without a root the list stays empty.
  QList<qint64> index;
  if (QTreeWidgetItem* r = racine())
    for (int i = 0; i < r->childCount(); ++i)
      if (r->child(i)->checkState(0) == Qt::Checked) index << tagDe(r->child(i)).toLongLong();
  Sablier sablier;
  sablier.mettre();
  // Each export is a new workbook of its own: an earlier one, maybe open and changed in the
  // spreadsheet, is never touched.
  const QString dossier =
      systeme::chemin(g::CheminData.isEmpty() ? g::CheminBase : g::CheminData, QStringLiteral("Exports Excel"));
  QDir().mkpath(dossier);
  excel::nettoyer(dossier);
  // ecrireClasseur requires a path that does not exist yet; the numbering in nouveauFichier
  // provides one when the dated name is taken.
  const QString fichier = excel::nouveauFichier(dossier);
  const QString quoi = QStringLiteral("Les contacts n'ont pas été exportés dans Excel.");
  QList<excel::LigneClasseur> lignes;
  try {
    // May hold fewer rows than index: a contact deleted since it was ticked is passed over and
    // does not fail the export.
    lignes = excel::lignes(Data1, index);
  } catch (const ErreurBase& e) {
    sablier.enlever();
    erreurs::signaler(quoi, e, this);
    return;  // the selection stays: the user may try again
  }
  QString erreur;
  QStringList coupes;
  if (!excel::ecrireClasseur(fichier, lignes, &erreur, &coupes)) {
    sablier.enlever();
    erreurs::signalerFichier(quoi, fichier, erreur, this);
    return;
  }
  sablier.enlever();
  // Followed: a desktop without a spreadsheet program says so once its opener has ended.
  erreurs::ouvrirOuSignaler(QUrl::fromLocalFile(QFileInfo(fichier).absoluteFilePath()),
                            QStringLiteral("Le classeur « %1 » a été créé, mais n'a pas pu être ouvert")
                                .arg(QDir::toNativeSeparators(fichier)),
                            this);
  // Said even when the opening failed, since the workbook exists either way. The 6 in the text is
  // the seven characters of "_x005F_" less the one "_" they replace.
  if (!coupes.isEmpty())
    dialogues::message(QStringLiteral("Une cellule ne peut contenir que 32 767 caractères (chaque suite « _xHHHH_ » "
                                      "d'un texte y en occupe 6 de plus) : des textes plus longs de ces contacts ont "
                                      "été coupés dans le classeur.") +
                           LF + listeNoms(coupes),
                       dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, this);
  // Reached only once the workbook is written: leaving the ticking mode earlier would lose the
  // selection on a failure.
  CmdAnnExp->hide();
  CmdExcel->hide();
  TV->setCheckboxes(false);
  afficherRacine();
}

// Call once, after the menus and CmdExcel are created. A second call would connect CmdExcel again,
// and one click would then run the export twice. With this as the context object, that connection
// ends with the window.
void FrmContact::brancherEchanges() {
  brancherCommande(mnuLiaison, this, [this] { mnuLiaison_Click(); });
  brancherCommande(mnuExport, this, [this] { mnuExport_Click(); });
  brancherCommande(mnuImport, this, [this] { mnuImport_Click(); });
  brancherCommande(mnuContact, this, [this] { mnuContact_Click(); });
  brancherCommande(mnuEnvoyer, this, [this] { mnuEnvoyer_Click(); });
  connect(CmdExcel, &Bouton_Tesk_XP::clic, this, [this] { CmdExcel_Click(); });
}
