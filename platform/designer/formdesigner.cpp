/*
 * Edits the layout of a form's widgets with the mouse and keyboard. A DesignOverlay is laid as a
 * child over the whole root widget. It catches clicks, drags, keys and drops and turns them into
 * calls on FormDesigner. FormDesigner holds the selection as guarded pointers plus a current
 * control, the locked names, the grid step and the class being placed. Every edit is reported
 * through controlChanged with a Change kind, and selection edits through selectionChanged.
 * setActive creates or deletes the overlay, and setRoot re-creates it on the new root. Copy writes
 * the selection and its designable descendants as JSON ControlRecords under a private MIME type,
 * and paste rebuilds them through the class registry.
 */
#include "platform/designer/formdesigner.h"

#include "platform/designer/controlrecord.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/prompts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace designer {

namespace {

// Side of a grab handle in pixels; handles are centred on the corners and edge middles.
constexpr int kHandle = 6;

// The eight grab handles around a rectangle: corners and edge middles,
// clockwise from the top left.
std::array<QRect, 8> handlesOf(const QRect &r) {
  // For QRect(10,20,100,50): right() is 109 and the centre is (59,44), giving x 7, 56, 107 and y
  // 17, 41, 67. The +1 on the far sides centres those handles on left+width and top+height.
  const int h = kHandle, x0 = r.left() - h / 2, x1 = r.center().x() - h / 2,
            x2 = r.right() - h / 2 + 1, y0 = r.top() - h / 2, y1 = r.center().y() - h / 2,
            y2 = r.bottom() - h / 2 + 1;
  return {QRect(x0, y0, h, h), QRect(x1, y0, h, h), QRect(x2, y0, h, h), QRect(x2, y1, h, h),
          QRect(x2, y2, h, h), QRect(x1, y2, h, h), QRect(x0, y2, h, h), QRect(x0, y1, h, h)};
}

// Which edges a handle moves: left, top, right, bottom.
struct Edges {
  bool left, top, right, bottom;
};
// Indexed by handle number in handlesOf's order: a corner moves two edges, an edge middle moves
// one.
constexpr Edges kEdges[8] = {{true, true, false, false}, {false, true, false, false},
                             {false, true, true, false}, {false, false, true, false},
                             {false, false, true, true}, {false, false, false, true},
                             {true, false, false, true}, {true, false, false, false}};

Qt::CursorShape cursorOf(int handle) {
  // 0 and 4 are the top-left and bottom-right corners, 2 and 6 the other two, 1 and 5 the top and
  // bottom middles; the side middles 3 and 7 fall to the default.
  switch (handle) {
  case 0:
  case 4:
    return Qt::SizeFDiagCursor;
  case 2:
  case 6:
    return Qt::SizeBDiagCursor;
  case 1:
  case 5:
    return Qt::SizeVerCursor;
  default:
    return Qt::SizeHorCursor;
  }
}

} // namespace

int roundToGrid(int value, int step) {
  if (step <= 1)
    return value;
  // floor, not truncation, so negative values round the same way. For step 8: 13 gives q 1, r 5,
  // and 10 >= 8 makes 16; 12 (r 4) also gives 16, a half rounding up; -3 gives q -1, r 5, so 0.
  const int q = int(std::floor(double(value) / step));
  const int r = value - q * step;
  return (2 * r >= step ? q + 1 : q) * step;
}

bool isContainer(const QWidget *widget) {
  // A class with a published DataBinding property is never a container, even when it is a group
  // box or panel.
  if (!widget || vcl::HasPublishedProperty(widget, QStringLiteral("DataBinding")))
    return false;
  if (qobject_cast<const QGroupBox *>(widget) || widget->inherits("vcl::TPanel"))
    return true;
  const char *name = widget->metaObject()->className();
  // Exact class-name match, so a subclass of QWidget or QFrame is not a container.
  return qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0;
}

// ---- the overlay ------------------------------------------------------------------

class DesignOverlay : public QWidget {
public:
  DesignOverlay(FormDesigner *designer, QWidget *root) : QWidget(root), d_(designer) {
    // The qt_ prefix keeps the overlay out of isDesignable. No system background lets the controls
    // show through, and mouse tracking lets the cursor change over handles with no button down.
    // The root's event filter keeps the overlay at the root's size.
    setObjectName(QStringLiteral("qt_designoverlay"));
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setGeometry(root->rect());
    root->installEventFilter(this);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == parent()) {
      if (event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
      else if (event->type() == QEvent::ChildAdded)
        raise(); // new controls stay under the overlay
    }
    // Never consumes the event, so the root still handles its own resizes and children.
    return false;
  }

