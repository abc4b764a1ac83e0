#include "envelopes/fichiers.h"

#include <QFileInfo>
#include <QVariantList>

#include "common/globals.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "exchange/liaison.h"
#include "platform/systeme.h"

namespace fichiers {

QString FichierDefaut() { return systeme::fichierProgramme(QStringLiteral("Defaut.ini")); }
QString FichierLiaison() { return systeme::fichierProgramme(QStringLiteral("Liaison.cfg")); }

LectureDefaut analyserDefaut(const std::optional<QString>& contenu) {
  LectureDefaut l;
  if (!contenu) return l;
  // Only a text without any "$" holds no address.
  if (!contenu->contains(QLatin1Char('$'))) {
    l.forme = FormeDefaut::Inutilisable;
    return l;
  }
  // Lines ended by CR LF (a lone LF is taken too); blank lines after the last one are left
  // aside. The last line is the order ("1" town first, anything else postal code first) and
  // the lines before it the address; a single line is the older form without an order.
  QString t = *contenu;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lignes = t.split(QLatin1Char('\n'));
  while (lignes.size() > 1 && lignes.last().trimmed().isEmpty()) lignes.removeLast();
  if (lignes.size() > 1) {
    l.forme = FormeDefaut::DeuxLignes;
    l.style = lignes.takeLast().trimmed() == QLatin1String("1") ? 1 : 0;
  } else {
    l.forme = FormeDefaut::UneLigne;
  }
  l.texte = lignes.join(QStringLiteral("\r\n"));
  return l;
}

QString contenuDefaut(const QString& texte, int style) {
  return texte + QStringLiteral("\r\n") + QString::number(style == 1 ? 1 : 0) + QStringLiteral("\r\n");
}

bool ecrireDefaut(const QString& texte, int style, QWidget* parent) {
  if (cp1252::ecrireFichier(FichierDefaut(), contenuDefaut(texte, style))) return true;
  erreurs::signalerFichier(QStringLiteral("L'expéditeur par défaut n'a pas été enregistré."), FichierDefaut(), {},
                           parent);
  return false;
}

bool supprimerDefaut(QWidget* parent) {
  QString detail;
  if (systeme::supprimerFichier(FichierDefaut(), &detail)) return true;
  erreurs::signalerSuppression(QStringLiteral("L'expéditeur par défaut n'a pas été changé."), FichierDefaut(), detail,
                               parent);
  return false;
}

bool liaisonAcceptable(const QString& texte) {
  return !texte.contains(QLatin1Char('"')) && !texte.contains(QLatin1Char('\r')) && !texte.contains(QLatin1Char('\n'));
}

bool ecrireLiaison(QWidget* parent) {
  if (!liaisonAcceptable(g::LiaisonCPVille)) {
    dialogues::information(kLiaisonGuillemet, {}, parent);
    return false;
  }
  if (liaison::ecrireFichier(g::LiaisonTel, g::LiaisonCPVille)) return true;
  erreurs::signalerFichier(QStringLiteral("Les textes de liaison n'ont pas été enregistrés."), FichierLiaison(), {},
                           parent);
  return false;
}

}  // namespace fichiers
