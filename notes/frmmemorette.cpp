#include "notes/frmmemorette.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QWindow>
#include <array>
#include <memory>

#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"
#include "platform/widgets.h"

namespace {
const QColor kJaune(255, 255, 192);  // &HC0FFFF
const QColor kRougeDate(192, 0, 0);  // &H0000C0
constexpr int kBord = 4;             // the sizing border, in pixels

std::array<QPointer<FrmNote>, 3> fenetres;
QPointer<FrmAP> apropos;

bool echecConfigSignale = false;
bool echecNotesSignale = false;
// Why Memorette.txt did not read at the start (empty when it read): it is then never written in
// this run, so that the notes it holds are not replaced by the empty ones shown.
QString notesNonLues;
}  // namespace

// ---------------------------------------------------------------- files
namespace memo {

namespace {
// One rewrite of a file of the notes; its failure is told once, until a write succeeds again.
void ecrire(bool (*ecrivain)(QString*), bool& signale, const QString& quoi, const QString& chemin) {
  if (Demarrage) return;
  QString erreur;
  if (ecrivain(&erreur)) {
    signale = false;
  } else if (!signale) {
    signale = true;
    erreurs::signalerFichier(quoi, chemin, erreur);
  }
}
}  // namespace

void EcrireConfig() {
  // Told once, until a write succeeds again; a file that no longer reads is not written.
  if (Demarrage) return;
  QString pourquoi;
  if (notes::ecrireConfig(Config, &pourquoi)) {
    echecConfigSignale = false;
  } else if (!echecConfigSignale) {
    echecConfigSignale = true;
    erreurs::signalerReglagesNonModifies(QStringLiteral("La taille et la position des Memorette n'ont pas été enregistrées."),
                                         notes::cheminConfig(), pourquoi);
  }
}

void EcrireNotes() {
  if (!notesNonLues.isEmpty()) {
    if (Demarrage || echecNotesSignale) return;
    echecNotesSignale = true;
    dialogues::message(erreurs::texteNonRemplace(QStringLiteral("Les Memorette n'ont pas été enregistrés."),
                                                 notes::cheminNotes(),
                                                 QStringLiteral("il n'a pas pu être lu au démarrage (%1)").arg(notesNonLues)),
                       dialogues::Icone::Critique, dialogues::Boutons::OK, QStringLiteral("Memorette"));
    return;
  }
  ecrire([](QString* e) { return notes::ecrireNotes(Notes, e); }, echecNotesSignale,
         QStringLiteral("Les Memorette n'ont pas été enregistrés."), notes::cheminNotes());
}

namespace {
std::unique_ptr<QLockFile> verrou;
}

QString cheminVerrou() {
  QString d = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (d.isEmpty() || !QFileInfo(d).isDir())
    d = QDir::tempPath() + QStringLiteral("/Memorette-") + systeme::nomUtilisateur();
  QDir().mkpath(d);
  return d + QStringLiteral("/Memorette.lock");
}

bool prendreVerrou() {
  if (verrou && verrou->isLocked()) return true;
  verrou = std::make_unique<QLockFile>(cheminVerrou());
  // Held for the whole run: never taken as stale while its process lives.
  verrou->setStaleLockTime(0);
  if (verrou->tryLock(0)) return true;
  verrou.reset();
  return false;
}

void rendreVerrou() { verrou.reset(); }

QString cheminAppel() { return QFileInfo(cheminVerrou()).absolutePath() + QStringLiteral("/Memorette.appel"); }

bool appelerCopie() {
  QLocalSocket s;
  s.connectToServer(cheminAppel());
  if (!s.waitForConnected(2000)) return false;
  s.write("afficher\n");
  const bool ok = s.waitForBytesWritten(2000);
  s.disconnectFromServer();
  return ok;
}

QPixmap imageNote(int cote) {
  QPixmap p(cote, cote);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const qreal u = cote / 16.0;
  // The sheet, its folded corner, two lines of writing, the clip.
  QPolygonF feuille{{2 * u, 3 * u}, {14 * u, 3 * u}, {14 * u, 12 * u}, {11 * u, 15 * u}, {2 * u, 15 * u}};
  g.setPen(QPen(QColor(150, 120, 20), qMax<qreal>(1, u * 0.7)));
  g.setBrush(QColor(255, 236, 110));
  g.drawPolygon(feuille);
  g.setBrush(QColor(230, 200, 60));
  g.drawPolygon(QPolygonF{{14 * u, 12 * u}, {11 * u, 12 * u}, {11 * u, 15 * u}});
  g.setPen(QPen(QColor(170, 140, 40), qMax<qreal>(1, u * 0.6)));
  g.drawLine(QPointF(4 * u, 8 * u), QPointF(12 * u, 8 * u));
  g.drawLine(QPointF(4 * u, 10.5 * u), QPointF(10 * u, 10.5 * u));
  g.setPen(QPen(QColor(90, 90, 100), qMax<qreal>(1.2, u * 0.9)));
  g.setBrush(Qt::NoBrush);
  g.drawRoundedRect(QRectF(5.5 * u, 0.8 * u, 2.5 * u, 5.5 * u), u, u);
  return p;
}

}  // namespace memo

