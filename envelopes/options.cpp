/*
 * Moves the envelope settings between an INI file, a ReglagesEnveloppe value and the globals the
 * windows use. One table of keys drives reading, full writing and writing of differences, so the
 * three treat a key alike. LireOptions goes from file to globals, then to the menus and labels of
 * whichever windows exist; EnregistrerOptions takes a snapshot of globals and menus and writes
 * what differs from the file as it is then. The two share a record of the state left by an
 * unreadable file, which keeps the same trouble from being reported twice.
 */
#include "envelopes/options.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <limits>

#include "common/globals.h"
#include "envelopes/frmplivane.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "platform/erreurs.h"
#include "platform/cp1252.h"
#include "platform/ini.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
const QString kSection = QStringLiteral("Defaut");

enum class Genre { Texte, Octet, Entier, Taille };
// Exactly one of the two member pointers is set. The code tests texte to choose between them, so
// an entry with both null would dereference a null member pointer; genre matters only for the
// range of a number.
struct Cle {
  const char* nom;
  Genre genre;
  QString ReglagesEnveloppe::*texte;
  int ReglagesEnveloppe::*nombre;
};
// The 26 settings in the file's order.
const Cle kCles[] = {
    {"Imprimante", Genre::Texte, &ReglagesEnveloppe::Imprimante, nullptr},
    {"Orientation", Genre::Octet, nullptr, &ReglagesEnveloppe::Orientation},
    {"Bord imprimé", Genre::Octet, nullptr, &ReglagesEnveloppe::BordImprime},
    {"Position enveloppe", Genre::Octet, nullptr, &ReglagesEnveloppe::PositionEnveloppe},
    {"PoliceA", Genre::Texte, &ReglagesEnveloppe::PoliceA, nullptr},
    {"PoliceE", Genre::Texte, &ReglagesEnveloppe::PoliceE, nullptr},
    {"TailleA", Genre::Taille, nullptr, &ReglagesEnveloppe::TailleA},
    {"TailleE", Genre::Taille, nullptr, &ReglagesEnveloppe::TailleE},
    {"GrasA", Genre::Octet, nullptr, &ReglagesEnveloppe::GrasA},
    {"GrasE", Genre::Octet, nullptr, &ReglagesEnveloppe::GrasE},
    {"NePas", Genre::Octet, nullptr, &ReglagesEnveloppe::NePas},
    {"SautLigne", Genre::Octet, nullptr, &ReglagesEnveloppe::SautLigne},
    {"SautDLigne", Genre::Octet, nullptr, &ReglagesEnveloppe::SautDLigne},
    {"GrasDLigne", Genre::Octet, nullptr, &ReglagesEnveloppe::GrasDLigne},
    {"SautPLigne", Genre::Octet, nullptr, &ReglagesEnveloppe::SautPLigne},
    {"GrasPLigne", Genre::Octet, nullptr, &ReglagesEnveloppe::GrasPLigne},
    {"MargeHaute", Genre::Entier, nullptr, &ReglagesEnveloppe::MargeHaute},
    {"MargeDroite", Genre::Entier, nullptr, &ReglagesEnveloppe::MargeDroite},
    {"Raccourci", Genre::Entier, nullptr, &ReglagesEnveloppe::Raccourci},
    {"Minimise", Genre::Octet, nullptr, &ReglagesEnveloppe::Minimise},
    {"MargeMAX", Genre::Entier, nullptr, &ReglagesEnveloppe::MargeMAX},
    {"MargeMAY", Genre::Entier, nullptr, &ReglagesEnveloppe::MargeMAY},
    {"MargeMEX", Genre::Entier, nullptr, &ReglagesEnveloppe::MargeMEX},
    {"MargeMEY", Genre::Entier, nullptr, &ReglagesEnveloppe::MargeMEY},
    {"AlignE", Genre::Entier, nullptr, &ReglagesEnveloppe::AlignE},
    {"AlignA", Genre::Entier, nullptr, &ReglagesEnveloppe::AlignA},
};
// The position in this list is the index in CochesMenus and in menusCoches, and cochesParDefaut
// and LireOptions use index 2 for the bold address. A change of order here must be made in all of
// them.
const char* const kCoches[7] = {"Adresse",         "Enveloppe", "AdresseEnGras", "TaillePoliceTV1",
                                "TaillePoliceTV2", "Telephone", "IcoMenu"};

