// Dialing against a pseudo-terminal that answers as a modem does.
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "common/globals.h"
#include "mainwindow/appel.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/widgets.h"

namespace {
// The modem side: records every byte the program sends and answers each dial command with
// the given pieces, one every 150 ms.
class Modem : public QObject {
 public:
  explicit Modem(QList<QByteArray> reponse) : reponse_(std::move(reponse)) {
    termios t{};
    cfmakeraw(&t);
    char nom[256] = {};
    if (openpty(&maitre_, &esclave_, nom, &t, nullptr) != 0) return;
    chemin_ = QString::fromLocal8Bit(nom);
    fcntl(maitre_, F_SETFL, fcntl(maitre_, F_GETFL) | O_NONBLOCK);
    lecteur_ = new QSocketNotifier(maitre_, QSocketNotifier::Read, this);
    connect(lecteur_, &QSocketNotifier::activated, this, [this] { lire(); });
  }
  ~Modem() override {
    delete lecteur_;
    if (maitre_ >= 0) ::close(maitre_);
    if (esclave_ >= 0) ::close(esclave_);
  }
  QString chemin() const { return chemin_; }
  QByteArray recu() {
    lire();
    return recu_;
  }
  void envoyer(const QByteArray& b) { QVERIFY(::write(maitre_, b.constData(), b.size()) == b.size()); }

 private:
  void lire() {
    char tampon[256];
    ssize_t n;
    while ((n = ::read(maitre_, tampon, sizeof tampon)) > 0) {
      const QByteArray b(tampon, static_cast<int>(n));
      recu_ += b;
      if (b.contains("ATDT")) {
        int delai = 0;
        for (const QByteArray& morceau : reponse_)
          QTimer::singleShot(delai += 150, this, [this, morceau] { envoyer(morceau); });
      }
    }
  }
  int maitre_ = -1, esclave_ = -1;
  QString chemin_;
  QSocketNotifier* lecteur_ = nullptr;
  QList<QByteArray> reponse_;
  QByteArray recu_;
};
}  // namespace

class TstModem : public QObject {
  Q_OBJECT
 private slots:
  // The exact bytes sent; the answer collected over several reads before it is searched; a
  // modem that never answers is hung up all the same; only an "OK" in capitals counts.
  void appel_data() {
    QTest::addColumn<QList<QByteArray>>("reponse");
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << QList<QByteArray>{"\r\nOK\r\n"} << true;
    QTest::newRow("O puis K") << QList<QByteArray>{"O", "K\r\n"} << true;
    QTest::newRow("muet") << QList<QByteArray>{} << false;
    QTest::newRow("minuscules") << QList<QByteArray>{"ok\r\n"} << false;
  }
  void appel() {
    QFETCH(QList<QByteArray>, reponse);
    QFETCH(bool, ok);
    Modem modem(reponse);
    QVERIFY(!modem.chemin().isEmpty());
    appel::Ligne ligne;
    QVERIFY(ligne.ouvrirPeripherique(modem.chemin()));
    int boites = 0;
    const QString chaine = appel::chaineNumerotation(QStringLiteral("01 23.45-67 89 *5# (p)"));
    QCOMPARE(chaine, QStringLiteral("0123456789*5#"));
    QCOMPARE(appel::composer(ligne, chaine, [&] { ++boites; }, 1500), ok);
    ligne.fermer();
    QCOMPARE(boites, ok ? 1 : 0);
    QTRY_COMPARE(modem.recu(), QByteArray("ATDT 0123456789*5#;\rATH\r"));
  }

  // The "OK" left over from the call before does not end the wait of the next one.
  void deuxAppels() {
    Modem modem({});
    appel::Ligne ligne;
    QVERIFY(ligne.ouvrirPeripherique(modem.chemin()));
    modem.envoyer("OK\r\n");
    QTest::qWait(100);
    QVERIFY(!appel::composer(ligne, QStringLiteral("12"), {}, 500));
  }

  // A port held by another program cannot be opened: the caller tells the user.
  void portOccupe() {
    Modem modem({});
    QSerialPort autre(modem.chemin());
    QVERIFY(autre.open(QIODevice::ReadWrite));
    appel::Ligne ligne;
    QVERIFY(!ligne.ouvrirPeripherique(modem.chemin()));
    QVERIFY(!ligne.ouvrirPeripherique(QStringLiteral("/dev/absent-ttyS9")));
    autre.close();
    QVERIFY(ligne.ouvrirPeripherique(modem.chemin()));
  }

