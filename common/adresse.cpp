/*
 * Turns an address text into the lines shown in the address or sender block of the envelope
 * window. disposer does the layout from its arguments alone, while FormaterAdresse feeds it the
 * program's globals and records whether there is a country. For an entry, preparerAffichageSaisie
 * works out what to show and AfficherAdresseSaisie then writes it to the globals and the labels.
 */
#include "common/adresse.h"

#include "common/globals.h"
#include "platform/widgets.h"

namespace adresse {

Disposition disposer(const QString& texte, bool pourEnveloppe, int styleCP, const QString& liaison,
                     const Sauts& sautsEnveloppe) {
  const Sauts s = pourEnveloppe ? sautsEnveloppe : Sauts{};
  // A holder may be empty or short of parts: the missing parts read as empty.
  QStringList parties = texte.split(QLatin1Char('$'));
  while (parties.size() < 3) parties << QStringLiteral(" ");
  const QString& lignes = parties.at(0);
  const QString& cpVille = parties.at(1);
  const QString& pays = parties.at(2);
  auto vide = [](const QString& p) { return p == QLatin1String(" ") || p.isEmpty(); };

  QString r;
  if (!vide(lignes)) {
    const QStringList l = lignes.split(QLatin1Char('*'));
    const int n = l.size();
    for (int i = 0; i < n; ++i) {
      r += l.at(i) + QLatin1Char('*');
      bool blanc;
      if (n == 1)
        blanc = s.premiereLigne || s.chaqueLigne || s.derniereLigne;
      else if (i == 0)
        blanc = s.premiereLigne || s.chaqueLigne;
      else if (i == n - 1)
        blanc = s.derniereLigne || s.chaqueLigne;
      else
        blanc = s.chaqueLigne;
      // The line already ends with one "*", so a second makes a blank line. A single line is both
      // first and last yet gets at most one: "A" with premiereLigne and derniereLigne gives "A**".
      if (blanc) r += QLatin1Char('*');
    }
  }

  // Without a town line, r is made to end in "**" whatever the options added. The envelope's chop
  // below relies on it: "A$ $ " becomes "A**", then "A", and a wholly empty text becomes "**",
  // then nothing.
  if (vide(cpVille)) {
    if (r.endsWith(QLatin1String("**"))) {
    } else if (r.endsWith(QLatin1Char('*'))) {
      r += QLatin1Char('*');
    } else {
      r += QLatin1String("**");
    }
  } else {
    const QStringList e = cpVille.split(QLatin1Char('*'));
    // With liaison " ", "75001*Paris" gives "75001 Paris" for style 0 and "Paris 75001" otherwise;
    // a lone piece is used without liaison.
    if (e.size() >= 2)
      r += styleCP == 0 ? e.at(0) + liaison + e.at(1) : e.at(1) + liaison + e.at(0);
    else
      r += e.at(0);
    r += pourEnveloppe ? QStringLiteral("**") : QStringLiteral("*");
  }

  Disposition d;
  if (vide(pays)) {
    d.paysPresent = false;
    r.chop(pourEnveloppe ? 2 : 1);
  } else {
    d.paysPresent = true;
    r += pays;
  }
  d.texte = r;
  return d;
}

QString FormaterAdresse(const QString& texte, int pourEnveloppe) {
  const Sauts s{g::SautPLigne != 0, g::SautLigne != 0, g::SautDLigne != 0};
  const Disposition d = disposer(texte, pourEnveloppe != 0, g::StyleCPChoisi, g::LiaisonCPVille, s);
  g::PaysPresent = d.paysPresent ? 1 : 0;
  return d.texte;
}

QString blocVide() { return QString(85, QLatin1Char(' ')); }

AffichageSaisie preparerAffichageSaisie(const Saisie& saisie, bool expediteur, const QString& liaison,
                                        const Sauts& sauts, const QString& policeA, double tailleA,
                                        bool nePas) {
  AffichageSaisie a;
  a.expediteur = expediteur;
  a.texte = TexteAdresse(saisie);
  a.styleCP = StyleCP(saisie);
  if (expediteur) {
    a.changerBloc = !nePas;
    if (a.changerBloc) a.legende = disposer(a.texte, false, a.styleCP, liaison).texte;
    return a;
  }
  const QString bloc = disposer(a.texte, true, a.styleCP, liaison, sauts).texte;
  // An entry with no content lays out to an empty text, and the label then gets blanks in Arial 12
  // instead of the given font.
  if (!bloc.isEmpty()) {
    a.police = policeA;
    a.taille = tailleA;
    a.legende = bloc;
  } else {
    a.police = QStringLiteral("Arial");
    a.taille = 12;
    a.legende = blocVide();
  }
  return a;
}

void AfficherAdresseSaisie(const Saisie& saisie, bool expediteur, Etiquette_Tesk* etqA, Etiquette_Tesk* etqE) {
  const Sauts s{g::SautPLigne != 0, g::SautLigne != 0, g::SautDLigne != 0};
  const AffichageSaisie a =
      preparerAffichageSaisie(saisie, expediteur, g::LiaisonCPVille, s, g::PoliceA, g::TailleA, g::NePas != 0);
  g::StyleCPChoisi = a.styleCP;
  if (expediteur) {
    g::ExpediteurDefaut = a.texte;
    // The sender text is kept even when its block is not redrawn; PaysPresent then stays as it
    // was.
    if (!a.changerBloc) return;
    FormaterAdresse(a.texte, 0);  // sets PaysPresent, as every layout does
    if (etqE) etqE->setCaption(a.legende);
    return;
  }
  g::AdresseCourante = a.texte;
  // Called for PaysPresent alone: the returned text is dropped, as a.legende already holds the
  // layout.
  FormaterAdresse(a.texte, 1);
  if (etqA) {
    etqA->setPolice(a.police);
    etqA->setTaillePolice(a.taille);
    etqA->setCaption(a.legende);
  }
}

}  // namespace adresse
