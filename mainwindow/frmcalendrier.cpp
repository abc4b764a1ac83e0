/*
 * Runs at most one calendar dialog at a time, reached through a pointer held in this file. montrer
 * creates the dialog if needed, runs it modally and deletes it once exec returns. The dialog ends
 * through accept, called by the button's click and also by the event filter that watches the
 * button's mouse release.
 */
#include "mainwindow/frmcalendrier.h"
#include "platform/widgets.h"

#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {
FrmCalendrier* g_instance = nullptr;
}

FrmCalendrier* FrmCalendrier::existe() { return g_instance; }

FrmCalendrier* FrmCalendrier::charger(QWidget* parent) {
  if (!g_instance) g_instance = new FrmCalendrier(parent);
  return g_instance;
}

void FrmCalendrier::decharger() { delete g_instance; }

void FrmCalendrier::montrer(QWidget* parent) {
  charger(parent)->exec();
  decharger();
}

FrmCalendrier::FrmCalendrier(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FrmCalendrier"));
  setFixedSize(394, 174);  // 5910 x 2610 twips
  setStyleSheet(QStringLiteral("QDialog#FrmCalendrier{background:rgb(222,222,222);border:1px solid gray;}"));
  MonthView = new QCalendarWidget(this);
  MonthView->setObjectName(QStringLiteral("MonthView"));
  MonthView->setGeometry(0, 0, 392, 154);
  MonthView->setGridVisible(true);
  MonthView->setSelectedDate(QDate::currentDate());
  CmdSort = new QPushButton(QStringLiteral("OK"), this);
  CmdSort->setObjectName(QStringLiteral("CmdSort"));
  CmdSort->setGeometry(176, 155, 57, 17);
  CmdSort->setAutoDefault(false);
  connect(CmdSort, &QPushButton::clicked, this, &QDialog::accept);
  CmdSort->installEventFilter(this);
  // Centred on the screen, not on the window that opens it.
  centrerSurEcran(this);
}

// A press on "OK" released anywhere closes it too.
bool FrmCalendrier::eventFilter(QObject* objet, QEvent* e) {
  if (objet == CmdSort && e->type() == QEvent::MouseButtonRelease) {
    // Queued, so the button finishes handling its own release before the dialog closes. If the
    // click's accept ends the dialog first and it is deleted, Qt drops the pending call along with
    // its receiver.
    QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
    return false;
  }
  return QDialog::eventFilter(objet, e);
}

FrmCalendrier::~FrmCalendrier() {
  // Clearing the pointer lets the next charger build a new dialog, even when the parent deleted
  // this one.
  if (g_instance == this) g_instance = nullptr;
}
