/*
 * Checks what a contact's card shows (who may see it, age, typed birth dates, contact details) and
 * how the lists of categories are filled. The card tests work on given values or bare widgets. The
 * list tests write a small database through base(), open it with a Connexion and let
 * RemplirCategories fill a combo box or a list. The current category is a global that changes the
 * result, so init() resets it before each test and row.
 */
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "common/categories.h"
#include "common/fiche.h"
#include "common/globals.h"
#include "common/schema.h"
#include "platform/recordset.h"

using categories::Liste;

class TstFiche : public QObject {
  Q_OBJECT

  QTemporaryDir dossier_;
  // Numbers the databases: each call of base() gets a new file, so the rows of one test cannot
  // reach another.
  int numero_ = 0;

  // A fresh database holding the given (Categories) values, one row each, keys from 1.
  QString base(const QVariantList& valeurs) {
    const QString chemin = dossier_.filePath(QStringLiteral("c%1.mdb").arg(++numero_));
    QString erreur;
    // QVERIFY returns without a value, which a function giving a QString cannot do, so a failure
    // here stops the whole program.
    if (!schema::creerBase(chemin, &erreur)) qFatal("%s", qPrintable(erreur));
    Connexion c;
    c.setFichier(chemin);
    c.ouvrir(QStringLiteral("Adresse"));
    for (const QVariant& v : valeurs) {
      c.ajouter();
      c.modifier(QStringLiteral("NomContact"), QStringLiteral("x"));
      c.modifier(QStringLiteral("Categories"), v);
      c.enregistrer();
    }
    c.fermer();
    return chemin;
  }

  static QStringList textes(const QComboBox& l) {
    QStringList t;
    for (int i = 0; i < l.count(); ++i) t << l.itemText(i);
    return t;
  }

 private Q_SLOTS:
  void init() { g::CategorieCourante = categories::kToutes; }

  void visibilite_data() {
    QTest::addColumn<QVariant>("marque");
    QTest::addColumn<bool>("pourU");
    QTest::addColumn<bool>("pourV");
    QTest::newRow("public") << QVariant("") << true << true;
    QTest::newRow("Null est public") << QVariant() << true << true;
    QTest::newRow("Null texte") << QVariant(QMetaType(QMetaType::QString)) << true << true;
    // The mark names an owner, who alone sees the contact; a $ after the name shows it to the
    // others as well. The comparison respects case, so "u" is neither U nor V.
    QTest::newRow("caché par U") << QVariant("U") << true << false;
    QTest::newRow("montré par U") << QVariant("U$") << true << true;
    QTest::newRow("à V") << QVariant("V") << false << true;
    QTest::newRow("casse exacte") << QVariant("u") << false << false;
  }
  void visibilite() {
    QFETCH(QVariant, marque);
    QFETCH(bool, pourU);
    QFETCH(bool, pourV);
    QCOMPARE(fiche::contactVisible(marque, "U"), pourU);
    QCOMPARE(fiche::contactVisible(marque, "V"), pourV);
  }

