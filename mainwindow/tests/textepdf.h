#pragma once
// The text of a printed PDF as pdftotext reads it: its lines in order, blank lines dropped,
// runs of blanks as one.
#include <QProcess>
#include <QStringList>

inline QStringList textePdf(const QString& fichier) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichier, QStringLiteral("-")});
  if (!p.waitForFinished(30000)) return {};
  QStringList l;
  for (const QString& s : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (!s.trimmed().isEmpty()) l << s.simplified();
  return l;
}
