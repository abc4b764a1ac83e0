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

// Full path of the live database.
inline QString fichierBase() { return CheminBase + QStringLiteral("/Contact.mdb"); }

}  // namespace g
