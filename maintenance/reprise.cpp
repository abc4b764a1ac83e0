#include "maintenance/reprise.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>

#include "common/adresse.h"
#include "common/fichierschemin.h"
#include "entry/villes.h"
#include "platform/cp1252.h"
#include "platform/lignefichier.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace reprise {
namespace {

QString texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The values a take-over compares to know a row already taken over.
QString signature(const QVariantList& valeurs) {
  QStringList l;
  for (const QVariant& v : valeurs) l << texte(v);
  return l.join(QChar(0x1f));
}

QSet<QString> signatures(Connexion& c, const QStringList& colonnes, const QString& table) {
  QStringList cols;
  for (const QString& n : colonnes) cols << QLatin1Char('"') + n + QLatin1Char('"');
  QSet<QString> s;
  QSqlQuery q = c.requete(QStringLiteral("SELECT %1 FROM \"%2\"").arg(cols.join(QLatin1Char(',')), table));
  const int n = colonnes.size();
  while (q.next()) {
    QVariantList v;
    v.reserve(n);
    for (int i = 0; i < n; ++i) v << q.value(i);
    s.insert(signature(v));
  }
  return s;
}

void inserer(Connexion& c, const QString& table, const QStringList& colonnes, const QVariantList& valeurs) {
  QStringList cols, marques;
  for (const QString& n : colonnes) {
    cols << QLatin1Char('"') + n + QLatin1Char('"');
    marques << QStringLiteral("?");
  }
  // Values as they are stored: a Null stays Null (a null text would be written as "").
  QVariantList v;
  v.reserve(valeurs.size());
  for (const QVariant& x : valeurs) v << (x.isNull() ? QVariant() : x);
  c.executer(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                 .arg(table, cols.join(QLatin1Char(',')), marques.join(QLatin1Char(','))),
             v);
}

// Every few hundred rows.
void avancer(const Avancement& a, int fait, int total) {
  if (a && fait % 500 == 0) a(fait, total);
}

// Positions 0 to dernier of every row of a source table, read by position.
Lignes lireTable(Connexion& c, const QString& table, int dernier) {
  c.ouvrir(table);
  if (c.nombreColonnes() <= dernier)
    throw ErreurBase(ErreurBase::ElementAbsent,
                     QStringLiteral("La table %1 n'a que %2 colonnes.").arg(table).arg(c.nombreColonnes()));
  Lignes l;
  for (c.premier(); !c.eof(); c.suivant()) {
    QVariantList v;
    v.reserve(dernier + 1);
    for (int i = 0; i <= dernier; ++i) v << c.valeur(i);
    l << v;
  }
  return l;
}

QVariantList tranche(const QVariantList& l, int debut, int fin) {
  QVariantList r;
  for (int i = debut; i <= fin; ++i) r << l.value(i);
  return r;
}

// The whole take-over in one transaction.
template <class F>
Bilan transaction(const QString& cible, F&& corps) {
  Connexion c;
  c.setFichier(cible);
  c.commencer();
  try {
    const Bilan b = corps(c);
    c.valider();
    return b;
  } catch (...) {
    c.annuler();
    throw;
  }
}

const QStringList kAdresse{QStringLiteral("Adr1"), QStringLiteral("Adr2"), QStringLiteral("Adr3"),
                           QStringLiteral("Adr4"), QStringLiteral("Adr5"), QStringLiteral("CodePostal"),
                           QStringLiteral("VilleContact"), QStringLiteral("Pays"), QStringLiteral("Categories")};
const QStringList kExpediteur{QStringLiteral("Adr1"), QStringLiteral("Adr2"), QStringLiteral("Adr3"),
                              QStringLiteral("Adr4"), QStringLiteral("Adr5"), QStringLiteral("CodePostal"),
                              QStringLiteral("VilleExpediteur"), QStringLiteral("Pays")};
// Target columns of Quelbrin's positions 0, 1, 2, 3, 5, 7 and 4.
const QStringList kColonnesQuelbrin{QStringLiteral("NomContact"), QStringLiteral("Tel"),     QStringLiteral("Fax"),
                            QStringLiteral("Mail"),       QStringLiteral("Commentaires"), QStringLiteral("Portable"),
                            QStringLiteral("AdresseImportee")};
const int kPositionsQuelbrin[] = {0, 1, 2, 3, 5, 7, 4};

}  // namespace

