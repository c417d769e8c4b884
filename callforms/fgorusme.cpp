/*
 * Lists the stored calls of one chosen day, newest first, and lets the user post a call to a
 * room's folio. A call dataset, tSantral3, shows two look-ups: the room comes from the extension
 * list tIcHat and the name from the phone-book view tRehber. Both look-up lists open just before
 * the calls do. The date box, the extension edit and the tabs all feed ListCondition, which
 * becomes the standard form's TabCondition before every refresh. Grid painting asks
 * IsPendingRoomCall once per painted row and caches the answer in paintedRow_.
 */
#include "callforms/fgorusme.h"

#include "callforms/frehber.h"
#include "callforms/manualtransfer.h"
#include "calls/fdm.h"
#include "data/base/ddset.h"
#include "data/forms/launcher.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/component.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace callforms {

namespace {

using db::FieldType;

// Adds a look-up field to the dataset. Its key field is matched against lookupKey in the source,
// and that row's result field is shown. For ODANO, the call's ICHAT is looked up as KODU in the
// extension list, and YERI is displayed.
db::Field *addLookup(TDDSet *dataset, const char *name, int size, TDDSet *source, const char *key,
                     const char *lookupKey, const char *result, const QString &label) {
  db::Field *f =
      dataset->addField(QString::fromLatin1(name), FieldType::String, size, db::FieldKind::Lookup);
  f->setLookupDataset(source);
  f->setKeyFields(QString::fromLatin1(key));
  f->setLookupKeyFields(QString::fromLatin1(lookupKey));
  f->setLookupResultField(QString::fromLatin1(result));
  f->setDisplayLabel(label);
  return f;
}

// The call table's columns with the two look-ups beside the values they
// name; the widths (in characters) the list opens with.
void addCallFields(TDDSet *calls, TDDSet *phoneBook, TDDSet *extensions) {
  // Returns the new field so that callers can set a format, currency or display values on it in
  // the same statement.
  auto add = [calls](const char *name, FieldType type, int size, const char *label, int width) {
    db::Field *f = calls->addField(QString::fromLatin1(name), type, size);
    f->setDisplayLabel(QString::fromUtf8(label));
    f->setDisplayWidth(width);
    return f;
  };
  add("TARIH", FieldType::DateTime, 0, "Tarih", 10);
  add("SAAT", FieldType::DateTime, 0, "Saat", 7)->setDisplayFormat(QStringLiteral("hh:nn"));
  add("ICHAT", FieldType::String, 10, "İç Hat", 7);
  // The look-up sits right after ICHAT, the value it resolves.
  addLookup(calls, "ODANO", 30, extensions, "ICHAT", "KODU", "YERI", QStringLiteral("Oda No"))
      ->setDisplayWidth(8);
  add("ARANANNO", FieldType::String, 50, "Aranan No", 16); // an international number whole
  // The name is found by matching the whole dialled number against the phone book's TEL.
  addLookup(calls, "ADI", 25, phoneBook, "ARANANNO", "TEL", "ADISOYADI", QStringLiteral("Adı"))
      ->setDisplayWidth(18);
  add("SURE", FieldType::String, 8, "Süre", 10);
  add("KONTUR", FieldType::Integer, 0, "Kontür", 8);
  db::Field *price = add("FIYAT", FieldType::Float, 0, "Fiyat", 9);
  price->setDisplayFormat(QStringLiteral("#,##0.00"));
  price->setCurrency(true);
  add("NOTE", FieldType::String, 80, "Not", 24);
  add("AKTARILDI", FieldType::Boolean, 0, "Aktarıldı", 9)
      ->setDisplayValues(QStringLiteral("Evet;Hayır"));
  add("KCN", FieldType::String, 1, "KCN", 4);
  // NO is numbered by the database, so the grid cannot edit it.
  db::Field *no = add("NO", FieldType::Integer, 0, "No", 6);
  no->setAutoIncrement(true);
  no->setReadOnly(true);
  add("ARAMAKODU", FieldType::String, 50, "Arama Kodu", 12);
  add("SACIKLAMA", FieldType::String, 100, "Açıklama", 20);
}

// Creates a caption label with an object name, so it can be found by name like the designed
// controls.
QLabel *label(QWidget *parent, const char *name, const QString &caption) {
  auto *l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

} // namespace

TFGorusme::TFGorusme(QWidget *parent) : stdforms::TFStdDao(parent) {
  setObjectName(QStringLiteral("FGorusme"));
  setWindowTitle(QStringLiteral("Görüşme Listesi"));
  resize(1000, 620);

  // With no data module, the datasets get a null connection.
  TKorvaneDB *connection = FSDM ? FSDM->DB : nullptr;
  tRehber = vcl::CreateComponent<TDDSet>(this, "tRehber");
  tRehber->setConnection(connection);
  tRehber->setCommandText(QStringLiteral("SELECT  * FROM [QFO_REHBER] ORDER BY ADISOYADI "));
  tRehber->setENotClrCT(true);
  tIcHat = CreateTableDataset(this, "tIcHat", connection, "ICHAT");
  // Orders by date, then time, both descending, so the latest call comes first.
  tSantral3 = CreateTableDataset(this, "tSantral3", connection, "SANTRAL", "TARIH DESC, SAAT DESC");
  addCallFields(tSantral3, tRehber, tIcHat);
  dsSantral2 = CreateDataSource(this, "dsSantral2", tSantral3);
  // The look-ups need their lists: both open with the calls.
  connect(tSantral3, &db::Dataset::beforeOpen, this, [this] {
    tRehber->open();
    tIcHat->open();
  });
  // Runs before every post of a call, including the edits of FIYAT and NOTE made in the grid.
  connect(tSantral3, &db::Dataset::beforePost, this, &calls::CutTextsToFieldSizes);

  stdforms::ClassicCore *c = core();
  // The columns fit their titles and an international number since version 2.
  c->ColumnWidthsVersion = 2;
  c->Panel1->setText(windowTitle());
  c->DBG->setDataSource(dsSantral2);
  // Sends every grid cell to this form's DBGDrawColumnCell, which either makes the row red or
  // hands it to the standard colouring.
  c->DBG->setDrawCellHook([this](const grid::DBGridCell &cell, QStyleOptionViewItem &option) {
    DBGDrawColumnCell(cell, option);
  });
  c->SelectRec->setText(QStringLiteral("&Aktar"));
  buildFilterPanel();

  F5Rehber1 = new QAction(QStringLiteral("F5 Rehber"), this);
  F5Rehber1->setObjectName(QStringLiteral("F5Rehber1"));
  F5Rehber1->setShortcut(QKeySequence(Qt::Key_F5));
  F5Rehber1->setShortcutContext(Qt::WindowShortcut);
  addAction(F5Rehber1);
  connect(F5Rehber1, &QAction::triggered, this, vcl::guard([this] { F5Rehber1Click(); }));
}

// Builds the filter row: date, extension, the tabs moved out of the standard layout, and the
// phone-book button. It then places this row directly under the grid.
void TFGorusme::buildFilterPanel() {
  stdforms::ClassicCore *c = core();
  auto *panel = new QWidget(c->Panel2);
  panel->setObjectName(QStringLiteral("PGorusmeFiltre"));
  auto *row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 4, 2);

