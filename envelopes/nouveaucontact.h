#pragma once
// A contact created from the envelope side: the entry dialog's buffer written as a new row
// through the main window's connection while the dialog is open, its node added to the main
// window's tree and, when asked, the person added to the alerts. The main window is not shown.
#include <QtGlobal>
#include <functional>

class FrmNewMod;
class QWidget;

namespace enveloppe {

// The envelope window's "Nouveau contact" button: the entry dialog opens for a new contact.
void NouveauContact(QWidget* parent);
// False, and the user told, when no contact can be added (a database that cannot be written
// to): said before anything is asked or typed.
bool peutAjouterContact(QWidget* parent);
// Opens the entry dialog for a new contact (preparer fills it) and writes it when saved; a
// failed write is told and the dialog stays open with what was typed. The new key, or 0 when
// nothing was written (cancelled, or the database refused).
qint64 saisirContact(QWidget* parent, const std::function<void(FrmNewMod*)>& preparer);

}  // namespace enveloppe
