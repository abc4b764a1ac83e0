#pragma once
// Calling a contact: a typed text is a telephone number or a mail address; a number is dialled
// by the modem on a serial port with the Hayes commands.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class QSerialPort;

namespace appel {

// A telephone number as the user types it: digits, possibly with blanks, dots, dashes, slashes,
// brackets, "+", "*" and "#"; at least one digit.
bool estNumero(const QString& texte);
// What is sent after ATDT: the digits, "*" and "#" of the number, nothing else.
QString chaineNumerotation(const QString& numero);

// The modem's line on serial port n (COMn, /dev/ttyS<n-1>), at 9600 bauds, no parity, 8 bits,
// 1 stop bit.
class Ligne {
 public:
  Ligne();
  ~Ligne();  // closes the port
  bool ouvrir(int port);
  void envoyer(const QByteArray& commande);
  // Waits for the modem's answer; false when it did not come in time.
  bool attendre(const QByteArray& reponse, int millisecondes);

 private:
  std::unique_ptr<QSerialPort> port_;
};

QString nomPort(int port);

// For the tests: no serial port is touched; the lines open when portDisponible says so and
// every command sent is recorded.
namespace script {
void activer(bool actif = true);
bool actif();
void setPortsDisponibles(bool disponibles);
QList<QByteArray> envois();
int dernierPort();
}  // namespace script

}  // namespace appel
