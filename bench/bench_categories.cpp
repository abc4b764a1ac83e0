// Time of one category-list fill over 100,000 contacts.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "common/categories.h"
#include "common/schema.h"
#include "platform/recordset.h"

// Builds a temporary address table, then times a single call of RemplirCategories() on it, not a
// median. The first argument replaces the default number of contacts.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dossier;
  const QString chemin = dossier.filePath("Contact.mdb");
  schema::creerBase(chemin);
  Connexion c;
  c.setFichier(chemin);
  c.ouvrir("Adresse");
  const int n = argc > 1 ? atoi(argv[1]) : 100000;
  c.commencer();
  // Every third contact has no category; contact 4, for one, gets "*Amis*Catégorie 4*". The
  // numbers wrap at 200, so a large table still has few distinct entries.
  for (int i = 0; i < n; ++i)
    c.executer("INSERT INTO Adresse (NomContact, Categories) VALUES (?, ?)",
               {QStringLiteral("Contact %1").arg(i),
                i % 3 ? QStringLiteral("*Amis*Catégorie %1*").arg(i % 200) : QString()});
  c.valider();
  QComboBox cbo;
  // Started after the commit, so the inserts are not counted.
  QElapsedTimer t;
  t.start();
  categories::RemplirCategories(c, "Adresse", &cbo, categories::Liste::Principale);
  std::printf("%d contacts: %d entries in %lld ms\n", n, cbo.count(), static_cast<long long>(t.elapsed()));
  return 0;
}
