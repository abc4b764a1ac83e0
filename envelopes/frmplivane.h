#pragma once
// The envelope window, the second main window of Contact. It exists for the whole run,
// loaded hidden by the main window's loading, and shows the envelope being prepared: the
// sender block, the address block, the comment notice, the chosen format and a summary of the
// print settings, with the envelope menus and a tool bar of twelve buttons.
#include <QMainWindow>
#include <array>

#include "mainwindow/menus.h"
#include "platform/recordset.h"

class Bouton_Tesk_XP;
class Etiquette_Tesk;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;

// The sticky-notes entries (mnuLancerOxte, mnuLancerOxteDW, mnuAssocier, mnuRaccourci,
// mnuExplique) come from MenuMemorette, in the invisible menu mnuInv3.
class FrmPlivane : public QMainWindow, public MenuMemorette {
  Q_OBJECT
 public:
  static constexpr int kLargeurDesign = 11310;  // twips, below the menu bar
  static constexpr int kHauteurDesign = 6600;

  static FrmPlivane* existe();
  // Loads it hidden when it is not loaded; a second request does nothing.
  static FrmPlivane* charger();
  static void decharger();

  Connexion Data;
  Connexion Data2;

  // Menu bar.
  QAction* mnuQuitter;
  QAction* mnuConfigure;
  QMenu* mnuOpt;
  QAction* mnuOptions;  // "Options d'écriture"
  QMenu* mnuLigOpt;
  QAction* mnuG;  // comment in bold
  QAction* mnus;  // comment underlined
  QAction* mnuChemin;
  QAction* mnuTransfert;
  QAction* mnuRepComp;
  QMenu* mnuAdresse;
  QAction* mnuNouvAdresse;
  QAction* mnuCarnet;
  QAction* mnuExp;
  QAction* mnuImprime;
  QAction* mnuMultiple;
  QAction* mnuInsCom;
  QMenu* mnuHelp;
  QAction* mnuAide;
  QAction* mnuAP;
  // Invisible menus shown as pop-ups by the tool bar: sticky notes, and the comment.
  QMenu* mnuInv3;
  QMenu* mnuInv4;
  QAction* mnuIns;
  QAction* mnuEfface;
  QAction* mnuAnnCom;
  QAction* mnuIntComMult;

  // Content.
  QWidget* PctMenu;
  std::array<Bouton_Tesk_XP*, 12> BTTesk{};
  QComboBox* CboFormat;
  QLabel* LblFormat;
  QLabel* Label1;  // "Expéditeur"
  QLabel* Label2;  // "Imprimer une enveloppe"
  Etiquette_Tesk* EtqE;  // sender block
  Etiquette_Tesk* EtqA;  // address block (85 blanks: no address)
  Etiquette_Tesk* Etiquette_Tesk1;  // stamp box
  QLabel* LblCom;  // "Commentaire ajouté"
  QFrame* Shape1;
  QLabel* Image2;
  QLabel* LblVersion;
  QLabel* Label8;
  QFrame* Shape2;
  QFrame* Line1;
  QFrame* Line2;
  QFrame* Line3;
  QLabel* LblImprimante;
  QLabel* LblOrientation;
  QLabel* LblRaccourci;
  QLabel* LblPolice;

  // The address block's own country flag: the print makes the town line above a country bold.
  int PaysA = 0;
  // The recipient shown, as an address text and its order (empty: none or a laid-out block).
  QString TexteA;
  int StyleA = 0;
  // The sender's postal-code order (Defaut.ini), by which its block is laid out.
  int StyleE = 0;

  // Shows an address text in the address block, laid out for the envelope by its own order;
  // an empty layout gives the empty block.
  void afficherAdresse(const QString& texteAdresse, int styleCP);
  // A block already laid out (multiple printing).
  void afficherBloc(const QString& bloc, bool paysPresent);
  void viderAdresse();
  // Shows the sender text in the sender block unless the sender is never printed.
  void afficherExpediteur(const QString& texteAdresse, int styleCP);
  // The summary labels and the blocks' fonts from the envelope settings.
  void afficherReglages();
  // Centres the address block right of the left panel.
  void centrerAdresse();

  // Tool bar click, by button index; the menu commands.
  void BTTesk_Click(int index);
  void mnuImprime_Click();
  void mnuMultiple_Click();
  void mnuCarnet_Click();
  void mnuConfigure_Click();
  void mnuOptions_Click();
  void mnuExp_Click();
  void mnuNouvAdresse_Click();
  void mnuAide_Click();
  void mnuIns_Click();
  void mnuEfface_Click();
  void mnuAnnCom_Click();
  void mnuIntComMult_Click();
  void CboFormat_Click(int index);
  void apercu();

 protected:
  // Closing this window closes the program through the main window's closing sequence.
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  FrmPlivane();
  ~FrmPlivane() override;
  void construire();
  void construireMenus();
  void chargement();
  void dimensionner();
  void lireDefaut();
  void activation();
  void focusApresClic(int index);
  void montrerPopup(QMenu* menu);
  void versFenetrePrincipale();
  // The Options and sticky-notes entries connected to their commands (frmplivane_menus.cpp).
  void brancherMenusCommuns();
  bool bullesCreees_ = false;
};
