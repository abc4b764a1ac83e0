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
    QPushButton a(&fenetre), b(&fenetre);
    a.setObjectName("ImgBouton_0");
    b.setObjectName("ImgBouton_1");
    // Three activations attach the same two tips.
    for (int activation = 0; activation < 3; ++activation) {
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
    QCOMPARE(bulles::bulleDe(&a), nullptr);
    DetruireBulles();
  }

  void controleDetruit() {
    QWidget fenetre;
    auto* a = new QPushButton(&fenetre);
    CreerBulle(&fenetre, true);
    AjouterBulle(a, "x", Qt::yellow, Qt::black, 80, 200, 5000, true);
    QCOMPARE(bulles::nombreBulles(), 1);
    delete a;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bulles::nombreBulles(), 0);
  }

  void fenetreFermee() {
    auto* fenetre = new QWidget;
    QPushButton a(nullptr);
    CreerBulle(fenetre, true);
    AjouterBulle(&a, "x", Qt::yellow, Qt::black, 80, 200, 5000, true);
    delete fenetre;  // the owner takes its tips with it
    QCOMPARE(bulles::nombreBulles(), 0);
    AjouterBulle(&a, "y", Qt::yellow, Qt::black, 80, 200, 5000, true);
    QCOMPARE(bulles::nombreBulles(), 1);
    DetruireBulles();
  }
};

QTEST_MAIN(TstBulles)
#include "tst_bulles.moc"