  ETarih = new stdforms::DateBox(panel);
  ETarih->setObjectName(QStringLiteral("ETarih"));
  ETarih->setEditMask(QStringLiteral("!99/99/0000;1; "));
  ETarih->setEmptyAllowed(false);
  // Both entering and leaving the date box rebuild the list, so the list always follows the last
  // date that was accepted.
  connect(ETarih, &stdforms::DateBox::entered, this, vcl::guard([this] { TabGChange(); }));
  connect(ETarih, &stdforms::DateBox::left, this, vcl::guard([this] { TabGChange(); }));
  // The width is measured from sample text in the box's own font, plus 12 pixels for the frame and
  // caret.
  ETarih->setFixedWidth(ETarih->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) +
                        12);
  EIcHat = new QLineEdit(panel);
  EIcHat->setObjectName(QStringLiteral("EIcHat"));
  EIcHat->setMaxLength(10);
  // This reads ETarih's width after setFixedWidth has run, so both edits end up the same width.
  EIcHat->setFixedWidth(ETarih->width());
  // Focus changes in the extension edit are caught in eventFilter, which rebuilds the list.
  EIcHat->installEventFilter(this);

  // The tabs leave their place under the grid for this row.
  auto *body = qobject_cast<QVBoxLayout *>(c->Panel2->layout());
  body->removeWidget(c->TabG);
  c->TabG->setParent(panel);
  {
    // Signals are blocked while the tabs are added and selected. Otherwise the first addTab would
    // report a tab change, and the list would be built before the filter row exists.
    const QSignalBlocker block(c->TabG);
    c->TabG->addTab(QStringLiteral("Tüm Görüşmeler"));
    c->TabG->addTab(QStringLiteral("Aktarılanlar"));
    c->TabG->addTab(QStringLiteral("Aktarılmayanlar"));
    c->TabG->setCurrentIndex(0);
  }
  c->TabG->setShape(QTabBar::RoundedSouth);
  c->TabG->show();

  SpeedButton1 = new QToolButton(panel);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("F5 Rehber"));
  connect(SpeedButton1, &QToolButton::clicked, this, vcl::guard([this] { SpeedButton1Click(); }));

  QLabel *dateLabel = label(panel, "Label1", QStringLiteral("Tarih"));
  dateLabel->setBuddy(ETarih);
  QLabel *extensionLabel = label(panel, "Label2", QStringLiteral("İç Hat"));
  extensionLabel->setBuddy(EIcHat);
  row->addWidget(dateLabel);
  row->addWidget(ETarih);
  row->addSpacing(8);
  row->addWidget(extensionLabel);
  row->addWidget(EIcHat);
  row->addSpacing(8);
  row->addWidget(c->TabG);
  row->addStretch(1);
  row->addWidget(SpeedButton1);
  // Inserts the row into Panel2's vertical layout right after the grid, in the place the tabs were
  // taken from.
  body->insertWidget(body->indexOf(c->DBG) + 1, panel);
  setTabOrder(ETarih, EIcHat);
}

