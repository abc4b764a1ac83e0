/*
 * Computes where each line of an envelope goes, in millimetres, and whether it fits the sheet.
 * entreeCourante copies the settings, the caller adds the texts, and disposer turns them into
 * positioned lines in the envelope's own frame. origine then places that frame on the printable
 * area, and blocsHorsFeuille tests the placed lines for avertissementHorsFeuille to word. Text
 * sizes come from the caller's Mesure, so the same rules serve different outputs.
 */
#include "envelopes/disposition.h"

#include <QRectF>
#include <algorithm>

#include "common/globals.h"
#include "envelopes/options.h"
#include "envelopes/enveloppe.h"
#include "platform/impression.h"

namespace enveloppe {

// A snapshot: later changes to the global settings do not reach a layout already begun. The bold
// settings are numbers of which only 1 means bold.
Entree entreeCourante() {
  Entree e;
  e.largeur = plivane::LargeurEnveloppe;
  e.hauteur = plivane::HauteurEnveloppe;
  e.orientation = plivane::Orientation;
  e.bordImprime = plivane::BordImprime;
  e.positionEnveloppe = plivane::PositionEnveloppe;
  e.margeHaute = plivane::MargeHaute;
  e.margeDroite = plivane::MargeDroite;
  e.margeMAX = plivane::MargeMAX;
  e.margeMAY = plivane::MargeMAY;
  e.margeMEX = plivane::MargeMEX;
  e.margeMEY = plivane::MargeMEY;
  e.policeA = g::PoliceA;
  e.policeE = plivane::PoliceE;
  e.tailleA = static_cast<int>(g::TailleA);
  e.tailleE = plivane::TailleE;
  e.grasA = plivane::GrasA == 1;
  e.grasE = plivane::GrasE == 1;
  e.alignA = g::AlignA;
  e.alignE = plivane::AlignE;
  e.grasPLigne = plivane::GrasPLigne == 1;
  e.grasDLigne = plivane::GrasDLigne == 1;
  return e;
}

// Orientation 1 uses the margins alone. Otherwise the envelope is placed within a reference frame
// of 220 x 110 mm: one 162 wide and 114 high, with bordImprime other than 1 and position 2, is
// moved by 58 mm across and -2 mm down. A format larger than the frame gives negative shifts.
QPointF origine(const Entree& e) {
  const double ox = e.margeDroite, oy = e.margeHaute;
  if (e.orientation == 1) return {ox, oy};
  const double x = e.bordImprime == 1 ? ox : ox + 220 - e.largeur;
  const double y = e.positionEnveloppe == 1   ? oy
                   : e.positionEnveloppe == 2 ? oy + (110 - e.hauteur) / 2
                                              : oy + 110 - e.hauteur;
  return {x, y};
}

namespace {
// x of a line of a block by its alignment; nullopt for an alignment the block does not print.
std::optional<double> xAligne(int align, double ancre, double plusLarge, double largeur) {
  // ancre is the left edge of the block, whose width is that of its widest line. With ancre 80,
  // plusLarge 60 and a line of 40, x is 80, 100 or 90 for alignments 0, 1 and 2.
  switch (align) {
    case 0:
      return ancre;
    case 1:
      return ancre + plusLarge - largeur;
    case 2:
      return ancre + plusLarge / 2 - largeur / 2;
    default:
      return std::nullopt;
  }
}
}  // namespace

QList<Ligne> disposer(const Entree& e, const Mesure& m, bool apercu) {
  const double k = apercu ? kReductionApercu : 1.0;
  const double W = e.largeur, H = e.hauteur;
  // 16-bit sums in the settings; the file's ranges keep them within int here.
  const double xa = static_cast<float>((e.margeMAX + 80) / 220.0 * W) / k;
  // The offsets are given for an envelope of 220 x 110 and scaled to the real size: with no
  // margin, ya is 50 mm at height 110 and about 73.6 at 162. The preview then divides by 1.18.
  const double ya = static_cast<float>((e.margeMAY + 50) / 110.0 * H) / k;
  // Neither scaled to the width nor reduced in the preview, unlike the other anchors.
  const double xe = e.margeMEX + 2;
  const double ye = static_cast<float>((e.margeMEY + 5) / 110.0 * H) / k;
  QList<Ligne> sortie;

  if (!e.commentaire.isEmpty()) {
    const QFont f = impression::police(e.policeE, e.tailleE + 2, e.commentaireGras, e.commentaireSouligne);
    // Ends 40 mm before the right edge: at W 220, a comment 60 mm wide starts at 120. It shares
    // its height ye with the sender's first line.
    sortie.append({e.commentaire, f, (W - 40 - m.largeur(f, e.commentaire)) / k, ye, Bloc::Commentaire});
  }

  {
    const QFont f = impression::police(e.policeE, apercu ? e.tailleE - 1 : e.tailleE, e.grasE);
    double plusLarge = 0;
    for (const QString& l : e.lignesE) plusLarge = std::max(plusLarge, m.largeur(f, l));
    double y = ye;
    for (const QString& l : e.lignesE) {
      const auto x = xAligne(e.alignE, xe, plusLarge, m.largeur(f, l));
      // The alignment is the same for the whole block, so an unknown one leaves out all its lines.
      if (!x) break;
      sortie.append({l, f, *x, y, Bloc::Expediteur});
      y += m.hauteurLigne(f);
    }
  }

  {
    const QFont base = impression::police(e.policeA, e.tailleA, e.grasA);
    double plusLarge = 0;
    // Measured in the base font, while single lines may be bold. Under alignment 1 a bold line
    // wider than plusLarge still ends at the common right edge and starts left of the anchor.
    for (const QString& l : e.lignesA) plusLarge = std::max(plusLarge, m.largeur(base, l));
    const qsizetype n = e.lignesA.size();
    double y = ya;
    for (qsizetype i = 0; i < n; ++i) {
      const bool gras = e.grasA || (i == 0 && e.grasPLigne) || (i == n - 3 && e.paysA && e.grasDLigne) ||
                        (i == n - 1 && e.grasDLigne);
      const QFont f = impression::police(e.policeA, e.tailleA, gras);
      const auto x = xAligne(e.alignA, xa, plusLarge, m.largeur(f, e.lignesA[i]));
      if (!x) break;
      sortie.append({e.lignesA[i], f, *x, y, Bloc::Adresse});
      y += m.hauteurLigne(f);
    }
  }
  return sortie;
}

HorsFeuille blocsHorsFeuille(const QList<Ligne>& lignes, const Mesure& m, QPointF origine, QSizeF zone,
                             QMarginsF marges) {
  constexpr double kJeu = 0.01;  // mm: rounding, not a line off the sheet
  const QRectF aire(QPointF(), zone);
  // Coordinates start at the printable area's corner, so the sheet reaches into negative values:
  // with a left margin of 5 mm, a cell at x -3 is still on the sheet, one at -6 is off it.
  const QRectF feuille = aire.marginsAdded(marges);
  // Within r: the whole text cell, its height included.
  auto dans = [](const QRectF& r, const QRectF& cellule) {
    return cellule.left() >= r.left() - kJeu && cellule.top() >= r.top() - kJeu &&
           cellule.right() <= r.right() + kJeu && cellule.bottom() <= r.bottom() + kJeu;
  };
  HorsFeuille hors;
  for (const Ligne& l : lignes) {
    // Blank lines leave no ink and do not count; a block already found off the sheet cannot get
    // worse.
    if (l.texte.trimmed().isEmpty() || hors.feuille.contains(l.bloc)) continue;
    const QRectF cellule(origine.x() + l.x, origine.y() + l.y, m.largeur(l.police, l.texte), m.hauteurLigne(l.police));
    if (!dans(feuille, cellule)) {
      // The graver finding replaces the lighter one, so a block is never in both lists.
      hors.zone.removeOne(l.bloc);
      hors.feuille.append(l.bloc);
    } else if (!dans(aire, cellule) && !hors.zone.contains(l.bloc)) {
      hors.zone.append(l.bloc);
    }
  }
  return hors;
}

namespace {
// "Le commentaire", "Le commentaire et l'expéditeur", "Le commentaire, l'expéditeur et l'adresse".
QString nommer(const QList<Bloc>& blocs) {
  QStringList noms;
  for (Bloc b : blocs)
    noms << (b == Bloc::Commentaire  ? QStringLiteral("le commentaire")
             : b == Bloc::Expediteur ? QStringLiteral("l'expéditeur")
                                     : QStringLiteral("l'adresse"));
  if (noms.size() > 1) return noms.mid(0, noms.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" et ") + noms.last();
  return noms.value(0);
}
}  // namespace

// Expects at least one block in hors. The verb and the closing pronoun follow the number of
// blocks, and a lone address takes the feminine "elle". When both lists are filled, the second
// part goes without its verb: "Le commentaire sort de la feuille et l'adresse de la zone
// imprimable...".
QString avertissementHorsFeuille(const HorsFeuille& hors) {
  const QString feuille = nommer(hors.feuille), zone = nommer(hors.zone);
  const auto sort = [](const QList<Bloc>& b) { return b.size() > 1 ? QStringLiteral(" sortent") : QStringLiteral(" sort"); };
  const QString deLaZone = QStringLiteral(" de la zone imprimable de l'imprimante");
  QString qui;
  if (zone.isEmpty())
    qui = feuille + sort(hors.feuille) + QStringLiteral(" de la feuille");
  else if (feuille.isEmpty())
    qui = zone + (hors.zone.size() > 1 ? QStringLiteral(" restent") : QStringLiteral(" reste")) +
          QStringLiteral(" sur la feuille mais") + sort(hors.zone) + deLaZone;
  else
    qui = feuille + sort(hors.feuille) + QStringLiteral(" de la feuille et ") + zone + deLaZone;
  if (!qui.isEmpty()) qui[0] = qui[0].toUpper();
  const qsizetype n = hors.feuille.size() + hors.zone.size();
  // Used only when n is 1, where it is the single block of whichever list is filled.
  const Bloc seul = hors.feuille.isEmpty() ? hors.zone.value(0) : hors.feuille.value(0);
  return qui + QStringLiteral(" avec ce format d'enveloppe et cette position : ") +
         (n > 1                      ? QStringLiteral("ils ne seront pas imprimés en entier.")
          : seul == Bloc::Adresse ? QStringLiteral("elle ne sera pas imprimée en entier.")
                                  : QStringLiteral("il ne sera pas imprimé en entier.")) +
         QStringLiteral("\nVoulez-vous imprimer quand même ?");
}

bool commentaireImprime(const QString& commentaire, bool multiple, bool sansCommentaireMultiple) {
  return !commentaire.isEmpty() && (!multiple || !sansCommentaireMultiple);
}

}  // namespace enveloppe
