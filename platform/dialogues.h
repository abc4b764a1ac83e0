#pragma once
// Message boxes, input boxes and choosers of every program go through here, so that the
// tests can answer them in advance and read back what was shown.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace dialogues {

enum class Icone { Aucune, Information, Question, Exclamation, Critique };
enum class Boutons { OK, OKAnnuler, OuiNon, OuiNonAnnuler, RecommencerAnnuler, AbandonRecommencerIgnorer };
enum class Reponse { OK, Annuler, Oui, Non, Abandon, Recommencer, Ignorer };

enum class Genre { Message, Saisie, Fichier, Enregistrement, Repertoire, Couleur, Choix, Liste };

// What was shown, as the tests read it back.
struct Boite {
  Genre genre = Genre::Message;
  Icone icone = Icone::Aucune;
  Boutons boutons = Boutons::OK;
  QString titre;
  QString texte;   // message text, input prompt or chooser title
  QString defaut;  // proposed text of an input box, start folder of a chooser
  std::optional<Reponse> boutonDefaut;  // a message's default button when it is not the first
  QStringList elements;  // the buttons of a choice, the entries of a list
  QString filtre;        // the file types a chooser offers
  QPointer<QWidget> fenetre;  // the window a message or a choice opens over (none: the screen)
};

// Title of the boxes that are given none ("Contact" unless a program sets its own).
void setTitreProgramme(const QString& titre);
QString titreProgramme();

// The default button is the first one.
Reponse message(const QString& texte, Icone icone = Icone::Aucune, Boutons boutons = Boutons::OK,
                const QString& titre = {}, QWidget* parent = nullptr);
inline Reponse information(const QString& texte, const QString& titre = {}, QWidget* parent = nullptr) {
  return message(texte, Icone::Information, Boutons::OK, titre, parent);
}
inline bool question(const QString& texte, const QString& titre = {}, QWidget* parent = nullptr) {
  return message(texte, Icone::Question, Boutons::OuiNon, titre, parent) == Reponse::Oui;
}
// The same with another default button (Enter answers it; a script with nothing queued takes it).
Reponse message(const QString& texte, Icone icone, Boutons boutons, Reponse defaut, const QString& titre = {},
                QWidget* parent = nullptr);
// Yes/No question whose default answer is No (before a deletion).
inline bool questionNon(const QString& texte, const QString& titre = {}, QWidget* parent = nullptr) {
  return message(texte, Icone::Question, Boutons::OuiNon, Reponse::Non, titre, parent) == Reponse::Oui;
}

// A message whose buttons say what each choice does: the index of the button pressed. The
// first is the default (Enter); the last answers the close box and Escape.
int choix(const QString& texte, Icone icone, const QStringList& boutons, const QString& titre = {},
          QWidget* parent = nullptr);

// One entry picked from a list (a printer among the installed ones): its index, nullopt when
// cancelled. courant is the entry selected at the start.
std::optional<int> choisirDansListe(const QString& invite, const QStringList& elements, int courant = 0,
                                    const QString& titre = {}, QWidget* parent = nullptr);

// nullopt when the user cancels (the Windows input box answered "" for both).
std::optional<QString> saisie(const QString& invite, const QString& titre = {}, const QString& defaut = {},
                              QWidget* parent = nullptr);

// Empty text when cancelled. filtre in Qt's form: "Images (*.bmp *.jpg)".
QString choisirFichier(const QString& titre, const QString& depart, const QString& filtre, QWidget* parent = nullptr);
QString choisirEnregistrement(const QString& titre, const QString& depart, const QString& filtre,
                              QWidget* parent = nullptr);
// The chosen folder ending with "/", or an empty text when cancelled. The chooser's button reads
// kBoutonChoixDossier, which the titles that tell what to click name.
inline const QString kBoutonChoixDossier = QStringLiteral("Choisir");
QString choisirRepertoire(const QString& titre, const QString& depart, QWidget* parent = nullptr);
std::optional<QColor> choisirCouleur(const QColor& initiale, QWidget* parent = nullptr);

// Scripted answers for the tests. While active nothing is shown: each box takes the next
// queued answer of its kind (a message with nothing queued takes its default button, an
// input box or chooser with nothing queued is cancelled) and is recorded.
namespace script {
void activer(bool actif = true);
bool actif();
void reponse(Reponse r);
void saisie(std::optional<QString> texte);
void chemin(const QString& chemin);  // file or folder chooser; "" cancels
void couleur(std::optional<QColor> c);
// The button of the next choice box (nothing queued: the last one, the way out), the entry of
// the next list (nothing queued: cancelled).
void choix(int bouton);
void element(std::optional<int> index);
// Called for each choice box instead of the queue when set.
void surChoix(std::function<int(const Boite&)> f);
// Called for each box instead of the queues when set (for answers that depend on the text).
void surMessage(std::function<Reponse(const Boite&)> f);
QList<Boite> boites();
// Texts of the boxes shown, in order: handy for comparisons.
QStringList textes();
void vider();  // forgets the boxes shown and the answers left
}  // namespace script

}  // namespace dialogues
