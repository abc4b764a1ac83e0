/*
 * Builds a file URL to the help document, with the topic as its fragment, and opens it, leaving
 * failures to erreurs::ouvrirOuSignaler to report.
 */
#include "common/aide.h"

#include <QFileInfo>

#include "platform/erreurs.h"
#include "platform/systeme.h"

namespace aide {

QUrl adresse(const QString& sujet) {
  QUrl url = QUrl::fromLocalFile(QFileInfo(systeme::fichierProgramme(kFichier)).absoluteFilePath());
  if (!sujet.isEmpty()) url.setFragment(sujet);
  return url;
}

void ouvrir(const QString& sujet, QWidget* fenetre) {
  erreurs::ouvrirOuSignaler(adresse(sujet), QStringLiteral("L'aide n'a pas pu être ouverte"), fenetre);
}

}  // namespace aide
