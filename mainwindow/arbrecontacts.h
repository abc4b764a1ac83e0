#pragma once
// The tree control of the contact list: a tree whose node clicks, presses and check changes
// come as the Windows tree reported them (a click on a node also when it was already
// selected, by mouse or keyboard; a selection made by code reports nothing).
#include <QTreeWidget>

// A contact node: its text, its tag (the contact's Index) and its key number are members,
// read through data(), so that a fill of many nodes allocates little.
class NoeudContact : public QTreeWidgetItem {
 public:
  static constexpr int RoleTag = Qt::UserRole;      // the tag, as text
  static constexpr int RoleCle = Qt::UserRole + 1;  // the key "P<numero>"
  NoeudContact(const QString& texte, qint64 index, int numero, const QIcon* image);
  QVariant data(int colonne, int role) const override;
  void setData(int colonne, int role, const QVariant& valeur) override;
  qint64 index() const { return index_; }

 private:
  QString texte_;
  qint64 index_;
  int numero_;
  const QIcon* image_;
};

class ArbreContacts : public QTreeWidget {
  Q_OBJECT
 public:
  explicit ArbreContacts(QWidget* parent = nullptr);

  // Check boxes before the nodes (the contact selection of the Excel export).
  bool checkboxes() const { return checkboxes_; }
  void setCheckboxes(bool actif);

 Q_SIGNALS:
  void noeudClique();                     // the user clicked a node or moved to one with the keys
  void boutonPresse(int bouton);          // 1 left, 2 right, 4 middle
  void noeudCoche(QTreeWidgetItem* noeud);  // the user ticked or unticked a node's box
  void noeudDoubleClique();
  void sourisDeplacee();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool checkboxes_ = false;
  QTreeWidgetItem* presse_ = nullptr;
  Qt::CheckState etatPresse_ = Qt::Unchecked;
};
