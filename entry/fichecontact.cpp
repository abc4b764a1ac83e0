#include "entry/fichecontact.h"

#include <QDate>
#include <QRegularExpression>

namespace fiche {

QString texteTelephone(const QString& saisie, const QString& separateur) {
  QString chiffres;
  for (QChar c : saisie)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) chiffres += c;
  QStringList groupes;
  int i = 0;
  if (chiffres.size() % 2 == 1) {
    groupes << chiffres.left(1);
    i = 1;
  }
  for (; i < chiffres.size(); i += 2) groupes << chiffres.mid(i, 2);
  return groupes.join(separateur);
}

QString texteCategories(const QStringList& noms) {
  if (noms.isEmpty()) return {};
  return QLatin1Char('*') + noms.join(QLatin1Char('*')) + QLatin1Char('*');
}

namespace {
// The pieces of a list split on "*"; only those between two stars are entries.
bool estEntree(const QStringList& morceaux, int i) { return i > 0 && i < morceaux.size() - 1; }
}  // namespace

QStringList categories(const QString& texte) {
  const QStringList morceaux = texte.split(QLatin1Char('*'));
  QStringList noms;
  for (int i = 0; i < morceaux.size(); ++i)
    if (estEntree(morceaux, i) && !morceaux[i].isEmpty()) noms << morceaux[i];
  return noms;
}

bool contientCategorie(const QString& texte, const QString& nom) {
  return texte.contains(QLatin1Char('*') + nom + QLatin1Char('*'));
}

QString renommerCategorie(const QString& texte, const QString& ancien, const QString& nouveau) {
  if (ancien == nouveau) return texte;
  QStringList morceaux = texte.split(QLatin1Char('*'));
  const bool dejaLa = contientCategorie(texte, nouveau);
  bool place = dejaLa;
  for (int i = 0; i < morceaux.size(); ++i) {
    if (!estEntree(morceaux, i) || morceaux[i] != ancien) continue;
    if (place) {
      morceaux.removeAt(i--);
    } else {
      morceaux[i] = nouveau;
      place = true;
    }
  }
  return morceaux.join(QLatin1Char('*'));
}

QString retirerCategorie(const QString& texte, const QString& nom) {
  QStringList morceaux = texte.split(QLatin1Char('*'));
  for (int i = 0; i < morceaux.size(); ++i)
    if (estEntree(morceaux, i) && morceaux[i] == nom) morceaux.removeAt(i--);
  return morceaux.join(QLatin1Char('*'));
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

bool dateValide(const QString& texte) {
  static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})\s*$)"));
  const auto m = re.match(texte);
  if (!m.hasMatch()) return false;
  return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid();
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
