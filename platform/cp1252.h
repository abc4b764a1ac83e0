#pragma once
// Windows-1252 text files, as the Windows programs wrote them (CR LF lines).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

namespace cp1252 {

QString decoder(const QByteArray& octets);
// Characters that Windows-1252 cannot hold become "?", as the Windows conversion did.
QByteArray encoder(const QString& texte);
bool representable(const QString& texte);

// How much a file of each kind can hold: a larger one is damaged, and is read no further.
inline constexpr qint64 kLimiteChemin = 16 * 1024;            // one path (a few thousand bytes)
inline constexpr qint64 kLimiteReglages = 64 * 1024;          // a settings file of a few lines
inline constexpr qint64 kLimiteListe = 1024 * 1024;           // titles, name days, notes
inline constexpr qint64 kLimiteCodesPostaux = 16 * 1024 * 1024;  // the postal codes of France
inline constexpr qint64 kLimiteNotes = 4 * 1024 * 1024;       // the three sticky notes
inline constexpr qint64 kLimiteContacts = 1024LL * 1024 * 1024;  // Contact.txt: every contact
inline constexpr qsizetype kLigneListe = 1024;                // one line of a list

enum class Lecture { Lu, Absent, Illisible, Endommage };

// Opens a regular file for reading, without waiting: a pipe, a device or a folder (also behind a
// link) is refused as unreadable. The descriptor (the caller closes it), or -1 with etat and erreur
// set; taille receives the size the file gives.
// forme, when given, says what stands there in the words of the text files (below).
enum class Forme;
int ouvrirOrdinaire(const QString& chemin, Lecture* etat = nullptr, QString* erreur = nullptr,
                    qint64* taille = nullptr, Forme* forme = nullptr);
// The same into f (read-only, closed with f), for a reader that reads or maps the file itself.
bool ouvrir(QFile& f, const QString& chemin, Lecture* etat = nullptr, QString* erreur = nullptr);
// The file's bytes; nullopt when it is missing, cannot be read (not a regular file) or holds more
// than limite bytes (etat, when given, says which). Memory follows the file's size, not limite.
std::optional<QByteArray> lireOctets(const QString& chemin, qint64 limite, Lecture* etat = nullptr,
                                     QString* erreur = nullptr);
// Whole file in Windows-1252; nullopt as lireOctets.
std::optional<QString> lireFichier(const QString& chemin, qint64 limite, Lecture* etat = nullptr);
// The file's lines, without their CR LF (a lone LF also ends a line); a line longer than
// longueurLigne makes the file damaged as well.
std::optional<QStringList> lireLignes(const QString& chemin, qint64 limite, qsizetype longueurLigne = kLigneListe,
                                      Lecture* etat = nullptr);
// Where a rewrite of chemin lands: the file itself, or the regular file its links lead to (so the
// link stays and the file it names is replaced whole beside itself). nullopt, with the reason in
// erreur, when that is not a regular file (a device, a pipe, a folder): it is never replaced.
std::optional<QString> cibleEcriture(const QString& chemin, QString* erreur = nullptr);
// A file replaced whole: its new bytes go into a temporary file beside it (".<name>.ecriture-XXXXXX",
// locked while it is written), which takes the file's place in one rename only once every byte is
// on the disk (each write's result, then fsync and close, checked), keeping the file's permissions;
// the folder is then flushed. Any failure before the rename leaves the file byte for byte as it
// was, removes the temporary file and gives the reason in French (erreurs::texteSysteme).
// Temporary files that a stopped or failed write of the same file left are cleared first.
class Remplacement {
 public:
  explicit Remplacement(const QString& chemin);
  ~Remplacement();  // cancels whatever was not committed
  Remplacement(const Remplacement&) = delete;
  Remplacement& operator=(const Remplacement&) = delete;

  bool ouvert() const { return fd_ >= 0; }
  // Every byte, or false (the write is then cancelled).
  bool ecrire(const char* octets, qint64 taille);
  bool ecrire(const QByteArray& octets) { return ecrire(octets.constData(), octets.size()); }
  // Puts the file in place. False when anything failed, with the reason; the old file is then
  // as it was, unless the only failure was flushing the folder after the rename.
  bool valider();
  void annuler();
  // Stops the write with a reason of the caller's (a source that could not be read).
  void echouer(const QString& raison);
  QString erreur() const { return erreur_; }