  void age_data() {
    QTest::addColumn<QVariant>("naissance");
    QTest::addColumn<QDate>("ce");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("Null") << QVariant() << QDate(2025, 3, 1) << "";
    QTest::newRow("vide") << QVariant("") << QDate(2025, 3, 1) << "";
    QTest::newRow("pas une date") << QVariant("bientôt") << QDate(2025, 3, 1) << "";
    QTest::newRow("31 février") << QVariant("31/02/1990") << QDate(2025, 3, 1) << "";
    QTest::newRow("veille de l'anniversaire") << QVariant("20/03/1990") << QDate(2025, 3, 1) << "34 ans";
    QTest::newRow("jour de l'anniversaire") << QVariant("20/03/1990") << QDate(2025, 3, 20) << "35 ans";
    // Dividing days by 365 would fail here: the 10953 days give 30, though the birthday is still
    // five days away.
    QTest::newRow("15 juin, 10 juin 30 ans après") << QVariant("15/06/1995") << QDate(2025, 6, 10) << "29 ans";
    // Below one year the age is in complete months: from 20/03 to 05/04 there is none yet, and the
    // first is reached on 20/04.
    QTest::newRow("mois entamé") << QVariant("20/03/2025") << QDate(2025, 4, 5) << "0 mois";
    QTest::newRow("un mois") << QVariant("20/03/2025") << QDate(2025, 4, 20) << "1 mois";
    QTest::newRow("1er janvier, 31 décembre") << QVariant("01/01/2025") << QDate(2025, 12, 31) << "11 mois";
    QTest::newRow("31 janvier, 1er février") << QVariant("31/01/2025") << QDate(2025, 2, 1) << "0 mois";
    QTest::newRow("jour de naissance") << QVariant("05/04/2025") << QDate(2025, 4, 5) << "0 mois";
    QTest::newRow("un an") << QVariant("5/4/2024") << QDate(2025, 4, 5) << "1 ans";
    // A birth after the given day gives an empty text, not a negative age.
    QTest::newRow("futur") << QVariant("05/06/2025") << QDate(2025, 4, 5) << "";
    QTest::newRow("demain") << QVariant("06/04/2025") << QDate(2025, 4, 5) << "";
  }
  void age() {
    QFETCH(QVariant, naissance);
    QFETCH(QDate, ce);
    QFETCH(QString, attendu);
    QCOMPARE(fiche::CalculAge(naissance, ce), attendu);
  }

  // Birth dates as typed, on 17/12/2026: a two-digit year is the latest one not in the future.
  void dateSaisie_data() {
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("attendue");
    // With today at 17/12/2026, 80 is read as 1980, since 2080 is still to come.
    QTest::newRow("court") << "5/3/80" << "05/03/1980";
    QTest::newRow("complet") << "05/03/1980" << "05/03/1980";
    QTest::newRow("tirets") << "5-3-1980" << "05/03/1980";
    QTest::newRow("points") << "5.3.1980" << "05/03/1980";
    QTest::newRow("blancs autour") << " 5/3/1980 " << "05/03/1980";
    QTest::newRow("annee courte de ce siecle") << "1/1/20" << "01/01/2020";
    QTest::newRow("aujourd'hui") << "17/12/26" << "17/12/2026";
    QTest::newRow("demain, un siecle plus tot") << "18/12/26" << "18/12/1926";
    QTest::newRow("29 fevrier bissextile") << "29/2/24" << "29/02/2024";
    QTest::newRow("29 fevrier de 2000") << "29.02.00" << "29/02/2000";
    // Neither 2025 nor 1925 has a 29 February, so the date is refused.
    QTest::newRow("29 fevrier sans annee bissextile") << "29/2/25" << "";
    QTest::newRow("31 fevrier") << "31/02/2000" << "";
    QTest::newRow("mois 13") << "1/13/1980" << "";
    QTest::newRow("separateurs melanges") << "5/3-1980" << "";
    QTest::newRow("annee a trois chiffres") << "5/3/980" << "";
    QTest::newRow("texte") << "hier" << "";
    QTest::newRow("vide") << "" << "";
  }
  void dateSaisie() {
    QFETCH(QString, saisie);
    QFETCH(QString, attendue);
    QCOMPARE(fiche::normaliserDate(saisie, QDate(2026, 12, 17)), attendue);
  }

