#pragma once
// The start window: runs the start-up, then stays 1.5 s as a splash before the first window of
// the run opens. It stays loaded for the whole run; the closing sequence shows it again.
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

class FrmDepart : public QWidget {
  Q_OBJECT
 public:
  static FrmDepart* existe();
  // Creates the window and runs its loading (the start-up). nullptr when the start-up ended
  // the run (data folder refused or impossible): the program must then end.
  static FrmDepart* charger();
  static void decharger();
  // The program's start: loading, then the splash shown. False when the program must end.
  static bool demarrer();

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* LblversionContact = nullptr;
  QTimer* Timer1 = nullptr;

  // The windows that the start loads and opens. The tests put stand-ins here.
  struct Suite {
    // FrmContact loaded, hidden (it loads FrmPlivane); ErreurBase when its contact list could not
    // be read (called again to try again).
    std::function<void()> chargerContact;
    std::function<void()> chargerPlivane;       // FrmPlivane loaded, hidden
    std::function<bool()> ouvrirSurEnveloppes;  // FrmContact.mnuPlivane ticked
    std::function<void()> afficherContact;
    std::function<void()> afficherPlivane;
  };
  static Suite suiteProgramme();
  static void setSuite(const Suite& suite);

 public Q_SLOTS:
  // The single tick, 1.5 s after the loading.
  void Timer1_Timer();

 private:
  FrmDepart();
  ~FrmDepart() override;
  bool chargement();
};
