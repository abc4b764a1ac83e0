// The envelope window: its loading (Defaut.ini), the printing read back from a PDF, the
// comment, the custom size, the preview and the way out.
#include <QAction>
#include <cmath>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include "common/adresse.h"
#include "common/bulles.h"
#include "common/globals.h"
#include "envelopes/disposition.h"
#include "envelopes/enveloppe.h"
#include "envelopes/fichiers.h"
#include "envelopes/frmconfigure.h"
#include "envelopes/frmplivane.h"
#include "envelopes/frmvueav.h"
#include "envelopes/options.h"
#include "envelopes/tests/motspdf.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/cp1252.h"
#include "platform/impression.h"
#include "platform/ini.h"
#include "platform/recordset.h"
#include "platform/systeme.h"
#include "platform/widgets.h"
#include "tests/serveurcups.h"

using banc::pendantModal;

namespace {
// The printable area's corner on an A4 PDF page, in mm.
QPointF coinZone(bool paysage) {
  // The printer is asked for its page layout and nothing is painted on it, so the file name is
  // there just to make it a PDF printer.
  QPrinter p(QPrinter::HighResolution);
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(QStringLiteral("/dev/null"));
  p.setPageSize(QPageSize(QPageSize::A4));
  p.setPageOrientation(paysage ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Outside full-page mode the paint rectangle leaves out the margins. In full-page mode it would
  // be the whole sheet, and the corner returned would be (0, 0).
  p.setFullPage(false);
  return p.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
}

// Width of a text on the PDF printer, in mm.
double largeurMm(const QFont& f, const QString& t) {
  QPrinter p(QPrinter::HighResolution);
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(QStringLiteral("/dev/null"));
  // The metrics are taken on the printer, so the advance is in its dots. Dividing by the dots per
  // inch gives inches: 600 dots at 1200 per inch are 0.5 inch, or 12.7 mm.
  return QFontMetricsF(f, &p).horizontalAdvance(t) / p.resolution() * 25.4;
}

// A picture of a window for a look at it, when CONTACT_CAPTURES names a folder.
void capture(QWidget* w, const QString& nom) {
  // Without the variable nothing is written, so an ordinary run leaves no pictures. The result of
  // the save is not looked at, so a picture cannot make a test fail.
  const QString dossier = qEnvironmentVariable("CONTACT_CAPTURES");
  if (!dossier.isEmpty()) w->grab().save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
}

// Contrast ratio of two colours, as the accessibility guidelines measure it (1 to 21).
double contraste(const QColor& a, const QColor& b) {
  // The channels are brought back from their sRGB coding to linear light before they are weighted.
  // The weights add up to 1, so black gives 0 and white gives 1.
  auto luminance = [](const QColor& c) {
    auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. White on black
  // gives 1.05 / 0.05 = 21, and two equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Allowed gap between a position expected and the one read back from the PDF. It is far less than
// a line of text (3.95 mm), so a block moved by one line fails.
constexpr double kTolerance = 0.35;  // mm
}  // namespace

// QtTest runs init, the test and cleanup for each test, and again for each row of a test that has
// a _data function. The settings live in the globals of g and plivane, which outlast the window,
// so a test sets what it needs and counts on init for the rest.
class TstFrmPlivane : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  // Where the printing goes unless a test redirects it; set anew by init, inside the test's own
  // temporary folder.
  QString pdf_;

  // Path of a file in the temporary folder, where the tests lay down Plivane.ini and Contact.html
  // for the program to find.
  QString programme(const QString& nom) const { return dir_->filePath(nom); }

  // Loads the window and fills both blocks, without showing it. In the address text, "*" parts the
  // lines before the first "$", the postal code and town come next, and the country follows the
  // second "$". A lone blank there means no country: the address reads "Jean Dupont", "12 rue des
  // Lilas", "75001 - Paris". The caller does not delete the window; cleanup unloads it.
  FrmPlivane* fenetre() {
    FrmPlivane* p = FrmPlivane::charger();
    p->afficherExpediteur(QStringLiteral("Marie Martin*3 place du Marché$69002*Lyon$ "), 0);
    p->afficherAdresse(QStringLiteral("Jean Dupont*12 rue des Lilas$75001*Paris$ "), 0);
    return p;
  }

  // Writes the print settings straight into the globals, without the configuration window.
  // Orientation is 1 for portrait and 2 for landscape, bord 1 for left and 2 for right, position 1
  // to 3 from top to bottom. 0 stands for a setting not confirmed yet. Tests that need exact
  // values call it after the loading, which can set these globals too.
  void configurer(int orientation, int bord, int position, int margeDroite = 0, int margeHaute = 0) {
    plivane::Orientation = orientation;
    plivane::BordImprime = bord;
    plivane::PositionEnveloppe = position;
    plivane::MargeDroite = margeDroite;
    plivane::MargeHaute = margeHaute;
  }

  QList<LignePdf> imprimer(FrmPlivane* p) {
    // The previous PDF goes first, so the lines read afterwards can come from this printing alone.
    // When nothing is printed the file stays absent and the list comes back empty, which refus
    // relies on.
    QFile::remove(pdf_);
    p->mnuImprime->trigger();
    return lignesPdf(pdf_);
  }

 private slots:
  // Runs before each test and each data row. A new temporary folder replaces the last one, which
  // is deleted with its files.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
    pdf_ = dir_->filePath(QStringLiteral("enveloppe.pdf"));
    // Sends the printing to a PDF file. The tests that need the real print system clear this path
    // themselves.
    impression::setSortiePdf(pdf_);
    // Boxes recorded and answers prepared by an earlier test would otherwise be counted or used in
    // this one.
    dialogues::script::vider();
    // With no Plivane.ini, the window loads as on a first run; a test that wants the file writes
    // it itself.
    QFile::remove(programme(QStringLiteral("Plivane.ini")));
    // From here on the globals get known values, because unloading a window does not reset them
    // and one test's settings would reach the next.
    g::AnnCom = 0;
    g::IntComMult = 1;
    g::ExpediteurDefaut.clear();
    g::AlerteLancee = 1;
    plivane::CommentaireEnveloppe.clear();
    plivane::ImpressionMultiple = 0;
    plivane::Raccourci = 0;
    plivane::Minimise = 0;
    plivane::MargeMAX = plivane::MargeMAY = plivane::MargeMEX = plivane::MargeMEY = 0;
    plivane::GrasA = plivane::GrasE = plivane::GrasPLigne = plivane::GrasDLigne = 0;
    plivane::AlignE = 0;
    g::AlignA = 0;
    // Portrait, left, top, with no margins: a confirmed configuration, so that a test can print
    // without setting it up.
    configurer(1, 1, 1);
  }

  // QtTest calls this after a failed test too, so windows, bubbles and the PDF path do not leak
  // into the next one.
  void cleanup() {
    FrmContact::decharger();
    FrmPlivane::decharger();
    DetruireBulles();
    impression::setSortiePdf({});
    dialogues::script::vider();
  }

  // ---- Loading ----------------------------------------------------------------------

  // The first loading: DL, no address, settings of a first run; an older Plivane.ini without
  // the print keys still prints (they take the configuration's proposal).
  void chargement() {
    FrmPlivane* p = FrmPlivane::charger();
    QCOMPARE(p->CboFormat->currentText(), QStringLiteral("DL      (110 x 220 mm)"));
    QCOMPARE(plivane::HauteurEnveloppe, 110.0f);
    QCOMPARE(plivane::LargeurEnveloppe, 220.0f);
    // The empty frame holds 85 blanks rather than an empty text: its width comes from them and the
    // font, as cadreVide checks.
    QCOMPARE(p->EtqA->caption(), QString(85, QLatin1Char(' ')));
    QCOMPARE(g::PoliceA, QStringLiteral("Arial"));
    QCOMPARE(g::LiaisonCPVille, QStringLiteral(" - "));
    QVERIFY(!p->mnuAnnCom->isChecked());
    QVERIFY(p->mnuIntComMult->isChecked());
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    capture(p, QStringLiteral("fenetre"));
    // The sender block reads on the background it stands on, plain or gradient.
    for (int uni : {0, 1}) {
      g::FondUni = uni;
      // Hidden and shown again so that the window takes up the new FondUni before it is grabbed.
      p->hide();
      p->show();
      const QImage fond = p->grab().toImage();
      // One point near the top of the sender block and one near its foot, since a gradient differs
      // between them. Both sit one pixel from the left edge, to read the background rather than a
      // letter.
      for (const QPoint& point : {QPoint(1, 1), QPoint(1, p->EtqE->height() - 2)}) {
        const QColor c = fond.pixelColor(p->EtqE->mapTo(p, point));
        // The text colour must reach a contrast of 3 against both points; the message gives the
        // two colours when it does not.
        QVERIFY2(contraste(c, p->EtqE->couleurTexte()) >= 3,
                 qPrintable(c.name() + QStringLiteral(" ") + p->EtqE->couleurTexte().name()));
      }
    }
    // init does not touch FondUni, so it is put back here for the tests that follow.
    g::FondUni = 0;
    // Centred on the screen, not left in a corner.
    const QRect ecran = p->screen()->availableGeometry();
    // Two pixels are allowed for the halving of odd sizes. A window too wide or too tall to be
    // centred may sit against the screen's edge instead, but not in both directions at once, as
    // the last check says.
    QVERIFY(qAbs(p->frameGeometry().center().x() - ecran.center().x()) <= 2 || p->x() == ecran.left());
    QVERIFY(qAbs(p->frameGeometry().center().y() - ecran.center().y()) <= 2 || p->y() == ecran.top());
    QVERIFY(p->pos() != ecran.topLeft());
    // Unloaded so that the next loading starts again and reads the file written below.
    FrmPlivane::decharger();

    QVERIFY(cp1252::ecrireFichier(programme(QStringLiteral("Plivane.ini")),
                                  QStringLiteral("[Defaut]\r\nPoliceA=Times New Roman\r\n")));
    // Zeroes first, so that the values found after the loading can come from the loading alone.
    configurer(0, 0, 0);
    p = fenetre();
    QCOMPARE(plivane::Orientation, 2);
    QCOMPARE(plivane::TailleE, 8);
    QCOMPARE(p->LblPolice->text(), QStringLiteral("Police Times New Roman   10   "));
    // Printing is refused while the configuration is unconfirmed (see refus), so a page and no box
    // show that the settings proposed count as confirmed.
    QVERIFY(!imprimer(p).isEmpty());
    QVERIFY(dialogues::script::boites().isEmpty());
  }

  // Defaut.ini as the loading finds it: the sender shown by its own order, an older form
  // rewritten, an unusable file gone with every default mark and the sender.
  void defautIni_data() {
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QByteArray>("apres");  // empty: deleted
    QTest::addColumn<QString>("expediteur");
    QTest::addColumn<QString>("bloc");
    // One line holds the address; the next, when there is one, holds the order of postal code and
    // town: 0 for the code first, 1 for the town first.
    const QByteArray texte = "Marie Martin$69002*Lyon$ ";
    // Order 1 puts the town first, "Lyon - 69002", and the file stays as it was.
    QTest::newRow("deux lignes, ville d'abord") << texte + "\r\n1\r\n" << texte + "\r\n1\r\n" << QString::fromUtf8(texte)
                                                << "Marie Martin\nLyon - 69002";
    // Without an order line the code comes first, and the file is rewritten with the missing "0"
    // line.
    QTest::newRow("une ligne") << texte + "\r\n" << texte + "\r\n0\r\n" << QString::fromUtf8(texte)
                               << "Marie Martin\n69002 - Lyon";
    // Blank lines at the end, here and in the next row, neither hide the order nor cause a
    // rewriting: the file must stay the same byte for byte.
    QTest::newRow("ligne vide à la fin") << texte + "\r\n1\r\n\r\n" << texte + "\r\n1\r\n\r\n" << QString::fromUtf8(texte)
                                         << "Marie Martin\nLyon - 69002";
    QTest::newRow("lignes de blancs à la fin") << texte + "\r\n1\r\n   \r\n \t \r\n" << texte + "\r\n1\r\n   \r\n \t \r\n"
                                               << QString::fromUtf8(texte) << "Marie Martin\nLyon - 69002";
    // The order is still read as 1 with a blank behind it, and the blank stays in the file.
    QTest::newRow("ordre suivi d'un blanc") << texte + "\r\n1 \r\n" << texte + "\r\n1 \r\n" << QString::fromUtf8(texte)
                                            << "Marie Martin\nLyon - 69002";
    // Without a "$" the first line is no address, even with an order line behind it, so the file
    // is deleted.
    QTest::newRow("sans $") << QByteArray("\r\n0\r\n") << QByteArray() << QString() << QString();
  }
  void defautIni() {
    QFETCH(QByteArray, contenu);
    QFETCH(QByteArray, apres);
    QFETCH(QString, expediteur);
    QFETCH(QString, bloc);
    {
      // The block ends before the window loads, so that the file is closed and its bytes are on
      // disk when the loading reads it.
      QFile f(fichiers::FichierDefaut());
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(contenu);
    }
    {
      Connexion c;
      c.setFichier(g::fichierBase());
      // A sender marked as the default in the database, to see whether the loading removes the
      // mark.
      c.executer(QStringLiteral("INSERT INTO Expediteur (Adr1, ExpediteurParDefaut) VALUES ('Marie', 1)"));
      c.fermer();
    }
    // A value left in memory, which the loading must replace with the file's sender, or clear when
    // the file is unusable.
    g::ExpediteurDefaut = QStringLiteral("reste d'un autre passage$ $ ");
    FrmPlivane* p = FrmPlivane::charger();
    QCOMPARE(g::ExpediteurDefaut, expediteur);
    QCOMPARE(p->EtqE->caption(), bloc);
    QFile f(fichiers::FichierDefaut());
    {
      // The default mark goes with the file only.
      Connexion c;
      c.setFichier(g::fichierBase());
      c.ouvrir(QStringLiteral("Expediteur"));
      // The mark must survive as long as the file does: true when a content is expected after the
      // loading, false when the file is deleted.
      QCOMPARE(c.booleen(c.indexColonne(QStringLiteral("ExpediteurParDefaut"))), !apres.isEmpty());
      c.fermer();
    }
    if (apres.isEmpty()) {
      QVERIFY(!f.exists());
    } else {
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), apres);
    }
    QVERIFY(p->mnuIntComMult->isChecked());
  }

  // The postal code / town link: Liaison.cfg's value as the start-up read it, whatever a first
  // run's options set; " - " without the file.
  void liaison_data() {
    QTest::addColumn<bool>("fichier");
    QTest::addColumn<bool>("options");
    QTest::addColumn<QString>("attendue");
    // No Plivane.ini here, so the defaults of a first run are set during the loading; they must
    // not replace the " / " already read.
    QTest::newRow("Liaison.cfg, premier démarrage") << true << false << " / ";
    QTest::newRow("Liaison.cfg et Plivane.ini") << true << true << " / ";
    // The value in memory is " / " in this row too, so finding " - " shows that the loading looks
    // for the file itself.
    QTest::newRow("sans Liaison.cfg") << false << false << " - ";
  }
  void liaison() {
    QFETCH(bool, fichier);
    QFETCH(bool, options);
    QFETCH(QString, attendue);
    if (fichier) QVERIFY(cp1252::ecrireFichier(fichiers::FichierLiaison(), QStringLiteral("\" \",\" / \"\r\n")));
    if (options) QVERIFY(cp1252::ecrireFichier(programme(QStringLiteral("Plivane.ini")), QStringLiteral("[Defaut]\r\n")));
    g::LiaisonCPVille = QStringLiteral(" / ");  // as the start-up read it
    FrmPlivane* p = FrmPlivane::charger();
    QCOMPARE(g::LiaisonCPVille, attendue);
    // The link is checked in a formatted address as well as in the global: "75001 / Paris" with
    // the file, "75001 - Paris" without it.
    p->afficherAdresse(QStringLiteral("Jean Dupont$75001*Paris$ "), 0);
    QCOMPARE(p->EtqA->caption(), QStringLiteral("Jean Dupont\n75001") + attendue + QStringLiteral("Paris"));
    // Removed because the row without a file needs to find none.
    QFile::remove(fichiers::FichierLiaison());
  }

  // The empty address frame keeps its font, and so its size, when the print configuration is
  // confirmed.
  void cadreVide() {
    serveurcups::Serveur serveur({{QStringLiteral("pleine"), true, {}}}, QStringLiteral("pleine"));
    // The test needs a running print server. Where none can be started it is skipped with the
    // reason rather than failed.
    if (!serveur.pret()) QSKIP(qPrintable(serveur.raison()));
    FrmPlivane* p = FrmPlivane::charger();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    // The frame's place before the configuration is opened, to compare with afterwards.
    const QRect vide = p->EtqA->geometry();
    p->mnuConfigure->trigger();
    FrmConfigure* c = FrmConfigure::existe();
    QVERIFY(c && QTest::qWaitForWindowExposed(c));
    c->CboPrint->setFocus();
    // The queue is chosen with the keyboard, as a user would, so that the combo box sends the
    // signals of a real choice.
    QTest::keyClick(c->CboPrint, Qt::Key_Down);
    QCOMPARE(c->CboPrint->currentText(), QStringLiteral("pleine"));
    // CmdQuitter confirms the configuration; CmdAnnule, used in other tests, leaves it.
    QTest::mouseClick(c->CmdQuitter, Qt::LeftButton);
    // Waits for the envelope window to come back, which may take a few turns of the event loop.
    QTRY_VERIFY(p->isVisible());
    QCOMPARE(plivane::Imprimante, QStringLiteral("pleine"));
    QCOMPARE(p->EtqA->taillePolice(), 12.0);
    // The caption is made of blanks, so another font or size would change the width, and the place
    // with it.
    QCOMPARE(p->EtqA->x(), vide.x());
    QCOMPARE(p->EtqA->width(), vide.width());
  }

  // No printer to choose: the configuration says why as it opens, and again when asked to save
  // (nothing saved), whether the print system does not answer or has no printer.
  void configurationSansImprimante_data() {
    QTest::addColumn<bool>("serveur");
    QTest::addColumn<QString>("raison");
    QTest::newRow("socket mort") << false
                                 << QStringLiteral("Le système d'impression (CUPS) ne répond pas : vérifiez qu'il est "
                                                   "installé et démarré, puis recommencez.");
    QTest::newRow("aucune imprimante") << true << QStringLiteral("Aucune imprimante n'est installée.");
  }
  void configurationSansImprimante() {
    QFETCH(bool, serveur);
    QFETCH(QString, raison);
    // Declared outside the branches so that the server, or the dead socket, lasts until the end of
    // the test.
    std::unique_ptr<serveurcups::Serveur> cups;
    std::unique_ptr<serveurcups::SocketMort> mort;
    if (serveur) {
      // The list's type is written out because make_unique cannot pass on bare braces.
      cups = std::make_unique<serveurcups::Serveur>(QList<std::pair<QString, bool>>{});
      if (!cups->pret()) QSKIP(qPrintable(cups->raison()));
    } else {
      mort = std::make_unique<serveurcups::SocketMort>();
      QVERIFY(mort->pret());
    }
    // With a PDF path set the printing would not go through the print system, which is what this
    // test is about.
    impression::setSortiePdf({});
    // Settings at zero and no printer name, so that anything saved by mistake would show in the
    // checks below.
    configurer(0, 0, 0);
    plivane::Imprimante.clear();
    FrmPlivane* p = fenetre();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    p->mnuConfigure->trigger();
    FrmConfigure* c = FrmConfigure::existe();
    QVERIFY(c && QTest::qWaitForWindowExposed(c));
    // The message comes once the window is open, so it is waited for. The whole list is compared:
    // one message and no other.
    QTRY_COMPARE(dialogues::script::textes(), QStringList{QStringLiteral("Aucune imprimante ne peut être choisie.\n\n") + raison});
    QCOMPARE(c->CboPrint->count(), 0);
    QTest::mouseClick(c->CmdQuitter, Qt::LeftButton);
    // value(1) gives an empty text when the second message is missing, so the comparison fails
    // instead of the program stopping.
    QCOMPARE(dialogues::script::textes().value(1),
             QStringLiteral("La configuration de l'impression n'a pas été enregistrée : aucune imprimante ne peut être "
                            "choisie.\n\n") + raison);
    QCOMPARE(dialogues::script::textes().size(), 2);
    // The refusal to save leaves the configuration open, with the settings untouched, and
    // CmdAnnule is then the way out.
    QVERIFY(c->isVisible());
    QCOMPARE(plivane::Orientation, 0);
    QVERIFY(plivane::Imprimante.isEmpty());
    capture(c, QStringLiteral("configure_sans_imprimante"));
    QTest::mouseClick(c->CmdAnnule, Qt::LeftButton);
    QTRY_VERIFY(p->isVisible());
  }

  // ---- Printing ---------------------------------------------------------------------

  // A block that would fall off the sheet, or off the printable area only, is said before
  // printing: "Non" prints nothing, "Oui" prints as laid out. A line counts with its height.
  void horsFeuille_data() {
    // Index in CboFormat: 0 is C4, 1 C5, 2 C6, 4 DL, 5 E4, 7 E6.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("bord");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("margeDroite");
    QTest::addColumn<int>("margeHaute");
    // Answer given to the question. It has no effect in the row with an empty message, since no
    // question is asked there.
    QTest::addColumn<bool>("oui");
    QTest::addColumn<QString>("message");
    const QString deux = QStringLiteral(
        "Le commentaire et l'expéditeur sortent de la feuille avec ce format d'enveloppe et cette position : ils ne "
        "seront pas imprimés en entier.\nVoulez-vous imprimer quand même ?");
    const QString adresseHors = QStringLiteral(
        "L'adresse sort de la feuille avec ce format d'enveloppe et cette position : elle ne sera pas imprimée en "
        "entier.\nVoulez-vous imprimer quand même ?");
    // The plain case: everything fits, no question is asked and the envelope prints.
    QTest::newRow("DL") << 4 << 1 << 1 << 1 << 0 << 0 << false << QString();
    // With both margins at 0, this envelope, larger than a DL, is laid out from a point above and
    // to the left of the printable area. That takes the sender and the comment, at its top, off
    // the sheet. The next row repeats it with the other answer.
    QTest::newRow("C5 paysage, droite, en bas: non") << 1 << 2 << 2 << 3 << 0 << 0 << false << deux;
    QTest::newRow("C5 paysage, droite, en bas: oui") << 1 << 2 << 2 << 3 << 0 << 0 << true << deux;
    QTest::newRow("E4 paysage, droite, en haut") << 5 << 2 << 2 << 1 << 0 << 0 << false
                                                << QStringLiteral("L'expéditeur sort de la feuille avec ce format "
                                                                  "d'enveloppe et cette position : il ne sera pas imprimé "
                                                                  "en entier.\nVoulez-vous imprimer quand même ?");
    QTest::newRow("E4 portrait") << 5 << 1 << 1 << 1 << 0 << 0 << false
                                 << QStringLiteral("Le commentaire sort de la feuille avec ce format d'enveloppe et cette "
                                                   "position : il ne sera pas imprimé en entier.\nVoulez-vous imprimer "
                                                   "quand même ?");
    // On the PDF page (margins of 3.53 mm, lines of 3.95 mm): the address's last line begins
    // 2.6 mm above the sheet's bottom edge and ends 1.4 mm below it.
    QTest::newRow("DL portrait, dernière ligne sous le bord") << 4 << 1 << 1 << 1 << 0 << 233 << false << adresseHors;
    // Its last line ends 1.6 mm below the printable area, 1.9 mm above the sheet's edge.
    QTest::newRow("DL portrait, adresse hors de la zone imprimable")
        << 4 << 1 << 1 << 1 << 0 << 230 << true
        << QStringLiteral("L'adresse reste sur la feuille mais sort de la zone imprimable de l'imprimante avec ce format "
                          "d'enveloppe et cette position : elle ne sera pas imprimée en entier.\nVoulez-vous imprimer "
                          "quand même ?");
    // The comment ends 40 mm before the envelope's right edge: 3.53 + 30 + 220 - 40 = 213.5 mm,
    // past the 210 mm of the sheet. The address is on the sheet but reaches below the printable
    // area, so one message names both blocks with their own reason.
    QTest::newRow("DL portrait, commentaire hors de la feuille, adresse hors de la zone")
        << 4 << 1 << 1 << 1 << 30 << 230 << false
        << QStringLiteral("Le commentaire sort de la feuille et l'adresse de la zone imprimable de l'imprimante avec ce "
                          "format d'enveloppe et cette position : ils ne seront pas imprimés en entier.\nVoulez-vous "
                          "imprimer quand même ?");
  }
  void horsFeuille() {
    QFETCH(int, format);
    QFETCH(int, orientation);
    QFETCH(int, bord);
    QFETCH(int, position);
    QFETCH(int, margeDroite);
    QFETCH(int, margeHaute);
    QFETCH(bool, oui);
    QFETCH(QString, message);
    FrmPlivane* p = fenetre();
    p->CboFormat->setCurrentIndex(format);
    // QComboBox emits activated for a user's choice, not for an index set by code, so the handler
    // is called as well to make the envelope's size follow the entry.
    p->CboFormat_Click(format);
    // Comes after the window and the format, so that neither can change these values before the
    // printing.
    configurer(orientation, bord, position, margeDroite, margeHaute);
    plivane::CommentaireEnveloppe = QStringLiteral("Rendez-vous le 3");
    // Prepared before the printing, which waits for the answer before it goes on.
    dialogues::script::reponse(oui ? dialogues::Reponse::Oui : dialogues::Reponse::Non);
    const auto lignes = imprimer(p);
    QCOMPARE(dialogues::script::textes(), message.isEmpty() ? QStringList() : QStringList{message});
    // The address is on the page when no question was asked or when the answer was yes; otherwise
    // nothing was printed.
    QCOMPARE(lignePdf(lignes, QStringLiteral("Jean Dupont")) != nullptr, message.isEmpty() || oui);
    if (!message.isEmpty()) QCOMPARE(dialogues::script::boites().value(0).icone, dialogues::Icone::Question);
  }

  // Where the comment, the sender and the address land on the sheet for each format and
  // placement.
  void geometrie_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("bord");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("margeDroite");
    QTest::addColumn<int>("margeHaute");
    // Corner of the envelope from the printable area's corner, in mm. In portrait it is
    // (margeDroite, margeHaute), whatever the edge and position. In landscape the envelope is
    // placed against a DL one: on the right x = 220 - width + margeDroite; in the middle y = (110
    // - height) / 2 + margeHaute, at the bottom 110 - height + margeHaute.
    QTest::addColumn<QPointF>("origine");
    // The address from the envelope's corner. It stands at (80, 50) on a DL of 220 x 110 mm and
    // moves in proportion to the size: on a C5 of 229 x 162, 80 x 229 / 220 = 83.27 and 50 x 162 /
    // 110 = 73.64.
    QTest::addColumn<QPointF>("adresse");
    // Top of the sender from the envelope's top: 5 mm on a DL, in proportion to the height
    // elsewhere, so 5 x 162 / 110 = 7.36 on a C5.
    QTest::addColumn<double>("hautExpediteur");
    QTest::newRow("DL portrait") << 4 << 1 << 1 << 1 << 0 << 0 << QPointF(0, 0) << QPointF(80, 50) << 5.0;
    // Right and bottom for a C5: x = 220 - 229 + 20 = 11 and y = 110 - 162 + 60 = 8. Smaller
    // margins would give a negative corner.
    QTest::newRow("C5 paysage, droite, en bas") << 1 << 2 << 2 << 3 << 20 << 60 << QPointF(11, 8)
                                                << QPointF(83.272728, 73.63636) << 7.3636365;
    // An E6 is 155 x 110 mm: x = 220 - 155 + 5 = 70. It is as tall as a DL, so the middle adds
    // nothing and y is the margin, 3.
    QTest::newRow("E6 paysage, droite, milieu") << 7 << 2 << 2 << 2 << 5 << 3 << QPointF(70, 3) << QPointF(56.363636, 50)
                                                << 5.0;
    QTest::newRow("C5 paysage, gauche, en haut") << 1 << 2 << 1 << 1 << 5 << 3 << QPointF(5, 3)
                                                 << QPointF(83.272728, 73.63636) << 7.3636365;
    // On the left x is the margin, 5. In the middle y = (110 - 162) / 2 + 30 = 4.
    QTest::newRow("C5 paysage, gauche, milieu") << 1 << 2 << 1 << 2 << 5 << 30 << QPointF(5, 4) << QPointF(83.272728, 73.63636)
                                                << 7.3636365;
    QTest::newRow("C6 paysage, droite, en haut") << 2 << 2 << 2 << 1 << 5 << 3 << QPointF(63, 3) << QPointF(58.909092, 51.818182)
                                                 << 5.181818;
    // The right edge and the bottom position are set, yet the corner is just the margins: portrait
    // does not use them.
    QTest::newRow("C6 portrait") << 2 << 1 << 2 << 3 << 5 << 3 << QPointF(5, 3) << QPointF(58.909092, 51.818182) << 5.181818;
  }
  void geometrie() {
    QFETCH(int, format);
    QFETCH(int, orientation);
    QFETCH(int, bord);
    QFETCH(int, position);
    QFETCH(int, margeDroite);
    QFETCH(int, margeHaute);
    QFETCH(QPointF, origine);
    QFETCH(QPointF, adresse);
    QFETCH(double, hautExpediteur);
    FrmPlivane* p = fenetre();
    p->CboFormat->setCurrentIndex(format);
    p->CboFormat_Click(format);
    configurer(orientation, bord, position, margeDroite, margeHaute);
    plivane::CommentaireEnveloppe = QStringLiteral("Rendez-vous le 3");
    const auto lignes = imprimer(p);
    // The printing counts from the printable area's corner, which depends on the orientation;
    // adding the envelope's corner gives the point from which the blocks are measured.
    const QPointF zone = coinZone(orientation == 2) + origine;
    const LignePdf* exp = lignePdf(lignes, QStringLiteral("Marie Martin"));
    const LignePdf* adr = lignePdf(lignes, QStringLiteral("Jean Dupont"));
    const LignePdf* com = lignePdf(lignes, QStringLiteral("Rendez-vous le 3"));
    QStringList vus;
    // The texts read from the page, shown on failure to tell a missing block from one split or
    // written differently.
    for (const LignePdf& l : lignes) vus << l.texte;
    QVERIFY2(exp && adr && com, qPrintable(vus.join(QLatin1Char('|'))));
    // The sender stands 2 mm from the envelope's left edge in these formats; this distance does
    // not grow with the size.
    QVERIFY(qAbs(exp->boite.left() - (zone.x() + 2)) < kTolerance);
    QVERIFY(qAbs(exp->boite.top() - (zone.y() + hautExpediteur)) < kTolerance);
    QVERIFY2(qAbs(adr->boite.left() - (zone.x() + adresse.x())) < kTolerance, qPrintable(QString::number(adr->boite.left())));
    QVERIFY2(qAbs(adr->boite.top() - (zone.y() + adresse.y())) < kTolerance, qPrintable(QString::number(adr->boite.top())));
    // The comment ends 40 mm before the envelope's right edge, level with the sender, above the address.
    QVERIFY(qAbs(com->boite.right() - (zone.x() + plivane::LargeurEnveloppe - 40)) < kTolerance);
    QVERIFY(qAbs(com->boite.top() - exp->boite.top()) < kTolerance);
    QVERIFY(com->boite.bottom() < adr->boite.top());
    // The lines of a block follow one another.
    const LignePdf* ville = lignePdf(lignes, QStringLiteral("75001 - Paris"));
    // The town line begins no higher than the foot of the address's first line, within the
    // tolerance.
    QVERIFY(ville && ville->boite.top() > adr->boite.bottom() - kTolerance);
  }

  // On real print queues the envelope lands at the same place from each queue's printable
  // area, whichever printer is the default: "pleine" prints the whole sheet, "marges" keeps
  // 6.35 mm left and right, 7.76 mm at the top and 12.7 mm at the bottom of an A4 sheet
  // (turned with the page in landscape).
  void zoneImprimable_data() {
    QTest::addColumn<QString>("parDefaut");
    // The queue printed to. parDefaut names the server's default, which must make no difference to
    // the page.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QPointF>("coin");     // the printable area's corner on the page, mm
    QTest::addColumn<QPointF>("adresse");  // from that corner
    QTest::addColumn<QPointF>("expediteur");
    // From the area "18 36 577 820" in points on a sheet of 595 x 842: 18 left, 36 at the bottom,
    // 842 - 820 = 22 at the top. In landscape this queue brings the sheet's bottom margin (36
    // points, 12.7 mm) to the page's left and its left margin (6.35 mm) to the top.
    const QPointF marges(6.35, 22 * 25.4 / 72), paysage(12.7, 6.35);
    // DL portrait, MargeDroite 5, MargeHaute 3.
    const QPointF dl(85, 53), dlE(7, 8);
    // E6 landscape, right part first, middle: the frame at (70, 3).
    const QPointF e6(70 + 56.363636, 3 + 50), e6E(72, 8);
    QTest::newRow("portrait, pleine, défaut pleine") << "pleine" << "pleine" << 4 << 1 << QPointF() << dl << dlE;
    QTest::newRow("portrait, pleine, défaut marges") << "marges" << "pleine" << 4 << 1 << QPointF() << dl << dlE;
    QTest::newRow("portrait, marges, défaut pleine") << "pleine" << "marges" << 4 << 1 << marges << dl << dlE;
    QTest::newRow("portrait, marges, défaut marges") << "marges" << "marges" << 4 << 1 << marges << dl << dlE;
    QTest::newRow("paysage, pleine, défaut marges") << "marges" << "pleine" << 7 << 2 << QPointF() << e6 << e6E;
    QTest::newRow("paysage, marges, défaut pleine") << "pleine" << "marges" << 7 << 2 << paysage << e6 << e6E;
    // Margins of 10, 12, 35 and 60 points (left, top, right, bottom): a queue that turns the
    // landscape page clockwise brings the sheet's top and right margins to the page's left and
    // top; without the keyword too, as CUPS does.
    const double pt = 25.4 / 72;
    // The area "10 60 560 830" leaves 10 points on the left, 842 - 830 = 12 at the top, 595 - 560
    // = 35 on the right and 60 at the bottom. Portrait takes the left and top ones as they are.
    QTest::newRow("portrait, horaire") << "pleine" << "horaire" << 4 << 1 << QPointF(10 * pt, 12 * pt) << dl << dlE;
    QTest::newRow("paysage, horaire") << "pleine" << "horaire" << 7 << 2 << QPointF(12 * pt, 35 * pt) << e6 << e6E;
    QTest::newRow("paysage, sans sens") << "pleine" << "sanssens" << 7 << 2 << QPointF(12 * pt, 35 * pt) << e6 << e6E;
  }
  void zoneImprimable() {
    QFETCH(QString, parDefaut);
    QFETCH(QString, file);
    QFETCH(int, format);
    QFETCH(int, orientation);
    QFETCH(QPointF, coin);
    QFETCH(QPointF, adresse);
    QFETCH(QPointF, expediteur);
    // For a queue: its name, a flag, its printable area as left, bottom, right and top in points,
    // and the way it turns a landscape page. "-" stands for a queue that does not state the way.
    serveurcups::Serveur serveur({{QStringLiteral("pleine"), true, {}},
                                  {QStringLiteral("marges"), true, "18 36 577 820"},
                                  {QStringLiteral("horaire"), true, "10 60 560 830", "Minus90"},
                                  {QStringLiteral("sanssens"), true, "10 60 560 830", "-"}},
                                 parDefaut);
    if (!serveur.pret()) QSKIP(qPrintable(serveur.raison()));
    // Clears the PDF path set by init, so that the job really goes to the queue.
    impression::setSortiePdf({});
    FrmPlivane* p = fenetre();
    p->CboFormat->setCurrentIndex(format);
    p->CboFormat_Click(format);
    // Right edge, middle, margins of 5 and 3: the corner is at (70, 3) for the E6 in landscape and
    // at (5, 3) for the DL in portrait, where edge and position do not count.
    configurer(orientation, 2, 2, 5, 3);
    plivane::Imprimante = file;
    p->mnuImprime->trigger();
    QVERIFY2(dialogues::script::boites().isEmpty(), qPrintable(dialogues::script::textes().join(QLatin1Char('|'))));
    const QStringList documents = serveur.documents(file);
    // One job for one printing, received by the queue asked for rather than by the default one.
    QCOMPARE(documents.size(), 1);
    // For a look at the page, when CONTACT_CAPTURES names a folder.
    if (const QString d = qEnvironmentVariable("CONTACT_CAPTURES"); !d.isEmpty())
      QFile::copy(documents.first(), d + QStringLiteral("/zone_%1_%2.pdf").arg(file).arg(orientation));
    const auto lignes = lignesPdf(documents.first());
    const LignePdf* exp = lignePdf(lignes, QStringLiteral("Marie Martin"));
    const LignePdf* adr = lignePdf(lignes, QStringLiteral("Jean Dupont"));
    QVERIFY(exp && adr);
    // Measured from the queue's own corner, so the same distances are expected on every queue.
    const QPointF a = adr->boite.topLeft() - coin, e = exp->boite.topLeft() - coin;
    // The gaps across and down are added together, so the two of them must fit in one tolerance.
    QVERIFY2((a - adresse).manhattanLength() < kTolerance, qPrintable(QStringLiteral("%1 %2").arg(a.x()).arg(a.y())));
    QVERIFY2((e - expediteur).manhattanLength() < kTolerance, qPrintable(QStringLiteral("%1 %2").arg(e.x()).arg(e.y())));
  }

  // Right alignment lines the ends up on the widest line, centring the middles.
  void alignement_data() {
    QTest::addColumn<int>("align");
    QTest::newRow("gauche") << 0;
    QTest::newRow("droite") << 1;
    QTest::newRow("centré") << 2;
  }
  void alignement() {
    QFETCH(int, align);
    FrmPlivane* p = fenetre();
    // The two blocks have separate settings, the address in g and the sender in plivane; both get
    // the same value here.
    g::AlignA = align;
    plivane::AlignE = align;
    const auto lignes = imprimer(p);
    // In each pair the first text is the widest line of its block, the one the others are lined up
    // on.
    for (const auto& [premiere, autre] : {std::pair{QStringLiteral("12 rue des Lilas"), QStringLiteral("Jean Dupont")},
                                          std::pair{QStringLiteral("3 place du Marché"), QStringLiteral("Marie Martin")}}) {
      const LignePdf* a = lignePdf(lignes, premiere);
      const LignePdf* b = lignePdf(lignes, autre);
      QVERIFY(a && b);
      // Compares the edge that the alignment should share: left edges, right edges, or middles.
      // The other edges differ, as the texts have different widths.
      const double ecart = align == 0   ? b->boite.left() - a->boite.left()
                           : align == 1 ? b->boite.right() - a->boite.right()
                                        : b->boite.center().x() - a->boite.center().x();
      QVERIFY2(qAbs(ecart) < kTolerance, qPrintable(QString::number(ecart)));
    }
  }

  // First and last lines bold, and with a country the town line too; read back by their widths.
  void gras() {
    plivane::GrasPLigne = 1;
    plivane::GrasDLigne = 1;
    FrmPlivane* p = fenetre();
    p->afficherAdresse(QStringLiteral("Jean Dupont*12 rue des Lilas$75001*Paris$Belgique"), 0);
    // Another layout made since (a sender without a country) does not change the block's flag.
    adresse::FormaterAdresse(QStringLiteral("Marie Martin$69002*Lyon$ "), 0);
    // Makes sure the shared flag really says "no country" before the printing; otherwise the test
    // would prove nothing about the block keeping its own.
    QCOMPARE(g::PaysPresent, 0);
    const auto lignes = imprimer(p);
    for (const auto& [texte, attendu] : {std::pair{QStringLiteral("Jean Dupont"), true},
                                         std::pair{QStringLiteral("12 rue des Lilas"), false},
                                         std::pair{QStringLiteral("75001 - Paris"), true},
                                         std::pair{QStringLiteral("Belgique"), true}}) {
      const LignePdf* l = lignePdf(lignes, texte);
      QVERIFY(l);
      // The page gives positions and not the weight of the font, so the text is measured in both
      // weights and the nearer width tells which one was printed.
      const double normal = largeurMm(impression::police(QStringLiteral("Arial"), 10, false), texte);
      const double epais = largeurMm(impression::police(QStringLiteral("Arial"), 10, true), texte);
      const bool lu = qAbs(l->boite.width() - epais) < qAbs(l->boite.width() - normal);
      QVERIFY2(lu == attendu, qPrintable(texte));
    }
  }

  // Printing refused until the configuration is confirmed; a job the printer refuses prints
  // nothing, says so, and keeps the comment.
  void refus() {
    FrmPlivane* p = fenetre();
    // One setting left at 0 is enough for the printing to be refused.
    configurer(1, 0, 1);
    QVERIFY(imprimer(p).isEmpty());
    QCOMPARE(dialogues::script::textes(),
             QStringList{QStringLiteral("Vous devez d'abord utiliser le menu 'Configurer l'impression' !")});
    configurer(1, 1, 1);
    dialogues::script::vider();
    // The comment is to be erased after printing, so finding it at the end shows that a failed job
    // does not count as a printing.
    g::AnnCom = 1;
    plivane::CommentaireEnveloppe = QStringLiteral("RV");
    // The folder "absent" does not exist, so the PDF cannot be created and the job fails.
    impression::setSortiePdf(dir_->filePath(QStringLiteral("absent/enveloppe.pdf")));
    p->mnuImprime->trigger();
    QCOMPARE(dialogues::script::boites().size(), 1);
    // The message may begin with the cause, so its end alone is compared.
    QVERIFY(dialogues::script::textes().value(0).endsWith(QStringLiteral("L'enveloppe n'a pas été imprimée.")));
    QCOMPARE(plivane::CommentaireEnveloppe, QStringLiteral("RV"));
  }

  // The comment by multiple printing, "no comment in multiple printing" and "erase after
  // printing": printed or not, kept or not.
  void commentaire_data() {
    QTest::addColumn<int>("multiple");
    QTest::addColumn<int>("interdit");
    QTest::addColumn<int>("annuler");
    QTest::addColumn<bool>("imprime");
    QTest::addColumn<bool>("reste");
    // The ban concerns multiple printing alone, so a single envelope carries its comment although
    // interdit is 1.
    QTest::newRow("seule") << 0 << 1 << 0 << true << true;
    QTest::newRow("seule, annulée après") << 0 << 1 << 1 << true << false;
    QTest::newRow("multiple interdite") << 1 << 1 << 0 << false << true;
    // The comment is erased after the printing even though the ban kept it off the envelope.
    QTest::newRow("multiple interdite, annulée après") << 1 << 1 << 1 << false << false;
    QTest::newRow("multiple permise") << 1 << 0 << 0 << true << true;
    QTest::newRow("multiple permise, annulée après") << 1 << 0 << 1 << true << false;
  }
  void commentaire() {
    QFETCH(int, multiple);
    QFETCH(int, interdit);
    QFETCH(int, annuler);
    QFETCH(bool, imprime);
    QFETCH(bool, reste);
    FrmPlivane* p = fenetre();
    g::IntComMult = interdit;
    g::AnnCom = annuler;
    plivane::ImpressionMultiple = multiple;
    plivane::CommentaireEnveloppe = QStringLiteral("Rendez-vous le 3");
    const auto lignes = imprimer(p);
    QVERIFY(lignePdf(lignes, QStringLiteral("Jean Dupont")));
    QCOMPARE(lignePdf(lignes, QStringLiteral("Rendez-vous le 3")) != nullptr, imprime);
    QCOMPARE(!plivane::CommentaireEnveloppe.isEmpty(), reste);
    // The notice shows when a comment remains and would be printed. The window is not shown in
    // this test, so visibility is asked relative to it; isVisible would be false in each row.
    QCOMPARE(p->LblCom->isVisibleTo(p), imprime && reste);
  }

  // The insert box proposes "Rendez-vous le ", the confirmation quotes the comment; the
  // print shortcut prints from anywhere in the window.
  void insertionEtRaccourci() {
    FrmPlivane* p = fenetre();
    p->show();
    // The text to be typed is prepared first, because the menu opens the box and waits for it.
    dialogues::script::saisie(QStringLiteral("Rendez-vous le 3 mai"));
    p->mnuIns->trigger();
    // Box 0 is the insert box with its proposal; box 1 is the confirmation that quotes the
    // comment.
    QCOMPARE(dialogues::script::boites().value(0).defaut, QStringLiteral("Rendez-vous le "));
    QVERIFY(dialogues::script::textes().value(1).endsWith(QStringLiteral("\n\n\" Rendez-vous le 3 mai\"")));
    QVERIFY(p->LblCom->isVisible());
    p->centrerAdresse();
    capture(p, QStringLiteral("fenetre_remplie"));
    // The shortcut is kept as a key number; 116 answers to the F5 pressed below.
    plivane::Raccourci = 116;
    QFile::remove(pdf_);
    // Sent to the combo box and not to the window, to show that the shortcut works while a child
    // has the focus.
    QTest::keyClick(p->CboFormat, Qt::Key_F5);
    QVERIFY(lignePdf(lignesPdf(pdf_), QStringLiteral("Rendez-vous le 3 mai")));
  }

  // A multiple printing left in the address book prints nothing and leaves the window as it was.
  void multipleAbandonnee() {
    FrmPlivane* p = fenetre();
    p->show();
    g::IntComMult = 1;
    plivane::CommentaireEnveloppe = QStringLiteral("RV");
    // Starts at true so that the test fails if the address book never opens and the function below
    // does not run.
    bool notice = true;
    // Set up before the menu is triggered, since the trigger does not return until the address
    // book is closed.
    pendantModal([&](QDialog* d) {
      QCOMPARE(d->objectName(), QStringLiteral("FrmCarnet"));
      QCOMPARE(plivane::ImpressionMultiple, 1);
      notice = p->LblCom->isVisible();  // the comment would not be printed
      capture(d, QStringLiteral("carnet"));
      QTest::mouseClick(d->findChild<Bouton_Tesk_XP*>(QStringLiteral("CmdAnnuler")), Qt::LeftButton);
    });
    p->mnuMultiple->trigger();
    QVERIFY(!notice);
    QVERIFY(!QFile::exists(pdf_));
    // Back to 0, or the next single envelope would be treated as part of a multiple printing and
    // lose its comment.
    QCOMPARE(plivane::ImpressionMultiple, 0);
    QCOMPARE(p->EtqA->caption(), QStringLiteral("Jean Dupont\n12 rue des Lilas\n75001 - Paris"));
    QVERIFY(p->LblCom->isVisible());
    const QString consigne = dialogues::script::textes().value(0);
    QVERIFY(consigne.startsWith(QStringLiteral("o -   Ce menu vous permet")));
    // Whatever the width of the message box, "(assurez-vous" stays whole on its line.
    for (int largeur = 150; largeur <= 900; largeur += 5) {
      // The third line of the message is laid out by itself, in the application's font, at widths
      // from 150 to 900 pixels.
      QTextLayout mise(consigne.section(QLatin1Char('\n'), 2, 2), QApplication::font());
      QTextOption o;
      // Word wrapping may also break after a hyphen, which is how "(assurez-" could be left at the
      // end of a line.
      o.setWrapMode(QTextOption::WordWrap);
      mise.setTextOption(o);
      mise.beginLayout();
      // The width has to be set before the line's text is read, because it decides how much text
      // the line takes. The loop ends when no text is left.
      for (QTextLine l = mise.createLine(); l.isValid(); l = mise.createLine()) {
        l.setLineWidth(largeur);
        const QString ligne = mise.text().mid(l.textStart(), l.textLength()).trimmed();
        QVERIFY2(!ligne.endsWith(QStringLiteral("(assurez-")), qPrintable(QString::number(largeur)));
      }
      mise.endLayout();
    }
  }

  // The print configuration takes the envelope window's place until it closes.
  void configuration() {
    FrmPlivane* p = fenetre();
    p->show();
    p->mnuConfigure->trigger();
    QWidget* dialogue = nullptr;
    // Looked up among the visible windows by its object name. The trigger returns with the window
    // still open, so no modal helper is needed here.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("FrmConfigure") && w->isVisible()) dialogue = w;
    QVERIFY(dialogue);
    QVERIFY(!p->isVisible());
    capture(dialogue, QStringLiteral("configure"));
    QTest::mouseClick(dialogue->findChild<Bouton_Tesk_XP*>(QStringLiteral("CmdAnnule")), Qt::LeftButton);
    QVERIFY(p->isVisible());
  }

  // ---- Formats ----------------------------------------------------------------------

  void taillePersonnalisee_data() {
    QTest::addColumn<QString>("hauteur");
    QTest::addColumn<QString>("largeur");
    QTest::addColumn<float>("h");
    QTest::addColumn<float>("l");
    QTest::addColumn<int>("entree");
    QTest::addColumn<int>("messages");
    // A comma is accepted as the decimal sign; entry 8 of the list is the custom size.
    QTest::newRow("virgule") << "162,5" << "229" << 162.5f << 229.0f << 8 << 0;
    // A height left empty is refused with one message, and the envelope goes back to DL, entry 4.
    // A size too large for the sheet, in the next row, ends the same way.
    QTest::newRow("vide") << "" << "200" << 110.0f << 220.0f << 4 << 1;
    QTest::newRow("plus grande que la feuille") << "250" << "400" << 110.0f << 220.0f << 4 << 1;
  }
  void taillePersonnalisee() {
    QFETCH(QString, hauteur);
    QFETCH(QString, largeur);
    QFETCH(float, h);
    QFETCH(float, l);
    QFETCH(int, entree);
    QFETCH(int, messages);
    FrmPlivane* p = fenetre();
    p->show();
    // The last fixed format, so that one press of Down reaches entry 8, which opens the size
    // dialog.
    p->CboFormat->setCurrentIndex(7);
    pendantModal([&](QDialog* d) {
      auto* txtH = d->findChild<QLineEdit*>(QStringLiteral("TxtH"));
      auto* txtL = d->findChild<QLineEdit*>(QStringLiteral("TxtL"));
      // The dialog opens with the size in use: index 7 was set without the handler, so the height
      // is still the DL's 110.
      QCOMPARE(txtH->text(), QStringLiteral("110"));
      capture(d, QStringLiteral("taille"));
      txtH->selectAll();
      // Deleted by key because an empty text types nothing and would leave the old figure in
      // place.
      QTest::keyClick(txtH, Qt::Key_Delete);
      QTest::keyClicks(txtH, hauteur);
      txtL->selectAll();
      QTest::keyClick(txtL, Qt::Key_Delete);
      QTest::keyClicks(txtL, largeur);
      QTest::mouseClick(d->findChild<Bouton_Tesk_XP*>(QStringLiteral("CmdOK")), Qt::LeftButton);
    });
    QTest::keyClick(p->CboFormat, Qt::Key_Down);
    QCOMPARE(plivane::HauteurEnveloppe, h);
    QCOMPARE(plivane::LargeurEnveloppe, l);
    QCOMPARE(p->CboFormat->currentIndex(), entree);
    QCOMPARE(dialogues::script::boites().size(), messages);
  }

  // ---- Preview ----------------------------------------------------------------------

  // The preview draws at 1/1.18, the sender's left anchor excepted, in a window sized to
  // the envelope; a click anywhere closes it and the envelope window comes back.
  void apercu_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("margeMEX");
    QTest::addColumn<QPointF>("expediteur");
    QTest::addColumn<QPointF>("adresse");
    QTest::addColumn<QSize>("taille");
    // The distances in mm are divided by 1.18: 5 / 1.18 = 4.237, 80 / 1.18 = 67.797, 50 / 1.18 =
    // 42.373.
    QTest::newRow("DL") << 4 << 0 << QPointF(2, 4.237288) << QPointF(67.79661, 42.37288) << QSize(704, 352);
    // The sender's own margin of 10 is added to its 2 mm without scaling, which gives 12. The
    // address does not move.
    QTest::newRow("DL, expéditeur décalé") << 4 << 10 << QPointF(12, 4.237288) << QPointF(67.79661, 42.37288)
                                          << QSize(704, 352);
    // A C4 is 324 x 229 mm. The address is at 80 x 324 / 220 / 1.18 = 99.85, and the window at 704
    // x 324 / 220 = 1036.8, rounded to 1037, by 352 x 229 / 110 = 732.8, rounded to 733.
    QTest::newRow("C4") << 0 << 0 << QPointF(2, 8.821264) << QPointF(99.845917, 88.212635) << QSize(1037, 733);
  }
  void apercu() {
    QFETCH(int, format);
    QFETCH(int, margeMEX);
    QFETCH(QPointF, expediteur);
    QFETCH(QPointF, adresse);
    QFETCH(QSize, taille);
    plivane::MargeMEX = margeMEX;
    configurer(0, 0, 0);  // drawn all the same
    FrmPlivane* p = fenetre();
    p->CboFormat->setCurrentIndex(format);
    p->CboFormat_Click(format);
    plivane::CommentaireEnveloppe = QStringLiteral("Rendez-vous le 3");
    p->show();
    // Noted while the preview is open and checked after it closes, since the envelope window is
    // visible again by then. False at the start, so a preview that never opens fails the test.
    bool cachee = false;
    pendantModal([&](QDialog* d) {
      auto* v = qobject_cast<FrmVueAV*>(d);
      QVERIFY(v);
      cachee = !p->isVisible();
      QCOMPARE(v->size(), taille);
      capture(v, QStringLiteral("apercu_") + QString::number(format) + QLatin1Char('_') + QString::number(margeMEX));
      auto trouver = [v](const QString& t) {
        for (const enveloppe::Ligne& l : v->lignes)
          if (l.texte == t) return QPointF(l.x, l.y);
        // No line has these coordinates among the expected ones, so a missing text fails the
        // comparison.
        return QPointF(-1, -1);
      };
      const QPointF e = trouver(QStringLiteral("Marie Martin"));
      const QPointF a = trouver(QStringLiteral("Jean Dupont"));
      // A much finer tolerance than for the PDF: these are the computed positions, not ones read
      // back from a page.
      QVERIFY2(qAbs(e.x() - expediteur.x()) < 1e-4 && qAbs(e.y() - expediteur.y()) < 1e-4,
               qPrintable(QStringLiteral("%1 %2").arg(e.x()).arg(e.y())));
      QVERIFY(qAbs(a.x() - adresse.x()) < 1e-4 && qAbs(a.y() - adresse.y()) < 1e-4);
      QCOMPARE(v->lignes.value(0).texte, QStringLiteral("Rendez-vous le 3"));
      QTest::mouseClick(v->Label1, Qt::LeftButton);
    });
    QTest::mouseClick(p->BTTesk[8], Qt::LeftButton);
    QVERIFY(cachee);
    QVERIFY(p->isVisible());
    // Looking at the preview is not a printing: the comment is still there afterwards.
    QCOMPARE(plivane::CommentaireEnveloppe, QStringLiteral("Rendez-vous le 3"));
  }

  // Every format gives a preview sized to it with the stamp box whole inside.
  void apercuFormats() {
    FrmPlivane* p = fenetre();
    p->show();
    plivane::CommentaireEnveloppe = QStringLiteral("Rendez-vous le 3");
    // The eight fixed formats. Entry 8, the custom size, is left out because it opens a dialog.
    for (int i = 0; i < 8; ++i) {
      p->CboFormat->setCurrentIndex(i);
      p->CboFormat_Click(i);
      const enveloppe::Format f = enveloppe::formats().at(i);
      pendantModal([i, f](QDialog* d) {
        auto* v = static_cast<FrmVueAV*>(d);
        capture(v, QStringLiteral("vue_%1").arg(i));
        // The design size belongs to a DL, so it is scaled by width over 220 and height over 110,
        // then divided by 15 to get pixels. One pixel is allowed for rounding.
        QVERIFY(qAbs(v->width() - FrmVueAV::kLargeurDesign * f.largeur / 220 / 15) <= 1);
        QVERIFY(qAbs(v->height() - FrmVueAV::kHauteurDesign * f.hauteur / 110 / 15) <= 1);
        QVERIFY2(v->rect().contains(v->Etiquette_Tesk1->geometry()), qPrintable(f.libelle));
        // The click lands on the drawing here and on Label1 in apercu: both must close the
        // preview.
        QTest::mouseClick(v->PctVA, Qt::LeftButton);
      });
      QTest::mouseClick(p->BTTesk[8], Qt::LeftButton);
    }
  }

  // ---- Quitting ---------------------------------------------------------------------

  // The quit button runs the closing sequence, which saves the setting changed and keeps the
  // rest of the file as it was.
  void quitter() {
    // A file with a section of its own and a single setting, to see what the saving adds or moves.
    QVERIFY(cp1252::ecrireFichier(programme(QStringLiteral("Plivane.ini")),
                                  QStringLiteral("[Autre]\r\nX=1\r\n[Defaut]\r\nImprimante=PDF\r\n")));
    FrmContact* f = FrmContact::charger();
    // Taken from the existing window rather than loaded: loading FrmContact has already brought it
    // about.
    FrmPlivane* p = FrmPlivane::existe();
    f->ImgBouton[7]->click();
    QVERIFY(p->isVisible());
    // The one setting changed, so it is the one key that may be added.
    plivane::MargeMAX = 12;
    QTest::mouseClick(p->BTTesk[2], Qt::LeftButton);
    QVERIFY(FrmContact::traceFermeture().contains(QStringLiteral("options")));
    const ini::Fichier o = ini::Fichier::charger(programme(QStringLiteral("Plivane.ini")));
    QCOMPARE(o.valeur(QStringLiteral("Autre"), QStringLiteral("X")), QStringLiteral("1"));
    QCOMPARE(o.valeur(QStringLiteral("Defaut"), QStringLiteral("MargeMAX")), QStringLiteral("12"));
    // The keys the file lacked, whose settings kept their defaults, are not added.
    QFile lu(programme(QStringLiteral("Plivane.ini")));
    QVERIFY(lu.open(QIODevice::ReadOnly));
    // Compared byte for byte: the order, the line endings and the unknown section stay, and the
    // new key goes at the end of [Defaut].
    QCOMPARE(lu.readAll(), QByteArray("[Autre]\r\nX=1\r\n[Defaut]\r\nImprimante=PDF\r\nMargeMAX=12\r\n"));
  }

  // The help menu opens the program's help at the envelopes.
  void aide() {
    // The real help page is copied beside the program's files. CONTACT_SOURCE_DIR must name the
    // source folder, or the copy fails and the test with it.
    QVERIFY(QFile::copy(qEnvironmentVariable("CONTACT_SOURCE_DIR") + QStringLiteral("/data/aide/Contact.html"),
                        programme(QStringLiteral("Contact.html"))));
    FrmPlivane* p = FrmPlivane::charger();
    // Forgets the launches recorded before, so that the one counted below comes from the menu.
    systeme::script::vider();
    p->mnuAide->trigger();
    QCOMPARE(systeme::script::lancements().size(), 1);
    // The anchor is joined by resolving it against the file's address; put in the path itself, the
    // "#" would be taken as part of the file name.
    QCOMPARE(QUrl(systeme::script::lancements().first().cible),
             QUrl::fromLocalFile(programme(QStringLiteral("Contact.html"))).resolved(QUrl(QStringLiteral("#enveloppes"))));
  }
};

// Supplies main with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstFrmPlivane)
#include "tst_frmplivane.moc"
