#include "platform/impression.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace impression {
namespace {
constexpr double kTwipsParPouce = 1440.0;

struct EtatImpression {
  QString courante;  // empty: the system's default printer
  QString pdf;
  int documents = 0;  // documents written since the output was chosen
};
EtatImpression& etat() {
  static EtatImpression e;
  return e;
}

double pixelsParTwip(const QPrinter& p) { return p.resolution() / kTwipsParPouce; }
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
  return n.isEmpty() ? QStringLiteral("Liberation Sans") : n;
}

QFont police(const QString& nomWindows, double taille, bool gras, bool souligne) {
  QFont f(famillePolice(nomWindows));
  f.setPointSizeF(taille > 0 ? taille : 10);
  if (nomWindows.trimmed().compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0)
    f.setWeight(QFont::Black);
  else
    f.setBold(gras);
  f.setUnderline(souligne);
  return f;
}

QStringList imprimantes() { return QPrinterInfo::availablePrinterNames(); }

QString imprimanteCourante() {
  if (!etat().courante.isEmpty()) return etat().courante;
  return QPrinterInfo::defaultPrinterName();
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

void setSortiePdf(const QString& fichier) {
  etat().pdf = fichier;
  etat().documents = 0;
}
QString sortiePdf() { return etat().pdf; }

Document::Document() : police_(police(QStringLiteral("Arial"), 10)) {}

Document::~Document() {
  if (etat_ == Etat::Commence) abandonner();
}

void Document::commencer(const QString& titre) { commencerAvec(titre, nullptr); }

void Document::commencer(const QString& titre, const Papier& papier) { commencerAvec(titre, &papier); }

void Document::commencerAvec(const QString& titre, const Papier* papier) {
  if (etat_ == Etat::Commence) abandonner();
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!etat().pdf.isEmpty()) {
    p->setOutputFormat(QPrinter::PdfFormat);
    // A name holding "%1" takes the number of each document: one file per job.
    const QString& f = etat().pdf;
    p->setOutputFileName(f.contains(QLatin1String("%1")) ? f.arg(++etat().documents) : f);
  } else {
    const QString nom = imprimanteCourante();
    if (nom.isEmpty() || !imprimantes().contains(nom))
      throw ErreurImpression(QStringLiteral("Aucune imprimante n'est installée."));
    p->setOutputFormat(QPrinter::NativeFormat);
    p->setPrinterName(nom);
    if (!p->isValid()) throw ErreurImpression(QStringLiteral("L'imprimante ") + nom + QStringLiteral(" n'est pas disponible."));
  }
  if (papier) {
    p->setPageSize(papier->taille);
    p->setPageOrientation(papier->orientation);
  }
  p->setDocName(titre);
  p->setFullPage(false);
  imprimante_ = std::move(p);
  titre_ = titre;
  pixelsParTwip_ = pixelsParTwip(*imprimante_);
  const QRect zone = imprimante_->pageLayout().paintRectPixels(imprimante_->resolution());
  largeurPage_ = zone.width() / pixelsParTwip_;
  hauteurPage_ = zone.height() / pixelsParTwip_;
  metriques_.reset();
  setPolice(police(QStringLiteral("Arial"), 10));
  origineX_ = x_ = y_ = 0;
  pages_.clear();
  pages_.append(QList<Operation>());
  etat_ = Etat::Commence;
}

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
  if (y_ > 0 && y_ + h > hauteurPage()) nouvellePage();
  if (texte.isEmpty()) return;
  const QFont f = police_;
  const double gauche = origineX_ + x_;
  const double haut = y_;
  const double ascendante = metriques().ascent();  // the document is drawn on this printer
  pages_.last().append([f, gauche, haut, ascendante, texte](QPainter& p, double ppt) {
    p.setFont(f);
    p.drawText(QPointF(gauche * ppt, haut * ppt + ascendante), texte);
  });
}

void Document::imprimerLigne(const QString& texte) {
  exigerCommence();
  placerTexte(texte);
  y_ += hauteurLigne();
  x_ = 0;
}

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

int Document::nombrePages() const { return static_cast<int>(pages_.size()); }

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
    if (i > 0 && !imprimante_->newPage()) {
      p.end();
      abandonner();
      throw ErreurImpression(QStringLiteral("L'imprimante a refusé le document."));
    }
    p.setPen(Qt::black);
    for (const Operation& op : pages_.at(i)) {
      p.save();
      op(p, ppt);
      p.restore();
    }
  }
  p.end();
  pages_.clear();
  imprimante_.reset();
  etat_ = Etat::Termine;
}

void Document::abandonner() {
  pages_.clear();
  imprimante_.reset();
  if (etat_ == Etat::Commence) etat_ = Etat::Abandonne;
}

}  // namespace impression