// ---------------------------------------------------------------- helpers (Module2)
void CompterNotes() {
  memo::NombreNotes = 0;
  for (int n = 1; n <= 3; ++n)
    if (!FrmMemorette::note(n)->LblTexte->text().trimmed().isEmpty()) ++memo::NombreNotes;
  FrmMemorette* h = FrmMemorette::instance();
  if (!h) return;
  static const char* kLegendes[] = {"Lancer le premier Memorette", "Lancer le second Memorette",
                                    "Lancer le troisième et dernier Memorette", "Les 3 Memorette sont utilisés !"};
  h->mnuSup->setText(QString::fromUtf8(kLegendes[qBound(0, memo::NombreNotes, 3)]));
  h->mnuSup->setEnabled(memo::NombreNotes < 3);
}

void DisposerNote(FrmNote* note, int& largeur, int& hauteur) {
  if (!note || note->minimisee()) return;
  note->disposer();
  if (memo::NoteActive != 0) {
    largeur = qBound(1, memo::twips(note->width()), notes::kTwipsMax);
    hauteur = qBound(1, memo::twips(note->height()), notes::kTwipsMax);
  }
}

int PremierPlan(FrmNote* note, int insererApres) {
  if (!note || note->minimisee() || !note->isVisible()) return 0;
  Qt::WindowFlags f = note->windowFlags();
  f.setFlag(Qt::WindowStaysOnTopHint, insererApres == -1);
  if (f != note->windowFlags()) {
    // Changed on the live window, without hiding it; a window manager that ignores the
    // request leaves the note where it is.
    note->overrideWindowFlags(f);
    if (QWindow* w = note->windowHandle()) w->setFlags(f);
  }
  return 1;
}

// ---------------------------------------------------------------- note window
FrmNote::FrmNote(int n, QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), n_(n) {
  setObjectName(n == 1 ? QStringLiteral("FrmMemorette") : QStringLiteral("FrmMemorette%1").arg(n));
  setWindowTitle(QStringLiteral("Memorette"));
  setWindowIcon(QIcon(memo::imageNote(32)));
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  ecriturePlace_.setSingleShot(true);
  ecriturePlace_.setInterval(250);
  connect(&ecriturePlace_, &QTimer::timeout, this, [] { memo::EcrireConfig(); });
  horsBarreDesTaches(this);
  setMinimumSize(60, 50);
  teinte(false);

  const QFont arial9(QStringLiteral("Arial"), 9, QFont::Bold);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(kBord + 8, kBord + 8, 20, 20);
  Image1->setPixmap(memo::imageNote(20));
  Image1->setCursor(Qt::OpenHandCursor);

  LblDate = new QLabel(this);
  LblDate->setObjectName(QStringLiteral("LblDate"));
  LblDate->setTextFormat(Qt::PlainText);
  LblDate->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LblDate->setFont(arial9);
  QPalette pd = LblDate->palette();
  pd.setColor(QPalette::WindowText, kRougeDate);
  LblDate->setPalette(pd);

  LblTexte = new QLabel(this);
  LblTexte->setObjectName(QStringLiteral("LblTexte"));
  LblTexte->setTextFormat(Qt::PlainText);
  LblTexte->setWordWrap(true);
  LblTexte->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LblTexte->setAutoFillBackground(true);
  QPalette pt = LblTexte->palette();
  pt.setColor(QPalette::Window, kJaune);
  pt.setColor(QPalette::WindowText, Qt::black);
  LblTexte->setPalette(pt);

  auto boite = [this](const char* nom) {
    auto* b = new QPlainTextEdit(this);
    b->setObjectName(QLatin1String(nom));
    b->setFrameShape(QFrame::NoFrame);
    b->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    b->setTabChangesFocus(true);
    b->document()->setDocumentMargin(1);
    b->hide();
    b->installEventFilter(this);
    b->viewport()->installEventFilter(this);
    return b;
  };
  TxtDate = boite("TxtDate");
  TxtDate->setFont(arial9);
  TxtDate->setGeometry(kBord + 8, kBord + 7, 187, 29);
  TxtTexte = boite("TxtTexte");
  TxtTexte->setContextMenuPolicy(Qt::NoContextMenu);  // the right button reduces the note
  if (n == 1) {
    QPalette pb = TxtTexte->palette();
    pb.setColor(QPalette::Base, Qt::white);
    TxtTexte->setPalette(pb);
  }
  for (QLabel* l : {Image1, LblDate, LblTexte}) {
    l->installEventFilter(this);
    l->setMouseTracking(true);
  }
  TxtTexte->lower();
  LblTexte->lower();

  // Initial look, as drawn: text label 14.25 points, text box 8.25 points.
  {
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPointSizeF(14.25);
    LblTexte->setFont(f);
    f.setPointSizeF(8.25);
    TxtTexte->setFont(f);
  }
  setGeometry(memo::px(1515), memo::px(210), memo::px(5250), memo::px(2940));

  mnuMemorette = new QMenu(this);
  mnuMemorette->setObjectName(QStringLiteral("mnuMemorette"));
  mnuReduireOxte = mnuMemorette->addAction(QStringLiteral("Réduire"));
  mnuReduireOxte->setObjectName(QStringLiteral("mnuReduireOxte"));
  mnuEffacerOxte = mnuMemorette->addAction(QStringLiteral("Effacer"));
  mnuEffacerOxte->setObjectName(QStringLiteral("mnuEffacerOxte"));
  mnuAudessus = mnuMemorette->addAction(QStringLiteral("Toujours visible"));
  mnuAudessus->setObjectName(QStringLiteral("mnuAudessus"));
  mnuAudessus->setCheckable(true);
  connect(mnuReduireOxte, &QAction::triggered, this, [this] { ReduireNote(); });
  connect(mnuEffacerOxte, &QAction::triggered, this, [this] { EffacerNote(); });
  connect(mnuAudessus, &QAction::triggered, this, [this] { BasculerPremierPlan(); });
  disposer();
}

