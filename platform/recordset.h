#pragma once
// The thin recordset layer that stands where the Windows forms had their data controls:
// a connection holds a database file and a record source (a table name or a select text),
// a current row, and reads and writes columns by position or by name.
//
// Database files are SQLite files; a file written by the Windows Jet engine is recognised by
// its header and opened read-only. Values from outside the code are always bound parameters.
//
// Yes/No columns read as bool (any non-zero is True) and are written as 1/0; DATE columns
// are stored as ISO-8601 dates and read as QDate. Null stays Null.
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

#include "platform/verrou.h"

// The engine's error, with the Jet numbers that callers test.
class ErreurBase : public std::runtime_error {
 public:
  enum : int {
    ElementAbsent = 3265,       // column position or name the source does not have
    AucunEnregistrement = 3021,  // no current row
    SansEdition = 3020,          // assignment or save without beginning a row or an edit
    FichierIntrouvable = 3024,
    EnregistrementSupprime = 3167,
    Verrouille = 3218,
    LectureSeule = 3027,
    FormatInconnu = 3343,
    Requete = 3000,
    Endommage = 3049,           // damaged or not a database
    DisquePlein = 3026,
    TableAbsente = 3078,
    EntreeSortie = 3043,        // disk or network error
    DonneesModifiees = 3197,    // the row changed since it was read (another user)
    ReparationEnCours = 3045,   // the maintenance tool holds the database
    BaseDeplacee = 3044,        // the open file, or its folder, was moved, renamed or removed
  };
  // Whose words the text is: ours (French, told as it is), the engine's (English: the user reads
  // what its result code means instead), or the lines of the engine's integrity check.
  enum class Origine { Nous, Moteur, Verification };
  // texte: our own words, shown to the user as the detail.
  ErreurBase(int numero, const QString& texte) : std::runtime_error(texte.toStdString()), numero_(numero), texte_(texte) {}
  // An engine's failure: code is SQLite's (extended) result code, 0 when it gave none.
  static ErreurBase duMoteur(int numero, int code, const QString& texte);
  // PRAGMA quick_check or integrity_check refused the file: its lines, as it gave them.
  static ErreurBase verification(const QStringList& defauts);
  int numero() const { return numero_; }
  QString texte() const { return texte_; }
  Origine origine() const { return origine_; }
  int code() const { return code_; }
  // The number that stands for an SQLite error (busy, read-only, damaged, full, missing table…).
  static int numeroDe(const class QSqlError& e);
  // The engine's error as thrown: its number, its result code and its own text (Qt's words left out).
  static ErreurBase depuis(const class QSqlError& e);

 private:
  int numero_;
  QString texte_;
  Origine origine_ = Origine::Nous;
  int code_ = 0;
};

class Connexion {
 public:
  Connexion();
  ~Connexion();
  Connexion(const Connexion&) = delete;
  Connexion& operator=(const Connexion&) = delete;

  // DatabaseName: closes what was open; the file is opened by the next refresh.
  void setFichier(const QString& chemin);
  QString fichier() const { return fichier_; }
  // RecordSource: a table name, or a select text whose "?" take the parameters in order.
  void setSource(const QString& source, const QVariantList& parametres = {});
  QString source() const { return source_; }
  // Opens the file when needed (shared), runs the source, makes the first row current.
  void refresh();
  // setSource + refresh.
  void ouvrir(const QString& source, const QVariantList& parametres = {}) {
    setSource(source, parametres);
    refresh();
  }
  void fermer();  // errors ignored
  bool estOuverte() const;
  bool lectureSeule() const { return jet_; }
  // False when nothing can be written to the file: a Jet file, or a file or folder that the
  // user may not write to (such a file is opened read-only). Known once the file is open.
  bool modifiable() const { return !jet_ && !protege_; }
  // The wait for another program's lock before a statement gives up (5 s; shorter in tests).
  // Opening Contact.mdb waits as long for a repair under way.
  static void setAttenteVerrou(int millisecondes);
  // In a window the wait is shorter, with the wait pointer, so that the user is not left facing
  // a frozen window: then the same "locked" error.
  static constexpr int kAttenteFenetre = 2500;
  // The maintenance tool holds the marker of Contact.mdb itself: its connections take none.
  void setSansMarque() { sansMarque_ = true; }

  int nombre() const { return static_cast<int>(keyed_ ? cles_.size() : lignes_.size()); }
  bool eof() const { return pos_ >= nombre(); }
  bool bof() const { return pos_ < 0 || nombre() == 0; }
  bool aLigneCourante() const { return !supprime_ && pos_ >= 0 && pos_ < nombre(); }
  int position() const { return pos_; }
  void premier();
  void suivant();
  void precedent();
  void dernier();
  // Makes the row with this key current; false (and no current row) when it is not in the set.
  bool allerA(qint64 cle);