  bool event(QEvent *event) override {
    // Tab and Backtab go to the designer, not to the focus chain.
    if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        keyPressEvent(key);
        return true;
      }
    }
    return QWidget::event(event);
  }

  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    const int step = d_->gridStep();
    // Grid dots are drawn only for steps of 4 or more.
    if (step >= 4) {
      p.setPen(QColor(0, 0, 0, 70));
      for (int y = 0; y < height(); y += step)
        for (int x = 0; x < width(); x += step)
          p.drawPoint(x, y);
    }
    const QList<QWidget *> selected = d_->selection();
    for (QWidget *w : selected) {
      const QRect r = d_->rectOnRoot(w);
      // Locked controls get hollow handles. A lone selection gets black handles and a multiple one
      // gray, so the look shows whether handles can be dragged.
      const bool locked = d_->isLocked(w);
      const bool single = selected.size() == 1;
      p.setPen(locked ? Qt::gray : Qt::black);
      p.setBrush(locked ? QBrush(Qt::white) : QBrush(single ? Qt::black : Qt::gray));
      for (const QRect &h : handlesOf(r))
        p.drawRect(h.adjusted(0, 0, -1, -1));
    }
    if (banding_) {
      p.setPen(QPen(Qt::black, 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(bandStart_, bandEnd_).normalized());
    }
  }

  int handleAt(QPoint pos) const {
    const QList<QWidget *> selected = d_->selection();
    // Handles are live only for a single, unlocked selected control; each hit area is one pixel
    // wider than the drawn square.
    if (selected.size() != 1 || d_->isLocked(selected.first()))
      return -1;
    const auto hs = handlesOf(d_->rectOnRoot(selected.first()));
    for (int i = 0; i < 8; ++i)
      if (hs[size_t(i)].adjusted(-1, -1, 1, 1).contains(pos))
        return i;
    return -1;
  }

  void mousePressEvent(QMouseEvent *e) override {
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
      return;
    const QPoint pos = e->position().toPoint();
    // In placing mode one click makes one control and ends the mode; placing stops before the
    // control is made, so placingStopped is emitted even if making it throws.
    if (!d_->placing_.isEmpty()) {
      const QString className = d_->placing_;
      d_->stopPlacing();
      QWidget *container = d_->containerAt(pos);
      vcl::guarded(
          [&] { d_->placeControl(className, container, d_->toContainer(container, pos)); });
      return;
    }
    press_ = pos;
    moved_ = false;
    handle_ = handleAt(pos);
    if (handle_ >= 0) {
      // A handle grab resizes only that one control, from its geometry at the press.
      start_ = {{d_->currentControl(), d_->currentControl()->geometry()}};
      return;
    }
    QWidget *hit = d_->controlAt(pos);
    // Ctrl draws a band also on a container's free space.
    if (e->modifiers() & Qt::ControlModifier) {
      startBand(pos);
      return;
    }
    if (e->modifiers() & Qt::ShiftModifier) {
      if (hit)
        d_->select(hit, true);
      else
        startBand(pos);
      return;
    }
    if (!hit) {
      d_->clearSelection();
      startBand(pos);
      return;
    }
    // Clicking an already selected control only makes it current, so the whole group can be
    // dragged.
    if (!d_->selection().contains(hit))
      d_->select(hit);
    else if (d_->current_ != hit) {
      d_->current_ = hit;
      emit d_->selectionChanged();
    }
    // Only unlocked controls are recorded, so a drag leaves locked ones in place.
    start_.clear();
    for (QWidget *w : d_->selection())
      if (!d_->isLocked(w))
        start_.append({w, w->geometry()});
  }

  void mouseMoveEvent(QMouseEvent *e) override {
    const QPoint pos = e->position().toPoint();
    // With no button down the move only sets the cursor for a handle under it.
    if (!(e->buttons() & Qt::LeftButton)) {
      const int h = handleAt(pos);
      setCursor(h >= 0 ? cursorOf(h) : Qt::ArrowCursor);
      return;
    }
    if (banding_) {
      bandEnd_ = pos;
      update();
      return;
    }
    const QPoint delta = pos - press_;
    // A drag needs two pixels of Manhattan distance, so a plain click never nudges a control.
    if (!moved_ && delta.manhattanLength() < 2)
      return;
    moved_ = true;
    // Each step starts from the geometry saved at the press plus the whole delta, not the last
    // step, so no error builds up. A QPointer that went null is skipped.
    for (const auto &[w, g] : start_) {
      if (!w)
        continue;
      releaseFromLayout(w);
      if (handle_ < 0) {
        w->move(g.topLeft() + delta);
        continue;
      }
      const Edges &edges = kEdges[handle_];
      // Edges are clamped so the rectangle never turns inside out. Dragging the left handle 150
      // pixels right on a control spanning 10..109 gives l = min(160, 109), so 109 and width 1.
      int l = g.left(), t = g.top(), r = g.right(), b = g.bottom();
      if (edges.left)
        l = std::min(l + delta.x(), r);
      if (edges.top)
        t = std::min(t + delta.y(), b);
      if (edges.right)
        r = std::max(r + delta.x(), l);
      if (edges.bottom)
        b = std::max(b + delta.y(), t);
      w->setGeometry(QRect(QPoint(l, t), QPoint(r, b)));
    }
    update();
  }

  void mouseReleaseEvent(QMouseEvent *e) override {
    if (e->button() != Qt::LeftButton)
      return;
    if (banding_) {
      banding_ = false;
      finishBand(e->modifiers() & Qt::ShiftModifier);
      update();
      return;
    }
    // One controlChanged per control whose geometry changed is emitted at release, not during the
    // drag. A handle drag or a size change counts as Sized, anything else as Moved.
    if (moved_)
      for (const auto &[w, g] : start_)
        if (w && w->geometry() != g)
          emit d_->controlChanged(w, handle_ >= 0 || w->size() != g.size() ? Change::Sized
                                                                           : Change::Moved);
    start_.clear();
    moved_ = false;
    handle_ = -1;
    update();
  }

  void keyPressEvent(QKeyEvent *e) override {
    const QList<QWidget *> selected = d_->selection();
    // The keypad flag is dropped so arrow keys on the keypad act the same.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    int dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left:
      dx = -1;
      break;
    case Qt::Key_Right:
      dx = 1;
      break;
    case Qt::Key_Up:
      dy = -1;
      break;
    case Qt::Key_Down:
      dy = 1;
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const QList<QWidget *> all = d_->controls();
      if (all.isEmpty())
        return;
      // Cycles through controls() in its walk order and wraps; a current control not in the list
      // restarts at the first. With 5 controls at index 0, going back picks (0+4)%5 = 4.
      const bool back = e->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
      const int at = int(all.indexOf(d_->currentControl()));
      const int n = int(all.size());
      d_->select(all.at(at < 0 ? 0 : (at + (back ? n - 1 : 1)) % n));
      return;
    }
    case Qt::Key_Escape:
      // Escape climbs to the parent when that parent is designable; on a top-level control it
      // clears the selection.
      if (QWidget *c = d_->currentControl(); c && d_->isDesignable(c->parentWidget()))
        d_->select(c->parentWidget());
      else
        d_->clearSelection();
      return;
    default:
      // Keys the overlay does not use are passed on through keyDown.
      emit d_->keyDown(e->key(), mods);
      return;
    }
    if (selected.isEmpty())
      return;
    // Shift resizes by one pixel with a minimum of 1, Ctrl moves by the grid step and a plain
    // arrow moves one pixel; locked controls are left unchanged by moveControl and resizeControl.
    for (QWidget *w : selected) {
      if (mods & Qt::ShiftModifier)
        d_->resizeControl(w, QSize(std::max(1, w->width() + dx), std::max(1, w->height() + dy)));
      else {
        const int step = (mods & Qt::ControlModifier) ? d_->gridStep() : 1;
        d_->moveControl(w, w->pos() + QPoint(dx * step, dy * step));
      }
    }
  }

  void dragEnterEvent(QDragEnterEvent *e) override {
    // A drag is accepted only when an acceptsDrop callback is set and returns true for the data.
    if (d_->acceptsDrop && d_->acceptsDrop(e->mimeData()))
      e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent *e) override {
    if (d_->acceptsDrop && d_->acceptsDrop(e->mimeData()))
      e->acceptProposedAction();
  }
  void dropEvent(QDropEvent *e) override {
    // dropped itself does nothing when no drop callback is set.
    d_->dropped(e->mimeData(), e->position().toPoint());
    e->acceptProposedAction();
  }