void FrmNote::ajouterMenuIcone(QMenu* menu) {
  mnuMemorette->addSeparator();
  QAction* a = mnuMemorette->addMenu(menu);
  a->setText(QStringLiteral("Memorette"));
  a->setObjectName(QStringLiteral("mnuIcone"));
}

void FrmNote::teinte(bool edition) {
  QPalette p = palette();
  p.setColor(QPalette::Window, edition ? Qt::white : kJaune);
  setPalette(p);
}

void FrmNote::paintEvent(QPaintEvent*) {
  // The sizing border: a frame a shade darker than the note.
  QPainter g(this);
  const QColor fond = palette().color(QPalette::Window);
  g.setPen(Qt::NoPen);
  g.setBrush(fond.darker(112));
  const QRect r = rect();
  g.drawRect(QRect(0, 0, r.width(), kBord));
  g.drawRect(QRect(0, r.height() - kBord, r.width(), kBord));
  g.drawRect(QRect(0, 0, kBord, r.height()));
  g.drawRect(QRect(r.width() - kBord, 0, kBord, r.height()));
  g.setPen(fond.darker(160));
  g.setBrush(Qt::NoBrush);
  g.drawRect(r.adjusted(0, 0, -1, -1));
}

void FrmNote::disposer() {
  const int w = width(), h = height();
  const int xt = kBord + 32, yt = kBord + 40;
  const QRect texte(xt, yt, qMax(1, w - xt - kBord), qMax(1, h - yt - kBord));
  LblTexte->setGeometry(texte);
  TxtTexte->setGeometry(texte);
  const int xd = kBord + 47;
  LblDate->setGeometry(xd, kBord + 7, qMax(1, w - xd - kBord), 33);
}

void FrmNote::appliquerPolice(double points) {
  QFont f = LblTexte->font();
  f.setPointSizeF(points);
  LblTexte->setFont(f);
  TxtTexte->setFont(f);
}

// The program's place for the note: kept there (not the place it had) until the user moves it.
void FrmNote::placer(const QRect& r) {
  garderPlace(this, r.topLeft());
  setGeometry(r);
  disposer();
}

void FrmNote::appliquerGeometrie() {
  const int i = index();
  const notes::Config& c = memo::Config;
  appliquerPolice(c.taillePolice[i]);
  placer(QRect(memo::px(c.posGauche[i]), memo::px(c.posHaut[i]), memo::px(c.largeur[i]), memo::px(c.hauteur[i])));
  mnuAudessus->setChecked(c.insererApres[i] != -2);
}

void FrmNote::montrerContenu() {
  const notes::Note& x = memo::Notes[index()];
  const QString d = x.date.value_or(QString());
  LblDate->setText(d);
  TxtDate->setPlainText(d);
  LblTexte->setText(x.texte);
  TxtTexte->setPlainText(x.texte);
}

void FrmNote::ChargerNote() {
  appliquerGeometrie();
  montrerContenu();
  // Shown at its stored place with its on-top setting, or kept minimised and hidden.
  if (notes::NoteEchue(memo::Notes[index()])) montrerNormale();
  else reduire();
}

void FrmNote::montrerNormale() {
  minimisee_ = false;
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  PremierPlan(this, memo::Config.insererApres[index()]);
  raise();
  activateWindow();
}

// ---- editing
void FrmNote::EditerNote() {
  edition_ = true;
  teinte(true);
  LblTexte->hide();
  TxtTexte->show();
  TxtTexte->setPlainText(LblTexte->text());
  LblDate->hide();
  TxtDate->show();
  TxtDate->raise();
  TxtDate->setFocus();
  TxtDate->setPlainText(LblDate->text().isEmpty() ? notes::kPromptDate : LblDate->text());
  TxtDate->selectAll();
}

namespace {
enum class Verdict { Vide, Refusee, Valide };
Verdict jugerDate(const QString& t) {
  if (t.trimmed().isEmpty() || t == notes::kPromptDate) return Verdict::Vide;
  return notes::convertirDate(t) ? Verdict::Valide : Verdict::Refusee;
}
}  // namespace

