/*
 * Asks for part of a postal code or town name, lists the matching lines of CdPostal.txt and passes
 * the selected one to the address entry. charger gives the single window, rechercher fills the
 * list through codespostaux::rechercher, and prendreEtFermer splits the selected line with
 * codespostaux::decouper, sends it to DialogueAdresse and closes.
 */
#include "entry/frmcp.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "common/aide.h"
#include "common/icones.h"
#include "entry/codespostaux.h"
#include "entry/saisieadresse.h"
#include "platform/dialogues.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
// Becomes null when the dialog is deleted on closing, so the next charger builds a fresh one with
// an empty list.
QPointer<FrmCP> g_instance;
constexpr int tw(int twips) { return twips / 15; }
}  // namespace

// Static, so it outlives the window, which is destroyed at each closing.
QString FrmCP::DerniereRecherche;

FrmCP* FrmCP::existe() { return g_instance; }

FrmCP* FrmCP::charger(QWidget* parent) {
  if (!g_instance) g_instance = new FrmCP(parent);
  return g_instance;
}

void FrmCP::decharger() { delete g_instance; }

FrmCP::FrmCP(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FrmCP"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  setWindowTitle(QStringLiteral("  Recherche de code Postal"));
  setFixedSize(tw(4095), tw(4335));
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xEE, 0xF1, 0xFC));
  setPalette(p);
  setAutoFillBackground(true);

  LstCP = new QListWidget(this);
  LstCP->setObjectName(QStringLiteral("LstCP"));
  LstCP->setGeometry(0, 0, tw(4095), tw(3870));
  QFont f(QStringLiteral("Courier New"), 10, QFont::Bold);
  // Should Courier New be missing, a fixed-width font is still preferred, which keeps codes and
  // towns in columns.
  f.setStyleHint(QFont::Monospace);
  LstCP->setFont(f);
  // Mouse presses in a list reach its viewport, not the list widget, so the filter goes there.
  LstCP->viewport()->installEventFilter(this);
  connect(LstCP, &QListWidget::itemDoubleClicked, this, [this] { prendreEtFermer(); });

  // Top of the button row: 258 + 4 = 262 pixels, just under the list.
  const int haut = tw(3870) + tw(60);
  CmdRecherche = new QPushButton(QStringLiteral("Rechercher"), this);
  CmdRecherche->setObjectName(QStringLiteral("CmdRecherche"));
  CmdRecherche->setGeometry(tw(120), haut, tw(1455), tw(330));
  CmdAide = new QPushButton(QStringLiteral("?"), this);
  CmdAide->setObjectName(QStringLiteral("CmdAide"));
  CmdAide->setGeometry((width() - tw(330)) / 2, haut, tw(330), tw(330));
  CmdQuitter = new QPushButton(QStringLiteral("Quitter"), this);
  CmdQuitter->setObjectName(QStringLiteral("CmdQuitter"));
  CmdQuitter->setGeometry(width() - tw(120) - tw(1455), haut, tw(1455), tw(330));
  // Centred on the screen, not over the dialog that opens it.
  centrerSurEcran(this);
  connect(CmdRecherche, &QPushButton::clicked, this, &FrmCP::rechercher);
  connect(CmdQuitter, &QPushButton::clicked, this, &FrmCP::prendreEtFermer);
  // The help at its topic on the postal-code search.
  CmdAide->setIcon(icones::icone(icones::Aide));
  CmdAide->setText(QString());
  CmdAide->setToolTip(QStringLiteral("Aide"));
  connect(CmdAide, &QPushButton::clicked, this, [this] { aide::ouvrir(aide::kCodePostal, this); });
}

FrmCP::~FrmCP() = default;

void FrmCP::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Shown by the entry dialog: the focus on "Rechercher", once; the user's own moves of the
  // focus stay when the window is activated again (after a box, after another program).
  if (!e->spontaneous()) CmdRecherche->setFocus();
}

bool FrmCP::eventFilter(QObject* o, QEvent* e) {
  // Moves the focus to "Quitter", so that Enter then takes the line clicked. The press is still
  // passed on, or the list would not select that line.
  if (o == LstCP->viewport() && e->type() == QEvent::MouseButtonPress) CmdQuitter->setFocus();
  return QDialog::eventFilter(o, e);
}

void FrmCP::rechercher() {
  // Emptied before the question, so after an abandoned search no old line is left for
  // prendreEtFermer to take.
  LstCP->clear();
  const auto reponse = dialogues::saisie(QStringLiteral("Inscrivez 3 lettres ou plus du nom recherché \n"
                                                        "(soit code postal - ex : 440 - soit commune - ex : Nant -).\n\n"
                                                        "(ST ou STE pour Saint ou Sainte)"),
                                         QStringLiteral("Code Postal"), DerniereRecherche, this);
  // No answer counts as an empty text, which also clears the remembered search. The return below
  // matters because an empty text would match every line of the file.
  DerniereRecherche = reponse.value_or(QString());
  if (DerniereRecherche.isEmpty()) return;
  const auto lignes = codespostaux::rechercher(systeme::fichierProgramme(QStringLiteral("CdPostal.txt")), DerniereRecherche);
  // No value means that the file could not be read; a search without a match gives an empty list,
  // told separately below.
  if (!lignes) {
    dialogues::message(QStringLiteral("La liste des codes postaux (fichier CdPostal.txt) est introuvable, illisible ou endommagée."),
                       dialogues::Icone::Exclamation, dialogues::Boutons::OK, {}, this);
    return;
  }
  LstCP->addItems(*lignes);
  if (LstCP->count() == 0) dialogues::information(QStringLiteral("Echec de la recherche !"), {}, this);
}

void FrmCP::prendreEtFermer() {
  // A list can have a current item that is not selected, so both are checked before anything is
  // written.
  if (QListWidgetItem* it = LstCP->currentItem(); it && it->isSelected()) {
    const auto c = codespostaux::decouper(it->text());
    DialogueAdresse::ecrireCommune(c.code, c.ville);
  }
  // Closes with or without a selection; WA_DeleteOnClose then destroys the dialog, so its pointer
  // must not be kept.
  accept();
}
