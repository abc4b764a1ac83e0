/*
 * Keeps one shared list of connection pointers, not owned, with optional callbacks, and repoints
 * or closes them in listing order.
 */
#include "common/connexionsbase.h"

#include <QList>

#include "common/globals.h"
#include "platform/recordset.h"

namespace connexionsbase {
namespace {
struct Inscrite {
  Connexion* connexion;
  std::function<void()> apres;
};
QList<Inscrite>& liste() {
  static QList<Inscrite> l;
  return l;
}
}  // namespace

void inscrire(Connexion* c, std::function<void()> apres) {
  // Listing a connection again replaces its entry and moves it to the end.
  retirer(c);
  liste().append({c, std::move(apres)});
}

void retirer(Connexion* c) {
  liste().removeIf([c](const Inscrite& i) { return i.connexion == c; });
}

int nombre() { return static_cast<int>(liste().size()); }

void suivreCheminBase() {
  // Works on a copy, so a callback may list or remove connections during the loops.
  const QList<Inscrite> l = liste();
  for (const Inscrite& i : l) {
    i.connexion->setFichier(g::fichierBase());
    if (i.connexion->source().isEmpty()) continue;
    try {
      i.connexion->refresh();
    } catch (const ErreurBase&) {
      // The window shows an empty set; its own redisplay tells what it can.
    }
  }
  // A second pass, so no window redisplays while another connection still points at the old file.
  for (const Inscrite& i : l)
    if (i.apres) i.apres();
}

void fermerTout() {
  for (const Inscrite& i : liste()) i.connexion->fermer();
}

}  // namespace connexionsbase