bool FrmNote::ValiderNote() {
  notes::Note& x = memo::Notes[index()];
  if (!edition_) {
    // View mode: the labels show the stored pair, or nothing after Shift+Delete.
    x.texte = LblTexte->text();
    x.date = LblDate->text().isEmpty() ? std::nullopt : std::optional<QString>(LblDate->text());
    memo::EcrireNotes();
    return true;
  }
  const QString date = texteSaisi(TxtDate);
  const Verdict v = jugerDate(date);
  if (v == Verdict::Refusee) {
    // Given back for correction: the note stays in edit mode and nothing is stored.
    dialogues::information(QStringLiteral("Format de date non valide"), QStringLiteral("Memorette"), this);
    if (!isVisible() || minimisee_) montrerNormale();
    TxtDate->setFocus();
    TxtDate->selectAll();
    return false;
  }
  edition_ = false;
  teinte(false);
  LblTexte->show();
  TxtTexte->hide();
  LblTexte->setText(texteSaisi(TxtTexte));
  LblDate->show();
  TxtDate->hide();
  setFocus();
  x.texte = LblTexte->text();
  if (v == Verdict::Vide) {
    x.date.reset();
    LblDate->clear();
    TxtDate->clear();
  } else {
    LblDate->setText(date);
    x.date = LblDate->text();
  }
  memo::EcrireNotes();
  return true;
}

void FrmNote::garderEdition() {
  if (!edition_) return;
  notes::Note& x = memo::Notes[index()];
  x.texte = texteSaisi(TxtTexte);
  const QString date = texteSaisi(TxtDate);
  switch (jugerDate(date)) {
    case Verdict::Vide: x.date.reset(); break;
    case Verdict::Valide: x.date = date; break;
    case Verdict::Refusee: break;
  }
}

void FrmNote::viderChamps() {
  TxtDate->clear();
  LblDate->clear();
  TxtTexte->clear();
  LblTexte->clear();
}

void FrmNote::EffacerNote() {
  if (!dialogues::question(QStringLiteral("Effacer le Memorette ?"), QStringLiteral("Memorette"), this)) return;
  viderChamps();
  ReduireNote();
  memo::Notes[index()] = notes::Note{};
  memo::EcrireNotes();
}

// ---- window
bool FrmNote::reduire() {
  if (!ValiderNote()) return false;
  finirDeplacement();
  glisse_ = false;
  minimisee_ = true;
  hide();
  memo::EcrireConfig();
  return true;
}

void FrmNote::ReduireNote() {
  reduire();
  memo::NotesAffichees = 0;
}

namespace {
// The three notes' on-top settings applied in the order given (notes not loaded are left).
void premiersPlans(const int (&ordre)[3]) {
  for (int k : ordre)
    if (FrmMemorette::chargee(k)) PremierPlan(FrmMemorette::note(k), memo::Config.insererApres[k - 1]);
}
// Orders of the menu and "Toujours visible", and of the activation, for notes 1 to 3.
constexpr int kOrdreMenu[3][3] = {{1, 2, 3}, {2, 1, 3}, {3, 1, 2}};
constexpr int kOrdreActivation[3][3] = {{1, 2, 3}, {2, 1, 3}, {3, 2, 1}};
}  // namespace

void FrmNote::BasculerPremierPlan() {
  // The action has already turned its mark over.
  memo::Config.insererApres[index()] = mnuAudessus->isChecked() ? -1 : -2;
  premiersPlans(kOrdreMenu[index()]);
  memo::EcrireConfig();
}

void FrmNote::MenuNote(const QPoint& global) {
  if (dansMenu_) return;
  dansMenu_ = true;
  QPointer<FrmNote> moi(this);
  // While its menu is open the note is not on top, so a box opened by the command is seen.
  PremierPlan(this, -2);
  systeme::laisserPasser();
  mnuMemorette->exec(global);
  if (!moi) return;
  systeme::laisserPasser();
  if (FrmMemorette::instance() && !memo::QuitterDemande) premiersPlans(kOrdreMenu[index()]);
  systeme::laisserPasser();
  if (moi) dansMenu_ = false;
}

void FrmNote::ActiverNote() {
  memo::NoteActive = n_;
  premiersPlans(kOrdreActivation[index()]);
}

void FrmNote::retenirPosition() {
  memo::Config.posGauche[index()] = qBound(-notes::kTwipsMax, memo::twips(x()), notes::kTwipsMax);
  memo::Config.posHaut[index()] = qBound(-notes::kTwipsMax, memo::twips(y()), notes::kTwipsMax);
}

void FrmNote::RedimensionnerNote() {
  disposer();
  if (minimisee_) return;
  if (memo::NoteActive == n_ && isVisible()) {
    DisposerNote(this, memo::Config.largeur[index()], memo::Config.hauteur[index()]);
    retenirPosition();
  }
  memo::EcrireConfig();
}

void FrmNote::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  RedimensionnerNote();
}

void FrmNote::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  // The window manager's move: the place is kept as the note goes and written when it stops
  // (some window managers tell every step, others only the last one, after the release).
  if (deplacement_ && isVisible() && !minimisee_) {
    retenirPosition();
    ecriturePlace_.start();
  }
}

// Shown where the program puts it: a window manager that puts it elsewhere (at the edge, one
// near or over the top of the screen) is asked again, until the user moves it.
void FrmNote::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  garderPlace(this, pos());
}

// The next press ends what the window manager's move left: a place not yet written is. From
// then on the note is where the user puts it.
void FrmNote::finirDeplacement() {
  garderPlace(this, std::nullopt);
  deplacement_ = false;
  if (!ecriturePlace_.isActive()) return;
  ecriturePlace_.stop();
  memo::EcrireConfig();
}

