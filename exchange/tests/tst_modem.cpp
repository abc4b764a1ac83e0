// Dialing against a pseudo-terminal that answers as a modem does.
#include <QSerialPort>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTreeWidget>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "common/globals.h"
#include "common/telephone.h"
#include "entry/frmnewmod.h"
#include "exchange/frmliaison.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/appel.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/widgets.h"
#include "tests/clavier.h"
#include "tests/modal.h"
#include "tests/numeros.h"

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

// A fresh database, digit pairs parted by blanks, and the modem as the remembered USB port.
bool installer(QTemporaryDir& dir, const Modem& modem) {
  banc::preparer(dir);
  appel::script::activer(false);
  g::LiaisonTel = QStringLiteral(" ");
  if (modem.chemin().isEmpty()) return false;
  appel::setPortsUsb(QList<appel::PortUsb>{{QStringLiteral("ttyUSB0"), modem.chemin(), {}}});
  return appel::enregistrerPortUsb(QStringLiteral("ttyUSB0"));
}

// The main window shown and active, dialling on; null when it could not be shown.
FrmContact* fenetreQuiNumerote() {
  g::NumerotationActive = 1;
  FrmContact* f = FrmContact::charger();
  f->show();
  if (!QTest::qWaitForWindowExposed(f)) return nullptr;
  f->Activation();
  return f;
}

