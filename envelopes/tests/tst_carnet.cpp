// The dialogs of the envelope window through their real controls: the address book (listing,
// single and multiple writing, deleting, modifying), the senders and Defaut.ini, a new contact
// from the envelope side, the print configuration's offsets and the writing options.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "common/globals.h"
#include "entry/frmcode.h"
#include "entry/frmnewmod.h"
#include "entry/frmnouveau.h"
#include "entry/titres.h"
#include "envelopes/carnet.h"
#include "envelopes/enveloppe.h"
#include "envelopes/fichiers.h"
#include "envelopes/frmcarnet.h"
#include "envelopes/frmconfigure.h"
#include "envelopes/frmoptions.h"
#include "envelopes/frmplivane.h"
#include "envelopes/options.h"
#include "envelopes/tests/motspdf.h"
#include "platform/impression.h"
#include "platform/lignefichier.h"
#include "platform/systeme.h"
#include "tests/lectureseule.h"
#include "tests/listes.h"
#include "tests/modal.h"
#include "mainwindow/arbrecontacts.h"
#include "mainwindow/frmcontact.h"
#include "mainwindow/tests/banc.h"
#include "platform/recordset.h"
#include "platform/widgets.h"

namespace {
void clic(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }

// Clicks the entry of a list whose text is texte (ticking its box when cocher).
void choisir(QListWidget* l, const QString& texte, bool cocher = false) {
  const auto trouves = l->findItems(texte, Qt::MatchExactly);
  QVERIFY2(!trouves.isEmpty(), qPrintable(texte));
  QListWidgetItem* i = trouves.first();
  l->scrollToItem(i);
  const QRect r = l->visualItemRect(i);
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
  if (cocher) {
    // The box stands at the left of the entry.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    if (i->checkState() != Qt::Checked) i->setCheckState(Qt::Checked);
  }
}

// Ticks or unticks the box of the entry whose text is texte, and nothing else: the click lands
// on the box itself.
void cocherSeulement(QListWidget* l, const QString& texte) {
  const auto trouves = l->findItems(texte, Qt::MatchExactly);
  QVERIFY2(!trouves.isEmpty(), qPrintable(texte));
  QListWidgetItem* i = trouves.first();
  l->scrollToItem(i);
  QStyleOptionViewItem o;
  o.initFrom(l->viewport());
  o.rect = l->visualItemRect(i);
  o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  o.text = texte;
  const QRect boite = l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, l);
  QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, boite.center());
}

QStringList textes(const QListWidget* l) {
  QStringList r;
  for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
  return r;
}

QByteArray lireFichier(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}
}  // namespace

