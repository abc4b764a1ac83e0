#pragma once
// What the two address-entry dialogs (the contact dialog and the new-address dialog) share:
// the address boxes that the postal-code lookups write into, the title box and the town box.
#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/adresse.h"
#include "platform/cp1252.h"

class Connexion;
class QLineEdit;
class QRadioButton;

// An entry dialog with an address: Txt_0 to Txt_4 the lines, Txt_5 the postal code, Txt_6 the
// country, CboVille the town, Opt_0/Opt_1 the order of postal code and town. Every open one
// receives what the postal-code search and the code chooser give.
class DialogueAdresse {
 public:
  QLineEdit* Txt[7] = {};
  QComboBox* CboVille = nullptr;
  QRadioButton* Opt[2] = {};

  static QList<DialogueAdresse*> ouverts();
  // The address as typed in the dialog.
  adresse::Saisie saisieAdresse() const;
  // Shows the typed address on the envelope window: as the recipient, or as the default
  // sender in sender mode.
  void afficherAdresseSaisie(bool expediteur = false) const;
  // Refuses "*" and "$" in the address boxes and the town (they separate the parts of the
  // address text): the message, the characters taken out, the focus on the box; false then.
  bool verifierSeparateurs(QWidget* parent);
  // Writes into the postal-code box of every open entry dialog.
  static void ecrireCodePostal(const QString& code);
  // Writes the code and the town's text into every open entry dialog.
  static void ecrireCommune(const QString& code, const QString& ville);

 protected:
  DialogueAdresse();
  virtual ~DialogueAdresse();
};

// An editable drop-down box whose entry is chosen (choisi) by a click on it in the open list,
// by Enter there, or by the arrow keys and the wheel that step through the entries: never by
// leaving the box, nor by Enter in its text, on a text that happens to match an entry (Qt counts
// both as an activation). The text typed stays as typed then, its case included.
class ComboChoix : public QComboBox {
  Q_OBJECT
 public:
  explicit ComboChoix(QWidget* parent = nullptr);

 signals:
  void choisi(int index);

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Runs Qt's own handling of an event while its activation is not a choice.
  template <typename F>
  void sansChoix(F f);
  bool sansChoix_ = false;
};

// The title box beside the first address line: a title typed is added (and Civilite.txt
// rewritten) when the list is opened, the Delete key removes the picked title after a
// question, and picking a title puts it before the name on the line.
class ComboTitres : public ComboChoix {
  Q_OBJECT
 public:
  // trie: the list is kept in alphabetical order (else in file order, additions last).
  ComboTitres(bool trie, QWidget* parent = nullptr);
  void setLigneNom(QLineEdit* ligne) { ligne_ = ligne; }
  // Reads Civilite.txt and puts the empty title first.
  void chargerTitres();
  // The titles listed, the empty first entry left out.
  QStringList titres() const;
  // Picking the entry at this position (as a click on it).
  void choisirTitre(int index);
  // Adds the typed text to the list and to the file when it is a new title.
  bool ajouterSaisie();
  // Help of the button beside the box.
  static void aide();
  // Opening the list first adds the typed title.
  void showPopup() override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void supprimerTitre();
  // Tells a failed write of Civilite.txt.
  void enregistrer(bool ecrit, cp1252::Forme forme, const QString& detail);
  bool trie_;
  QLineEdit* ligne_ = nullptr;
};

namespace saisie {
// Fills a town box from table Ville (sorted; item data the row's key).
void remplirVilles(Connexion& c, QComboBox* combo);
// The town picked: its only code goes into the postal-code boxes, or the code chooser opens
// for a town of several codes. False when the row is gone.
bool choisirVille(Connexion& c, qint64 cle, DialogueAdresse* dialogue, QWidget* parent);
}  // namespace saisie
