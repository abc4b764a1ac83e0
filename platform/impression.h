#pragma once
// The printer of the programs: one document at a time on the current printer, addressed in
// twips from the top-left corner of the printable area, with the few operations the list and
// envelope printouts use (origin, font, current position, lines, page breaks, end or abort).
//
// Nothing reaches the printer before terminer(): the pages are recorded and replayed at the
// end, so a document that fails or is cancelled half-way leaves no partial printout behind.
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QMarginsF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QIODevice;
class QPainter;
class QPrinter;
class QWidget;

namespace impression {

// A printing that cannot go on: no printer, a printer that refuses the document, a use of a
// document that was not begun. The text is French, for the user.
class ErreurImpression : public std::runtime_error {
 public:
  explicit ErreurImpression(const QString& texte) : std::runtime_error(texte.toStdString()), texte_(texte) {}
  QString texte() const { return texte_; }

 private:
  QString texte_;
};

// The font family that stands here for a Windows font name ("Arial" → "Liberation Sans", ...).
QString famillePolice(const QString& nomWindows);
// A font of that name, size in points, bold and underline.
QFont police(const QString& nomWindows, double taille, bool gras = false, bool souligne = false);

// How the print system turns a landscape page onto the sheet, as the queue's PPD says
// (*LandscapeOrientation): a quarter counter-clockwise (Plus90) or clockwise (Minus90; CUPS
// also turns so a PPD that says "Any" or has no such keyword).
enum class SensPaysage { Plus90, Minus90 };
// The direction a PPD gives, read no further than the keyword (lines of any length).
SensPaysage sensPaysagePpd(QIODevice& ppd);
// The direction of an installed queue, from the PPD the print system gives for it; Plus90 when
// it gives none (a queue without a driver, turned as CUPS turns a page without a PPD).
SensPaysage sensPaysage(const QString& imprimante);

// The margins of the printable area on a page of that orientation, from those of the
// portrait sheet (left, top, right, bottom), as the print system turns a landscape page.
QMarginsF margesImprimables(const QMarginsF& portrait, QPageLayout::Orientation orientation,
                            SensPaysage sens = SensPaysage::Plus90);

// Installed printers (system names) and the one documents go to. The current printer is the
// system's default until a program chooses another one; it stays for the rest of the run.
QStringList imprimantes();
QString imprimanteCourante();
// False (nothing changed) when no installed printer has that name.
bool choisirImprimante(const QString& nom);
// A printer to print on: an installed printer, or a PDF output chosen for the tests.
bool imprimanteDisponible();

// Whether the print system (CUPS) answers at all: with it stopped, no printer is listed
// although some are installed.
bool systemeRepond();
// Why no printer can be used when none is listed: the print system does not answer, or no
// printer is installed ("Aucune imprimante n'est installée.").
QString raisonSansImprimante();
// The printer to use without asking: the one chosen in this run when it is still installed,
// else the default one, else the only one installed. Empty when there is none, or when the
// user must pick among several (no default printer, common on Linux).
QString imprimanteEvidente(const QStringList& installees, const QString& parDefaut, const QString& choisie);
// Settles the printer before anything is asked or laid out: the evident one, else the one the
// user picks in a list (owned by parent), which stays current for the run. Throws
// ErreurImpression with the reason when there is none or the choice was cancelled. Nothing to
// do with a PDF output.
void preparerImprimante(QWidget* parent = nullptr);
// The French reason of a job the print system refused, from its IPP status (the engine's
// text as a detail).
QString raisonRefus(int statutIpp, const QString& imprimante, const QString& detail);

// For the tests and the "print to file" case: every document is written to this PDF file
// instead of a printer (an empty name gives the printer back). A name holding "%1" gives each
// document its own file, numbered from 1 in the order of the jobs.
void setSortiePdf(const QString& fichier);
QString sortiePdf();

class Document {
 public:
  Document();
  ~Document();  // a document neither ended nor aborted is aborted
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The paper of the document begun.
  QPageSize format() const;

  // Takes the current printer (imprimanteEvidente), on the queue's own default paper (A4,
  // Letter, ...). Throws ErreurImpression when there is none.
  void commencer(const QString& titre = QStringLiteral("Contact"));
  // The same on this paper and orientation (this document only: the next one starts again
  // from the printer's own).
  struct Papier {
    QPageSize taille = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
  };
  void commencer(const QString& titre, const Papier& papier);
  bool commence() const { return etat_ == Etat::Commence; }

  // Printable page size, in twips.
  double largeurPage() const;
  double hauteurPage() const;
  // Where that area lies on the sheet: the sheet's edges beyond it, in twips.
  QMarginsF margesFeuille() const;

  // Moves the left origin: x = 0 then lies that many twips right of the printable area's edge.
  void setOrigineGauche(double twips);
  double origineGauche() const { return origineX_; }

  void setPolice(const QFont& f);
  void setPolice(const QString& nomWindows, double taille, bool gras = false, bool souligne = false) {
    setPolice(police(nomWindows, taille, gras, souligne));
  }
  QFont policeCourante() const { return police_; }
  // Height of a line of the current font, in twips.
  double hauteurLigne() const;
  double largeurTexte(const QString& texte) const;

  // Current position, in twips from the origin.
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double twips) { x_ = twips; }
  void setY(double twips) { y_ = twips; }

  // Prints the text at the current position and goes to the start of the next line; a line
  // that would pass the bottom of the page starts the next page.
  void imprimerLigne(const QString& texte);
  void ligneVide() { imprimerLigne(QString()); }
  // Prints the text at the current position and moves right after it (no line change).
  void imprimerTexte(const QString& texte);
  void nouvellePage();
  int nombrePages() const;

  // Anything else, drawn on the current page when the document is sent. The painter works in
  // device pixels from the printable area's top-left corner; multiply twips by pixelsParTwip
  // (fonts in points need no conversion).
  using Operation = std::function<void(QPainter&, double pixelsParTwip)>;
  void dessiner(Operation operation);

  // Sends the document. Throws ErreurImpression when the printer or the print system refuses
  // it (the job's acceptance is checked).
  void terminer();
  // Forgets the document: nothing is printed.
  void abandonner();

 private:
  enum class Etat { Vide, Commence, Termine, Abandonne };
  void exigerCommence() const;
  void commencerAvec(const QString& titre, const Papier* papier);
  const QFontMetricsF& metriques() const;
  void placerTexte(const QString& texte);
  // Done with the printer object: a PDF output keeps it for its next document.
  void rendreImprimante();

  Etat etat_ = Etat::Vide;
  std::unique_ptr<QPrinter> imprimante_;
  QString nomImprimante_;  // empty for a PDF output
  QString titre_;
  QFont police_;
  mutable std::optional<QFontMetricsF> metriques_;  // of police_ on the printer
  double pixelsParTwip_ = 1;
  double largeurPage_ = 0;
  double hauteurPage_ = 0;
  QPointF coinZone_;  // where the printable area's corner lies from the painter's origin, pixels
  QMarginsF margesFeuille_;  // twips
  double origineX_ = 0;
  double x_ = 0;
  double y_ = 0;
  QList<QList<Operation>> pages_;
};

}  // namespace impression
