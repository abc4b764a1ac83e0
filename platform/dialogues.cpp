#include "platform/dialogues.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QQueue>

namespace dialogues {
namespace {
QString g_titre = QStringLiteral("Contact");

struct Etat {
  bool actif = false;
  QQueue<Reponse> reponses;
  QQueue<std::optional<QString>> saisies;
  QQueue<QString> chemins;
  QQueue<std::optional<QColor>> couleurs;
  QQueue<int> choix;
  QQueue<std::optional<int>> elements;
  std::function<Reponse(const Boite&)> surMessage;
  std::function<int(const Boite&)> surChoix;
  QList<Boite> boites;
};
Etat& etat() {
  static Etat e;
  return e;
}

Reponse premierBouton(Boutons b) {
  switch (b) {
    case Boutons::OK:
    case Boutons::OKAnnuler: return Reponse::OK;
    case Boutons::OuiNon:
    case Boutons::OuiNonAnnuler: return Reponse::Oui;
    case Boutons::RecommencerAnnuler: return Reponse::Recommencer;
    case Boutons::AbandonRecommencerIgnorer: return Reponse::Abandon;
  }
  return Reponse::OK;
}

// The window a box opens over: the one it is given, or while that one is not shown yet (still
// loading) the window it belongs to, else the active one. A box over a hidden window would open
// in the screen's corner.
QWidget* parentDe(QWidget* p) {
  while (p && !p->isVisible()) p = p->parentWidget();
  return p ? p->window() : QApplication::activeWindow();
}

// What the box shows: a group in brackets, "(répondre OUI)", is never split by the wrapping.
QString insecable(const QString& texte) {
  QString t = texte;
  int profondeur = 0;
  for (QChar& c : t) {
    if (c == QLatin1Char('(')) ++profondeur;
    else if (c == QLatin1Char(')') && profondeur > 0) --profondeur;
    else if (c == QLatin1Char(' ') && profondeur > 0) c = QChar(0x00A0);
    else if (c == QLatin1Char('\n')) profondeur = 0;
  }
  // French spacing: a name in guillemets and the mark after a blank stay on their line.
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (t[i] != QLatin1Char(' ')) continue;
    const QChar avant = i > 0 ? t[i - 1] : QChar();
    const QChar apres = i + 1 < t.size() ? t[i + 1] : QChar();
    if (avant == QChar(0x00AB) || QStringView(u"»:;?!").contains(apres)) t[i] = QChar(0x00A0);
  }
  return t;
}

// A line of a usual length is never wrapped, as in a Windows message box (wider than Qt's):
// the text is given the width of its longest such line, within the screen.
constexpr qsizetype kLigneEntiere = 90;
constexpr int kMargeTitre = 60;
void elargir(QMessageBox& box) {
  auto* l = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!l) return;
  const QFontMetrics fm(l->font());
  int largeur = 0, longue = 0;
  for (const QString& ligne : l->text().split(QLatin1Char('\n'))) {
    const int w = fm.horizontalAdvance(ligne) + 4;
    if (ligne.size() <= kLigneEntiere) largeur = qMax(largeur, w);
    else longue = qMax(longue, w);
  }
  // A short text under a long title: wide enough for the title bar to show the title whole
  // (drawn in bold by most window managers; beside it the window's own buttons).
  QFont gras = l->font();
  gras.setBold(true);
  largeur = qMax(largeur, QFontMetrics(gras).horizontalAdvance(box.windowTitle()) + kMargeTitre);
  const QScreen* ecran = box.screen();
  const int limite = ecran ? ecran->availableGeometry().width() * 3 / 4 : 800;
  // A longer line is left to wrap; QMessageBox wraps only a text wider than half the screen
  // (500 px at most), so a narrower width given here would cut it instead.
  if (longue > largeur) {
    const int seuil = qMin(ecran ? ecran->availableGeometry().width() / 2 : 500, 500) + 1;
    largeur = qMax(largeur, qMin(longue, seuil));
  }
  l->setMinimumWidth(qMin(largeur, limite));
}

void mettreIcone(QMessageBox& box, Icone icone) {
  switch (icone) {
    case Icone::Aucune: box.setIcon(QMessageBox::NoIcon); break;
    case Icone::Information: box.setIcon(QMessageBox::Information); break;
    case Icone::Question: box.setIcon(QMessageBox::Question); break;
    case Icone::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icone::Critique: box.setIcon(QMessageBox::Critical); break;
  }
}
}  // namespace

void setTitreProgramme(const QString& titre) { g_titre = titre; }
QString titreProgramme() { return g_titre; }

Reponse message(const QString& texte, Icone icone, Boutons boutons, const QString& titre, QWidget* parent) {
  return message(texte, icone, boutons, premierBouton(boutons), titre, parent);
}

