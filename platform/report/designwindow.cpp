/*
 * Edits a report design on screen. DesignCanvas paints one page's bands stacked top to bottom with
 * their objects, hit-tests clicks, and turns drags into changes of object geometry or band height,
 * reporting them through the selectionChanged and edited signals. DesignWindow keeps its own
 * design_ and builds the toolbars, the property form, the data tree and the variable table, then
 * writes form edits back into the selected band or object. While it fills the form itself,
 * filling_ makes the edit handlers return early. Only the first page is edited, and design_
 * reaches the report when saving or, for the duration of a preview, when previewing.
 */
#include "platform/report/designwindow.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/designxml.h"
#include "platform/report/report.h"
#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace report {

namespace {

// Description and pattern pairs separated by '|', handed to the vcl file dialogs for opening and
// saving designs.
const QString kFilter =
    QStringLiteral("Rapor Tasarımları|*.fr3;*.FR3;*.xml;*.XML|Tüm Dosyalar|*.*");

// The place of a band kind among the bands of a page.
int kindRank(BandKind kind) {
  // addBand inserts a new band after the last one whose rank is not higher than its own. Group
  // headers come after column headers and before the data bands; group footers come after the data
  // bands and before the band footers.
  switch (kind) {
  case BandKind::ReportTitle:
    return 0;
  case BandKind::PageHeader:
    return 1;
  case BandKind::Header:
    return 2;
  case BandKind::GroupHeader:
    return 3;
  case BandKind::MasterData:
    return 4;
  case BandKind::DetailData:
    return 5;
  case BandKind::GroupFooter:
    return 6;
  case BandKind::Footer:
    return 7;
  case BandKind::PageFooter:
    return 8;
  }
  // A value outside the enum ranks like MasterData.
  return 4;
}

// Rows of the property form: the band's, then the object's name and
// geometry, then the memo's.
constexpr int kFirstObjectRow = 7;
// These indices follow the addRow order in buildProperties. Rows 0–6 hold the band's seven
// editors, 7 the object name, 8 its geometry, and 9–14 the memo's text, font, font style,
// alignment, wrap and frame, and format; row 15 is the picture button. Adding or moving a row
// means changing these numbers.
constexpr int kFirstMemoRow = 9;
constexpr int kPictureRow = 15; // after the memo's rows

// The order of the band menu, which is also the rank order of kindRank.
const QList<BandKind> kBandKinds = {
    BandKind::ReportTitle, BandKind::PageHeader, BandKind::Header,
    BandKind::GroupHeader, BandKind::MasterData, BandKind::DetailData,
    BandKind::GroupFooter, BandKind::Footer,     BandKind::PageFooter};

// Apart from its name, the page keeps Page's defaults: A4 portrait with 10 mm margins.
Page emptyPage() {
  Page page;
  page.name = QStringLiteral("Page1");
  return page;
}

// The kinds whose dataBand field names the data band they belong to.
bool usesDataBand(BandKind kind) {
  return kind == BandKind::Header || kind == BandKind::Footer || kind == BandKind::GroupHeader ||
         kind == BandKind::GroupFooter;
}

QString objectKindName(ObjectKind kind) {
  switch (kind) {
  case ObjectKind::Memo:
    return QStringLiteral("Memo");
  case ObjectKind::Picture:
    return QStringLiteral("Picture");
  case ObjectKind::Line:
    return QStringLiteral("Line");
  }
  return QStringLiteral("Memo");
}

// Values run from 0 to max with the given number of decimals.
QDoubleSpinBox *spin(QWidget *parent, double max, int decimals = 0) {
  auto *s = new QDoubleSpinBox(parent);
  s->setRange(0, max);
  s->setDecimals(decimals);
  return s;
}

} // namespace

// ---- DesignCanvas ---------------------------------------------------------------------

DesignCanvas::DesignCanvas(QWidget *parent) : QWidget(parent) {
  // Strong focus lets the Delete key reach keyPressEvent after a click. Mouse tracking delivers
  // moves without a pressed button, so the cursor can change over band edges.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x9a, 0x9a, 0x9a));
  setPalette(p);
}

// Clears selection_ without emitting selectionChanged, so callers that need the form refreshed
// call showProperties or setSelection themselves. The resize matters because the canvas sits in a
// scroll area at the size it is given.
void DesignCanvas::setPage(Page *page) {
  page_ = page;
  selection_ = {};
  updateGeometry();
  resize(sizeHint());
  update();
}

void DesignCanvas::setSelection(DesignSelection selection) {
  // An unchanged selection emits no signal, so clicking the selected object again does not refill
  // the property form.
  if (selection == selection_)
    return;
  selection_ = selection;
  update();
  emit selectionChanged();
}

QPoint DesignCanvas::origin() const { return {20, 20}; }

// Height is the top margin plus each band's caption strip, height and following gap, but at least
// the paper height. The extra 40 and 60 px leave room around the paper beside the 20 px origin.
QSize DesignCanvas::sizeHint() const {
  if (!page_)
    return {800, 600};
  const QSizeF paper = page_->paperSizePx();
  int height = static_cast<int>(page_->marginTop * kPxPerMm);
  for (const Band &b : page_->bands)
    height += kCaption + static_cast<int>(b.height) + kGap;
  height = std::max(height, static_cast<int>(paper.height()));
  return {static_cast<int>(paper.width()) + 40, height + 60};
}

QRect DesignCanvas::bandRect(int band) const {
  // An index out of range gives an empty rectangle.
  if (!page_ || band < 0 || band >= static_cast<int>(page_->bands.size()))
    return {};
  const QRectF content = page_->contentRectPx();
  // Bands stack from the top of the printable area. The y of band i skips every earlier band's
  // caption, height and gap, then this band's own caption, so the rectangle returned is the band's
  // body without its caption.
  int y = origin().y() + static_cast<int>(content.top());
  for (int i = 0; i < band; ++i)
    y += kCaption + static_cast<int>(page_->bands[static_cast<size_t>(i)].height) + kGap;
  y += kCaption;
  return QRect(origin().x() + static_cast<int>(content.left()), y,
               static_cast<int>(content.width()),
               static_cast<int>(page_->bands[static_cast<size_t>(band)].height));
}

// Expects valid band and object indices; object geometry is relative to the band's top-left
// corner.
QRect DesignCanvas::objectRect(int band, int object) const {
  const QRect area = bandRect(band);
  const Band &b = page_->bands[static_cast<size_t>(band)];
  const QRectF g = b.objects.at(static_cast<size_t>(object)).geometry;
  return QRectF(area.topLeft() + g.topLeft(), g.size()).toRect();
}