 private:
  bool echec(int numero);
  QString cible_, temporaire_;
  int fd_ = -1;
  bool valide_ = false;
  QString erreur_;
};

// Rewrites the file whole (see Remplacement); false when it failed or when it is not a regular
// file (see cibleEcriture), with the reason in erreur when given.
bool ecrireFichier(const QString& chemin, const QString& texte, QString* erreur = nullptr);
// The same for bytes already encoded.
bool ecrireOctets(const QString& chemin, const QByteArray& octets, QString* erreur = nullptr);
// Each line followed by CR LF.
bool ecrireLignes(const QString& chemin, const QStringList& lignes, QString* erreur = nullptr);
// Copies a file of any size over cible the same way (the database to another folder).
bool copierFichier(const QString& source, const QString& cible, QString* erreur = nullptr);
// Removes the temporary files of writes that were stopped (a crash, a power cut) in that folder:
// only names of this writer's form, regular files of this user, that no write holds now.
void nettoyerEcritures(const QString& dossier);

namespace script {
// The step of the writer at which a test makes it fail.
enum class Etape {
  Ecriture,         // the rang-th write call writes half of its bytes, every later one fails
  Synchronisation,  // the fsync of the temporary file
  Fermeture,        // its close
  Dossier,          // the fsync of the folder after the rename
};
// Until reparer(), every replacement fails at that step with that error number.
void panne(Etape etape, int numero, int rang = 1);
void reparer();
// The same for as long as it lives.
class Panne {
 public:
  Panne(Etape etape, int numero, int rang = 1) { panne(etape, numero, rang); }
  ~Panne() { reparer(); }
  Panne(const Panne&) = delete;
  Panne& operator=(const Panne&) = delete;
};
}  // namespace script

// The UTF-8 byte-order mark that marks every file this system writes in UTF-8.
inline constexpr char marqueUtf8[] = "\xEF\xBB\xBF";

// Files with a Windows format (Contact.txt): Windows-1252 when every character fits, so that a
// Windows installation reads them unchanged, else UTF-8 behind the mark. Read back: the mark
// says UTF-8, no mark Windows-1252.
// utf8: a file read as UTF-8 is written back so, whatever it holds now.
QByteArray encoderMarque(const QString& texte, bool utf8 = false);
QString decoderMarque(const QByteArray& octets);

// Texts that may also come from a Linux tool (a path in CheminData.cfg, the notes of
// Memorette.txt). Read: the mark says UTF-8; an unmarked file (from elsewhere) is guessed, UTF-8
// when its bytes are valid UTF-8, else Windows-1252. Written: Windows-1252 when every character
// fits and the guess would read the bytes back as typed, else UTF-8 behind the mark, so that what
// was typed ("Ã©tÃ©" included) reads back as typed.
QString decoderAuto(const QByteArray& octets);
QByteArray encoderAuto(const QString& texte);
// The files that hold a path (CheminData.cfg, Cheminbase.cfg), whole, in those encodings;
// nullopt as lireOctets with kLimiteChemin.
std::optional<QString> lireFichierChemin(const QString& chemin, Lecture* etat = nullptr);
bool ecrireFichierChemin(const QString& chemin, const QString& texte, QString* erreur = nullptr);

// ---- A text file in its own form: Windows-1252, or UTF-8 behind the mark.
// What stands at a text file's path, as far as its reader is concerned.
enum class Forme {
  Texte,         // a text of its own form, read
  Absent,        // nothing there (and no link)
  Vide,          // no byte at all
  Endommage,     // binary bytes, UTF-16, invalid UTF-8 behind the mark, larger than its kind can be
  Interdit,      // this user may not read it (or may not open a folder on its way)
  PasUnFichier,  // a folder, a pipe, a device (also behind a link)
  LienMort,      // a link that leads to no file (its target missing, or a loop of links)
};
struct TexteLu {
  Forme forme = Forme::Absent;
  QString texte;     // the text, decoded, when forme is Texte
  QByteArray octets; // the file's bytes as read (Texte, and Endommage when they were read)
  bool utf8 = false; // behind the UTF-8 mark
  QString detail;    // the system's words for a failure, when there are some
  bool lu() const { return forme == Forme::Texte; }
};
// Whether bytes read whole are a text of its own form: Windows-1252 without a control character
// other than tab, CR and LF (a NUL, binary bytes, UTF-16 are not), or the UTF-8 mark followed by
// valid UTF-8 holding no such character. Empty bytes are Vide. texte receives the decoded text.
Forme formeTexte(const QByteArray& octets, QString* texte = nullptr, bool* utf8 = nullptr);
// Reads a text file that must be of its own form, no larger than limite bytes (larger: Endommage).
// Never waits on a pipe and never opens a device.
TexteLu lireTexte(const QString& chemin, qint64 limite);

}  // namespace cp1252
