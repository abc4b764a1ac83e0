// The real message and input boxes (not scripted) show contact data as plain text.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include "platform/dialogues.h"

class TstDialogues : public QObject {
  Q_OBJECT

  // Opens a box with f; the label that holds texte is read, then the box is closed whatever it held.
  static Qt::TextFormat formatDe(const QString& texte, const std::function<void()>& f) {
    Qt::TextFormat format = Qt::RichText;
    bool vue = false;
    QTimer::singleShot(0, [&] {
      QWidget* boite = QApplication::activeModalWidget();
      if (!boite) return;
      for (QLabel* l : boite->findChildren<QLabel*>())
        if (QString(l->text()).replace(QChar(0x00A0), QLatin1Char(' ')) == texte) {
          vue = true;
          format = l->textFormat();
        }
      boite->close();
    });
    f();
    return vue ? format : Qt::RichText;
  }

 private Q_SLOTS:
  void texteBrut() {
    dialogues::script::activer(false);
    const QString nom = QStringLiteral("Supprimer <h1>GROS</h1><img src=\"file:///etc/x.png\"> ?");
    QCOMPARE(formatDe(nom, [&] { dialogues::message(nom, dialogues::Icone::Question, dialogues::Boutons::OuiNon); }),
             Qt::PlainText);
    QCOMPARE(formatDe(nom, [&] { dialogues::saisie(nom); }), Qt::PlainText);
  }

  // A short text under a long title: the box is wide enough for the whole title.
  void titreEntier() {
    dialogues::script::activer(false);
    const QString titre = QStringLiteral("Prénoms usuels fêtés à la même date");
    int largeur = 0;
    QTimer::singleShot(0, [&] {
      QWidget* boite = QApplication::activeModalWidget();
      if (!boite) return;
      largeur = boite->width();
      boite->close();
    });
    dialogues::message(QStringLiteral("LUC"), dialogues::Icone::Aucune, dialogues::Boutons::OK, titre);
    QFont gras = QApplication::font();
    gras.setBold(true);
    QVERIFY2(largeur >= QFontMetrics(gras).horizontalAdvance(titre) + 60, qPrintable(QString::number(largeur)));
  }

  // A short line above a long one (the first-run text): the long line wraps, never cut at the
  // short line's width.
  void longueLigneEntiere() {
    dialogues::script::activer(false);
    const QString longue = QStringLiteral(
        "les données doivent être placées dans un répertoire spécifique, différent du répertoire de "
        "l'application.");
    QString erreur = QStringLiteral("pas de boîte");
    QTimer::singleShot(0, [&] {
      QWidget* boite = QApplication::activeModalWidget();
      if (!boite) return;
      auto* l = boite->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      const int besoin = QFontMetrics(l->font()).horizontalAdvance(longue);
      erreur = (l->wordWrap() || l->width() >= besoin) && l->geometry().right() < boite->width()
                   ? QString()
                   : QStringLiteral("coupé : %1 px pour %2").arg(l->width()).arg(besoin);
      boite->close();
    });
    dialogues::message(QStringLiteral("Pour fonctionner correctement sous Linux,\n") + longue,
                       dialogues::Icone::Information, dialogues::Boutons::OK, QStringLiteral("Contact"));
    QVERIFY2(erreur.isEmpty(), qPrintable(erreur));
  }

  // A quoted name never starts a line alone with its closing guillemet, nor does a colon or a
  // question mark: the blanks the box shows there do not break.
  void espacesFrancais() {
    dialogues::script::activer(false);
    QString montre;
    QTimer::singleShot(0, [&] {
      QWidget* boite = QApplication::activeModalWidget();
      if (!boite) return;
      montre = boite->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
      boite->close();
    });
    dialogues::message(QStringLiteral("Le fichier manque : il est conservé sous le nom « Ancien.mdb ».\nAchever ?"),
                       dialogues::Icone::Question, dialogues::Boutons::OK, QStringLiteral("Contact"));
    const QChar nb(0x00A0);
    QCOMPARE(montre, QStringLiteral("Le fichier manque") + nb + QStringLiteral(": il est conservé sous le nom «") + nb +
                         QStringLiteral("Ancien.mdb") + nb + QStringLiteral("».\nAchever") + nb + QStringLiteral("?"));
  }
};

QTEST_MAIN(TstDialogues)
#include "tst_dialogues.moc"