void DesignCanvas::paintEvent(QPaintEvent *event) {
  QWidget::paintEvent(event);
  if (!page_)
    return;
  QPainter painter(this);
  const QSizeF paper = page_->paperSizePx();
  const int bottom = height() - origin().y();
  // The white paper runs down to the canvas height, so it grows past A4 when the bands need more
  // room.
  painter.fillRect(QRect(origin(), QSize(static_cast<int>(paper.width()), bottom - origin().y())),
                   Qt::white);
  const QRectF content = page_->contentRectPx();
  painter.setPen(QPen(QColor(0xc0, 0xc0, 0xff), 1, Qt::DashLine));
  painter.drawRect(QRectF(origin() + content.topLeft(),
                          QSizeF(content.width(), bottom - origin().y() - content.top() * 2)));
  QFont captionFont = font();
  captionFont.setPointSizeF(7.5);
  for (int i = 0; i < static_cast<int>(page_->bands.size()); ++i) {
    const Band &b = page_->bands[static_cast<size_t>(i)];
    const QRect area = bandRect(i);
    const QRect caption(area.left(), area.top() - kCaption, area.width(), kCaption);
    // A band caption is highlighted only when the band itself, not one of its objects, is
    // selected.
    const bool bandSelected = selection_.band == i && selection_.object < 0;
    painter.fillRect(caption, bandSelected ? QColor(0x2d, 0x5c, 0x8a) : QColor(0xe0, 0xe6, 0xee));
    painter.setPen(bandSelected ? Qt::white : QColor(0x30, 0x30, 0x30));
    painter.setFont(captionFont);
    QString label = b.name + QStringLiteral(" (") + bandKindName(b.kind) + ')';
    if (isDataBand(b.kind) && !b.dataset.isEmpty())
      label += QStringLiteral(": ") + b.dataset;
    if (b.kind == BandKind::GroupHeader && !b.condition.isEmpty())
      label += QStringLiteral(": ") + b.condition;
    painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
    painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1, Qt::DotLine));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    for (int o = 0; o < static_cast<int>(b.objects.size()); ++o) {
      const ReportObject &obj = b.objects[static_cast<size_t>(o)];
      const QRect r = objectRect(i, o);
      if (obj.kind == ObjectKind::Line) {
        // A line's pen is at least 1 px wide, so a zero width still shows.
        painter.setPen(QPen(obj.frame.color, std::max(1.0, obj.frame.width)));
        painter.drawLine(r.topLeft(), r.bottomRight());
      } else if (obj.kind == ObjectKind::Picture) {
        if (!obj.picture.isNull())
          painter.drawImage(r, obj.picture);
        painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        painter.drawRect(r);
        if (obj.picture.isNull())
          painter.drawText(r, Qt::AlignCenter, obj.name);
      } else {
        if (obj.fill.isValid())
          painter.fillRect(r, obj.fill);
        QFont f(obj.font.family);
        f.setPointSizeF(obj.font.size);
        f.setBold(obj.font.bold);
        f.setItalic(obj.font.italic);
        f.setUnderline(obj.font.underline);
        painter.setFont(f);
        painter.setPen(obj.font.color);
        // Word wrap and the two alignment enums become Qt text flags.
        int flags = obj.wordWrap ? Qt::TextWordWrap : 0;
        flags |= obj.hAlign == HAlign::Center  ? Qt::AlignHCenter
                 : obj.hAlign == HAlign::Right ? Qt::AlignRight
                                               : Qt::AlignLeft;
        flags |= obj.vAlign == VAlign::Center   ? Qt::AlignVCenter
                 : obj.vAlign == VAlign::Bottom ? Qt::AlignBottom
                                                : Qt::AlignTop;
        painter.drawText(r.adjusted(1, 0, -1, 0), flags, obj.text);
        // Memos without frame lines get a light dotted outline so they can be found and clicked on
        // the canvas.
        painter.setPen(obj.frame.lines ? QPen(obj.frame.color, obj.frame.width)
                                       : QPen(QColor(0xc8, 0xc8, 0xc8), 1, Qt::DotLine));
        painter.drawRect(r);
      }
      // The selected object gets an outline and a filled kHandle-sized square at its bottom-right
      // corner, the grip that mousePressEvent treats as the resize handle.
      if (selection_.band == i && selection_.object == o) {
        painter.setPen(QPen(QColor(0x00, 0x60, 0xd0), 1));
        painter.drawRect(r.adjusted(-1, -1, 0, 0));
        painter.fillRect(
            QRect(r.bottomRight() - QPoint(kHandle - 1, kHandle - 1), QSize(kHandle, kHandle)),
            QColor(0x00, 0x60, 0xd0));
      }
    }
  }
}

void DesignCanvas::mousePressEvent(QMouseEvent *event) {
  setFocus();
  if (!page_ || event->button() != Qt::LeftButton)
    return;
  const QPoint at = event->position().toPoint();
  // The press point, and later the starting geometry or height, are kept because mouseMoveEvent
  // works from the total offset since the press, not step by step.
  pressAt_ = at;
  moved_ = false;
  drag_ = Drag::None;
  // Bands are tested in order. Within a band, objects are tested from last to first so the one
  // painted on top wins, each with 2 px of slack. A press within kHandle + 2 px (Manhattan
  // distance) of an object's bottom-right corner resizes it; elsewhere on the object it moves it.
  // Next, a press within 3 px of the band's bottom edge starts a height drag, and one on the
  // caption or body just selects the band. A press on nothing clears the selection.
  for (int i = 0; i < static_cast<int>(page_->bands.size()); ++i) {
    Band &b = page_->bands[static_cast<size_t>(i)];
    for (int o = static_cast<int>(b.objects.size()) - 1; o >= 0; --o) {
      const QRect r = objectRect(i, o).adjusted(-2, -2, 2, 2);
      if (!r.contains(at))
        continue;
      setSelection({i, o});
      startGeometry_ = b.objects[static_cast<size_t>(o)].geometry;
      const QPoint corner = r.bottomRight();
      drag_ = (corner - at).manhattanLength() <= kHandle + 2 ? Drag::Resize : Drag::Move;
      return;
    }
    const QRect area = bandRect(i);
    if (std::abs(at.y() - area.bottom()) <= 3 && at.x() >= area.left() && at.x() <= area.right()) {
      setSelection({i, -1});
      startHeight_ = b.height;
      drag_ = Drag::BandHeight;
      return;
    }
    if (area.adjusted(0, -kCaption, 0, 0).contains(at)) {
      setSelection({i, -1});
      return;
    }
  }
  setSelection({});
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *event) {
  if (!page_)
    return;
  const QPoint at = event->position().toPoint();
  // Without a drag in progress only the cursor changes: it becomes a vertical-resize cursor within
  // 3 px of any band's bottom edge.
  if (drag_ == Drag::None || !(event->buttons() & Qt::LeftButton)) {
    bool onEdge = false;
    for (int i = 0; i < static_cast<int>(page_->bands.size()) && !onEdge; ++i)
      onEdge = std::abs(at.y() - bandRect(i).bottom()) <= 3;
    setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
    return;
  }
  const QPoint delta = at - pressAt_;
  Band &b = page_->bands[static_cast<size_t>(selection_.band)];
  if (drag_ == Drag::BandHeight) {
    // The band keeps at least 4 px: a 20 px band dragged up 30 px becomes 4 px, not −10.
    b.height = std::max(4.0, startHeight_ + delta.y());
    updateGeometry();
    resize(sizeHint());
  } else {
    QRectF g = startGeometry_;
    // A move stops at the band's left and top edges but not at its right or bottom.
    if (drag_ == Drag::Move)
      g.moveTopLeft(
          QPointF(std::max(0.0, g.left() + delta.x()), std::max(0.0, g.top() + delta.y())));
    else
      g.setSize(
          QSizeF(std::max(4.0, g.width() + delta.x()), std::max(0.0, g.height() + delta.y())));
    // The model changes at once on each move; edited is emitted only on release.
    b.objects[static_cast<size_t>(selection_.object)].geometry = g;
  }
  moved_ = true;
  update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *) {
  // A press that selects without moving the mouse leaves the design unmodified.
  const bool changed = drag_ != Drag::None && moved_;
  drag_ = Drag::None;
  if (changed)
    emit edited();
}

