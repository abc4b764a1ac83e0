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

// Texts that may come from a Linux tool (a path in CheminData.cfg, the notes of Memorette.txt):
// read as UTF-8 when the bytes are valid UTF-8 (plain ASCII included; a UTF-8 byte-order mark
// dropped), else as Windows-1252; written in Windows-1252 when every character fits, else in
// UTF-8, so that nothing is garbled.
QString decoderAuto(const QByteArray& octets);
QByteArray encoderAuto(const QString& texte);
// The files that hold a path (CheminData.cfg, Cheminbase.cfg), whole, in those encodings.
std::optional<QString> lireFichierChemin(const QString& chemin);
bool ecrireFichierChemin(const QString& chemin, const QString& texte);

}  // namespace cp1252
