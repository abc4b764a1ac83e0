#pragma once
// What the dialogs of the address book side that this version does not hold yet share: their
// window under its own name and caption, a notice, and a button that closes them.
#include <QDialog>

class Bouton_Tesk_XP;
class QLabel;

class DialogueAttente : public QDialog {
  Q_OBJECT
 public:
  QLabel* LblAttente;
  Bouton_Tesk_XP* CmdQuitter;

 protected:
  DialogueAttente(QWidget* parent, const char* nom, const QString& titre, const QString& notice);
};