private:
  void startBand(QPoint pos) {
    banding_ = true;
    bandStart_ = bandEnd_ = pos;
    // The band's container is fixed at the press, so only that container's children can be chosen.
    bandParent_ = d_->containerAt(pos);
  }
  // Selects the controls of the container the band started on that it touches.
  void finishBand(bool add) {
    const QRect band = QRect(bandStart_, bandEnd_).normalized();
    // Band and press share these points, so a plain click on empty space ends here with the
    // selection it already cleared.
    if (band.width() <= 2 && band.height() <= 2)
      return; // a click, not a band
    // Shift keeps the current selection and adds to it. A control is chosen on any overlap with
    // the band, not only when wholly inside, and only when visible and a direct child of the
    // band's container.
    QList<QWidget *> chosen = add ? d_->selection() : QList<QWidget *>();
    for (QWidget *w : d_->controls())
      if (w->parentWidget() == bandParent_ && !w->isHidden() &&
          d_->rectOnRoot(w).intersects(band) && !chosen.contains(w))
        chosen.append(w);
    d_->setSelection(chosen);
  }

  FormDesigner *d_;
  QPoint press_;
  bool moved_ = false;
  int handle_ = -1;
  // The controls being dragged, each with its geometry at the press.
  QList<std::pair<QPointer<QWidget>, QRect>> start_;
  bool banding_ = false;
  QPoint bandStart_, bandEnd_;
  QPointer<QWidget> bandParent_;
};