// Builds the SQL condition from the tab, date and extension. For example, tab 2 with extension
// "105" gives "AKTARILDI=0 AND TARIH = <date> AND ICHAT = <quoted 105>". Tab 0, or any index other
// than 1 or 2, adds no AKTARILDI clause. An empty extension adds no ICHAT clause.
QString TFGorusme::ListCondition(int tab, const QDate &date, const QString &extension) {
  QString condition;
  if (tab == 1)
    condition = QStringLiteral("AKTARILDI<>0 AND ");
  else if (tab == 2)
    condition = QStringLiteral("AKTARILDI=0 AND ");
  condition += QStringLiteral("TARIH = ") + data::SqlDate(date);
  if (!extension.isEmpty())
    condition += QStringLiteral(" AND ICHAT = ") + data::QuoteSql(extension);
  return condition;
}

void TFGorusme::FormShow() {
  // Sets the date before TabGChange, so the first list is built for the program date.
  ETarih->setDate(data::ProgramDate());
  TabGChange();
  tIcHat->open();
  stdforms::TFStdDao::FormShow();
  stdforms::ClassicCore *c = core();
  // New, clone and detail are switched off, because calls are not created in this form.
  for (QPushButton *b : {c->NewRec, c->CloneRec, c->BtnDetay})
    if (b)
      b->setEnabled(false);
  // Every column except price and note becomes read-only and yellow, so only those two values can
  // be edited in the grid.
  for (int i = 0; i < c->DBG->columnCount(); ++i) {
    grid::DBGridColumn *column = c->DBG->column(i);
    const QString name = column->fieldName().toUpper();
    if (name == QLatin1String("FIYAT") || name == QLatin1String("NOTE"))
      continue;
    column->setReadOnly(true);
    column->setColor(Qt::yellow);
  }
  // Sets the program date again once the inherited show has finished, so the box shows it
  // afterwards.
  ETarih->setDate(data::ProgramDate());
}

void TFGorusme::FormClose() {
  stdforms::TFStdDao::FormClose();
  // The extension list is opened in FormShow, so it is closed here after the inherited close.
  tIcHat->close();
}

void TFGorusme::TabGChange() {
  // Ignores nested calls that arrive while a list is being built; focus moves caused by the
  // refresh can bring them in.
  if (refreshing_)
    return;
  refreshing_ = true;
  // The scope guard resets the flag even when listCalls throws.
  const auto done = qScopeGuard([this] { refreshing_ = false; });
  // A tab change or an edit change always reopens the list. The standard form's own refresh only
  // reopens it when something changed.
  listCalls(stdforms::ClassicCore::Reopen::Always);
}