void DesignCanvas::keyPressEvent(QKeyEvent *event) {
  if (page_ && selection_.object >= 0 && event->key() == Qt::Key_Delete) {
    auto &objects = page_->bands[static_cast<size_t>(selection_.band)].objects;
    // After the erase the selection falls back to the band. selectionChanged hides the object rows
    // of the form, and edited marks the design modified.
    objects.erase(objects.begin() + selection_.object);
    selection_.object = -1;
    update();
    emit selectionChanged();
    emit edited();
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- DesignWindow ---------------------------------------------------------------------

DesignWindow::DesignWindow(Report &report, const QString &openDir, const QString &saveDir,
                           QWidget *parent)
    : QDialog(parent), report_(report), design_(report.design()), fileName_(report.fileName()),
      openDir_(openDir), saveDir_(saveDir) {
  setObjectName(QStringLiteral("DesignWindow"));
  // An empty open folder falls back to the folder of the report's file, or to the current
  // directory for a new report. An empty save folder falls back to the open folder.
  const QString folder =
      fileName_.isEmpty() ? QDir::currentPath() : QFileInfo(fileName_).absolutePath();
  if (openDir_.isEmpty())
    openDir_ = folder;
  if (saveDir_.isEmpty())
    saveDir_ = openDir_;
  // currentPage reads the first page, so there must be one.
  if (design_.pages.empty())
    design_.pages.push_back(emptyPage());
  // Controls come first because setPage, showProperties and updateCaption use the canvas and form
  // widgets.
  buildControls();
  canvas_->setPage(currentPage());
  fillDataTree();
  fillVariables();
  showProperties();
  updateCaption();
}

DesignWindow::~DesignWindow() = default;

void DesignWindow::buildControls() {
  auto *outer = new QVBoxLayout(this);
  auto *tools = new QToolBar(this);
  // Each toolbar action gets an object name, text and optional shortcut, and runs its step through
  // vcl::guard.
  auto action = [&](const QString &name, const QString &text, const std::function<void()> &step,
                    const QKeySequence &key = {}) {
    QAction *a = tools->addAction(text);
    a->setObjectName(name);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, vcl::guard([step] { step(); }));
    return a;
  };
  action(QStringLiteral("ANew"), QStringLiteral("Yeni"), [this] { newDesign(); });
  action(
      QStringLiteral("AOpen"), QStringLiteral("Aç"), [this] { openClick(); }, QKeySequence::Open);
  action(
      QStringLiteral("ASave"), QStringLiteral("Kaydet"), [this] { save(); }, QKeySequence::Save);
  action(QStringLiteral("ASaveAs"), QStringLiteral("Farklı Kaydet"), [this] { saveAsClick(); });
  action(QStringLiteral("APreview"), QStringLiteral("Önizleme"), [this] { preview(); });
  tools->addSeparator();
  auto *bandButton = new QToolButton(tools);
  bandButton->setText(QStringLiteral("Bant Ekle"));
  bandButton->setObjectName(QStringLiteral("BBantEkle"));
  bandButton->setPopupMode(QToolButton::InstantPopup);
  auto *bandMenu = new QMenu(bandButton);
  // One menu entry per band kind, in kBandKinds order.
  for (BandKind kind : kBandKinds)
    bandMenu->addAction(bandKindName(kind), this, vcl::guard([this, kind] { addBand(kind); }));
  bandButton->setMenu(bandMenu);
  tools->addWidget(bandButton);
  action(QStringLiteral("ARemoveBand"), QStringLiteral("Bandı Sil"),
         [this] { removeSelectedBand(); });
  tools->addSeparator();
  action(QStringLiteral("AMemo"), QStringLiteral("Metin"), [this] { addObject(ObjectKind::Memo); });
  action(QStringLiteral("APicture"), QStringLiteral("Resim"),
         [this] { addObject(ObjectKind::Picture); });
  action(QStringLiteral("ALine"), QStringLiteral("Çizgi"), [this] { addObject(ObjectKind::Line); });
  action(QStringLiteral("ARemoveObject"), QStringLiteral("Nesneyi Sil"),
         [this] { removeSelectedObject(); });
  outer->addWidget(tools);
  // The page's settings on a bar of their own.
  tools = new QToolBar(this);
  tools->addWidget(new QLabel(QStringLiteral(" Sayfa: "), tools));
  orientation_ = new QComboBox(tools);
  orientation_->setObjectName(QStringLiteral("orientation"));
  orientation_->addItems({QStringLiteral("Dikey"), QStringLiteral("Yatay")});
  tools->addWidget(orientation_);
  const QStringList marginNames = {QStringLiteral("Sol"), QStringLiteral("Üst"),
                                   QStringLiteral("Sağ"), QStringLiteral("Alt")};
  // margins_ is in left, top, right, bottom order, the same order setMargins takes and
  // showProperties fills. Each spin box runs from 0 to 100 mm with one decimal.
  for (int i = 0; i < 4; ++i) {
    tools->addWidget(
        new QLabel(QStringLiteral(" ") + marginNames[i] + QStringLiteral(" mm: "), tools));
    margins_[i] = spin(tools, 100, 1);
    margins_[i]->setObjectName(QStringLiteral("margin") + QString::number(i));
    tools->addWidget(margins_[i]);
  }
  outer->addWidget(tools);

  auto *split = new QSplitter(Qt::Horizontal, this);
  auto *scroll = new QScrollArea(split);
  canvas_ = new DesignCanvas(scroll);
  canvas_->setObjectName(QStringLiteral("canvas"));
  scroll->setWidget(canvas_);
  scroll->setBackgroundRole(QPalette::Dark);
  split->addWidget(scroll);

  auto *side = new QSplitter(Qt::Vertical, split);
  auto *panel = new QWidget(side);
  buildProperties(panel);
  side->addWidget(panel);
  dataTree_ = new QTreeWidget(side);
  dataTree_->setObjectName(QStringLiteral("dataTree"));
  dataTree_->setHeaderLabel(QStringLiteral("Veri"));
  side->addWidget(dataTree_);
  variables_ = new QTableWidget(0, 2, side);
  variables_->setObjectName(QStringLiteral("variables"));
  variables_->setHorizontalHeaderLabels({QStringLiteral("Değişken"), QStringLiteral("Değer")});
  variables_->horizontalHeader()->setStretchLastSection(true);
  variables_->verticalHeader()->hide();
  side->addWidget(variables_);
  split->addWidget(side);
  // The canvas gets three parts of the width; the side panel with the property form, data tree and
  // variables gets one.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  outer->addWidget(split, 1);

  connect(canvas_, &DesignCanvas::selectionChanged, this, &DesignWindow::showProperties);
  // After a drag or a delete the form is refreshed, since the object's geometry or the selection
  // changed underneath it.
  connect(canvas_, &DesignCanvas::edited, this, [this] {
    markModified();
    showProperties();
  });
  connect(dataTree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    const QString reference = item->data(0, Qt::UserRole).toString();
    // Only field and system items carry a reference; double-clicking a dataset's top item does
    // nothing.
    if (!reference.isEmpty())
      vcl::guarded([&] { insertReference(reference); });
  });
  connect(variables_, &QTableWidget::cellChanged, this, &DesignWindow::variableEdited);
  connect(orientation_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // filling_ is set while showProperties loads the page settings, so its own setCurrentIndex and
    // setValue calls do not count as edits.
    if (!filling_)
      setLandscape(index == 1);
  });
  // A change to any one margin writes all four back.
  for (QDoubleSpinBox *m : margins_)
    connect(m, &QDoubleSpinBox::valueChanged, this, [this] {
      if (!filling_)
        setMargins(margins_[0]->value(), margins_[1]->value(), margins_[2]->value(),
                   margins_[3]->value());
    });
  resize(1200, 800);
}