// ---- the designer -----------------------------------------------------------------

FormDesigner::FormDesigner(QWidget *form, QObject *parent)
    : QObject(parent), form_(form), root_(form) {
  setObjectName(QStringLiteral("FormDesigner"));
}

// Removing the overlay also empties the selection and emits selectionChanged.
FormDesigner::~FormDesigner() { setActive(false); }

void FormDesigner::setRoot(QWidget *root) {
  const bool was = active();
  setActive(false);
  // A null root falls back to the form. Switching off and on again moves the overlay to the new
  // root, and the selection is cleared on the way.
  root_ = root ? root : form_.data();
  setActive(was);
}

QWidget *FormDesigner::overlay() const { return overlay_; }

void FormDesigner::setActive(bool on) {
  if (on == active())
    return;
  if (on) {
    // Without a root, switching on does nothing.
    if (!root_)
      return;
    overlay_ = new DesignOverlay(this, root_);
    return;
  }
  // Placing is stopped first so placingStopped still reaches listeners. The overlay is deleted
  // before the selection is emptied.
  stopPlacing();
  delete overlay_.data();
  selection_.clear();
  current_ = nullptr;
  emit selectionChanged();
}

QRect FormDesigner::rectOnRoot(const QWidget *control) const {
  if (!control || !root_)
    return {};
  // The control's rectangle in root coordinates, mapped through all its ancestors; a null control
  // gives an empty rect.
  return QRect(control->mapTo(root_, QPoint(0, 0)), control->size());
}

bool FormDesigner::isDesignable(const QWidget *widget) const {
  // Designable means a named widget, with no qt_ prefix, that is not a window, the root or the
  // overlay.
  if (!widget || !root_ || widget == root_ || widget == overlay_ || widget->isWindow())
    return false;
  const QString name = widget->objectName();
  if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
    return false;
  const QWidget *parent = widget->parentWidget();
  // The check recurses up the parents, so every ancestor up to the root must be a designable
  // container. A button in a named group box on the root qualifies; a button in any other widget
  // class does not.
  return parent == root_ || (isContainer(parent) && isDesignable(parent));
}

QWidget *FormDesigner::controlAt(QPoint rootPos) const {
  QWidget *found = nullptr;
  QWidget *container = root_;
  QPoint local = rootPos;
  while (container) {
    QWidget *hit = nullptr;
    const QObjectList kids = container->children();
    // Children are scanned last first, from the top of the stacking order down, so the visible
    // control wins. The search then descends into a hit container, and the deepest hit is
    // returned, or null for empty space.
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
      auto *w = qobject_cast<QWidget *>(*it);
      if (w && !w->isHidden() && isDesignable(w) && w->geometry().contains(local)) {
        hit = w;
        break;
      }
    }
    if (!hit)
      break;
    found = hit;
    if (!isContainer(hit))
      break;
    local -= hit->pos();
    container = hit;
  }
  return found;
}

