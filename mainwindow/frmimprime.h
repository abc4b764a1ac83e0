#pragma once
// The small dialog in which the user picks the fields of the printed contact list. It lives
// for one printing: loaded with every box ticked, hidden by "Continuer" so that the command
// reads the boxes afterwards, unloaded by the command.
#include <QDialog>
#include <QList>

#include "mainwindow/listeimprimee.h"

class QCheckBox;
class QLabel;
class Bouton_Tesk_XP;

class FrmImprime : public QDialog {
  Q_OBJECT
 public:
  static FrmImprime* existe();
  static FrmImprime* charger(QWidget* parent = nullptr);
  static void decharger();

  QLabel* LblTitre;
  QList<QCheckBox*> ChkImp;  // ChkImp_0 to ChkImp_6
  QLabel* Image1;
  Bouton_Tesk_XP* CmdContinuer;

  listeimprimee::Champs champs() const;

 private:
  explicit FrmImprime(QWidget* parent);
  ~FrmImprime() override;
};