  void coordonnees_data() {
    QTest::addColumn<bool>("numerotation");
    QTest::addColumn<bool>("importee");
    QTest::newRow("sans numérotation") << false << false;
    QTest::newRow("numérotation, adresse importée") << true << true;
  }
  void coordonnees() {
    QFETCH(bool, numerotation);
    QFETCH(bool, importee);
    // Declared before its children: locals are destroyed in reverse order, so the children leave
    // the window before it goes and it does not delete them itself.
    QWidget fenetre;
    QLabel tel("01 02", &fenetre), telT(&fenetre), port("06", &fenetre), fax(&fenetre), mail(&fenetre),
        adr("A", &fenetre), adrR(&fenetre), web("w", &fenetre);
    QPushButton cmd0(&fenetre), cmd1(&fenetre), cmd2(&fenetre);
    QLabel titres[4], numeros[4];
    fiche::Coordonnees c;
    QLabel* cartes[4] = {&tel, &telT, &port, &fax};
    QPushButton* cmds[3] = {&cmd0, &cmd1, &cmd2};
    for (int i = 0; i < 4; ++i) {
      c.carte[i] = cartes[i];
      c.loupeTitre[i] = &titres[i];
      c.loupeNumero[i] = &numeros[i];
      // The titles start shown while the numbers were never shown, so the checks below catch both
      // a missing hide and a missing show.
      titres[i].show();
    }
    // Three buttons for four cards: the fax, last of the cards, has none.
    for (int i = 0; i < 3; ++i) c.cmdTel[i] = cmds[i];
    c.LblMail = &mail;
    c.LblAdresse = &adr;
    c.LblAdresseR = &adrR;
    c.LblWeb = &web;
    c.numerotationActive = numerotation;
    c.adresseImportee = importee;
    // A child counts as visible only when its window is shown too.
    fenetre.show();
    // Both labels start opposite to their texts: the one holding "A" is hidden, the empty one
    // shown. A label that changes was therefore handled, and one that does not was left alone.
    adr.hide();
    adrR.show();
    fiche::AfficherCoordonnees(c);
    QVERIFY(tel.isVisible() && port.isVisible() && web.isVisible());
    QVERIFY(!telT.isVisible() && !fax.isVisible() && !mail.isVisible());
    QCOMPARE(cmd0.isVisible(), numerotation);
    QCOMPARE(cmd2.isVisible(), numerotation);
    QVERIFY(!cmd1.isVisible());
    QVERIFY(titres[1].isHidden() && titres[3].isHidden() && numeros[3].isHidden());
    QVERIFY(!titres[0].isHidden() && !numeros[0].isHidden() && !numeros[2].isHidden());
    // Only the chosen address label is touched.
    if (importee) {
      QVERIFY(!adrR.isVisible());
      QVERIFY(!adr.isVisible());
    } else {
      QVERIFY(adr.isVisible());
      QVERIFY(adrR.isVisible());
    }
  }

  void decoupage() {
    QCOMPARE(categories::decouper("*Amis*Voisins*"), QStringList({"Amis", "Voisins"}));
    QCOMPARE(categories::decouper(""), QStringList());
  }