// Decimal integers only, blanks around them allowed. "300" is refused for an Octet, "0" for a
// Taille, "40000" for an Entier (above 32767) and "12.5" for all three; the caller then keeps the
// value it had.
std::optional<int> nombre(const QString& v, Genre genre) {
  bool ok = false;
  const int n = v.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  switch (genre) {
    case Genre::Octet:
      if (n < 0 || n > 255) return std::nullopt;
      break;
    case Genre::Taille:
      if (n <= 0 || n > std::numeric_limits<qint16>::max()) return std::nullopt;
      break;
    default:
      if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) return std::nullopt;
  }
  return n;
}

void taillePolice(QWidget* w, double points) {
  QFont police = w->font();
  police.setPointSizeF(points);
  w->setFont(police);
}

// The words that lireBooleen reads back, so a saved check compares equal at the next save.
QString booleen(bool b) { return b ? QStringLiteral("Vrai") : QStringLiteral("Faux"); }

QAction* const* menusCoches(FrmContact* c, std::array<QAction*, 7>& m) {
  m = {c->mnuAdress, c->mnuPlivane, c->mnuGras, c->mnuAgPolListe1, c->mnuAgPolListe2, c->mnuTel, c->mnuMasquerTel};
  return m.data();
}
}  // namespace

ReglagesEnveloppe reglagesParDefaut() {
  ReglagesEnveloppe r;
  r.Orientation = 2;
  r.BordImprime = 2;
  r.PositionEnveloppe = 3;
  r.PoliceA = r.PoliceE = QStringLiteral("Arial");
  r.TailleA = 10;
  r.TailleE = 8;
  return r;
}

CochesMenus cochesParDefaut() { return {false, false, true, false, false, false, false}; }

// Both outputs must be filled beforehand, as a key that is missing or unreadable leaves its entry
// untouched. The count includes the checks, so 0 means that the file gave nothing usable.
int lireReglages(const ini::Fichier& f, ReglagesEnveloppe& r, CochesMenus& coches) {
  int lus = 0;
  for (const Cle& c : kCles) {
    const auto v = f.valeur(kSection, QString::fromUtf8(c.nom));
    if (!v) continue;
    if (c.texte) {
      // An empty printer name is a real value, the printer in use, so it is taken and counted; an
      // empty font name would name no font and leaves the one already there.
      if (!v->isEmpty() || c.texte == &ReglagesEnveloppe::Imprimante) {
        r.*c.texte = *v;
        ++lus;
      }
    } else if (const auto n = nombre(*v, c.genre)) {
      r.*c.nombre = *n;
      ++lus;
    }
  }
  for (int i = 0; i < 7; ++i)
    if (const auto v = f.valeur(kSection, QLatin1String(kCoches[i])))
      if (const auto b = lireBooleen(*v)) {
        coches[i] = *b;
        ++lus;
      }
  return lus;
}

void ecrireReglages(ini::Fichier& f, const ReglagesEnveloppe& r, const CochesMenus& coches) {
  for (const Cle& c : kCles)
    f.ecrire(kSection, QString::fromUtf8(c.nom), c.texte ? r.*c.texte : QString::number(r.*c.nombre));
  for (int i = 0; i < 7; ++i) f.ecrire(kSection, QLatin1String(kCoches[i]), booleen(coches[i]));
}

// Compares values as read, not their text: a file holding "08" for TailleE, or "True" for a check
// that is on, is not rewritten. With TailleE missing, a setting of 8 equals the default and adds
// nothing, while 9 adds the key.
int ecrireChangements(ini::Fichier& f, const ReglagesEnveloppe& r, const CochesMenus& coches) {
  // What the file gives, as the loading reads it: a key it lacks, or one whose value cannot be
  // read, gives its default and stays as it is while the setting keeps that default.
  ReglagesEnveloppe lu = reglagesParDefaut();
  CochesMenus cochesLues = cochesParDefaut();
  lireReglages(f, lu, cochesLues);
  int ecrits = 0;
  for (const Cle& c : kCles) {
    if (c.texte ? r.*c.texte == lu.*c.texte : r.*c.nombre == lu.*c.nombre) continue;
    f.ecrire(kSection, QString::fromUtf8(c.nom), c.texte ? r.*c.texte : QString::number(r.*c.nombre));
    ++ecrits;
  }
  for (int i = 0; i < 7; ++i) {
    if (coches[i] == cochesLues[i]) continue;
    f.ecrire(kSection, QLatin1String(kCoches[i]), booleen(coches[i]));
    ++ecrits;
  }
  return ecrits;
}

