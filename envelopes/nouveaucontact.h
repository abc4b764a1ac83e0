#pragma once
// A contact created from the envelope side: the entry dialog's buffer written as a new row
// through the main window's connection, its node added to the main window's tree and, when
// asked, the person added to the alerts. The main window is not shown.
#include <QtGlobal>

class QWidget;

namespace enveloppe {

// The envelope window's "Nouveau contact" button: the entry dialog opens for a new contact.
void NouveauContact(QWidget* parent);
// What follows the entry dialog's closing: the contact of the buffer added (its key returned),
// or nothing when the dialog was cancelled or the save failed (told; 0 returned).
qint64 ajouterContactFiche(QWidget* parent);

}  // namespace enveloppe
