#include "mainwindow/appel.h"

#include <QDeadlineTimer>
#include <QSerialPort>

#include "platform/systeme.h"

namespace appel {
namespace {
struct Etat {
  bool actif = false;
  bool disponibles = true;
  QList<QByteArray> envois;
  int port = 0;
};
Etat& etat() {
  static Etat e;
  return e;
}
}  // namespace

bool estNumero(const QString& texte) {
  const QString t = texte.trimmed();
  bool chiffre = false;
  for (const QChar c : t) {
    if (c.isDigit() && c.unicode() < 128) {
      chiffre = true;
      continue;
    }
    if (!QStringLiteral(" .-/()+*#").contains(c)) return false;
  }
  return chiffre;
}

QString chaineNumerotation(const QString& numero) {
  QString r;
  for (const QChar c : numero)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') || c == QLatin1Char('#')) r += c;
  return r;
}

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
  port_ = std::make_unique<QSerialPort>(nomPort(port));
  port_->setBaudRate(QSerialPort::Baud9600);
  port_->setParity(QSerialPort::NoParity);
  port_->setDataBits(QSerialPort::Data8);
  port_->setStopBits(QSerialPort::OneStop);
  if (!port_->open(QIODevice::ReadWrite)) {
    port_.reset();
    return false;
  }
  return true;
}

void Ligne::envoyer(const QByteArray& commande) {
  if (etat().actif) {
    etat().envois << commande;
    return;
  }
  if (!port_) return;
  port_->write(commande);
  port_->waitForBytesWritten(2000);
}

bool Ligne::attendre(const QByteArray& reponse, int ms) {
  if (etat().actif) return true;
  if (!port_) return false;
  QByteArray recu;
  QDeadlineTimer fin(ms);
  while (!fin.hasExpired()) {
    if (port_->waitForReadyRead(100)) recu += port_->readAll();
    if (recu.contains(reponse)) return true;
    systeme::laisserPasser();
  }
  return false;
}

namespace script {
void activer(bool a) {
  etat() = Etat{};
  etat().actif = a;
}
bool actif() { return etat().actif; }
void setPortsDisponibles(bool d) { etat().disponibles = d; }
QList<QByteArray> envois() { return etat().envois; }
int dernierPort() { return etat().port; }
}  // namespace script

}  // namespace appel
