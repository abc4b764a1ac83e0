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
        if (l->text() == texte) {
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
};

QTEST_MAIN(TstDialogues)
#include "tst_dialogues.moc"