void DesignWindow::buildProperties(QWidget *panel) {
  form_ = new QFormLayout(panel);
  auto named = [](auto *w, const QString &name) {
    w->setObjectName(name);
    return w;
  };
  bandName_ = named(new QLineEdit(panel), QStringLiteral("bandName"));
  bandHeight_ = named(spin(panel, 2000), QStringLiteral("bandHeight"));
  bandDataset_ = named(new QComboBox(panel), QStringLiteral("bandDataset"));
  bandDataset_->setEditable(true);
  bandMaster_ = named(new QLineEdit(panel), QStringLiteral("bandMaster"));
  bandDataBand_ = named(new QLineEdit(panel), QStringLiteral("bandDataBand"));
  bandCondition_ = named(new QLineEdit(panel), QStringLiteral("bandCondition"));
  bandReprint_ = named(new QCheckBox(QStringLiteral("Her sayfada tekrarla"), panel),
                       QStringLiteral("bandReprint"));
  form_->addRow(QStringLiteral("Bant"), bandName_);
  form_->addRow(QStringLiteral("Yükseklik"), bandHeight_);
  form_->addRow(QStringLiteral("Veri kümesi"), bandDataset_);
  form_->addRow(QStringLiteral("Ana bant"), bandMaster_);
  form_->addRow(QStringLiteral("Veri bandı"), bandDataBand_);
  form_->addRow(QStringLiteral("Grup koşulu"), bandCondition_);
  form_->addRow(QString(), bandReprint_);

  objName_ = named(new QLineEdit(panel), QStringLiteral("objName"));
  form_->addRow(QStringLiteral("Nesne"), objName_);
  const QStringList geometryNames = {QStringLiteral("Sol"), QStringLiteral("Üst"),
                                     QStringLiteral("Genişlik"), QStringLiteral("Yükseklik ")};
  auto *geometryRow = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    objGeometry_[i] = named(spin(panel, 3000), QStringLiteral("objGeometry") + QString::number(i));
    objGeometry_[i]->setToolTip(geometryNames[i]);
    geometryRow->addWidget(objGeometry_[i]);
  }
  form_->addRow(QStringLiteral("Konum, boyut"), geometryRow);
  objText_ = named(new QPlainTextEdit(panel), QStringLiteral("objText"));
  objText_->setMaximumHeight(70);
  form_->addRow(QStringLiteral("Metin"), objText_);
  objFont_ = named(new QLineEdit(panel), QStringLiteral("objFont"));
  objFontSize_ = named(spin(panel, 200, 1), QStringLiteral("objFontSize"));
  auto *fontRow = new QHBoxLayout;
  fontRow->addWidget(objFont_, 1);
  fontRow->addWidget(objFontSize_);
  form_->addRow(QStringLiteral("Yazı tipi"), fontRow);
  objBold_ = named(new QCheckBox(QStringLiteral("Kalın"), panel), QStringLiteral("objBold"));
  objItalic_ = named(new QCheckBox(QStringLiteral("İtalik"), panel), QStringLiteral("objItalic"));
  objUnderline_ =
      named(new QCheckBox(QStringLiteral("Altı çizili"), panel), QStringLiteral("objUnderline"));
  auto *styleRow = new QHBoxLayout;
  styleRow->addWidget(objBold_);
  styleRow->addWidget(objItalic_);
  styleRow->addWidget(objUnderline_);
  form_->addRow(QString(), styleRow);
  objHAlign_ = named(new QComboBox(panel), QStringLiteral("objHAlign"));
  objHAlign_->addItems({QStringLiteral("Sol"), QStringLiteral("Orta"), QStringLiteral("Sağ")});
  objVAlign_ = named(new QComboBox(panel), QStringLiteral("objVAlign"));
  objVAlign_->addItems({QStringLiteral("Üst"), QStringLiteral("Orta"), QStringLiteral("Alt")});
  auto *alignRow = new QHBoxLayout;
  alignRow->addWidget(objHAlign_);
  alignRow->addWidget(objVAlign_);
  form_->addRow(QStringLiteral("Hizalama"), alignRow);
  objWordWrap_ =
      named(new QCheckBox(QStringLiteral("Satır kaydır"), panel), QStringLiteral("objWordWrap"));
  objFrame_ = named(new QCheckBox(QStringLiteral("Çerçeve"), panel), QStringLiteral("objFrame"));
  auto *flagRow = new QHBoxLayout;
  flagRow->addWidget(objWordWrap_);
  flagRow->addWidget(objFrame_);
  form_->addRow(QString(), flagRow);
  objFormatKind_ = named(new QComboBox(panel), QStringLiteral("objFormatKind"));
  objFormatKind_->addItems(
      {QStringLiteral("Biçimsiz"), QStringLiteral("Sayı"), QStringLiteral("Tarih/Saat")});
  objFormat_ = named(new QLineEdit(panel), QStringLiteral("objFormat"));
  auto *formatRow = new QHBoxLayout;
  formatRow->addWidget(objFormatKind_);
  formatRow->addWidget(objFormat_, 1);
  form_->addRow(QStringLiteral("Biçim"), formatRow);
  auto *loadPicture = named(new QPushButton(QStringLiteral("Resim Yükle..."), panel),
                            QStringLiteral("BResimYukle"));
  connect(loadPicture, &QPushButton::clicked, this, vcl::guard([this] { pictureClick(); }));
  form_->addRow(QStringLiteral("Resim"), loadPicture);

  // Every editor routes to propertyEdited, which writes the whole form back to the model. Line
  // edits report when editing finishes; spin boxes, check boxes and combos report on each change;
  // the memo text reports on each keystroke.
  const auto edited = [this] { propertyEdited(); };
  for (QLineEdit *e :
       {bandName_, bandMaster_, bandDataBand_, bandCondition_, objName_, objFont_, objFormat_})
    connect(e, &QLineEdit::editingFinished, this, edited);
  connect(bandDataset_, &QComboBox::currentTextChanged, this, edited);
  for (QDoubleSpinBox *s : {bandHeight_, objGeometry_[0], objGeometry_[1], objGeometry_[2],
                            objGeometry_[3], objFontSize_})
    connect(s, &QDoubleSpinBox::valueChanged, this, edited);
  for (QCheckBox *c : {bandReprint_, objBold_, objItalic_, objUnderline_, objWordWrap_, objFrame_})
    connect(c, &QCheckBox::toggled, this, edited);
  for (QComboBox *c : {objHAlign_, objVAlign_, objFormatKind_})
    connect(c, &QComboBox::currentIndexChanged, this, edited);
  connect(objText_, &QPlainTextEdit::textChanged, this, edited);
}

