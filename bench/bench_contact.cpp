// Speed of the main window over a large address book: the category list, the contact tree
// for every category and for one, and the whole loading up to the shown tree; the exchanges
// (Contact.txt export, import into an empty database and again, the same file in UTF-8 without
// a mark, the export imported back into its own database whose StyleCP are Null, the Excel
// workbook, the
// renumbering of every telephone number with another separator; then, every name made
// unique, the export, the import and the re-import again); the start-up's check of the
// database.
//
//   build/bench/bench_contact [--echanges] [N ...]      (default: 10000 100000)
//
// --echanges measures the exchanges alone. Each measure is the median of three runs, printed
// as "<measure> <N> contacts: <ms> ms"; those of Contact.txt add ", peak +<MB> MB": the median
// of what each run added to the resident memory at its peak.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "bench/mesure.h"
#include "common/categories.h"
#include "common/demarrage.h"
#include "common/globals.h"
#include "common/schema.h"
#include "envelopes/carnet.h"
#include "envelopes/enveloppe.h"
#include "envelopes/frmcarnet.h"
#include "envelopes/options.h"
#include "envelopes/frmplivane.h"
#include "platform/impression.h"
#include <QTimer>
#include "mainwindow/frmcontact.h"
#include "mainwindow/frmloupe.h"
#include "exchange/contacttxt.h"
#include "exchange/excel.h"
#include "exchange/liaison.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/recordset.h"
#include "platform/systeme.h"

