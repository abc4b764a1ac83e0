#include "exchange/contacttxt.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QLocale>
#include <QSqlQuery>
#include <QStringEncoder>
#include <charconv>
#include <cstring>

#include "common/fiche.h"
#include "platform/cp1252.h"
#include "platform/instruction.h"
#include "platform/recordset.h"

namespace contacttxt {
namespace {

const char* const kColonnes[] = {"Adr1",     "Adr2",       "Adr3",          "Adr4",       "Adr5",
                                 "CodePostal", "VilleContact", "Pays",        "Categories", "Tel",
                                 "Fax",      "Mail",       "Portable",      "AdresseImportee", "StyleCP",
                                 "Web",      "TelTravail", "Photo",         "ListeRouge", "ListeRougeTravail",
                                 "DateNaissance", "DataProt", "DansAlertes"};
constexpr int kStyleCP = 14, kListeRouge = 18, kListeRougeTravail = 19, kDataProt = 21, kDansAlertes = 22;
constexpr int kValeurs = kLignesFiche - 1;
static_assert(sizeof(kColonnes) / sizeof(kColonnes[0]) == kValeurs);

bool booleenne(int i) { return i == kListeRouge || i == kListeRougeTravail || i == kDansAlertes; }

QString listeColonnes() {
  QStringList l;
  for (const char* c : kColonnes) l << QStringLiteral("\"%1\"").arg(QLatin1String(c));
  return l.join(QLatin1Char(','));
}

// A value on one line: CR LF, CR and LF each become one blank.
void ajouterValeur(QString& sortie, const QString& v) {
  if (!v.contains(QLatin1Char('\r')) && !v.contains(QLatin1Char('\n'))) {
    sortie += v;
  } else {
    QString t = v;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    sortie += t;
  }
  sortie += QStringLiteral("\r\n");
}

// The columns a record may fill in a known contact: its flags and its protection never change.
bool completable(int k) { return !booleenne(k) && k != kDataProt; }

}  // namespace

QStringList colonnesFichier() {
  QStringList l;
  for (const char* c : kColonnes) l << QLatin1String(c);
  return l;
}

QString formeFichier(const QString& nom) {
  // Most names hold no line break and no blank at either end: one look at each character.
  bool saut = false;
  for (const QChar c : nom)
    if (c.unicode() <= u'\r' && (c == QLatin1Char('\r') || c == QLatin1Char('\n'))) {
      saut = true;
      break;
    }
  if (!saut && (nom.isEmpty() || (nom.front() != QLatin1Char(' ') && nom.back() != QLatin1Char(' ')))) return nom;
  QString t = nom;
  if (saut) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  }
  qsizetype d = 0, fin = t.size();
  while (d < fin && t[d] == QLatin1Char(' ')) ++d;
  while (fin > d && t[fin - 1] == QLatin1Char(' ')) --fin;
  return d == 0 && fin == t.size() ? t : t.mid(d, fin - d);
}

QString cleNom(const QString& nom) {
  // One character for one character (simple case mapping): "ß" stays "ß", so "GROSS" is
  // another name than "Groß".
  const QString t = formeFichier(nom);
  // Plain ASCII, as most names are: its capitals straight, and the text itself when it has no
  // small letter.
  qsizetype petite = -1;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c >= 0x80) {
      petite = -2;
      break;
    }
    if (petite < 0 && c >= u'a' && c <= u'z') petite = i;
  }
  if (petite == -1) return t;
  if (petite >= 0) {
    QString cle = t;
    QChar* d = cle.data();
    for (qsizetype i = petite; i < cle.size(); ++i)
      if (d[i].unicode() >= u'a' && d[i].unicode() <= u'z') d[i] = QChar(d[i].unicode() - (u'a' - u'A'));
    return cle;
  }
  // Full case mapping only ever lengthens a text ("ß" into "SS"): a text of unchanged length
  // got the simple mapping of each letter, those outside the BMP included.
  QString cle = t.toUpper();
  if (cle.size() == t.size()) return cle;
  cle.clear();
  cle.reserve(t.size());
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
      const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(c, t[i + 1]));
      cle += QChar::highSurrogate(u);
      cle += QChar::lowSurrogate(u);
      ++i;
    } else {
      cle += c.toUpper();
    }
  }
  return cle;
}