void cliquer(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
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
    const QString chaine = telephone::chaineNumerotation(QStringLiteral("01 23.45-67 89 *5# (p)"));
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

  // A number typed on the card as a user types it, stored, dialled from the card to a modem on
  // a pseudo-terminal; then the separator changed through the menu and the same number dialled
  // again: the modem receives the same bytes, those of the person it was typed for.
  void carteAuModem_data() {
    QTest::addColumn<QString>("tape");
    QTest::addColumn<QString>("stocke");
    QTest::addColumn<QString>("renumerote");
    QTest::addColumn<QByteArray>("octets");
    QTest::newRow("+33 (0)6") << "+33 (0)6 12 34 56 78" << "+33 6 12 34 56 78" << "+33.6.12.34.56.78"
                              << QByteArray("ATDT 0033612345678;\rATH\r");
    QTest::newRow("0033 6") << "0033 6 12 34 56 78" << "00 33 6 12 34 56 78" << "00.33.6.12.34.56.78"
                            << QByteArray("ATDT 0033612345678;\rATH\r");
    QTest::newRow("#31#") << "#31#01 23 45 67 89" << "#31#01 23 45 67 89" << "#31#01.23.45.67.89"
                          << QByteArray("ATDT #31#0123456789;\rATH\r");
    QTest::newRow("pause") << "01 23 45 67 89, 12" << "01 23 45 67 89,12" << "01.23.45.67.89,12"
                           << QByteArray("ATDT 0123456789,12;\rATH\r");
  }
  void carteAuModem() {
    QFETCH(QString, tape);
    QFETCH(QString, stocke);
    QFETCH(QString, renumerote);
    QFETCH(QByteArray, octets);
    QTemporaryDir dir;
    Modem modem({"\r\nOK\r\n"});
    QVERIFY(installer(dir, modem));
    struct Fin {
      ~Fin() {
        appel::setPortsUsb(std::nullopt);
        FrmContact::decharger();
      }
    } fin;
    FrmContact* f = fenetreQuiNumerote();
    QVERIFY(f);

    banc::pendantModal([&](QDialog* d) {
      auto* n = qobject_cast<FrmNewMod*>(d);
      QVERIFY(n);
      n->txtName->setFocus();
      QTest::keyClicks(n->txtName, QStringLiteral("Dupont"));
      n->TxtPhone->setFocus();
      QTest::keyClicks(n->TxtPhone, tape);
      cliquer(n->CmdOK);
    });
    cliquer(f->ImgBouton[0]);
    QCOMPARE(f->Lblphone->text(), stocke);
    dialogues::script::vider();
    cliquer(f->CmdTel[0]);
    QCOMPARE(banc::messages(), (QStringList{"Composition du numéro " + QString::fromLatin1(octets.mid(5, octets.indexOf(';') - 5)),
                                            "Appuyez sur le bouton OK pour raccrocher."}));
    QTRY_COMPARE(modem.recu(), octets);

    banc::pendantModal([&](QDialog* d) {
      auto* l = qobject_cast<FrmLiaison*>(d);
      QVERIFY(l);
      cliquer(l->OptL[1]);  // "Point"
      cliquer(l->CmdOK);
    });
    f->mnuLiaison->trigger();
    QCOMPARE(banc::messages().last(), QStringLiteral("La base a été mise à jour avec succès."));
    QTreeWidgetItem* n = f->noeudDe(1);
    QVERIFY(n);
    f->TV->scrollToItem(n);
    QTest::mouseClick(f->TV->viewport(), Qt::LeftButton, {}, f->TV->visualItemRect(n).center());
    QCOMPARE(f->Lblphone->text(), renumerote);
    cliquer(f->CmdTel[0]);
    QTRY_COMPARE(modem.recu(), octets + octets);
  }

  // Each text of the shared table typed as a user types it, in the call box and on the card of
  // a new contact, through the real boxes, and dialled to a modem on a pseudo-terminal; then
  // dialled again from the card once the separator changed: the modem receives the number the
  // table says each time, or nothing at all when there is nothing to dial.
  void tableAuModem_data() { numeros::table(); }
  void tableAuModem() {
    QFETCH(QString, texte);
    QFETCH(QString, stocke);
    QFETCH(QString, chaine);
    QFETCH(bool, numero);
    QTemporaryDir dir;
    Modem modem({"\r\nOK\r\n"});
    QVERIFY(installer(dir, modem));
    QStringList vues;  // the first line of each message shown
    QTimer guetteur;
    struct Fin {
      QTimer& guetteur;
      ~Fin() {
        guetteur.stop();
        modal::fermerTout();
        dialogues::script::activer();
        appel::setPortsUsb(std::nullopt);
        FrmContact::decharger();
      }
    } fin{guetteur};
    FrmContact* f = fenetreQuiNumerote();
    QVERIFY(f);

    // Every window answered once, as it comes: the text typed where one is asked, each message
    // read and answered with Enter (its default: OK, the dialling confirmed).
    dialogues::script::activer(false);
    QList<QPointer<QWidget>> traitees;
    bool occupe = false;
    guetteur.setInterval(20);
    connect(&guetteur, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (occupe || !w || !w->isVisible() || traitees.contains(w)) return;
      occupe = true;
      traitees << w;
      if (auto* saisie = qobject_cast<QInputDialog*>(w)) {
        QLineEdit* l = saisie->findChild<QLineEdit*>();
        clavier::taper(l, texte);
        QTest::keyClick(l, Qt::Key_Return);
      } else if (auto* n = qobject_cast<FrmNewMod*>(w)) {
        n->txtName->setFocus();
        clavier::taper(n->txtName, QStringLiteral("Dupont"));
        n->TxtPhone->setFocus();
        clavier::taper(n->TxtPhone, texte);
        cliquer(n->CmdOK);
      } else if (auto* l = qobject_cast<FrmLiaison*>(w)) {
        cliquer(l->OptL[1]);  // "Point"
        cliquer(l->CmdOK);
      } else if (auto* b = qobject_cast<QMessageBox*>(w)) {
        vues << b->text().section(QLatin1Char('\n'), 0, 0);
        QTest::keyClick(b, Qt::Key_Return);
      } else {
        vues << QString::fromLatin1(w->metaObject()->className());
        modal::fermerTout();
      }
      occupe = false;
    });
    guetteur.start();

    const bool compose = numero && !chaine.isEmpty();
    const QByteArray octets = compose ? "ATDT " + chaine.toLatin1() + ";\rATH\r" : QByteArray();
    const QStringList attendues = compose ? QStringList{QStringLiteral("Composition du numéro ") + chaine,
                                                        QStringLiteral("Appuyez sur le bouton OK pour raccrocher.")}
                                          : QStringList{QStringLiteral("Pas de numéro valide")};
    // The call box; a text that is no number is taken for an address, and nothing is dialled.
    cliquer(f->ImgBouton[9]);
    if (numero) QCOMPARE(vues, attendues);
    QTRY_COMPARE(modem.recu(), octets);

    // The card.
    vues.clear();
    cliquer(f->ImgBouton[0]);
    QCOMPARE(f->Lblphone->text(), stocke);
    QCOMPARE(f->CmdTel[0]->isVisible(), !stocke.isEmpty());
    if (stocke.isEmpty()) return;
    cliquer(f->CmdTel[0]);
    QCOMPARE(vues, attendues);
    QTRY_COMPARE(modem.recu(), octets + octets);

    // Another separator: the stored number rewritten still dials the same.
    vues.clear();
    f->mnuLiaison->trigger();
    QCOMPARE(vues.last(), QStringLiteral("La base a été mise à jour avec succès."));
    QTreeWidgetItem* n = f->noeudDe(1);
    QVERIFY(n);
    f->TV->scrollToItem(n);
    QTest::mouseClick(f->TV->viewport(), Qt::LeftButton, {}, f->TV->visualItemRect(n).center());
    QVERIFY(f->CmdTel[0]->isVisible());
    vues.clear();
    cliquer(f->CmdTel[0]);
    QCOMPARE(vues, attendues);
    QTRY_COMPARE(modem.recu(), octets + octets + octets);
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

  // What reaches the modem, and whether a typed text is a number: up to the first letter, the
  // digits and the modem's own characters; "+" as "00", the trunk 0 after a country code left out.
  void numeros_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("numero");
    QTest::addColumn<QString>("chaine");
    QTest::addColumn<QString>("nonCompose");
    QTest::newRow("national") << "01 23.45-67 89" << true << "0123456789" << "";
    QTest::newRow("tiret bas") << "01_23_45" << true << "012345" << "";
    QTest::newRow("(0) après +33") << "+33 (0)1 23 45 67 89" << true << "0033123456789" << "";
    QTest::newRow("(0) après 0033") << "0033 ( 0 ) 1 23" << true << "0033123" << "";
    QTest::newRow("(0) sans indicatif") << "(0)1 23" << true << "0123" << "";
    QTest::newRow("enregistré +33") << "+33 6 12 34 56 78" << true << "0033612345678" << "";
    QTest::newRow("enregistré 0033") << "00 33 6 12 34 56 78" << true << "0033612345678" << "";
    QTest::newRow("+ au milieu") << "01 +2" << true << "012" << "";
    QTest::newRow("+ seul") << "+" << true << "" << "";
    QTest::newRow("service avant") << "#31#01 23 45 67 89" << true << "#31#0123456789" << "";
    QTest::newRow("service puis +") << "#31# +33 (0)6 12" << true << "#31#0033612" << "";
    QTest::newRow("pause") << "01 23 45 67 89, 12" << true << "0123456789,12" << "";
    QTest::newRow("étoile") << "*5#" << true << "*5#" << "";
    QTest::newRow("lettres") << "0800 FLEURS" << true << "0800" << "FLEURS";
    QTest::newRow("poste") << "01 23 45 67 89 poste 12" << true << "0123456789" << "poste 12";
    QTest::newRow("poste entre parenthèses") << "01 23 45 67 89 (poste 12)" << true << "0123456789" << "(poste 12)";
    QTest::newRow("poste, deux-points") << "01 23 45 67 89 poste: 12" << true << "0123456789" << "poste: 12";
    QTest::newRow("mots avant") << "tél. +33 (0)1 23" << true << "0033123" << "tél.";
    QTest::newRow("mots avant et après") << "bureau 01 23 poste 4" << true << "0123" << "bureau poste 4";
    QTest::newRow("mot") << "Dupont" << false << "" << "Dupont";
    QTest::newRow("mot et chiffre") << "jean2" << true << "2" << "jean";
    QTest::newRow("adresse") << "jean2@exemple.fr" << false << "2" << "jean exemple.fr";
    QTest::newRow("chiffres et adresse") << "06@exemple.fr" << false << "06" << "exemple.fr";
    QTest::newRow("point seul") << "." << true << "" << "";
    QTest::newRow("deux numéros collés") << "0612345678/0698765432" << true << "0612345678" << "/0698765432";
    QTest::newRow("(0) seul") << "(0)" << true << "" << "";
    QTest::newRow("+ devant 00") << "+0033 6 12" << true << "0033612" << "";
    QTest::newRow("deux numéros ; collés") << "0612345678;0711223344" << true << "0612345678" << ";0711223344";
    QTest::newRow("; puis /") << "06 12 34 56 78 ; 07 11 / 22 33 44" << true << "0612345678" << "; 07 11 / 22 33 44";
    QTest::newRow("/ puis ; court") << "01 23 45 67 89 / 06 98 ; 76 54 32" << true << "0123456789"
                                    << "/ 06 98 ; 76 54 32";
    QTest::newRow("chiffres devanagari") << "०६ १२ ३४" << true << "061234" << "";
    QTest::newRow("dièse pleine chasse") << "＃３１＃０１ ２３" << true << "#31#0123" << "";
    QTest::newRow("adresse pleine chasse") << "０６jean＠free.fr" << false << "06" << "jean＠free.fr";
    QTest::newRow("lettres hors du plan de base") << "01 23 45 67 89 𝐩𝐨𝐬𝐭𝐞 12" << true << "0123456789" << "𝐩𝐨𝐬𝐭𝐞 12";
  }
  void numeros() {
    QFETCH(QString, texte);
    QFETCH(bool, numero);
    QFETCH(QString, chaine);
    QFETCH(QString, nonCompose);
    QCOMPARE(telephone::estNumero(texte), numero);
    QCOMPARE(telephone::chaineNumerotation(texte), chaine);
    QCOMPARE(telephone::nonCompose(texte), nonCompose);
  }

  // The card and the call box read a text by the same rules: the stored form dials what was
  // typed, says the same of it, and is stored again unchanged by the renumbering.
  void reglesNumeros_data() { numeros::table(); }
  void reglesNumeros() {
    QFETCH(QString, texte);
    QFETCH(QString, stocke);
    QFETCH(QString, chaine);
    QFETCH(QString, nonCompose);
    QFETCH(bool, numero);
    const QString blanc = QStringLiteral(" ");
    QCOMPARE(texteTelephone(texte, blanc), stocke);
    QCOMPARE(telephone::chaineNumerotation(texte), chaine);
    QCOMPARE(telephone::nonCompose(texte), nonCompose);
    QCOMPARE(telephone::estNumero(texte, blanc), numero);
    if (!stocke.isEmpty()) {
      QCOMPARE(telephone::chaineNumerotation(stocke), chaine);
      QCOMPARE(telephone::estNumero(stocke, blanc), numero);
    }
    QCOMPARE(texteTelephone(stocke, blanc), stocke);
    // Another separator, and back: nothing typed is lost.
    QCOMPARE(texteTelephone(texteTelephone(stocke, QStringLiteral(".")), blanc), stocke);
  }

  // The separator's own characters are part of a stored number, an "@" among them.
  void separateurArobase() {
    const QString stocke = texteTelephone(QStringLiteral("01 23 45"), QStringLiteral("@"));
    QCOMPARE(stocke, QStringLiteral("01@23@45"));
    QVERIFY(telephone::estNumero(stocke, QStringLiteral("@")));
    QVERIFY(!telephone::estNumero(QStringLiteral("jean@exemple.fr"), QStringLiteral("@")));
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
