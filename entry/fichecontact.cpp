/*
 * Writes contacts to Adresse, from the shared g:: buffer or from plain notes, and refuses to
 * overwrite a row that changed since it was read. enregistrerFiche drives the full save: it begins
 * the transaction, rereads an existing row with lireLigne, starts a new row or an edit, has
 * ecrireLigne fill it, then adds the alert person and learns the town before committing. The
 * remaining functions work on text alone: the protection marker and the refused characters.
 */
#include "entry/fichecontact.h"

#include "common/globals.h"
#include "entry/villes.h"
#include "platform/recordset.h"

#include <QSqlQuery>

namespace fiche {

// The numbers are column positions in Adresse, the same that memesColonnes compares: a column
// added to this write must be covered there too.
void ecrireLigne(Connexion& c, bool nouveau) {
  c.modifier(10, g::NomFiche);
  c.modifier(13, g::MailFiche);
  c.modifier(18, g::WebFiche);
  c.modifier(11, g::TelFiche);
  c.modifier(12, g::FaxFiche);
  c.modifier(15, g::PortableFiche);
  c.modifier(19, g::TelTravailFiche);
  const QString* adresse[] = {&g::Adr1Fiche, &g::Adr2Fiche, &g::Adr3Fiche, &g::Adr4Fiche, &g::Adr5Fiche,
                              &g::CodePostalFiche, &g::VilleFiche, &g::PaysFiche, &g::CategoriesFiche};
  // Positions 1 to 9 follow the array: 1 to 5 the address lines, 6 the postal code, 7 the town, 8
  // the country, 9 the categories.
  for (int i = 0; i < 9; ++i) c.modifier(1 + i, *adresse[i]);
  c.modifier(17, g::StyleCPFiche);
  c.modifier(20, g::PhotoFiche);
  c.modifier(21, g::ListeRougeFiche);
  c.modifier(22, g::ListeRougeTravailFiche);
  c.modifier(23, g::DateNaissanceFiche);
  c.modifier(24, g::DataProtFiche);
  if (nouveau) c.modifier(25, g::DansAlertesFiche != 0);
  c.enregistrer();
}

void ajouterAuxAlertes(Connexion& c) {
  c.executer(QStringLiteral("INSERT INTO Listecoal (Nom, DDN, Disponible) VALUES (?, ?, 1)"),
             {g::NomFiche, g::DateNaissanceFiche});
}

namespace {
// The columns a save writes, but the alert flag (a save only ever sets it): what another user's
// change of them would have the save undo.
bool memesColonnes(const QVariantList& a, const QVariantList& b) {
  for (int i = 1; i <= 24; ++i) {
    if (i == 14 || i == 16) continue;  // notes and imported address: not written by a save
    const QVariant x = a.value(i), y = b.value(i);
    // Null against non-null counts as a change, even when both read as empty text; other values
    // are compared as text.
    if (x.isNull() != y.isNull() || x.toString() != y.toString()) return false;
  }
  return true;
}
// The buffer's town learnt inside the contact's write. It only helps later entries: a failure
// there is undone alone and does not stop the save.
void apprendreVilleFiche(Connexion& c) {
  if (g::VilleFiche.trimmed().isEmpty()) return;
  // Lies within the transaction begun by enregistrerFiche, so undoing the town keeps the contact's
  // row.
  c.executer(QStringLiteral("SAVEPOINT ville"));
  try {
    villes::apprendreVille(c, g::VilleFiche, g::CodePostalFiche);
  } catch (const ErreurBase&) {
    c.executer(QStringLiteral("ROLLBACK TO ville"));
  }
  // ROLLBACK TO leaves the savepoint in place, so it is released on both paths.
  c.executer(QStringLiteral("RELEASE ville"));
}
ErreurBase supprime() { return ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'enregistrement a été supprimé.")); }
}  // namespace

QVariantList lireLigne(Connexion& c, qint64 cle) {
  c.ouvrir(QStringLiteral("select * from Adresse where \"Index\"=?"), {cle});
  if (!c.aLigneCourante()) throw supprime();
  QVariantList l;
  // The list index equals the column position that modifier takes.
  for (int i = 0; i < c.nombreColonnes(); ++i) l << c.valeur(i);
  return l;
}

qint64 enregistrerFiche(Connexion& c, qint64 cle, const QVariantList* lue, bool ecraser) {
  const bool nouveau = cle == 0;
  if (nouveau) c.ouvrir(QStringLiteral("Adresse"));
  c.commencer();
  try {
    // Read again inside the write's transaction: nobody can change it between the check and the write.
    if (!nouveau) {
      // Done even when the comparison is skipped: it proves that the row still exists and opens it
      // on c for editer.
      const QVariantList maintenant = lireLigne(c, cle);
      if (lue && !ecraser && !memesColonnes(*lue, maintenant))
        throw ErreurBase(ErreurBase::DonneesModifiees, QString());
    }
    if (nouveau) {
      c.ajouter();
      cle = c.cleNouvelle();
    } else {
      c.editer();
      // Only ever set: with the box unticked, an existing row keeps the flag it has.
      if (g::DansAlertesFiche != 0) c.modifier(25, true);
    }
    ecrireLigne(c, nouveau);
    if (g::DansAlertesFiche != 0) ajouterAuxAlertes(c);
    apprendreVilleFiche(c);
    c.valider();
  } catch (...) {
    c.annuler();
    throw;
  }
  return cle;
}

void ecrireNotes(Connexion& c, qint64 cle, const QString& lues, const QString& notes, bool ecraser, QString* stockees) {
  c.commencer();
  try {
    QSqlQuery q = c.requete(QStringLiteral("SELECT Commentaires FROM Adresse WHERE \"Index\"=?"), {cle});
    if (!Connexion::suivante(q)) throw supprime();
    // Null notes read as empty text and so match an empty lues.
    const QString maintenant = q.value(0).toString();
    // Drops the finished read before the UPDATE of the same table; the second reset does the same
    // before the commit.
    q = QSqlQuery();
    if (!ecraser && maintenant != lues) {
      // Filled before the throw, so the caller has the stored text in spite of the rollback.
      if (stockees) *stockees = maintenant;
      throw ErreurBase(ErreurBase::DonneesModifiees, QString());
    }
    q = c.requete(QStringLiteral("UPDATE Adresse SET Commentaires=? WHERE \"Index\"=?"), {notes, cle});
    if (q.numRowsAffected() == 0) throw supprime();
    q = QSqlQuery();
    c.valider();
  } catch (...) {
    c.annuler();
    throw;
  }
}

qint64 creerAvecNotes(Connexion& c, const QString& nom, const QString& notes) {
  // The empty DataProt makes the contact public for peutModifier.
  const QSqlQuery q = c.requete(QStringLiteral("INSERT INTO Adresse (NomContact, Commentaires, Categories, DataProt, "
                                               "DansAlertes) VALUES (?, ?, '', '', 0)"),
                                {nom, notes});
  return q.lastInsertId().toLongLong();
}

QString marqueProtection(bool protege, const QString& utilisateur, bool protegesMasques) {
  if (!protege) return {};
  // For "user1" the marker is "user1" while protected contacts are hidden and "user1$" while they
  // are shown.
  return protegesMasques ? utilisateur : utilisateur + QLatin1Char('$');
}

QString proprietaire(const QString& marque) {
  QString p = marque;
  if (p.endsWith(QLatin1Char('$'))) p.chop(1);
  return p;
}

bool peutModifier(const QString& marque, const QString& utilisateur) {
  const QString p = proprietaire(marque);
  // The names must match exactly, case included.
  return p.isEmpty() || p == utilisateur;
}

QString messageProtege(const QString& marque) {
  return QStringLiteral("Ce contact est protégé par ") + proprietaire(marque) +
         QStringLiteral(" :\nseul son propriétaire peut le modifier ou le supprimer.");
}

QChar caractereInterdit(const QString& texte, const QString& interdits) {
  // Follows the order of texte, not of interdits: "a$b*" gives "$".
  for (QChar c : texte)
    if (interdits.contains(c)) return c;
  return {};
}

QString sansCaracteres(QString texte, const QString& interdits) {
  for (QChar c : interdits) texte.remove(c);
  return texte;
}

QString messageCaractereInterdit(QChar c) {
  return QStringLiteral(" Le caractère ") + c + QStringLiteral(" est interdit !");
}

}  // namespace fiche