QString formater(const QList<Ligne>& lignes) {
  QString t;
  t.reserve(lignes.size() * 200 + 2);
  for (const Ligne& l : lignes) {
    t += QLatin1Char('*');
    ajouterValeur(t, l.nom.toString());
    for (int i = 0; i < kValeurs; ++i) {
      const QVariant& v = l.valeurs.value(i);
      if (booleenne(i))
        t += Connexion::versBooleen(v) ? QStringLiteral("True\r\n") : QStringLiteral("False\r\n");
      else if (i == kStyleCP)
        t += QString::number(v.isNull() ? 0 : v.toInt()) + QStringLiteral("\r\n");
      else
        ajouterValeur(t, v.isNull() ? QString() : v.toString());
    }
  }
  t += QStringLiteral("\r\n");
  return t;
}

QList<Ligne> lignesVisibles(Connexion& base, const QString& utilisateur) {
  QSqlQuery q = base.requete(
      QStringLiteral("SELECT \"NomContact\",%1 FROM \"Adresse\" ORDER BY \"Index\"").arg(listeColonnes()));
  QList<Ligne> l;
  while (Connexion::suivante(q)) {
    if (!fiche::contactVisible(q.value(1 + kDataProt), utilisateur)) continue;
    Ligne ligne;
    ligne.nom = q.value(0);
    ligne.valeurs.reserve(kValeurs);
    for (int i = 0; i < kValeurs; ++i) ligne.valeurs << q.value(1 + i);
    l << ligne;
  }
  return l;
}

namespace {
bool ecrireOctets(const QString& chemin, const QByteArray& octets, QString* erreur) {
  QString raison;
  if (cp1252::ecrireOctets(chemin, octets, &raison)) return true;
  if (erreur) *erreur = raison;
  return false;
}
}  // namespace