  void listes_data() {
    QTest::addColumn<QVariantList>("valeurs");
    QTest::addColumn<QString>("courante");
    QTest::addColumn<QStringList>("attendu");
    QTest::addColumn<QList<qint64>>("index");
    const QStringList fixes{"Toutes catégories", "Favoris"};
    QTest::newRow("table vide") << QVariantList{} << "Amis" << fixes << QList<qint64>{0, 0};
    QTest::newRow("catégories vides") << QVariantList{QVariant(), "", QVariant()} << "Amis" << fixes << QList<qint64>{0, 0};
    // The quick search heads the list only while it is the current category; "Amis" as current
    // category, in the rows above, adds nothing.
    QTest::newRow("recherche rapide")
        << QVariantList{} << "Recherche Rapide" << QStringList{"Recherche Rapide", "Toutes catégories", "Favoris"}
        << QList<qint64>{0, 0, 0};
    QTest::newRow("Favoris une fois") << QVariantList{"*Favoris*Amis*"} << "" << fixes + QStringList{"Amis"}
                                      << QList<qint64>{0, 0, 1};
    // Each category carries the key of the first row that has it: Amis is in rows 2, 3 and 4 and
    // gets 2, Voisins gets 3. The fixed entries carry 0.
    QTest::newRow("premier Index") << QVariantList{"", "*Amis*", "*Voisins*Amis*", "*Amis*"} << ""
                                   << fixes + QStringList{"Amis", "Voisins"} << QList<qint64>{0, 0, 2, 3};
    // Spellings that differ by case or accent stay separate but sort together: ete, Ete and Éte
    // keep their own keys 2, 5 and 1. Recherche Rapide found in a contact is dropped, whereas
    // Toutes catégories from row 4 is listed a second time among the sorted entries.
    QTest::newRow("ordre français, casse")
        << QVariantList{"*zèbre*Éte*", "*ete*", "*Recherche Rapide*abc*", "*Toutes catégories*", "*Ete*"} << ""
        << fixes + QStringList{"abc", "ete", "Ete", "Éte", "Toutes catégories", "zèbre"}
        << QList<qint64>{0, 0, 3, 2, 5, 1, 4, 1};
  }
  void listes() {
    QFETCH(QVariantList, valeurs);
    QFETCH(QString, courante);
    QFETCH(QStringList, attendu);
    QFETCH(QList<qint64>, index);
    g::CategorieCourante = courante;
    Connexion c;
    c.setFichier(base(valeurs));
    QComboBox cbo;
    // This old entry makes index 0 current. Filling must remove it and come back to -1 without a
    // signal; the counter is connected afterwards so that this addition is not counted.
    cbo.addItem("ancien");
    int changements = 0;
    connect(&cbo, &QComboBox::currentIndexChanged, this, [&] { ++changements; });
    categories::RemplirCategories(c, "Adresse", &cbo, Liste::Principale);
    QCOMPARE(textes(cbo), attendu);
    for (int i = 0; i < cbo.count(); ++i) QCOMPARE(cbo.itemData(i).toLongLong(), index.at(i));
    QCOMPARE(cbo.currentIndex(), -1);
    QCOMPARE(changements, 0);
    // The connection is left open on the table, past its last row, and callers find it in that
    // state.
    QCOMPARE(c.source(), QString("Adresse"));
    QVERIFY(c.eof());
    QCOMPARE(c.nombre(), valeurs.size());
  }

  void listeDuCarnet() {
    g::CategorieCourante = categories::kRechercheRapide;
    Connexion c;
    c.setFichier(base({"*Amis*"}));
    QListWidget lst;
    int chargements = 0;
    categories::chargerCarnet = [&] { ++chargements; };
    categories::RemplirCategories(c, "Adresse", &lst, Liste::Carnet);
    // Toutes catégories, Favoris and Amis: this kind of list leaves out the quick search even
    // though it is the current category.
    QCOMPARE(lst.count(), 3);
    QCOMPARE(lst.item(0)->text(), categories::kToutes);
    QCOMPARE(lst.item(2)->data(Qt::UserRole).toLongLong(), 1);
    QCOMPARE(chargements, 0);
    QListWidget autre;
    categories::RemplirCategories(c, "Adresse", &autre, Liste::Autre);
    QCOMPARE(autre.item(0)->text(), categories::kRechercheRapide);
    QCOMPARE(chargements, 1);
    // The hook refers to a local counter and init() does not reset it, so it must be cleared here.
    categories::chargerCarnet = nullptr;
    // The list holds three fixed entries and Amis, so Voisins goes to 4. Next, abc goes to 3
    // although it sorts before Favoris: the order applies only after the fixed entries.
    QCOMPARE(categories::ajouterTriee(&autre, "Voisins", 7), 4);
    QCOMPARE(categories::ajouterTriee(&autre, "abc"), 3);
    QCOMPARE(autre.item(5)->text(), QString("Voisins"));
  }
};

QTEST_MAIN(TstFiche)
#include "tst_fiche.moc"
