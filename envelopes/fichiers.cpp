/*
 * Turns the default sender's text into an address and an order number and back, writes or deletes
 * its file, and checks the link text before writing it. Parsing, formatting and checking work on
 * strings alone; the functions that write or delete tell a failure to the user themselves and
 * return false, so a caller has only to stop. What contenuDefaut() builds is meant to be read back
 * by analyserDefaut().
 */
#include "envelopes/fichiers.h"

#include <QFileInfo>
#include <QVariantList>

#include "common/globals.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/lignefichier.h"
#include "exchange/liaison.h"
#include "platform/systeme.h"

namespace fichiers {

QString FichierDefaut() { return systeme::fichierProgramme(QStringLiteral("Defaut.ini")); }
QString FichierLiaison() { return systeme::fichierProgramme(QStringLiteral("Liaison.cfg")); }

// "Nom$Rue", CR LF, "1", CR LF gives DeuxLignes with the text "Nom$Rue" and style 1; "Nom$Rue"
// alone gives UneLigne and style 0. Without a file the result keeps its defaults, Absent among
// them.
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
    // takeLast() also removes the order from the list, so that only the address lines are joined
    // below.
    l.style = lignes.takeLast().trimmed() == QLatin1String("1") ? 1 : 0;
  } else {
    l.forme = FormeDefaut::UneLigne;
  }
  l.texte = lignes.join(QStringLiteral("\r\n"));
  return l;
}

// A style other than 1 is written as 0. The text must hold a "$", or analyserDefaut() will find
// the file unusable.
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

// The same three rules as in refusLiaison(), which words the refusal; a rule changed in one must
// change in the other.
bool liaisonAcceptable(const QString& texte) {
  return texte.size() <= liaison::kLongueurMax && !texte.contains(QLatin1Char('"')) && lignefichier::sansControle(texte);
}

QString refusLiaison(const QString& texte, const QString& precedent) {
  QString quoi;
  for (const QChar c : texte) {
    if (c == QLatin1Char('"'))
      quoi = QStringLiteral("de guillemet (\")");
    else if (c == QLatin1Char('\t'))
      quoi = QStringLiteral("de tabulation");
    else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
      quoi = QStringLiteral("de retour à la ligne");
    else if (!lignefichier::sansControle(QString(c)))
      quoi = QStringLiteral("le caractère de contrôle U+%1")
                 .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    // The first offending character in reading order is the one named: with a tab and then a
    // quote, the tab.
    if (!quoi.isEmpty()) break;
  }
  QString t;
  if (!quoi.isEmpty())
    t = QStringLiteral("Le texte de liaison ne peut pas contenir %1").arg(quoi);
  else if (texte.size() > liaison::kLongueurMax)
    t = QStringLiteral("Le texte de liaison ne peut pas compter plus de %1 caractères (celui-ci en compte %2)")
            .arg(liaison::kLongueurMax)
            .arg(texte.size());
  else
    return {};
  // Null and empty differ here: an empty precedent is still quoted as the text in use.
  return t + (precedent.isNull() ? QStringLiteral(".")
                                 : QStringLiteral(" : le texte précédent, « %1 », reste en usage.").arg(precedent));
}

bool ecrireLiaison(QWidget* parent) {
  if (!liaisonAcceptable(g::LiaisonCPVille)) {
    dialogues::information(refusLiaison(g::LiaisonCPVille, QString()), {}, parent);
    return false;
  }
  QString pourquoi;
  if (liaison::ecrireFichier(std::nullopt, g::LiaisonCPVille, &pourquoi)) return true;
  erreurs::signalerReglagesNonModifies(QStringLiteral("Les textes de liaison n'ont pas été enregistrés."),
                                       FichierLiaison(), pourquoi, parent);
  return false;
}

}  // namespace fichiers
