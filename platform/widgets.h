#pragma once
// The maker's own controls, redrawn as small Qt widgets: the picture button
// Bouton_Tesk_XP, the multi-line label Etiquette_Tesk and the gradient panel HLBPanel.
//
// Controls that stand in a control array carry the object name "Name_N"; index() reads N
// back from it (or takes the value given to setIndex), and every event passes it.
#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <optional>

class QMouseEvent;
class QPlainTextEdit;

// Index of a control-array member: N of an object name "Name_N", else -1.
int indexControle(const QObject* controle);

// Places a top-level window at the centre of the free part of its screen (the primary one when
// it has none yet), frame included: a window not yet framed is placed again by its frame once the
// window manager has framed it. One whose frame is larger than the screen is made smaller, down
// to its minimum size, and put at the top left corner, its caption within reach. Left to the
// window manager, a window lands in a corner. A frameless window (which the user cannot move) is
// kept there.
void centrerSurEcran(QWidget* fenetre);
// The same, centred on the frame of the window that owns it (its parent's window) while that one
// is shown, else on the screen; kept whole on the free part of the screen.
void centrerSurProprietaire(QWidget* fenetre);

// Keeps a shown frameless top-level window at `place`: a window manager that puts it elsewhere
// (one near or over the top edge at the edge) or leaves Qt believing it elsewhere is asked again,
// at most three times a showing. No place lets the window go (the user moves it).
void garderPlace(QWidget* fenetre, std::optional<QPoint> place);

// Keeps a top-level window out of the task bar and the pager, whatever the window manager (a
// tool window alone stays in some of them): the states are set on the window before each
// showing, when the window manager reads them, and asked of it again once the window is shown.
// Nothing on a platform other than X11.
void horsBarreDesTaches(QWidget* fenetre);

// The text of a box as typed, every character kept (toPlainText turns no-break spaces into
// plain ones); lines end with "\n".
QString texteSaisi(const QPlainTextEdit* boite);

// Picture button with a caption, its own colours, a click and a hover event.
// Its enabled state is QWidget's own: a disabled button is drawn greyed and raises no click.
class Bouton_Tesk_XP : public QPushButton {
  Q_OBJECT
 public:
  explicit Bouton_Tesk_XP(QWidget* parent = nullptr);
  Bouton_Tesk_XP(const QString& legende, QWidget* parent = nullptr);

  int index() const;
  void setIndex(int index) { index_ = index; }

  // Caption: "&" marks the access key as on Windows.
  QString caption() const { return text(); }
  void setCaption(const QString& texte) { setText(texte); }

  QColor couleurFond() const { return fond_; }
  void setCouleurFond(const QColor& couleur);
  QColor couleurTexte() const { return texte_; }
  void setCouleurTexte(const QColor& couleur);
  // Takes the colour of the window behind the button as its own back colour.
  void prendreCouleurParent();

  // Picture drawn centred (above the caption when there is one).
  QIcon image() const { return icon(); }
  void setImage(const QIcon& image) { setIcon(image); }

  // Look of the button: 0 raised (default), 1 flat, 3 flat without frame until hovered.
  int apparence() const { return style_; }
  void setApparence(int style);

  bool survole() const { return survole_; }

 Q_SIGNALS:
  void clic(int index);     // click (only while enabled)
  void survol(int index);   // the mouse came over the button

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  QColor fond_ = QColor(236, 233, 216);
  QColor texte_ = Qt::black;
  int style_ = 0;
  int index_ = -1;
  bool survole_ = false;
};

// Label whose caption shows each "*" as a line break; read back, the caption holds a line
// feed at each break. Sizes itself to its caption when autoSize is on.
class Etiquette_Tesk : public QLabel {
  Q_OBJECT
 public:
  explicit Etiquette_Tesk(QWidget* parent = nullptr);

  int index() const;
  void setIndex(int index) { index_ = index; }

  // The caption as shown ("*" already turned into line feeds).
  QString caption() const { return text(); }
  void setCaption(const QString& texte);

  // 0 left, 1 right, 2 centred.
  int alignement() const { return alignement_; }
  void setAlignement(int alignement);

  bool autoSize() const { return autoSize_; }
  void setAutoSize(bool actif);

  QString police() const { return font().family(); }
  void setPolice(const QString& nom);
  double taillePolice() const { return font().pointSizeF(); }
  void setTaillePolice(double points);
  bool gras() const { return font().bold(); }
  void setGras(bool gras);

  QColor couleurFond() const { return fond_; }
  // An invalid colour makes the label transparent.
  void setCouleurFond(const QColor& couleur);
  QColor couleurTexte() const { return texte_; }
  void setCouleurTexte(const QColor& couleur);

 Q_SIGNALS:
  // index, button (1 left, 2 right, 4 middle), position in the label in pixels
  void sourisEnfoncee(int index, int bouton, int x, int y);
  void sourisDeplacee(int index, int bouton, int x, int y);
  void sourisRelachee(int index, int bouton, int x, int y);
  void clic(int index);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void ajuster();
  void appliquerCouleurs();
  int index_ = -1;
  int alignement_ = 0;
  bool autoSize_ = false;
  bool presse_ = false;
  QColor fond_;
  QColor texte_ = Qt::black;
};

// Panel painted with a gradient between two colours, holding other controls; an optional
// caption is drawn on it.
class HLBPanel : public QWidget {
  Q_OBJECT
 public:
  explicit HLBPanel(QWidget* parent = nullptr);

  QColor couleurDebut() const { return debut_; }
  QColor couleurFin() const { return fin_; }
  void setCouleurs(const QColor& debut, const QColor& fin);
  // true: colour runs from top to bottom; false: from left to right.
  bool vertical() const { return vertical_; }
  void setVertical(bool vertical);

  QString caption() const { return legende_; }
  void setCaption(const QString& texte);
  QColor couleurTexte() const { return texte_; }
  void setCouleurTexte(const QColor& couleur);
  // 0 left, 1 right, 2 centred.
  void setAlignement(int alignement);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor debut_ = QColor(64, 64, 64);
  QColor fin_ = QColor(222, 222, 222);
  QColor texte_ = Qt::white;
  bool vertical_ = true;
  int alignement_ = 2;
  QString legende_;
};
