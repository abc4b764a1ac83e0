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
  if (!contenu->contains(QLatin1Char('$'))) {
    l.forme = FormeDefaut::Inutilisable;
    return l;
  }
  // Lines ended by CR LF (a lone LF is taken too); the last line is the order when it is a
  // single digit.
  QString t = *contenu;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  const qsizetype fin = t.lastIndexOf(QLatin1Char('\n'));
  const QString derniere = t.mid(fin + 1);
  if (fin >= 0 && (derniere == QLatin1String("0") || derniere == QLatin1String("1"))) {
    l.forme = FormeDefaut::DeuxLignes;
    l.texte = t.left(fin);
    l.style = derniere.toInt();
  } else {
    l.forme = FormeDefaut::UneLigne;
    l.texte = t;
    l.style = 0;
  }
  if (l.texte.contains(QLatin1Char('\n')) || !l.texte.contains(QLatin1Char('$'))) {
    l = LectureDefaut{FormeDefaut::Inutilisable, {}, 0};
  }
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
