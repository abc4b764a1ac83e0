#pragma once
// The value formats that the contact entry dialog produces and every other window reads:
// telephone number texts, category lists, the protection marker, the birth date.
#include <QString>
#include <QStringList>

class Connexion;

namespace fiche {

// Keeps only the digits 0-9 and groups them by two from the left, joined by the separator;
// an odd count puts the first digit alone. No digit gives an empty text.
QString texteTelephone(const QString& saisie, const QString& separateur);

// "*A*B*" for the names A and B in that order; empty for none.
QString texteCategories(const QStringList& noms);
// The names held by a category list text (a lone "*" holds none).
QStringList categories(const QString& texte);
// True when the text holds "*", nom and "*" (exact, case-sensitive).
bool contientCategorie(const QString& texte, const QString& nom);
// Every entry equal to ancien becomes nouveau (kept once when the list already holds it).
QString renommerCategorie(const QString& texte, const QString& ancien, const QString& nouveau);
// Every entry equal to nom is removed; a list left without any keeps its lone "*".
QString retirerCategorie(const QString& texte, const QString& nom);

// The protection marker written by a save: empty when not protected, else the user name,
// followed by "$" while the user lets everybody see his protected contacts.
QString marqueProtection(bool protege, const QString& utilisateur, bool protegesMasques);
// The owner named by a marker (its "$" dropped); empty for a public contact.
QString proprietaire(const QString& marque);
// Only the owner may change a protected contact; a public one may be changed by anybody.
bool peutModifier(const QString& marque, const QString& utilisateur);

// A birth date as the dialog takes it: d/m/yyyy (one or two digits for the day and the month)
// naming a real day. The empty text is not a date.
bool dateValide(const QString& texte);

// The characters refused in the address lines, the town and a category name: they separate
// the parts of the address text and the names of a category list.
inline const QString kCaracteresSeparateurs = QStringLiteral("*$");
// The first refused character that texte holds, or a null QChar.
QChar caractereInterdit(const QString& texte, const QString& interdits = kCaracteresSeparateurs);
QString sansCaracteres(QString texte, const QString& interdits);
// " Le caractère ", c, " est interdit !"
QString messageCaractereInterdit(QChar c);

// The fixed entries of every category list, never categories.
inline const QString kToutesCategories = QStringLiteral("Toutes catégories");
inline const QString kFavoris = QStringLiteral("Favoris");
inline const QString kRechercheRapide = QStringLiteral("Recherche Rapide");

}  // namespace fiche