// The inverse of appliquerReglages. A new setting needs a line in both and an entry in kCles; left
// out here, it would keep the struct's 0 or empty text and be saved as if the user had chosen
// that.
ReglagesEnveloppe reglagesCourants() {
  using namespace plivane;
  ReglagesEnveloppe r;
  r.Imprimante = Imprimante;
  r.Orientation = Orientation;
  r.BordImprime = BordImprime;
  r.PositionEnveloppe = PositionEnveloppe;
  r.PoliceA = g::PoliceA;
  r.PoliceE = PoliceE;
  // The struct holds whole sizes: any fraction of a point is dropped.
  r.TailleA = static_cast<int>(g::TailleA);
  r.TailleE = TailleE;
  r.GrasA = GrasA;
  r.GrasE = GrasE;
  r.NePas = g::NePas;
  r.SautLigne = g::SautLigne;
  r.SautDLigne = g::SautDLigne;
  r.GrasDLigne = GrasDLigne;
  r.SautPLigne = g::SautPLigne;
  r.GrasPLigne = GrasPLigne;
  r.MargeHaute = MargeHaute;
  r.MargeDroite = MargeDroite;
  r.Raccourci = Raccourci;
  r.Minimise = Minimise;
  r.MargeMAX = MargeMAX;
  r.MargeMAY = MargeMAY;
  r.MargeMEX = MargeMEX;
  r.MargeMEY = MargeMEY;
  r.AlignE = AlignE;
  r.AlignA = g::AlignA;
  return r;
}

void appliquerReglages(const ReglagesEnveloppe& r) {
  using namespace plivane;
  Imprimante = r.Imprimante;
  Orientation = r.Orientation;
  BordImprime = r.BordImprime;
  PositionEnveloppe = r.PositionEnveloppe;
  g::PoliceA = r.PoliceA;
  PoliceE = r.PoliceE;
  g::TailleA = r.TailleA;
  TailleE = r.TailleE;
  GrasA = r.GrasA;
  GrasE = r.GrasE;
  g::NePas = r.NePas;
  g::SautLigne = r.SautLigne;
  g::SautDLigne = r.SautDLigne;
  GrasDLigne = r.GrasDLigne;
  g::SautPLigne = r.SautPLigne;
  GrasPLigne = r.GrasPLigne;
  MargeHaute = r.MargeHaute;
  MargeDroite = r.MargeDroite;
  Raccourci = r.Raccourci;
  Minimise = r.Minimise;
  MargeMAX = r.MargeMAX;
  MargeMAY = r.MargeMAY;
  MargeMEX = r.MargeMEX;
  MargeMEY = r.MargeMEY;
  AlignE = r.AlignE;
  g::AlignA = r.AlignA;
  // Derived from GrasA rather than stored, so it is recomputed after each application; LireOptions
  // puts it in the font label.
  MarqueGras = GrasA == 1 ? QStringLiteral("G") : QString();
}

QString FichierOptions() { return systeme::fichierProgramme(QStringLiteral("Plivane.ini")); }

QString LireIni(const QString& section, const QString& cle, const QString& chemin) {
  return ini::lire(chemin, section, cle);
}

// The leading digit is the key's rank from F5: 120 gives 120 - 116 = 4 and 120 - 111 = 9, hence
// "4F9".
QString NomRaccourci(int raccourci) {
  if (raccourci >= 116 && raccourci <= 123)
    return QString::number(raccourci - 116) + QLatin1Char('F') + QString::number(raccourci - 111);
  if (raccourci == 13) return QStringLiteral("8ENTR");
  return {};
}