namespace {
const char* const kPrenoms[] = {"Jean", "Marie", "Pierre", "Anne", "Louis", "Camille", "Élodie", "François",
                                "Hélène", "Jacques", "Chloé", "Étienne", "Léa", "Nicolas", "Sophie", "Gérard",
                                "Isabelle", "Michel", "Nathalie", "Théo", "Zoé", "Benoît", "Cécile", "Rémi"};
const char* const kNoms[] = {"Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit", "Durand",
                             "Leroy", "Moreau", "Simon", "Laurent", "Lefèvre", "Michel", "Garcia", "David",
                             "Bertrand", "Roux", "Vincent", "Fournier", "Morel", "Girard", "André", "Lefebvre",
                             "Mercier", "Dupont", "Lambert", "Bonnet", "François", "Martinez", "Légaré", "Châtelain"};
const char* const kRues[] = {"rue de la République", "avenue Victor Hugo", "boulevard Voltaire", "place de l'Église",
                             "chemin des Vignes", "impasse des Lilas", "allée des Chênes", "rue Pasteur"};
const char* const kVilles[] = {"Paris", "Lyon", "Marseille", "Toulouse", "Nantes", "Strasbourg", "Montpellier",
                               "Bordeaux", "Lille", "Rennes", "Orléans", "Besançon", "Saint-Étienne", "Nîmes"};
const char* const kCategories[] = {"Amis",    "Famille",  "Travail",   "Voisins", "Médecins", "Artisans",
                                   "Club",    "École",    "Associés",  "Clients", "Fournisseurs", "Sport",
                                   "Musique", "Vacances", "Assurances"};

template <typename T, size_t N>
const char* auHasard(const T (&t)[N], QRandomGenerator& r) {
  return t[r.bounded(static_cast<int>(N))];
}

void remplir(const QString& fichier, int n) {
  Connexion c;
  c.setFichier(fichier);
  QSqlDatabase db = c.base();
  QSqlQuery q(db);
  q.exec(QStringLiteral("BEGIN"));
  q.prepare(QStringLiteral("INSERT INTO Adresse (Adr1, Adr2, CodePostal, VilleContact, Pays, Categories, NomContact, "
                           "Tel, Mail, Portable, StyleCP, DateNaissance, DataProt) VALUES (?,?,?,?,?,?,?,?,?,?,0,?,?)"));
  QRandomGenerator r(20240601);
  for (int i = 0; i < n; ++i) {
    const QString nom = QString::fromUtf8(auHasard(kNoms, r)) + QLatin1Char(' ') + QString::fromUtf8(auHasard(kPrenoms, r));
    QString categories;
    const int combien = r.bounded(4);  // 0 to 3 categories
    for (int k = 0; k < combien; ++k) categories += QString::fromUtf8(auHasard(kCategories, r)) + QLatin1Char('*');
    if (r.bounded(20) == 0) categories += QStringLiteral("Favoris*");
    if (!categories.isEmpty()) categories.prepend(QLatin1Char('*'));
    const int p = r.bounded(100);
    // Some contacts protected by other users, hidden (bare name) or shown ("$").
    const QString prot = p < 5 ? QStringLiteral("autre") : p < 7 ? QStringLiteral("voisin$") : p < 9 ? QStringLiteral("moi")
                                                                                                     : QString();
    q.addBindValue(QStringLiteral("M. ") + nom);
    q.addBindValue(QStringLiteral("%1 %2").arg(1 + r.bounded(200)).arg(QString::fromUtf8(auHasard(kRues, r))));
    q.addBindValue(QStringLiteral("%1").arg(10000 + r.bounded(85000), 5, 10, QLatin1Char('0')));
    q.addBindValue(QString::fromUtf8(auHasard(kVilles, r)));
    q.addBindValue(QString());
    q.addBindValue(categories);
    q.addBindValue(nom);
    q.addBindValue(QStringLiteral("01 %1 %2 %3 %4").arg(r.bounded(100), 2, 10, QLatin1Char('0')).arg(r.bounded(100), 2, 10, QLatin1Char('0')).arg(r.bounded(100), 2, 10, QLatin1Char('0')).arg(r.bounded(100), 2, 10, QLatin1Char('0')));
    q.addBindValue(QStringLiteral("contact%1@exemple.fr").arg(i));
    q.addBindValue(QString());
    q.addBindValue(r.bounded(3) == 0 ? QStringLiteral("%1/%2/%3").arg(1 + r.bounded(28)).arg(1 + r.bounded(12)).arg(1930 + r.bounded(80))
                                      : QString());
    q.addBindValue(prot);
    q.exec();
  }
  q.exec(QStringLiteral("COMMIT"));
}

void decharger() {
  FrmContact::decharger();
  FrmPlivane::decharger();
  FrmLoupe::decharger();
}

void imprimer(const char* mesure, int n, qint64 ms) {
  std::printf("%s %d contacts: %lld ms\n", mesure, n, static_cast<long long>(ms));
  std::fflush(stdout);
}
// The same with the memory the three runs added at their peak.
void imprimerPic(const char* mesure, int n, const std::function<void()>& avant, const std::function<void()>& fait) {
  const Mesure m = medianes(avant, fait);
  std::printf("%s %d contacts: %lld ms, peak +%lld MB\n", mesure, n, static_cast<long long>(m.ms),
              static_cast<long long>(m.mo));
  std::fflush(stdout);
}
// Contact.txt out of the database and into an empty one, then again into the one that holds
// them all; the workbook of the first 10,000 contacts in name order.
void echanges(int n, const QString& dossier) {
  Connexion source;
  source.setFichier(g::fichierBase());
  const QString txt = dossier + QStringLiteral("/Contact.txt");
  QString e;
  imprimerPic("export-texte", n, [] {}, [&] { contacttxt::exporter(source, g::Utilisateur, txt, &e); });
  const QString cible = dossier + QStringLiteral("/Import.mdb");
  Connexion c;
  auto importerDans = [&](Connexion& base, const QString& fichier) {
    const auto t = contacttxt::lire(fichier, &e);
    const auto f = contacttxt::analyser(t.value_or(QString()), &e);
    contacttxt::importer(base, f.value_or(QList<contacttxt::Fiche>()));
  };
  auto importer = [&] { importerDans(c, txt); };
  auto viderCible = [&] {
    c.fermer();
    QFile::remove(cible);
    schema::creerBase(cible);
    c.setFichier(cible);
  };
  imprimerPic("import-texte", n, viderCible, importer);
  imprimerPic("reimport-texte", n, [] {}, importer);
  // The same file as a Linux editor saves it: UTF-8 without a mark.
  const QString utf8 = dossier + QStringLiteral("/Contact-utf8.txt");
  cp1252::ecrireOctets(utf8, contacttxt::lire(txt, &e).value_or(QString()).toUtf8());
  imprimerPic("import-texte-utf8", n, viderCible, [&] { importerDans(c, utf8); });
  // The source's own file into the source, whose StyleCP are Null: nothing to change.
  source.executer(QStringLiteral("UPDATE Adresse SET StyleCP=NULL"));
  imprimerPic("reimport-texte-null", n, [] {}, [&] { importerDans(source, txt); });
  const int m = std::min(n, 10000);
  QList<qint64> index;
  QSqlQuery q = source.requete(QStringLiteral("SELECT \"Index\" FROM Adresse ORDER BY NomContact LIMIT ?"), {m});
  while (q.next()) index << q.value(0).toLongLong();
  imprimer("excel", m, mediane([] {}, [&] {
             excel::ecrireClasseur(excel::nouveauFichier(dossier), excel::lignes(source, index), &e);
           }));
  // Every number of every contact rewritten: each run takes another separator.
  const QString separateurs[] = {QStringLiteral("."), QStringLiteral("-"), QStringLiteral(" ")};
  int tour = 0;
  imprimer("separateur", n, mediane([] {}, [&] { liaison::renumeroter(source, separateurs[tour++ % 3]); }));
  // The generator makes 768 names for all the contacts, and the re-import leaves a name that
  // several bear aside: with every name its own, it compares each contact with its record.
  source.executer(QStringLiteral("UPDATE Adresse SET NomContact = NomContact || ' ' || \"Index\""));
  const QString uniques = dossier + QStringLiteral("/Contact-uniques.txt");
  imprimerPic("export-texte-uniques", n, [] {}, [&] { contacttxt::exporter(source, g::Utilisateur, uniques, &e); });
  imprimerPic("import-texte-uniques", n, viderCible, [&] { importerDans(c, uniques); });
  imprimerPic("reimport-texte-uniques", n, [] {}, [&] { importerDans(c, uniques); });
}
}  // namespace

