#include "common/aide.h"

#include <QFileInfo>

#include "platform/dialogues.h"
#include "platform/systeme.h"

namespace aide {

QUrl adresse(const QString& sujet) {
  QUrl url = QUrl::fromLocalFile(QFileInfo(systeme::fichierProgramme(kFichier)).absoluteFilePath());
  if (!sujet.isEmpty()) url.setFragment(sujet);
  return url;
}

void ouvrir(const QString& sujet, QWidget* fenetre) {
  if (!QFileInfo(systeme::fichierProgramme(kFichier)).isFile()) {
    dialogues::message(QStringLiteral("L'aide n'a pas pu être ouverte : le fichier ") + kFichier +
                           QStringLiteral(" est absent du dossier du programme."),
                       dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, fenetre);
    return;
  }
  if (!systeme::ouvrirUrl(adresse(sujet)))
    dialogues::message(QStringLiteral("L'aide n'a pas pu être ouverte : aucun navigateur n'est installé pour "
                                      "afficher le fichier ") +
                           kFichier + QStringLiteral("."),
                       dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, fenetre);
}

}  // namespace aide