// Only the first page is edited.
Page *DesignWindow::currentPage() { return &design_.pages.front(); }

DesignSelection DesignWindow::selection() const { return canvas_->selection(); }

void DesignWindow::select(DesignSelection selection) { canvas_->setSelection(selection); }

// An empty or out-of-range selection gives null.
Band *DesignWindow::selectedBand() {
  const DesignSelection s = selection();
  Page *page = currentPage();
  if (s.band < 0 || s.band >= static_cast<int>(page->bands.size()))
    return nullptr;
  return &page->bands[static_cast<size_t>(s.band)];
}

ReportObject *DesignWindow::selectedObject() {
  Band *band = selectedBand();
  const int o = selection().object;
  if (!band || o < 0 || o >= static_cast<int>(band->objects.size()))
    return nullptr;
  return &band->objects[static_cast<size_t>(o)];
}

void DesignWindow::showProperties() {
  // filling_ stays set until the end, so propertyEdited and the page-setting handlers ignore every
  // setValue, setText and setChecked below.
  filling_ = true;
  Band *band = selectedBand();
  ReportObject *obj = selectedObject();
  const bool bandOnly = band && !obj;
  const QList<QWidget *> bandWidgets = {bandName_,     bandHeight_,    bandDataset_, bandMaster_,
                                        bandDataBand_, bandCondition_, bandReprint_};
  // Band rows show only when a band is selected without an object. They then narrow to the kind:
  // dataset for data bands, master for detail bands, data band for headers, footers and groups,
  // condition for group headers, and reprint for headers.
  for (QWidget *w : bandWidgets)
    form_->setRowVisible(w, bandOnly);
  if (bandOnly) {
    bandName_->setText(band->name);
    bandHeight_->setValue(band->height);
    bandDataset_->clear();
    // The dataset list is rebuilt from the report each time. The band's dataset is set as text
    // even when the list lacks it, since the combo is editable.
    bandDataset_->addItems(report_.datasetNames());
    bandDataset_->setCurrentText(band->dataset);
    bandMaster_->setText(band->master);
    bandDataBand_->setText(band->dataBand);
    bandCondition_->setText(band->condition);
    bandReprint_->setChecked(band->reprintOnNewPage);
    form_->setRowVisible(bandDataset_, isDataBand(band->kind));
    form_->setRowVisible(bandMaster_, band->kind == BandKind::DetailData);
    form_->setRowVisible(bandDataBand_, usesDataBand(band->kind));
    form_->setRowVisible(bandCondition_, band->kind == BandKind::GroupHeader);
    form_->setRowVisible(bandReprint_, band->kind == BandKind::Header);
  }
  // Name and geometry rows show for any object, the memo rows only for memos, and the picture row
  // only for pictures; a line shows just name and geometry.
  for (int row = kFirstObjectRow; row < form_->rowCount(); ++row)
    form_->setRowVisible(
        row, obj && (row < kFirstMemoRow || (row == kPictureRow ? obj->kind == ObjectKind::Picture
                                                                : obj->kind == ObjectKind::Memo)));
  if (obj) {
    objName_->setText(obj->name);
    const QRectF g = obj->geometry;
    objGeometry_[0]->setValue(g.left());
    objGeometry_[1]->setValue(g.top());
    objGeometry_[2]->setValue(g.width());
    objGeometry_[3]->setValue(g.height());
    objText_->setPlainText(obj->text);
    objFont_->setText(obj->font.family);
    objFontSize_->setValue(obj->font.size);
    objBold_->setChecked(obj->font.bold);
    objItalic_->setChecked(obj->font.italic);
    objUnderline_->setChecked(obj->font.underline);
    objHAlign_->setCurrentIndex(static_cast<int>(obj->hAlign));
    objVAlign_->setCurrentIndex(static_cast<int>(obj->vAlign));
    objWordWrap_->setChecked(obj->wordWrap);
    // The checkbox reads as framed only when all four lines are on; a frame on some sides shows
    // unchecked.
    objFrame_->setChecked(obj->frame.lines == frameAll);
    objFormatKind_->setCurrentIndex(static_cast<int>(obj->displayFormat.kind));
    objFormat_->setText(obj->displayFormat.format);
  }
  // The page settings are refreshed on every call, whether or not anything is selected.
  const Page *page = currentPage();
  orientation_->setCurrentIndex(page->landscape ? 1 : 0);
  const double margins[4] = {page->marginLeft, page->marginTop, page->marginRight,
                             page->marginBottom};
  for (int i = 0; i < 4; ++i)
    margins_[i]->setValue(margins[i]);
  filling_ = false;
}

