#pragma once
// The lines of a printed PDF page as pdftotext -bbox reads them: text and box in millimetres
// from the page's top-left corner.
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>

struct LignePdf {
  QString texte;
  QRectF boite;  // mm
};

// Words of the same top (within 0.2 mm) and close together, joined left to right with one blank.
inline QList<LignePdf> lignesPdf(const QString& fichier) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fichier, QStringLiteral("-")});
  if (!p.waitForFinished(30000)) return {};
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression mot(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  constexpr double mm = 25.4 / 72.0;
  QList<LignePdf> lignes;
  for (auto it = mot.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    const QRectF b(QPointF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm),
                   QPointF(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm));
    QString t = m.captured(5);
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    bool place = false;
    for (LignePdf& l : lignes)
      if (qAbs(l.boite.top() - b.top()) < 0.2 && b.left() >= l.boite.right() - 0.01 && b.left() - l.boite.right() < 2.5) {
        l.texte += QLatin1Char(' ') + t;
        l.boite = l.boite.united(b);
        place = true;
        break;
      }
    if (!place) lignes.append({t, b});
  }
  return lignes;
}

inline const LignePdf* lignePdf(const QList<LignePdf>& lignes, const QString& texte) {
  for (const LignePdf& l : lignes)
    if (l.texte == texte) return &l;
  return nullptr;
}