// Words are tried first, then a number with a decimal point, where anything but zero is true: "-1"
// is true, "0" is false. An empty text is neither and gives nullopt, so the caller keeps its
// value.
std::optional<bool> lireBooleen(const QString& valeur) {
  const QString v = valeur.trimmed();
  if (v.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (v.compare(QLatin1String("Faux"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
    return false;
  bool ok = false;
  const double n = v.toDouble(&ok);
  if (ok) return n != 0;
  return std::nullopt;
}

namespace {
// The settings in force when the loading told the file as left: the closing's save, which would
// write nothing else, does not tell it again.
struct Laisses {
  QString chemin;
  ReglagesEnveloppe reglages;
  CochesMenus coches;
};
// The single record shared by loading and saving, built on first use. An empty optional means that
// the last loading left no unreadable file behind.
std::optional<Laisses>& reglagesLaisses() {
  static std::optional<Laisses> r;
  return r;
}

// The checks a save writes: the main window's menus, else those the file holds.
CochesMenus cochesAEcrire(const ini::Fichier& f) {
  // The defaults matter only without the main window, for the checks that the file lacks; with it,
  // all seven are overwritten from the menus.
  CochesMenus coches = cochesParDefaut();
  if (FrmContact* c = FrmContact::existe()) {
    std::array<QAction*, 7> m;
    menusCoches(c, m);
    for (int i = 0; i < 7; ++i) coches[i] = m[i]->isChecked();
  } else {
    ReglagesEnveloppe lus;
    lireReglages(f, lus, coches);
  }
  return coches;
}
}  // namespace

void LireOptions() {
  FrmContact* c = FrmContact::existe();
  FrmPlivane* p = FrmPlivane::existe();
  const QString chemin = FichierOptions();
  // Forgotten before each loading, so that a file read properly this time does not leave an old
  // record to silence a later failure.
  reglagesLaisses().reset();
  // Not a text of its own form (a pipe, a folder, a link to nothing, a huge file, one this user
  // may not read, binary bytes, UTF-16): told now, when it is read, and the defaults of a first
  // run apply; the file stays as it is.
  const ini::Fichier f = ini::Fichier::charger(chemin);
  // existe() is false both for a missing file and for one that is there but unreadable; the form
  // tells them apart, and only the second is reported.
  bool laisse = !f.existe() && f.forme() != cp1252::Forme::Absent;
  if (laisse) erreurs::reglagesNonLus(chemin, f.forme());
  if (!f.existe()) {
    // Only fonts, sizes, alignments and the postcode link are set here; the other globals keep
    // what they held. At a first start Orientation thus stays 0, printing not yet configured, and
    // not the 2 of reglagesParDefaut.
    g::PoliceA = QStringLiteral("Arial");
    g::TailleA = 10;
    plivane::PoliceE = QStringLiteral("Arial");
    plivane::TailleE = 8;
    plivane::AlignE = 0;
    g::AlignA = 0;
    g::LiaisonCPVille = QStringLiteral("-");
  } else {
    ReglagesEnveloppe r = reglagesParDefaut();
    CochesMenus coches = cochesParDefaut();
    // With the main window open, its present checks are the starting point, so a key missing from
    // the file leaves that menu as it is instead of returning it to the design state.
    if (c) {
      std::array<QAction*, 7> m;
      menusCoches(c, m);
      for (int i = 0; i < 7; ++i) coches[i] = m[i]->isChecked();
    }
    // Empty, or no setting in it (another file's text, no section of the settings): told, and
    // the defaults apply; the closing writes only what the user changes.
    if (lireReglages(f, r, coches) == 0 && !laisse) {
      const QStringList lignes = f.lignes();
      // all_of is true for an empty list, so a file without a single line counts as empty, like
      // one of blank lines.
      const bool vide = std::all_of(lignes.cbegin(), lignes.cend(), [](const QString& l) { return l.trimmed().isEmpty(); });
      erreurs::reglagesEndommages(chemin, vide);
    }
    appliquerReglages(r);
    if (c) {
      std::array<QAction*, 7> m;
      menusCoches(c, m);
      for (int i = 0; i < 7; ++i) m[i]->setChecked(coches[i]);
      c->LblAdresseR->setGras(coches[2]);
      c->LblAdresse->setGras(coches[2]);
      // Read from the menus, hence after the setChecked loop. The first list size wins if both are
      // ticked: 9 points, else 10 for the second, else 8.
      const double points = c->mnuAgPolListe1->isChecked() ? 9 : c->mnuAgPolListe2->isChecked() ? 10 : 8;
      taillePolice(c->TV, points);
      taillePolice(c->CboCat, points);
      taillePolice(c->TxtComments, 9);
      g::NumerotationActive = c->mnuTel->isChecked() ? 1 : 0;
      g::MasquerNumerotation = c->mnuMasquerTel->isChecked() ? 1 : 0;
      if (g::NumerotationActive == 1) {
        c->mnuMasquerTel->setEnabled(false);
        c->mnuMasquerTel->setChecked(false);
      }
      if (g::MasquerNumerotation == 1) {
        // A submenu's entry is hidden through its menuAction, since the QMenu itself is the popup
        // and not the line that opens it.
        c->mnuPort->menuAction()->setVisible(false);
        c->mnuVolume->setVisible(false);
        c->ImgBouton[9]->setVisible(false);
      }
    }
    // For example "Police Arial   10   G" for a bold address; without bold the text ends after the
    // size and its spaces.
    if (p)
      p->LblPolice->setText(QStringLiteral("Police ") + g::PoliceA + QStringLiteral("   ") +
                            QString::number(static_cast<int>(g::TailleA)) + QStringLiteral("   ") + plivane::MarqueGras);
  }
  // Taken once the first-run values are in place: an earlier snapshot would differ from the state
  // at closing, and the user would be told again with nothing changed.
  if (laisse) reglagesLaisses() = Laisses{chemin, reglagesCourants(), cochesAEcrire(f)};
  if (!p) return;
  p->afficherReglages();
}

bool EnregistrerOptions() {
  const QString chemin = FichierOptions();
  // Loaded again at each save, so the differences and the other sections kept are those of the
  // file as it stands now, not as it was at start.
  ini::Fichier f = ini::Fichier::charger(chemin);
  // Without the main window the checks kept in the file stay as they are.
  const CochesMenus coches = cochesAEcrire(f);
  const ReglagesEnveloppe r = reglagesCourants();
  // A file that is there but cannot be read is not replaced: its other sections would be lost.
  bool ok = f.existe() || f.forme() == cp1252::Forme::Absent;
  if (ok) {
    if (!f.existe()) {
      // The first save: the whole section.
      ecrireReglages(f, r, coches);
    } else if (ecrireChangements(f, r, coches) == 0) {
      // Nothing differs from what the file gives: it stays byte for byte.
      return true;
    }
    // A failed write does not return here: it goes on to the report below, like a file that could
    // not be read.
    ok = f.enregistrer();
  }
  // Told when it was read, and nothing changed since: nothing is lost.
  if (const auto& l = reglagesLaisses(); !ok && l && l->chemin == chemin && l->reglages == r && l->coches == coches)
    return false;
  if (!ok) {
    const QString quoi = QStringLiteral("Les réglages des enveloppes n'ont pas été enregistrés.");
    // What stands there is why (a pipe, a folder, a huge file), not its folder or the disk.
    QString pourquoi;
    if (f.forme() == cp1252::Forme::PasUnFichier || f.forme() == cp1252::Forme::LienMort)
      pourquoi = erreurs::pourquoiForme(f.forme());
    else if (!f.existe() && f.forme() != cp1252::Forme::Absent)
      pourquoi = QStringLiteral("il n'a pas pu être lu (%1), et ses autres réglages seraient perdus")
                     .arg(erreurs::pourquoiForme(f.forme()));
    // Still empty when the file was readable or absent: the failure then came from the write
    // itself, and signalerFichier reports it. Otherwise the message says why the existing file was
    // not replaced.
    if (pourquoi.isEmpty())
      erreurs::signalerFichier(quoi, chemin, {}, FrmPlivane::existe());
    else
      dialogues::message(erreurs::texteNonRemplace(quoi, chemin, pourquoi), dialogues::Icone::Critique,
                         dialogues::Boutons::OK, {}, FrmPlivane::existe());
  }
  return ok;
}
