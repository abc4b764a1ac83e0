#pragma once
// The printed contact list: a heading with the user's name and the count, one block per
// contact with the chosen fields, and the date and time of printing.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

class Connexion;
namespace impression {
class Document;
}

namespace listeimprimee {

// The boxes of FrmImprime, in the order of ChkImp_0 to ChkImp_6.
struct Champs {
  bool domicile = true;
  bool travail = true;
  bool portable = true;
  bool fax = true;
  bool mail = true;
  bool web = true;
  bool adresse = true;
};

// One contact as the list prints it: values by column name of Adresse (Null stays Null).
using Fiche = QVariantMap;

QString enTete(const QString& nomPerso, int nombre);
// Empty when nothing is to be printed on that line.
QString ligneAdresse(const Fiche& f);
QString ligneTelephone(const Fiche& f, const Champs& c);
QString ligneInternet(const Fiche& f, const Champs& c);
QString lignePied(const QDateTime& quand);

// The lines of one contact's block, in order; an empty text is an empty line.
QStringList bloc(const Fiche& f, const Champs& c);

// Reads the contacts of these keys from the database of donnees, in one query per few hundred
// keys, in the order given. Throws ErreurBase when a key has no row (deleted meanwhile, or
// Endommage when the table's pages do not hold together).
QList<Fiche> lireFiches(Connexion& donnees, const QList<qint64>& index);

// Prints the whole list on doc (begun by the caller, ended by the caller).
void imprimer(impression::Document& doc, const QList<Fiche>& fiches, const QString& nomPerso, const Champs& c,
              const QDateTime& quand);

}  // namespace listeimprimee
