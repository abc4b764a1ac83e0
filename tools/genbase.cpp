// Build step: writes the empty template Contact_base.mdb of the current layout.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "common/schema.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: genbase FICHIER\n");
    return 2;
  }
  const QString chemin = QString::fromLocal8Bit(argv[1]);
  QFile::remove(chemin);
  QString erreur;
  if (!schema::creerBase(chemin, &erreur)) {
    std::fprintf(stderr, "genbase: %s\n", qPrintable(erreur));
    return 1;
  }
  return 0;
}