int main(int argc, char** argv) {
  // Large blocks always mapped apart and handed back when freed, as at the program's start:
  // otherwise the allocator, having freed one, keeps the next ones in its heap, and what a
  // measure adds to the resident memory depends on the measures before it.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QList<int> tailles;
  bool echangesSeuls = false;
  for (int i = 1; i < argc; ++i) {
    if (qstrcmp(argv[i], "--echanges") == 0)
      echangesSeuls = true;
    else
      tailles << QString::fromLocal8Bit(argv[i]).toInt();
  }
  if (tailles.isEmpty()) tailles = {10000, 100000};

  for (int n : tailles) {
    QTemporaryDir dossier;
    qputenv("CONTACT_DOSSIER_PROGRAMME", dossier.path().toUtf8());
    dialogues::script::activer();
    systeme::script::activer();
    g::CheminBase = dossier.path();
    g::Utilisateur = QStringLiteral("moi");
    schema::creerBase(g::fichierBase());
    remplir(g::fichierBase(), n);
    if (echangesSeuls) {
      echanges(n, dossier.path());
      continue;
    }
    // The start-up's check of the database: the contact table walked, then the whole structure.
    imprimer("controle-demarrage", n, mediane([] {}, [] { demarrage::essayerBase(g::fichierBase()); }));
    imprimer("quick-check", n, mediane([] {}, [] {
               Connexion c;
               c.setFichier(g::fichierBase());
               demarrage::verifierStructure(c);
             }));

    imprimer("ouverture", n, mediane(decharger, [] {
               FrmContact* f = FrmContact::charger();
               f->show();
               QApplication::processEvents();
             }));
    FrmContact* f = FrmContact::charger();
    imprimer("categories", n, mediane([] {}, [f] { f->remplirCategories(); }));
    f->remplirCategories();
    imprimer("arbre", n, mediane([] {}, [f] { f->choisirCategorie(categories::kToutes); }));
    const int tout = f->racine() ? f->racine()->childCount() : 0;
    imprimer("arbre-categorie", n, mediane([] {}, [f] { f->choisirCategorie(QStringLiteral("Amis")); }));
    const int amis = f->racine() ? f->racine()->childCount() : 0;
    std::fprintf(stderr, "  (%d contacts listed in all categories, %d in Amis, %d categories)\n", tout, amis,
                 static_cast<int>(f->CboCat->count()));
    // The address book opened on "Toutes catégories" (its listing, with its 100 ms pause), and
    // a multiple printing of 1,000 ticked addresses, each envelope laid out to a PDF file.
    imprimer("carnet", n, mediane([] {}, [] {
               plivane::IndexCategorieCarnet = 0;
               // Closed as soon as it shows, listed.
               QTimer fermeture;
               fermeture.setInterval(1);
               QObject::connect(&fermeture, &QTimer::timeout, [] {
                 if (FrmCarnet* c = FrmCarnet::existe(); c && c->isVisible()) c->close();
               });
               fermeture.start();
               FrmCarnet::montrer(FrmPlivane::charger());
             }));
    if (n == 10000) {
      QTemporaryDir sortie;
      impression::setSortiePdf(sortie.filePath(QStringLiteral("enveloppes.pdf")));
      plivane::Orientation = 2;
      plivane::BordImprime = 2;
      plivane::PositionEnveloppe = 3;
      QList<qint64> cles;
      for (const carnet::Entree& e : carnet::lister(f->Data1, categories::kToutes, g::Utilisateur)) {
        if (cles.size() == 1000) break;
        cles << e.cle;
      }
      imprimer("enveloppes", static_cast<int>(cles.size()), mediane([] {}, [f, cles] {
                 FrmPlivane* p = FrmPlivane::charger();
                 plivane::ImpressionMultiple = 1;
                 for (const carnet::AdresseContact& a : carnet::lireAdresses(f->Data1, cles)) {
                   g::StyleCPChoisi = a.styleCP;
                   const QString bloc = adresse::FormaterAdresse(a.texte, 1);
                   p->afficherBloc(bloc, g::PaysPresent == 1);
                   ImprimerEnveloppe(*p);
                 }
                 plivane::ImpressionMultiple = 0;
               }));
      impression::setSortiePdf(QString());
    }
    decharger();
    echanges(n, dossier.path());
  }
  return 0;
}
