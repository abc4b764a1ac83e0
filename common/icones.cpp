/*
 * Serves the program's icons from the embedded resources, building each at its first request and
 * keeping it for the run.
 */
#include "common/icones.h"

#include <QHash>

// The resources of a static library are linked only when something asks for them.
static void chargerRessources() {
  // The static runs the macro once. Q_INIT_RESOURCE does not work inside a namespace, so this
  // function stays outside icones.
  static const bool fait = [] {
    Q_INIT_RESOURCE(icones);
    return true;
  }();
  (void)fait;
}

namespace icones {

QIcon icone(Nom nom) {
  chargerRessources();
  // The value of nom is the index here, so this order must match the enumeration's.
  static const char* const fichiers[] = {"nouveau",   "modifier", "supprimer", "agrandir",  "imprimer", "calendrier",
                                         "couleur",   "enveloppe", "quitter",  "appeler",   "echanger", "excel",
                                         "alertes",   "memorette", "recherche", "favoris",  "photo",    "aide"};
  static QHash<int, QIcon> cache;
  auto it = cache.find(nom);
  if (it == cache.end())
    it = cache.insert(nom, QIcon(QStringLiteral(":/icones/%1.png").arg(QLatin1String(fichiers[nom]))));
  return *it;
}

QIcon programme() {
  chargerRessources();
  static const QIcon i = [] {
    QIcon r;
    // Several sizes in one icon let Qt pick the closest instead of stretching a single picture.
    for (int taille : {16, 32, 48, 128}) r.addFile(QStringLiteral(":/icones/contact-%1.png").arg(taille), QSize(taille, taille));
    return r;
  }();
  return i;
}

}  // namespace icones