QWidget *FormDesigner::containerAt(QPoint rootPos) const {
  QWidget *w = controlAt(rootPos);
  while (w && !isContainer(w))
    w = w->parentWidget();
  // Falls back to the root when no designable container is under the point.
  return w && isDesignable(w) ? w : root_.data();
}

QPoint FormDesigner::toContainer(const QWidget *container, QPoint rootPos) const {
  return container == root_ ? rootPos : container->mapFrom(root_, rootPos);
}

// Walks depth first, each container before its own children, and the Tab key follows this order.
QList<QWidget *> FormDesigner::controls() const {
  QList<QWidget *> out;
  std::function<void(QWidget *)> walk = [&](QWidget *container) {
    for (QObject *child : container->children()) {
      auto *w = qobject_cast<QWidget *>(child);
      if (!isDesignable(w))
        continue;
      out.append(w);
      if (isContainer(w))
        walk(w);
    }
  };
  if (root_)
    walk(root_);
  return out;
}

void FormDesigner::pruneSelection() {
  // Drops entries whose widgets were destroyed.
  selection_.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
}

QList<QWidget *> FormDesigner::selection() const {
  QList<QWidget *> out;
  for (const QPointer<QWidget> &w : selection_)
    if (w)
      out.append(w);
  return out;
}

void FormDesigner::select(QWidget *control, bool add) {
  pruneSelection();
  if (!control) {
    clearSelection();
    return;
  }
  // With add, a control already selected is removed again and the last remaining one becomes
  // current. A null control clears the whole selection.
  if (add && selection_.contains(control)) {
    selection_.removeAll(control);
    current_ = selection_.isEmpty() ? nullptr : selection_.last().data();
  } else {
    if (!add)
      selection_.clear();
    selection_.append(control);
    current_ = control;
  }
  updateHandles();
  emit selectionChanged();
}

void FormDesigner::setSelection(const QList<QWidget *> &controls) {
  selection_.clear();
  // Duplicates and nulls are skipped; the last control becomes current.
  for (QWidget *w : controls)
    if (w && !selection_.contains(w))
      selection_.append(w);
  current_ = selection_.isEmpty() ? nullptr : selection_.last().data();
  updateHandles();
  emit selectionChanged();
}

void FormDesigner::clearSelection() { setSelection({}); }

void FormDesigner::selectAll() { setSelection(controls()); }

void FormDesigner::updateHandles() {
  if (overlay_)
    overlay_->update();
}

// Locks go by object name, compared case-insensitively, so they follow a name rather than a
// widget.
void FormDesigner::setLockedNames(const QStringList &names) {
  locked_ = names;
  updateHandles();
}