namespace {
// What the bytes of a file hold beyond ASCII: UTF-8 sequences (a lead byte and its right
// continuation bytes) and bytes that begin none (Windows-1252 letters).
struct Examen {
  bool utf8 = false, autres = false;
  // Counted only when asked: how many lines hold each kind, and the first of them. Lines end
  // with CR LF, CR or LF, as analyser counts them.
  int lignesUtf8 = 0, lignesAutres = 0;
  QList<int> premieresUtf8, premieresAutres;
};
constexpr int kLignesNommees = 10;

// The length of the UTF-8 sequence at p (n bytes left), or 0 when none begins there.
int sequenceUtf8(const unsigned char* p, qsizetype n) {
  const unsigned char c = p[0];
  auto suite = [&](int i, unsigned char bas = 0x80, unsigned char haut = 0xBF) {
    return i < n && p[i] >= bas && p[i] <= haut;
  };
  if (c >= 0xC2 && c <= 0xDF) return suite(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // No overlong form, no surrogate.
    const unsigned char bas = c == 0xE0 ? 0xA0 : 0x80, haut = c == 0xED ? 0x9F : 0xBF;
    return suite(1, bas, haut) && suite(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned char bas = c == 0xF0 ? 0x90 : 0x80, haut = c == 0xF4 ? 0x8F : 0xBF;
    return suite(1, bas, haut) && suite(2) && suite(3) ? 4 : 0;
  }
  return 0;
}

// The first byte beyond ASCII from i on (eight looked at a time), or the end.
qsizetype nonAscii(const unsigned char* p, qsizetype i, qsizetype n) {
  for (; i + 8 <= n; i += 8) {
    quint64 m;
    std::memcpy(&m, p + i, 8);
    if (m & 0x8080808080808080ULL) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

Examen examiner(const QByteArray& octets, qsizetype debut, bool compterLignes) {
  Examen x;
  const auto* p = reinterpret_cast<const unsigned char*>(octets.constData());
  const qsizetype n = octets.size();
  if (!compterLignes) {
    for (qsizetype i = nonAscii(p, debut, n); i < n; i = nonAscii(p, i, n)) {
      if (const int k = sequenceUtf8(p + i, n - i)) {
        x.utf8 = true;
        i += k;
      } else {
        x.autres = true;
        ++i;
      }
    }
    return x;
  }
  int ligne = 1, derniereUtf8 = 0, derniereAutre = 0;
  for (qsizetype i = debut; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      if (c == '\n' || (c == '\r' && (i + 1 >= n || p[i + 1] != '\n'))) ++ligne;
      ++i;
      continue;
    }
    if (const int k = sequenceUtf8(p + i, n - i)) {
      if (derniereUtf8 != ligne) {
        derniereUtf8 = ligne;
        if (x.lignesUtf8++ < kLignesNommees) x.premieresUtf8 << ligne;
      }
      x.utf8 = true;
      i += k;
    } else {
      if (derniereAutre != ligne) {
        derniereAutre = ligne;
        if (x.lignesAutres++ < kLignesNommees) x.premieresAutres << ligne;
      }
      x.autres = true;
      ++i;
    }
  }
  return x;
}

QString nommerLignes(const QList<int>& premieres, int combien) {
  QStringList l;
  for (const int n : premieres) l << QString::number(n);
  QString t = (combien == 1 ? QStringLiteral("la ligne ") : QStringLiteral("les lignes ")) +
              l.join(QStringLiteral(", "));
  if (combien > premieres.size()) t += QStringLiteral(" (et %1 autres)").arg(combien - premieres.size());
  return t;
}
}  // namespace

QByteArray encoder(const QString& texte) {
  if (cp1252::representable(texte)) {
    QByteArray b = cp1252::encoder(texte);
    // Windows-1252 bytes that also read as UTF-8 ("Ã©" for "é") would be read back as such,
    // or make the file look mixed: such a text goes in UTF-8.
    if (!examiner(b, 0, false).utf8) return b;
  }
  return QByteArray(cp1252::marqueUtf8) + texte.toUtf8();
}

bool ecrire(const QString& chemin, const QString& texte, QString* erreur) {
  return ecrireOctets(chemin, encoder(texte), erreur);
}

namespace {
// UTF-16 (a Windows "Unicode" save): its mark, or a NUL byte in every other place of the text.
bool utf16(const QByteArray& o) {
  if (o.startsWith("\xFF\xFE") || o.startsWith("\xFE\xFF")) return true;
  const qsizetype n = std::min<qsizetype>(o.size(), 4096) & ~qsizetype(1);
  qsizetype pairs = 0, impairs = 0;
  for (qsizetype i = 0; i < n; i += 2) {
    pairs += o[i] == '\0';
    impairs += o[i + 1] == '\0';
  }
  return n >= 2 && (pairs == 0) != (impairs == 0) && std::max(pairs, impairs) * 4 >= n / 2;
}
}  // namespace

std::optional<QByteArray> lireOctets(const QString& chemin, QString* erreur) {
  return cp1252::lireOctets(chemin, cp1252::kLimiteContacts, nullptr, erreur);
}

std::optional<QString> decoder(const QByteArray& octets, QString* erreur) {
  if (utf16(octets)) {
    if (erreur)
      *erreur = QStringLiteral("Le fichier est enregistré en UTF-16 (« Unicode »), que l'importation ne lit pas : "
                               "enregistrez-le à nouveau en UTF-8 ou en Windows-1252 (ANSI).");
    return std::nullopt;
  }
  // Marked: UTF-8. Unmarked: UTF-8 when its bytes are valid UTF-8 (a Linux editor's file),
  // else Windows-1252 (the Windows program's). A file holding both kinds was edited with two
  // settings: read either way, some of its names would be stored garbled.
  const bool marque = octets.startsWith(cp1252::marqueUtf8);
  Examen x = examiner(octets, marque ? 3 : 0, false);
  // Only a file refused has its lines counted.
  if (x.autres && (marque || x.utf8)) x = examiner(octets, marque ? 3 : 0, true);
  if (marque && x.lignesAutres > 0) {
    if (erreur)
      *erreur = QStringLiteral("Le fichier est marqué comme écrit en UTF-8, mais %1 %2 des caractères d'un autre "
                               "codage (Windows-1252, ANSI ?). Corrigez %3 dans un éditeur de texte, puis importez à "
                               "nouveau.")
                    .arg(nommerLignes(x.premieresAutres, x.lignesAutres),
                         x.lignesAutres == 1 ? QStringLiteral("contient") : QStringLiteral("contiennent"),
                         x.lignesAutres == 1 ? QStringLiteral("cette ligne") : QStringLiteral("ces lignes"));
    return std::nullopt;
  }
  if (!marque && x.lignesAutres > 0 && x.lignesUtf8 > 0) {
    // The kind that fewer lines hold is the stray one.
    const bool utf8 = x.lignesUtf8 >= x.lignesAutres;
    const int combien = utf8 ? x.lignesAutres : x.lignesUtf8;
    if (erreur)
      *erreur = QStringLiteral("Le fichier mélange deux codages de caractères : la plupart de ses lignes sont en %1, "
                               "mais %2 %3 en %4. Enregistrez tout le fichier dans un seul codage (ou corrigez %5), "
                               "puis importez à nouveau.")
                    .arg(utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252 (ANSI)"),
                         nommerLignes(utf8 ? x.premieresAutres : x.premieresUtf8, combien),
                         combien == 1 ? QStringLiteral("est") : QStringLiteral("sont"),
                         utf8 ? QStringLiteral("Windows-1252 (ANSI)") : QStringLiteral("UTF-8"),
                         combien == 1 ? QStringLiteral("cette ligne") : QStringLiteral("ces lignes"));
    return std::nullopt;
  }
  if (marque) return QString::fromUtf8(octets.constData() + 3, octets.size() - 3);
  if (!x.autres) return QString::fromUtf8(octets);
  return cp1252::decoder(octets);
}

std::optional<QString> lire(const QString& chemin, QString* erreur) {
  const auto octets = lireOctets(chemin, erreur);
  if (!octets) return std::nullopt;
  return decoder(*octets, erreur);
}

QStringList horsWindows(const QList<Ligne>& lignes) {
  QStringList noms;
  for (const Ligne& l : lignes) {
    bool hors = !cp1252::representable(l.nom.toString());
    for (qsizetype i = 0; !hors && i < l.valeurs.size(); ++i)
      hors = l.valeurs[i].typeId() == QMetaType::QString && !cp1252::representable(l.valeurs[i].toString());
    if (hors) noms << l.nom.toString();
  }
  return noms;
}

std::optional<Export> exporter(Connexion& base, const QString& utilisateur, const QString& chemin, QString* erreur) {
  const QList<Ligne> l = lignesVisibles(base, utilisateur);
  const QByteArray octets = encoder(formater(l));
  if (!ecrireOctets(chemin, octets, erreur)) return std::nullopt;
  Export fait;
  fait.ecrits = static_cast<int>(l.size());
  // The contacts are looked for only when the file had to be UTF-8.
  if (octets.startsWith(cp1252::marqueUtf8)) fait.horsWindows = horsWindows(l);
  for (const Ligne& ligne : l) {
    const QString nom = formeFichier(ligne.nom.toString());
    if (const QString pourquoi = refusNom(nom); !pourquoi.isEmpty()) fait.refuses << Refus{nom, pourquoi};
  }
  return fait;
}

QString refusNom(const QString& nom) {
  if (nom.contains(QLatin1Char('"'))) return QStringLiteral("le caractère \" est interdit dans un nom");
  if (nom.trimmed().isEmpty()) return QStringLiteral("la fiche n'a pas de nom");
  if (nom.size() > kLongueurNom)
    return QStringLiteral("le nom compte %1 caractères, au-delà des %2 qu'un nom peut compter")
        .arg(QLocale(QLocale::French).toString(nom.size()), QLocale(QLocale::French).toString(kLongueurNom));
  return {};
}

namespace {
// The lines of a text one after another, each without its end (CR LF, CR or LF); a text that
// ends with a line end opens no further line (the empty text is one empty line). Walked twice,
// counted then taken, so that only the values kept are copied.
class Lignes {
 public:
  explicit Lignes(const QString& texte) : d_(texte.constData()), n_(texte.size()) {}
  bool finie() const { return fin_ || (n_ > 0 && pos_ == n_); }
  QStringView suivante() {
    const qsizetype debut = pos_;
    qsizetype i = debut;
    while (i < n_) {
      const char16_t c = d_[i].unicode();
      if (c <= u'\r' && (c == u'\r' || c == u'\n')) break;
      ++i;
    }
    const QStringView ligne(d_ + debut, i - debut);
    if (i >= n_) {
      fin_ = true;  // the last line, without an end
      pos_ = n_;
    } else {
      if (d_[i] == QLatin1Char('\r') && i + 1 < n_ && d_[i + 1] == QLatin1Char('\n')) ++i;
      pos_ = i + 1;
    }
    return ligne;
  }

 private:
  const QChar* d_;
  qsizetype n_;
  qsizetype pos_ = 0;
  bool fin_ = false;
};

// A line kept as a value: the empty texts, flags and StyleCP that every record holds share one
// text. An empty line is an empty text, never Null.
QString texteLigne(QStringView v) {
  if (v.size() <= 5) {
    static const QString vide = QStringLiteral(""), vrai = QStringLiteral("True"), faux = QStringLiteral("False"),
                         zero = QStringLiteral("0"), un = QStringLiteral("1");
    for (const QString* t : {&vide, &faux, &vrai, &zero, &un})
      if (v == *t) return *t;
  }
  return v.toString();
}
}  // namespace

std::optional<QList<Fiche>> analyser(const QString& texte, QString* erreur, QList<int>* ignorees) {
  auto refus = [erreur](const QString& t) {
    if (erreur) *erreur = t;
    return std::nullopt;
  };
  // Lines end with CR LF, CR or LF (as each system's editors save them); the file ends with
  // its closing empty line.
  int total = 0;
  bool finLigne = false, derniereVide = false;
  for (Lignes l(texte); !l.finie();) {
    derniereVide = l.suivante().isEmpty();
    ++total;
  }
  finLigne = !texte.isEmpty() && (texte.back() == QLatin1Char('\r') || texte.back() == QLatin1Char('\n'));
  // The last line of a record is a flag, never empty: an empty last line is the closing one.
  const bool fermee = finLigne && total > 0 && derniereVide;
  const int n = total - (fermee ? 1 : 0);  // lines of the records
  QList<Fiche> fiches;
  Lignes lignes(texte);
  int i = 0;
  while (i < n) {
    const QStringView ligne = lignes.suivante();
    if (!ligne.startsWith(QLatin1Char('*'))) {
      if (ignorees) *ignorees << i + 1;
      ++i;
      continue;
    }
    Fiche f;
    f.ligne = i + 1;
    f.nom = formeFichier(ligne.mid(1).toString());
    if (const QString pourquoi = refusNom(f.nom); !pourquoi.isEmpty())
      return refus(QStringLiteral("Ligne %1 : %2 ; la fiche « %3 » est refusée.")
                       .arg(f.ligne)
                       .arg(pourquoi, f.nom.size() > 40 ? f.nom.left(40) + QStringLiteral("…") : f.nom));
    // The closing empty line is not part of a record.
    if (i + kValeurs >= n)
      return refus(QStringLiteral("Le fichier est incomplet : la fiche « %1 », commencée à la ligne %2, "
                                  "s'arrête à la ligne %3 au lieu de la ligne %4.")
                       .arg(f.nom)
                       .arg(f.ligne)
                       .arg(n)
                       .arg(f.ligne + kValeurs));
    f.valeurs.reserve(kValeurs);
    for (int k = 0; k < kValeurs; ++k) f.valeurs << texteLigne(lignes.suivante());
    for (int k = 0; k < kValeurs; ++k) {
      const QString& v = f.valeurs[k];
      const int numero = f.ligne + 1 + k;
      if (booleenne(k)) {
        if (v != QLatin1String("True") && v != QLatin1String("False"))
          return refus(QStringLiteral("Ligne %1 : « %2 » n'est ni True ni False ; la fiche « %3 » de la ligne %4 "
                                      "est mal formée.")
                           .arg(numero)
                           .arg(v, f.nom)
                           .arg(f.ligne));
        const bool b = v == QLatin1String("True");
        (k == kListeRouge ? f.listeRouge : k == kListeRougeTravail ? f.listeRougeTravail : f.dansAlertes) = b;
      } else if (k == kStyleCP) {
        const QString t = v.trimmed();
        bool ok = true;
        const int s = t.toInt(&ok);
        if (!t.isEmpty() && (!ok || s < 0 || s > 255))
          return refus(QStringLiteral("Ligne %1 : « %2 » n'est pas un nombre de 0 à 255 ; la fiche « %3 » de la "
                                      "ligne %4 est mal formée.")
                           .arg(numero)
                           .arg(v, f.nom)
                           .arg(f.ligne));
        if (!t.isEmpty()) f.styleCP = s;
      }
    }
    fiches << std::move(f);
    i += kLignesFiche;
  }
  if (!fermee)
    return refus(QStringLiteral("Le fichier est incomplet : la ligne vide qui le termine manque (ligne %1).")
                     .arg(total + (finLigne ? 1 : 0)));
  return fiches;
}

namespace {
// What a record carries over into the contact it adds, in UTF-8 for a row and for a record:
// the name in the file's form, the texts as the file carries them (Null as an empty line, a
// line break as a blank), StyleCP (0 for none, as the export writes it) and the two red-list
// flags. The protection marker and the alert flag are left out: the import sets them itself.
// No value holds a line break, which separates them. A row's texts are taken in the
// database's own UTF-8, unconverted. Written into a buffer kept from one to the next.
class Empreinte {
 public:
  explicit Empreinte(QByteArray& e) : e_(e), p_(e_.data()) {}
  // A name already in the file's form.
  void nom(QStringView t) { utf8(t); }
  // A stored name's bytes, put in the file's form: the line breaks at either end would become
  // blanks there, and go with them.
  void nom(QByteArrayView t) {
    auto bord = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    qsizetype d = 0, fin = t.size();
    while (d < fin && bord(t[d])) ++d;
    while (fin > d && bord(t[fin - 1])) --fin;
    coller(t.sliced(d, fin - d));
  }
  void texte(QStringView t) {
    ligne();
    qsizetype debut = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
      const char16_t c = t[i].unicode();
      if (c > u'\r' || (c != u'\r' && c != u'\n')) continue;
      utf8(t.sliced(debut, i - debut));
      place(1);
      *p_++ = ' ';
      if (c == u'\r' && i + 1 < t.size() && t[i + 1] == QLatin1Char('\n')) ++i;
      debut = i + 1;
    }
    utf8(t.sliced(debut));
  }
  void texte(QByteArrayView t) {
    ligne();
    coller(t);
  }
  void nombre(int n) {
    ligne();
    place(16);
    p_ = std::to_chars(p_, p_ + 16, n).ptr;
  }
  void drapeaux(bool rouge, bool rougeTravail) {
    place(3);
    *p_++ = '\n';
    *p_++ = rouge ? '1' : '0';
    *p_++ = rougeTravail ? '1' : '0';
  }
  QByteArrayView fin() const { return QByteArrayView(e_.constData(), p_ - e_.constData()); }

 private:
  // Room for n bytes more.
  void place(qsizetype n) {
    const qsizetype fait = p_ - e_.constData();
    if (fait + n > e_.size()) e_.resize(std::max<qsizetype>(2 * e_.size(), fait + n + 256));
    p_ = e_.data() + fait;
  }
  void ligne() {
    place(1);
    *p_++ = '\n';
  }
  // UTF-8 as it is, each line break a blank.
  void coller(QByteArrayView t) {
    place(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
      const char c = t[i];
      if (c != '\r' && c != '\n') {
        *p_++ = c;
        continue;
      }
      *p_++ = ' ';
      if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    }
  }
  void utf8(QStringView t) {
    place(t.size() * 3);
    p_ = utf8_.appendToBuffer(p_, t);
  }
  QByteArray& e_;  // never shrunk: its room serves the next one
  char* p_;
  QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};
// The columns of colonnesFichier() that an empreinte holds, in order.
bool dansEmpreinte(int k) { return !booleenne(k) && k != kDataProt; }

QByteArrayView empreinte(const Fiche& f, QByteArray& e) {
  Empreinte x(e);
  x.nom(QStringView(f.nom));  // already in the file's form
  for (int k = 0; k < kValeurs; ++k) {
    if (!dansEmpreinte(k)) continue;
    if (k == kStyleCP)
      x.nombre(f.styleCP.value_or(0));
    else
      x.texte(QStringView(f.valeurs[k]));
  }
  x.drapeaux(f.listeRouge, f.listeRougeTravail);
  return x.fin();
}
// The current row of l, whose column 0 is NomContact and 1 + k the k-th of colonnesFichier().
QByteArrayView empreinte(const Instruction& l, QByteArray& e) {
  Empreinte x(e);
  if (const auto v = l.octets(0))
    x.nom(*v);
  else
    x.nom(QStringView(formeFichier(l.texte(0))));
  for (int k = 0; k < kValeurs; ++k) {
    if (!dansEmpreinte(k)) continue;
    if (k == kStyleCP) {
      x.nombre(l.estNull(1 + k) ? 0 : l.valeur(1 + k).toInt());
    } else if (const auto v = l.octets(1 + k)) {
      x.texte(*v);
    } else {
      x.texte(QStringView(l.texte(1 + k)));
    }
  }
  x.drapeaux(Connexion::versBooleen(l.valeur(1 + kListeRouge)), Connexion::versBooleen(l.valeur(1 + kListeRougeTravail)));
  return x.fin();
}

// A column of the current row that holds nothing: Null or an empty text.
bool vide(const Instruction& l, int colonne) {
  if (const auto v = l.octets(colonne)) return v->isEmpty();
  return l.estNull(colonne) || l.valeur(colonne).toString().isEmpty();
}

// cleNom of column 0, a stored name, from its UTF-8: straight when it is plain ASCII without a
// line break or a blank at either end, as most names are (one text made instead of three).
QString cleStockee(const Instruction& l) {
  const auto o = l.octets(0);
  if (!o) return cleNom(l.texte(0));
  if (o->isEmpty() || o->front() == ' ' || o->back() == ' ') return cleNom(QString::fromUtf8(*o));
  QString cle(o->size(), Qt::Uninitialized);
  QChar* d = cle.data();
  for (qsizetype i = 0; i < o->size(); ++i) {
    const auto c = static_cast<unsigned char>((*o)[i]);
    if (c >= 0x80 || c == '\r' || c == '\n') return cleNom(QString::fromUtf8(*o));
    d[i] = QLatin1Char(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  }
  return cle;
}

// One name of the file (case aside), as the table held it before the import.
struct Nom {
  int fiches = 0;          // records of the file that bear it
  qsizetype fiche = 0;     // the first of them
  int tenus = 0;           // contacts that bore it
  qint64 cle = 0;          // the first of them, in table order
  bool identique = false;  // borne by one record, that one of them holds as it is
};
}  // namespace

Bilan importer(Connexion& base, const QList<Fiche>& fiches) {
  Bilan bilan;
  QList<QString> cles;
  cles.reserve(fiches.size());
  QHash<QString, Nom> noms;
  noms.reserve(fiches.size());
  for (qsizetype i = 0; i < fiches.size(); ++i) {
    cles << cleNom(fiches[i].nom);
    Nom& n = noms[cles.back()];
    if (n.fiches++ == 0) n.fiche = i;
  }
  base.commencer();
  try {
    // One reading of the table before any change: which names of the file it holds, how
    // often, and whether a record is held as it is (imported before, or written from that
    // contact). A record that its name's one contact does not hold reads that contact's
    // values again, by key, to complete it: nothing more of a contact is kept. A name without
    // value takes part as an empty name.
    QByteArray duFichier, duTenu;  // empreintes, made in place
    QHash<QByteArray, int> presents;  // for names several records bear: empreinte → contacts holding it
    {
      Instruction l(base, QStringLiteral("SELECT \"NomContact\",%1,\"Index\" FROM \"Adresse\" ORDER BY \"Index\"")
                              .arg(listeColonnes()));
      while (l.suivante()) {
        const auto n = noms.find(cleStockee(l));
        if (n == noms.end()) continue;
        if (n->tenus++ == 0) n->cle = l.valeur(1 + kValeurs).toLongLong();
        if (n->fiches == 1 && n->identique) continue;
        const QByteArrayView e = empreinte(l, duTenu);
        if (n->fiches > 1)
          ++presents[e.toByteArray()];
        else
          n->identique = e == empreinte(fiches[n->fiche], duFichier);
      }
    }
    Instruction tenu(base, QStringLiteral("SELECT \"NomContact\",%1 FROM \"Adresse\" WHERE \"Index\"=?")
                               .arg(listeColonnes()));
    QStringList marques;
    for (int k = 0; k < kValeurs; ++k) marques << QStringLiteral("?");
    Instruction ajout(base, QStringLiteral("INSERT INTO \"Adresse\" (\"NomContact\",%1) VALUES (?,%2)")
                                .arg(listeColonnes(), marques.join(QLatin1Char(','))));
    QStringList poser;
    for (int k = 0; k < kValeurs; ++k)
      if (completable(k)) poser << QStringLiteral("\"%1\"=COALESCE(?,\"%1\")").arg(QLatin1String(kColonnes[k]));
    Instruction completer(base, QStringLiteral("UPDATE \"Adresse\" SET %1 WHERE \"Index\"=?")
                                    .arg(poser.join(QLatin1Char(','))));
    QSet<QString> homonymes;
    auto mettreDeCote = [&](const QString& cle, const QString& nom) {
      ++bilan.homonymes;
      if (!homonymes.contains(cle)) {
        homonymes.insert(cle);
        bilan.nomsHomonymes << nom;
      }
    };
    QByteArray tampon;
    QStringEncoder versUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < fiches.size(); ++i) {
      const Fiche& f = fiches[i];
      const QString& cle = cles[i];
      const Nom& nom = noms.find(cle).value();
      // A name the table did not hold: each record is its own contact, homonyms of the file
      // included.
      if (nom.tenus == 0) {
        // Its texts in UTF-8, the database's own encoding, one after another in a buffer kept
        // from record to record: SQLite takes them without a copy or a conversion of its own.
        qsizetype taille = f.nom.size();
        for (const QString& v : f.valeurs) taille += v.size();
        if (tampon.size() < taille * 3) tampon.resize(taille * 3);
        char* fin = tampon.data();
        auto utf8 = [&](const QString& t) {
          char* debut = fin;
          fin = versUtf8.appendToBuffer(fin, t);
          return QByteArrayView(debut, fin - debut);
        };
        ajout.lierUtf8(1, utf8(f.nom));
        for (int k = 0; k < kValeurs; ++k) {
          const int p = 2 + k;
          if (k == kListeRouge)
            ajout.lier(p, qint64(f.listeRouge ? 1 : 0));
          else if (k == kListeRougeTravail)
            ajout.lier(p, qint64(f.listeRougeTravail ? 1 : 0));
          else if (k == kDansAlertes)
            ajout.lier(p, qint64(0));  // no person of the alerts exists for it
          else if (k == kStyleCP)
            ajout.lier(p, qint64(f.styleCP.value_or(0)));
          else if (k == kDataProt)
            ajout.lierUtf8(p, QByteArrayView("", 0));  // visible to everyone here
          else
            ajout.lierUtf8(p, utf8(f.valeurs[k]));
        }
        ajout.executer();
        ++bilan.ajoutes;
        continue;
      }
      // Already there as it is: nothing to add or fill, whoever bears the name. A contact so
      // found answers for one record only.
      if (nom.fiches > 1) {
        const QByteArrayView e = empreinte(f, duFichier);
        if (const auto p = presents.find(QByteArray::fromRawData(e.data(), e.size()));
            p != presents.end() && *p > 0) {
          --*p;
          ++bilan.presents;
        } else {
          mettreDeCote(cle, f.nom);  // which record was written from which contact cannot be told
        }
        continue;
      }
      if (nom.identique) {
        ++bilan.presents;
        continue;
      }
      if (nom.tenus > 1) {
        mettreDeCote(cle, f.nom);
        continue;
      }
      // Its name's one contact, as it was before the import: each column receives the file's
      // value, or Null to keep its own.
      tenu.lier(1, nom.cle);
      if (!tenu.suivante())
        throw ErreurBase(ErreurBase::Endommage, QStringLiteral("le contact %1 n'a pas été retrouvé").arg(nom.cle));
      int position = 0;
      bool change = false;
      for (int k = 0; k < kValeurs; ++k) {
        if (!completable(k)) continue;
        ++position;
        if (k == kStyleCP) {
          // The export writes "0" for a Null: a 0 is no value to give a Null.
          if (tenu.estNull(1 + k) && f.styleCP.value_or(0) != 0) {
            completer.lier(position, qint64(*f.styleCP));
            change = true;
            continue;
          }
        } else if (!f.valeurs[k].isEmpty() && vide(tenu, 1 + k)) {
          completer.lier(position, f.valeurs[k]);
          change = true;
          continue;
        }
        completer.lierNull(position);
      }
      tenu.arreter();
      if (!change) {
        ++bilan.rienACompleter;
        continue;
      }
      completer.lier(position + 1, nom.cle);
      completer.executer();
      ++bilan.completes;
    }
    base.valider();
  } catch (...) {
    try {
      base.annuler();
    } catch (...) {
    }
    throw;
  }
  return bilan;
}

}  // namespace contacttxt