Etat lireEtat() {
  Etat e;
  const auto v = lignefichier::lire(systeme::fichierProgramme(kGardoloCfg));
  if (!v) return e;
  e.plivane = lignefichier::entier(*v, 0, 0, 1, 0);
  e.quelbrin = lignefichier::entier(*v, 1, 0, 1, 0);
  return e;
}

bool ecrireEtat(const Etat& e) {
  return lignefichier::ecrireLigne(systeme::fichierProgramme(kGardoloCfg), {e.plivane, e.quelbrin});
}

QString baseCible() {
  const QString dossier = chemins::dossierBaseEnUsage();
  return dossier.isEmpty() ? QString() : systeme::chemin(dossier, QStringLiteral("Contact.mdb"));
}

DonneesPlivane lirePlivane(const QString& fichier) {
  Connexion c;
  c.setFichier(fichier);
  DonneesPlivane d;
  d.adresses = lireTable(c, QStringLiteral("Adresse"), 9);
  d.expediteurs = lireTable(c, QStringLiteral("Expediteur"), 9);
  d.villes = lireTable(c, QStringLiteral("Ville"), 2);
  return d;
}

Lignes lireQuelbrin(const QString& fichier, const QString& table) {
  Connexion c;
  c.setFichier(fichier);
  return lireTable(c, table, 7);
}

Bilan ecrirePlivane(const QString& cible, const DonneesPlivane& d, const Avancement& avancement) {
  return transaction(cible, [&](Connexion& c) {
    Bilan b;
    const int total = int(d.adresses.size() + d.expediteurs.size() + d.villes.size());
    int fait = 0;
    const QSet<QString> adresses = signatures(c, kAdresse, QStringLiteral("Adresse"));
    for (const QVariantList& l : d.adresses) {
      avancer(avancement, ++fait, total);
      const QVariantList v = tranche(l, 1, 9);
      if (adresses.contains(signature(v))) continue;
      // The first address line (title and name) is also the contact's name.
      inserer(c, QStringLiteral("Adresse"), kAdresse + QStringList{QStringLiteral("NomContact")}, v + QVariantList{l.value(1)});
      ++b.adresses;
    }

    const QSet<QString> expediteurs = signatures(c, kExpediteur, QStringLiteral("Expediteur"));
    bool defaut = false;
    {
      QSqlQuery q = c.requete(QStringLiteral("SELECT count(*) FROM \"Expediteur\" WHERE \"ExpediteurParDefaut\"<>0"));
      defaut = q.next() && q.value(0).toInt() > 0;
    }
    for (const QVariantList& l : d.expediteurs) {
      avancer(avancement, ++fait, total);
      const QVariantList v = tranche(l, 1, 8);
      if (expediteurs.contains(signature(v))) continue;
      // At most one default sender: the target's, else the first one taken over.
      const bool estDefaut = !defaut && Connexion::versBooleen(l.value(9));
      defaut = defaut || estDefaut;
      inserer(c, QStringLiteral("Expediteur"), kExpediteur + QStringList{QStringLiteral("ExpediteurParDefaut")},
              v + QVariantList{estDefaut ? 1 : 0});
      ++b.expediteurs;
    }

    auto nombreVilles = [&] {
      QSqlQuery q = c.requete(QStringLiteral("SELECT count(*) FROM \"Ville\""));
      return q.next() ? q.value(0).toInt() : 0;
    };
    const int avant = nombreVilles();
    // Learnt as the entry dialog learns them: the town lists hold the target's own keys.
    QList<QPair<QString, QString>> aApprendre;
    for (const QVariantList& l : d.villes) {
      const QString ville = texte(l.value(2));
      if (!ville.trimmed().isEmpty()) aApprendre << qMakePair(ville, texte(l.value(1)));
    }
    villes::apprendreVilles(c, aApprendre, [&](int n) {
      if (avancement) avancement(fait + n, total);
    });
    b.villes = nombreVilles() - avant;
    return b;
  });
}