void TFGorusme::RefreshList() { listCalls(stdforms::ClassicCore::Reopen::WhenChanged); }

void TFGorusme::listCalls(stdforms::ClassicCore::Reopen reopen) {
  // The day, the extension and the tab are the list's own condition: every
  // refresh of the standard form (a sort, the filter row, "Filitrele") keeps them.
  // A day half typed is not listed: the list keeps the day the box accepted.
  const QDate date = ETarih->hasDate() ? ETarih->date() : ETarih->acceptedDate();
  // The extension is trimmed, so a value made only of spaces counts as empty and lists all
  // extensions.
  core()->TabCondition =
      ListCondition(core()->TabG->currentIndex(), date, EIcHat->text().trimmed());
  core()->refreshList(reopen);
}

// Posts the grid's current call to its room's folio.
void TFGorusme::SelectRecClick() { TransferCallToFolio(tSantral3); }

// Returns true for a call that is not yet posted, has a price and has a known room. The record
// number counts from 1, and any number outside 1 to recordCount, or a closed dataset, gives false.
bool TFGorusme::IsPendingRoomCall(int recordNumber) const {
  if (!tSantral3->active() || recordNumber < 1 || recordNumber > tSantral3->recordCount())
    return false;
  // Converts to the dataset's 0-based row. Record 3 reads row 2.
  const int row = recordNumber - 1;
  auto value = [this, row](const char *name) {
    return tSantral3->valueAt(row, tSantral3->fieldByName(QString::fromLatin1(name))->index());
  };
  const QVariant posted = value("AKTARILDI");
  // A null AKTARILDI counts as not posted, just like 0.
  if (!posted.isNull() && posted.toInt() != 0)
    return false;
  // ODANO is the look-up result, so an extension with no room in the extension list gives an empty
  // string and no red. For example, FIYAT 12.5 and ODANO "101" give true.
  return value("FIYAT").toDouble() > 0 && !value("ODANO").toString().isEmpty();
}

void TFGorusme::DBGDrawColumnCell(const grid::DBGridCell &cell, QStyleOptionViewItem &option) {
  // The rule is worked out once per row in a paint pass and reused for the row's other cells. A
  // paint pass of 0 has no identity, so it is worked out again for every cell.
  if (cell.paintPass == 0 || cell.paintPass != paintedRow_.paintPass ||
      cell.recordNumber != paintedRow_.recordNumber)
    paintedRow_ = {cell.paintPass, cell.recordNumber, IsPendingRoomCall(cell.recordNumber)};
  // Pending rows keep red text even when selected. The method returns early, so the standard row
  // colouring is skipped for them.
  if (paintedRow_.pending) {
    option.palette.setColor(QPalette::Text, Qt::red);
    option.palette.setColor(QPalette::HighlightedText, Qt::red);
    return;
  }
  // An invalid colour is passed when the cell has no background brush. The standard colouring may
  // set one, and it is only applied when it comes back valid.
  QColor background =
      option.backgroundBrush.style() == Qt::NoBrush ? QColor() : option.backgroundBrush.color();
  stdforms::TFStdDao::DBGDrawColumnCell(core()->DBG, cell.recordNumber, cell.selected, background);
  if (background.isValid())
    option.backgroundBrush = background;
}

// The pointer starts null on every call.
void TFGorusme::openPhoneBook() {
  QPointer<TFRehber> phoneBook;
  data::ShowFormChecked(phoneBook, 0);
}

void TFGorusme::F5Rehber1Click() { openPhoneBook(); }
void TFGorusme::SpeedButton1Click() { openPhoneBook(); }

bool TFGorusme::eventFilter(QObject *watched, QEvent *event) {
  // Reacts only to focus changes of the extension edit. The event always continues to the
  // inherited filter, so it is never consumed here.
  if (watched == EIcHat &&
      (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // Entering and leaving the edits, not the window's activation.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Focus lost or gained because the window was activated or a popup opened is not the user
    // moving between edits, so it does not rebuild the list.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      vcl::guarded([this] { TabGChange(); });
  }
  return stdforms::TFStdDao::eventFilter(watched, event);
}

} // namespace callforms
