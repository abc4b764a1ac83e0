#pragma once
// The program's help: a French HTML document laid beside the programs (Contact.html), opened
// by the desktop's browser, at its contents or at one topic.
#include <QString>
#include <QUrl>

class QWidget;

namespace aide {

inline const QString kFichier = QStringLiteral("Contact.html");

// Topics of the document (its anchors), for the windows' help buttons and menus.
inline const QString kSommaire = QStringLiteral("sommaire");
inline const QString kFenetrePrincipale = QStringLiteral("fenetre-principale");
inline const QString kSaisie = QStringLiteral("saisie");
inline const QString kPhoto = QStringLiteral("photo");
inline const QString kCodePostal = QStringLiteral("code-postal");
inline const QString kEnveloppes = QStringLiteral("enveloppes");
inline const QString kAlertes = QStringLiteral("alertes");
inline const QString kFichiers = QStringLiteral("fichiers");
inline const QString kReseau = QStringLiteral("reseau");

// The address of the help at a topic (its contents when sujet is empty).
QUrl adresse(const QString& sujet = {});
// Opens the help at a topic; a help file missing from the program folder, no browser to show
// it, or a browser that fails, is told to the user in front of fenetre.
void ouvrir(const QString& sujet = {}, QWidget* fenetre = nullptr);

}  // namespace aide
