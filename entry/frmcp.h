#pragma once
// The postal-code search in CdPostal.txt, opened by both address-entry dialogs.
#include <QDialog>

class QListWidget;
class QPushButton;

class FrmCP : public QDialog {
  Q_OBJECT
 public:
  static FrmCP* existe();
  static FrmCP* charger(QWidget* parent = nullptr);
  static void decharger();

  // The text searched last; proposed again by the next search for the whole run.
  static QString DerniereRecherche;

  QListWidget* LstCP;
  QPushButton* CmdRecherche;
  QPushButton* CmdAide;
  QPushButton* CmdQuitter;

  // "Rechercher": asks the text and lists the matching lines.
  void rechercher();
  // "Quitter" and the double click: the selected line's code and commune go into every open
  // entry dialog; without a selection the dialogs keep what they held.
  void prendreEtFermer();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  explicit FrmCP(QWidget* parent);
  ~FrmCP() override;
};
