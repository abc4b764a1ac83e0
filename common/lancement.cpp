/*
 * Checks that a companion's file can be executed before launching it, and tells the user in a box
 * which of the two steps failed.
 */
#include <QDir>
#include <QFileInfo>

#include "common/boites.h"
#include "common/compagnons.h"
#include "platform/systeme.h"

// Starting a program of the program folder: Contact starts its companions, and they start it again.
namespace compagnons {

bool present(const QString& nom) { return QFileInfo(systeme::fichierProgramme(nom)).isExecutable(); }

void signalerAbsent(const QString& nom, QWidget* w) {
  boites::info(QStringLiteral("Le programme ") + boites::Q + nom + boites::Q +
                   QStringLiteral(" est introuvable dans le répertoire du programme :") + boites::LF +
                   QDir::toNativeSeparators(systeme::dossierProgramme()),
               w);
}

// True only when the launch itself reported success; on false the user has already been told why,
// so a caller needs no message of its own.
bool lancer(const QString& nom, QWidget* w) {
  if (!present(nom)) {
    signalerAbsent(nom, w);
    return false;
  }
  if (systeme::lancerCompagnon(nom)) return true;
  boites::critique(QStringLiteral("Le programme ") + boites::Q + nom + boites::Q + QStringLiteral(" n'a pas pu être lancé."), w);
  return false;
}

}  // namespace compagnons
