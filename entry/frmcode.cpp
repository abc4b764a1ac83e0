/*
 * Shows a small modal list of postal codes and passes the one clicked to the address entry through
 * DialogueAdresse. charger creates the single window or returns the open one, remplir fills its
 * list, and a click leads to choisir, which writes the code and closes the window.
 */
#include "entry/frmcode.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>

#include "common/categories.h"
#include "entry/saisieadresse.h"
#include "platform/widgets.h"

namespace {
// Becomes null when the dialog is destroyed, also by WA_DeleteOnClose, so charger then builds a
// new one and decharger is harmless with none open.
QPointer<FrmCode> g_instance;
// Fifteen twips make a pixel, any fraction being dropped: tw(1695) is 113.
constexpr int tw(int twips) { return twips / 15; }
const QString kNouveau = QStringLiteral("Nouveau/Quitter");
}  // namespace

FrmCode* FrmCode::existe() { return g_instance; }

FrmCode* FrmCode::charger(QWidget* parent) {
  if (!g_instance) g_instance = new FrmCode(parent);
  return g_instance;
}

void FrmCode::decharger() { delete g_instance; }

FrmCode::FrmCode(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("FrmCode"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  setFixedSize(tw(1695), tw(1500));
  setStyleSheet(QStringLiteral("FrmCode { background-color: #808080; }"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  setPalette(p);

  Label1 = new QLabel(QStringLiteral("Code postal "), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(0, tw(60), width(), tw(255));
  Label1->setAlignment(Qt::AlignCenter);
  QFont f(QStringLiteral("Arial"), 10, QFont::Bold);
  f.setItalic(true);
  Label1->setFont(f);
  Label1->setStyleSheet(QStringLiteral("color: #FFE6AA; background: transparent;"));

  LstCode = new QListWidget(this);
  LstCode->setObjectName(QStringLiteral("LstCode"));
  // In the 113 by 100 window this leaves 97 by 68 pixels: 8 on each side and below, 24 above for
  // the label.
  LstCode->setGeometry(tw(120), tw(360), width() - 2 * tw(120), height() - tw(360) - tw(120));
  LstCode->setFont(QFont(QStringLiteral("Arial"), 8));
  LstCode->setStyleSheet(QStringLiteral("QListWidget { background-color: #FFFFD7; color: #0000C0; }"));
  connect(LstCode, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { choisir(LstCode->row(it)); });
  centrerSurEcran(this);
}

FrmCode::~FrmCode() = default;

void FrmCode::remplir(const QStringList& codes) {
  QStringList l = codes;
  // Sorts a copy; codes that compare equal keep their order.
  std::stable_sort(l.begin(), l.end(), categories::avant);
  LstCode->clear();
  LstCode->addItem(kNouveau);
  LstCode->addItem(QString());
  LstCode->addItems(l);
}

void FrmCode::choisir(int ligne) {
  // Row 0 is the fixed entry, row 1 the empty line, and the codes start at row 2.
  if (ligne < 0 || ligne >= LstCode->count()) return;
  const QString t = LstCode->item(ligne)->text();
  if (ligne == 1 && t.isEmpty()) return;  // the empty line does nothing
  // "Nouveau/Quitter" empties the box, so that a new code is typed for the town.
  DialogueAdresse::ecrireCodePostal(ligne == 0 ? QString() : t);
  accept();
}
