/*
 * Turns the settings line of Alarme.ini into Options and back. examiner loads the text and records
 * how the read went, then analyser picks the form by the number of values alone: three for the
 * current one, five for the older. lire is the same read cut down to its options. ecrire knows the
 * three-value form only, so writing back what came from five values drops joursAvant.
 */
#include "alerts/alarme.h"

#include <QFileInfo>

#include "platform/cp1252.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"

namespace alarme {

QString fichier() { return systeme::fichierProgramme(QStringLiteral("Alarme.ini")); }

Options analyser(const QStringList& v) {
  Options o;
  if (v.size() == 3) {
    // Three whole numbers; one out of its range reads as 0, anything else is no form of the file.
    for (const QString& x : v) {
      bool ok = false;
      x.trimmed().toLongLong(&ok);
      if (!ok) {
        o.endommage = true;
        return o;
      }
    }
    // The -1 lies outside each of these ranges, so the loop below can tell a refused value from a
    // real 0 before turning it into 0.
    o.demarrageWindows = lignefichier::entier(v, 0, 0, 1, -1);
    o.demarrageProgramme = lignefichier::entier(v, 1, 0, 1, -1);
    o.aspectAlerte = lignefichier::entier(v, 2, 0, 5, -1);
    for (int* x : {&o.demarrageWindows, &o.demarrageProgramme, &o.aspectAlerte})
      if (*x < 0) {
        *x = 0;
        o.horsLimites = true;
      }
    return o;
  }
  if (v.size() != 5) {
    o.endommage = true;
    return o;
  }
  // The older program kept each of them in a byte.
  int octets[5];
  for (int i = 0; i < 5; ++i) {
    bool ok = false;
    const double d = v.at(i).trimmed().toDouble(&ok);
    // The bounds fit qRound: 255.4 still gives 255, while 255.5 would give 256. Written as a
    // negation, the test refuses NaN too.
    if (!ok || !(d > -0.5 && d < 255.5)) {
      o.endommage = true;
      return o;
    }
    octets[i] = qRound(d);
  }
  auto dans = [](int x, int max) { return x <= max ? x : 0; };
  o.ancienneForme = true;
  o.joursAvant = octets[0];
  o.demarrageWindows = dans(octets[1], 1);
  o.demarrageProgramme = dans(octets[2], 1);
  o.aspectAlerte = dans(octets[4], 5);
  return o;
}

Lecture examiner(const QString& chemin) {
  Lecture r;
  // A text of its own form only: binary bytes, UTF-16 or another encoding are no values.
  const cp1252::TexteLu t = cp1252::lireTexte(chemin, cp1252::kLimiteReglages);
  r.forme = t.forme;
  r.detail = t.detail;
  switch (t.forme) {
    case cp1252::Forme::Texte:
    case cp1252::Forme::Vide: {
      r.etat = cp1252::Lecture::Lu;
      const QStringList v = lignefichier::analyser(t.texte);
      r.options = analyser(v);
      r.vide = v.isEmpty();
      // No value at all is neither three nor five, so these options carry endommage and
      // illisible() holds.
      if (r.vide) r.forme = cp1252::Forme::Vide;
      break;
    }
    case cp1252::Forme::Absent:
      r.etat = cp1252::Lecture::Absent;
      break;
    case cp1252::Forme::Endommage:
      r.etat = cp1252::Lecture::Endommage;
      break;
    default:
      r.etat = cp1252::Lecture::Illisible;
      break;
  }
  return r;
}

std::optional<Options> lire(const QString& chemin) { return examiner(chemin).options; }

bool ecrire(const Options& o, QString* detail, const QString& chemin) {
  const QByteArray ligne =
      QStringLiteral("%1,%2,%3\r\n").arg(o.demarrageWindows).arg(o.demarrageProgramme).arg(o.aspectAlerte).toLatin1();
  return cp1252::ecrireOctets(chemin, ligne, detail);
}

}  // namespace alarme