Reponse message(const QString& texte, Icone icone, Boutons boutons, Reponse defaut, const QString& titre,
                QWidget* parent) {
  const QString t = titre.isEmpty() ? g_titre : titre;
  Etat& e = etat();
  if (e.actif) {
    Boite b{Genre::Message, icone, boutons, t, texte, {}};
    b.fenetre = parentDe(parent);
    if (defaut != premierBouton(boutons)) b.boutonDefaut = defaut;
    e.boites << b;
    if (e.surMessage) return e.surMessage(b);
    return e.reponses.isEmpty() ? defaut : e.reponses.dequeue();
  }
  QMessageBox box(parentDe(parent));
  box.setWindowTitle(t);
  box.setTextFormat(Qt::PlainText);  // contact data never read as markup
  box.setText(insecable(texte));
  elargir(box);
  mettreIcone(box, icone);
  QList<QPair<QMessageBox::StandardButton, Reponse>> liste;
  switch (boutons) {
    case Boutons::OK: liste = {{QMessageBox::Ok, Reponse::OK}}; break;
    case Boutons::OKAnnuler: liste = {{QMessageBox::Ok, Reponse::OK}, {QMessageBox::Cancel, Reponse::Annuler}}; break;
    case Boutons::OuiNon: liste = {{QMessageBox::Yes, Reponse::Oui}, {QMessageBox::No, Reponse::Non}}; break;
    case Boutons::OuiNonAnnuler:
      liste = {{QMessageBox::Yes, Reponse::Oui}, {QMessageBox::No, Reponse::Non}, {QMessageBox::Cancel, Reponse::Annuler}};
      break;
    case Boutons::RecommencerAnnuler:
      liste = {{QMessageBox::Retry, Reponse::Recommencer}, {QMessageBox::Cancel, Reponse::Annuler}};
      break;
    case Boutons::AbandonRecommencerIgnorer:
      liste = {{QMessageBox::Abort, Reponse::Abandon}, {QMessageBox::Retry, Reponse::Recommencer}, {QMessageBox::Ignore, Reponse::Ignorer}};
      break;
  }
  QMessageBox::StandardButtons sb;
  for (auto& p : liste) sb |= p.first;
  box.setStandardButtons(sb);
  box.setDefaultButton(liste.first().first);
  for (auto& p : liste)
    if (p.second == defaut) box.setDefaultButton(p.first);
  const auto r = static_cast<QMessageBox::StandardButton>(box.exec());
  for (auto& p : liste)
    if (p.first == r) return p.second;
  // The close box answers as Cancel where there is one, else as the last button.
  for (auto& p : liste)
    if (p.second == Reponse::Annuler) return Reponse::Annuler;
  return liste.last().second;
}

int choix(const QString& texte, Icone icone, const QStringList& boutons, const QString& titre, QWidget* parent) {
  const QString t = titre.isEmpty() ? g_titre : titre;
  const int dernier = static_cast<int>(boutons.size()) - 1;
  Etat& e = etat();
  if (e.actif) {
    Boite b{Genre::Choix, icone, Boutons::OK, t, texte, {}};
    b.fenetre = parentDe(parent);
    b.elements = boutons;
    e.boites << b;
    const int r = e.surChoix ? e.surChoix(b) : (e.choix.isEmpty() ? dernier : e.choix.dequeue());
    return qBound(0, r, dernier);
  }
  QMessageBox box(parentDe(parent));
  box.setWindowTitle(t);
  box.setTextFormat(Qt::PlainText);
  box.setText(insecable(texte));
  elargir(box);
  mettreIcone(box, icone);
  QList<QAbstractButton*> liste;
  for (int i = 0; i <= dernier; ++i) {
    // Roles only place the buttons: the first stays first, the last is the way out.
    const auto role = i == dernier && i > 0 ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    liste << box.addButton(boutons.at(i), role);
  }
  if (!liste.isEmpty()) {
    box.setDefaultButton(static_cast<QPushButton*>(liste.first()));
    box.setEscapeButton(liste.last());
  }
  box.exec();
  const int r = static_cast<int>(liste.indexOf(box.clickedButton()));
  return r < 0 ? dernier : r;
}

std::optional<int> choisirDansListe(const QString& invite, const QStringList& elements, int courant,
                                    const QString& titre, QWidget* parent) {
  const QString t = titre.isEmpty() ? g_titre : titre;
  Etat& e = etat();
  if (e.actif) {
    Boite b{Genre::Liste, Icone::Aucune, Boutons::OKAnnuler, t, invite, elements.value(courant)};
    b.elements = elements;
    e.boites << b;
    const std::optional<int> r = e.elements.isEmpty() ? std::nullopt : e.elements.dequeue();
    if (r && (*r < 0 || *r >= elements.size())) return std::nullopt;
    return r;
  }
  bool ok = false;
  const QString r = QInputDialog::getItem(parentDe(parent), t, invite, elements, qBound(0, courant, int(elements.size()) - 1),
                                          false, &ok);
  if (!ok) return std::nullopt;
  const int i = static_cast<int>(elements.indexOf(r));
  if (i < 0) return std::nullopt;
  return i;
}

