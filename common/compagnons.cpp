/*
 * Runs the menu commands that start the companion programs, make a desktop launcher and set how
 * Memorette starts. That last setting lives in three places, an autostart entry, Memorette.ini and
 * two values in g::, and appliquerOptions changes them in that order so that a failure can be
 * undone before the values in memory move. The two option commands call it, then set both menu
 * ticks to the outcome. InscrireDemarrage and RetirerDemarrage, at the end, write and remove the
 * autostart entries.
 */
#include "common/compagnons.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/boites.h"
#include "common/fichierschemin.h"
#include "common/globals.h"
#include "common/icones.h"
#include "platform/cp1252.h"
#include "notes/fichiersnotes.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"

namespace compagnons {
namespace {
using boites::critique;
using boites::info;
using boites::LF;
using boites::Q;
using dialogues::Icone;

// The name serves as program file, entry file and displayed name at once; an unknown number gives
// an empty one, which callers test.
QString nomProgramme(int programme) {
  switch (programme) {
    case 0: return QStringLiteral("Alerte");
    case 1: return QStringLiteral("Memorette");
    default: return {};
  }
}


// A string value of a desktop entry: backslash and line breaks escaped.
QString valeurEntree(const QString& v) {
  QString r;
  for (const QChar c : v) {
    if (c == QLatin1Char('\\')) r += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) r += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r')) r += QStringLiteral("\\r");
    else if (c == QLatin1Char('\t')) r += QStringLiteral("\\t");
    else r += c;
  }
  return r;
}

// A desktop entry starting a program of the program folder, written whole or not at all.
bool ecrireEntree(const QString& fichier, const QString& nom, const QString& programme, const QStringList& arguments,
                  bool executable) {
  if (!QDir().mkpath(QFileInfo(fichier).absolutePath())) return false;
  // Plain words such as auto stay bare; an empty argument fails the pattern and is written as a
  // pair of quotes, so it is not lost.
  static const QRegularExpression simple(QStringLiteral("^[A-Za-z0-9_.-]+$"));
  QStringList exec{argumentExec(programme)};
  for (const QString& a : arguments) exec << (simple.match(a).hasMatch() ? a : argumentExec(a));
  // Two levels of escaping: argumentExec quotes for the command line, then valeurEntree escapes
  // the whole value for the file. A path /opt/a$b becomes "/opt/a\$b" and is written as
  // "/opt/a\\$b".
  const QString texte = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + valeurEntree(nom) +
                        QStringLiteral("\nExec=") + valeurEntree(exec.join(QLatin1Char(' '))) +
                        QStringLiteral("\nPath=") + valeurEntree(systeme::dossierProgramme()) +
                        QStringLiteral("\nIcon=") + valeurEntree(systeme::fichierProgramme(icones::kFichierProgramme)) +
                        QStringLiteral("\nTerminal=false\n");
  if (!cp1252::ecrireOctets(fichier, texte.toUtf8())) return false;
  // Desktops only run launchers that are marked executable.
  if (executable)
    QFile::setPermissions(fichier, QFile::permissions(fichier) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  return true;
}

// The sticky notes' start entry brought back to a state it had before a failed command.
void retablirEntree(bool inscrite) {
  if (inscrite) InscrireDemarrage(1);
  else RetirerDemarrage(1);
}

}  // namespace

namespace {
// XDG_CONFIG_HOME, else ~/.config.
QString dossierConfig() {
  const QString c = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset.
  return c.isEmpty() || !QDir::isAbsolutePath(c) ? QDir::homePath() + QStringLiteral("/.config") : c;
}
}  // namespace

QString dossierDemarrage() { return dossierConfig() + QStringLiteral("/autostart"); }

QString entreeDemarrage(int programme) {
  const QString nom = nomProgramme(programme);
  return nom.isEmpty() ? QString() : dossierDemarrage() + QLatin1Char('/') + nom + QStringLiteral(".desktop");
}

// Quotes an argument for an Exec line, where a double quote, backtick, dollar or backslash needs a
// backslash before it. The text 50% "x" becomes "50%% \"x\"".
QString argumentExec(const QString& argument) {
  QString r(Q);
  for (const QChar c : argument) {
    if (c == Q || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) r += QLatin1Char('\\');
    if (c == QLatin1Char('%')) r += QLatin1Char('%');  // a literal percent sign, not a field code
    r += c;
  }
  return r + Q;
}

// Takes the first usable XDG_DESKTOP_DIR line of user-dirs.dirs: $HOME, a path under it or an
// absolute path. A value of another form is passed over and the search goes on, ending at
// ~/Desktop.
QString dossierBureau() {
  const auto octets = cp1252::lireOctets(dossierConfig() + QStringLiteral("/user-dirs.dirs"), cp1252::kLimiteReglages);
  if (octets) {
    for (const QByteArray& brute : octets->split('\n')) {
      const QString ligne = QString::fromUtf8(brute).trimmed();
      if (!ligne.startsWith(QLatin1String("XDG_DESKTOP_DIR="))) continue;
      QString v = ligne.mid(16);
      if (v.size() >= 2 && v.startsWith(Q) && v.endsWith(Q)) v = v.mid(1, v.size() - 2);
      if (v == QLatin1String("$HOME")) return QDir::homePath();
      // mid(5) drops $HOME but keeps the slash: $HOME/Bureau gives the home path plus /Bureau.
      if (v.startsWith(QLatin1String("$HOME/"))) return QDir::homePath() + v.mid(5);
      if (QDir::isAbsolutePath(v)) return QDir::cleanPath(v);
    }
  }
  return QDir::homePath() + QStringLiteral("/Desktop");
}

// Passes the values in force beside the new ones and leaves g:: alone; appliquerOptions moves
// those after the write has succeeded.
bool ecrireMemoretteIni(int lancerDW, int associer, QString* pourquoi) {
  return notes::ecrireOptions({g::LancerMemoretteDW, g::AssocierMemorette}, {lancerDW, associer}, pourquoi);
}

namespace {
// The two sticky-notes options: the start entry first, then Memorette.ini; a failure puts the
// entry back, tells the user and leaves everything else as it was.
bool appliquerOptions(int lancerDW, int associer, std::optional<bool> entree, QWidget* w) {
  // Noted before anything changes, for the way back. entree holds true to add the start entry,
  // false to remove it, and nothing to leave it alone.
  const bool inscrite = QFileInfo::exists(entreeDemarrage(1));
  // A start entry for a program that is not there would start nothing.
  if (entree && *entree && !present(QStringLiteral("Memorette"))) {
    signalerAbsent(QStringLiteral("Memorette"), w);
    return false;
  }
  if (entree) {
    const bool ok = *entree ? InscrireDemarrage(1) : RetirerDemarrage(1);
    if (!ok) {
      if (*entree) chemins::signalerEcriture(entreeDemarrage(1), w);
      else critique(QStringLiteral("Impossible de supprimer le fichier ") + Q +
                        QDir::toNativeSeparators(entreeDemarrage(1)) + Q + QStringLiteral("."),
                    w);
      retablirEntree(inscrite);
      return false;
    }
  }
  QString pourquoi;
  if (!ecrireMemoretteIni(lancerDW, associer, &pourquoi)) {
    // With no entree this call has not touched the start entry, so there is nothing to put back.
    if (entree) retablirEntree(inscrite);
    erreurs::signalerReglagesNonModifies(QStringLiteral("L'option de Memorette n'a pas été enregistrée."),
                                         systeme::fichierProgramme(QStringLiteral("Memorette.ini")), pourquoi, w);
    return false;
  }
  // Reached once the entry and the file are both done, so a failure above leaves memory unchanged.
  g::LancerMemoretteDW = lancerDW;
  g::AssocierMemorette = associer;
  return true;
}
}  // namespace

// cocheAvant is the tick before the click. Ticking stores 1 and 0 and adds the start entry,
// because starting at log-on and being tied to the alerts exclude each other; unticking keeps the
// tie as it is and removes the entry.
bool mnuLancerOxteDW_Click(bool cocheAvant, QAction* dw, QAction* as, QWidget* w) {
  const bool asAvant = as && as->isChecked();
  const bool ok = cocheAvant ? appliquerOptions(0, g::AssocierMemorette, false, w) : appliquerOptions(1, 0, true, w);
  const bool coche = ok ? !cocheAvant : cocheAvant;
  // Both ticks are set explicitly, since Qt toggles a checkable action on a click before the
  // outcome is known. From dw unticked and as ticked, success gives dw ticked and as unticked;
  // failure gives the first state back.
  if (dw) dw->setChecked(coche);
  if (as) as->setChecked(ok && coche ? false : asAvant);
  return ok;
}

// Mirror of mnuLancerOxteDW_Click. Ticking stores 0 and 1 and removes the start entry; unticking
// passes nullopt, so the log-on start is neither added nor removed.
bool mnuAssocier_Click(bool cocheAvant, QAction* dw, QAction* as, QWidget* w) {
  const bool dwAvant = dw && dw->isChecked();
  // Tied to the alerts, the notes are started by the alert tool and no longer at log-on.
  const bool ok = cocheAvant ? appliquerOptions(g::LancerMemoretteDW, 0, std::nullopt, w)
                             : appliquerOptions(0, 1, false, w);
  const bool coche = ok ? !cocheAvant : cocheAvant;
  if (as) as->setChecked(coche);
  if (dw) dw->setChecked(ok && coche ? false : dwAvant);
  return ok;
}

void mnuLancerOxte_Click(QWidget* w) { lancer(QStringLiteral("Memorette"), w); }

void mnuRaccourci_Click(QWidget* w) {
  // A launcher to a program that is not there would start nothing.
  if (!present(QStringLiteral("Memorette"))) {
    signalerAbsent(QStringLiteral("Memorette"), w);
    return;
  }
  const auto reponse = dialogues::saisie(QStringLiteral("Nom donné au raccourci :"), QStringLiteral("Contact"),
                                         QStringLiteral("Memorette"), w);
  // Cancelling and an empty answer both end without a message.
  if (!reponse || reponse->isEmpty()) return;
  const QString nom = *reponse;
  // The answer becomes a file name on the desktop: no path, no control character.
  bool valide = !nom.contains(QLatin1Char('/')) && nom != QLatin1String(".") && nom != QLatin1String("..");
  for (const QChar c : nom) valide = valide && c.category() != QChar::Other_Control;
  if (!valide) {
    info(QStringLiteral("Le nom ") + Q + nom + Q + QStringLiteral(" ne peut pas servir de nom de raccourci."), w);
    return;
  }
  const QString fichier = dossierBureau() + QLatin1Char('/') + nom + QStringLiteral(".desktop");
  // Tested first because ecrireEntree does not check for an existing file itself.
  if (QFileInfo::exists(fichier)) {
    info(QStringLiteral("Le raccourci pour ") + nom + QStringLiteral(" existe déjà !"), w);
    return;
  }
  if (!ecrireEntree(fichier, nom, systeme::fichierProgramme(QStringLiteral("Memorette")), {}, true)) {
    critique(QStringLiteral("Le raccourci pour ") + nom + QStringLiteral(" n'a pas pu être créé."), w);
    return;
  }
  info(QStringLiteral("Raccourci pour ") + nom + QStringLiteral(" créé !"), w);
}

// Two boxes, one after the other. The text has to follow the option commands: way 3 is what
// mnuLancerOxteDW_Click sets, way 4 what mnuAssocier_Click sets.
void mnuExplique_Click(QWidget* w) {
  info(QStringLiteral("UN NOUVEAU MEMORETTE ...") + LF + LF +
           QString(104, QLatin1Char('_')) + LF + LF +
           QStringLiteral("Il permet d'afficher au maximum 3 Memorette, redimensionnables, et déplaçables sur "
                          "l'écran.") +
           LF + LF + QStringLiteral("Memorette peut être utilisé de 4 façons :") + LF + LF +
           QStringLiteral("1-  En le lançant à partir de 'Contact OU Impression d'enveloppes' (icône Memorette)") + LF +
           QStringLiteral("2-  De façon autonome, en créant un raccourci sur le bureau (raccourci réalisable "
                          "facilement à partir du menu, dans 'icône Memorette')") +
           LF +
           QStringLiteral("3-  En choisissant de le lancer à l'ouverture de la session (menu, dans 'icône Memorette')") +
           LF + QStringLiteral("4-  en l'associant au module 'Alertes' (menu, dans 'icône Memorette') :") + LF +
           QStringLiteral(" Dans ce cas, et si le module 'Alertes' est choisi comme 'LANCER À L'OUVERTURE DE LA SESSION', "
                          "Memorette ne sera lancé que si une information doit être signalée, au même titre qu'une "
                          "alerte.") +
           LF + LF,
       w);
  info(QString(74, QLatin1Char('_')) + LF + LF +
           QStringLiteral("Lorsque Memorette est activé, une icône est affichée près de l'horloge.") + LF + LF +
           QStringLiteral("Un clic droit sur cette icône affiche un menu contextuel ; idem un clic droit sur un "
                          "Memorette") +
           LF + LF +
           QStringLiteral("Quel que soit le cas de figure, Memorette, (comme le module 'Alertes'), n'est vraiment utile "
                          "que s'il est lancé à l'ouverture de la session,") +
           LF +
           QStringLiteral("(soit de façon autonome, soit en l'associant au module 'Alertes', lui-même étant choisi "
                          "comme 'LANCER À L'OUVERTURE DE LA SESSION') ") +
           LF,
       w);
}

// Asks, then looks for Utile, before closing, so a refusal or a missing program leaves fermer
// uncalled. fermer runs ahead of the launch and must return, or lancerCompagnon would not be
// reached.
void mnuRepComp_Click(const std::function<void()>& fermer, QWidget* w) {
  if (!dialogues::question(QStringLiteral("Réparer et compacter la base de données ?"), {}, w)) return;
  const QString utile = QStringLiteral("Utile");
  if (!present(utile)) {
    signalerAbsent(utile, w);
    return;
  }
  if (fermer) fermer();
  systeme::laisserPasser();
  systeme::lancerCompagnon(utile);
}

// Stops at once when both flags are set; with one of them set the utility is still offered.
void mnuGardolo_Click(bool plivane, bool quelbrin, const std::function<void()>& fermer, QWidget* w) {
  if (plivane && quelbrin) {
    info(QStringLiteral("Les données de Plivane'Print et Quelbrin ont déjà été récupérées."), w);
    return;
  }
  if (!boites::oui(QStringLiteral("Un utilitaire (Gardolo)") + LF +
                      QStringLiteral("permet de récupérer les données de Plivane'Print et Quelbrin,") + LF +
                      QStringLiteral("pour ceux qui les utilisaient.") + LF + LF + QStringLiteral("Voulez-vous le lancer ?"),
                  Icone::Information, w))
    return;
  // The reverse order of mnuRepComp_Click: fermer is called after lancer has returned true, so a
  // failed start closes nothing.
  if (!lancer(QStringLiteral("Gardolo"), w)) return;
  if (fermer) fermer();
}

}  // namespace compagnons

// Writes the entry whether or not one exists, and hands the program the argument auto. A number
// without a name writes nothing and returns true.
bool InscrireDemarrage(int programme) {
  const QString nom = compagnons::nomProgramme(programme);
  if (nom.isEmpty()) return true;
  return compagnons::ecrireEntree(compagnons::entreeDemarrage(programme), nom, systeme::fichierProgramme(nom),
                                  {QStringLiteral("auto")}, false);
}

// An entry already absent counts as removed, so the call can be repeated; false means the deletion
// failed.
bool RetirerDemarrage(int programme) {
  const QString f = compagnons::entreeDemarrage(programme);
  if (f.isEmpty() || !QFileInfo::exists(f)) return true;
  return QFile::remove(f);
}