void FormDesigner::lock(QWidget *control, bool on) {
  if (!control)
    return;
  const QString name = control->objectName();
  // Locking a name already locked adds no duplicate; unlocking removes every case variant of the
  // name.
  if (on && !isLocked(control))
    locked_.append(name);
  else if (!on)
    locked_.removeIf([&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
  updateHandles();
}

bool FormDesigner::isLocked(const QWidget *control) const {
  return control && locked_.contains(control->objectName(), Qt::CaseInsensitive);
}

void FormDesigner::alignToGrid(QWidget *control) {
  if (!control)
    return;
  moveControl(control,
              QPoint(roundToGrid(control->x(), gridStep_), roundToGrid(control->y(), gridStep_)));
}

void FormDesigner::moveControl(QWidget *control, QPoint topLeft) {
  // Null, locked or unmoved controls return with no signal.
  if (!control || isLocked(control) || control->pos() == topLeft)
    return;
  releaseFromLayout(control);
  control->move(topLeft);
  updateHandles();
  emit controlChanged(control, Change::Moved);
}

void FormDesigner::resizeControl(QWidget *control, QSize size) {
  if (!control || isLocked(control) || control->size() == size)
    return;
  releaseFromLayout(control);
  control->resize(size);
  updateHandles();
  emit controlChanged(control, Change::Sized);
}

void FormDesigner::deleteControl(QWidget *control) {
  if (!control)
    return;
  // The children go first, so each is reported.
  const QList<QWidget *> inner = control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  for (QWidget *child : inner)
    if (isDesignable(child))
      deleteControl(child);
  selection_.removeAll(control);
  if (current_ == control)
    current_ = selection_.isEmpty() ? nullptr : selection_.last().data();
  emit controlChanged(control, Change::Deleted);
  delete control;
  updateHandles();
  emit selectionChanged();
}

void FormDesigner::applySize(SizeMode widthMode, int width, SizeMode heightMode, int height) {
  const QList<QWidget *> selected = selection();
  if (selected.isEmpty())
    return;
  // The extremes are taken before any resize, so every control compares against the original
  // sizes. Widths 40, 60 and 75 with Largest all become 75.
  int minW = INT_MAX, maxW = 0, minH = INT_MAX, maxH = 0;
  for (QWidget *w : selected) {
    minW = std::min(minW, w->width());
    maxW = std::max(maxW, w->width());
    minH = std::min(minH, w->height());
    maxH = std::max(maxH, w->height());
  }
  auto pick = [](SizeMode mode, int own, int smallest, int largest, int value) {
    switch (mode) {
    case SizeMode::Smallest:
      return smallest;
    case SizeMode::Largest:
      return largest;
    case SizeMode::Value:
      // A typed value is at least 1; the default case keeps the control's own size.
      return std::max(1, value);
    default:
      return own;
    }
  };
  for (QWidget *w : selected)
    resizeControl(w, QSize(pick(widthMode, w->width(), minW, maxW, width),
                           pick(heightMode, w->height(), minH, maxH, height)));
}

void FormDesigner::sizeDialog() {
  if (selection().isEmpty())
    return;
  QDialog dialog(qobject_cast<QWidget *>(root_ ? root_->window() : nullptr));
  dialog.setWindowTitle(QStringLiteral("Size"));
  auto *layout = new QHBoxLayout;
  struct Column {
    QButtonGroup *group;
    QSpinBox *value;
  };
  auto column = [&](const QString &title, int current) {
    auto *box = new QGroupBox(title, &dialog);
    auto *v = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    const QStringList texts = {QStringLiteral("No change"), QStringLiteral("Shrink to smallest"),
                               QStringLiteral("Grow to largest"), title + QLatin1Char(':')};
    for (int i = 0; i < texts.size(); ++i) {
      auto *r = new QRadioButton(texts.at(i), box);
      group->addButton(r, i);
      v->addWidget(r);
    }
    group->button(0)->setChecked(true);
    auto *spin = new QSpinBox(box);
    spin->setRange(1, 9999);
    spin->setValue(current);
    v->addWidget(spin);
    layout->addWidget(box);
    return Column{group, spin};
  };
  const Column w = column(QStringLiteral("Width"), currentControl()->width());
  const Column h = column(QStringLiteral("Height"), currentControl()->height());
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto *outer = new QVBoxLayout(&dialog);
  outer->addLayout(layout);
  outer->addWidget(buttons);
  if (vcl::execFormAsPrompt(dialog, QStringLiteral("TSizeDialog")) != QDialog::Accepted)
    return;
  // The radio ids 0 to 3 are cast straight to SizeMode, so their order must match that enum's
  // values.
  applySize(SizeMode(w.group->checkedId()), w.value->value(), SizeMode(h.group->checkedId()),
            h.value->value());
}

QList<QWidget *> FormDesigner::tabOrderControls() const {
  // Lists the current control's siblings, or the root's children when nothing is current, that
  // take tab focus.
  QWidget *parent = currentControl() ? currentControl()->parentWidget() : root_.data();
  QList<QWidget *> out;
  if (!parent)
    return out;
  for (QObject *child : parent->children())
    if (auto *w = qobject_cast<QWidget *>(child); isDesignable(w) && tabOrderOf(w) >= 0)
      out.append(w);
  // A stable sort keeps child order between equal tab orders.
  std::stable_sort(out.begin(), out.end(),
                   [](QWidget *a, QWidget *b) { return tabOrderOf(a) < tabOrderOf(b); });
  return out;
}

void FormDesigner::applyTabOrder(const QList<QWidget *> &order) {
  for (int i = 0; i < order.size(); ++i) {
    // A control already at its index with an explicit TabOrder is skipped. An implied position is
    // written out as an explicit one, and each write emits Changed.
    if (tabOrderOf(order.at(i)) == i && order.at(i)->property("TabOrder").isValid())
      continue;
    vcl::SetTabOrder(order.at(i), i);
    emit controlChanged(order.at(i), Change::Changed);
  }
}

void FormDesigner::tabOrderDialog() {
  const QList<QWidget *> controls = tabOrderControls();
  if (controls.isEmpty())
    return;
  QDialog dialog(qobject_cast<QWidget *>(root_ ? root_->window() : nullptr));
  dialog.setWindowTitle(QStringLiteral("Edit Tab Order"));
  auto *list = new QListWidget(&dialog);
  for (QWidget *w : controls) {
    auto *item =
        new QListWidgetItem(w->objectName() + QStringLiteral(": ") + vcl::ClassNameOf(w), list);
    // Each row carries its widget, so the reordered rows give the new order back.
    item->setData(Qt::UserRole, QVariant::fromValue<QObject *>(w));
  }
  list->setCurrentRow(0);
  // Moves the current row one place up or down; nothing happens at either end of the list.
  auto shift = [list](int by) {
    const int row = list->currentRow();
    if (row < 0 || row + by < 0 || row + by >= list->count())
      return;
    QListWidgetItem *item = list->takeItem(row);
    list->insertItem(row + by, item);
    list->setCurrentRow(row + by);
  };
  auto *up = new QPushButton(QStringLiteral("Up"), &dialog);
  auto *down = new QPushButton(QStringLiteral("Down"), &dialog);
  connect(up, &QPushButton::clicked, &dialog, [shift] { shift(-1); });
  connect(down, &QPushButton::clicked, &dialog, [shift] { shift(1); });
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto *grid = new QGridLayout(&dialog);
  grid->addWidget(list, 0, 0, 3, 1);
  grid->addWidget(up, 0, 1);
  grid->addWidget(down, 1, 1);
  grid->addWidget(buttons, 3, 0, 1, 2);
  if (vcl::execFormAsPrompt(dialog, QStringLiteral("TTabOrderDialog")) != QDialog::Accepted)
    return;
  QList<QWidget *> order;
  for (int i = 0; i < list->count(); ++i)
    if (auto *w = qobject_cast<QWidget *>(list->item(i)->data(Qt::UserRole).value<QObject *>()))
      order.append(w);
  applyTabOrder(order);
}

// ---- clipboard ----------------------------------------------------------------------

QString FormDesigner::clipboardFormat() { return QStringLiteral("application/x-santral-controls"); }

QMimeData *FormDesigner::selectionRecords() const {
  QJsonArray records;
  const QList<QWidget *> selected = selection();
  // Each container's designable children follow it in the array, so a paste meets every parent
  // before its children. Tab order is not stored.
  std::function<void(const QWidget *)> add = [&](const QWidget *w) {
    const ControlRecord r = ControlRecord::of(w);
    QJsonObject o{{"name", r.name},     {"class", r.className}, {"parent", r.parent},
                  {"left", r.left},     {"top", r.top},         {"width", r.width},
                  {"height", r.height}, {"visible", r.visible}};
    if (!r.caption.isNull())
      o.insert(QStringLiteral("caption"), r.caption.toString());
    records.append(o);
    if (isContainer(w))
      for (QObject *child : w->children())
        if (auto *c = qobject_cast<QWidget *>(child); isDesignable(c))
          add(c);
  };
  for (QWidget *w : selected)
    add(w);
  auto *mime = new QMimeData;
  mime->setData(clipboardFormat(), QJsonDocument(records).toJson(QJsonDocument::Compact));
  QStringList names;
  for (QWidget *w : selected)
    names.append(w->objectName());
  // Also puts the selected names, one per line, as plain text.
  mime->setText(names.join(QLatin1Char('\n')));
  return mime;
}

void FormDesigner::copy() {
  if (!selection().isEmpty())
    QApplication::clipboard()->setMimeData(selectionRecords());
}

void FormDesigner::cut() {
  if (selection().isEmpty())
    return;
  copy();
  // A control inside a cut container goes with it.
  const QList<QPointer<QWidget>> selected = selection_;
  for (const QPointer<QWidget> &w : selected)
    if (w)
      deleteControl(w);
}

QList<QWidget *> FormDesigner::paste() {
  return pasteRecords(QApplication::clipboard()->mimeData());
}

QList<QWidget *> FormDesigner::pasteRecords(const QMimeData *data) {
  QList<QWidget *> made;
  if (!data || !data->hasFormat(clipboardFormat()) || !root_)
    return made;
  // The paste goes into the current control when it is a container, otherwise onto the root.
  QWidget *target =
      currentControl() && isContainer(currentControl()) ? currentControl() : root_.data();
  // Data that is not a JSON array yields no records and nothing is made.
  const QJsonArray records = QJsonDocument::fromJson(data->data(clipboardFormat())).array();
  // The records' own names, to put copied children on their copied parents.
  QHash<QString, QWidget *> byOldName;
  for (const QJsonValue &v : records) {
    const QJsonObject o = v.toObject();
    const QString oldParent = o.value(QStringLiteral("parent")).toString();
    // Keys are case-folded old names; a record whose parent was not made lands on the target and
    // counts as a top record. With grid step 8, a top record stored at left 16, top 24 lands at
    // 24, 32.
    QWidget *parent = byOldName.value(oldParent.toCaseFolded(), target);
    const bool top = parent == target;
    // Top records land one grid step off their old place.
    const QPoint at(o.value(QStringLiteral("left")).toInt() + (top ? gridStep_ : 0),
                    o.value(QStringLiteral("top")).toInt() + (top ? gridStep_ : 0));
    // Controls of classes the registry cannot make are left out.
    const QString className = o.value(QStringLiteral("class")).toString();
    if (!vcl::ClassRegistry::instance().contains(className))
      continue;
    // The new control gets a fresh unique name, so byOldName is the only link to the copied
    // parent.
    QWidget *w = placeControl(className, parent, at);
    w->resize(o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt());
    if (o.contains(QStringLiteral("caption")) && hasCaption(w))
      setCaption(w, o.value(QStringLiteral("caption")).toString());
    // A record with no visible entry is shown.
    w->setVisible(o.value(QStringLiteral("visible")).toBool(true));
    byOldName.insert(o.value(QStringLiteral("name")).toString().toCaseFolded(), w);
    if (top)
      made.append(w);
  }
  // The final selection holds only the top records, replacing the single control each placeControl
  // selected.
  if (!made.isEmpty())
    setSelection(made);
  return made;
}

// ---- placing ------------------------------------------------------------------------

void FormDesigner::startPlacing(const QString &className) {
  placing_ = className;
  if (overlay_)
    overlay_->setCursor(className.isEmpty() ? Qt::ArrowCursor : Qt::CrossCursor);
}

void FormDesigner::stopPlacing() {
  const bool was = !placing_.isEmpty();
  placing_.clear();
  if (overlay_)
    overlay_->setCursor(Qt::ArrowCursor);
  // placingStopped is emitted only when placing was on.
  if (was)
    emit placingStopped();
}

QString FormDesigner::uniqueName(const QString &className) const {
  // Drops the class name's first character and appends the first number not already on the form: a
  // class "TButton" gives "Button1", then "Button2". After 32768 tries the result is empty.
  const QString stem = className.mid(1);
  for (int n = 1; n <= 32768; ++n) {
    const QString name = stem + QString::number(n);
    if (!vcl::FindComponent(form_, name))
      return name;
  }
  return {};
}

QWidget *FormDesigner::placeControl(const QString &className, QWidget *parent, QPoint pos) {
  if (!parent)
    parent = root_;
  QObject *made = vcl::ClassRegistry::instance().create(className, parent);
  auto *w = qobject_cast<QWidget *>(made);
  // An object that is not a widget is deleted before the exception, so nothing is left on the
  // parent.
  if (!w) {
    delete made;
    throw vcl::Exception(QStringLiteral("'%1' is not a control class").arg(className));
  }
  w->setParent(parent);
  // The name is set first, so a captioned control shows its own name as its caption.
  w->setObjectName(uniqueName(className));
  if (hasCaption(w))
    setCaption(w, w->objectName());
  QSize size = w->sizeHint();
  // A control without a usable size hint gets 75 by 25.
  if (!size.isValid() || size.isEmpty())
    size = QSize(75, 25);
  w->setGeometry(QRect(pos, size));
  w->show();
  if (overlay_)
    overlay_->raise();
  // Added is emitted before the control is selected.
  emit controlChanged(w, Change::Added);
  select(w);
  return w;
}

void FormDesigner::dropped(const QMimeData *data, QPoint rootPos) {
  if (!drop)
    return;
  QWidget *target = containerAt(rootPos);
  // The drop callback makes the controls; the designer then reports each one as Added and selects
  // them all.
  const QList<QWidget *> made = drop(data, target, toContainer(target, rootPos));
  if (overlay_)
    overlay_->raise();
  for (QWidget *w : made)
    emit controlChanged(w, Change::Added);
  if (!made.isEmpty())
    setSelection(made);
}

} // namespace designer
