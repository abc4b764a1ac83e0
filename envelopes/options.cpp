#include "envelopes/options.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <limits>

#include "common/globals.h"
#include "mainwindow/frmcontact.h"
#include "platform/ini.h"
#include "platform/systeme.h"
#include "mainwindow/arbrecontacts.h"
#include "platform/widgets.h"

namespace {
const QString kSection = QStringLiteral("Defaut");

// A 16-bit number of the file into its setting; anything else leaves it.
void lireEntier(const ini::Fichier& f, const QString& cle, int& cible) {
  const auto v = f.valeur(kSection, cle);
  if (!v) return;
  bool ok = false;
  const int n = v->toInt(&ok);
  if (ok && n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max()) cible = n;
}

void lireCoche(const ini::Fichier& f, const QString& cle, QAction* menu) {
  if (!menu) return;
  if (const auto v = f.valeur(kSection, cle))
    if (const auto b = lireBooleen(*v)) menu->setChecked(*b);
}

void taillePolice(QWidget* w, double points) {
  QFont police = w->font();
  police.setPointSizeF(points);
  w->setFont(police);
}
}  // namespace

QString FichierOptions() { return systeme::fichierProgramme(QStringLiteral("Plivane.ini")); }

std::optional<bool> lireBooleen(const QString& valeur) {
  const QString v = valeur.trimmed();
  if (v.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (v.compare(QLatin1String("Faux"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
    return false;
  bool ok = false;
  const double n = v.toDouble(&ok);
  if (ok) return n != 0;
  return std::nullopt;
}

void LireOptions() {
  FrmContact* c = FrmContact::existe();
  const ini::Fichier f = ini::Fichier::charger(FichierOptions());
  if (!f.existe()) {
    g::PoliceA = QStringLiteral("Arial");
    g::TailleA = 10;
    g::AlignA = 0;
  } else {
    g::PoliceA = f.valeur(kSection, QStringLiteral("PoliceA"), QString()).left(29);
    int taille = static_cast<int>(g::TailleA);
    lireEntier(f, QStringLiteral("TailleA"), taille);
    g::TailleA = taille;
    lireEntier(f, QStringLiteral("AlignA"), g::AlignA);
    if (c) {
      lireCoche(f, QStringLiteral("Adresse"), c->mnuAdress);
      lireCoche(f, QStringLiteral("Enveloppe"), c->mnuPlivane);
      lireCoche(f, QStringLiteral("AdresseEnGras"), c->mnuGras);
      if (const auto v = f.valeur(kSection, QStringLiteral("AdresseEnGras")))
        if (const auto b = lireBooleen(*v)) {
          c->LblAdresseR->setGras(*b);
          c->LblAdresse->setGras(*b);
        }
      lireCoche(f, QStringLiteral("TaillePoliceTV1"), c->mnuAgPolListe1);
      lireCoche(f, QStringLiteral("TaillePoliceTV2"), c->mnuAgPolListe2);
      lireCoche(f, QStringLiteral("Telephone"), c->mnuTel);
      lireCoche(f, QStringLiteral("IcoMenu"), c->mnuMasquerTel);
      const double points = c->mnuAgPolListe1->isChecked() ? 9 : c->mnuAgPolListe2->isChecked() ? 10 : 8;
      taillePolice(c->TV, points);
      taillePolice(c->CboCat, points);
      taillePolice(c->TxtComments, 9);
      g::NumerotationActive = c->mnuTel->isChecked() ? 1 : 0;
      g::MasquerNumerotation = c->mnuMasquerTel->isChecked() ? 1 : 0;
      if (g::NumerotationActive == 1) {
        c->mnuMasquerTel->setEnabled(false);
        c->mnuMasquerTel->setChecked(false);
      }
      if (g::MasquerNumerotation == 1) {
        c->mnuPort->menuAction()->setVisible(false);
        c->mnuVolume->setVisible(false);
        c->ImgBouton[9]->setVisible(false);
      }
    }
  }
}

bool EnregistrerOptions() {
  ini::Fichier f = ini::Fichier::charger(FichierOptions());
  auto booleen = [](bool b) { return b ? QStringLiteral("Vrai") : QStringLiteral("Faux"); };
  f.ecrire(kSection, QStringLiteral("PoliceA"), g::PoliceA);
  f.ecrire(kSection, QStringLiteral("TailleA"), QString::number(static_cast<int>(g::TailleA)));
  f.ecrire(kSection, QStringLiteral("AlignA"), QString::number(g::AlignA));
  if (const FrmContact* c = FrmContact::existe()) {
    const std::pair<const char*, QAction*> coches[] = {
        {"Adresse", c->mnuAdress},         {"Enveloppe", c->mnuPlivane},         {"AdresseEnGras", c->mnuGras},
        {"TaillePoliceTV1", c->mnuAgPolListe1}, {"TaillePoliceTV2", c->mnuAgPolListe2}, {"Telephone", c->mnuTel},
        {"IcoMenu", c->mnuMasquerTel}};
    for (const auto& [cle, menu] : coches) f.ecrire(kSection, QLatin1String(cle), booleen(menu->isChecked()));
  }
  return f.enregistrer();
}