void DesignWindow::propertyEdited() {
  // Also returns while the form is being filled, so loading values does not mark the design
  // modified.
  if (filling_)
    return;
  Band *band = selectedBand();
  if (!band)
    return;
  if (ReportObject *obj = selectedObject()) {
    // An emptied name field is ignored and the old name kept.
    if (!objName_->text().trimmed().isEmpty())
      obj->name = objName_->text().trimmed();
    obj->geometry = QRectF(objGeometry_[0]->value(), objGeometry_[1]->value(),
                           objGeometry_[2]->value(), objGeometry_[3]->value());
    if (obj->kind == ObjectKind::Memo) {
      // Text becomes an expression only when it really changed, so text set by setText keeps
      // printing as it stands until it is edited here.
      if (obj->text != objText_->toPlainText()) {
        obj->text = objText_->toPlainText();
        obj->expressions = true;
      }
      obj->font.family = objFont_->text();
      obj->font.size = objFontSize_->value();
      obj->font.bold = objBold_->isChecked();
      obj->font.italic = objItalic_->isChecked();
      obj->font.underline = objUnderline_->isChecked();
      obj->hAlign = static_cast<HAlign>(objHAlign_->currentIndex());
      obj->vAlign = static_cast<VAlign>(objVAlign_->currentIndex());
      obj->wordWrap = objWordWrap_->isChecked();
      // Checking sets all four lines. Unchecking clears them only when all four were set, so a
      // left-and-top frame (bits 1 and 2, value 3) survives unchanged while the box shows
      // unchecked.
      obj->frame.lines =
          objFrame_->isChecked() ? frameAll : (obj->frame.lines == frameAll ? 0 : obj->frame.lines);
      obj->displayFormat.kind = static_cast<FormatKind>(objFormatKind_->currentIndex());
      obj->displayFormat.format = objFormat_->text();
    }
  } else {
    if (!bandName_->text().trimmed().isEmpty())
      band->name = bandName_->text().trimmed();
    band->height = bandHeight_->value();
    band->dataset = bandDataset_->currentText().trimmed();
    band->master = bandMaster_->text().trimmed();
    band->dataBand = bandDataBand_->text().trimmed();
    band->condition = bandCondition_->text().trimmed();
    band->reprintOnNewPage = bandReprint_->isChecked();
    // A new band height changes the canvas size.
    canvas_->updateGeometry();
    canvas_->resize(canvas_->sizeHint());
  }
  markModified();
}

void DesignWindow::markModified() {
  modified_ = true;
  canvas_->update();
  updateCaption();
}

void DesignWindow::updateCaption() {
  const QString name =
      fileName_.isEmpty() ? QStringLiteral("Yeni Rapor") : QFileInfo(fileName_).fileName();
  // A trailing asterisk marks unsaved changes.
  setWindowTitle(QStringLiteral("Rapor Tasarımı - ") + name +
                 (modified_ ? QStringLiteral(" *") : QString()));
}

QString DesignWindow::uniqueBandName(BandKind kind) const {
  const QString base = bandKindName(kind);
  // Tries Kind1, Kind2 and so on until no page has a band of that name in any letter case. With
  // MasterData1 taken, a new master band is named MasterData2.
  for (int n = 1;; ++n) {
    const QString name = base + QString::number(n);
    bool used = false;
    for (const Page &p : design_.pages)
      used = used || p.findBand(name);
    if (!used)
      return name;
  }
}

QString DesignWindow::uniqueObjectName(ObjectKind kind) const {
  const QString base = objectKindName(kind);
  // Object names are checked across every band of every page, in any letter case.
  for (int n = 1;; ++n) {
    const QString name = base + QString::number(n);
    bool used = false;
    for (const Page &p : design_.pages)
      for (const Band &b : p.bands)
        for (const ReportObject &o : b.objects)
          used = used || o.name.compare(name, Qt::CaseInsensitive) == 0;
    if (!used)
      return name;
  }
}

int DesignWindow::addBand(BandKind kind) {
  Page *page = currentPage();
  Band band;
  band.kind = kind;
  band.name = uniqueBandName(kind);
  // Data bands start at 18 px, the others at 24. A data band takes the report's first dataset when
  // there is one.
  band.height = isDataBand(kind) ? 18 : 24;
  const QStringList datasets = report_.datasetNames();
  if (isDataBand(kind) && !datasets.isEmpty())
    band.dataset = datasets.first();
  // After the last band of the same or an earlier kind.
  int at = 0;
  // at ends after the last band ranked no higher. Adding a Footer (rank 7) to PageHeader,
  // MasterData, PageFooter (ranks 1, 4, 8) gives at = 2, between MasterData and PageFooter.
  for (int i = 0; i < static_cast<int>(page->bands.size()); ++i)
    if (kindRank(page->bands[static_cast<size_t>(i)].kind) <= kindRank(kind))
      at = i + 1;
  // A detail band runs under the last master band; headers, footers and
  // groups belong to the first data band.
  for (const Band &b : page->bands) {
    // The loop sees the bands as they were before the insert. master is overwritten on each
    // MasterData, which leaves the last one, while dataBand is set only once.
    if (kind == BandKind::DetailData && b.kind == BandKind::MasterData)
      band.master = b.name;
    if (usesDataBand(kind) && isDataBand(b.kind) && band.dataBand.isEmpty())
      band.dataBand = b.name;
  }
  page->bands.insert(page->bands.begin() + at, band);
  // setPage clears the selection and resizes the canvas; selecting the new band then signals
  // showProperties.
  canvas_->setPage(page);
  canvas_->setSelection({at, -1});
  markModified();
  return at;
}

void DesignWindow::removeSelectedBand() {
  const DesignSelection s = selection();
  Page *page = currentPage();
  if (s.band < 0 || s.band >= static_cast<int>(page->bands.size()))
    return;
  page->bands.erase(page->bands.begin() + s.band);
  // setPage clears the selection without a signal, so the form is refreshed here.
  canvas_->setPage(page);
  showProperties();
  markModified();
}

