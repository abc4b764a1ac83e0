/*
 * Creates menus and entries that can be found by object name, and ties entries to their commands.
 */
#include "mainwindow/menus.h"

#include <QAction>
#include <QMenu>

#include "common/menuscommuns.h"

QAction* entreeMenu(QMenu* menu, const char* nom, const QString& texte, bool cochable, bool coche) {
  QAction* a = menu->addAction(texte);
  a->setObjectName(QLatin1String(nom));
  a->setCheckable(cochable);
  a->setChecked(coche);
  return a;
}

QMenu* nouveauMenu(QWidget* parent, const char* nom, const QString& texte) {
  auto* m = new QMenu(texte, parent);
  m->setObjectName(QLatin1String(nom));
  // The menu's own entry in a parent menu is a separate object, so it needs the name as well.
  m->menuAction()->setObjectName(QLatin1String(nom));
  return m;
}

void brancherCommande(QAction* a, QWidget* fenetre, std::function<void()> commande) {
  QObject::connect(a, &QAction::triggered, fenetre, [a, fenetre, commande](bool coche) {
    // coche is the state after Qt's toggle, so its opposite is the state before the click.
    // setChecked does not emit triggered, so the command is not run again.
    if (a->isCheckable()) a->setChecked(!coche);
    menuscommuns::executer(fenetre, commande);
  });
}

// The entries belong to the submenu and come back unconnected; the caller gives them their
// commands.
MenuMemorette ajouterMenuMemorette(QMenu* menuInvisible) {
  QMenu* m = menuInvisible->addMenu(QStringLiteral("Memorette"));
  MenuMemorette r;
  r.mnuLancerOxte = entreeMenu(m, "mnuLancerOxte", QStringLiteral("Lancer Memorette"));
  m->addSeparator();
  r.mnuLancerOxteDW = entreeMenu(m, "mnuLancerOxteDW", QStringLiteral("Lancer Memorette à l'ouverture de la session"), true);
  r.mnuAssocier = entreeMenu(m, "mnuAssocier", QStringLiteral("Associer Memorette aux alertes d'évènements"), true);
  m->addSeparator();
  r.mnuRaccourci = entreeMenu(m, "mnuRaccourci", QStringLiteral("Créer un raccourci sur le bureau"));
  m->addSeparator();
  r.mnuExplique = entreeMenu(m, "mnuExplique", QStringLiteral("Explications"));
  return r;
}