Bilan ecrireQuelbrin(const QString& cible, const Lignes& lignes, const Avancement& avancement) {
  return transaction(cible, [&](Connexion& c) {
    Bilan b;
    int fait = 0;
    const QSet<QString> presentes = signatures(c, kColonnesQuelbrin, QStringLiteral("Adresse"));
    for (const QVariantList& l : lignes) {
      avancer(avancement, ++fait, int(lignes.size()));
      QVariantList v;
      for (int p : kPositionsQuelbrin) v << l.value(p);
      if (presentes.contains(signature(v))) continue;
      inserer(c, QStringLiteral("Adresse"), kColonnesQuelbrin, v);
      ++b.adresses;
    }
    return b;
  });
}

QString convertirDefaut(const QString& ancien) {
  static const QRegularExpression finLigne(QStringLiteral("\r\n|\n|\r"));
  const QStringList lignes = ancien.split(finLigne);
  const QString premiere = lignes.value(0);
  const QString ordre = lignes.value(1).trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
  if (premiere.trimmed().isEmpty()) return {};
  QString adresse;
  if (premiere.contains(QLatin1Char('$'))) {
    // Already an address text: only the joints of its lines change.
    adresse = QString(premiere).replace(QStringLiteral(" - "), QStringLiteral("*"));
  } else {
    QStringList morceaux;
    for (const QString& m : premiere.split(QStringLiteral(" - ")))
      if (!m.trimmed().isEmpty()) morceaux << m.trimmed();
    // The postal code and the town: the last piece that starts with a code.
    static const QRegularExpression reCode(QStringLiteral(R"(^(\d{4,5})\s+(.+)$)"));
    int i = morceaux.size() - 1;
    QRegularExpressionMatch m;
    for (; i >= 0; --i)
      if ((m = reCode.match(morceaux.at(i))).hasMatch()) break;
    QStringList lignesAdresse = i >= 0 ? morceaux.mid(0, i) : morceaux;
    const QString pays = i >= 0 ? morceaux.mid(i + 1).join(QLatin1Char(' ')) : QString();
    // Five lines at most: the rest stays on the fifth.
    if (lignesAdresse.size() > 5) {
      lignesAdresse[4] = lignesAdresse.mid(4).join(QStringLiteral(" - "));
      lignesAdresse.resize(5);
    }
    adresse = adresse::TexteAdresse(lignesAdresse, i >= 0 ? m.captured(1) : QString(),
                                    i >= 0 ? m.captured(2) : QString(), pays);
  }
  return adresse + QStringLiteral("\r\n") + ordre + QStringLiteral("\r\n");
}

std::optional<EchecFichier> reprendreReglages(const QString& dossierSource) {
  const QString iniSource = systeme::chemin(dossierSource, QStringLiteral("Plivane.ini"));
  const QString defautSource = systeme::chemin(dossierSource, QStringLiteral("Defaut.ini"));
  auto echecLecture = [](const QString& chemin, cp1252::Lecture etat, const QString& detail) {
    return EchecFichier{chemin, detail, etat == cp1252::Lecture::Absent, etat != cp1252::Lecture::Absent};
  };
  cp1252::Lecture etat;
  QString detail;
  const auto ini = cp1252::lireOctets(iniSource, cp1252::kLimiteReglages, &etat, &detail);
  if (!ini) return echecLecture(iniSource, etat, detail);
  const auto ancien = cp1252::lireFichier(defautSource, cp1252::kLimiteReglages, &etat);
  if (!ancien) return echecLecture(defautSource, etat, {});
  const QString defaut = convertirDefaut(*ancien);

  const QString iniCible = systeme::fichierProgramme(QStringLiteral("Plivane.ini"));
  if (!cp1252::ecrireOctets(iniCible, *ini, &detail)) return EchecFichier{iniCible, detail, false};
  const QString defautCible = systeme::fichierProgramme(QStringLiteral("Defaut.ini"));
  if (!defaut.isEmpty() && !cp1252::ecrireFichier(defautCible, defaut)) return EchecFichier{defautCible, {}, false};
  return std::nullopt;
}

}  // namespace reprise
