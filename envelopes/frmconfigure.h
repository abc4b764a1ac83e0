#pragma once
// The print configuration: the printer, the orientation of the sheet and, in landscape, the
// part printed first and the envelope's place in the feeder; the offsets of the envelope on
// the sheet and of the address and sender zones, typed, stepped with + and -, or dragged on
// previews at 1:4. Not modal; the envelope window comes back when it closes.
#include <QDialog>
#include <QPointF>
#include <array>

class Bouton_Tesk_XP;
class Etiquette_Tesk;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace configure {
// The number a box's text begins with (leading blanks skipped, "." as the decimal point);
// 0 when there is none.
double valeur(const QString& texte);
// To the nearest integer, halves to even (2.5 gives 2, 3.5 gives 4), kept within 16 bits.
int arrondir(double v);
// Zone preview: twips per paper millimetre at 1:4 is 56.7 / 4.
constexpr double kTwipsParMm = 56.7;
}  // namespace configure

class FrmConfigure : public QDialog {
  Q_OBJECT
 public:
  static FrmConfigure* existe();
  static void montrer();

  QLabel* Label1;
  QComboBox* CboPrint;
  QLabel* Label8;
  QRadioButton* Opt1;
  QRadioButton* Opt2;
  QLabel* LblNote;
  QRadioButton* OptG;
  QRadioButton* OptD;
  QWidget* PctOpt;
  QLabel* LblE;
  QRadioButton* OptH;
  QRadioButton* OptM;
  QRadioButton* OptB;
  QLineEdit* TxtMH;
  QLineEdit* TxtMD;
  QFrame* Pct;
  QLabel* LblFeuille;  // the text that goes with the sheet preview, above it
  QLabel* PctCB;
  QFrame* PctTxt;
  Etiquette_Tesk* EtqA;
  Etiquette_Tesk* EtqE;
  QLineEdit* TxtEX;
  QLineEdit* TxtEY;
  QLineEdit* TxtAX;
  QLineEdit* TxtAY;
  Bouton_Tesk_XP* CmdAnnule;
  Bouton_Tesk_XP* CmdQuitter;

  int DialogueActif = 0;

  void CmdQuitter_Click();
  void CmdAnnule_Click();
  void PlacerZones();
  // The sheet preview's place in mm from the dialog's corner (for its look and the tests).
  QPointF placeFeuille() const { return feuille_; }

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  FrmConfigure();
  ~FrmConfigure() override;
  void feuille(bool portrait, double gauche);
  void texteFeuille();
  QList<QLineEdit*> boites() const;

  QPointF feuille_;         // mm
  QPointF enveloppe_;       // PctCB in the sheet preview, mm
  QPointF zoneA_, zoneE_;   // EtqA, EtqE in the zone preview, twips
  QPointF depart_;          // pointer at the last press, in the pressed item (px)
  std::array<int, 6> MargesOuverture{};
  bool fermeParBouton_ = false;
  bool fermeture_ = false;  // inside closeEvent: reject() only hides
  bool raisonDite_ = false;  // why the printer list is empty, told once an opening
};
