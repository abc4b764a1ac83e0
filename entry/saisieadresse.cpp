/*
 * Moves typed addresses between the entry dialogs and the rest of the program, and runs their
 * title and town boxes. Dialogs enter a shared register when built and leave it when destroyed;
 * the postal-code writers walk that register to fill the open ones. The title box keeps its
 * entries in step with a text file, and a picked town leads either straight to its code or to a
 * chooser.
 */
#include "entry/saisieadresse.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "common/categories.h"
#include "entry/fichecontact.h"
#include "entry/frmcode.h"
#include "entry/titres.h"
#include "entry/villes.h"
#include "envelopes/frmplivane.h"
#include "common/globals.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace {
// Built on first use, so it exists before the first dialog registers. It holds plain pointers and
// owns none of them; the destructor takes each dialog out.
QList<DialogueAdresse*>& registre() {
  static QList<DialogueAdresse*> l;
  return l;
}
}  // namespace

DialogueAdresse::DialogueAdresse() { registre().append(this); }
DialogueAdresse::~DialogueAdresse() { registre().removeAll(this); }

QList<DialogueAdresse*> DialogueAdresse::ouverts() { return registre(); }

// The boxes, the town and Opt[0] must be set by then, as no pointer is tested here, unlike in the
// static writers below.
adresse::Saisie DialogueAdresse::saisieAdresse() const {
  adresse::Saisie s;
  for (int i = 0; i < 5; ++i) s.lignes << Txt[i]->text();
  s.codePostal = Txt[5]->text();
  s.ville = CboVille->currentText();
  s.pays = Txt[6]->text();
  s.codeAvant = Opt[0]->isChecked();
  return s;
}

// Without an envelope window both labels are passed as null. The g:: values are copied after the
// call, so the window keeps them as they stand once the address has been shown.
void DialogueAdresse::afficherAdresseSaisie(bool expediteur) const {
  FrmPlivane* p = FrmPlivane::existe();
  adresse::AfficherAdresseSaisie(saisieAdresse(), expediteur, p ? p->EtqA : nullptr, p ? p->EtqE : nullptr);
  // The block keeps the country flag of its own layout; the sender, its own order.
  if (p && !expediteur) {
    p->PaysA = g::PaysPresent;
    p->TexteA = g::AdresseCourante;
    p->StyleA = g::StyleCPChoisi;
  }
  if (p && expediteur) p->StyleE = g::StyleCPChoisi;
}

bool DialogueAdresse::verifierSeparateurs(QWidget* parent) {
  QList<QLineEdit*> boites(std::begin(Txt), std::end(Txt));
  // Txt[5] is the code and Txt[6] the country, so the town goes in at 6 to be checked between
  // them.
  boites.insert(6, CboVille->lineEdit());
  for (QLineEdit* b : boites) {
    const QChar c = fiche::caractereInterdit(b->text());
    if (c.isNull()) continue;
    dialogues::information(fiche::messageCaractereInterdit(c), {}, parent);
    // One box is treated per call: a second box with a forbidden character is reported at the next
    // attempt.
    b->setText(fiche::sansCaracteres(b->text()));
    b->setFocus();
    return false;
  }
  return true;
}

void DialogueAdresse::ecrireCodePostal(const QString& code) {
  for (DialogueAdresse* d : registre())
    if (d->Txt[5]) d->Txt[5]->setText(code);
}

void DialogueAdresse::ecrireCommune(const QString& code, const QString& ville) {
  for (DialogueAdresse* d : registre()) {
    if (d->Txt[5]) d->Txt[5]->setText(code);
    if (d->CboVille) d->CboVille->setEditText(ville);
  }
}

// ---------------------------------------------------------------------------------------------
// Choice in a list

ComboChoix::ComboChoix(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (!sansChoix_) emit choisi(index);
  });
}

template <typename F>
void ComboChoix::sansChoix(F f) {
  // The text is kept before Qt handles the event, to be compared afterwards. The earlier flag is
  // also put back rather than false, so a call nested in another leaves the outer one in force.
  const QString saisie = currentText();
  const bool avant = sansChoix_;
  sansChoix_ = true;
  f();
  sansChoix_ = avant;
  // Qt also puts the matching entry's text in place of the typed one ("lyon" for "LYON").
  if (isEditable() && currentText() != saisie) setEditText(saisie);
}

void ComboChoix::focusOutEvent(QFocusEvent* e) {
  sansChoix([&] { QComboBox::focusOutEvent(e); });
}