void FrmNote::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && !minimisee_) {
    // Minimised by the desktop: the note is stored and hidden like any other minimising.
    QMetaObject::invokeMethod(this, [this] {
      if (!reduire()) montrerNormale();
    }, Qt::QueuedConnection);
  }
}

void FrmNote::closeEvent(QCloseEvent* e) {
  // Notes 2 and 3 are not closed by the desktop: they are reduced instead.
  if (memo::QuitterDemande) {
    e->accept();
    return;
  }
  e->ignore();
  ReduireNote();
}

bool FrmNote::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) ActiverNote();
  return QWidget::event(e);
}

// ---- keys
bool FrmNote::toucheBas(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  if (e->key() == Qt::Key_Delete && m == Qt::ShiftModifier) {
    const dialogues::Icone icone = n_ == 1 ? dialogues::Icone::Aucune : dialogues::Icone::Question;
    if (dialogues::message(QStringLiteral("Effacer ce Memorette ?"), icone, dialogues::Boutons::OuiNon,
                           QStringLiteral("Memorette"), this) == dialogues::Reponse::Oui)
      viderChamps();
    return true;
  }
  if (e->key() == Qt::Key_Down || e->key() == Qt::Key_End) {
    for (int k = 1; k <= 3; ++k) FrmMemorette::note(k)->reduire();
    return true;
  }
  if (e->key() == Qt::Key_Space && m == Qt::ShiftModifier) {
    ValiderNote();
    return true;
  }
  return false;
}

bool FrmNote::ToucheNote(QKeyEvent* e) {
  const QString t = e->text();
  if (t.isEmpty() || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) return false;
  bool garde = false;
  double taille = LblTexte->font().pointSizeF();
  if (t == QLatin1String("+") && taille + 1 <= notes::kPoliceMax) appliquerPolice(taille + 1);
  if (t == QLatin1String("-") && taille - 1 >= notes::kPoliceMin) appliquerPolice(taille - 1);
  if ((t == QLatin1String("\r") || t == QLatin1String("\n")) && !edition_) {
    EditerNote();
    garde = true;
  }
  memo::Config.taillePolice[index()] = LblTexte->font().pointSizeF();
  memo::EcrireConfig();
  return garde;
}

void FrmNote::keyPressEvent(QKeyEvent* e) {
  if (!toucheBas(e)) ToucheNote(e);
}

// ---- mouse
Qt::Edges FrmNote::bords(const QPoint& p) const {
  Qt::Edges b;
  const int marge = kBord + 2;
  if (p.x() < marge) b |= Qt::LeftEdge;
  if (p.x() >= width() - marge) b |= Qt::RightEdge;
  if (p.y() < marge) b |= Qt::TopEdge;
  if (p.y() >= height() - marge) b |= Qt::BottomEdge;
  return b;
}

void FrmNote::mousePressEvent(QMouseEvent* e) {
  finirDeplacement();
  if (e->button() == Qt::RightButton) {
    MenuNote(e->globalPosition().toPoint());
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  const Qt::Edges b = bords(e->position().toPoint());
  if (!b) return;
  memo::NoteActive = n_;
  if (windowHandle() && windowHandle()->startSystemResize(b)) return;
  redim_ = b;
  depart_ = geometry();
  departSouris_ = e->globalPosition().toPoint();
}

void FrmNote::mouseMoveEvent(QMouseEvent* e) {
  if (redim_ && (e->buttons() & Qt::LeftButton)) {
    const QPoint d = e->globalPosition().toPoint() - departSouris_;
    QRect r = depart_;
    if (redim_ & Qt::LeftEdge) r.setLeft(qMin(r.left() + d.x(), r.right() - minimumWidth()));
    if (redim_ & Qt::RightEdge) r.setRight(r.right() + d.x());
    if (redim_ & Qt::TopEdge) r.setTop(qMin(r.top() + d.y(), r.bottom() - minimumHeight()));
    if (redim_ & Qt::BottomEdge) r.setBottom(r.bottom() + d.y());
    setGeometry(r);
    return;
  }
  const Qt::Edges b = bords(e->position().toPoint());
  Qt::CursorShape c = Qt::ArrowCursor;
  if (b == (Qt::LeftEdge | Qt::TopEdge) || b == (Qt::RightEdge | Qt::BottomEdge)) c = Qt::SizeFDiagCursor;
  else if (b == (Qt::RightEdge | Qt::TopEdge) || b == (Qt::LeftEdge | Qt::BottomEdge)) c = Qt::SizeBDiagCursor;
  else if (b & (Qt::LeftEdge | Qt::RightEdge)) c = Qt::SizeHorCursor;
  else if (b) c = Qt::SizeVerCursor;
  setCursor(c);
}

void FrmNote::mouseReleaseEvent(QMouseEvent*) {
  if (redim_) {
    redim_ = {};
    RedimensionnerNote();
  }
}

void FrmNote::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && !bords(e->position().toPoint())) ValiderNote();
}

