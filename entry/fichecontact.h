#pragma once
// Rules of the contact entry dialog's save that other windows share: the protection marker
// and who may change a protected contact, and the characters refused in an address.
#include <QString>

namespace fiche {

// The protection marker written by a save: empty when not protected, else the user name,
// followed by "$" while the user lets everybody see his protected contacts.
QString marqueProtection(bool protege, const QString& utilisateur, bool protegesMasques);
// The owner named by a marker (its "$" dropped); empty for a public contact.
QString proprietaire(const QString& marque);
// Only the owner may change a protected contact; a public one may be changed by anybody.
bool peutModifier(const QString& marque, const QString& utilisateur);
// What a user who is not the owner is told.
QString messageProtege(const QString& marque);

// The characters refused in the address lines, the town and a category name: they separate
// the parts of the address text and the names of a category list.
inline const QString kSeparateurs = QStringLiteral("*$");
// The first refused character that texte holds, or a null QChar.
QChar caractereInterdit(const QString& texte, const QString& interdits = kSeparateurs);
QString sansCaracteres(QString texte, const QString& interdits = kSeparateurs);
// " Le caractère ", c, " est interdit !"
QString messageCaractereInterdit(QChar c);

}  // namespace fiche
