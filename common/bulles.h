#pragma once
// Coloured tooltips of the picture buttons: a small window of ours per control, balloon
// shaped or rectangular, shown after a hover delay and hidden after a display time.
//
// CreerBulle chooses the owner form and the shape of the tips attached next; AjouterBulle
// attaches a control with its text, colours, width and delays. A control has at most one
// tooltip window: attaching it again (each activation of a window does) updates that window
// instead of stacking a new one. DetruireBulles, in the closing sequence, destroys them all.
#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>

namespace bulles {

// The tooltip window of one control.
class Bulle : public QWidget {
  Q_OBJECT
 public:
  Bulle(QWidget* controle, QWidget* proprietaire);
  ~Bulle() override;

  QWidget* controle() const { return controle_; }
  QWidget* proprietaire() const { return proprietaire_; }
  QString texte() const { return texte_; }
  QColor couleurFond() const { return fond_; }
  QColor couleurTexte() const { return couleurTexte_; }
  int largeurMax() const { return largeurMax_; }
  int delaiInitial() const { return delaiInitial_; }
  int delaiAffichage() const { return delaiAffichage_; }
  bool ballon() const { return ballon_; }
  bool centre() const { return centre_; }

  void configurer(QWidget* proprietaire, bool ballon, const QString& texte, const QColor& fond,
                  const QColor& couleurTexte, int largeurMax, int delaiInitial, int delaiAffichage,
                  bool centre);
  // Shows the tip at once beside its control (the hover does it after delaiInitial).
  void montrer();
  void cacher();
  // Where the text is drawn, inside the tip: the size it was measured at.
  QRect zoneTexte() const;

 protected:
  bool eventFilter(QObject* objet, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  QSize tailleTexte() const;
  // The tip's outline (rounded body and point, or a rectangle), in its own coordinates.
  QPainterPath forme() const;
  QWidget* controle_;
  QWidget* proprietaire_;
  QString texte_;
  QColor fond_ = QColor(255, 255, 225);
  QColor couleurTexte_ = Qt::black;
  int largeurMax_ = 200;
  int delaiInitial_ = 500;
  int delaiAffichage_ = 5000;
  bool ballon_ = true;
  bool centre_ = true;
  bool pointeEnHaut_ = true;  // balloon's point towards the control above it
  int minuterieAttente_ = 0;
  int minuterieAffichage_ = 0;
};

// Tooltip window attached to this control, or null.
Bulle* bulleDe(const QWidget* controle);
// Tooltip windows alive.
int nombreBulles();

}  // namespace bulles

// Owner form and shape (true: balloon) of the tips attached by the next AjouterBulle calls.
void CreerBulle(QWidget* proprietaire, bool bulle);
// Attaches the control's tip (creating its window the first time, updating it afterwards).
// texte may hold line breaks (CR LF or LF); largeurMax in pixels; delays in milliseconds.
// Without a CreerBulle before, the tip takes the owner and shape given last (a balloon owned
// by the control's window when there was none).
void AjouterBulle(QWidget* controle, const QString& texte, const QColor& couleurFond, const QColor& couleurTexte,
                  int largeurMax, int delaiInitial, int delaiAffichage, bool centre);
// Destroys every tooltip window; nothing when there is none.
void DetruireBulles();
// Kept for the main window's loading: nothing to register here.
inline bool InitControlesCommuns(int /*classes*/) { return true; }