void ComboChoix::keyPressEvent(QKeyEvent* e) {
  // Enter in the open list reaches the list itself, not the box.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    sansChoix([&] { QComboBox::keyPressEvent(e); });
  else
    QComboBox::keyPressEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Titles

namespace {
QString fichierTitres() { return systeme::fichierProgramme(QStringLiteral("Civilite.txt")); }
}  // namespace

ComboTitres::ComboTitres(bool trie, QWidget* parent) : ComboChoix(parent), trie_(trie) {
  setObjectName(QStringLiteral("CboTitre"));
  setEditable(true);
  // Qt adds nothing by itself on Enter and completes nothing; new titles enter through
  // ajouterSaisie.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  lineEdit()->installEventFilter(this);
  connect(this, &ComboChoix::choisi, this, &ComboTitres::choisirTitre);
}

void ComboTitres::chargerTitres() {
  clear();
  cp1252::Forme forme = cp1252::Forme::Texte;
  QStringList l = titres::lire(fichierTitres(), &forme);
  // Told once a run; the list is empty in its place, and the file is not written from it.
  if (!titres::lu(forme)) erreurs::reglagesNonLus(fichierTitres(), forme, this);
  if (trie_) std::stable_sort(l.begin(), l.end(), categories::avant);
  addItems(l);
  // Added after the sort so that it stays at 0. The rest relies on this: titres() starts at 1 and
  // supprimerTitre refuses an index below 1.
  insertItem(0, QString());
  setCurrentIndex(-1);
  setEditText(QString());
}

QStringList ComboTitres::titres() const {
  QStringList l;
  for (int i = 1; i < count(); ++i) l << itemText(i);
  return l;
}

void ComboTitres::choisirTitre(int index) {
  if (!ligne_ || index < 0 || index >= count()) return;
  ligne_->setText(titres::choisir(ligne_->text(), itemText(index), titres()));
  ligne_->setFocus();
  ligne_->setCursorPosition(ligne_->text().size());
}

bool ComboTitres::ajouterSaisie() {
  const QString saisie = currentText();
  const auto entree = titres::aAjouter(saisie, titres());
  if (!entree) return false;
  // positionTriee counts without the empty entry, hence the 1 added: a title that sorts first, at
  // 0, is inserted at 1. Unsorted, count() puts it last.
  const int pos = trie_ ? 1 + titres::positionTriee(titres(), *entree) : count();
  insertItem(pos, *entree);
  // Puts the typed text back, whatever the insertion did to the edit box.
  setEditText(saisie);
  cp1252::Forme forme = cp1252::Forme::Texte;
  QString detail;
  const bool ecrit = titres::ajouterAuFichier(fichierTitres(), *entree, &forme, &detail);
  enregistrer(ecrit, forme, detail);
  return true;
}

void ComboTitres::showPopup() {
  ajouterSaisie();
  QComboBox::showPopup();
}

void ComboTitres::supprimerTitre() {
  const QString t = currentText();
  if (t.isEmpty()) return;
  if (!dialogues::questionNon(QStringLiteral("Effacer et supprimer \"") + t + QStringLiteral("\" ?"), {}, this)) return;
  // Only a picked entry is removed; a text typed over it names none.
  const int i = currentIndex();
  if (i < 1 || itemText(i) != t) return;
  removeItem(i);
  // Removing the current entry makes Qt show a neighbour, so the removed title is put back as text
  // for the key to edit.
  setEditText(t);
  cp1252::Forme forme = cp1252::Forme::Texte;
  QString detail;
  const bool ecrit = titres::retirerDuFichier(fichierTitres(), t, &forme, &detail);
  enregistrer(ecrit, forme, detail);
}

bool ComboTitres::eventFilter(QObject* o, QEvent* e) {
  if (o == lineEdit() && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete)
    supprimerTitre();  // then the key edits the text as usual
  return QComboBox::eventFilter(o, e);
}

void ComboTitres::keyPressEvent(QKeyEvent* e) {
  // The keys typed in the box arrive here (its text box is the combo's focus proxy); a key sent
  // to the text box itself goes through the event filter instead.
  if (e->key() == Qt::Key_Delete) supprimerTitre();
  ComboChoix::keyPressEvent(e);
}

// A reason given for the file's form means it could not be read and was left as it was; otherwise
// the failure is reported as a file error with its detail.
void ComboTitres::enregistrer(bool ecrit, cp1252::Forme forme, const QString& detail) {
  if (ecrit) return;
  const QString quoi = QStringLiteral("La liste des civilités n'a pas été enregistrée.");
  if (const QString pourquoi = erreurs::pourquoiForme(forme); !pourquoi.isEmpty())
    dialogues::message(erreurs::texteNonRemplace(quoi, fichierTitres(), QStringLiteral("il n'a pas pu être lu (%1)").arg(pourquoi)),
                       dialogues::Icone::Critique, dialogues::Boutons::OK, {}, this);
  else
    erreurs::signalerFichier(quoi, fichierTitres(), detail, this);
}

void ComboTitres::aide() {
  dialogues::information(QStringLiteral(
      "Chaque nouvelle entrée, écrite dans le zone de saisie de la liste,\n"
      "est systématiquement enregistrée quand on déroule la liste.\n"
      "\n"
      "Pour supprimer une entrée de la liste déroulante, il faut :\n"
      "\n"
      "o - La sélectionner,\n"
      "o - Puis appuyer sur le bouton SUPPR (ou DEL) du clavier."));
}

// ---------------------------------------------------------------------------------------------
// Towns

namespace saisie {

void remplirVilles(Connexion& c, QComboBox* combo) {
  auto liste = villes::villesProposees(c);
  std::stable_sort(liste.begin(), liste.end(),
                   [](const villes::VilleProposee& a, const villes::VilleProposee& b) { return categories::avant(a.ville, b.ville); });
  // clear() also empties the text of an editable box, so it is saved here and restored last. Index
  // -1 in between leaves no town picked, even when the text equals an entry.
  const QString texte = combo->currentText();
  combo->clear();
  for (const auto& v : liste) combo->addItem(v.ville, v.cle);
  combo->setCurrentIndex(-1);
  if (combo->isEditable()) combo->setEditText(texte);
}

// True says that the town's row was found, not that a code was written: it is also returned when
// the chooser is closed without a choice. A town with no code empties the postal-code box of the
// given dialog, which may be null.
bool choisirVille(Connexion& c, qint64 cle, DialogueAdresse* dialogue, QWidget* parent) {
  const villes::CodesVille r = villes::codesVille(c, cle);
  if (!r.trouvee) return false;
  if (!r.plusieurs) {
    if (dialogue && dialogue->Txt[5]) dialogue->Txt[5]->setText(r.codes.value(0));
    return true;
  }
  FrmCode* f = FrmCode::charger(parent);
  f->remplir(r.codes);
  f->exec();
  return true;
}

}  // namespace saisie
