/*
 * Checks the tooltip functions. CreerBulle sets the owner window and the shape used for the tips
 * that AjouterBulle attaches afterwards; nombreBulles and bulleDe then read the set of living
 * tips, and DetruireBulles empties it. That set is shared by the whole process, so the slots leave
 * it empty, either by calling DetruireBulles or by deleting the control. A new slot must do the
 * same, or the counts expected by the next ones are wrong.
 */
#include <QPushButton>
#include <QtTest>

#include "common/bulles.h"

class TstBulles : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void detruireSansBulle() {
    DetruireBulles();
    QCOMPARE(bulles::nombreBulles(), 0);
  }

  void uneBulleParControle() {
    QWidget fenetre;
    // Declared after their parent, the buttons are destroyed before it and detach themselves; in
    // the other order the window would delete objects that live on the stack.
    QPushButton a(&fenetre), b(&fenetre);
    a.setObjectName("ImgBouton_0");
    b.setObjectName("ImgBouton_1");
    // Three activations attach the same two tips.
    for (int activation = 0; activation < 3; ++activation) {
      // The shape holds for the tips added after this call, so it is switched twice in each pass:
      // balloon for a, plain for b. Six calls to AjouterBulle must still leave two tips.
      CreerBulle(&fenetre, true);
      AjouterBulle(&a, "Nouveau", QColor(0, 100, 200), Qt::white, 80, 200, 5000, true);
      CreerBulle(&fenetre, false);
      AjouterBulle(&b, QStringLiteral("Appeler\r\nle contact"), QColor(160, 20, 20), Qt::white, 100, 200, 5000, true);
    }
    QCOMPARE(bulles::nombreBulles(), 2);
    bulles::Bulle* ba = bulles::bulleDe(&a);
    bulles::Bulle* bb = bulles::bulleDe(&b);
    QVERIFY(ba && bb && ba != bb);
    QVERIFY(ba->ballon());
    QVERIFY(!bb->ballon());
    QCOMPARE(bb->texte(), QString("Appeler\nle contact"));
    QCOMPARE(bb->largeurMax(), 100);

    // Attached again with other colours: the same window, updated.
    AjouterBulle(&a, "Favoris", QColor(255, 0, 0), Qt::white, 80, 200, 5000, true);
    // The pointer is compared because the count alone would not tell an updated tip from one
    // destroyed and made again.
    QCOMPARE(bulles::bulleDe(&a), ba);
    QCOMPARE(ba->texte(), QString("Favoris"));
    QCOMPARE(ba->couleurFond(), QColor(255, 0, 0));
    // Without a CreerBulle before, the last shape holds.
    QVERIFY(!ba->ballon());

    fenetre.show();
    ba->montrer();
    QVERIFY(ba->isVisible());
    QVERIFY(ba->width() > 0 && ba->height() > 0);

    DetruireBulles();
    QCOMPARE(bulles::nombreBulles(), 0);
    // The button still exists here, so the lookup itself has to answer null.
    QCOMPARE(bulles::bulleDe(&a), nullptr);
    DetruireBulles();
  }

  // The tips of the button bar, at their widths: the text drawn where it was measured keeps
  // every line (the last word is not wrapped out of sight), and the rounded corners are cut by
  // the mask, never painted black.
  void texteEntier_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("largeur");
    QTest::addColumn<bool>("ballon");
    // The rows mix CR LF, a lone LF and texts with no break at all, which can only fit by being
    // wrapped.
    QTest::newRow("0") << "Nouveau\r\ncontact" << 80 << true;
    QTest::newRow("1") << "Modifier\r\nles données" << 80 << true;
    QTest::newRow("2") << "Supprime\r\nle contact" << 200 << true;
    QTest::newRow("3") << "Agrandit\r\nles données" << 100 << true;
    QTest::newRow("4") << "Imprime\nla liste" << 100 << true;
    QTest::newRow("7") << "Imprimer\nune\nenveloppe" << 100 << true;
    QTest::newRow("8") << "Quitter ?" << 100 << true;
    QTest::newRow("9") << "Appeler ...?" << 80 << false;
    QTest::newRow("10") << "Exporter\nou\nimporter \nles données" << 80 << true;
    QTest::newRow("11") << "Exporter les données dans un fichier Excel" << 80 << true;
    QTest::newRow("favoris") << "Ajouter aux favoris" << 80 << true;
    QTest::newRow("saisie") << "Supprimer ou modifier\r\nla catégorie sélectionnée" << 80 << false;
  }
  void texteEntier() {
    QFETCH(QString, texte);
    QFETCH(int, largeur);
    QFETCH(bool, ballon);
    QWidget fenetre;
    fenetre.resize(300, 300);
    QPushButton a(&fenetre);
    a.setObjectName("Bouton");
    a.setGeometry(100, 20, 37, 37);
    fenetre.show();
    CreerBulle(&fenetre, ballon);
    AjouterBulle(&a, texte, QColor(0, 100, 200), Qt::white, largeur, 200, 5000, true);
    bulles::Bulle* b = bulles::bulleDe(&a);
    QVERIFY(b);
    b->montrer();
    const QRect zone = b->zoneTexte();
    QVERIFY(b->rect().contains(zone));
    // The text is laid out a second time inside the tip's own zone. If one word went to an extra
    // line, the result would be taller than the zone and the check would fail.
    const int drapeaux = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    const QString lignes = QString(texte).replace("\r\n", "\n");
    const QRect dessine = QFontMetrics(b->font()).boundingRect(zone, drapeaux, lignes);
    QVERIFY2(dessine.height() <= zone.height() && dessine.width() <= zone.width(), qPrintable(texte));
    // Wrapping happens at spaces only: a text without one, such as "Nouveau" over "contact", may
    // exceed largeur.
    QVERIFY(zone.width() <= largeur || !lignes.contains(' '));
    // The mask: the whole tip inside, the corners outside for a balloon.
    const QRegion masque = b->mask();
    QVERIFY(!masque.isEmpty());
    QVERIFY(masque.contains(zone.center()));
    QCOMPARE(masque.contains(QPoint(0, b->height() - 1)), !ballon);
    QCOMPARE(masque.contains(QPoint(b->width() - 1, b->height() - 1)), !ballon);
    DetruireBulles();
  }

  void controleDetruit() {
    QWidget fenetre;
    auto* a = new QPushButton(&fenetre);
    CreerBulle(&fenetre, true);
    AjouterBulle(a, "x", Qt::yellow, Qt::black, 80, 200, 5000, true);
    QCOMPARE(bulles::nombreBulles(), 1);
    delete a;
    // No event loop runs here, so a deletion left to deleteLater would still be waiting when the
    // count is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bulles::nombreBulles(), 0);
  }

  void fenetreFermee() {
    auto* fenetre = new QWidget;
    // Without a parent the button outlives the window, so the count of 0 below can only come from
    // the owner's end.
    QPushButton a(nullptr);
    CreerBulle(fenetre, true);
    AjouterBulle(&a, "x", Qt::yellow, Qt::black, 80, 200, 5000, true);
    delete fenetre;  // the owner takes its tips with it
    QCOMPARE(bulles::nombreBulles(), 0);
    // No CreerBulle has followed the owner's deletion: the control must still be able to get a
    // tip.
    AjouterBulle(&a, "y", Qt::yellow, Qt::black, 80, 200, 5000, true);
    QCOMPARE(bulles::nombreBulles(), 1);
    DetruireBulles();
  }
};

QTEST_MAIN(TstBulles)
#include "tst_bulles.moc"
