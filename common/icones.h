#pragma once
// The pictures of the program, embedded at build time (data/icones): every machine shows the
// same, whatever desktop theme it has.
#include <QIcon>
#include <QString>

namespace icones {

enum Nom {
  Nouveau,          // new contact
  Modifier,         // modify the contact
  Supprimer,        // delete the contact
  Agrandir,         // the magnifier
  Imprimer,         // print the list
  Calendrier,
  Couleur,          // background colour (a button never shown)
  Enveloppe,        // the envelope window
  Quitter,
  Appeler,          // call a number or write a mail
  Echanger,         // export and import
  Excel,            // export to a spreadsheet
  Alertes,          // the alert editor
  Memorette,        // the sticky notes
  RechercheRapide,  // the letter pad
  Favoris,
  Photo,
  Aide,
};

// The picture of a command; never null.
QIcon icone(Nom nom);
// The picture of the program (windows, splash, about box, launchers), in every size shipped.
QIcon programme();
// Name of the program's picture file laid beside the programs, for the desktop launchers.
inline const QString kFichierProgramme = QStringLiteral("Contact.png");

}  // namespace icones
