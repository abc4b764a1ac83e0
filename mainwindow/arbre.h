#pragma once
// Rules of the main window's contact tree, without any widget: which contacts a category
// lists, the node texts, their order and the record count's wording.
#include <QString>
#include <QVariant>
#include <QVector>

namespace arbre {

// What the fill reads of each row of Adresse.
struct Contact {
  qint64 index = 0;
  QString nom;          // NomContact (Null reads as empty)
  QVariant categories;  // Categories
  QVariant dataProt;    // DataProt
};

// A contact node to be: its text and its tag (the contact's Index).
struct Noeud {
  qint64 index = 0;
  QString texte;
  int numero = 0;  // rank among the nodes of the fill, in the order of the rows: its key "P<numero>"
};

// TexteNoeud: the name cut to 25 characters or padded with blanks to 25.
QString TexteNoeud(const QString& nom);
// A node's text: TexteNoeud stripped of blanks at both ends.
QString texteNoeud(const QString& nom);

// Whether a row belongs to the selected category: "Toutes catégories" takes every row,
// "Recherche Rapide" the names whose first character (of TexteNoeud) is lettre, letter case
// aside; any other text the rows whose category list holds "*" + text + "*" exactly.
bool dansCategorie(const QString& categorie, const QVariant& categories, const QString& nom, const QString& lettre);

// The nodes of one fill, in the order of the rows: the visible contacts of the category.
QVector<Noeud> noeuds(const QVector<Contact>& contacts, const QString& categorie, const QString& utilisateur,
                      const QString& lettre);

// Sorts nodes in the order of the category lists (categories::avant: letter case aside,
// French order); equal texts keep their order.
void trier(QVector<Noeud>& noeuds);

// LblNomBE after a fill, from the number of nodes of the tree (root included).
QString texteCompteur(int nombreNoeuds);

}  // namespace arbre
