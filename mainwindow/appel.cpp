/*
 * Dials through a modem on a serial port and works out which port to use, numbered or USB. A Ligne
 * is opened by number, USB name or device path; composer then clears old input, sends the dial
 * command, polls for the answer and hangs up, leaving the line open. While script mode is active,
 * one shared Etat stands in for the hardware: opens and commands are recorded there and reads
 * return its set answer.
 */
#include "mainwindow/appel.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

#include "platform/lignefichier.h"
#include "platform/reglages.h"
#include "platform/erreurs.h"
#include "platform/systeme.h"

namespace appel {
namespace {
struct Etat {
  bool actif = false;
  bool disponibles = true;
  QList<QByteArray> envois;
  int port = 0;
  QString portUsb;
  QByteArray reponse = "OK\r\n";  // what the scripted modem answers
};
Etat& etat() {
  static Etat e;
  return e;
}
}  // namespace

bool estPortUsb(const QString& nom) {
  return nom.startsWith(QLatin1String("ttyACM")) || nom.startsWith(QLatin1String("ttyUSB"));
}

namespace {
// An empty list held here means a machine with no USB port; nullopt means the real ports are
// listed.
std::optional<QList<PortUsb>>& portsEssai() {
  static std::optional<QList<PortUsb>> p;
  return p;
}
QString fichierUsb() { return systeme::fichierProgramme(QStringLiteral("ModemUsb.cfg")); }
}  // namespace

QList<PortUsb> portsUsb() {
  if (portsEssai()) return *portsEssai();
  QList<PortUsb> l;
  for (const QSerialPortInfo& i : QSerialPortInfo::availablePorts())
    if (estPortUsb(i.portName()))
      l << PortUsb{i.portName(), i.systemLocation(),
                   QStringList{i.manufacturer(), i.description()}.join(QLatin1Char(' ')).simplified()};
  // Plain text order: ttyUSB10 comes before ttyUSB2.
  std::sort(l.begin(), l.end(), [](const PortUsb& a, const PortUsb& b) { return a.nom < b.nom; });
  return l;
}

void setPortsUsb(std::optional<QList<PortUsb>> ports) { portsEssai() = std::move(ports); }

QString portUsbEnregistre() {
  // The one name the port menu writes; anything else names no port, is told, and the numbered
  // port is used.
  const reglages::Lecture l = reglages::lireOuSignaler(reglages::modemUsb(), fichierUsb());
  return l.lu() && l.lues[0] ? l.valeurs[0].toString() : QString();
}

bool enregistrerPortUsb(const QString& nom, QString* pourquoi) {
  // Forgetting a port that was never remembered counts as success.
  if (nom.isEmpty()) return !QFileInfo::exists(fichierUsb()) || QFile::remove(fichierUsb());
  return reglages::modifier(reglages::modemUsb(), fichierUsb(), {{0, nom}}, pourquoi);
}

// Port 1 gives /dev/ttyS0.
QString nomPort(int port) { return QStringLiteral("/dev/ttyS%1").arg(port - 1); }

Ligne::Ligne() = default;
Ligne::~Ligne() {
  if (port_) port_->close();
}

bool Ligne::ouvrir(int port) {
  if (etat().actif) {
    etat().port = port;
    return etat().disponibles;
  }
  if (port < 1) return false;
  return ouvrirPeripherique(nomPort(port));
}

bool Ligne::ouvrirUsb(const QString& nom) {
  // The name must be in the present list, in script mode too, so an unplugged modem fails here
  // before any device is opened.
  for (const PortUsb& p : portsUsb()) {
    if (p.nom != nom) continue;
    if (etat().actif) {
      etat().portUsb = nom;
      return etat().disponibles;
    }
    return ouvrirPeripherique(p.chemin);
  }
  return false;
}

bool Ligne::ouvrirPeripherique(const QString& chemin) {
  // The previous port is released first, so the same device can be opened again.
  fermer();
  port_ = std::make_unique<QSerialPort>();
  port_->setPortName(chemin);
  if (!port_->open(QIODevice::ReadWrite)) {
    port_.reset();
    return false;
  }
  port_->setBaudRate(QSerialPort::Baud9600);
  port_->setParity(QSerialPort::NoParity);
  port_->setDataBits(QSerialPort::Data8);
  port_->setStopBits(QSerialPort::OneStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
  return true;
}

void Ligne::fermer() {
  if (port_) port_->close();
  port_.reset();
}

// Drops what came before the call: an old "OK" would pass for the answer to the new dial command.
void Ligne::viderEntree() {
  if (!port_) return;
  port_->clear(QSerialPort::Input);
  port_->readAll();
}

void Ligne::envoyer(const QByteArray& commande) {
  if (etat().actif) {
    etat().envois << commande;
    return;
  }
  if (!port_) return;
  port_->write(commande);
  // write only queues the bytes; the wait pushes them out, for 2 seconds at most.
  port_->waitForBytesWritten(2000);
}

QByteArray Ligne::lire(int ms) {
  if (etat().actif) return etat().reponse;
  if (!port_) return {};
  // Waits only when nothing is there yet, and may return just part of an answer.
  if (port_->bytesAvailable() == 0) port_->waitForReadyRead(ms);
  return port_->readAll();
}

bool composer(Ligne& ligne, const QString& chaine, const std::function<void()>& quandOK, int delai) {
  ligne.viderEntree();
  QByteArray reponse;  // everything since this call's dial command
  ligne.envoyer("ATDT " + chaine.toLatin1() + ";\r");
  QDeadlineTimer fin(delai);
  bool ok = false;
  while (!fin.hasExpired()) {
    // Pieces are joined because "O" and "K" may come in separate reads. Short waits of 50 ms let
    // window events run in between.
    reponse += ligne.lire(50);
    if (reponse.contains("OK")) {
      ok = true;
      if (quandOK) quandOK();
      break;
    }
    systeme::laisserPasser();
  }
  ligne.envoyer("ATH\r");
  return ok;
}

std::optional<int> lirePort(const QString& texte) {
  bool ok = false;
  // The user's locale is tried first, then the C one, so "2.4" is still read where the comma is
  // the decimal sign. 255.4 rounds to 255 and is kept; 255.5 rounds to 256 and is refused.
  const double v = QLocale().toDouble(texte.trimmed(), &ok);
  const double v2 = ok ? v : QLocale::c().toDouble(texte.trimmed(), &ok);
  if (!ok) return std::nullopt;
  const long n = std::lround(v2);
  if (n < 1 || n > 255) return std::nullopt;
  return static_cast<int>(n);
}

namespace script {
void activer(bool a) {
  // Starts afresh either way, so the answer and the availability are set after this call.
  etat() = Etat{};
  etat().actif = a;
}
bool actif() { return etat().actif; }
void setPortsDisponibles(bool d) { etat().disponibles = d; }
void setReponse(const QByteArray& r) { etat().reponse = r; }
QList<QByteArray> envois() { return etat().envois; }
int dernierPort() { return etat().port; }
QString dernierPortUsb() { return etat().portUsb; }
}  // namespace script

}  // namespace appel
