#include "entry/fichecontact.h"

#include "common/globals.h"
#include "platform/recordset.h"

namespace fiche {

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

qint64 enregistrerFiche(Connexion& c, qint64 cle) {
  const bool nouveau = cle == 0;
  if (nouveau) {
    c.ouvrir(QStringLiteral("Adresse"));
  } else {
    c.ouvrir(QStringLiteral("select * from Adresse where \"Index\"=?"), {cle});
    if (!c.aLigneCourante())
      throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("L'enregistrement a été supprimé."));
  }
  c.commencer();
  try {
    if (nouveau) {
      c.ajouter();
      cle = c.cleNouvelle();
    } else {
      c.editer();
      if (g::DansAlertesFiche != 0) c.modifier(25, true);
    }
    ecrireLigne(c, nouveau);
    if (g::DansAlertesFiche != 0) ajouterAuxAlertes(c);
    c.valider();
  } catch (...) {
    c.annuler();
    throw;
  }
  return cle;
}

QString messageEchec(const ErreurBase& e, const QString& action) {
  QString raison;
  switch (e.numero()) {
    case ErreurBase::EnregistrementSupprime:
    case ErreurBase::AucunEnregistrement:
      raison = QStringLiteral("il a été supprimé entre-temps (par un autre utilisateur ?).");
      break;
    case ErreurBase::Verrouille:
      raison = QStringLiteral("la base de données est occupée par un autre programme ; réessayez dans un moment.");
      break;
    case ErreurBase::LectureSeule:
      raison = QStringLiteral("la base de données est en lecture seule.");
      break;
    default:
      raison = e.texte();
  }
  return QStringLiteral("Le contact n'a pas pu être ") + action + QStringLiteral(" :\n") + raison;
}

QString marqueProtection(bool protege, const QString& utilisateur, bool protegesMasques) {
  if (!protege) return {};
  return protegesMasques ? utilisateur : utilisateur + QLatin1Char('$');
}

QString proprietaire(const QString& marque) {
  QString p = marque;
  if (p.endsWith(QLatin1Char('$'))) p.chop(1);
  return p;
}

bool peutModifier(const QString& marque, const QString& utilisateur) {
  const QString p = proprietaire(marque);
  return p.isEmpty() || p == utilisateur;
}

QString messageProtege(const QString& marque) {
  return QStringLiteral("Ce contact est protégé par ") + proprietaire(marque) +
         QStringLiteral(" :\nseul son propriétaire peut le modifier ou le supprimer.");
}

QChar caractereInterdit(const QString& texte, const QString& interdits) {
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
