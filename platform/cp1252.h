#pragma once
// Windows-1252 text files, as the Windows programs wrote them (CR LF lines).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace cp1252 {

QString decoder(const QByteArray& octets);
// Characters that Windows-1252 cannot hold become "?", as the Windows conversion did.
QByteArray encoder(const QString& texte);
bool representable(const QString& texte);

// Whole file; nullopt when it cannot be read.
std::optional<QString> lireFichier(const QString& chemin);
// The file's lines, without their CR LF (a lone LF also ends a line).
std::optional<QStringList> lireLignes(const QString& chemin);
// Rewrites the file whole through a temporary file; false when it failed.
bool ecrireFichier(const QString& chemin, const QString& texte);
// The same for bytes already encoded; erreur (when given) receives the system's reason.
bool ecrireOctets(const QString& chemin, const QByteArray& octets, QString* erreur = nullptr);
// Each line followed by CR LF.
bool ecrireLignes(const QString& chemin, const QStringList& lignes);

}  // namespace cp1252
