#include "exchange/liaison.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

#include "common/globals.h"
#include "common/telephone.h"
#include "platform/lignefichier.h"
#include "platform/reglages.h"
#include "platform/systeme.h"

namespace liaison {

bool separateurValide(const QString& s) {
  if (s.size() > kLongueurMax) return false;
  // A letter would be read as the words after a number, and a sign the modem dials as part of
  // the number: either would change the number that is dialled. Read as numbers are: a
  // full-width "＋" is a "+" there.
  for (const QChar c : telephone::lu(s))
    if (c.isDigit() || c.isLetter() || QStringLiteral("\"+*#,").contains(c)) return false;
  return lignefichier::sansControle(s);
}

QString texteRefus(const QString& s) {
  if (s.size() > kLongueurMax)
    return QStringLiteral("Le caractère de liaison ne peut pas compter plus de %1 caractères (celui-ci en compte %2).")
        .arg(kLongueurMax)
        .arg(s.size());
  return QStringLiteral("Le caractère de liaison ne peut contenir ni chiffre, ni lettre, ni guillemet, ni retour à la "
                        "ligne, ni signe composé par le modem (+ * # ,).");
}

void lire(QWidget* parent) {
  const reglages::Lecture l =
      reglages::lireOuSignaler(reglages::liaison(), systeme::fichierProgramme(QStringLiteral("Liaison.cfg")), parent);
  g::LiaisonTel = l.lues[0] ? l.valeurs[0].toString() : QStringLiteral(" ");
  if (l.lues[1]) g::LiaisonCPVille = l.valeurs[1].toString();
}

bool ecrireFichier(const std::optional<QString>& separateur, const std::optional<QString>& cpVille, QString* pourquoi) {
  QMap<int, QVariant> changes;
  int i = 0;
  for (const auto* v : {&separateur, &cpVille}) {
    // A line break would split the line, and the start-up refuses a control character or a
    // longer text.
    if (*v && (!lignefichier::sansControle(**v) || (*v)->size() > kLongueurMax)) return false;
    if (*v) changes.insert(i, **v);
    ++i;
  }
  return reglages::modifier(reglages::liaison(), systeme::fichierProgramme(QStringLiteral("Liaison.cfg")), changes,
                            pourquoi, {g::LiaisonTel, g::LiaisonCPVille});
}

QString fichierReprise() { return systeme::fichierProgramme(QStringLiteral("Renumerotation.cfg")); }

bool marquerRenumerotation(const QString& separateur) {
  // The separator is kept for whoever reads the file; the rewriting uses the one in use.
  return lignefichier::ecrireLigne(fichierReprise(), {lignefichier::sansControle(separateur) ? separateur : QString()});
}

// Only a file written by the separator dialog is a mark: a folder or a pipe of that name is none
// (it could never be erased, and the question would come back at every start).
bool renumerotationInterrompue() { return QFileInfo(fichierReprise()).isFile(); }

void effacerRenumerotation() { QFile::remove(fichierReprise()); }

namespace {
struct Numeros {
  qint64 cle;
  QVariant anciens[4];
  QVariant nouveaux[4];
};

QVariant reecrit(const QVariant& v, const QString& s) {
  if (v.isNull()) return v;  // no value stays without value
  return texteTelephone(v.toString(), s);
}

ErreurBase erreurDe(const QSqlQuery& q) { return ErreurBase::depuis(q.lastError()); }
}  // namespace

Bilan renumeroter(Connexion& base, const QString& s, int taillelot) {
  Bilan bilan;
  QVector<Numeros> aEcrire;
  try {
    QSqlQuery q = base.requete(
        QStringLiteral("SELECT \"Index\",\"Tel\",\"Fax\",\"Portable\",\"TelTravail\" FROM \"Adresse\" ORDER BY \"Index\""));
    while (Connexion::suivante(q)) {
      ++bilan.lignes;
      Numeros n{q.value(0).toLongLong(), {}, {}};
      bool change = false;
      for (int i = 0; i < 4; ++i) {
        n.anciens[i] = q.value(1 + i);
        n.nouveaux[i] = reecrit(n.anciens[i], s);
        if (n.nouveaux[i] != n.anciens[i] || n.nouveaux[i].isNull() != n.anciens[i].isNull()) change = true;
      }
      if (change) aEcrire << n;
    }
  } catch (const ErreurBase& e) {
    bilan.erreur = e;
    return bilan;
  }
  QSqlDatabase db = base.base();
  const QString sql = QStringLiteral(
      "UPDATE \"Adresse\" SET \"Tel\"=?,\"Fax\"=?,\"Portable\"=?,\"TelTravail\"=? WHERE \"Index\"=? AND \"Tel\" IS ? "
      "AND \"Fax\" IS ? AND \"Portable\" IS ? AND \"TelTravail\" IS ?");
  for (qsizetype debut = 0; debut < aEcrire.size(); debut += taillelot) {
    const qsizetype fin = std::min<qsizetype>(aEcrire.size(), debut + taillelot);
    int ecrites = 0, refusees = 0;
    try {
      base.commencer();
      QSqlQuery maj(db);
      if (!maj.prepare(sql)) throw erreurDe(maj);
      for (qsizetype k = debut; k < fin; ++k) {
        const Numeros& n = aEcrire[k];
        for (const QVariant& v : n.nouveaux) maj.addBindValue(v);
        maj.addBindValue(n.cle);
        for (const QVariant& v : n.anciens) maj.addBindValue(v);
        if (!maj.exec()) {
          const ErreurBase e = erreurDe(maj);
          // A failure of the file or of its lock ends the batch; a row refused alone is passed over.
          if (e.numero() != ErreurBase::Requete) throw e;
          ++refusees;
        } else if (maj.numRowsAffected() == 1) {
          ++ecrites;
        } else {
          ++refusees;  // deleted or changed by another user since it was read
        }
      }
      base.valider();
      bilan.reecrites += ecrites;
      bilan.nonReecrites += refusees;
    } catch (const ErreurBase& e) {
      base.annuler();
      bilan.erreur = e;
      bilan.nonReecrites += static_cast<int>(aEcrire.size() - debut);
      break;
    }
  }
  return bilan;
}

}  // namespace liaison
