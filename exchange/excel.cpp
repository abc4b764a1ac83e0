#include "exchange/excel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

#include "platform/recordset.h"

namespace excel {

QStringList entetes() {
  return {QStringLiteral("CONTACT"),        QStringLiteral("TEL.  DOMICILE"), QStringLiteral("TEL.  TRAVAIL"),
          QStringLiteral("PORTABLE"),       QStringLiteral("FAX"),            QStringLiteral("ADRESSE  EMAIL"),
          QStringLiteral("PAGE  WEB"),      QStringLiteral("ADRESSE")};
}

QString blocAdresse(const QStringList& six) {
  QStringList l;
  for (const QString& v : six)
    if (!v.isEmpty()) l << v;
  return l.join(QLatin1Char('\n'));
}

QList<LigneClasseur> lignes(Connexion& base, const QList<qint64>& index) {
  QSqlQuery q(base.base());
  q.setForwardOnly(true);
  if (!q.prepare(QStringLiteral("SELECT \"NomContact\",\"Tel\",\"TelTravail\",\"Portable\",\"Fax\",\"Mail\",\"Web\","
                                "\"Adr2\",\"Adr3\",\"Adr4\",\"Adr5\",\"CodePostal\",\"VilleContact\" FROM \"Adresse\" "
                                "WHERE \"Index\"=?")))
    throw ErreurBase::depuis(q.lastError());
  QList<LigneClasseur> l;
  l.reserve(index.size());
  bool verifiee = false;
  for (const qint64 cle : index) {
    q.addBindValue(cle);
    if (!q.exec()) throw ErreurBase::depuis(q.lastError());
    if (!Connexion::suivante(q)) {
      // Deleted meanwhile, unless its key lies on a page the engine reads as garbage: then the
      // workbook would come out short without a word.
      if (!verifiee) base.verifierTable(QStringLiteral("Adresse"));
      verifiee = true;
      continue;
    }
    LigneClasseur ligne;
    for (int i = 0; i < 7; ++i) ligne.cellules[i] = q.value(i).toString() + QLatin1Char(' ');
    QStringList six;
    for (int i = 7; i < 13; ++i) six << q.value(i).toString();
    ligne.cellules[7] = blocAdresse(six);
    q.finish();
    l << ligne;
  }
  return l;
}

namespace {
bool hex(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}
// The characters written as "_xHHHH_": those XML cannot carry, and CR, which a reader of XML
// turns into a line feed.
bool controle(QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'); }
// Whether the "_" at i begins "_xHHHH_" once written: its closing "_" may also be the first
// one of the escape of a control character.
bool debutSequence(const QString& t, qsizetype i) {
  if (i + 6 >= t.size() || t[i + 1] != QLatin1Char('x')) return false;
  for (qsizetype k = i + 2; k < i + 6; ++k)
    if (!hex(t[k])) return false;
  return t[i + 6] == QLatin1Char('_') || controle(t[i + 6]);
}
}  // namespace

QString echapper(const QString& texte) {
  // The workbook format reads "_xHHHH_" as the character HHHH. Every "_" that begins one in the
  // text becomes "_x005F_" (the "_" itself), overlapping ones included ("_x0041_x0042_"), and
  // each control character is written in that form, NUL included (the writer would stop at it).
  qsizetype i = 0;
  for (; i < texte.size(); ++i)
    if (controle(texte[i]) || (texte[i] == QLatin1Char('_') && debutSequence(texte, i))) break;
  if (i == texte.size()) return texte;
  QString t = texte.left(i);
  t.reserve(texte.size() + 16);
  for (; i < texte.size(); ++i) {
    const QChar c = texte[i];
    if (controle(c))
      t += QStringLiteral("_x%1_").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    else if (c == QLatin1Char('_') && debutSequence(texte, i))
      t += QStringLiteral("_x005F_");
    else
      t += c;
  }
  return t;
}

namespace {
// Column width in Excel's units (characters of the default font) for the longest line.
double largeur(qsizetype caracteres, bool gras) {
  const double w = static_cast<double>(caracteres) * (gras ? 1.15 : 1.05) + 2;
  return std::min(255.0, std::max(8.43, std::ceil(w)));
}
qsizetype plusLongueLigne(const QString& t) {
  qsizetype m = 0;
  for (const QStringView l : QStringView(t).split(QLatin1Char('\n'))) m = std::max(m, l.size());
  return m;
}
}  // namespace

QString raison(int e) {
  switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return QStringLiteral("La mémoire a manqué pour écrire le classeur.");
    case LXW_ERROR_CREATING_XLSX_FILE:
      return QStringLiteral("Le fichier du classeur n'a pas pu être créé : le dossier n'existe pas, n'accepte pas "
                            "l'écriture, ou le disque est plein.");
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
      return QStringLiteral("Un fichier temporaire n'a pas pu être écrit ou relu : le dossier temporaire est plein "
                            "ou n'accepte pas l'écriture.");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      return QStringLiteral("L'écriture du fichier du classeur a échoué (disque plein ?).");
    default:
      return QStringLiteral("Le classeur n'a pas pu être écrit (erreur %1 de la bibliothèque d'écriture des "
                            "classeurs).")
          .arg(e);
  }
}

void nettoyer(const QString& dossier) {
  const QDateTime avant = QDateTime::currentDateTime().addSecs(-60);
  for (const QFileInfo& f : QDir(dossier).entryInfoList({QStringLiteral("*.xlsx.part")}, QDir::Files))
    if (f.lastModified() < avant) QFile::remove(f.absoluteFilePath());
}

bool ecrireClasseur(const QString& chemin, const QList<LigneClasseur>& lignes, QString* erreur, QStringList* coupes) {
  auto echec = [erreur](const QString& t) {
    if (erreur) *erreur = t;
    return false;
  };
  if (QFileInfo::exists(chemin)) return echec(QStringLiteral("Le fichier existe déjà."));
  // Written under a temporary name, then renamed: the workbook appears whole or not at all.
  const QString partiel = chemin + QStringLiteral(".part");
  QFile::remove(partiel);
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(QFile::encodeName(partiel).constData(), &options);
  if (!wb) return echec(QStringLiteral("Le classeur n'a pas pu être créé."));
  lxw_worksheet* ws = workbook_add_worksheet(wb, "CONTACT");

  lxw_format* ligne1 = workbook_add_format(wb);
  format_set_bg_color(ligne1, 0x404040);
  format_set_pattern(ligne1, LXW_PATTERN_SOLID);
  format_set_align(ligne1, LXW_ALIGN_CENTER);
  format_set_align(ligne1, LXW_ALIGN_VERTICAL_CENTER);
  lxw_format* entete = workbook_add_format(wb);
  format_set_bg_color(entete, 0x404040);
  format_set_pattern(entete, LXW_PATTERN_SOLID);
  format_set_align(entete, LXW_ALIGN_CENTER);
  format_set_align(entete, LXW_ALIGN_VERTICAL_CENTER);
  format_set_bold(entete);
  format_set_italic(entete);
  format_set_underline(entete, LXW_UNDERLINE_SINGLE);
  format_set_font_color(entete, 0xFFFFFF);
  lxw_format* centre = workbook_add_format(wb);
  format_set_align(centre, LXW_ALIGN_VERTICAL_CENTER);
  lxw_format* gras = workbook_add_format(wb);
  format_set_align(gras, LXW_ALIGN_VERTICAL_CENTER);
  format_set_bold(gras);
  lxw_format* adresse = workbook_add_format(wb);
  format_set_align(adresse, LXW_ALIGN_VERTICAL_CENTER);
  format_set_text_wrap(adresse);

  const QStringList titres = entetes();
  qsizetype longueurs[8];
  worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, ligne1);
  for (int c = 0; c < 8; ++c) {
    worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), titres[c].toUtf8().constData(), entete);
    longueurs[c] = titres[c].size();
  }
  worksheet_set_row(ws, 1, LXW_DEF_ROW_HEIGHT, centre);
  lxw_row_t r = 2;
  lxw_error ecrit = LXW_NO_ERROR;
  for (const LigneClasseur& l : lignes) {
    bool coupe = false;
    for (int c = 0; c < 8 && ecrit == LXW_NO_ERROR; ++c) {
      QString t = l.cellules[c];
      if (c == 7 && t.isEmpty()) continue;  // no address: an empty cell
      // The trailing blank of A to G is the layout's, not the contact's: losing it to the
      // limit is no cut worth telling.
      const qsizetype utile = c < 7 && t.endsWith(QLatin1Char(' ')) ? t.size() - 1 : t.size();
      qsizetype garde = std::min(t.size(), kLongueurCellule);
      // The writer measures the escaped form (it refuses a longer one, escapes and all, although
      // the spreadsheet would read it back within the limit). Dropping k characters shortens it
      // by k at least: a pass or two.
      while (garde > 0) {
        const qsizetype e = echapper(t.left(garde)).size();
        if (e <= kLongueurCellule) break;
        garde -= e - kLongueurCellule;
      }
      // Cut between characters, never inside a pair of surrogates.
      if (garde < t.size() && garde > 0 && t.at(garde - 1).isHighSurrogate()) --garde;
      if (garde < utile) coupe = true;
      t.truncate(garde);
      ecrit = worksheet_write_string(ws, r, static_cast<lxw_col_t>(c), echapper(t).toUtf8().constData(),
                                     c == 0 ? gras : c == 7 ? adresse : centre);
      longueurs[c] = std::max(longueurs[c], c == 7 ? plusLongueLigne(t) : t.size());
    }
    if (ecrit != LXW_NO_ERROR) break;
    if (coupe && coupes) coupes->append(l.cellules[0].chopped(l.cellules[0].endsWith(QLatin1Char(' ')) ? 1 : 0));
    // No row fitting in the file format: the height follows the address lines.
    const auto n = l.cellules[7].count(QLatin1Char('\n')) + 1;
    worksheet_set_row(ws, r, LXW_DEF_ROW_HEIGHT * static_cast<double>(n), centre);
    ++r;
  }
  for (int c = 0; c < 8; ++c)
    worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), largeur(longueurs[c], c == 0),
                         c == 7 ? adresse : centre);
  const lxw_error e = workbook_close(wb);
  if (ecrit != LXW_NO_ERROR || e != LXW_NO_ERROR) {
    QFile::remove(partiel);
    return echec(raison(ecrit != LXW_NO_ERROR ? ecrit : e));
  }
  if (!QFile::rename(partiel, chemin)) {
    QFile::remove(partiel);
    return echec(QStringLiteral("Le fichier n'a pas pu être renommé."));
  }
  return true;
}

QString nouveauFichier(const QString& dossier) {
  const QString base =
      QStringLiteral("Contact ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss"));
  QString nom = base + QStringLiteral(".xlsx");
  for (int i = 2; QFileInfo::exists(QDir(dossier).filePath(nom)); ++i)
    nom = base + QStringLiteral(" (%1).xlsx").arg(i);
  return QDir(dossier).filePath(nom);
}

}  // namespace excel
