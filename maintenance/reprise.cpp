#include "maintenance/reprise.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>

#include "common/adresse.h"
#include "common/fichierschemin.h"
#include "entry/villes.h"
#include "platform/cp1252.h"
#include "platform/instruction.h"
#include "platform/lignefichier.h"
#include "platform/reglages.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace reprise {
namespace {

QString texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QString colonnesSql(const QStringList& colonnes) {
  QStringList cols;
  for (const QString& n : colonnes) cols << QLatin1Char('"') + n + QLatin1Char('"');
  return cols.join(QLatin1Char(','));
}

// A value as it is written: a Null stays Null (a null text would be written as "").
void lier(Instruction& s, int position, const QVariant& v) {
  if (v.isNull())
    s.lierNull(position);
  else
    s.lierValeur(position, v);
}

// The keys of the target's rows.
QSet<QByteArray> presentes(Connexion& c, const QStringList& colonnes, const QString& table) {
  QSet<QByteArray> s;
  Instruction q(c, QStringLiteral("SELECT %1 FROM \"%2\"").arg(colonnesSql(colonnes), table));
  const int n = int(colonnes.size());
  while (q.suivante()) s.insert(q.cle(0, n));
  return s;
}

// A declared type that gives its column SQLite's text affinity.
bool affiniteTexte(const QString& type) {
  const QString t = type.toUpper();
  return !t.contains(QLatin1String("INT")) &&
         (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")));
}

// The key of a value stored as it is bound: a Null, bytes, a text into a text column (whole
// UTF-16, which the database holds as the same UTF-8). False for any other value.
bool cleTelleQuelle(QByteArray& cle, const QVariant& v, bool colonneTexte) {
  if (v.isNull()) {
    Instruction::ajouterCleNull(cle);
    return true;
  }
  if (v.typeId() == QMetaType::QByteArray) {
    const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
    if (b.isNull())
      Instruction::ajouterCleNull(cle);
    else
      Instruction::ajouterCleOctets(cle, b);
    return true;
  }
  if (v.typeId() != QMetaType::QString || !colonneTexte) return false;
  const QString& t = *static_cast<const QString*>(v.constData());
  if (!QStringView(t).isValidUtf16()) return false;
  Instruction::ajouterCleTexte(cle, t.toUtf8());
  return true;
}

// The keys of the source's rows as the target would store them. A Null, bytes, or a text into a
// text column is stored as it is; the other rows go through a temporary table whose columns are
// declared as the target's, and so take their values as they do (a Money 18 becomes the text
// "18.0" of a text column, a Boolean 1, a date its text).
QList<QByteArray> commeStockees(Connexion& c, const QStringList& colonnes, const QString& table,
                                const QList<QVariantList>& lignes) {
  const QString cols = colonnesSql(colonnes);
  // The declared types, which decide what is stored (read from the layout, not from the rows).
  QHash<QString, QString> types;
  {
    QSqlQuery q = c.requete(QStringLiteral("SELECT name, type FROM main.pragma_table_info(?)"), {table});
    static const QRegularExpression autre(QStringLiteral("[^A-Za-z0-9_ (),]"));
    while (q.next()) types.insert(q.value(0).toString().toLower(), q.value(1).toString().remove(autre));
    Connexion::finLecture(q);
  }
  const int n = int(colonnes.size());
  QList<bool> texte(n);
  for (int k = 0; k < n; ++k) texte[k] = affiniteTexte(types.value(colonnes.at(k).toLower()));
  QList<QByteArray> cles(lignes.size());
  QList<qsizetype> autres;
  for (qsizetype i = 0; i < lignes.size(); ++i) {
    const QVariantList& l = lignes.at(i);
    QByteArray& cle = cles[i];
    for (int k = 0; k < n; ++k) {
      if (cleTelleQuelle(cle, l.value(k), texte.at(k))) continue;
      autres << i;
      break;
    }
  }
  if (autres.isEmpty()) return cles;

  QStringList definitions;
  for (const QString& nom : colonnes)
    definitions << QLatin1Char('"') + nom + QStringLiteral("\" ") + types.value(nom.toLower());
  c.executer(QStringLiteral("DROP TABLE IF EXISTS temp.\"Gardolo_forme\""));
  c.executer(QStringLiteral("CREATE TEMP TABLE \"Gardolo_forme\" (%1)").arg(definitions.join(QLatin1Char(','))));
  {
    // One statement prepared once, one row a run.
    Instruction ajout(c, QStringLiteral("INSERT INTO temp.\"Gardolo_forme\" (rowid,%1) VALUES (?%2)")
                             .arg(cols, QStringLiteral(",?").repeated(n)));
    for (const qsizetype i : autres) {
      const QVariantList& l = lignes.at(i);
      ajout.lier(1, qint64(i));
      for (int k = 0; k < n; ++k) lier(ajout, k + 2, l.value(k));
      ajout.executer();
    }
    Instruction q(c, QStringLiteral("SELECT rowid,%1 FROM temp.\"Gardolo_forme\"").arg(cols));
    while (q.suivante()) {
      const qint64 i = q.valeur(0).toLongLong();
      if (i >= 0 && i < cles.size()) cles[i] = q.cle(1, n);
    }
  }
  c.executer(QStringLiteral("DROP TABLE temp.\"Gardolo_forme\""));
  return cles;
}

// Rows added to a table through one statement prepared once.
class Ajout {
 public:
  Ajout(Connexion& c, const QString& table, const QStringList& colonnes)
      : n_(int(colonnes.size())),
        s_(c, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (?%3)")
                  .arg(table, colonnesSql(colonnes), QStringLiteral(",?").repeated(n_ - 1))) {}
  void inserer(const QVariantList& valeurs) {
    for (int k = 0; k < n_; ++k) lier(s_, k + 1, valeurs.value(k));
    s_.executer();
  }

 private:
  int n_;
  Instruction s_;
};

// Every few hundred rows.
void avancer(const Avancement& a, int fait, int total) {
  if (a && fait % 500 == 0) a(fait, total);
}

// A text that holds a NUL character: no product writes one, but a zeroed page reads so (a long
// note's overflow page that SQLite's checks pass, two zero bytes on a row).
bool texteAvecNul(const QVariant& v) {
  return v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->contains(QChar(0));
}

// A source's stored text with its meaning: UTF-8 when its bytes are (a SQLite stand-in made by a
// Linux tool), else the older program's Windows-1252 (the engine would give a replacement
// character, or 0x80 as U+0080). A byte that Windows-1252 leaves undefined reads as Windows
// reads it, the control character of the same value.
QVariant texteSource(QByteArrayView octets) {
  const QString t = cp1252::decoderAuto(octets.toByteArray());
  return t.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(t);
}

// The stored bytes of a SQLite source's rows, read beside the connection's, in its order: Qt's
// driver hands texts over already converted.
class Brut {
 public:
  Brut(Connexion& c, const QString& table) {
    QString cle = QStringLiteral("rowid");
    QSqlQuery q = c.requete(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk=1"), {table});
    if (Connexion::suivante(q)) cle = q.value(0).toString();
    Connexion::finLecture(q);
    q_.emplace(c, QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"%2\"").arg(table, cle));
  }
  bool suivante() { return q_->suivante(); }
  std::optional<QByteArrayView> texte(int i) const { return q_->octets(i); }

 private:
  std::optional<Instruction> q_;
};

// Positions 0 to dernier of every row of a source table, read by position. Texts come with their
// meaning, and so do bytes (a column of Binary or BLOB) at any position but the ones named: a
// text column of Contact.mdb never receives bytes. A text garbled by a zeroed page (a NUL
// character) makes the whole table damaged.
Lignes lireTable(Connexion& c, const QString& table, int dernier, const QList<int>& nonTextes = {}) {
  c.ouvrir(table);
  if (c.nombreColonnes() <= dernier)
    throw ErreurBase(ErreurBase::ElementAbsent,
                     QStringLiteral("La table %1 n'a que %2 colonnes.").arg(table).arg(c.nombreColonnes()));
  const ErreurBase endommagee(ErreurBase::Endommage, QStringLiteral("La table « %1 » est endommagée.").arg(table));
  std::optional<Brut> brut;
  if (!c.lectureSeule()) brut.emplace(c, table);
  Lignes l;
  for (c.premier(); !c.eof(); c.suivant()) {
    if (brut && !brut->suivante()) throw endommagee;
    QVariantList v;
    v.reserve(dernier + 1);
    for (int i = 0; i <= dernier; ++i) {
      QVariant x = c.valeur(i);
      if (x.typeId() == QMetaType::QString && brut) {
        if (const auto o = brut->texte(i)) x = texteSource(*o);
      } else if (x.typeId() == QMetaType::QByteArray && !nonTextes.contains(i)) {
        x = texteSource(*static_cast<const QByteArray*>(x.constData()));
      }
      if (texteAvecNul(x)) throw endommagee;
      v << x;
    }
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

namespace {
reglages::Suivi& suiviEtat() {
  static reglages::Suivi s(reglages::gardolo(), QString());
  return s;
}
}  // namespace

Etat lireEtat(QWidget* parent) {
  suiviEtat().setChemin(systeme::fichierProgramme(kGardoloCfg));
  const reglages::Lecture l = suiviEtat().lire(parent);
  return {l.valeurs[0].toInt(), l.valeurs[1].toInt()};
}

bool ecrireEtat(const Etat& e, QString* pourquoi) {
  suiviEtat().setChemin(systeme::fichierProgramme(kGardoloCfg));
  return suiviEtat().enregistrerSansMot({e.plivane, e.quelbrin}, pourquoi);
}

QString baseCible() {
  const QString dossier = chemins::dossierBaseEnUsage();
  return dossier.isEmpty() ? QString() : systeme::chemin(dossier, QStringLiteral("Contact.mdb"));
}

DonneesPlivane lirePlivane(const QString& fichier) {
  Connexion c;
  c.setFichier(fichier);
  // Whole before anything is read: a cut or damaged page may still read as rows.
  c.verifierFichier();
  DonneesPlivane d;
  d.adresses = lireTable(c, QStringLiteral("Adresse"), 9);
  d.expediteurs = lireTable(c, QStringLiteral("Expediteur"), 9, {9});  // 9: the default flag
  d.villes = lireTable(c, QStringLiteral("Ville"), 2);
  return d;
}

Lignes lireQuelbrin(const QString& fichier, const QString& table) {
  Connexion c;
  c.setFichier(fichier);
  c.verifierFichier();
  return lireTable(c, table, 7);
}

Bilan ecrirePlivane(const QString& cible, const DonneesPlivane& d, const Avancement& avancement) {
  return transaction(cible, [&](Connexion& c) {
    Bilan b;
    const int total = int(d.adresses.size() + d.expediteurs.size() + d.villes.size());
    int fait = 0;
    const QSet<QByteArray> adresses = presentes(c, kAdresse, QStringLiteral("Adresse"));
    QList<QVariantList> va;
    va.reserve(d.adresses.size());
    for (const QVariantList& l : d.adresses) va << tranche(l, 1, 9);
    const QList<QByteArray> clesAdresses = commeStockees(c, kAdresse, QStringLiteral("Adresse"), va);
    Ajout ajoutAdresse(c, QStringLiteral("Adresse"), kAdresse + QStringList{QStringLiteral("NomContact")});
    for (qsizetype i = 0; i < d.adresses.size(); ++i) {
      const QVariantList& l = d.adresses.at(i);
      const QVariantList& v = va.at(i);
      avancer(avancement, ++fait, total);
      if (adresses.contains(clesAdresses.at(i))) continue;
      // The first address line (title and name) is also the contact's name.
      ajoutAdresse.inserer(v + QVariantList{l.value(1)});
      ++b.adresses;
    }

    const QSet<QByteArray> expediteurs = presentes(c, kExpediteur, QStringLiteral("Expediteur"));
    QList<QVariantList> ve;
    ve.reserve(d.expediteurs.size());
    for (const QVariantList& l : d.expediteurs) ve << tranche(l, 1, 8);
    const QList<QByteArray> clesExpediteurs = commeStockees(c, kExpediteur, QStringLiteral("Expediteur"), ve);
    bool defaut = false;
    {
      QSqlQuery q = c.requete(QStringLiteral("SELECT count(*) FROM \"Expediteur\" WHERE \"ExpediteurParDefaut\"<>0"));
      defaut = Connexion::suivante(q) && q.value(0).toInt() > 0;
    }
    Ajout ajoutExpediteur(c, QStringLiteral("Expediteur"),
                          kExpediteur + QStringList{QStringLiteral("ExpediteurParDefaut")});
    for (qsizetype i = 0; i < d.expediteurs.size(); ++i) {
      const QVariantList& l = d.expediteurs.at(i);
      const QVariantList& v = ve.at(i);
      avancer(avancement, ++fait, total);
      if (expediteurs.contains(clesExpediteurs.at(i))) continue;
      // At most one default sender: the target's, else the first one taken over.
      const bool estDefaut = !defaut && Connexion::versBooleen(l.value(9));
      defaut = defaut || estDefaut;
      ajoutExpediteur.inserer(v + QVariantList{estDefaut ? 1 : 0});
      ++b.expediteurs;
    }

    auto nombreVilles = [&] {
      QSqlQuery q = c.requete(QStringLiteral("SELECT count(*) FROM \"Ville\""));
      return Connexion::suivante(q) ? q.value(0).toInt() : 0;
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
    const QSet<QByteArray> deja = presentes(c, kColonnesQuelbrin, QStringLiteral("Adresse"));
    QList<QVariantList> valeurs;
    valeurs.reserve(lignes.size());
    for (const QVariantList& l : lignes) {
      QVariantList v;
      for (int p : kPositionsQuelbrin) v << l.value(p);
      valeurs << v;
    }
    const QList<QByteArray> cles = commeStockees(c, kColonnesQuelbrin, QStringLiteral("Adresse"), valeurs);
    Ajout ajout(c, QStringLiteral("Adresse"), kColonnesQuelbrin);
    for (qsizetype i = 0; i < valeurs.size(); ++i) {
      avancer(avancement, ++fait, int(lignes.size()));
      if (deja.contains(cles.at(i))) continue;
      ajout.inserer(valeurs.at(i));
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
  const auto ancien = cp1252::lireOctets(defautSource, cp1252::kLimiteReglages, &etat, &detail);
  if (!ancien) return echecLecture(defautSource, etat, detail);
  const QString defaut = convertirDefaut(cp1252::decoder(*ancien));

  const QString iniCible = systeme::fichierProgramme(QStringLiteral("Plivane.ini"));
  if (!cp1252::ecrireOctets(iniCible, *ini, &detail)) return EchecFichier{iniCible, detail, false};
  const QString defautCible = systeme::fichierProgramme(QStringLiteral("Defaut.ini"));
  if (!defaut.isEmpty() && !cp1252::ecrireFichier(defautCible, defaut)) return EchecFichier{defautCible, {}, false};
  return std::nullopt;
}

}  // namespace reprise
