#pragma once
// What the windows of Contact ask of the system: the user, the system's name, a folder.
#include <QString>

class QWidget;

// Login name of the user (owner mark of protected contacts); empty when it cannot be known.
QString NomUtilisateur();
// A name of the running system. Never "WinXP": the tooltip repair its callers run on that
// system alone never runs here.
QString NomVersionWindows();
// The folder picker: the chosen folder ending with "/", or an empty text when cancelled.
// It opens on depart, the user's home folder unless told otherwise.
QString ChoisirRepertoire(const QString& titre, QWidget* proprietaire, const QString& depart = {});
