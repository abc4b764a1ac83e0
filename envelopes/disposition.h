#pragma once
// Where the comment, the sender block and the address block of an envelope go, in millimetres
// in the envelope's frame (x right, y down, origin at its top-left corner): the rules shared by
// the printing and the preview, without a printer or a window.
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <functional>

namespace enveloppe {

struct Entree {
  double largeur = 220, hauteur = 110;  // W and H, mm
  int orientation = 0, bordImprime = 0, positionEnveloppe = 0;
  int margeHaute = 0, margeDroite = 0;
  int margeMAX = 0, margeMAY = 0, margeMEX = 0, margeMEY = 0;
  QString policeA, policeE;
  int tailleA = 10, tailleE = 8;
  bool grasA = false, grasE = false;
  int alignA = 0, alignE = 0;
  bool grasPLigne = false, grasDLigne = false;
  QStringList lignesE, lignesA;  // the lines of the two blocks
  bool paysA = false;            // the address block ends with a country line
  QString commentaire;           // empty: none printed
  bool commentaireGras = false, commentaireSouligne = false;
};

// Taken from the envelope settings, the envelope size and the comment options in force;
// the blocks and the comment are left to the caller.
Entree entreeCourante();

enum class Bloc { Commentaire, Expediteur, Adresse };

struct Ligne {
  QString texte;
  QFont police;
  double x = 0, y = 0;  // top-left corner of the text cell, mm
  Bloc bloc = Bloc::Adresse;
};

// Width of a text and height of a line in a font, in millimetres on the output.
struct Mesure {
  std::function<double(const QFont&, const QString&)> largeur;
  std::function<double(const QFont&)> hauteurLigne;
};

// The envelope's frame on the sheet: its top-left corner from the printable area's corner.
QPointF origine(const Entree& e);

// The lines in order: comment, sender, address. apercu: the preview's layout (anchors divided
// by 1.18 except the sender's left, sender one point smaller).
QList<Ligne> disposer(const Entree& e, const Mesure& m, bool apercu = false);

// The blocks that do not lie whole within the printable area (size in mm, margins: where it
// lies on the sheet) once the envelope's frame is placed at origine, each once, in print order:
// those that leave the sheet itself, and those that stay on it but leave the printable area.
struct HorsFeuille {
  QList<Bloc> feuille, zone;
  bool vide() const { return feuille.isEmpty() && zone.isEmpty(); }
};
HorsFeuille blocsHorsFeuille(const QList<Ligne>& lignes, const Mesure& m, QPointF origine, QSizeF zone,
                             QMarginsF marges);
// The warning given before printing such blocks, asking whether to print all the same.
QString avertissementHorsFeuille(const HorsFeuille& hors);

// Comment rule: printed when there is one, except in a multiple printing that leaves it out.
// (With AnnCom it is cleared after every envelope printed, printed on it or not: a comment kept
// out of a multiple printing never reaches the next single envelope.)
bool commentaireImprime(const QString& commentaire, bool multiple, bool sansCommentaireMultiple);

// The preview's reduction.
constexpr double kReductionApercu = 1.18;

}  // namespace enveloppe