  // A modem on USB, as the user meets it: "Autre ..." offers the USB serial ports present by
  // name, the choice is remembered at the next start and dials there; unplugged, it is told as
  // a numbered port is; a numbered port chosen again forgets it.
  void modemUsb() {
    QTemporaryDir dir;
    banc::preparer(dir);
    appel::script::activer(false);
    {
      Connexion c;
      c.setFichier(g::fichierBase());
      c.executer(QStringLiteral("INSERT INTO Adresse (NomContact, Tel, DataProt) VALUES ('Dupont', '01 23 45 67 89', '')"));
    }
    Modem modem({"\r\nOK\r\n"});
    QVERIFY(!modem.chemin().isEmpty());
    appel::setPortsUsb(QList<appel::PortUsb>{{QStringLiteral("ttyACM0"), QStringLiteral("/dev/absent-ttyACM0"), {}},
                                             {QStringLiteral("ttyUSB0"), modem.chemin(), QStringLiteral("Modem USB")}});
    struct Fin {
      ~Fin() {
        appel::setPortsUsb(std::nullopt);
        FrmContact::decharger();
      }
    } fin;
    g::NumerotationActive = 1;
    FrmContact* f = FrmContact::charger();
    f->mnuCom[1]->trigger();
    dialogues::script::element(1);
    f->mnuCom[4]->trigger();
    const dialogues::Boite liste = dialogues::script::boites().last();
    QCOMPARE(liste.genre, dialogues::Genre::Liste);
    QCOMPARE(liste.texte, QStringLiteral("Choisissez le port du modem :"));
    QCOMPARE(liste.elements, (QStringList{"ttyACM0", "ttyUSB0 (Modem USB)", "Port numéroté ..."}));
    QVERIFY(f->mnuCom[4]->isChecked() && !f->mnuCom[1]->isChecked());
    QCOMPARE(g::PortCom, 2);  // the stored port number stays

    FrmContact::decharger();
    f = FrmContact::charger();
    f->Activation();
    QVERIFY(f->mnuCom[4]->isChecked());
    dialogues::script::vider();
    f->Fixe_ListeIndex(1);
    f->CmdTel[0]->click();
    QCOMPARE(banc::messages(), (QStringList{"Composition du numéro 0123456789", "Appuyez sur le bouton OK pour raccrocher."}));
    QTRY_COMPARE(modem.recu(), QByteArray("ATDT 0123456789;\rATH\r"));

    appel::setPortsUsb(QList<appel::PortUsb>{});
    f->CmdTel[0]->click();
    QCOMPARE(banc::messages().last(), QStringLiteral("ttyUSB0 n'est pas disponible. Utilisez le menu Port communication "
                                                     "pour sélectionner un autre port de communication."));

    f->mnuCom[2]->trigger();
    QVERIFY(f->mnuCom[2]->isChecked() && !f->mnuCom[4]->isChecked());
    QVERIFY(appel::portUsbEnregistre().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ModemUsb.cfg"))));
    QCOMPARE(g::PortCom, 3);
  }

  void ports_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("port");
    QTest::newRow("7") << "7" << 7;
    QTest::newRow("3") << " 3 " << 3;
    QTest::newRow("255") << "255" << 255;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("300") << "300" << 0;
  }
  void ports() {
    QFETCH(QString, texte);
    QFETCH(int, port);
    QCOMPARE(appel::lirePort(texte).value_or(0), port);
    QCOMPARE(appel::nomPort(2), QStringLiteral("/dev/ttyS1"));
  }

  // What reaches the modem, and whether a typed text is a number.
  void numeros_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("numero");
    QTest::addColumn<QString>("chaine");
    QTest::newRow("national") << "01 23.45-67 89" << true << "0123456789";
    QTest::newRow("(0) après +33") << "+33 (0)1 23 45 67 89" << true << "0033123456789";
    QTest::newRow("(0) après 0033") << "0033 ( 0 ) 1 23" << true << "0033123";
    QTest::newRow("(0) sans indicatif") << "(0)1 23" << true << "0123";
    QTest::newRow("+ au milieu") << "01 +2" << true << "012";
    QTest::newRow("lettres") << "0800 FLEURS" << true << "0800";
    QTest::newRow("mot") << "Dupont" << false << "";
    QTest::newRow("mot et chiffre") << "jean2" << false << "2";
    QTest::newRow("adresse") << "jean2@exemple.fr" << false << "2";
  }
  void numeros() {
    QFETCH(QString, texte);
    QFETCH(bool, numero);
    QFETCH(QString, chaine);
    QCOMPARE(appel::estNumero(texte), numero);
    QCOMPARE(appel::chaineNumerotation(texte), chaine);
  }

  void portsUsb_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<bool>("usb");
    QTest::newRow("ttyUSB0") << "ttyUSB0" << true;
    QTest::newRow("ttyACM1") << "ttyACM1" << true;
    QTest::newRow("ttyS0") << "ttyS0" << false;
    QTest::newRow("ttyAMA0") << "ttyAMA0" << false;
    QTest::newRow("rfcomm0") << "rfcomm0" << false;
  }
  void portsUsb() {
    QFETCH(QString, nom);
    QFETCH(bool, usb);
    QCOMPARE(appel::estPortUsb(nom), usb);
  }
};

QTEST_MAIN(TstModem)
#include "tst_modem.moc"
