/*
 * Shows the contacts as a tree and turns mouse and key events into signals. Each NoeudContact
 * keeps its text, tag and number in plain fields and builds the role values when asked. The tree
 * compares the current node and its check state before and after Qt handles an event, to tell a
 * ticked box from a chosen node.
 */
#include "mainwindow/arbrecontacts.h"

#include <QKeyEvent>
#include <QMouseEvent>

// The icon is only pointed to, so it must outlive the node.
NoeudContact::NoeudContact(const QString& texte, qint64 index, int numero, const QIcon* image)
    : QTreeWidgetItem(UserType), texte_(texte), index_(index), numero_(numero), image_(image) {}

QVariant NoeudContact::data(int colonne, int role) const {
  if (colonne == 0) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole: return texte_;
      case Qt::DecorationRole: return image_ ? QVariant(*image_) : QVariant();
      case RoleTag: return QString::number(index_);
      case RoleCle: return QStringLiteral("P%1").arg(numero_);
      default: break;
    }
  }
  return QTreeWidgetItem::data(colonne, role);
}

void NoeudContact::setData(int colonne, int role, const QVariant& valeur) {
  if (colonne == 0) {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        texte_ = valeur.toString();
        // The base class is bypassed for these roles, so the view must be told of the change here.
        emitDataChanged();
        return;
      case RoleTag:
        index_ = valeur.toLongLong();
        emitDataChanged();
        return;
      case RoleCle:
        // Drops the leading letter: "P12" gives 12, the reverse of data().
        numero_ = valeur.toString().mid(1).toInt();
        emitDataChanged();
        return;
      default: break;
    }
  }
  QTreeWidgetItem::setData(colonne, role, valeur);
}

ArbreContacts::ArbreContacts(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setRootIsDecorated(true);
  setMouseTracking(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

// An unchecked state makes the box appear, an empty value removes it. Switching on again clears
// every tick, and only nodes already in the tree are touched.
void ArbreContacts::setCheckboxes(bool actif) {
  checkboxes_ = actif;
  QTreeWidgetItemIterator it(this);
  for (; *it; ++it) {
    if (actif)
      (*it)->setCheckState(0, Qt::Unchecked);
    else
      (*it)->setData(0, Qt::CheckStateRole, QVariant());
  }
}

namespace {
int boutonDe(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 1;
  }
}
}  // namespace

void ArbreContacts::mousePressEvent(QMouseEvent* e) {
  // Sent before Qt handles the press, so the button is known by the time the selection changes.
  Q_EMIT boutonPresse(boutonDe(e->button()));
  presse_ = itemAt(e->position().toPoint());
  etatPresse_ = presse_ ? presse_->checkState(0) : Qt::Unchecked;
  QTreeWidget::mousePressEvent(e);
  // The Windows tree selects on a right press as on a left one.
  if (presse_ && e->button() != Qt::LeftButton) setCurrentItem(presse_);
}

// Qt runs first, as it may toggle the box on release; the state is then compared with the one kept
// at the press. A release on another node sends nothing.
void ArbreContacts::mouseReleaseEvent(QMouseEvent* e) {
  QTreeWidgetItem* lache = itemAt(e->position().toPoint());
  QTreeWidget::mouseReleaseEvent(e);
  if (!presse_ || lache != presse_) return;
  QTreeWidgetItem* n = presse_;
  presse_ = nullptr;
  if (checkboxes_ && n->checkState(0) != etatPresse_) {
    Q_EMIT noeudCoche(n);  // a click on the box itself
    return;
  }
  if (currentItem() == n) Q_EMIT noeudClique();
}

void ArbreContacts::mouseDoubleClickEvent(QMouseEvent* e) {
  QTreeWidget::mouseDoubleClickEvent(e);
  Q_EMIT noeudDoubleClique();
}

void ArbreContacts::mouseMoveEvent(QMouseEvent* e) {
  Q_EMIT sourisDeplacee();
  QTreeWidget::mouseMoveEvent(e);
}

// A key that toggles the current node's box reports a tick; one that moves to another node reports
// a left press and then a click, as the mouse would.
void ArbreContacts::keyPressEvent(QKeyEvent* e) {
  QTreeWidgetItem* avant = currentItem();
  const Qt::CheckState etat = avant ? avant->checkState(0) : Qt::Unchecked;
  QTreeWidget::keyPressEvent(e);
  if (checkboxes_ && avant && currentItem() == avant && avant->checkState(0) != etat) {
    Q_EMIT noeudCoche(avant);
    return;
  }
  if (currentItem() && currentItem() != avant) {
    Q_EMIT boutonPresse(1);
    Q_EMIT noeudClique();
  }
}
