/*
 * Connects menu actions to the database folder and companion commands on behalf of one window.
 * Each click passes through a wrapper that turns a database error into a message on that window,
 * and some commands first ask the window's own check.
 */
#include "common/menuscommuns.h"

#include <QAction>
#include <QWidget>

#include "common/compagnons.h"
#include "common/dossierbase.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/recordset.h"

namespace menuscommuns {

void executer(QWidget* fenetre, const std::function<void()>& commande) {
  try {
    commande();
  } catch (const ErreurBase& e) {
    erreurs::signaler(QStringLiteral("L'opération demandée n'a pas été faite."), e, fenetre);
  }
}

namespace {
// A null action is skipped, so a window may offer only some of the entries. With fenetre as
// context object, the connection ends when the window is destroyed.
void relier(QAction* a, QWidget* fenetre, std::function<void(bool)> commande) {
  if (!a) return;
  QObject::connect(a, &QAction::triggered, fenetre,
                   [fenetre, commande](bool coche) { executer(fenetre, [&] { commande(coche); }); });
}
}  // namespace

void brancher(const Menus& m, const Fenetre& f) {
  QWidget* w = f.fenetre;
  // Asked at each click, after avant() has agreed; the window itself serves when no owner is
  // given. The lambdas hold copies, so f need not outlive this call.
  auto proprietaire = [f] {
    QWidget* p = f.proprietaire ? f.proprietaire() : nullptr;
    return p ? p : f.fenetre;
  };
  auto avant = [f] { return !f.avant || f.avant(); };
  relier(m.mnuChemin, w, [=](bool) {
    if (!avant()) return;
    dossierbase::mnuChemin_Click(proprietaire());
  });
  relier(m.mnuTransfert, w, [=](bool) {
    if (!avant()) return;
    dossierbase::mnuTransfert_Click(w, proprietaire());
  });
  relier(m.mnuRepComp, w, [=](bool) {
    if (!avant()) return;
    compagnons::mnuRepComp_Click(f.fermer, w);
  });
  relier(m.mnuLancerOxte, w, [w](bool) { compagnons::mnuLancerOxte_Click(w); });
  // Qt has already inverted the mark: the command reads the state before the click.
  relier(m.mnuLancerOxteDW, w,
         [w, m](bool coche) { compagnons::mnuLancerOxteDW_Click(!coche, m.mnuLancerOxteDW, m.mnuAssocier, w); });
  // Same inversion: clicking an unmarked entry gives coche true, and the command receives false.
  relier(m.mnuAssocier, w,
         [w, m](bool coche) { compagnons::mnuAssocier_Click(!coche, m.mnuLancerOxteDW, m.mnuAssocier, w); });
  relier(m.mnuRaccourci, w, [w](bool) { compagnons::mnuRaccourci_Click(w); });
  relier(m.mnuExplique, w, [w](bool) { compagnons::mnuExplique_Click(w); });
}

}  // namespace menuscommuns