bool FrmNote::eventFilter(QObject* o, QEvent* e) {
  if (!TxtTexte || !mnuMemorette) return QWidget::eventFilter(o, e);  // still being built
  const bool boite = o == TxtDate || o == TxtTexte;
  const bool vueTexte = o == TxtTexte->viewport();
  const bool prise = o == Image1 || o == LblDate || o == LblTexte;
  switch (e->type()) {
    case QEvent::KeyPress:
      if (boite) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (toucheBas(k) || ToucheNote(k)) return true;
        if (o == TxtDate && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
          TxtTexte->setFocus();
          return true;
        }
      }
      break;
    case QEvent::FocusIn:
      if (boite) static_cast<QPlainTextEdit*>(o)->selectAll();
      break;
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (prise) finirDeplacement();
      if (vueTexte && m->button() == Qt::RightButton) {
        reduire();
        return true;
      }
      // The date box keeps the right button to itself (its own edit menu): not passed on to the
      // note, whose menu belongs to its background and labels.
      if (o == TxtDate->viewport() && m->button() == Qt::RightButton) return true;
      if (prise && m->button() == Qt::LeftButton) {
        static_cast<QWidget*>(o)->setCursor(Qt::SizeAllCursor);
        // The drag starts with the first move while the button is held (a double click
        // edits), and only once for this press.
        appui_ = true;
        glisse_ = false;
        prise_ = m->globalPosition().toPoint() - pos();
        departNote_ = pos();
        return true;
      }
      if (prise && m->button() == Qt::RightButton) {
        if (o != Image1) MenuNote(m->globalPosition().toPoint());  // the grip has no menu
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      if (!prise) break;
      auto* m = static_cast<QMouseEvent*>(e);
      auto* w = static_cast<QWidget*>(o);
      if (glisse_ && (m->buttons() & Qt::LeftButton)) {
        move(m->globalPosition().toPoint() - prise_);
        return true;
      }
      if (appui_ && m->buttons() == Qt::LeftButton) {
        appui_ = false;
        // The window manager is asked once: it moves the note until the button is released.
        // Asked again at each move, it would start a new move after the release (its grab
        // hides the release) and the note would follow the pointer until the next click.
        ++demandesDeplacement;
        if (windowHandle() && windowHandle()->startSystemMove()) {
          deplacement_ = true;
        } else {
          glisse_ = true;  // no window manager to move it: the note follows the mouse itself
          move(m->globalPosition().toPoint() - prise_);
        }
        return true;
      }
      if (m->buttons() == Qt::NoButton) w->setCursor(o == Image1 ? Qt::OpenHandCursor : Qt::ArrowCursor);
      break;
    }
    case QEvent::MouseButtonRelease:
      if (prise) appui_ = false;
      if (prise && glisse_) {
        glisse_ = false;
        if (pos() != departNote_) {
          retenirPosition();
          memo::EcrireConfig();
        }
        return true;
      }
      break;
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton) break;
      if (o == LblDate || o == LblTexte) {
        EditerNote();
        return true;
      }
      if (vueTexte) {
        ValiderNote();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- host window and icon
namespace {
FrmMemorette* hote = nullptr;
}

FrmMemorette* FrmMemorette::instance() { return hote; }

bool FrmMemorette::chargee(int n) { return n >= 1 && n <= 3 && fenetres[n - 1]; }

FrmNote* FrmMemorette::note(int n) {
  if (n == 1) return hote;
  if (!fenetres[n - 1]) {
    FrmNote* f = n == 2 ? static_cast<FrmNote*>(new FrmMemorette2) : new FrmMemorette3;
    fenetres[n - 1] = f;
    if (hote && !QSystemTrayIcon::isSystemTrayAvailable()) f->ajouterMenuIcone(hote->mnuFlottant);
    f->ChargerNote();
  }
  return fenetres[n - 1];
}

FrmMemorette::FrmMemorette() : FrmNote(1) {
  hote = this;
  fenetres[0] = this;
  mnuFlottant = new QMenu(QStringLiteral("menuFlottant"), this);
  mnuFlottant->setObjectName(QStringLiteral("mnuFlottant"));
  auto entree = [this](const char* nom, const QString& legende, void (FrmMemorette::*commande)()) {
    QAction* a = mnuFlottant->addAction(legende);
    a->setObjectName(QLatin1String(nom));
    connect(a, &QAction::triggered, this, commande);
    return a;
  };
  mnuAP = entree("mnuAP", QStringLiteral("A propos"), &FrmMemorette::mnuAP_Click);
  mnuFlottant->setDefaultAction(mnuAP);
  mnuFlottant->addSeparator();
  mnuReInitialise = entree("mnuReInitialise", QStringLiteral("Réinitialiser taille et position"),
                           &FrmMemorette::mnuReInitialise_Click);
  mnuFlottant->addSeparator();
  mnuAffiche = entree("mnuAffiche", QStringLiteral("Afficher les Memorette"), &FrmMemorette::mnuAffiche_Click);
  mnuReduire = entree("mnuReduire", QStringLiteral("Réduire les Memorette"), &FrmMemorette::mnuReduire_Click);
  mnuEfface = entree("mnuEfface", QStringLiteral("Effacer Memorette"), &FrmMemorette::mnuEfface_Click);
  mnuFlottant->addSeparator();
  mnuSup = entree("mnuSup", QStringLiteral("Memorette supplémentaire"), &FrmMemorette::mnuSup_Click);
  mnuFlottant->addSeparator();
  mnuAide = entree("mnuAide", QStringLiteral("Aide de Memorette"), &FrmMemorette::mnuAide_Click);
  mnuFlottant->addSeparator();
  mnuQuitte = entree("mnuQuitte", QStringLiteral("Quitter"), &FrmMemorette::mnuQuitte_Click);
  // The count of notes in use is brought up to date each time the menu opens.
  connect(mnuFlottant, &QMenu::aboutToShow, this, [] { CompterNotes(); });
}

FrmMemorette::~FrmMemorette() {
  for (int k = 1; k < 3; ++k) delete fenetres[k];
  delete apropos;
  if (hote == this) hote = nullptr;
}

FrmMemorette* FrmMemorette::demarrer() {
  // 1. Single copy. A running copy without notification icon is asked to show its notes.
  if (!memo::prendreVerrou()) {
    memo::appelerCopie();
    if (!QFileInfo::exists(systeme::fichierProgramme(QStringLiteral("Contact"))))
      dialogues::information(QStringLiteral("Le programme Memorette est déjà lancé !"), QStringLiteral("Memorette"));
    return nullptr;
  }
  memo::NoteActive = 0;
  memo::QuitterDemande = 0;
  memo::NotesAffichees = 0;
  echecConfigSignale = echecNotesSignale = false;
  // 3. The notes; a file that is there but cannot be read is told, and never replaced by the
  // empty notes the program starts with.
  const notes::LectureNotes lu = notes::lireNotes();
  notesNonLues.clear();
  if (lu.etat == notes::Etat::Illisible) {
    notesNonLues = erreurs::pourquoiForme(lu.forme);
    if (notesNonLues.isEmpty()) notesNonLues = QStringLiteral("il est endommagé");
    dialogues::message(QStringLiteral("Les Memorette n'ont pas pu être lus.\n\nLe fichier « %1 » n'a pas pu être lu : %2.\n\n"
                                      "Memorette démarre sans eux, et ne remplacera pas ce fichier : réparez-le ou "
                                      "supprimez-le, puis relancez Memorette.")
                               .arg(QDir::toNativeSeparators(notes::cheminNotes()), notesNonLues) +
                           (lu.erreur.isEmpty() ? QString() : QStringLiteral("\n\nDétail : ") + lu.erreur),
                       dialogues::Icone::Critique, dialogues::Boutons::OK, QStringLiteral("Memorette"));
  }
  memo::Notes = lu.notes;
  // 4-6. Sizes and places: the defaults, over which Memorette.cfg is read.
  const notes::LectureConfig cfg = notes::lireConfig();
  erreurs::reglagesNonLus(notes::cheminConfig(), cfg.horsLimites ? cp1252::Forme::Endommage : cfg.forme);
  memo::Config = cfg.config;
  memo::Demarrage = true;
  auto* h = new FrmMemorette;
  if (cfg.present) h->appliquerGeometrie();
  // 7. The notification icon, where the desktop has a notification area.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    h->icone = new QSystemTrayIcon(QIcon(memo::imageNote(32)), h);
    h->icone->setToolTip(QStringLiteral("Memorette"));
    h->icone->setContextMenu(h->mnuFlottant);
    connect(h->icone, &QSystemTrayIcon::activated, h, [h](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::Trigger) h->basculerNotes();
      else if (r == QSystemTrayIcon::DoubleClick) h->mnuSup_Click();
    });
    h->icone->show();
  } else {
    h->ajouterMenuIcone(h->mnuFlottant);
    // Nothing else could bring hidden notes back: a second start asks for them.
    auto* appel = new QLocalServer(h);
    QLocalServer::removeServer(memo::cheminAppel());
    if (appel->listen(memo::cheminAppel()))
      connect(appel, &QLocalServer::newConnection, h, [h, appel] {
        while (QLocalSocket* s = appel->nextPendingConnection()) {
          connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
          connect(s, &QLocalSocket::readyRead, h, [h, s] {
            if (!s->readAll().contains("afficher")) return;
            h->mnuAffiche_Click();
            bool vue = false;
            for (int k = 1; k <= 3; ++k) vue = vue || FrmMemorette::note(k)->isVisible();
            if (!vue) h->mnuSup_Click();
          });
        }
      });
  }
  // The end of the session keeps what is being typed, as the quit entry does.
  connect(qApp, &QGuiApplication::commitDataRequest, h, [h] { h->sauverEditions(); });
  connect(qApp, &QCoreApplication::aboutToQuit, h, [h] { h->sauverEditions(); });
  // 8-9. Note 1.
  h->montrerContenu();
  if (notes::NoteEchue(memo::Notes[0])) h->montrerNormale();
  else h->reduire();
  // 10. Notes 2 and 3 are loaded by the count.
  CompterNotes();
  // Without a notification area the program must never run unseen: a free note to write
  // in, else the first note.
  if (!h->icone) {
    auto vue = [] {
      for (int k = 1; k <= 3; ++k)
        if (FrmMemorette::note(k)->isVisible()) return true;
      return false;
    };
    if (!vue()) h->mnuSup_Click();
    if (!vue()) h->montrerNormale();
  }
  memo::Demarrage = false;
  return h;
}

