/*
 * Passes the system queries of the windows on to the platform layer, putting the home folder in
 * place of an empty starting folder.
 */
#include "common/requetessysteme.h"

#include <QDir>

#include "platform/dialogues.h"
#include "platform/systeme.h"

QString NomUtilisateur() { return systeme::nomUtilisateur(); }

QString NomVersionWindows() { return systeme::nomVersionSysteme(); }

QString ChoisirRepertoire(const QString& titre, QWidget* proprietaire, const QString& depart) {
  return dialogues::choisirRepertoire(titre, depart.isEmpty() ? QDir::homePath() : depart, proprietaire);
}
