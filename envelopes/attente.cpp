/*
 * Builds a small window from a notice and a quit button, the derived classes supplying its object
 * name, caption and text through the protected constructor.
 */
#include "envelopes/attente.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/widgets.h"

DialogueAttente::DialogueAttente(QWidget* parent, const char* nom, const QString& titre, const QString& notice)
    : QDialog(parent) {
  setObjectName(QLatin1String(nom));
  setWindowTitle(titre);
  // Closing deletes the dialog: create it with new and do not use it afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* l = new QVBoxLayout(this);
  LblAttente = new QLabel(notice, this);
  LblAttente->setObjectName(QStringLiteral("LblAttente"));
  LblAttente->setWordWrap(true);
  LblAttente->setMinimumWidth(320);
  l->addWidget(LblAttente);
  CmdQuitter = new Bouton_Tesk_XP(QStringLiteral("&Quitter"), this);
  CmdQuitter->setObjectName(QStringLiteral("CmdQuitter"));
  l->addWidget(CmdQuitter, 0, Qt::AlignRight);
  connect(CmdQuitter, &Bouton_Tesk_XP::clic, this, &QDialog::close);
}
