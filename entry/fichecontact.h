#pragma once
// Rules of the contact entry dialog's save that other windows share: the protection marker
// and who may change a protected contact, and the characters refused in an address.
#include <QString>
#include <QVariantList>

class Connexion;
class ErreurBase;

namespace fiche {

// Writes the contact record buffer (g::NomFiche ...) into the Adresse row begun on c, a new
// row (ajouter) or the contact's row (editer), and saves it. Every window that opens the
// entry dialog writes the row this way: name, e-mail, web address and the four numbers, then
// the address lines to the country, the categories, the postal-code order, the photo, the two
// ex-directory flags, the birth date and the protection marker; a new row also gets its alert
// flag. Notes and the imported address are left alone. ErreurBase when it fails.
void ecrireLigne(Connexion& c, bool nouveau);
// Adds the person of the buffer to the people followed by the alerts (a Listecoal row).
void ajouterAuxAlertes(Connexion& c);
// The whole write of an opener: the buffer as a new Adresse row (cle 0) or into the row of
// cle, read afresh, and the person's Listecoal row when DansAlertesFiche is set (then also the
// row's alert flag) and its town learnt (villes::apprendreVille; a failure there alone does not
// stop the save), in one transaction: one wait for another program's lock. Returns the row's
// key; ErreurBase when it failed, and then nothing is written.
// lue, for a modification: the row as the dialog read it (by position). Unless ecraser, the row
// must still hold it in the columns the save writes, checked in the write's transaction; else
// ErreurBase DonneesModifiees (another user changed it). A row gone is EnregistrementSupprime.
qint64 enregistrerFiche(Connexion& c, qint64 cle = 0, const QVariantList* lue = nullptr, bool ecraser = false);
// The Adresse row of cle by position; ErreurBase EnregistrementSupprime when it is gone.
QVariantList lireLigne(Connexion& c, qint64 cle);

// Writes notes into the row of cle in one transaction, provided the row still holds lues (the
// notes the card read) or ecraser. ErreurBase EnregistrementSupprime when the row is gone,
// DonneesModifiees when its notes changed meanwhile (stockees then receives them).
void ecrireNotes(Connexion& c, qint64 cle, const QString& lues, const QString& notes, bool ecraser,
                 QString* stockees = nullptr);

// A new contact that holds only a name and notes (the notes of a contact deleted meanwhile);
// its key. ErreurBase when it failed, and then nothing is written.
qint64 creerAvecNotes(Connexion& c, const QString& nom, const QString& notes);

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
