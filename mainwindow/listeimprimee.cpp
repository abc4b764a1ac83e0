/*
 * Reads the chosen contacts from the Adresse table and lays them out as lines of text on a print
 * document. lireFiches gives one map per key, bloc turns a map into lines with the help of the
 * ligne functions, and imprimer sends them out between heading and footer. The text functions
 * touch neither database nor printer, and reading is finished before printing starts.
 */
#include "mainwindow/listeimprimee.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/impression.h"
#include "platform/recordset.h"

namespace listeimprimee {
namespace {
const QString kSep = QStringLiteral(" - ");

QString valeur(const Fiche& f, const char* colonne) { return f.value(QLatin1String(colonne)).toString(); }

// Skipping empty values here keeps the joined lines free of stray separators: with only a home
// number and a fax, the line is "Tél. domicile : 12 - Fax : 34". A Null or absent column reads as
// empty text.
void ajouterPartie(QStringList& parties, bool coche, const QString& prefixe, const QString& v) {
  if (coche && !v.isEmpty()) parties << prefixe + v;
}

// Bounds the number of "?" in one statement: 1200 keys make three queries, of 500, 500 and 200.
constexpr qsizetype kParRequete = 500;
}  // namespace

QString enTete(const QString& nomPerso, int nombre) {
  return QStringLiteral("Contacts de ") + nomPerso + QStringLiteral(" : ") + QString::number(nombre) +
         QStringLiteral(" enregistrements");
}

QString ligneAdresse(const Fiche& f) {
  QStringList parties;
  for (const char* c : {"Adr2", "Adr3", "Adr4", "Adr5", "CodePostal", "VilleContact"})
    ajouterPartie(parties, true, {}, valeur(f, c));
  return parties.join(kSep);
}

QString ligneTelephone(const Fiche& f, const Champs& c) {
  QStringList parties;
  ajouterPartie(parties, c.domicile, QStringLiteral("Tél. domicile : "), valeur(f, "Tel"));
  ajouterPartie(parties, c.travail, QStringLiteral("Tél. travail : "), valeur(f, "TelTravail"));
  ajouterPartie(parties, c.portable, QStringLiteral("Portable : "), valeur(f, "Portable"));
  ajouterPartie(parties, c.fax, QStringLiteral("Fax : "), valeur(f, "Fax"));
  return parties.join(kSep);
}

QString ligneInternet(const Fiche& f, const Champs& c) {
  QStringList parties;
  ajouterPartie(parties, c.mail, QStringLiteral("Email : "), valeur(f, "Mail"));
  ajouterPartie(parties, c.web, QStringLiteral("Site Web : "), valeur(f, "Web"));
  return parties.join(kSep);
}

QString lignePied(const QDateTime& quand) {
  const QLocale l;
  return QStringLiteral("Imprimé le  ") + l.toString(quand.date(), QLocale::ShortFormat) + QStringLiteral("  à  ") +
         quand.time().toString(QStringLiteral("HH:mm:ss"));
}

// The name line is present even when empty, and imprimer relies on it as the first one. With no
// box ticked, the block is the name and two empty lines.
QStringList bloc(const Fiche& f, const Champs& c) {
  QStringList l{valeur(f, "NomContact")};
  if (c.adresse) {
    const QString a = ligneAdresse(f);
    if (!a.isEmpty()) l << a;
  }
  l << QString();
  if (const QString t = ligneTelephone(f, c); !t.isEmpty()) l << t;
  if (const QString i = ligneInternet(f, c); !i.isEmpty()) l << i;
  l << QString();
  return l;
}

// Works in two passes, because IN returns rows in no promised order: rows are first gathered by
// key, then picked in the order of index. A key given twice yields its contact twice, and an empty
// list runs no query.
QList<Fiche> lireFiches(Connexion& donnees, const QList<qint64>& index) {
  QHash<qint64, Fiche> lues;
  for (qsizetype debut = 0; debut < index.size(); debut += kParRequete) {
    const QList<qint64> lot = index.mid(debut, kParRequete);
    QStringList marques;
    QVariantList parametres;
    for (qint64 i : lot) {
      marques << QStringLiteral("?");
      parametres << i;
    }
    QSqlQuery q = donnees.requete(QStringLiteral("SELECT * FROM Adresse WHERE \"Index\" IN (") + marques.join(QLatin1Char(',')) +
                                      QLatin1Char(')'),
                                  parametres);
    while (q.next()) {
      const QSqlRecord r = q.record();
      Fiche f;
      for (int i = 0; i < r.count(); ++i) f.insert(r.fieldName(i), r.value(i));
      // The key is taken from the first column of SELECT *, so "Index" has to stay the first
      // column of Adresse.
      lues.insert(r.value(0).toLongLong(), f);
    }
    // A row the engine could not read is no deleted row.
    Connexion::finLecture(q);
  }
  QList<Fiche> fiches;
  fiches.reserve(index.size());
  for (qint64 i : index) {
    auto it = lues.constFind(i);
    if (it == lues.constEnd()) {
      // Garbled cells hide a row without an error: the table is checked before the row is
      // told as deleted.
      donnees.verifierTable(QStringLiteral("Adresse"));
      // Reached only if the check above did not throw. One missing key fails the whole reading, so
      // no partial list is returned.
      throw ErreurBase(ErreurBase::EnregistrementSupprime, QStringLiteral("Enregistrement supprimé."));
    }
    fiches << *it;
  }
  return fiches;
}

void imprimer(impression::Document& doc, const QList<Fiche>& fiches, const QString& nomPerso, const Champs& c,
              const QDateTime& quand) {
  const QString arial = QStringLiteral("Arial");
  doc.setOrigineGauche(600);
  doc.ligneVide();
  doc.setPolice(arial, 14, true, true);
  doc.imprimerLigne(enTete(nomPerso, static_cast<int>(fiches.size())));
  for (int i = 0; i < 4; ++i) doc.ligneVide();
  for (const Fiche& f : fiches) {
    const QStringList lignes = bloc(f, c);
    doc.setPolice(arial, 10, true, true);
    doc.imprimerLigne(lignes.first());
    doc.setPolice(arial, 10);
    for (qsizetype i = 1; i < lignes.size(); ++i) doc.imprimerLigne(lignes.at(i));
  }
  // Set again for an empty list, where the loop has not replaced the 14-point heading font.
  doc.setPolice(arial, 10);
  for (int i = 0; i < 3; ++i) doc.ligneVide();
  doc.setPolice(arial, 8);
  doc.imprimerLigne(lignePied(quand));
}

}  // namespace listeimprimee
