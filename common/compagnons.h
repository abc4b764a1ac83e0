#pragma once
// The companion programs seen from Contact: the start entries of Alerte and Memorette (XDG
// autostart files), the sticky-notes options (Memorette.ini) and the menu commands that start
// Memorette, Utile and Gardolo or put a Memorette launcher on the desktop.
#include <QString>
#include <functional>

class QAction;
class QWidget;

// Program numbers of the start entries: 0 Alerte, 1 Memorette; any other number does nothing.
// The entry starts the program of the program folder with the argument "auto".
// False when the entry could not be written (or removed); nothing else changed then.
bool InscrireDemarrage(int programme);
bool RetirerDemarrage(int programme);

namespace compagnons {

// ~/.config/autostart (XDG_CONFIG_HOME honoured) and the entry file of a program, empty for an
// unknown number.
QString dossierDemarrage();
QString entreeDemarrage(int programme);
// One argument of an Exec line, quoted and escaped by the Desktop Entry rules.
QString argumentExec(const QString& argument);
// The user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop).
QString dossierBureau();

// Memorette.ini: LancerMemoretteDW, AssocierMemorette (notes::ecrireOptions: only the option that
// differs from g::LancerMemoretteDW, g::AssocierMemorette). False, pourquoi in the user's words, when it could not be read again or written.
bool ecrireMemoretteIni(int lancerDW, int associer, QString* pourquoi = nullptr);

// A program of the program folder started without arguments; a missing one is reported.
bool lancer(const QString& nom, QWidget* parent);
// Whether the program is in the program folder, and the message that says it is not.
bool present(const QString& nom);
void signalerAbsent(const QString& nom, QWidget* parent);

// Menu commands, the same on both main windows; the marks are those of the window used.
// cocheAvant: whether the command's own entry carried its mark before the click (Qt has
// already inverted a checkable action when triggered fires). On failure the user is told and
// the marks, the variables and Memorette.ini are left as they were. True when done.
bool mnuLancerOxteDW_Click(bool cocheAvant, QAction* mnuLancerOxteDW, QAction* mnuAssocier, QWidget* parent);
bool mnuAssocier_Click(bool cocheAvant, QAction* mnuLancerOxteDW, QAction* mnuAssocier, QWidget* parent);
void mnuLancerOxte_Click(QWidget* parent);
void mnuRaccourci_Click(QWidget* parent);
void mnuExplique_Click(QWidget* parent);
// Maintenance and recovery end the run: fermer unloads the window (its closing sequence).
// Nothing is closed when the tool is missing from the program folder.
void mnuRepComp_Click(const std::function<void()>& fermer, QWidget* parent);
void mnuGardolo_Click(bool plivaneRecupere, bool quelbrinRecupere, const std::function<void()>& fermer,
                      QWidget* parent);

}  // namespace compagnons
