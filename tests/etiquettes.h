#pragma once
// One check for every form of the program, present and to come: on a shown form, no visible
// label (QLabel, the maker's Etiquette_Tesk) has its text cut by its own width or height or by
// its parent's edge, and none has its text covered by a sibling stacked above it.
//
//   VERIFIER_ETIQUETTES(forme);   // in a QtTest slot, the form shown
//
// etiquettes::defauts(forme) gives the faults found, one line each (empty when none).
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QtTest>

namespace etiquettes {

// Where the label's text is drawn, in the label's own coordinates, and whether it fits.
struct Texte {
  QRect zone;         // the text's rectangle, as aligned in the label
  bool entier = true;  // the whole text fits in the label
};

inline Texte texteDe(const QLabel* l) {
  Texte t;
  const int m = l->margin();
  QRect cr = l->contentsRect().adjusted(m, m, -m, -m);
  const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
  // The indent of a label without frame: half an "x" on the side of its alignment.
  if (l->indent() > 0) {
    if (a & Qt::AlignLeft) cr.setLeft(cr.left() + l->indent());
    if (a & Qt::AlignRight) cr.setRight(cr.right() - l->indent());
    if (a & Qt::AlignTop) cr.setTop(cr.top() + l->indent());
    if (a & Qt::AlignBottom) cr.setBottom(cr.bottom() - l->indent());
  }
  const bool riche = l->textFormat() == Qt::RichText ||
                     (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
  QSize besoin;
  if (riche) {
    QTextDocument d;
    d.setDefaultFont(l->font());
    d.setDocumentMargin(0);
    d.setHtml(l->text());
    if (l->wordWrap()) d.setTextWidth(cr.width());
    besoin = QSize(qCeil(d.idealWidth()), qCeil(d.size().height()));
  } else {
    // Measured from the top left corner: a text centred in a tall rectangle rounds up a pixel.
    const int drapeaux = Qt::AlignLeft | Qt::AlignTop | (l->wordWrap() ? Qt::TextWordWrap : 0) |
                         (l->buddy() ? Qt::TextShowMnemonic : 0);
    const QRect place = l->wordWrap() ? QRect(0, 0, cr.width(), 100000) : QRect(0, 0, 100000, 100000);
    besoin = QFontMetrics(l->font()).boundingRect(place, drapeaux, l->text()).size();
  }
  t.entier = besoin.width() <= cr.width() && besoin.height() <= cr.height();
  t.zone = QStyle::alignedRect(l->layoutDirection(), a, besoin.boundedTo(cr.size()), cr);
  return t;
}

// The part of a sibling that hides what lies under it: all of it for a widget that paints its
// surface (a control, a filled widget, a label with text or picture); the border of a frame
// that paints nothing inside.
inline QRegion couvre(const QWidget* w) {
  const auto* l = qobject_cast<const QLabel*>(w);
  const bool plein = w->autoFillBackground() || qobject_cast<const QAbstractButton*>(w) ||
                     qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                     qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
                     (l && (!l->text().isEmpty() || !l->pixmap().isNull()));
  if (plein) {
    if (l && !l->autoFillBackground() && !l->text().isEmpty())
      return QRegion(texteDe(l).zone.translated(w->pos()));  // a transparent label: only its text
    return QRegion(w->geometry());
  }
  if (const auto* f = qobject_cast<const QFrame*>(w); f && f->frameWidth() > 0)
    return QRegion(w->geometry()).subtracted(QRegion(f->contentsRect().translated(w->pos())));
  return {};
}

inline QString nom(const QWidget* w) {
  return QStringLiteral("%1 \"%2\"").arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                   : w->objectName(),
                                         qobject_cast<const QLabel*>(w) ? qobject_cast<const QLabel*>(w)->text()
                                                                        : QString());
}

inline QStringList defauts(const QWidget* forme) {
  QStringList fautes;
  const QString titre = forme->objectName();
  for (const QLabel* l : forme->findChildren<QLabel*>()) {
    if (l->text().isEmpty() || !l->isVisibleTo(forme) || l->isWindow()) continue;
    const Texte t = texteDe(l);
    if (!t.entier) fautes << QStringLiteral("%1: %2 coupée (%3 x %4)").arg(titre, nom(l)).arg(l->width()).arg(l->height());
    const QRect zone = t.zone.translated(l->pos());
    const QWidget* parent = l->parentWidget();
    if (parent && !parent->rect().contains(zone))
      fautes << QStringLiteral("%1: %2 coupée par le bord de %3").arg(titre, nom(l), parent->objectName());
    if (!parent) continue;
    // Siblings stacked above: those after it among the parent's children.
    const QObjectList freres = parent->children();
    for (qsizetype i = freres.indexOf(const_cast<QLabel*>(l)) + 1; i < freres.size(); ++i) {
      const auto* w = qobject_cast<const QWidget*>(freres.at(i));
      if (!w || w->isWindow() || !w->isVisibleTo(forme)) continue;
      if (couvre(w).intersects(zone))
        fautes << QStringLiteral("%1: %2 couverte par %3").arg(titre, nom(l), nom(w));
    }
  }
  return fautes;
}

}  // namespace etiquettes

#define VERIFIER_ETIQUETTES(forme)                                                  \
  do {                                                                              \
    const QStringList fautes_ = etiquettes::defauts(forme);                         \
    QVERIFY2(fautes_.isEmpty(), qPrintable(fautes_.join(QLatin1Char('\n'))));       \
  } while (false)
