#include "entry/fichecontact.h"

namespace fiche {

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