std::optional<QString> saisie(const QString& invite, const QString& titre, const QString& defaut, QWidget* parent) {
  const QString t = titre.isEmpty() ? g_titre : titre;
  Etat& e = etat();
  if (e.actif) {
    e.boites << Boite{Genre::Saisie, Icone::Aucune, Boutons::OKAnnuler, t, invite, defaut};
    return e.saisies.isEmpty() ? std::nullopt : e.saisies.dequeue();
  }
  QInputDialog box(parentDe(parent));
  box.setWindowTitle(t);
  box.setInputMode(QInputDialog::TextInput);
  box.setLabelText(invite);
  // The prompt can hold a contact's data: never read as markup.
  if (auto* l = box.findChild<QLabel*>()) l->setTextFormat(Qt::PlainText);
  box.setTextValue(defaut);
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.textValue();
}

namespace {
QString cheminScripte(Genre g, const QString& titre, const QString& depart, const QString& filtre = {}) {
  Etat& e = etat();
  Boite b{g, Icone::Aucune, Boutons::OKAnnuler, titre, titre, depart};
  b.filtre = filtre;
  e.boites << b;
  return e.chemins.isEmpty() ? QString() : e.chemins.dequeue();
}
}  // namespace

QString choisirFichier(const QString& titre, const QString& depart, const QString& filtre, QWidget* parent) {
  if (etat().actif) return cheminScripte(Genre::Fichier, titre, depart, filtre);
  return QFileDialog::getOpenFileName(parentDe(parent), titre, depart, filtre);
}

QString choisirEnregistrement(const QString& titre, const QString& depart, const QString& filtre, QWidget* parent) {
  if (etat().actif) return cheminScripte(Genre::Enregistrement, titre, depart, filtre);
  return QFileDialog::getSaveFileName(parentDe(parent), titre, depart, filtre);
}

QString choisirRepertoire(const QString& titre, const QString& depart, QWidget* parent) {
  QString r;
  if (etat().actif) {
    r = cheminScripte(Genre::Repertoire, titre, depart);
  } else {
    // Its button says "Choisir" whatever the translations found: the titles name it.
    QFileDialog d(parentDe(parent), titre, depart);
    d.setObjectName(QStringLiteral("ChoixDossier"));
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    d.setLabelText(QFileDialog::Accept, kBoutonChoixDossier);
    if (d.exec() == QDialog::Accepted) r = d.selectedFiles().value(0);
  }
  if (!r.isEmpty() && !r.endsWith(QLatin1Char('/'))) r += QLatin1Char('/');
  return r;
}

std::optional<QColor> choisirCouleur(const QColor& initiale, QWidget* parent) {
  Etat& e = etat();
  if (e.actif) {
    e.boites << Boite{Genre::Couleur, Icone::Aucune, Boutons::OKAnnuler, {}, {}, initiale.name()};
    return e.couleurs.isEmpty() ? std::nullopt : e.couleurs.dequeue();
  }
  const QColor c = QColorDialog::getColor(initiale, parentDe(parent));
  if (!c.isValid()) return std::nullopt;
  return c;
}

namespace script {
void activer(bool a) {
  etat().actif = a;
  vider();
}
bool actif() { return etat().actif; }
void reponse(Reponse r) { etat().reponses.enqueue(r); }
void saisie(std::optional<QString> t) { etat().saisies.enqueue(std::move(t)); }
void chemin(const QString& c) { etat().chemins.enqueue(c); }
void couleur(std::optional<QColor> c) { etat().couleurs.enqueue(c); }
void choix(int bouton) { etat().choix.enqueue(bouton); }
void element(std::optional<int> index) { etat().elements.enqueue(index); }
void surChoix(std::function<int(const Boite&)> f) { etat().surChoix = std::move(f); }
void surMessage(std::function<Reponse(const Boite&)> f) { etat().surMessage = std::move(f); }
QList<Boite> boites() { return etat().boites; }
QStringList textes() {
  QStringList l;
  for (const Boite& b : etat().boites) l << b.texte;
  return l;
}
void vider() {
  Etat& e = etat();
  e.reponses.clear();
  e.saisies.clear();
  e.chemins.clear();
  e.couleurs.clear();
  e.choix.clear();
  e.elements.clear();
  e.surMessage = nullptr;
  e.surChoix = nullptr;
  e.boites.clear();
}
}  // namespace script

}  // namespace dialogues
