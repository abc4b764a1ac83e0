/*
 * Records a printout page by page as closures measured in twips, then replays them on a QPrinter
 * that leads to a CUPS queue or a PDF file. Beginning a document picks the output, measures the
 * printable area for its resolution and paper, and opens a first empty page. The text methods
 * advance a position and append to the last page; ending the document runs the closures in order
 * and checks how the job was received. The current queue, the PDF name and a reusable PDF printer
 * object live in one state for the whole process, unlocked, which the free functions and the
 * documents share. Measuring and drawing need a begun document and throw ErreurImpression
 * otherwise.
 */
#include "platform/impression.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QUrl>
#include <cups/cups.h>

#include "platform/dialogues.h"

namespace impression {
namespace {
constexpr double kTwipsParPouce = 1440.0;

struct EtatImpression {
  QString courante;  // empty: the system's default printer
  QString pdf;
  int documents = 0;  // documents written since the output was chosen
  // The printer object of the PDF output, kept between documents: making one asks the print
  // system for its printers each time (a multiple printing makes a thousand).
  std::unique_ptr<QPrinter> imprimantePdf;
  QPageLayout miseEnPagePdf;  // its own, for a document that fixes none
};
EtatImpression& etat() {
  static EtatImpression e;
  return e;
}

// Device pixels in one twip: at 600 dots per inch, 600 / 1440 = 0.4167.
double pixelsParTwip(const QPrinter& p) { return p.resolution() / kTwipsParPouce; }

const QString kSansReponse = QStringLiteral(
    "Le système d'impression (CUPS) ne répond pas : vérifiez qu'il est installé et démarré, puis recommencez.");
}  // namespace

QString famillePolice(const QString& nomWindows) {
  const QString n = nomWindows.trimmed();
  if (n.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
      n.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0 ||
      n.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
      n.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0 ||
      n.compare(QLatin1String("Verdana"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Sans");
  if (n.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Serif");
  if (n.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Mono");
  // A name outside the table passes through trimmed, so Qt's own font matching decides what stands
  // for it.
  return n.isEmpty() ? QStringLiteral("Liberation Sans") : n;
}

QFont police(const QString& nomWindows, double taille, bool gras, bool souligne) {
  QFont f(famillePolice(nomWindows));
  // Qt wants a point size above zero; zero or a negative size becomes 10.
  f.setPointSizeF(taille > 0 ? taille : 10);
  // The family alone would lose Arial Black, which maps to the same Liberation Sans as Arial; the
  // weight carries it, and gras has no effect there.
  if (nomWindows.trimmed().compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0)
    f.setWeight(QFont::Black);
  else
    f.setBold(gras);
  f.setUnderline(souligne);
  return f;
}

SensPaysage sensPaysagePpd(QIODevice& ppd) {
  static const QByteArray cle = "*LandscapeOrientation:";
  // Lines end with LF, CR or both; only the start of a line is kept, the keyword and its value.
  QByteArray debut;
  // Gives a direction only when the line kept so far starts with the keyword:
  // "*LandscapeOrientation: Plus90" leaves " Plus90", trimmed to "Plus90". Any other value of the
  // keyword counts as Minus90.
  auto lu = [&]() -> std::optional<SensPaysage> {
    if (!debut.startsWith(cle)) return std::nullopt;
    return debut.mid(cle.size()).trimmed() == "Plus90" ? SensPaysage::Plus90 : SensPaysage::Minus90;
  };
  char c = 0;
  while (ppd.getChar(&c)) {
    if (c == '\n' || c == '\r') {
      // In a CR LF pair the LF finds an empty line, which matches nothing, so both endings work
      // without a special case.
      if (const auto sens = lu()) return *sens;
      debut.clear();
    } else if (debut.size() < 64) {
      debut += c;
    }
  }
  // The last line may end with the file instead of a line end, so it is tested once more here.
  return lu().value_or(SensPaysage::Minus90);
}

SensPaysage sensPaysage(const QString& imprimante) {
  QTemporaryFile ppd;
  if (imprimante.isEmpty() || !ppd.open()) return SensPaysage::Plus90;
  // Blocks for up to 30 seconds (30000 ms) while connecting; commencerAvec comes here only for a
  // landscape page on a queue.
  http_t* h = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
  if (!h) return SensPaysage::Plus90;
  // The name is encoded so that a space or a slash in it stays inside one path segment.
  const QByteArray ressource = "/printers/" + QUrl::toPercentEncoding(imprimante) + ".ppd";
  const http_status_t statut = cupsGetFd(h, ressource.constData(), ppd.handle());
  httpClose(h);
  // CUPS wrote through the same file descriptor, which leaves the offset at the end; without the
  // seek the parser would read nothing.
  if (statut != HTTP_STATUS_OK || !ppd.seek(0)) return SensPaysage::Plus90;
  return sensPaysagePpd(ppd);
}

// With portrait margins left 10, top 20, right 30, bottom 40, Plus90 gives left 40, top 10, right
// 20, bottom 30, and Minus90 gives left 20, top 30, right 40, bottom 10.
QMarginsF margesImprimables(const QMarginsF& portrait, QPageLayout::Orientation orientation, SensPaysage sens) {
  if (orientation == QPageLayout::Portrait) return portrait;
  // Turned a quarter counter-clockwise, the page's top lies along the sheet's left edge and its
  // left along the sheet's bottom; turned clockwise, its top along the sheet's right edge and
  // its left along the sheet's top.
  if (sens == SensPaysage::Plus90) return {portrait.bottom(), portrait.left(), portrait.top(), portrait.right()};
  return {portrait.top(), portrait.right(), portrait.bottom(), portrait.left()};
}

QStringList imprimantes() { return QPrinterInfo::availablePrinterNames(); }

QString imprimanteCourante() {
  if (!etat().courante.isEmpty()) return etat().courante;
  return QPrinterInfo::defaultPrinterName();
}

// Only opens and closes a connection, with a 3-second limit, so a silent server holds the caller
// briefly.
bool systemeRepond() {
  http_t* h = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
  if (!h) return false;
  httpClose(h);
  return true;
}

QString raisonSansImprimante() {
  return systemeRepond() ? QStringLiteral("Aucune imprimante n'est installée.") : kSansReponse;
}

// The order is the rule: choice, default, sole printer. With A and B installed, no default and a
// choice C since removed, the result is empty; with A alone it is A.
QString imprimanteEvidente(const QStringList& installees, const QString& parDefaut, const QString& choisie) {
  if (!choisie.isEmpty() && installees.contains(choisie)) return choisie;
  if (!parDefaut.isEmpty() && installees.contains(parDefaut)) return parDefaut;
  return installees.size() == 1 ? installees.first() : QString();
}

void preparerImprimante(QWidget* parent) {
  if (!etat().pdf.isEmpty()) return;
  const QStringList installees = imprimantes();
  if (installees.isEmpty()) throw ErreurImpression(raisonSansImprimante());
  const QString evidente = imprimanteEvidente(installees, QPrinterInfo::defaultPrinterName(), etat().courante);
  if (!evidente.isEmpty()) {
    // Stored even when it came from the system default, so a later change of that default does not
    // move the rest of the run to another printer.
    etat().courante = evidente;
    return;
  }
  const auto i = dialogues::choisirDansListe(
      QStringLiteral("Aucune imprimante n'est choisie par défaut. Sur quelle imprimante voulez-vous imprimer ?"),
      installees, 0, QStringLiteral("Choix de l'imprimante"), parent);
  if (!i) throw ErreurImpression(QStringLiteral("Aucune imprimante n'a été choisie."));
  etat().courante = installees.at(*i);
}

QString raisonRefus(int statutIpp, const QString& imprimante, const QString& detail) {
  QString t;
  switch (statutIpp) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      t = QStringLiteral("L'imprimante « %1 » refuse les impressions pour le moment : elle a été mise en attente "
                         "dans les réglages des imprimantes.")
              .arg(imprimante);
      break;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
      t = QStringLiteral("L'imprimante « %1 » n'existe plus.").arg(imprimante);
      break;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
      t = QStringLiteral("Vous n'avez pas le droit d'imprimer sur l'imprimante « %1 ».").arg(imprimante);
      break;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      t = kSansReponse;
      break;
    default:
      t = QStringLiteral("Le système d'impression a refusé le document destiné à l'imprimante « %1 ».").arg(imprimante);
  }
  if (!detail.trimmed().isEmpty()) t += QStringLiteral("\n\nDétail : ") + detail.trimmed();
  return t;
}

bool choisirImprimante(const QString& nom) {
  if (nom.isEmpty() || !imprimantes().contains(nom)) return false;
  etat().courante = nom;
  return true;
}

bool imprimanteDisponible() {
  if (!etat().pdf.isEmpty()) return true;
  return !imprimantes().isEmpty();
}

// The count restarts so that "%1" begins at 1 again, and the kept printer object is dropped so
// that the next PDF document starts from a fresh one.
void setSortiePdf(const QString& fichier) {
  etat().pdf = fichier;
  etat().documents = 0;
  etat().imprimantePdf.reset();
}
QString sortiePdf() { return etat().pdf; }

Document::Document() : police_(police(QStringLiteral("Arial"), 10)) {}

Document::~Document() {
  if (etat_ == Etat::Commence) abandonner();
}

QPageSize Document::format() const {
  exigerCommence();
  return imprimante_->pageLayout().pageSize();
}

void Document::commencer(const QString& titre) { commencerAvec(titre, nullptr); }

void Document::commencer(const QString& titre, const Papier& papier) { commencerAvec(titre, &papier); }

void Document::commencerAvec(const QString& titre, const Papier* papier) {
  if (etat_ == Etat::Commence) abandonner();
  // Built in a local and moved into the document near the end: a throw on the way leaves the
  // document not begun.
  std::unique_ptr<QPrinter> p;
  QString nom;
  if (!etat().pdf.isEmpty()) {
    if (etat().imprimantePdf) {
      // Taken out of the shared state while in use, so a second document begun meanwhile makes its
      // own object instead of sharing this one.
      p = std::move(etat().imprimantePdf);
      // Undoes the paper and orientation the previous document may have set on this object.
      p->setPageLayout(etat().miseEnPagePdf);
    } else {
      p = std::make_unique<QPrinter>(QPrinter::HighResolution);
      p->setOutputFormat(QPrinter::PdfFormat);
      // Saved before any paper is applied below, so it stays the object's own layout.
      etat().miseEnPagePdf = p->pageLayout();
    }
    // A name holding "%1" takes the number of each document: one file per job.
    const QString& f = etat().pdf;
    // The number is taken when a document begins: "liste%1.pdf" gives liste1.pdf, then liste2.pdf.
    p->setOutputFileName(f.contains(QLatin1String("%1")) ? f.arg(++etat().documents) : f);
  } else {
    p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QStringList installees = imprimantes();
    if (installees.isEmpty()) throw ErreurImpression(raisonSansImprimante());
    nom = imprimanteEvidente(installees, QPrinterInfo::defaultPrinterName(), etat().courante);
    if (nom.isEmpty())
      throw ErreurImpression(QStringLiteral("Aucune imprimante n'est choisie par défaut : choisissez-en une."));
    p->setOutputFormat(QPrinter::NativeFormat);
    p->setPrinterName(nom);
    if (!p->isValid()) throw ErreurImpression(QStringLiteral("L'imprimante « %1 » n'est pas disponible.").arg(nom));
    // The queue's own paper where the document fixes none.
    if (!papier) {
      const QPageSize defaut = QPrinterInfo::printerInfo(nom).defaultPageSize();
      if (defaut.isValid()) p->setPageSize(defaut);
    }
  }
  if (papier) {
    p->setPageSize(papier->taille);
    p->setPageOrientation(papier->orientation);
  }
  // From here on an empty name means PDF output; terminer and rendreImprimante test it.
  nomImprimante_ = nom;
  p->setDocName(titre);
  QRectF zone;
  coinZone_ = QPointF();
  if (nom.isEmpty()) {
    // The painter starts at the printable area's corner.
    p->setFullPage(false);
    zone = p->pageLayout().paintRectPixels(p->resolution());
  } else {
    // The printable area of this queue for this paper, not the margins the printer object took
    // from the default printer when it was made: the page is addressed whole and shifted here.
    p->setFullPage(true);
    const QPageLayout l = p->pageLayout();
    // The PPD is fetched for a landscape page only; margesImprimables returns portrait margins
    // unchanged, so the direction does not matter there.
    const QMarginsF m = margesImprimables(l.minimumMargins(), l.orientation(),
                                          l.orientation() == QPageLayout::Landscape ? sensPaysage(nom)
                                                                                   : SensPaysage::Plus90);
    const double parPoint = p->resolution() / 72.0;
    const QPageLayout::Unit u = l.units();
    // A temporary layout serves as a unit converter, from the layout's own unit to points. A
    // margin of 18 points at 600 dots per inch then takes 18 × 600 / 72 = 150 pixels off the
    // sheet.
    const QMarginsF pts = QPageLayout(l.pageSize(), l.orientation(), m, u).margins(QPageLayout::Point);
    zone = QRectF(l.fullRectPixels(p->resolution()))
               .marginsRemoved(QMarginsF(pts.left() * parPoint, pts.top() * parPoint, pts.right() * parPoint,
                                         pts.bottom() * parPoint));
    coinZone_ = zone.topLeft();
  }
  imprimante_ = std::move(p);
  titre_ = titre;
  pixelsParTwip_ = pixelsParTwip(*imprimante_);
  // An area 4800 pixels wide at 600 dots per inch gives 4800 / 0.4167 = 11520 twips.
  largeurPage_ = zone.width() / pixelsParTwip_;
  hauteurPage_ = zone.height() / pixelsParTwip_;
  // Held as QRectF, whose right() is left plus width; QRect's right() is one pixel less and would
  // skew the margins.
  const QRectF feuille = imprimante_->pageLayout().fullRectPixels(imprimante_->resolution());
  margesFeuille_ = QMarginsF(zone.left() - feuille.left(), zone.top() - feuille.top(), feuille.right() - zone.right(),
                             feuille.bottom() - zone.bottom()) /
                   pixelsParTwip_;
  // Must come before setPolice: metrics left from an earlier printer would make it return early
  // for an unchanged font and keep the wrong measures.
  metriques_.reset();
  setPolice(police(QStringLiteral("Arial"), 10));
  origineX_ = x_ = y_ = 0;
  pages_.clear();
  // A begun document has at least one page, which the pages_.last() calls rely on.
  pages_.append(QList<Operation>());
  etat_ = Etat::Commence;
}

// Also guards imprimante_, which is null before a document begins and after it is ended or
// abandoned.
void Document::exigerCommence() const {
  if (etat_ != Etat::Commence) throw ErreurImpression(QStringLiteral("Aucune impression n'est en cours."));
}

double Document::largeurPage() const {
  exigerCommence();
  return largeurPage_;
}

double Document::hauteurPage() const {
  exigerCommence();
  return hauteurPage_;
}

QMarginsF Document::margesFeuille() const {
  exigerCommence();
  return margesFeuille_;
}

// Returns x to the new origin but leaves y alone; the origin also holds across page breaks.
void Document::setOrigineGauche(double twips) {
  exigerCommence();
  origineX_ = twips;
  x_ = 0;
}

void Document::setPolice(const QFont& f) {
  if (metriques_ && f == police_) return;
  police_ = f;
  metriques_.reset();
}

// Built on first use after a font change and measured on the printer, so results are in its
// pixels. Needs imprimante_; callers check the state first.
const QFontMetricsF& Document::metriques() const {
  if (!metriques_) metriques_.emplace(police_, imprimante_.get());
  return *metriques_;
}

double Document::hauteurLigne() const {
  exigerCommence();
  return metriques().height() / pixelsParTwip_;
}

double Document::largeurTexte(const QString& texte) const {
  exigerCommence();
  return metriques().horizontalAdvance(texte) / pixelsParTwip_;
}

void Document::placerTexte(const QString& texte) {
  const double h = hauteurLigne();
  // With a page of 15000 twips and lines of 240, a line at 14760 ends exactly at the bottom and
  // stays, one at 14800 moves on. The test on y_ keeps a line taller than the page from leaving a
  // blank page before it.
  if (y_ > 0 && y_ + h > hauteurPage()) nouvellePage();
  if (texte.isEmpty()) return;
  const QFont f = police_;
  // Read after the possible page break, which resets both x_ and y_.
  const double gauche = origineX_ + x_;
  const double haut = y_;
  const double ascendante = metriques().ascent();  // the document is drawn on this printer
  // Everything is captured by value, since font and position will have changed by the replay. The
  // ascent is already in pixels, so only the twips are multiplied; it is added because drawText
  // places the baseline, not the top.
  pages_.last().append([f, gauche, haut, ascendante, texte](QPainter& p, double ppt) {
    p.setFont(f);
    p.drawText(QPointF(gauche * ppt, haut * ppt + ascendante), texte);
  });
}

void Document::imprimerLigne(const QString& texte) {
  exigerCommence();
  placerTexte(texte);
  // May carry y_ past the bottom; the page turns only when the next text is placed, so a last line
  // that just fits adds no empty page.
  y_ += hauteurLigne();
  x_ = 0;
}

// Nothing wraps at the right edge: x_ simply grows by the text's width.
void Document::imprimerTexte(const QString& texte) {
  exigerCommence();
  placerTexte(texte);
  x_ += largeurTexte(texte);
}

void Document::nouvellePage() {
  exigerCommence();
  pages_.append(QList<Operation>());
  x_ = 0;
  y_ = 0;
}

// Zero before the first document and once one is ended or abandoned, so it must be read before
// terminer.
int Document::nombrePages() const { return static_cast<int>(pages_.size()); }

// The closure runs later, inside terminer; whatever it refers to must live until then.
void Document::dessiner(Operation operation) {
  exigerCommence();
  pages_.last().append(std::move(operation));
}

void Document::terminer() {
  exigerCommence();
  QPainter p;
  if (!p.begin(imprimante_.get())) {
    abandonner();
    throw ErreurImpression(QStringLiteral("L'imprimante a refusé le document."));
  }
  const double ppt = pixelsParTwip_;
  for (qsizetype i = 0; i < pages_.size(); ++i) {
    // The painter's begin already opens the first page, so newPage is asked for from the second
    // one on.
    if (i > 0 && !imprimante_->newPage()) {
      // The painter must let go of the printer before abandonner stores or destroys it.
      p.end();
      abandonner();
      throw ErreurImpression(QStringLiteral("L'imprimante a refusé le document."));
    }
    // Reset for each page so that the corner's shift is applied once and does not add up.
    p.resetTransform();
    p.translate(coinZone_);
    p.setPen(Qt::black);
    for (const Operation& op : pages_.at(i)) {
      // Saved and restored around each operation, so a font, pen or transform set by one does not
      // reach the next, and each starts with the black pen.
      p.save();
      op(p, ppt);
      p.restore();
    }
  }
  // The job goes to the print system when the painter ends; CUPS tells there whether the
  // queue took it.
  const bool fin = p.end();
  // Read right after the painter ends, before another CUPS call can replace the last error. A PDF
  // sends no job, so its status is taken as good.
  const ipp_status_t statut = nomImprimante_.isEmpty() ? IPP_STATUS_OK : cupsLastError();
  const QString detail = nomImprimante_.isEmpty() ? QString() : QString::fromUtf8(cupsLastErrorString());
  const QString nom = nomImprimante_;
  const bool pdf = nom.isEmpty();
  pages_.clear();
  rendreImprimante();
  // Statuses up to this one are IPP's successful ones, some with a remark; only those above it are
  // refusals.
  if (statut > IPP_STATUS_OK_EVENTS_COMPLETE) {
    etat_ = Etat::Abandonne;
    throw ErreurImpression(raisonRefus(statut, nom, detail));
  }
  // For a PDF the painter's result is what tells of a failed write, as no CUPS status exists for
  // it.
  if (!fin && pdf) {
    etat_ = Etat::Abandonne;
    throw ErreurImpression(QStringLiteral("Le fichier PDF n'a pas pu être écrit."));
  }
  etat_ = Etat::Termine;
}

void Document::rendreImprimante() {
  // Kept only for a PDF document while a PDF output is still chosen and the application is alive;
  // otherwise the object is destroyed below.
  if (imprimante_ && nomImprimante_.isEmpty() && !etat().pdf.isEmpty() && !QCoreApplication::closingDown()) {
    // The static makes the cleanup register once, however many documents come through.
    static const bool nettoyage = [] {
      // Gone before the application: a printer object cannot outlive it.
      qAddPostRoutine([] { etat().imprimantePdf.reset(); });
      return true;
    }();
    Q_UNUSED(nettoyage);
    etat().imprimantePdf = std::move(imprimante_);
    return;
  }
  imprimante_.reset();
}

// Harmless when called again or on an ended document: the printer is already gone, and only a
// begun document changes state.
void Document::abandonner() {
  pages_.clear();
  rendreImprimante();
  if (etat_ == Etat::Commence) etat_ = Etat::Abandonne;
}

}  // namespace impression
