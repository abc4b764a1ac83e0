/*
 * Tests the message boxes, the folder chooser and the painted controls by driving real widgets
 * with simulated clicks, keys and events. A dialogue call blocks until its box closes, so the test
 * first hands modal::ensuite a lambda that finds the active box, copies what it shows into
 * captured locals and presses a button; the checks follow once the call has returned. The controls
 * are simpler: signal spies or a grabbed picture are read directly after the event. The scripted
 * mode of the dialogues is state shared between tests, so the test that turns it on also turns it
 * off.
 */
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>

#include "platform/dialogues.h"
#include "platform/widgets.h"
#include "tests/modal.h"

class TstWidgets : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The message boxes as shown: a line of a usual length is never wrapped, and in a longer one
  // a group in brackets, "(répondre OUI)", is never cut; what the tests read back stays the
  // text given.
  void messageSansCoupure() {
    QString affiche;
    int hauteurLigne = 0, hauteur = 0;
    modal::ensuite([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      // The name Qt itself gives the text label inside a QMessageBox.
      auto* l = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      affiche = l->text();
      // Measured in the label's own font, so the height check below holds whatever font the
      // machine uses.
      hauteurLigne = l->fontMetrics().lineSpacing();
      hauteur = l->height();
      box->button(QMessageBox::Yes)->click();
    });
    const QString texte = QStringLiteral(
        " Voulez-vous imprimer uniquement la catégorie affichée (répondre OUI)\nou la liste de tous vos contacts "
        "(répondre NON) ?");
    QCOMPARE(dialogues::message(texte, dialogues::Icone::Question, dialogues::Boutons::OuiNon), dialogues::Reponse::Oui);
    // Replaces in a copy, because replace() changes the string it is called on. Turning the
    // no-break spaces back must give the exact text, leading space and line break included.
    QCOMPARE(QString(affiche).replace(QChar(0x00A0), QLatin1Char(' ')), texte);
    // The text has one line break, so two lines. With a line spacing of 17, two lines take 34,
    // under the limit of 51; a third line made by wrapping would reach it.
    QVERIFY2(hauteur < 3 * hauteurLigne, qPrintable(QStringLiteral("%1 / %2").arg(hauteur).arg(hauteurLigne)));

    const QString longue = QStringLiteral("Un texte bien plus long qu'une ligne ordinaire, qu'il faut donc couper, ") +
                           QStringLiteral("sans jamais couper le groupe (répondre OUI) qui le termine.");
    modal::ensuite([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      affiche = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
      box->button(QMessageBox::Ok)->click();
    });
    dialogues::message(longue);
    QVERIFY(affiche.contains(QStringLiteral("(répondre\u00A0OUI)")));
  }

  // A box of named choices: the button pressed gives its index; Escape the last one.
  void choix() {
    const QStringList boutons{QStringLiteral("Réessayer"), QStringLiteral("Créer le dossier vide"),
                              QStringLiteral("Choisir un autre dossier"), QStringLiteral("Quitter")};
    modal::ensuite([] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      QCOMPARE(box->defaultButton()->text(), QStringLiteral("Réessayer"));
      // Found by its text, so the test does not depend on the order in which buttons() lists them;
      // the index expected below is the place in boutons.
      for (QAbstractButton* b : box->buttons())
        if (b->text() == QLatin1String("Choisir un autre dossier")) QTest::mouseClick(b, Qt::LeftButton);
    });
    QCOMPARE(dialogues::choix(QStringLiteral("Introuvable"), dialogues::Icone::Exclamation, boutons), 2);
    modal::ensuite([] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    QCOMPARE(dialogues::choix(QStringLiteral("Introuvable"), dialogues::Icone::Exclamation, boutons), 3);
  }

  // The folder chooser: its button reads the word the titles tell the user to click, and it
  // gives back the folder typed, ending with "/".
  void choixDossier() {
    // A real folder, since the chooser accepts an existing one; it is deleted when this object
    // goes, so it must outlive the call.
    QTemporaryDir dossier;
    QString bouton, titre;
    modal::ensuite([&] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      titre = d->windowTitle();
      // This and the line edit below exist as children only in Qt's own file dialog; a native one
      // would have neither.
      auto* boutons = d->findChild<QDialogButtonBox*>();
      QVERIFY(boutons);
      // The accepting button is Open or Save depending on the dialog's mode, and button() gives
      // null for the one that is absent.
      QPushButton* ok = boutons->button(QDialogButtonBox::Open);
      if (!ok) ok = boutons->button(QDialogButtonBox::Save);
      QVERIFY(ok);
      bouton = ok->text();
      auto* nom = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(nom);
      nom->setText(dossier.path());
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    const QString r = dialogues::choisirRepertoire(QStringLiteral("Sélectionnez le dossier, et cliquez sur Choisir"),
                                                   QDir::tempPath());
    QCOMPARE(bouton, QStringLiteral("Choisir"));
    QCOMPARE(titre, QStringLiteral("Sélectionnez le dossier, et cliquez sur Choisir"));
    QCOMPARE(r, dossier.path() + QLatin1Char('/'));
  }

  // A box asked over a window not shown yet (a dialog still loading) opens over the shown window
  // it belongs to, not in the screen's corner.
  void boiteSurFenetreCachee() {
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Fenêtre"));
    fenetre.resize(400, 300);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QDialog chargement(&fenetre);
    QWidget* dessus = nullptr;
    modal::ensuite([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      dessus = box->parentWidget();
      box->button(QMessageBox::Ok)->click();
    });
    dialogues::message(QStringLiteral("La liste n'a pas pu être lue."), dialogues::Icone::Critique,
                       dialogues::Boutons::OK, {}, &chargement);
    QCOMPARE(dessus, &fenetre);
    // The same read back by the tests.
    dialogues::script::activer();
    dialogues::message(QStringLiteral("La liste n'a pas pu être lue."), dialogues::Icone::Critique,
                       dialogues::Boutons::OK, {}, &chargement);
    const QList<dialogues::Boite> boites = dialogues::script::boites();
    // The list is copied before it is emptied, and the mode is turned off before the checks: a
    // failed QCOMPARE leaves the function at once and would leave the mode on for the next tests.
    dialogues::script::vider();
    dialogues::script::activer(false);
    QCOMPARE(boites.size(), 1);
    QCOMPARE(boites.first().fenetre.data(), &fenetre);
  }

  void bouton() {
    QWidget fenetre;
    Bouton_Tesk_XP b("Enregistrer", &fenetre);
    // With no index set, the digits after the last underscore serve as index: 7 here, until
    // setIndex(2) takes over.
    b.setObjectName("BTTesk_7");
    b.resize(80, 25);
    fenetre.show();
    QSignalSpy clics(&b, &Bouton_Tesk_XP::clic);
    QTest::mouseClick(&b, Qt::LeftButton);
    QCOMPARE(clics.size(), 1);
    QCOMPARE(clics.at(0).at(0).toInt(), 7);
    // Its own enabled state: a disabled button raises no click.
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton);
    b.click();
    QCOMPARE(clics.size(), 1);
    b.setEnabled(true);
    b.setIndex(2);
    b.click();
    QCOMPARE(clics.at(1).at(0).toInt(), 2);

    QSignalSpy survols(&b, &Bouton_Tesk_XP::survol);
    // Sent by hand, so the real pointer's place does not matter. The button must be enabled again
    // by now, as enterEvent emits survol only then.
    QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&b, &entree);
    QCOMPARE(survols.size(), 1);
    QVERIFY(b.survole());

    fenetre.setStyleSheet({});
    QPalette pal = fenetre.palette();
    pal.setColor(QPalette::Window, QColor(48, 126, 173));
    fenetre.setPalette(pal);
    // The colour is read at the moment of the call, so the parent's palette has to be set first.
    b.prendreCouleurParent();
    QCOMPARE(b.couleurFond(), QColor(48, 126, 173));
    QVERIFY(!b.grab().isNull());
  }

  // On a painted background the button takes the colour under it, not the brush's own.
  void boutonSurDegrade() {
    QWidget fenetre;
    fenetre.resize(100, 200);
    QPixmap image(100, 200);
    image.fill(QColor(242, 213, 70));
    {
      // The block ends the painter before the pixmap is copied into a brush.
      QPainter p(&image);
      p.fillRect(0, 150, 100, 50, QColor(230, 235, 250));
    }
    QPalette pal = fenetre.palette();
    pal.setBrush(QPalette::Window, QBrush(image));
    fenetre.setPalette(pal);
    auto* centre = new QWidget(&fenetre);
    centre->setGeometry(0, 100, 100, 100);
    Bouton_Tesk_XP b(centre);
    // The middle of a 26 by 26 button is (12, 12), so in the window (10 + 12, 100 + 60 + 12) =
    // (22, 172), within the lower band that starts at 150. Measured from centre alone it would be
    // 72, in the other colour. Moved to the top, it reads (22, 112), above the band.
    b.setGeometry(10, 60, 26, 26);
    b.prendreCouleurParent();
    QCOMPARE(b.couleurFond(), QColor(230, 235, 250));
    b.move(10, 0);
    b.prendreCouleurParent();
    QCOMPARE(b.couleurFond(), QColor(242, 213, 70));
  }

  void etiquette() {
    Etiquette_Tesk e;
    e.setObjectName("EtqC_3");
    e.setAutoSize(true);
    e.setCaption("M. Paul*3 rue Haute**75001 Paris");
    // A star becomes a line break, so two in a row leave an empty line: four lines in all, against
    // one for the next caption.
    QCOMPARE(e.caption(), QString("M. Paul\n3 rue Haute\n\n75001 Paris"));
    const int hauteur = e.height();
    e.setCaption("une ligne");
    QVERIFY(e.height() < hauteur);
    const QString vide(85, ' ');
    e.setCaption(vide);
    QCOMPARE(e.caption(), vide);
    e.setAlignement(2);
    QVERIFY(e.alignment() & Qt::AlignHCenter);
    e.setPolice("Arial");
    e.setTaillePolice(12);
    e.setGras(true);
    QCOMPARE(e.taillePolice(), 12.0);
    QVERIFY(e.gras());

    e.show();
    QSignalSpy enfonce(&e, &Etiquette_Tesk::sourisEnfoncee);
    QSignalSpy clics(&e, &Etiquette_Tesk::clic);
    // The press gives the index from the name, 3, and 1 for the left button; clic comes at the
    // release, if that falls inside the label.
    QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(enfonce.size(), 1);
    QCOMPARE(enfonce.at(0).at(0).toInt(), 3);
    QCOMPARE(enfonce.at(0).at(1).toInt(), 1);
    QCOMPARE(clics.size(), 1);
  }

  void panneau() {
    HLBPanel p;
    p.resize(50, 100);
    p.setCouleurs(QColor(0, 0, 0), QColor(250, 250, 250));
    p.setCaption("Catégories");
    const QImage image = p.grab().toImage();
    // At x = 1 the caption, drawn from 4 pixels in, cannot interfere. From 0 to 250 over 100 rows,
    // row 1 is about 4 and row 98 about 246; a gradient running sideways would make both dark.
    QVERIFY(image.pixelColor(1, 1).lightness() < 30);
    QVERIFY(image.pixelColor(1, 98).lightness() > 220);
  }
};

// Creates the QApplication the widgets need and runs the private slots as tests. The .moc include
// that follows is needed because a Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstWidgets)
#include "tst_widgets.moc"
