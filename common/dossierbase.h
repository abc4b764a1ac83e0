#pragma once
// The two "Options" commands for network use: register the database folder (Cheminbase.cfg)
// and carry Contact.mdb from one DataContact folder to another. The same on both main windows.
#include <functional>

class QWidget;

namespace dossierbase {

// "Modifier le chemin de la base de données": may register another folder (used from the next
// start) or fall back to the local data folder at once, with every open connection.
// proprietaire owns the pickers (the main window).
void mnuChemin_Click(QWidget* proprietaire);

enum class Transfert { Abandon, Relance };
// "Transfert des données": after the checks and confirmations, closes the connections, copies
// Contact.mdb and starts the program again. Relance: the program must end at once.
// fenetre: the window whose menu was used (hourglass); proprietaire owns the pickers.
Transfert transfererDonnees(QWidget* fenetre, QWidget* proprietaire);
// The menu command: the transfer, then the end of this run when it restarted the program.
void mnuTransfert_Click(QWidget* fenetre, QWidget* proprietaire);

// What runs before a transfer ends the run without the closing sequence, so that nothing of the
// user's is lost: filled by the windows that own these steps.
inline std::function<void()> masquerProteges;     // the user's protected contacts hidden again
inline std::function<void()> enregistrerOptions;  // the envelope settings written to Plivane.ini

}  // namespace dossierbase
