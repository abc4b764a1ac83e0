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
