/*
 * Checks how windows are scaled to the screen and how the gradient behind them is drawn. The
 * calculations are tried on tables of rows, which Qt Test feeds from each _data slot to the slot
 * of the same name; AjusterForm, couleurFond and Degrade are tried on real widgets, by reading
 * back geometry, fonts or a grabbed image. AjusterForm takes its sizes from globals in g and calls
 * the taillesFixes hook. Both outlive a test, so the tests that call it set them first.
 */
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "common/echelle.h"
#include "common/globals.h"

using namespace echelle;

namespace {
// A named control of a test window, with its font size when one is given.
template <class W>
W* controle(QWidget* parent, const char* nom, const QRect& zone = {}, double points = 0) {
  // The parent owns the new control, so callers keep a plain pointer and never delete it.
  auto* w = new W(parent);
  w->setObjectName(QLatin1String(nom));
  if (!zone.isNull()) w->setGeometry(zone);
  // Without a size the control inherits its parent's font, which policeHeriteeUneFois needs for
  // its labels.
  if (points > 0) {
    QFont f = w->font();
    f.setPointSizeF(points);
    w->setFont(f);
  }
  return w;
}
// The shared sizes of a scaling, without the fixed sizes of the main windows.
void taillesPartagees(int largeurInitiale, int hauteurInitiale, int largeurCible, int hauteurCible) {
  echelle::taillesFixes = nullptr;
  g::LargeurInitiale = largeurInitiale;
  g::HauteurInitiale = hauteurInitiale;
  g::LargeurCible = largeurCible;
  g::HauteurCible = hauteurCible;
}
}  // namespace

