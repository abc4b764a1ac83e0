#pragma once
// The small files of the envelope window: the default sender Defaut.ini and the link texts
// Liaison.cfg. Both are written whole, atomically, in Windows-1252 with CR LF.
#include <QString>
#include <optional>

class QWidget;

namespace fichiers {

QString FichierDefaut();
QString FichierLiaison();

// Defaut.ini: line 1 the sender's address text, line 2 its postal-code order ("0" code before
// the town, "1" town first). An older form held the address text alone on one line.
enum class FormeDefaut { Absent, Inutilisable, DeuxLignes, UneLigne };
struct LectureDefaut {
  FormeDefaut forme = FormeDefaut::Absent;
  QString texte;  // the sender's address text (empty unless the file is usable)
  int style = 0;
};
// The content as read (nullopt: no file). A text without "$" holds no address: unusable.
LectureDefaut analyserDefaut(const std::optional<QString>& contenu);
// The two lines, each ended by CR LF.
QString contenuDefaut(const QString& texte, int style);
// Writes the file; a failure is told (parent owns the message) and false returned.
bool ecrireDefaut(const QString& texte, int style, QWidget* parent = nullptr);
// Deletes the file (no default sender); a missing file is no error. A file that stays is told
// and false returned.
bool supprimerDefaut(QWidget* parent = nullptr);

// Liaison.cfg: the telephone separator and the postal-code/town link text, each in double
// quotes; a double quote or a control character (tab, line break...) in the link text would
// break the file, and a text longer than liaison::kLongueurMax would be refused when it is read
// back.
bool liaisonAcceptable(const QString& texte);
// Why texte cannot be the link text, naming the character, and that precedent stays in use
// (unless it is a null text); empty when it can.
QString refusLiaison(const QString& texte, const QString& precedent);
// Writes LiaisonTel and LiaisonCPVille; a link text that the file cannot hold is refused with
// the message above, a failed write told; false then, and the file is unchanged.
bool ecrireLiaison(QWidget* parent = nullptr);

}  // namespace fichiers