void FrmMemorette::basculerNotes() {
  if (memo::NotesAffichees == 0) {
    memo::NotesAffichees = 1;
    for (int k : {1, 3, 2})
      if (!note(k)->LblTexte->text().isEmpty()) note(k)->montrerNormale();
  } else {
    memo::NotesAffichees = 0;
    for (int k : {1, 2, 3}) note(k)->reduire();
  }
}

void FrmMemorette::mnuAffiche_Click() {
  for (int k : {3, 2, 1})
    if (!note(k)->LblTexte->text().isEmpty()) note(k)->montrerNormale();
}

void FrmMemorette::mnuReduire_Click() {
  for (int k : {1, 2, 3}) note(k)->reduire();
  memo::NotesAffichees = 0;
}

void FrmMemorette::mnuSup_Click() {
  for (int k = 1; k <= 3; ++k)
    if (note(k)->LblTexte->text().trimmed().isEmpty()) {
      note(k)->montrerNormale();
      return;
    }
}

void FrmMemorette::mnuEfface_Click() {
  if (!dialogues::question(QStringLiteral("Effacer les Memorette ?"), QStringLiteral("Memorette"), this)) return;
  for (int k = 1; k <= 3; ++k) {
    note(k)->viderChamps();
    systeme::laisserPasser();
  }
  mnuReduire_Click();
  memo::Notes = notes::TroisNotes{};
  memo::EcrireNotes();
}