int DesignWindow::addObject(ObjectKind kind) {
  Band *band = selectedBand();
  if (!band)
    return -1;
  // A new object goes 4 px right of the rightmost object in the band, pulled back so its width
  // still fits the printable area.
  double x = 0;
  for (const ReportObject &o : band->objects)
    x = std::max(x, o.geometry.right() + 4);
  ReportObject obj;
  obj.kind = kind;
  obj.name = uniqueObjectName(kind);
  const double width = kind == ObjectKind::Line ? 200 : 100;
  const double height = kind == ObjectKind::Line ? 0 : std::min(16.0, band->height);
  // Example: with a printable width of 718 px, a rightmost edge of 650 px and a memo width of 100,
  // x = min(654, 618) = 618. A line is 200 px wide, 0 high, and sits at half the band's height.
  // Other objects are 100 px wide and 16 px high, or the band's height if that is smaller.
  obj.geometry = QRectF(std::min(x, std::max(0.0, currentPage()->contentRectPx().width() - width)),
                        kind == ObjectKind::Line ? band->height / 2 : 0, width, height);
  if (kind == ObjectKind::Memo)
    obj.font.size = 9;
  band->objects.push_back(obj);
  const int index = static_cast<int>(band->objects.size()) - 1;
  canvas_->setSelection({selection().band, index});
  showProperties();
  markModified();
  return index;
}

void DesignWindow::removeSelectedObject() {
  Band *band = selectedBand();
  const int o = selection().object;
  if (!band || o < 0)
    return;
  band->objects.erase(band->objects.begin() + o);
  // The selection moves back to the band that held the object.
  canvas_->setSelection({selection().band, -1});
  showProperties();
  markModified();
}

void DesignWindow::insertReference(const QString &reference) {
  ReportObject *obj = selectedObject();
  // Without a selected memo, a new empty memo is added to the selected band and becomes the
  // selection. With no band selected, a message asks the user to pick one first.
  if (!obj || obj->kind != ObjectKind::Memo) {
    if (!selectedBand()) {
      vcl::showMessage(QStringLiteral("Önce bir bant seçiniz."));
      return;
    }
    addObject(ObjectKind::Memo);
    obj = selectedObject();
    obj->text.clear();
  }
  // The reference is appended at the end of the text and marks the memo as holding expressions.
  obj->text += reference;
  obj->expressions = true;
  showProperties();
  markModified();
}

void DesignWindow::pictureClick() {
  ReportObject *obj = selectedObject();
  if (!obj || obj->kind != ObjectKind::Picture)
    return;
  // The dialog starts in openDir_; on success, path names the file to load.
  QString path = openDir_ + QLatin1Char('/');
  if (!vcl::openFileDialog(QStringLiteral("Resim Yükle"), path,
                           QStringLiteral("Resimler|*.png;*.jpg;*.jpeg;*.bmp|Tüm Dosyalar|*.*")))
    return;
  // An unreadable file leaves the old picture in place and the design unmodified.
  if (!obj->loadPicture(path)) {
    vcl::messageDlg(QStringLiteral("Resim okunamadı: ") + path, vcl::MessageType::Error, vcl::mbOK);
    return;
  }
  markModified();
}

void DesignWindow::setLandscape(bool landscape) {
  currentPage()->landscape = landscape;
  // Orientation swaps the paper's width and height, so the canvas is laid out again.
  canvas_->setPage(currentPage());
  markModified();
}

void DesignWindow::setMargins(double left, double top, double right, double bottom) {
  Page *page = currentPage();
  page->marginLeft = left;
  page->marginTop = top;
  page->marginRight = right;
  page->marginBottom = bottom;
  // setPage clears the selection, so it is saved first and put back after the relayout.
  const DesignSelection keep = selection();
  canvas_->setPage(page);
  canvas_->setSelection(keep);
  markModified();
}

QStringList DesignWindow::datasetFields(Report &report, const QString &name) {
  db::Dataset *d = report.dataset(name);
  if (!d)
    return {};
  // An open dataset, or one with persistent fields, gives its own field names without touching the
  // database.
  if (d->active() || d->hasPersistentFields())
    return d->fieldNames();
  if (!d->connection() || d->commandText().trimmed().isEmpty())
    return {};
  try {
    // Otherwise the command runs as a subquery under WHERE 1=0, which returns no rows but still
    // reports the columns. Any exception gives an empty list.
    QSqlQuery q = d->connection()->exec(QStringLiteral("SELECT * FROM (") + d->commandText() +
                                        QStringLiteral(") DESCRIBED WHERE 1=0"));
    const QSqlRecord record = db::Connection::programRecord(q.record());
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
      names << record.fieldName(i);
    return names;
  } catch (const std::exception &) {
    return {};
  }
}

void DesignWindow::fillDataTree() {
  dataTree_->clear();
  for (const QString &name : report_.datasetNames()) {
    if (!report_.dataset(name))
      continue;
    auto *top = new QTreeWidgetItem(dataTree_, {name});
    for (const QString &field : datasetFields(report_, name)) {
      auto *item = new QTreeWidgetItem(top, {field});
      // Field items carry a reference such as [ORDERS."TOTAL"] for dataset ORDERS and field TOTAL;
      // a double-click inserts it into a memo.
      item->setData(0, Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(name, field));
    }
  }
  auto *system = new QTreeWidgetItem(dataTree_, {QStringLiteral("Sistem")});
  for (const QString &name : {QStringLiteral("Date"), QStringLiteral("Time"),
                              QStringLiteral("Page#"), QStringLiteral("Line#")}) {
    auto *item = new QTreeWidgetItem(system, {name});
    // System items give [Date], [Time], [Page#] and [Line#].
    item->setData(0, Qt::UserRole, '[' + name + ']');
  }
  dataTree_->expandAll();
}

void DesignWindow::fillVariables() {
  filling_ = true;
  // The four fixed names head the table even when unset, followed by the design's other variables
  // in their stored order. A name that differs only in letter case is not listed twice.
  QStringList names = {QStringLiteral("SQLD"), QStringLiteral("SQLD2"), QStringLiteral("MFIELD"),
                       QStringLiteral("DFIELD")};
  for (const auto &[n, v] : design_.variables)
    if (!names.contains(n, Qt::CaseInsensitive))
      names << n;
  variables_->setRowCount(static_cast<int>(names.size()));
  for (int row = 0; row < names.size(); ++row) {
    auto *name = new QTableWidgetItem(names[row]);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    variables_->setItem(row, 0, name);
    QString value;
    // When several stored pairs match a name, the last one's value is shown.
    for (const auto &[n, v] : design_.variables)
      if (n.compare(names[row], Qt::CaseInsensitive) == 0)
        value = v;
    variables_->setItem(row, 1, new QTableWidgetItem(value));
  }
  filling_ = false;
}

