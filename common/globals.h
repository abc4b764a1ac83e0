#pragma once
// State shared between the windows of Contact (the module-level variables of the program).
// Each variable keeps the name the rest of the code and the settings files know it by.
#include <QString>

namespace g {

inline QString CheminData;        // local per-user data folder (…/DataVelmora/DataContact), no final "/"
inline QString CheminBase;        // folder of the live Contact.mdb
inline QString CheminBaseChoisi;  // the database folder as named in Cheminbase.cfg
inline QString Utilisateur;       // login name; owner mark of protected contacts
inline QString LiaisonTel = QStringLiteral(" ");  // separator of telephone digit pairs
inline QString LiaisonCPVille;    // text between postal code and town

// Display settings, the fourteen items of ZkColor.ini in their order (mainwindow/affichage.h).
inline int CouleurFondR = 0;
inline int CouleurFondV = 0;
inline int CouleurFondB = 0;
inline QString NomPerso;          // the user's name in the main window's caption
inline int PortCom = 0;           // serial port of the modem
inline int TailleProgramme = 0;   // screen height in twips the main windows are proportioned to (9000: design size)
inline int OuvrirFavoris = 0;     // 1: the list opens on "Favoris"
inline int ClickDroit = 0;        // saved check of the list's right-click menu
inline int AffichageNaissance = 0;  // card beside the name: 0 birth date, 1 age, 2 nothing
inline int AnnCom = 0;            // 1: envelope comment cleared after each print
inline int IntComMult = 0;        // 1: no comment in multiple printing
inline int VitesseTransition = 0;  // pause in ms when switching between the two main windows
inline int EffetVisuel = 0;       // 1: the window left is minimised before it is hidden
inline int FondUni = 0;           // 1: plain background, 0: gradient

// Alert tool start options (Alarme.ini) and sticky-notes options (Memorette.ini).
inline int DemarrageWindows = 0;
inline int DemarrageProgramme = 0;
inline int AspectAlerte = 0;
inline int LancerMemoretteDW = 0;
inline int AssocierMemorette = 0;

// The contact tree and card of the main window.
inline int CompteurNoeuds = 0;    // number of the next free contact node key "P<n>"
inline QString TagCourant;        // tag (the contact's Index) of the node shown on the card
inline qint64 IndexSelection = 0;  // the same as a number
inline int BoutonSouris = 1;      // button of the last press on a tree: 1 left, 2 right
inline QString LettreRecherche;   // letter of the letter pad ("AZ" when closed)

// Envelope settings (Plivane.ini) read by the main window.
inline int AlignA = 0;               // address alignment: 0 left, 1 right, 2 centred
inline int MasquerNumerotation = 0;  // 1: the dialing menus and button are hidden

// Full path of the live database.
inline QString fichierBase() { return CheminBase + QStringLiteral("/Contact.mdb"); }

}  // namespace g
