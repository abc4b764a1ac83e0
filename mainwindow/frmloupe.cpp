/*
 * Builds one frameless black window of large labels, stretches it over the primary screen and
 * takes it away at the first click. charger makes it at the design size, then chargement records
 * the design and screen sizes in the shared globals and has AjusterForm scale the controls. The
 * name and number labels start empty, for the caller to fill. A click or a system close ends in
 * fermer, which brings FrmContact back, while decharger deletes the window without showing
 * anything.
 */
#include "mainwindow/frmloupe.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "common/echelle.h"
#include "common/globals.h"
#include "mainwindow/frmcontact.h"
#include "platform/impression.h"

namespace {
FrmLoupe* g_instance = nullptr;

QLabel* etiquette(QWidget* parent, const char* nom, const QString& texte, const QRect& twips, const QString& police,
                  double points, bool gras, bool souligne, const QColor& couleur, Qt::Alignment alignement) {
  auto* l = new QLabel(texte, parent);
  l->setObjectName(QLatin1String(nom));
  // Contact data goes into these labels: as plain text, a value holding "<" or "&" is shown as
  // typed and not taken for markup.
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(echelle::versPixels(twips.x()), echelle::versPixels(twips.y()), echelle::versPixels(twips.width()),
                 echelle::versPixels(twips.height()));
  l->setFont(impression::police(police, points, gras, souligne));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, couleur);
  l->setPalette(p);
  l->setAlignment(alignement | Qt::AlignVCenter);
  // Headings and numbers overlap: LblTel runs from 1200 to 1860 twips while LblPLoupe starts at
  // 1560, so a filled background would cover part of the neighbour.
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}
}  // namespace

FrmLoupe* FrmLoupe::existe() { return g_instance; }

FrmLoupe* FrmLoupe::charger() {
  if (!g_instance) {
    g_instance = new FrmLoupe;
    g_instance->chargement();
  }
  return g_instance;
}

void FrmLoupe::decharger() { delete g_instance; }

FrmLoupe::FrmLoupe() : QWidget(nullptr, Qt::FramelessWindowHint) {
  g_instance = this;
  setObjectName(QStringLiteral("FrmLoupe"));
  setWindowTitle(QStringLiteral("Contact"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  resize(echelle::versPixels(kLargeurDesign), echelle::versPixels(kHauteurDesign));

  const QString titres = QStringLiteral("Times New Roman");
  const QString grands = QStringLiteral("Arial Black");
  const QColor cyan(0, 255, 255), jaune(255, 255, 0);
  LblNLoupe = etiquette(this, "LblNLoupe", {}, {120, 120, 9260, 975}, grands, 36, true, false, QColor(254, 252, 218),
                        Qt::AlignHCenter);
  LblTel = etiquette(this, "LblTel", QStringLiteral("Téléphone domicile"), {360, 1200, 8655, 660}, titres, 26.25, true,
                     true, cyan, Qt::AlignHCenter);
  LblPLoupe = etiquette(this, "LblPLoupe", {}, {360, 1560, 8660, 1155}, grands, 48, true, false, jaune, Qt::AlignHCenter);
  LblTelT = etiquette(this, "LblTelT", QStringLiteral("Téléphone travail"), {360, 2760, 8655, 660}, titres, 26.25, true,
                      true, cyan, Qt::AlignHCenter);
  LblPTLoupe = etiquette(this, "LblPTLoupe", {}, {360, 3120, 8660, 1215}, grands, 48, true, false, jaune, Qt::AlignHCenter);
  LblPort = etiquette(this, "LblPort", QStringLiteral("Numéro de Portable"), {360, 4200, 8655, 660}, titres, 26.25, true,
                      true, cyan, Qt::AlignHCenter);
  LblPoLoupe = etiquette(this, "LblPoLoupe", {}, {360, 4560, 8660, 1155}, grands, 48, true, false, jaune, Qt::AlignHCenter);
  LblFax = etiquette(this, "LblFax", QStringLiteral("Numéro de Fax"), {360, 5760, 8655, 660}, titres, 26.25, true, true,
                     cyan, Qt::AlignHCenter);
  LblFLoupe = etiquette(this, "LblFLoupe", {}, {360, 6120, 8660, 1155}, grands, 48, true, false, jaune, Qt::AlignHCenter);
  // 6240 + 3255 = 9495 twips, the full design width, so the right-aligned hint ends at the
  // window's edge.
  LblExit = etiquette(this, "LblExit", QStringLiteral("Un clic n'importe où pour quitter ..........."),
                      {6240, 7080, 3255, 255}, font().family(), font().pointSizeF(), false, false, Qt::white,
                      Qt::AlignRight);
  // A click on a label reaches the label first, so the filter is what makes it close the window.
  // This must follow the creation of the last label, or that one would be left out.
  for (QLabel* l : findChildren<QLabel*>()) l->installEventFilter(this);
}

FrmLoupe::~FrmLoupe() {
  // fermer clears the pointer before the deferred deletion, and charger may have built a new
  // window since; the test keeps that newer pointer intact.
  if (g_instance == this) g_instance = nullptr;
}

void FrmLoupe::chargement() {
  // Sized to the whole screen, its controls scaled from the design size.
  const QScreen* ecran = QGuiApplication::primaryScreen();
  const QSize taille = ecran ? ecran->size() : QSize(1024, 768);
  // width() and height() still give the design size here, so they must be read before the resize
  // below.
  g::LargeurInitiale = echelle::versTwips(width());
  g::HauteurInitiale = echelle::versTwips(height());
  g::LargeurCible = echelle::versTwips(taille.width());
  g::HauteurCible = echelle::versTwips(taille.height());
  resize(taille);
  AjusterForm(this);
}

void FrmLoupe::fermer() {
  if (FrmContact* f = FrmContact::existe()) f->show();
  hide();
  // fermer runs inside an event handler of this window or of one of its labels, so the deletion
  // waits for the event loop. The pointer is cleared at once, so that charger builds a new window
  // and does not return the dying one.
  deleteLater();
  g_instance = nullptr;
}

void FrmLoupe::mousePressEvent(QMouseEvent*) { fermer(); }

void FrmLoupe::closeEvent(QCloseEvent* e) {
  fermer();
  QWidget::closeEvent(e);
}

bool FrmLoupe::eventFilter(QObject* objet, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    fermer();
    // The press is consumed, so it does not travel on to mousePressEvent and run fermer a second
    // time.
    return true;
  }
  return QWidget::eventFilter(objet, e);
}
