#pragma once
// Calling a contact: a typed text is a telephone number or a mail address; a number is dialled
// by the modem on a serial port with the Hayes commands.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QSerialPort;

namespace appel {

// What is dialled of a number, and whether a typed text is one: common/telephone.h.

// The port number typed under "Autre ...": 1 to 255, rounded; nullopt for anything else.
std::optional<int> lirePort(const QString& texte);

// A USB serial port present on the machine (a modem on /dev/ttyACM0, /dev/ttyUSB0 ...).
struct PortUsb {
  QString nom;          // "ttyUSB0": what the user picks and what is remembered
  QString chemin;       // the device
  QString description;  // the maker's text, when the system gives one
};
// A serial port name of a USB adapter or modem (ttyUSB*, ttyACM*), not a built-in port (ttyS*).
bool estPortUsb(const QString& nom);
// The USB serial ports present now, by name.
QList<PortUsb> portsUsb();
// For the tests: the ports listed instead of the machine's (nullopt: the machine's again).
void setPortsUsb(std::optional<QList<PortUsb>> ports);
// The USB port remembered by the port menu (ModemUsb.cfg of the program folder): empty when the
// numbered port is in use. A file that cannot be read, or that holds anything but one name of a
// USB port, is told once a run and left as it is; the numbered port is used.
QString portUsbEnregistre();
// Remembers it (an empty name forgets it). False when the file could not be written.
bool enregistrerPortUsb(const QString& nom, QString* pourquoi = nullptr);

// The modem's line on serial port n (COMn, /dev/ttyS<n-1>), at 9600 bauds, no parity, 8 bits,
// 1 stop bit. Once it is open, a failing read or write is passed over: the call goes on.
class Ligne {
 public:
  Ligne();
  ~Ligne();  // closes the port
  bool ouvrir(int port);
  // The same on a device named by its path (a pseudo-terminal in the tests). False when it
  // is absent, refused or already in use.
  bool ouvrirPeripherique(const QString& chemin);
  // The USB port of that name, when it is present.
  bool ouvrirUsb(const QString& nom);
  void fermer();
  void viderEntree();
  void envoyer(const QByteArray& commande);
  // What the modem sent since the last read; waits at most millisecondes for something.
  QByteArray lire(int millisecondes);

 private:
  std::unique_ptr<QSerialPort> port_;
};

QString nomPort(int port);

// One call on an open line: the dial command "ATDT <chaine>;" and a carriage return, then the
// modem's answer collected until it holds "OK" (quandOK then runs: the user's box before the
// hang-up) or delai ms passed; then the hang-up "ATH" and a carriage return, in both cases.
// Pending window events run at every pass. True when "OK" came.
bool composer(Ligne& ligne, const QString& chaine, const std::function<void()>& quandOK, int delai = 5000);

// For the tests: no serial port is touched; the lines open when portDisponible says so and
// every command sent is recorded.
namespace script {
void activer(bool actif = true);
bool actif();
void setPortsDisponibles(bool disponibles);
void setReponse(const QByteArray& reponse);  // "OK\r\n" unless set; "" for a modem that never answers
QList<QByteArray> envois();
int dernierPort();
QString dernierPortUsb();
}  // namespace script

}  // namespace appel