class TstEchelle : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void police_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<float>("rapport");
    QTest::addColumn<int>("ecran");
    QTest::addColumn<double>("attendu");
    QTest::newRow("écran de 12000") << 8.25 << 1.5f << 12000 << 8.25;
    // 8.25 x 1.5 is 12.375, brought down to the cap of 12. The row above has the same ratio, but
    // on a screen of 12000 fonts are not scaled.
    QTest::newRow("plafonné à 12") << 8.25 << 1.5f << 19200 << 12.0;
    QTest::newRow("réduit") << 8.25 << 0.8f << 19200 << 6.6;
    QTest::newRow("12 reste") << 12.0 << 1.5f << 19200 << 12.0;
    // A font already at 12 or more is left alone, even when shrinking: 14 x 0.5 would be 7.
    QTest::newRow("14 reste") << 14.0 << 0.5f << 19200 << 14.0;
  }
  void police() {
    QFETCH(double, points);
    QFETCH(float, rapport);
    QFETCH(int, ecran);
    QFETCH(double, attendu);
    // The ratio is a float and 0.8f is not exactly 0.8, so 8.25 x 0.8f can miss 6.6 by a tiny
    // amount.
    QVERIFY(qAbs(taillePolice(points, rapport, ecran) - attendu) < 1e-5);
  }

  void tailles_data() {
    QTest::addColumn<int>("reglage");
    QTest::addColumn<QSize>("attendu");
    QTest::newRow("0 vaut 9000") << 0 << QSize(11310, 6600);
    QTest::newRow("1 vaut 9000") << 1 << QSize(11310, 6600);
    QTest::newRow("9000") << 9000 << QSize(11310, 6600);
    QTest::newRow("12000") << 12000 << QSize(15080, 8800);
    // Beyond 16-bit sizes: a screen of 40000 twips high.
    QTest::newRow("40000") << 40000 << QSize(50266, 29333);
  }
  void tailles() {
    QFETCH(int, reglage);
    QFETCH(QSize, attendu);
    // Fractions are dropped, not rounded: 11310 x 40000 / 9000 is 50266.67 and 50266 is expected.
    QCOMPARE(tailleProgramme(11310, 6600, reglage), attendu);
  }

  void rapportsEtRectangles() {
    const Rapports k = rapports(11310, 6600, 45240, 26400);
    QCOMPARE(k.horizontal, 4.0f);
    QCOMPARE(k.vertical, 4.0f);
    // The first ratio, 1.5, applies to x and width, the second, 0.5, to y and height.
    QCOMPARE(echelonner(QRect(10, 20, 30, 40), rapports(100, 100, 150, 50)), QRect(15, 10, 45, 20));
    // An initial size of 0 cannot be divided by; the ratios fall back to 1, which changes nothing.
    const Rapports neutre = rapports(0, 0, 100, 100);
    QCOMPARE(neutre.horizontal, 1.0f);
    QCOMPARE(neutre.vertical, 1.0f);
  }

  // A window shrinks only in the direction that does not fit the free part of the screen, room
  // left for a frame (6 pixels each side, 32 above, 8 below).
  void rapportsQuiTiennent_data() {
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<QRect>("libre");
    QTest::addColumn<double>("horizontal");
    QTest::addColumn<double>("vertical");
    // 640 less two sides of 6 leaves 628, too narrow for 765; 480 less 32 and 8 leaves 440, enough
    // for 372, so the height keeps a ratio of 1.
    QTest::newRow("le dialogue de contact, 640 x 480") << QSize(765, 372) << QRect(0, 0, 640, 480) << 628.0 / 765 << 1.0;
    QTest::newRow("le même, grand écran") << QSize(765, 372) << QRect(0, 0, 1600, 1000) << 1.0 << 1.0;
    QTest::newRow("tout juste") << QSize(628, 440) << QRect(0, 0, 640, 480) << 1.0 << 1.0;
    QTest::newRow("un pixel de trop") << QSize(629, 441) << QRect(0, 0, 640, 480) << 628.0 / 629 << 440.0 / 441;
    QTest::newRow("barre des tâches") << QSize(700, 500) << QRect(0, 24, 640, 456) << 628.0 / 700 << 416.0 / 500;
    QTest::newRow("pas d'écran") << QSize(765, 372) << QRect() << 1.0 << 1.0;
  }
  void rapportsQuiTiennent() {
    QFETCH(QSize, taille);
    QFETCH(QRect, libre);
    QFETCH(double, horizontal);
    QFETCH(double, vertical);
    const echelle::Rapports k = echelle::rapportsQuiTiennent(taille, libre);
    QCOMPARE(k.horizontal, float(horizontal));
    QCOMPARE(k.vertical, float(vertical));
  }

  void degradeLignes_data() {
    QTest::addColumn<int>("etendue");
    QTest::addColumn<int>("lignes");
    QTest::newRow("juste la marge") << 74 << 0;
    // Lines run from 48 to the extent less 26, both included: 48 and 49 for 75, and 48 to 374 for
    // 400, which makes 327. At 74 the two ends would meet on 48, yet no line is expected.
    QTest::newRow("un pixel de plus") << 75 << 2;
    QTest::newRow("400") << 400 << 327;
  }
  void degradeLignes() {
    QFETCH(int, etendue);
    QFETCH(int, lignes);
    const auto l = lignesDegrade(QColor(0, 0, 0), QColor(238, 241, 253), 48, 26, etendue);
    QCOMPARE(l.size(), lignes);
    if (lignes) {
      QCOMPARE(l.first().position, 48);
      QCOMPARE(l.last().position, etendue - 26);
    }
  }

  void degradeCouleurs() {
    const auto l = lignesDegrade(QColor(0, 0, 0), QColor(238, 241, 253), 48, 26, 400);
    QCOMPARE(l.first().couleur.blue(), 0);
    QCOMPARE(l.last().couleur.blue(), 253);
    QCOMPARE(l.last().couleur.red(), 238);
    const auto u = lignesDegrade(QColor(50, 60, 70), QColor(50, 60, 70), 0, 0, 10);
    for (const auto& ligne : u) QCOMPARE(ligne.couleur, QColor(50, 60, 70));
    // One step past a white end stays white.
    const auto b = lignesDegrade(QColor(0, 0, 0), QColor(255, 255, 255), 0, 0, 10);
    QCOMPARE(b.last().couleur, QColor(255, 255, 255));
  }

  void ajuster() {
    QWidget f;
    f.resize(400, 300);
    auto* b = new QPushButton(&f);
    b->setObjectName("CmdOK");
    b->setGeometry(10, 20, 30, 40);
    QFont petite = b->font();
    petite.setPointSizeF(8.25);
    b->setFont(petite);
    auto* cbo = new QComboBox(&f);
    cbo->setObjectName("CboCat");
    cbo->setGeometry(50, 50, 100, 22);
    auto* panneau = new QWidget(&f);
    panneau->setObjectName("PctMenu");
    panneau->setGeometry(0, 100, 200, 50);
    // The geometry of a nested control is relative to its container, so it is scaled from its own
    // 4, 4 and not from its place in the window.
    auto* dedans = new QLabel(panneau);
    dedans->setObjectName("Label1");
    dedans->setGeometry(4, 4, 20, 10);
    auto* range = new QWidget(&f);
    // range has no name: only the layout places its child.
    auto* disposition = new QVBoxLayout(range);
    auto* place = new QLabel("x");
    place->setObjectName("Place");
    disposition->addWidget(place);
    range->setGeometry(300, 0, 50, 50);
    f.show();
    const QRect avantPlace = place->geometry();

    int fixes = 0;
    // The hook refers to a local counter, so it is cleared at the end of the test.
    echelle::taillesFixes = [&] { ++fixes; };
    g::LargeurInitiale = 100;
    g::HauteurInitiale = 100;
    g::LargeurCible = 200;
    g::HauteurCible = 150;
    AjusterForm(&f, 19200);
    QCOMPARE(g::RapportsEchelle[0], 2.0f);
    QCOMPARE(g::RapportsEchelle[1], 1.5f);
    QCOMPARE(b->geometry(), QRect(20, 30, 60, 60));
    // Either ratio would take 8.25 past 12, so this shows the cap and not which ratio the fonts
    // follow.
    QCOMPARE(b->font().pointSizeF(), 12.0);
    QCOMPARE(cbo->geometry(), QRect(50, 50, 100, 22));
    QCOMPARE(dedans->geometry(), QRect(8, 6, 40, 15));
    QCOMPARE(place->geometry(), avantPlace);
    QCOMPARE(fixes, 1);

    // A minimised window is left exactly as it was.
    f.showMinimized();
    // If the call went on, the stored ratio would become 3; it stays at 2, so even the globals are
    // left alone.
    g::LargeurCible = 300;
    AjusterForm(&f, 19200);
    QCOMPARE(g::RapportsEchelle[0], 2.0f);
    QCOMPARE(b->geometry(), QRect(20, 30, 60, 60));
    QCOMPARE(fixes, 1);
    echelle::taillesFixes = nullptr;
  }

  // A label that takes its font from its container is scaled once, from its own size.
  void policeHeriteeUneFois_data() {
    QTest::addColumn<float>("rapport");
    QTest::addColumn<double>("conteneur");
    QTest::addColumn<double>("attendu");
    // 10 x 0.8 is 8. Scaling the container and then the label from the inherited 8 would give 6.4.
    QTest::newRow("reduit") << 0.8f << 10.0 << 8.0;
    QTest::newRow("agrandi") << 1.1f << 10.0 << 11.0;
    QTest::newRow("grand conteneur") << 0.8f << 14.0 << 14.0;
  }
  void policeHeriteeUneFois() {
    QFETCH(float, rapport);
    QFETCH(double, conteneur);
    QFETCH(double, attendu);
    QWidget f;
    f.resize(400, 300);
    auto* carte = controle<QWidget>(&f, "Picture1", QRect(0, 0, 200, 200), conteneur);
    auto* numero = controle<QLabel>(carte, "Lblphone");
    // This label is given a bold font of its own, while the next one inherits everything; both
    // must end at the same size.
    QFont gras = numero->font();
    gras.setBold(true);
    numero->setFont(gras);
    auto* petit = controle<QLabel>(carte, "LblFax");
    QCOMPARE(numero->font().pointSizeF(), conteneur);
    taillesPartagees(1000, 1000, qRound(1000 * rapport), qRound(1000 * rapport));
    AjusterForm(&f, 19200);
    auto proche = [&](const QWidget* w) { return qAbs(w->font().pointSizeF() - attendu) < 0.01; };
    QVERIFY(proche(carte));
    QVERIFY2(proche(numero), qPrintable(QString::number(numero->font().pointSizeF())));
    QVERIFY2(proche(petit), qPrintable(QString::number(petit->font().pointSizeF())));
    QVERIFY(numero->font().bold());
  }

  // A combo box keeps its place but its font is scaled like the others'.
  void policeDesListes() {
    QWidget f;
    f.resize(400, 300);
    auto* cbo = controle<QComboBox>(&f, "CboCat", QRect(50, 50, 100, 22), 8);
    // Kept to undo the first scaling, so that the second call starts again from 8.
    const QFont p = cbo->font();
    taillesPartagees(100, 100, 125, 125);
    AjusterForm(&f, 19200);
    QCOMPARE(cbo->geometry(), QRect(50, 50, 100, 22));
    QCOMPARE(cbo->font().pointSizeF(), 10.0);
    // Not on a screen of 12000 twips or less.
    cbo->setFont(p);
    AjusterForm(&f, 12000);
    QCOMPARE(cbo->font().pointSizeF(), 8.0);
  }

  // Under a menu bar the lines are counted from the top of the inner area.
  void degradeSousLeMenu() {
    QMainWindow f;
    f.menuBar()->addMenu(QStringLiteral("Options"));
    f.setCentralWidget(new QWidget);
    f.resize(100, 300);
    // The window is not shown, so its layout is run by hand to give the menu bar its height before
    // it is measured.
    f.layout()->activate();
    const int menu = f.menuBar()->geometry().bottom() + 1;
    QVERIFY(menu > 1);
    couleurFond(&f, QColor(242, 213, 70));
    Degrade(&f, 0, 0, 0, 238, 241, 253, 48, 26, 1);
    const QImage image = f.grab().toImage();
    // The extent is the inner height: the last line, at 300 - menu - 26 from the top of the inner
    // area, is at 300 - 26 in the window.
    const auto l = lignesDegrade(QColor(0, 0, 0), QColor(238, 241, 253), 48, 26, 300 - menu);
    QCOMPARE(image.pixelColor(50, menu + 47), QColor(242, 213, 70));
    QCOMPARE(image.pixelColor(50, menu + 48), l.first().couleur);
    QCOMPARE(image.pixelColor(50, 300 - 26), l.last().couleur);
    QCOMPARE(image.pixelColor(50, 300 - 25), QColor(242, 213, 70));
  }

  void degradePeint() {
    QWidget f;
    f.resize(100, 200);
    couleurFond(&f, QColor(242, 213, 70));
    Degrade(&f, 0, 0, 0, 238, 241, 253, 48, 26, 1);
    QImage image = f.grab().toImage();
    QCOMPARE(image.pixelColor(5, 0), QColor(242, 213, 70));
    QCOMPARE(image.pixelColor(5, 199), QColor(242, 213, 70));
    QCOMPARE(image.pixelColor(5, 47), QColor(242, 213, 70));
    const auto l = lignesDegrade(QColor(0, 0, 0), QColor(238, 241, 253), 48, 26, 200);
    QCOMPARE(image.pixelColor(50, 48), l.first().couleur);
    QCOMPARE(image.pixelColor(50, 174), l.last().couleur);
    // Drawn again at the new size.
    f.resize(100, 400);
    image = f.grab().toImage();
    QCOMPARE(image.pixelColor(50, 374), lignesDegrade(QColor(0, 0, 0), QColor(238, 241, 253), 48, 26, 400).last().couleur);
    // A plain back colour clears it.
    couleurFond(&f, QColor(1, 2, 3));
    // Row 100 was inside the gradient, so the plain colour there shows that it is gone.
    QCOMPARE(f.grab().toImage().pixelColor(50, 100), QColor(1, 2, 3));
  }
};

QTEST_MAIN(TstEchelle)
#include "tst_echelle.moc"