void FrmMemorette::mnuReInitialise_Click() {
  const notes::Config defaut;
  for (int i = 0; i < 3; ++i) {
    memo::Config.posHaut[i] = defaut.posHaut[i];
    memo::Config.posGauche[i] = defaut.posGauche[i];
    memo::Config.hauteur[i] = defaut.hauteur[i];
    memo::Config.largeur[i] = defaut.largeur[i];
  }
  memo::NoteActive = 0;
  for (int k = 1; k <= 3; ++k) {
    FrmNote* f = note(k);
    f->placer(QRect(memo::px(memo::Config.posGauche[k - 1]), memo::px(memo::Config.posHaut[k - 1]),
                    memo::px(memo::Config.largeur[k - 1]), memo::px(memo::Config.hauteur[k - 1])));
  }
  systeme::laisserPasser();
  memo::NoteActive = 1;
  memo::EcrireConfig();
}

void FrmMemorette::mnuAide_Click() {
  const QString aide = systeme::fichierProgramme(QStringLiteral("Memorette.html"));
  erreurs::ouvrirOuSignaler(QUrl::fromLocalFile(QFileInfo(aide).absoluteFilePath()),
                            QStringLiteral("L'aide de Memorette n'a pas pu être ouverte"), this);
}

void FrmMemorette::mnuAP_Click() { FrmAP::montrer(); }

void FrmMemorette::mnuQuitte_Click() {
  memo::QuitterDemande = 1;
  close();
}

void FrmMemorette::closeEvent(QCloseEvent* e) {
  // Every close of the host ends the program the way the quit entry does.
  e->accept();
  quitter();
}

void FrmMemorette::sauverEditions() {
  // What is being typed is not lost: a refused date keeps the date stored before.
  const notes::TroisNotes avant = memo::Notes;
  for (int k = 1; k <= 3; ++k)
    if (chargee(k)) note(k)->garderEdition();
  if (memo::Notes != avant) memo::EcrireNotes();
}

void FrmMemorette::quitter() {
  if (fini_) return;
  fini_ = true;
  memo::QuitterDemande = 1;
  sauverEditions();
  for (int k = 2; k <= 3; ++k)
    if (chargee(k)) note(k)->close();
  if (apropos) apropos->close();
  if (icone) icone->hide();
  hide();
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- about box
FrmAP* FrmAP::existe() { return apropos; }

FrmAP* FrmAP::montrer() {
  if (!apropos) apropos = new FrmAP;
  apropos->setWindowState(Qt::WindowNoState);
  apropos->show();
  apropos->raise();
  apropos->activateWindow();
  return apropos;
}

FrmAP::FrmAP() : QWidget(nullptr, Qt::Dialog) {
  setObjectName(QStringLiteral("FrmAP"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("A propos de Memorette"));
  setWindowIcon(QIcon(memo::imageNote(32)));
  setFixedSize(memo::px(4680), memo::px(2790));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  Label1 = new QLabel(QStringLiteral("MEMORETTE"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(QFont(QStringLiteral("Arial"), 24));
  Label1->setAlignment(Qt::AlignCenter);
  QPalette p1 = Label1->palette();
  p1.setColor(QPalette::WindowText, QColor(255, 0, 255));
  Label1->setPalette(p1);
  Label1->setGeometry(0, 14, width(), 48);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(memo::imageNote(48));
  Image1->setGeometry((width() - 48) / 2, 68, 48, 48);
  Label2 = new QLabel(QStringLiteral("Trois notes sur votre bureau, toujours à portée de main."), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(QFont(QStringLiteral("Comic Sans MS"), 12));
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignCenter);
  QPalette p2 = Label2->palette();
  p2.setColor(QPalette::WindowText, QColor(255, 192, 255));
  Label2->setPalette(p2);
  Label2->setGeometry(8, 124, width() - 16, 56);
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Image1), static_cast<QWidget*>(Label2)})
    w->installEventFilter(this);
}

bool FrmAP::event(QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::WindowDeactivate) {
    close();
    return true;
  }
  return QWidget::event(e);
}

bool FrmAP::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress) {
    close();
    return true;
  }
  return QWidget::eventFilter(o, e);
}