void DesignWindow::variableEdited(int row, int column) {
  // Only the value column counts. The name column is read-only, and changes made by fillVariables
  // are skipped.
  if (filling_ || column != 1)
    return;
  const QString name = variables_->item(row, 0)->text();
  const QString value = variables_->item(row, 1)->text();
  auto &vars = design_.variables;
  auto it = std::find_if(vars.begin(), vars.end(), [&](const auto &p) {
    return p.first.compare(name, Qt::CaseInsensitive) == 0;
  });
  // An empty value removes the variable, so a fixed name stays in the table but drops out of the
  // design. Otherwise the first match in any letter case is updated, or a new pair is appended.
  if (value.isEmpty()) {
    if (it != vars.end())
      vars.erase(it);
  } else if (it != vars.end()) {
    it->second = value;
  } else {
    vars.emplace_back(name, value);
  }
  markModified();
}

// ---- files ------------------------------------------------------------------------------

void DesignWindow::newDesign() {
  // A cancelled prompt or a failed save leaves the current design in place.
  if (!askToClose())
    return;
  // The data tree is left as it is, since it lists the report's datasets rather than the design's.
  design_ = Design{};
  design_.pages.push_back(emptyPage());
  fileName_.clear();
  modified_ = false;
  canvas_->setPage(currentPage());
  fillVariables();
  showProperties();
  updateCaption();
}

bool DesignWindow::openDesign(const QString &path) {
  QFile file(path);
  Design loaded;
  QString reason;
  // reason doubles as the failure flag. Opening the file, the kMaxDesignBytes size check and
  // readDesignXml can each set it, and any non-empty reason stops before design_ is touched.
  if (!file.open(QIODevice::ReadOnly))
    reason = file.errorString();
  else if (file.size() > kMaxDesignBytes)
    reason = QStringLiteral("dosya 16 MB'tan büyük");
  else
    readDesignXml(file.readAll(), loaded, reason);
  if (!reason.isEmpty()) {
    vcl::messageDlg(QStringLiteral("Rapor tasarımı okunamadı: %1 (%2)").arg(path, reason),
                    vcl::MessageType::Error, vcl::mbOK);
    return false;
  }
  // A file without pages still gets one, as currentPage requires.
  if (loaded.pages.empty())
    loaded.pages.push_back(emptyPage());
  design_ = std::move(loaded);
  fileName_ = path;
  modified_ = false;
  canvas_->setPage(currentPage());
  fillVariables();
  showProperties();
  updateCaption();
  return true;
}

void DesignWindow::openClick() {
  if (!askToClose())
    return;
  // The dialog starts in openDir_; openDesign reports its own errors.
  QString path = openDir_ + QLatin1Char('/');
  if (vcl::openFileDialog(QStringLiteral("Rapor Tasarımı Aç"), path, kFilter))
    openDesign(path);
}

bool DesignWindow::writeTo(const QString &path) {
  // The first 64 KiB of an existing file are read, and a file that isForeignDesign flags from
  // those bytes is refused with a message. A file that cannot be opened for reading skips this
  // check.
  QFile existing(path);
  if (existing.exists() && existing.open(QIODevice::ReadOnly) &&
      isForeignDesign(existing.read(64 * 1024))) {
    vcl::messageDlg(QStringLiteral("%1 başka bir rapor bileşeninin tasarımı; bu programda "
                                   "açılamaz ve üzerine yazılmaz.")
                        .arg(path),
                    vcl::MessageType::Error, vcl::mbOK);
    return false;
  }
  existing.close();
  // design_ goes into the report and is saved through it; if saving throws, the report gets its
  // previous design back. After a success, the report keeps the new design.
  const Design before = report_.design();
  report_.design() = design_;
  try {
    report_.saveToFile(path);
  } catch (const std::exception &e) {
    report_.design() = before;
    vcl::showException(e);
    return false;
  }
  fileName_ = path;
  modified_ = false;
  updateCaption();
  return true;
}

bool DesignWindow::save() {
  // A design with no file name asks for one, starting in saveDir_; cancelling returns false.
  if (fileName_.isEmpty()) {
    QString path = saveDir_ + QLatin1Char('/');
    if (!vcl::saveFileDialog(QStringLiteral("Rapor Tasarımı Kaydet"), path, kFilter))
      return false;
    return saveAs(path);
  }
  return writeTo(fileName_);
}

bool DesignWindow::saveAs(const QString &path) { return writeTo(path); }

void DesignWindow::saveAsClick() {
  // The dialog proposes the current file's name, but in saveDir_ rather than the file's own
  // folder.
  QString path = fileName_.isEmpty()
                     ? saveDir_ + QLatin1Char('/')
                     : saveDir_ + QLatin1Char('/') + QFileInfo(fileName_).fileName();
  if (vcl::saveFileDialog(QStringLiteral("Rapor Tasarımı Farklı Kaydet"), path, kFilter))
    saveAs(path);
}

void DesignWindow::preview() {
  // The report shows design_ for the preview and gets its own design back afterwards. This also
  // happens when showReport throws, in which case the exception is passed on.
  const Design before = report_.design();
  report_.design() = design_;
  try {
    report_.showReport();
  } catch (...) {
    report_.design() = before;
    throw;
  }
  report_.design() = before;
}

bool DesignWindow::askToClose() {
  if (!modified_)
    return true;
  const int answer =
      vcl::messageDlg(QStringLiteral("Tasarımda kaydedilmemiş değişiklikler var; kaydedilsin mi ?"),
                      vcl::MessageType::Confirmation, vcl::mbYes | vcl::mbNo | vcl::mbCancel);
  // Yes returns the result of saving, so a cancelled save dialog keeps the window open. No
  // discards the changes, and Cancel or any other answer returns false.
  if (answer == vcl::mrYes)
    return save();
  return answer == vcl::mrNo;
}

void DesignWindow::closeEvent(QCloseEvent *event) {
  if (askToClose()) {
    // Once the user has answered, modified_ is cleared so a later askToClose on this dialog does
    // not ask again.
    modified_ = false;
    event->accept();
  } else {
    event->ignore();
  }
}

void DesignWindow::reject() {
  // Escape and cancel go through the same prompt; a cancelled prompt keeps the dialog open.
  if (askToClose()) {
    modified_ = false;
    done(vcl::mrCancel);
  }
}

} // namespace report
