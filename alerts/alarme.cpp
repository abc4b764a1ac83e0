#include "alerts/alarme.h"

#include <QFileInfo>

#include "platform/cp1252.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"

namespace alarme {

QString fichier() { return systeme::fichierProgramme(QStringLiteral("Alarme.ini")); }

std::optional<Options> lire(const QString& chemin) {
  if (!QFileInfo::exists(chemin)) return std::nullopt;
  const auto v = lignefichier::lire(chemin);
  if (!v) return std::nullopt;
  const bool ancienne = v->size() > 3;
  const int k = ancienne ? 1 : 0;
  return Options{lignefichier::entier(*v, k, 0, 1, 0), lignefichier::entier(*v, k + 1, 0, 1, 0),
                 lignefichier::entier(*v, ancienne ? 4 : 2, 0, 5, 0), ancienne};
}

bool ecrire(const Options& o, QString* detail, const QString& chemin) {
  const QByteArray ligne =
      QStringLiteral("%1,%2,%3\r\n").arg(o.demarrageWindows).arg(o.demarrageProgramme).arg(o.aspectAlerte).toLatin1();
  return cp1252::ecrireOctets(chemin, ligne, detail);
}

}  // namespace alarme
