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
inline int ReafficherContact = 0;  // 1: the main window's next activation shows its contact again
inline int AlerteLancee = 0;       // 1 once the first activation of a main window has passed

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
// Address texts (common/adresse.h).
inline QString AdresseContact;    // the contact on the main window's card; empty when none
inline QString AdresseCourante;   // the envelope recipient
inline QString ExpediteurDefaut;  // the default sender
inline int StyleCPChoisi = 0;     // order flag of the text being laid out: 0 code first, 1 town first
inline int PaysPresent = 0;       // 1 when the text laid out last has a country

// Envelope settings read by the address layout.
inline int SautPLigne = 0;  // blank line after the first address line
inline int SautLigne = 0;   // blank line after every address line
inline int SautDLigne = 0;  // blank line after the last address line
inline QString PoliceA = QStringLiteral("Arial");  // font of the address block
inline double TailleA = 12;
inline int NePas = 0;       // 1: the sender is not printed

// Window scaling (common/echelle.h): sizes in twips set by each window's loading just before
// AjusterForm, ratios (horizontal, vertical) written by it.
inline int LargeurInitiale = 0;
inline int HauteurInitiale = 0;
inline int LargeurCible = 0;
inline int HauteurCible = 0;
inline float RapportsEchelle[2] = {1.0f, 1.0f};

inline QString CategorieCourante;  // category selected on the main window
inline int NumerotationActive = 0; // 1 while dialing through the modem is in use

// Days of warning of the older alert settings, read from a five-value Alarme.ini by the
// database upgrade (0 otherwise); the manual alert search reuses it as its work value.
inline int JoursAvant = 0;

// The contact record buffer: what the entry dialog's save leaves for the window that opened it.
// An empty NomFiche (once trimmed) means that nothing is to be written.
inline QString NomFiche;
inline QString TelFiche, FaxFiche, PortableFiche, TelTravailFiche;  // telephone number texts
inline QString MailFiche, WebFiche;
inline QString DateNaissanceFiche;  // "jj/mm/aaaa" or empty
inline QString Adr1Fiche, Adr2Fiche, Adr3Fiche, Adr4Fiche, Adr5Fiche;
inline QString CodePostalFiche, VilleFiche, PaysFiche;
inline QString CategoriesFiche;  // "*A*B*", or empty
inline quint8 StyleCPFiche = 0;  // 0 postal code before the town, 1 town first
inline bool ListeRougeFiche = false, ListeRougeTravailFiche = false;
inline QString DataProtFiche;     // protection marker
inline quint8 DansAlertesFiche = 0;  // non-zero: add the contact to the people followed by the alerts
inline QString PhotoFiche;        // full path of the picture, or empty; set by the opener and the photo button

// Full path of the live database.
inline QString fichierBase() { return CheminBase + QStringLiteral("/Contact.mdb"); }

}  // namespace g