class TstCarnet : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir_;
  Connexion c_;

  qint64 contact(const QString& nom, const QVariant& adr1, const QVariant& categories, const QVariant& prot,
                 const QString& ville = QStringLiteral("Lyon"), int style = 0) {
    QSqlQuery q = c_.requete(QStringLiteral("INSERT INTO Adresse (NomContact, Adr1, Adr2, CodePostal, VilleContact, "
                                            "Categories, DataProt, StyleCP) VALUES (?,?,?,?,?,?,?,?)"),
                             {nom, adr1, QStringLiteral("1 rue A"), QStringLiteral("69001"), ville, categories, prot, style});
    return q.lastInsertId().toLongLong();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    banc::preparer(*dir_);
    dialogues::script::vider();
    c_.setFichier(g::fichierBase());
    g::AlerteLancee = 1;
    g::ExpediteurDefaut.clear();
    g::NePas = 0;
    g::LiaisonCPVille = QStringLiteral(" ");
    plivane::IndexCategorieCarnet = 0;
    plivane::ImpressionMultiple = 0;
    plivane::AdressesMultiples.clear();
    plivane::MargeHaute = 0;
  }
  void cleanup() {
    c_.fermer();
    FrmContact::decharger();
    FrmPlivane::decharger();
  }

  // ---- Address book -----------------------------------------------------------------

  void listage_data() {
    QTest::addColumn<QString>("categorie");
    QTest::addColumn<QStringList>("noms");
    QTest::newRow("toutes") << QStringLiteral("Toutes catégories")
                            << QStringList{"Ami public", "Ami sans marque", "autre montré", "Moi protégé", "Voisin"};
    QTest::newRow("Amis, nom exact") << QStringLiteral("Amis") << QStringList{"Ami public", "Ami sans marque"};
    QTest::newRow("Favoris") << QStringLiteral("Favoris") << QStringList{"Voisin"};
  }
  void listage() {
    QFETCH(QString, categorie);
    QFETCH(QStringList, noms);
    contact(QStringLiteral("Ami public"), QStringLiteral("M. A"), QStringLiteral("*Amis*"), QString());
    contact(QStringLiteral("Ami sans marque"), QStringLiteral("M. B"), QStringLiteral("*Amis*"), QVariant());
    contact(QStringLiteral("Sans ligne"), QString(), QStringLiteral("*Amis*"), QString());
    contact(QStringLiteral("Nul"), QVariant(), QStringLiteral("*Amis*"), QString());
    contact(QStringLiteral("Voisin"), QStringLiteral("M. V"), QStringLiteral("*AmisVoisins*Favoris*"), QString());
    contact(QStringLiteral("autre caché"), QStringLiteral("M. X"), QStringLiteral("*Amis2*"), QStringLiteral("autre"));
    contact(QStringLiteral("autre montré"), QStringLiteral("M. Y"), QVariant(), QStringLiteral("autre$"));
    contact(QStringLiteral("Moi protégé"), QStringLiteral("M. M"), QVariant(), QStringLiteral("moi"));
    const auto l = carnet::lister(c_, categorie, g::Utilisateur);
    QStringList r;
    for (const auto& e : l) r << e.nom;
    QCOMPARE(r, noms);
  }

  // Single mode: the first category is listed at once; the chosen contact goes onto the
  // envelope and becomes the main window's selected node.
  void ecrireSimple() {
    const qint64 k = contact(QStringLiteral("Dupont"), QStringLiteral("M. Dupont"), QStringLiteral("*Amis*"), QString());
    contact(QStringLiteral("Autre"), QStringLiteral("Mme Autre"), QString(), QStringLiteral("autre"));
    FrmContact::charger();
    FrmPlivane* p = FrmPlivane::charger();
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmCarnet*>(d);
      QVERIFY(f);
      capture(f, "carnet");
      QCOMPARE(textes(f->LstNom), QStringList{"Dupont"});
      QVERIFY(f->LstNom->isVisible() && !f->LstNomC->isVisible());
      choisir(f->LstNom, QStringLiteral("Dupont"));
      QCOMPARE(f->EtqA->caption(), QStringLiteral("M. Dupont\n1 rue A\n69001 - Lyon"));
      clic(f->CmdOuvrir);
    });
    p->mnuCarnet->trigger();
    QCOMPARE(p->EtqA->caption(), QStringLiteral("M. Dupont\n1 rue A\n69001 - Lyon"));
    FrmContact* f = FrmContact::existe();
    QVERIFY(f->TV->currentItem());
    QCOMPARE(f->TV->currentItem(), f->noeudDe(k));
  }

  // Multiple mode: the ticked addresses in list order, each by its own order; the close box
  // prints nothing.
  void ecrireMultiple() {
    contact(QStringLiteral("Bernard"), QStringLiteral("M. Bernard"), QString(), QString(), QStringLiteral("Paris"), 1);
    contact(QStringLiteral("Albert"), QStringLiteral("M. Albert"), QString(), QString());
    contact(QStringLiteral("Claude"), QStringLiteral("M. Claude"), QString(), QString());
    FrmPlivane::charger();
    plivane::ImpressionMultiple = 1;
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmCarnet*>(d);
      QVERIFY(f && f->LstNomC->isVisible());
      choisir(f->LstNomC, QStringLiteral("Claude"), true);
      choisir(f->LstNomC, QStringLiteral("Bernard"), true);
      capture(f, "carnet-multiple");
      clic(f->CmdOuvrir);
    });
    FrmCarnet::montrer(FrmPlivane::existe());
    QCOMPARE(plivane::ImpressionMultiple, 1);
    QCOMPARE(plivane::AdressesMultiples.size(), 2);
    QCOMPARE(plivane::AdressesMultiples[0].texte, QStringLiteral("M. Bernard*1 rue A*Paris - 69001"));
    QCOMPARE(plivane::AdressesMultiples[1].texte, QStringLiteral("M. Claude*1 rue A*69001 - Lyon"));

    // The close box: nothing is printed.
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmCarnet*>(d);
      choisir(f->LstNomC, QStringLiteral("Albert"), true);
      f->close();
    });
    FrmCarnet::montrer(FrmPlivane::existe());
    QCOMPARE(plivane::ImpressionMultiple, 0);
  }

  // Ticking boxes alone chooses their entries: "Ecrire" renders the ticked addresses without
  // a name being clicked as well.
  void cocherSansChoisir() {
    for (const char* n : {"Albert", "Bernard", "Claude"})
      contact(QLatin1String(n), QStringLiteral("M. ") + QLatin1String(n), QString(), QString());
    FrmPlivane::charger();
    plivane::ImpressionMultiple = 1;
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmCarnet*>(d);
      QVERIFY(f && f->LstNomC->isVisible());
      for (const char* n : {"Claude", "Albert", "Bernard"}) cocherSeulement(f->LstNomC, QLatin1String(n));
      QCOMPARE(f->LstNomC->currentRow(), 1);
      QCOMPARE(f->EtqA->caption(), QStringLiteral("M. Bernard\n1 rue A\n69001 - Lyon"));
      clic(f->CmdOuvrir);
    });
    FrmCarnet::montrer(FrmPlivane::existe());
    QCOMPARE(dialogues::script::textes(), QStringList());
    QCOMPARE(plivane::AdressesMultiples.size(), 3);
    QCOMPARE(plivane::AdressesMultiples[0].texte, QStringLiteral("M. Albert*1 rue A*69001 - Lyon"));
  }

  // A multiple printing of three ticked addresses: one envelope per job, read back page by
  // page, in the book's order. An address falling off the sheet is asked about once for the
  // whole run.
  void impressionMultiple_data() {
    QTest::addColumn<int>("margeHaute");
    QTest::addColumn<int>("questions");
    QTest::newRow("sur la feuille") << 0 << 0;
    QTest::newRow("adresse hors de la feuille") << 233 << 1;
  }
  void impressionMultiple() {
    QFETCH(int, margeHaute);
    QFETCH(int, questions);
    for (const char* n : {"Bernard", "Albert", "Claude", "Denis"})
      contact(QLatin1String(n), QStringLiteral("M. ") + QLatin1String(n), QString(), QString());
    FrmPlivane* p = FrmPlivane::charger();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    const QRect vide = p->EtqA->geometry();
    // An address written before, centred as the book's "Ecrire" leaves it.
    p->afficherAdresse(QStringLiteral("M. Eric$69001*Lyon$ "), 0);
    p->centrerAdresse();
    QVERIFY(p->EtqA->x() > vide.x());
    plivane::Orientation = 1;
    plivane::BordImprime = 1;
    plivane::PositionEnveloppe = 1;
    plivane::MargeHaute = margeHaute;
    plivane::PauseMultiple = 0;
    dialogues::script::surMessage([](const dialogues::Boite& b) {
      return b.boutons == dialogues::Boutons::OuiNon ? dialogues::Reponse::Oui : dialogues::Reponse::OK;
    });
    impression::setSortiePdf(dir_->filePath(QStringLiteral("enveloppe-%1.pdf")));
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmCarnet*>(d);
      QVERIFY(f);
      for (const char* n : {"Denis", "Albert", "Claude"}) choisir(f->LstNomC, QLatin1String(n), true);
      clic(f->CmdOuvrir);
    });
    p->mnuMultiple->trigger();
    impression::setSortiePdf(QString());
    const QStringList attendus = {"M. Albert", "M. Claude", "M. Denis"};
    for (int i = 0; i < 3; ++i) {
      const QString fichier = dir_->filePath(QStringLiteral("enveloppe-%1.pdf").arg(i + 1));
      QVERIFY2(QFile::exists(fichier), qPrintable(fichier));
      const QList<LignePdf> lignes = lignesPdf(fichier);
      QVERIFY2(lignePdf(lignes, attendus[i]), qPrintable(attendus[i]));
      // Off the sheet, the town line is cut at the page's edge.
      if (questions == 0) QVERIFY(lignePdf(lignes, QStringLiteral("69001 - Lyon")));
    }
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("enveloppe-4.pdf"))));
    QStringList posees;
    for (const dialogues::Boite& b : dialogues::script::boites())
      if (b.boutons == dialogues::Boutons::OuiNon) posees << b.texte;
    QCOMPARE(posees.size(), questions);
    if (questions)
      QVERIFY2(posees.first().startsWith(QStringLiteral("L'adresse sort de la feuille")), qPrintable(posees.first()));
    QCOMPARE(plivane::ImpressionMultiple, 0);
    // The empty frame comes back whole and centred, not left where the last address began.
    QCOMPARE(p->EtqA->caption(), QString(85, QLatin1Char(' ')));
    QCOMPARE(p->EtqA->x(), vide.x());
    QCOMPARE(p->EtqA->width(), vide.width());
  }

  // Another user's protected contact, shown by its owner, is neither deleted nor modified.
  void protegeAutre() {
    const qint64 k = contact(QStringLiteral("Zed"), QStringLiteral("Mme Zed"), QString(), QStringLiteral("autre$"));
    FrmPlivane::charger();
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmCarnet*>(d);
      choisir(f->LstNom, QStringLiteral("Zed"));
      clic(f->CmdSupprime);
      clic(f->CmdModifier);
      QCOMPARE(textes(f->LstNom), QStringList{"Zed"});
      clic(f->CmdAnnuler);
    });
    FrmCarnet::montrer(FrmPlivane::existe());
    const auto boites = dialogues::script::textes();
    QCOMPARE(boites.size(), 2);
    QVERIFY(boites[0].contains(QStringLiteral("autre")));
    QVERIFY(carnet::lireAdresse(c_, k).trouvee);
  }

  // A contact modified from the address book: its row, its node under its new name, its
  // entry, and the alerts when asked, in one write.
  void modifier() {
    const qint64 k = contact(QStringLiteral("Durand"), QStringLiteral("M. Durand"), QStringLiteral("*Amis*"), QString());
    FrmContact* fc = FrmContact::charger();
    FrmPlivane::charger();
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmCarnet*>(d);
      choisir(f->LstNom, QStringLiteral("Durand"));
      banc::pendantModal([](QDialog* e) {
        auto* m = qobject_cast<FrmNewMod*>(e);
        QVERIFY(m);
        QCOMPARE(m->windowTitle(), QStringLiteral("  Modifier Contact"));
        m->txtName->setFocus();
        m->txtName->selectAll();
        QTest::keyClicks(m->txtName, QStringLiteral("Durand-Petit"));
        if (!m->ChkAl->isChecked()) clic(m->ChkAl);
        clic(m->CmdOK);
      });
      clic(f->CmdModifier);
      QCOMPARE(textes(f->LstNom), QStringList{"Durand-Petit"});
      clic(f->CmdAnnuler);
    });
    FrmCarnet::montrer(FrmPlivane::existe());
    QSqlQuery q = c_.requete(QStringLiteral("SELECT NomContact, DansAlertes FROM Adresse WHERE \"Index\"=?"), {k});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Durand-Petit"));
    QVERIFY(Connexion::versBooleen(q.value(1)));
    QSqlQuery a = c_.requete(QStringLiteral("SELECT COUNT(*) FROM Listecoal WHERE Nom='Durand-Petit'"));
    QVERIFY(a.next());
    QCOMPARE(a.value(0).toInt(), 1);
    QVERIFY(fc->noeudDe(k));
    QCOMPARE(fc->noeudDe(k)->text(0), QStringLiteral("Durand-Petit"));
  }

  // A modification that cannot be saved (the row deleted meanwhile) is told once and changes
  // nothing else: no alert row, the entry and the node as they were.
  void modificationImpossible() {
    const qint64 k = contact(QStringLiteral("Perdu"), QStringLiteral("M. Perdu"), QString(), QString());
    FrmContact* fc = FrmContact::charger();
    FrmPlivane::charger();
    banc::pendantModal([this, k](QDialog* d) {
      auto* f = qobject_cast<FrmCarnet*>(d);
      choisir(f->LstNom, QStringLiteral("Perdu"));
      banc::pendantModal([this, k](QDialog* e) {
        auto* m = qobject_cast<FrmNewMod*>(e);
        QVERIFY(m);
        m->txtName->setFocus();
        QTest::keyClicks(m->txtName, QStringLiteral("x"));
        clic(m->ChkAl);
        c_.executer(QStringLiteral("DELETE FROM Adresse WHERE \"Index\"=?"), {k});
        const QString tape = m->txtName->text();
        clic(m->CmdOK);
        // Still open with what was typed; left without a save.
        QVERIFY(m->isVisible());
        QCOMPARE(m->txtName->text(), tape);
        clic(m->CmdAnnule);
      });
      clic(f->CmdModifier);
      QCOMPARE(textes(f->LstNom), QStringList{"Perdu"});
      clic(f->CmdAnnuler);
    });
    FrmCarnet::montrer(FrmPlivane::existe());
    QCOMPARE(dialogues::script::boites().size(), 1);
    QVERIFY(dialogues::script::textes().value(0).startsWith(QStringLiteral("Le contact n'a pas été enregistré.")));
    QSqlQuery a = c_.requete(QStringLiteral("SELECT COUNT(*) FROM Listecoal"));
    QVERIFY(a.next());
    QCOMPARE(a.value(0).toInt(), 0);
    QVERIFY(fc->noeudDe(k));
  }

  // A contact created by the envelope window's button: in the tree and in the alerts.
  void nouveauContact() {
    FrmContact* fc = FrmContact::charger();
    FrmPlivane* p = FrmPlivane::charger();
    banc::pendantModal([](QDialog* d) {
      auto* m = qobject_cast<FrmNewMod*>(d);
      QVERIFY(m);
      QVERIFY(m->CmdEnregistre->isEnabled());
      QTest::keyClicks(m->txtName, QStringLiteral("Nouvel Ami"));
      clic(m->ChkAl);
      clic(m->CmdOK);
    });
    clic(p->BTTesk[9]);
    QSqlQuery q = c_.requete(QStringLiteral("SELECT \"Index\" FROM Adresse WHERE NomContact='Nouvel Ami'"));
    QVERIFY(q.next());
    const qint64 k = q.value(0).toLongLong();
    QVERIFY(fc->noeudDe(k));
    QCOMPARE(fc->TV->currentItem(), fc->noeudDe(k));
    QSqlQuery a = c_.requete(QStringLiteral("SELECT COUNT(*) FROM Listecoal WHERE Nom='Nouvel Ami'"));
    QVERIFY(a.next());
    QCOMPARE(a.value(0).toInt(), 1);
    QCOMPARE(fc->LblNomBE->text(), QStringLiteral("1 enregistrement"));
  }

  // ---- Senders ----------------------------------------------------------------------

  // At most one default through every sender action, with the bytes of Defaut.ini.
  void expediteurs() {
    FrmPlivane* p = FrmPlivane::charger();
    const QString defaut = fichiers::FichierDefaut();
    auto flags = [this] {
      QString r;
      QSqlQuery q = c_.requete(QStringLiteral("SELECT Adr1, ExpediteurParDefaut FROM Expediteur ORDER BY \"Index\""));
      while (q.next()) r += q.value(0).toString() + (Connexion::versBooleen(q.value(1)) ? "+" : "-") + " ";
      return r.trimmed();
    };
    auto nouveau = [](const QString& nom, bool defautOui, bool villeDabord) {
      banc::pendantModal([=](QDialog* d) {
        auto* f = qobject_cast<FrmNouveau*>(d);
        QVERIFY(f);
        clic(f->CmdNouveau);
        QTest::keyClicks(f->Txt[0], nom);
        QTest::keyClicks(f->Txt[5], QStringLiteral("69002"));
        QTest::keyClicks(f->CboVille, QStringLiteral("Lyon"));
        if (villeDabord) clic(f->Image2);
        dialogues::script::reponse(defautOui ? dialogues::Reponse::Oui : dialogues::Reponse::Non);
        clic(f->CmdEnregistre);
      });
    };
    nouveau(QStringLiteral("Marie"), true, false);
    p->mnuExp->trigger();
    QCOMPARE(flags(), QStringLiteral("Marie+"));
    QCOMPARE(lireFichier(defaut), QByteArray("Marie$69002*Lyon$ \r\n0\r\n"));
    nouveau(QStringLiteral("Paul"), true, true);
    p->mnuExp->trigger();
    QCOMPARE(flags(), QStringLiteral("Marie- Paul+"));
    QCOMPARE(lireFichier(defaut), QByteArray("Paul$69002*Lyon$ \r\n1\r\n"));
    nouveau(QStringLiteral("Zed"), false, false);
    p->mnuExp->trigger();
    QCOMPARE(flags(), QStringLiteral("Marie- Paul+ Zed-"));
    QCOMPARE(lireFichier(defaut), QByteArray("Paul$69002*Lyon$ \r\n1\r\n"));

    // Ticks; the order clicked while editing the default sender reaches the file only with
    // the save, and "Annuler" leaves the file and shows the stored sender again.
    banc::pendantModal([&](QDialog* d) {
      auto* f = qobject_cast<FrmNouveau*>(d);
      capture(f, "expediteurs");
      QCOMPARE(textes(f->LstExp), (QStringList{"Ne pas imprimer l'expéditeur ", "Marie", "Paul", "Zed"}));
      choisir(f->LstExp, QStringLiteral("Marie"), true);
      QCOMPARE(flags(), QStringLiteral("Marie+ Paul- Zed-"));
      QCOMPARE(lireFichier(defaut), QByteArray("Marie$69002*Lyon$ \r\n0\r\n"));
      clic(f->CmdModifie);
      clic(f->Image2);
      QCOMPARE(lireFichier(defaut), QByteArray("Marie$69002*Lyon$ \r\n0\r\n"));
      clic(f->CmdAnnule);
      QVERIFY(f->Opt[0]->isChecked());
      clic(f->CmdModifie);
      f->Txt[1]->setFocus();
      QTest::keyClicks(f->Txt[1], QStringLiteral("3 place"));
      clic(f->Image2);
      clic(f->CmdEnregistre);
      QCOMPARE(f->windowTitle(), QStringLiteral("   Expéditeur"));
      QCOMPARE(lireFichier(defaut), QByteArray("Marie*3 place$69002*Lyon$ \r\n1\r\n"));
      // Deleting a sender that is not in use leaves the envelope's sender.
      g::ExpediteurDefaut = QStringLiteral("Marie*3 place$69002*Lyon$ ");
      choisir(f->LstExp, QStringLiteral("Zed"));
      dialogues::script::reponse(dialogues::Reponse::Oui);
      clic(f->CmdSupprime);
      QCOMPARE(g::ExpediteurDefaut, QStringLiteral("Marie*3 place$69002*Lyon$ "));
      QCOMPARE(lireFichier(defaut), QByteArray("Marie*3 place$69002*Lyon$ \r\n1\r\n"));
      // Deleting the default sender in use: file, flag and sender gone.
      choisir(f->LstExp, QStringLiteral("Marie"));
      dialogues::script::reponse(dialogues::Reponse::Oui);
      clic(f->CmdSupprime);
      QCOMPARE(g::ExpediteurDefaut, QString());
      QCOMPARE(lireFichier(defaut), QByteArray("<absent>"));
      QCOMPARE(flags(), QStringLiteral("Paul-"));
      clic(f->CmdAnnule);
    });
    p->mnuExp->trigger();
  }

  // A tick on a sender's box alone makes that line the current one and shows it, "no sender"
  // included; a Defaut.ini that cannot be written leaves the table's default as the file has it.
  void cocherExpediteur() {
    FrmPlivane* p = FrmPlivane::charger();
    c_.requete(QStringLiteral("INSERT INTO Expediteur (Adr1, Adr2, CodePostal, VilleExpediteur, ExpediteurParDefaut) "
                              "VALUES ('Marie', '2 rue B', '69002', 'Lyon', 1), ('Paul', '5 rue C', '75001', 'Paris', 0)"));
    auto defauts = [this] {
      QStringList r;
      QSqlQuery q = c_.requete(QStringLiteral("SELECT Adr1 FROM Expediteur WHERE ExpediteurParDefaut ORDER BY \"Index\""));
      while (q.next()) r << q.value(0).toString();
      return r;
    };
    banc::pendantModal([&](QDialog* d) {
      auto* f = qobject_cast<FrmNouveau*>(d);
      QVERIFY(f);
      QCOMPARE(f->LstExp->currentRow(), 1);  // Marie, the default
      cocherSeulement(f->LstExp, QStringLiteral("Paul"));
      QCOMPARE(f->LstExp->currentRow(), 2);
      QCOMPARE(f->Txt[1]->text(), QStringLiteral("5 rue C"));
      QCOMPARE(defauts(), QStringList{"Paul"});
      cocherSeulement(f->LstExp, QStringLiteral("Ne pas imprimer l'expéditeur "));
      QCOMPARE(f->LstExp->currentRow(), 0);
      QCOMPARE(f->Txt[0]->text(), QString());
      QCOMPARE(f->Txt[1]->text(), QString());
      QCOMPARE(defauts(), QStringList());
      QCOMPARE(lireFichier(fichiers::FichierDefaut()), QByteArray("\r\n0\r\n"));
      // Defaut.ini cannot be replaced: told, and the table keeps "no sender" as the file does.
      QFile::remove(fichiers::FichierDefaut());
      QVERIFY(QDir().mkdir(fichiers::FichierDefaut()));
      cocherSeulement(f->LstExp, QStringLiteral("Marie"));
      QCOMPARE(dialogues::script::boites().size(), 1);
      QVERIFY(dialogues::script::textes().value(0).startsWith(QStringLiteral("L'expéditeur par défaut n'a pas été enregistré.")));
      QCOMPARE(defauts(), QStringList());
      QCOMPARE(f->LstExp->item(0)->checkState(), Qt::Checked);
      QCOMPARE(f->LstExp->item(1)->checkState(), Qt::Unchecked);
      clic(f->CmdAnnule);
    });
    p->mnuExp->trigger();
    QDir().rmdir(fichiers::FichierDefaut());
  }

  // A database that cannot be written to takes no sender: said once, when "Nouveau" or
  // "Modifier" is pressed, before anything is typed; the fields stay locked.
  void expediteurEnLectureSeule_data() {
    QTest::addColumn<QString>("bouton");
    QTest::newRow("nouveau") << QStringLiteral("Nouveau");
    QTest::newRow("modifier") << QStringLiteral("Modifier");
  }
  void expediteurEnLectureSeule() {
    QFETCH(QString, bouton);
    c_.executer(QStringLiteral("INSERT INTO Expediteur (Adr1, Adr2, CodePostal, VilleExpediteur, ExpediteurParDefaut) "
                               "VALUES ('Paul', '5 rue C', '75001', 'Paris', 0)"));
    c_.fermer();
    FrmPlivane* p = FrmPlivane::charger();
    if (!lectureseule::proteger(g::fichierBase())) QSKIP("no way to make a file read-only here");
    struct Liberer {
      ~Liberer() { lectureseule::liberer(g::fichierBase()); }
    } liberer;
    banc::pendantModal([&](QDialog* d) {
      auto* f = qobject_cast<FrmNouveau*>(d);
      QVERIFY(f);
      if (bouton == QLatin1String("Nouveau")) {
        clic(f->CmdNouveau);
      } else {
        choisir(f->LstExp, QStringLiteral("Paul"));
        clic(f->CmdModifie);
      }
      QCOMPARE(dialogues::script::textes(),
               QStringList{QStringLiteral("L'expéditeur ne peut pas être enregistré.\n\nLa base de données est en "
                                          "lecture seule : vérifiez que vous avez le droit d'écrire dans le fichier "
                                          "Contact.mdb et dans son dossier.")});
      // Nothing can be typed: the dialog is as it was.
      QVERIFY(f->Txt[0]->isReadOnly());
      QVERIFY(!f->CmdEnregistre->isEnabled());
      QVERIFY(f->CmdNouveau->isEnabled());
      QCOMPARE(f->windowTitle(), QStringLiteral("   Expéditeur"));
      clic(f->CmdAnnule);
    });
    p->mnuExp->trigger();
  }

  // The database's folder gone: the senders' dialog says so over the envelope window, where the
  // user looks, not in the screen's corner (the dialog itself is not shown yet).
  void expediteursSansDossier() {
    FrmPlivane* p = FrmPlivane::charger();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    const QString dossier = QFileInfo(g::fichierBase()).absolutePath();
    QVERIFY(QDir().rename(dossier, dossier + QStringLiteral("-parti")));
    struct Remettre {
      QString d;
      ~Remettre() { QDir().rename(d + QStringLiteral("-parti"), d); }
    } remettre{dossier};
    banc::pendantModal([&](QDialog* d) {
      QVERIFY(qobject_cast<FrmNouveau*>(d));
      d->reject();
    });
    p->mnuExp->trigger();
    const QList<dialogues::Boite> boites = dialogues::script::boites();
    QVERIFY(!boites.isEmpty());
    QStringList textes;
    for (const dialogues::Boite& b : boites) {
      textes << b.texte.section(QLatin1Char('\n'), 0, 0);
      QVERIFY2(b.fenetre == p, qPrintable(b.texte));
    }
    QVERIFY2(textes.contains(QStringLiteral("La liste des expéditeurs n'a pas pu être lue.")), qPrintable(textes.join('|')));
  }

  // Unticking the default when Defaut.ini cannot be deleted: told, and the tick, the table and
  // the sender in use stay as the file still has them.
  void decocherSansSupprimer_data() {
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QStringList>("defauts");
    QTest::newRow("un expéditeur") << "Marie" << QByteArray("Marie*2 rue B$69002*Lyon$ \r\n0\r\n") << QStringList{"Marie"};
    QTest::newRow("aucun expéditeur") << "Ne pas imprimer l'expéditeur " << QByteArray("\r\n0\r\n") << QStringList();
  }
  void decocherSansSupprimer() {
    QFETCH(QString, ligne);
    QFETCH(QByteArray, fichier);
    QFETCH(QStringList, defauts);
    const bool expediteur = !defauts.isEmpty();
    c_.requete(QStringLiteral("INSERT INTO Expediteur (Adr1, Adr2, CodePostal, VilleExpediteur, ExpediteurParDefaut) "
                              "VALUES ('Marie', '2 rue B', '69002', 'Lyon', ?), ('Paul', '5 rue C', '75001', 'Paris', 0)"),
               {expediteur});
    const QString defaut = fichiers::FichierDefaut();
    auto ecrire = [&] {
      QFile f(defaut);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(fichier);
    };
    ecrire();
    FrmPlivane* p = FrmPlivane::charger();
    // "No sender" as the last tick left it (a start discards a file without an address, and says
    // so).
    QCOMPARE(dialogues::script::textes(),
             expediteur ? QStringList()
                        : QStringList{QStringLiteral("Le fichier de l'expéditeur par défaut « %1 » ne contenait aucune "
                                                     "adresse : il est endommagé. Il a été supprimé, et aucun expéditeur "
                                                     "n'est plus celui par défaut.")
                                          .arg(defaut)});
    dialogues::script::vider();
    ecrire();
    const QString enUsage = g::ExpediteurDefaut;
    QCOMPARE(enUsage, expediteur ? QStringLiteral("Marie*2 rue B$69002*Lyon$ ") : QString());
    struct Oublier {
      ~Oublier() { systeme::script::vider(); }
    } oublier;
    systeme::script::indelebile(defaut);
    auto tables = [this] {
      QStringList r;
      QSqlQuery q = c_.requete(QStringLiteral("SELECT Adr1 FROM Expediteur WHERE ExpediteurParDefaut ORDER BY \"Index\""));
      while (q.next()) r << q.value(0).toString();
      return r;
    };
    banc::pendantModal([&](QDialog* d) {
      auto* n = qobject_cast<FrmNouveau*>(d);
      QVERIFY(n);
      const auto l = n->LstExp->findItems(ligne, Qt::MatchExactly);
      QVERIFY(!l.isEmpty());
      QCOMPARE(l.first()->checkState(), Qt::Checked);
      cocherSeulement(n->LstExp, ligne);
      QCOMPARE(dialogues::script::textes(),
               QStringList{QStringLiteral("L'expéditeur par défaut n'a pas été changé.\n\nLe fichier « %1 » n'a pas pu "
                                          "être supprimé : vérifiez que vous avez le droit d'écrire dans son dossier.")
                               .arg(defaut)});
      QCOMPARE(n->LstExp->findItems(ligne, Qt::MatchExactly).first()->checkState(), Qt::Checked);
      int cochees = 0;
      for (int i = 0; i < n->LstExp->count(); ++i) cochees += n->LstExp->item(i)->checkState() == Qt::Checked;
      QCOMPARE(cochees, 1);
      QCOMPARE(tables(), defauts);
      QCOMPARE(g::ExpediteurDefaut, enUsage);
      clic(n->CmdAnnule);
    });
    p->mnuExp->trigger();
    QCOMPARE(lireFichier(defaut), fichier);
    QCOMPARE(tables(), defauts);
  }

  // The new-address mode: nothing typed is refused; a typed address goes on the envelope.
  void nouvelleAdresse() {
    FrmPlivane* p = FrmPlivane::charger();
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmNouveau*>(d);
      QVERIFY(f && !f->LstExp->isVisible() && f->CmdNew->isVisible());
      capture(f, "nouvelle-adresse");
      clic(f->CmdEcrire);
      QVERIFY(f->isVisible());
      QTest::keyClicks(f->Txt[6], QStringLiteral("Belgique"));
      clic(f->CmdEcrire);
    });
    p->mnuNouvAdresse->trigger();
    QCOMPARE(dialogues::script::textes(), QStringList{"Ecrivez une adresse, ou bien annulez."});
    QCOMPARE(p->EtqA->caption(), QStringLiteral("\n\nBelgique"));
  }

  // "Ecrire" in sender mode puts the sender chosen in the list on the envelope; the first entry
  // prints none.
  void ecrireExpediteur() {
    FrmPlivane* p = FrmPlivane::charger();
    c_.requete(QStringLiteral("INSERT INTO Expediteur (Adr1, Adr2, CodePostal, VilleExpediteur, ExpediteurParDefaut) "
                              "VALUES ('Marie', '2 rue B', '69002', 'Lyon', 0)"));
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmNouveau*>(d);
      QVERIFY(f);
      choisir(f->LstExp, QStringLiteral("Marie"));
      QCOMPARE(f->Txt[1]->text(), QStringLiteral("2 rue B"));
      clic(f->CmdEcrire);
    });
    p->mnuExp->trigger();
    QCOMPARE(p->EtqE->caption(), QStringLiteral("Marie\n2 rue B\n69002 - Lyon"));
    // For this run only: neither the default nor Defaut.ini changes.
    QCOMPARE(lireFichier(fichiers::FichierDefaut()), QByteArray("<absent>"));
    QSqlQuery q = c_.requete(QStringLiteral("SELECT COUNT(*) FROM Expediteur WHERE ExpediteurParDefaut"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmNouveau*>(d);
      QVERIFY(f);
      choisir(f->LstExp, QStringLiteral("Ne pas imprimer l'expéditeur "));
      clic(f->CmdEcrire);
    });
    p->mnuExp->trigger();
    QCOMPARE(p->EtqE->caption().trimmed(), QString());
  }

  // "Enregistrer" in new-address mode: the contact card opens with the typed address; saved, the
  // contact is stored; cancelled, the typed address stays.
  void enregistrerNouvelleAdresse() {
    FrmContact::charger();
    FrmPlivane* p = FrmPlivane::charger();
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmNouveau*>(d);
      QVERIFY(f);
      QTest::keyClicks(f->Txt[0], QStringLiteral("M. Durand"));
      QTest::keyClicks(f->Txt[1], QStringLiteral("4 quai C"));
      QTest::keyClicks(f->Txt[5], QStringLiteral("69003"));
      QTest::keyClicks(f->CboVille, QStringLiteral("Lyon"));
      // Cancelled card: nothing stored, nothing typed lost.
      banc::pendantModal([](QDialog* d) {
        auto* n = qobject_cast<FrmNewMod*>(d);
        QVERIFY(n);
        QCOMPARE(n->Txt[1]->text(), QStringLiteral("4 quai C"));
        clic(n->CmdAnnule);
      });
      clic(f->CmdEnregistre);
      QVERIFY(f->isVisible());
      QCOMPARE(f->Txt[1]->text(), QStringLiteral("4 quai C"));
      QVERIFY(f->CmdEnregistre->isEnabled());
      banc::pendantModal([](QDialog* d) {
        auto* n = qobject_cast<FrmNewMod*>(d);
        QVERIFY(n);
        QCOMPARE(n->Txt[0]->text(), QStringLiteral("M. Durand"));
        QCOMPARE(n->CboVille->currentText(), QStringLiteral("Lyon"));
        QTest::keyClicks(n->txtName, QStringLiteral("Durand"));
        clic(n->CmdOK);
      });
      clic(f->CmdEnregistre);
      QVERIFY(!f->CmdEnregistre->isEnabled());
      clic(f->CmdEcrire);
    });
    p->mnuNouvAdresse->trigger();
    QSqlQuery q = c_.requete(QStringLiteral("SELECT \"Index\", Adr2 FROM Adresse WHERE NomContact = ?"),
                             {QStringLiteral("Durand")});
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("4 quai C"));
    QVERIFY(FrmContact::existe()->noeudDe(q.value(0).toLongLong()));
    QVERIFY(!q.next());
    QCOMPARE(p->EtqA->caption(), QStringLiteral("M. Durand\n4 quai C\n69003 - Lyon"));
  }

  // The town box of the new-address dialog: a known town typed after a code, then Tab and
  // "Enregistrer", keeps the typed code up to the contact stored; a click on the town's entry in
  // the open list, or the arrow keys and Enter there, takes the town's code.
  void villeNouvelleAdresse() {
    c_.executer(QStringLiteral("INSERT INTO Ville (\"Index\", CodePostal, Ville, ListeVille) VALUES "
                               "(1, '69002', 'LYON', ''), (2, '44000', 'Nantes', '')"));
    FrmContact::charger();
    FrmPlivane* p = FrmPlivane::charger();
    banc::pendantModal([](QDialog* d) {
      auto* f = qobject_cast<FrmNouveau*>(d);
      QVERIFY(f);
      QVERIFY(QTest::qWaitForWindowActive(f));
      f->Txt[0]->setFocus();
      QTest::keyClicks(f->Txt[0], QStringLiteral("M. Durand"));
      f->Txt[5]->setFocus();
      QTest::keyClicks(f->Txt[5], QStringLiteral("69003"));
      f->CboVille->setFocus();
      QTest::keyClicks(f->CboVille, QStringLiteral("LYON"));
      QTest::keyClick(f->CboVille, Qt::Key_Tab);
      QVERIFY(!f->CboVille->hasFocus());
      QCOMPARE(f->Txt[5]->text(), QStringLiteral("69003"));
      banc::pendantModal([](QDialog* d) {
        auto* n = qobject_cast<FrmNewMod*>(d);
        QVERIFY(n);
        QCOMPARE(n->Txt[5]->text(), QStringLiteral("69003"));
        QCOMPARE(n->CboVille->currentText(), QStringLiteral("LYON"));
        n->txtName->setFocus();
        QTest::keyClicks(n->txtName, QStringLiteral("Durand"));
        QTest::mouseClick(n->CmdOK, Qt::LeftButton);
      });
      QTest::mouseClick(f->CmdEnregistre, Qt::LeftButton);
      QCOMPARE(f->Txt[5]->text(), QStringLiteral("69003"));

      listes::cliquer(f->CboVille, QStringLiteral("Nantes"));
      QCOMPARE(f->Txt[5]->text(), QStringLiteral("44000"));
      QCOMPARE(f->CboVille->currentText(), QStringLiteral("Nantes"));
      // LYON has learnt 69003 with the contact: its codes are offered.
      modal::quand([] { return FrmCode::existe() && FrmCode::existe()->isVisible(); }, [] {
        QListWidget* l = FrmCode::existe()->LstCode;
        QCOMPARE(textes(l), (QStringList{"Nouveau/Quitter", "", "69002", "69003"}));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(2)).center());
      });
      listes::auClavier(f->CboVille, QStringLiteral("LYON"));
      QCOMPARE(f->Txt[5]->text(), QStringLiteral("69002"));
      QCOMPARE(f->CboVille->currentText(), QStringLiteral("LYON"));
      clic(f->CmdAnnule);
    });
    p->mnuNouvAdresse->trigger();
    QSqlQuery q = c_.requete(QStringLiteral("SELECT CodePostal, VilleContact FROM Adresse WHERE NomContact = ?"),
                             {QStringLiteral("Durand")});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("69003"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("LYON"));
  }

  // Both dialogs write Civilite.txt through one routine that reads it first.
  void titres() {
    const QString f = dir_->filePath(QStringLiteral("Civilite.txt"));
    QVERIFY(titres::ecrire(f, {QStringLiteral("M.  ")}));
    QVERIFY(titres::ajouterAuFichier(f, QStringLiteral("Mme  ")));
    QVERIFY(titres::ajouterAuFichier(f, QStringLiteral("Dr  ")));
    QVERIFY(titres::retirerDuFichier(f, QStringLiteral("M.  ")));
    QCOMPARE(titres::lire(f), (QStringList{"Mme  ", "Dr  "}));
  }

  // ---- Print configuration and writing options ---------------------------------------

  void arrondi() {
    QCOMPARE(configure::arrondir(2.5), 2);
    QCOMPARE(configure::arrondir(3.5), 4);
    QCOMPARE(configure::arrondir(-2.5), -2);
    QCOMPARE(configure::arrondir(9.2), 9);
    QCOMPARE(configure::valeur(QStringLiteral("  12abc")), 12.0);
    QCOMPARE(configure::valeur(QStringLiteral("abc")), 0.0);
  }

  void configuration() {
    FrmPlivane::charger();
    plivane::MargeMAX = 3;
    plivane::MargeHaute = plivane::MargeDroite = plivane::MargeMAY = plivane::MargeMEX = plivane::MargeMEY = 0;
    plivane::Orientation = 1;
    FrmConfigure::montrer();
    FrmConfigure* f = FrmConfigure::existe();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    capture(f, "configuration");
    QCOMPARE(f->placeFeuille().x(), 63.0);
    // The sheet's text is shown whole, inside the dialog, and neither the sheet nor the
    // envelope on it, nor any other control, hides it.
    auto lisible = [f](const QString& texte) {
      QCOMPARE(f->LblFeuille->text(), texte);
      const QRect t = f->LblFeuille->geometry();
      QVERIFY(f->LblFeuille->isVisible());
      QVERIFY(f->rect().contains(t));
      QVERIFY(t.width() >= f->LblFeuille->sizeHint().width());
      QVERIFY(!t.intersects(f->Pct->geometry()));
      for (QWidget* w : f->findChildren<QWidget*>())
        if (w != f->LblFeuille && w->isVisible() && !f->Pct->isAncestorOf(w) && w != f->Pct)
          QVERIFY2(!t.intersects(QRect(w->mapTo(f, QPoint()), w->size())) || w->isAncestorOf(f->LblFeuille),
                   qPrintable(w->objectName()));
    };
    lisible(QStringLiteral("Haut de la feuille A4 dans le bac"));
    clic(f->Opt2);
    QCOMPARE(f->placeFeuille().x(), 52.0);
    clic(f->OptD);
    lisible(QStringLiteral("Bas de la feuille A4 dans le bac =>"));
    capture(f, "configuration-paysage");
    clic(f->OptG);
    lisible(QStringLiteral("<= Bas de la feuille A4 dans le bac"));
    // In landscape the sheet preview covers none of the left column's controls, none of those
    // covers another, and the note shows its whole text.
    {
      QList<QWidget*> gauche;
      for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w != f->Pct && w->x() < 200) gauche << w;
      for (QWidget* w : gauche) {
        QVERIFY2(!w->geometry().intersects(f->Pct->geometry()), qPrintable(w->objectName() + QString(" %1 %2 %3").arg(w->x()).arg(w->width()).arg(f->Pct->x())));
        auto* b = qobject_cast<QAbstractButton*>(w);
        for (QWidget* v : gauche)
          if (b && v != w && qobject_cast<QAbstractButton*>(v))
            QVERIFY2(!QRect(b->pos(), b->sizeHint()).intersects(v->geometry()), qPrintable(b->text()));
      }
      QVERIFY(f->LblNote->heightForWidth(f->LblNote->width()) <= f->LblNote->height());
    }
    // Plus and minus.
    f->TxtMH->setFocus();
    QTest::keyClick(f->TxtMH, '+');
    QTest::keyClick(f->TxtMH, '+');
    QCOMPARE(f->TxtMH->text(), QStringLiteral("2"));
    f->TxtEX->setFocus();
    QTest::keyClick(f->TxtEX, '-');
    QCOMPARE(f->TxtEX->text(), QStringLiteral("-1"));
    // Dragging the address zone 8 px (120 twips) right: 120 / 56.7 * 4 = 8.47, 8 mm.
    QTest::mousePress(f->EtqA, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(f->EtqA, QPoint(18, 10));
    QTest::mouseRelease(f->EtqA, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(plivane::MargeMAX, 11);
    QCOMPARE(f->TxtAX->text(), QStringLiteral("11"));
    clic(f->CmdAnnule);
    QCOMPARE(plivane::MargeMAX, 3);
    QCOMPARE(plivane::MargeHaute, 0);
    QCOMPARE(plivane::Orientation, 1);
    QVERIFY(!FrmConfigure::existe() || !FrmConfigure::existe()->isVisible());
  }

  // Escape in either dialog cancels as "Annuler": the envelope window comes back (else no
  // window is left on the screen) and the offsets or shortcut are those of the opening.
  void echap() {
    FrmPlivane* p = FrmPlivane::charger();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    plivane::MargeHaute = 0;
    p->mnuConfigure->trigger();
    QVERIFY(!p->isVisible());
    QPointer<FrmConfigure> c = FrmConfigure::existe();
    QVERIFY(QTest::qWaitForWindowExposed(c));
    c->TxtMH->setFocus();
    QTest::keyClick(c->TxtMH, '+');
    QTest::keyClick(c, Qt::Key_Escape);
    QTRY_VERIFY(p->isVisible());
    QCOMPARE(plivane::MargeHaute, 0);
    QTRY_VERIFY(!FrmConfigure::existe());
    QTRY_VERIFY(!c || !c->isVisible());
    // The close box closes it as well.
    p->mnuConfigure->trigger();
    c = FrmConfigure::existe();
    QVERIFY(QTest::qWaitForWindowExposed(c));
    c->close();
    QTRY_VERIFY(!FrmConfigure::existe());
    QVERIFY(p->isVisible());

    plivane::Raccourci = 0;
    p->mnuOptions->trigger();
    QVERIFY(!p->isVisible());
    QPointer<FrmOptions> o = FrmOptions::existe();
    QVERIFY(QTest::qWaitForWindowExposed(o));
    QTest::keyClick(o, Qt::Key_Escape);
    QTRY_VERIFY(!o || !o->isVisible());
    QTRY_VERIFY(p->isVisible());
    QCOMPARE(plivane::Raccourci, 0);
    QTRY_VERIFY(!FrmOptions::existe());
    p->mnuOptions->trigger();
    o = FrmOptions::existe();
    QVERIFY(QTest::qWaitForWindowExposed(o));
    o->close();
    QTRY_VERIFY(!FrmOptions::existe());
    QVERIFY(p->isVisible());
  }

  void options() {
    FrmPlivane* p = FrmPlivane::charger();
    plivane::Raccourci = 0;
    plivane::GrasA = 1;
    plivane::GrasDLigne = 0;
    p->afficherAdresse(QStringLiteral("M. Dupont$69001*Lyon$ "), 1);
    g::AdresseCourante = QStringLiteral("Lu ailleurs$ $ ");
    FrmOptions::montrer();
    FrmOptions* f = FrmOptions::existe();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    capture(f, "options");
    QVERIFY(f->ChkDLG->isChecked());
    clic(f->ChkDLG);
    QVERIFY(f->ChkDLG->isChecked());
    clic(f->ChkGA);
    QVERIFY(!f->ChkDLG->isChecked() && !f->ChkPLG->isChecked());
    clic(f->CmdAnnuler);
    QCOMPARE(plivane::Raccourci, 0);
    QCOMPARE(plivane::GrasA, 1);

    QTest::qWait(20);  // the first one unloaded
    FrmOptions::montrer();
    f = FrmOptions::existe();
    QVERIFY(f);
    QVERIFY(QTest::qWaitForWindowExposed(f));
    clic(f->ChkSL);
    QVERIFY(f->ChkSLD->isChecked() && f->ChkSLP->isChecked());
    clic(f->CmdQuitter);
    QCOMPARE(plivane::Raccourci, 116);
    QCOMPARE(plivane::GrasDLigne, 1);
    // The recipient the envelope shows, with its own order and the blank lines.
    QCOMPARE(p->EtqA->caption(), QStringLiteral("M. Dupont\n\nLyon - 69001"));
    g::SautLigne = g::SautDLigne = g::SautPLigne = 0;
  }

  // A tab pasted into the link text, or a text typed longer than the start reads back: refused
  // in the options, naming why; the dialog stays open, the text in use and Liaison.cfg keep
  // the previous one, and the separator can still be written afterwards.
  void optionsLiaisonRefusee_data() {
    QTest::addColumn<QString>("colle");  // pasted
    QTest::addColumn<QString>("tape");   // typed
    QTest::addColumn<QString>("refus");
    QTest::newRow("tabulation") << "\t" << ""
                                << "Le texte de liaison ne peut pas contenir de tabulation : le texte précédent, «  -  », "
                                   "reste en usage.";
    QTest::newRow("21 caractères") << "" << " - ville de naissance"
                                   << "Le texte de liaison ne peut pas compter plus de 20 caractères (celui-ci en compte "
                                      "21) : le texte précédent, «  -  », reste en usage.";
  }
  void optionsLiaisonRefusee() {
    QFETCH(QString, colle);
    QFETCH(QString, tape);
    QFETCH(QString, refus);
    FrmPlivane::charger();
    g::LiaisonTel = QStringLiteral(" ");
    g::LiaisonCPVille = QStringLiteral(" - ");
    FrmOptions::montrer();
    FrmOptions* f = FrmOptions::existe();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    f->TxtLiaison->setFocus();
    f->TxtLiaison->selectAll();
    if (!colle.isEmpty()) {
      QApplication::clipboard()->setText(colle);
      QTest::keyClick(f->TxtLiaison, Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClicks(f->TxtLiaison, tape);
    QCOMPARE(f->TxtLiaison->text(), colle + tape);
    dialogues::script::vider();
    clic(f->CmdQuitter);
    QCOMPARE(dialogues::script::textes(), QStringList{refus});
    QCOMPARE(FrmOptions::existe(), f);
    QVERIFY(f->isVisible());
    QCOMPARE(g::LiaisonCPVille, QStringLiteral(" - "));
    capture(f, "options-refus");
    clic(f->CmdAnnuler);
    QTRY_VERIFY(!FrmOptions::existe());
    QVERIFY(fichiers::ecrireLiaison());
    QCOMPARE(lignefichier::lire(fichiers::FichierLiaison()).value_or(QStringList()), (QStringList{" ", " - "}));
  }

 private:
  static void capture(QWidget* w, const char* nom) {
    const QString dossier = qEnvironmentVariable("CONTACT_CAPTURES");
    if (!dossier.isEmpty()) w->grab().save(dossier + QLatin1Char('/') + QLatin1String(nom) + QStringLiteral(".png"));
  }
};

QTEST_MAIN(TstCarnet)
#include "tst_carnet.moc"
