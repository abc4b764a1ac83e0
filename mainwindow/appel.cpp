#include "mainwindow/appel.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <cmath>
#include <QSerialPort>

#include "platform/systeme.h"

namespace appel {
namespace {
struct Etat {
  bool actif = false;
  bool disponibles = true;
  QList<QByteArray> envois;
  int port = 0;
  QByteArray reponse = "OK\r\n";  // what the scripted modem answers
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
  return ouvrirPeripherique(nomPort(port));
}

bool Ligne::ouvrirPeripherique(const QString& chemin) {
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
  port_->waitForBytesWritten(2000);
}

QByteArray Ligne::lire(int ms) {
  if (etat().actif) return etat().reponse;
  if (!port_) return {};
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
  const double v = QLocale().toDouble(texte.trimmed(), &ok);
  const double v2 = ok ? v : QLocale::c().toDouble(texte.trimmed(), &ok);
  if (!ok) return std::nullopt;
  const long n = std::lround(v2);
  if (n < 1 || n > 255) return std::nullopt;
  return static_cast<int>(n);
}

namespace script {
void activer(bool a) {
  etat() = Etat{};
  etat().actif = a;
}
bool actif() { return etat().actif; }
void setPortsDisponibles(bool d) { etat().disponibles = d; }
void setReponse(const QByteArray& r) { etat().reponse = r; }
QList<QByteArray> envois() { return etat().envois; }
int dernierPort() { return etat().port; }
}  // namespace script

}  // namespace appel