  int nombreColonnes() const { return colonnes_.size(); }
  QStringList colonnes() const { return colonnes_; }
  int indexColonne(const QString& nom) const;  // -1 when absent; case ignored

  QVariant valeur(int pos) const;
  QVariant valeur(const QString& nom) const { return valeur(indexOuErreur(nom)); }
  // Null reads as empty text / False.
  QString texte(int pos) const { return valeur(pos).toString(); }
  QString texte(const QString& nom) const { return valeur(nom).toString(); }
  bool booleen(int pos) const { return versBooleen(valeur(pos)); }
  qint64 cle() const;  // key of the current row (keyed sources)

  void ajouter();       // AddNew: the new row's key is known at once
  qint64 cleNouvelle() const { return cleNouvelle_; }
  void editer();        // Edit
  void modifier(int pos, const QVariant& v);
  void modifier(const QString& nom, const QVariant& v) { modifier(indexOuErreur(nom), v); }
  void enregistrer();   // Update; a saved new row becomes the current row
  void annulerModification();  // CancelUpdate
  bool enEdition() const { return mode_ != Mode::Aucun; }
  void supprimer();     // Delete: the current row is gone until the next move

  // Direct statements on the same file (fast paths, loops, upkeep over many rows).
  QSqlQuery requete(const QString& sql, const QVariantList& parametres = {});
  // After a loop of next() over such a query: the engine's error when the loop ended on a row it
  // could not read (a damaged file) rather than after the last row.
  static void finLecture(const QSqlQuery& q);
  // next() that tells that stop too: false after the last row, the engine's error on a row it could
  // not read. For every loop or single fetch over such a query.
  static bool suivante(QSqlQuery& q);
  // For a row that its key no longer finds: Endommage when the pages of this table (the
  // source's own when none is named) do not hold together, so that damage is never told as a
  // row deleted by another user meanwhile (a leaf whose cells are garbled reads without an error,
  // its keys missing).
  void verifierTable(const QString& table = {}) const;
  void executer(const QString& sql, const QVariantList& parametres = {}) { requete(sql, parametres); }
  void commencer();
  void valider();
  void annuler();
  QSqlDatabase base();

  // Endommage (the reason in the detail) when the file is not whole: empty, a size that is not a
  // whole number of its pages (SQLite reads a cut last page as zeros), or pages, rows or
  // constraints that PRAGMA quick_check refuses (ErreurBase::verification). A Jet file's reader
  // checks its own pages. A file cut by whole pages fails as it is opened, told as cut.
  void verifierFichier();
  // The first part of it alone: Endommage when the file is empty or cut short.
  void verifierTaille();

  static bool versBooleen(const QVariant& v);
  // What a statement is given for a value: Yes/No as 1/0, a text that is empty (even a null
  // QString) as the empty text; only an invalid QVariant writes Null.
  static QVariant pourLier(const QVariant& v);
  // A date value, an ISO text or a French d/m/yyyy text; an invalid date otherwise.
  static QDate versDate(const QVariant& v);

 private:
  enum class Mode { Aucun, Ajout, Edition };
  void ouvrirBase();
  void exigerOuverte();
  // Closes the file, keeping the source and the current row.
  void fermerBase();
  // The engine's error as thrown; a file moved away is opened again by its name at the next use.
  [[noreturn]] void echouer(const QSqlError& e);
  int indexOuErreur(const QString& nom) const;
  const QVariantList& ligneCourante() const;
  QVariant lire(int pos, const QVariant& brut) const;
  QVariant ecrire(int pos, const QVariant& v) const;
  void chargerLignes(int depuis) const;
  void reinitialiser();

  QString nomConnexion_;
  QString fichier_;
  QString source_;
  QVariantList parametres_;
  bool ouverte_ = false;
  bool jet_ = false;
  bool protege_ = false;
  bool rouvrir_ = false;  // the file was moved while open: opened again by its name at the next use
  verrou::Verrou verrou_;  // Contact.mdb: tells the maintenance tool that it is in use
  bool sansMarque_ = false;
  QElapsedTimer debutAttente_;  // the wait for a lock under way

  bool keyed_ = false;
  QString table_;
  QString cleColonne_;
  QVector<qint64> cles_;
  QList<QVariantList> lignes_;  // materialized sources
  QStringList colonnes_;
  QVector<char> genres_;        // 'b' Boolean, 'd' date, 0 other
  int pos_ = -1;
  bool supprime_ = false;

  mutable QHash<qint64, QVariantList> cache_;
  mutable QVariantList courante_;
  mutable qint64 cleCourante_ = -1;
  mutable bool courantValide_ = false;

  Mode mode_ = Mode::Aucun;
  QHash<int, QVariant> tampon_;
  qint64 cleNouvelle_ = -1;
};
