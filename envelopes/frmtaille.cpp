/*
 * Modal entry of a custom envelope size, height and width in millimetres. The boxes open on the
 * sizes held in the plivane namespace; OK parses both texts, has enveloppe::refusTaille judge
 * them, then either stores them back there or reports the refusal and puts the envelope window, if
 * open, on the DL format. Either outcome closes the dialog. A static pointer follows the live
 * dialog from its constructor to its destructor, and existe() hands it out.
 */
#include "envelopes/frmtaille.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include "common/echelle.h"
#include "envelopes/enveloppe.h"
#include "envelopes/frmplivane.h"
#include "platform/dialogues.h"
#include "platform/widgets.h"

namespace {
FrmTaille* g_instance = nullptr;

QRect pixels(int x, int y, int l, int h) {
  return {echelle::versPixels(x), echelle::versPixels(y), echelle::versPixels(l), echelle::versPixels(h)};
}

// Whole millimetres without decimals, others with the user's decimal separator.
QString texteTaille(double mm) { return QLocale().toString(mm, 'g', 8); }
}  // namespace

FrmTaille* FrmTaille::existe() { return g_instance; }

FrmTaille::FrmTaille(QWidget* parent) : QDialog(parent) {
  g_instance = this;
  setObjectName(QStringLiteral("FrmTaille"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(echelle::versPixels(3285), echelle::versPixels(1770));
  Panel = new HLBPanel(this);
  Panel->setObjectName(QStringLiteral("Panel"));
  Panel->setGeometry(rect());
  Panel->setCouleurs(QColor(48, 126, 173), QColor(238, 233, 213));
  auto etiquette = [this](const char* nom, const QRect& r, const QString& t) {
    auto* l = new QLabel(t, Panel);
    l->setObjectName(QLatin1String(nom));
    l->setGeometry(r);
    return l;
  };
  // The panel's caption, at its top above the boxes.
  QLabel* titre = etiquette("LblTitre", pixels(60, 30, 3165, 300), QStringLiteral("Taille personnalisée"));
  QFont f(QStringLiteral("Liberation Serif"));
  f.setPointSizeF(9.75);
  f.setBold(true);
  titre->setFont(f);
  titre->setAlignment(Qt::AlignCenter);
  QPalette pt = titre->palette();
  pt.setColor(QPalette::WindowText, Qt::white);
  titre->setPalette(pt);
  Label1 = etiquette("Label1", pixels(120, 360, 3045, 255), QStringLiteral("en millimètres"));
  Label1->setAlignment(Qt::AlignCenter);
  Label2 = etiquette("Label2", pixels(120, 720, 1000, 285), QStringLiteral("Hauteur ="));
  Label3 = etiquette("Label3", pixels(120, 1080, 1000, 285), QStringLiteral("Largeur ="));
  auto boite = [this](const char* nom, const QRect& r) {
    auto* t = new QLineEdit(Panel);
    t->setObjectName(QLatin1String(nom));
    t->setGeometry(r);
    t->setFrame(false);
    t->setAlignment(Qt::AlignCenter);
    // This is what lets eventFilter see the boxes gain focus; without it their text would not be
    // selected on entry.
    t->installEventFilter(this);
    return t;
  };
  TxtH = boite("TxtH", pixels(1200, 720, 1100, 285));
  TxtL = boite("TxtL", pixels(1200, 1080, 1100, 285));
  CmdOK = new Bouton_Tesk_XP(QStringLiteral("OK"), Panel);
  CmdOK->setObjectName(QStringLiteral("CmdOK"));
  CmdOK->setGeometry(pixels(2460, 780, 660, 540));
  connect(CmdOK, &Bouton_Tesk_XP::clic, this, &FrmTaille::CmdOK_Click);
  // The sizes are stored as float: 110.1 becomes about 110.0999985, and the eight significant
  // digits of texteTaille bring it back to 110.1 in the box.
  TxtH->setText(texteTaille(plivane::HauteurEnveloppe));
  TxtL->setText(texteTaille(plivane::LargeurEnveloppe));
}

FrmTaille::~FrmTaille() {
  // Cleared only by the dialog it points to, so that destroying an older one would not hide a
  // newer one.
  if (g_instance == this) g_instance = nullptr;
}

void FrmTaille::montrer(QWidget* parent) {
  auto* d = new FrmTaille(parent);
  d->exec();
  delete d;
}

bool FrmTaille::eventFilter(QObject* o, QEvent* e) {
  // Entering a box selects its whole text (after the click that placed the cursor).
  if (e->type() == QEvent::FocusIn && (o == TxtH || o == TxtL)) {
    auto* t = static_cast<QLineEdit*>(o);
    // The box is the timer's context, so the pending selection is dropped if the box is destroyed
    // first.
    QTimer::singleShot(0, t, [t] { t->selectAll(); });
  }
  return QDialog::eventFilter(o, e);
}

void FrmTaille::CmdOK_Click() {
  const double h = enveloppe::lireMillimetres(TxtH->text());
  const double l = enveloppe::lireMillimetres(TxtL->text());
  const QString refus = enveloppe::refusTaille(h, l);
  if (refus.isEmpty()) {
    plivane::HauteurEnveloppe = static_cast<float>(h);
    plivane::LargeurEnveloppe = static_cast<float>(l);
  } else {
    dialogues::information(refus, {}, this);
    // Back to the DL format.
    if (FrmPlivane* p = FrmPlivane::existe()) {
      p->CboFormat->setCurrentIndex(enveloppe::kFormatDL);
      // The handler is called directly: setCurrentIndex signals no change when DL is already the
      // current format.
      p->CboFormat_Click(enveloppe::kFormatDL);
    }
  }
  accept();
}
