/*
 * Shows a small frameless dialog where the user ticks which contact details to print, and hands
 * the choice over as a listeimprimee::Champs. One instance at most is kept: charger creates it or
 * returns the existing one, and decharger destroys it. The boxes keep their state between two
 * showings until then, so champs must be read before decharger.
 */
#include "mainwindow/frmimprime.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStyle>

#include "common/icones.h"
#include "platform/impression.h"
#include "platform/widgets.h"

namespace {
FrmImprime* g_instance = nullptr;
}

FrmImprime* FrmImprime::existe() { return g_instance; }

// The parent counts only when the dialog is created; a later call with another parent returns the
// same dialog, still attached to the first.
FrmImprime* FrmImprime::charger(QWidget* parent) {
  if (!g_instance) g_instance = new FrmImprime(parent);
  return g_instance;
}

// Deleting a null pointer does nothing, so this may be called with no dialog loaded. The
// destructor resets g_instance.
void FrmImprime::decharger() { delete g_instance; }

FrmImprime::FrmImprime(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FrmImprime"));
  setFixedSize(132, 235);  // 1980 x 3525 twips
  setStyleSheet(QStringLiteral("QDialog#FrmImprime{background:#FFFFD7;border:1px solid gray;}"
                               "QCheckBox{background:#FFFFD7;}"));
  LblTitre = new QLabel(QStringLiteral("Imprimer..."), this);
  LblTitre->setObjectName(QStringLiteral("LblTitre"));
  // Tall enough for its italic 12-point title.
  LblTitre->setGeometry(8, 2, 116, 22);
  LblTitre->setAlignment(Qt::AlignCenter);
  QFont ft = impression::police(QStringLiteral("Times New Roman"), 12, true);
  ft.setItalic(true);
  LblTitre->setFont(ft);
  LblTitre->setStyleSheet(QStringLiteral("color:#457DAB;background:transparent;"));
  const QStringList legendes{QStringLiteral("Tél. domicile"), QStringLiteral("Tél. travail"),
                             QStringLiteral("Portable"),      QStringLiteral("Fax"),
                             QStringLiteral("Adresse Email"), QStringLiteral("Page Web"),
                             QStringLiteral("Adresse")};
  const QFont fc = impression::police(QStringLiteral("MS Sans Serif"), 8.25);
  // The position in legendes becomes the index in ChkImp, which champs reads by number. Rows are
  // 24 pixels apart, from 32 for the first to 176 for the seventh.
  for (int i = 0; i < legendes.size(); ++i) {
    auto* c = new QCheckBox(legendes.at(i), this);
    c->setObjectName(QStringLiteral("ChkImp_%1").arg(i));
    c->setGeometry(16, 32 + 24 * i, i == 1 ? 97 : 100, 17);
    c->setFont(fc);
    c->setChecked(true);
    ChkImp << c;
  }
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(13, 205, 25, 25);
  Image1->setScaledContents(true);
  Image1->setPixmap(icones::icone(icones::Imprimer).pixmap(25, 25));
  CmdContinuer = new Bouton_Tesk_XP(QStringLiteral("Continuer"), this);
  CmdContinuer->setObjectName(QStringLiteral("CmdContinuer"));
  CmdContinuer->setGeometry(56, 208, 65, 20);
  CmdContinuer->setCouleurFond(QColor(0xFF, 0xFF, 0xD7));
  connect(CmdContinuer, &Bouton_Tesk_XP::clic, this, &QDialog::accept);
  // After each click the focus goes to the continue button and does not stay on the box.
  for (QCheckBox* c : ChkImp) connect(c, &QCheckBox::clicked, CmdContinuer, [this] { CmdContinuer->setFocus(); });
}

// The pointer is cleared here and not in decharger, so it is also reset when the parent window
// destroys the dialog.
FrmImprime::~FrmImprime() {
  if (g_instance == this) g_instance = nullptr;
}

// The numbers follow the order of legendes in the constructor; a caption moved or inserted there
// must be matched here.
listeimprimee::Champs FrmImprime::champs() const {
  listeimprimee::Champs c;
  c.domicile = ChkImp.at(0)->isChecked();
  c.travail = ChkImp.at(1)->isChecked();
  c.portable = ChkImp.at(2)->isChecked();
  c.fax = ChkImp.at(3)->isChecked();
  c.mail = ChkImp.at(4)->isChecked();
  c.web = ChkImp.at(5)->isChecked();
  c.adresse = ChkImp.at(6)->isChecked();
  return c;
}
