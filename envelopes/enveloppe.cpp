/*
 * Prints the envelope shown in the window and holds the rules for envelope sizes.
 * ImprimerEnveloppe gathers texts and settings into an Entree, has the lines laid out with the
 * printer document's own measures, asks before printing anything that would be cut, then draws.
 * Layout works in millimetres and the document in twips, so values are converted at each crossing.
 * The size functions list the formats, read a typed measure and refuse sizes that do not fit A4.
 */
#include "envelopes/enveloppe.h"

#include <QAction>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include "common/globals.h"
#include "envelopes/disposition.h"
#include "envelopes/frmplivane.h"
#include "envelopes/options.h"
#include "platform/dialogues.h"
#include "platform/impression.h"
#include "platform/widgets.h"

namespace {
// 1440 twips to the inch, 25.4 mm to the inch: about 56.7 twips per millimetre.
constexpr double kTwipsParMm = 1440.0 / 25.4;

// The lines a block label shows; an empty caption gives none.
QStringList lignes(const Etiquette_Tesk* etiquette) {
  // Empty lines inside the caption are kept, since they take up height in the layout.
  const QString t = etiquette->caption();
  if (t.isEmpty()) return {};
  return t.split(QLatin1Char('\n'));
}
}  // namespace

namespace enveloppe {
Entree entreeFenetre(const FrmPlivane& p, const QString& commentaire) {
  Entree e = entreeCourante();
  e.lignesE = lignes(p.EtqE);
  e.lignesA = lignes(p.EtqA);
  e.paysA = p.PaysA != 0;
  e.commentaire = commentaire;
  e.commentaireGras = p.mnuG->isChecked();
  e.commentaireSouligne = p.mnus->isChecked();
  return e;
}
}  // namespace enveloppe

// True only once the document is finished. A missing setting, a refusal at the warning or a
// printing error gives false and leaves the comment in place for another try.
bool ImprimerEnveloppe(FrmPlivane& p) {
  using namespace plivane;
  // 0 stands for a setting not chosen yet; origine would treat it as an ordinary value.
  if (Orientation == 0 || BordImprime == 0 || PositionEnveloppe == 0) {
    dialogues::information(QStringLiteral("Vous devez d'abord utiliser le menu 'Configurer l'impression' !"), {}, &p);
    return false;
  }
  const bool avecCommentaire =
      enveloppe::commentaireImprime(CommentaireEnveloppe, ImpressionMultiple == 1, g::IntComMult == 1);
  const enveloppe::Entree e = enveloppe::entreeFenetre(p, avecCommentaire ? CommentaireEnveloppe : QString());
  // A name no installed printer has leaves the printer in use.
  impression::choisirImprimante(Imprimante);
  try {
    // No default printer and several installed: the user picks one.
    impression::preparerImprimante(&p);
    impression::Document doc;
    doc.commencer(QStringLiteral("Enveloppe"),
                  {QPageSize(QPageSize::A4), Orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape});
    enveloppe::Mesure m;
    // Measuring changes the document's current font, so each measure sets its own first. The
    // functions hold doc by reference and must not outlive it.
    m.largeur = [&doc](const QFont& f, const QString& t) {
      doc.setPolice(f);
      return doc.largeurTexte(t) / kTwipsParMm;
    };
    m.hauteurLigne = [&doc](const QFont& f) {
      doc.setPolice(f);
      return doc.hauteurLigne() / kTwipsParMm;
    };
    const QPointF o = enveloppe::origine(e);
    const QList<enveloppe::Ligne> lignes = enveloppe::disposer(e, m);
    // Asked once for a whole multiple printing.
    if (!(ImpressionMultiple == 1 && HorsFeuilleAccepte)) {
      const auto hors =
          enveloppe::blocsHorsFeuille(lignes, m, o, QSizeF(doc.largeurPage(), doc.hauteurPage()) / kTwipsParMm,
                                      doc.margesFeuille() / kTwipsParMm);
      if (!hors.vide()) {
        if (!dialogues::question(enveloppe::avertissementHorsFeuille(hors), {}, &p)) {
          // The document was begun in order to measure, so it has to be dropped before leaving.
          doc.abandonner();
          return false;
        }
        // Remembered during a multiple printing only; a single envelope resets it to false and
        // asks each time.
        HorsFeuilleAccepte = ImpressionMultiple == 1;
      }
    }
    for (const enveloppe::Ligne& l : lignes) {
      if (l.texte.isEmpty()) continue;
      const double x = (o.x() + l.x) * kTwipsParMm, y = (o.y() + l.y) * kTwipsParMm;
      doc.dessiner([l, x, y](QPainter& peintre, double ppt) {
        peintre.setFont(l.police);
        const QFontMetricsF fm(l.police, peintre.device());
        // drawText places the baseline, while y is the top of the cell: the ascent makes up the
        // difference.
        peintre.drawText(QPointF(x * ppt, y * ppt + fm.ascent()), l.texte);
      });
    }
    doc.terminer();
  } catch (const impression::ErreurImpression& err) {
    dialogues::information(err.texte() + QStringLiteral("\n\nL'enveloppe n'a pas été imprimée."), {}, &p);
    return false;
  }
  if (avecCommentaire) p.LblCom->show();
  // Reached only after a successful print, even if this envelope left the comment out.
  if (g::AnnCom == 1) {
    CommentaireEnveloppe.clear();
    p.LblCom->hide();
  }
  return true;
}

namespace enveloppe {

const QList<Format>& formats() {
  static const QList<Format> f = {
      {QStringLiteral("C4      (229 x 324 mm)"), 229, 324}, {QStringLiteral("C5      (162 x 229 mm)"), 162, 229},
      {QStringLiteral("C6      (114 x 162 mm)"), 114, 162}, {QStringLiteral("C65     (114 x 229 mm)"), 114, 229},
      {QStringLiteral("DL      (110 x 220 mm)"), 110, 220}, {QStringLiteral("E4      (220 x 310 mm)"), 220, 310},
      {QStringLiteral("E5      (155 x 220 mm)"), 155, 220}, {QStringLiteral("E6      (110 x 155 mm)"), 110, 155},
      {QStringLiteral("Taille personnalisée"), 0, 0},
  };
  return f;
}

// Reads the leading number and ignores the rest: "110,5 mm" gives 110.5. Comma and point both
// serve as decimal sign. Text without a leading number gives 0, which refusTaille rejects.
double lireMillimetres(const QString& texte) {
  const QString t = texte.trimmed();
  qsizetype i = 0;
  QString n;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) n += t[i++];
  while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) n += t[i++];
  if (i < t.size() && (t[i] == QLatin1Char(',') || t[i] == QLatin1Char('.'))) {
    n += QLatin1Char('.');
    ++i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) n += t[i++];
  }
  bool ok = false;
  const double v = n.toDouble(&ok);
  return ok ? v : 0;
}

QString refusTaille(double hauteur, double largeur) {
  // Written as a negation so that a value that is not a number is refused too.
  if (!(hauteur > 0) || !(largeur > 0)) return kTailleVide;
  // The envelope must fit an A4 sheet one way or the other: height 162 by width 229 passes as
  // landscape, 229 by 324 passes neither way.
  const bool paysage = largeur <= 297 && hauteur <= 210;
  const bool portrait = largeur <= 210 && hauteur <= 297;
  if (!paysage && !portrait) return kTailleTropGrande;
  return {};
}

}  // namespace enveloppe
