#pragma once
// The letter pad of the quick search: 26 letter keys and a close key, shown modally beside the
// main window's search button. Its result is the letter chosen, or "AZ" when it was closed by
// its close key, its close box or Escape.
#include <QDialog>
#include <QList>

class Etiquette_Tesk;

class FrmClavier : public QDialog {
  Q_OBJECT
 public:
  static FrmClavier* existe();
  static FrmClavier* charger(QWidget* parent = nullptr);
  static void decharger();

  // Places the pad just right of the button: geometry of the button in global pixels.
  void placer(const QRect& bouton);

  // The letter chosen; "" until a key is released.
  QString lettre() const { return lettre_; }

  // Keys EtqC_0 to EtqC_25 ("A" to "Z") and EtqC_26, the close key "X".
  QList<Etiquette_Tesk*> EtqC;

  // Look of a letter key: highlighted (white on orange-brown) or plain.
  static bool estSurligne(const Etiquette_Tesk* touche);

 protected:
  void mouseMoveEvent(QMouseEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  explicit FrmClavier(QWidget* parent);
  ~FrmClavier() override;
  void surligner(int index);  // -1: every letter plain
  void relacher(int index);
  QString lettre_;
};
