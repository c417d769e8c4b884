/*
 * Converts amounts between TL (old lira) and YTL (new lira) in a dialog. It uses one scratch row
 * of DOVIZISL with KODU 'XXX', where KUR1 holds TL and KUR2 holds YTL. The two edits write the
 * typed value into their field, and the data source's change signals show the fields back in the
 * edits. Çevir, or Enter in either edit, posts the row and converts from the edit last focused
 * into the other one. The scratch row is deleted on every show and every close.
 */
#include "callforms/fytlcevir.h"

#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace callforms {

namespace {

// Removes the scratch row, including one left behind by an earlier showing.
const QString deleteScratch = QStringLiteral("DELETE FROM DOVIZISL WHERE KODU = 'XXX'");

} // namespace

// Converts old lira to new lira, keeping two decimals and rounding up on the last four digits. For
// 1234567, r is 4567 and rest is 1230000, which gives 1.23. For 1235000, r is 5000, which gives
// 1.23 + 0.01 = 1.24.
double NewLiraOf(double oldLira) {
  const auto whole = static_cast<qint64>(std::trunc(oldLira));
  const qint64 r = whole % 10000;
  const auto rest = static_cast<qint64>(std::trunc(oldLira - static_cast<double>(r)));
  return static_cast<double>(rest) / 1000000.0 + (r > 4999 ? 0.01 : 0.0);
}

// Converts new lira to old lira exactly: 1.23 becomes 1230000.
double OldLiraOf(double newLira) { return newLira * 1000000.0; }

TFYTLCevir::TFYTLCevir(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FYTLCevir"));
  setWindowTitle(QStringLiteral("TL-YTL Dönüsüm"));
  q = vcl::CreateComponent<TDDSet>(this, "q");
  q->setConnection(FSDM ? FSDM->DB : nullptr);
  q->setCommandText(QStringLiteral("SELECT  * FROM [DOVIZISL] WHERE -1=1 "));
  q->setENotClrCT(true);
  q->addField(QStringLiteral("TARIH"), db::FieldType::DateTime);
  q->addField(QStringLiteral("KODU"), db::FieldType::String, 5);
  for (const char *name : {"KUR1", "KUR2", "KUR3", "KUR4"})
    q->addField(QString::fromLatin1(name), db::FieldType::Float);
  db::Field *id = q->addField(QStringLiteral("DOVIZISLID"), db::FieldType::Integer);
  id->setAutoIncrement(true);
  id->setReadOnly(true);
  dsq = CreateDataSource(this, "dsq", q);
  // Any change to the row's data or fields shows both amounts again.
  connect(dsq, &db::DataSource::dataChanged, this, [this] { showAmounts(); });
  connect(dsq, &db::DataSource::fieldChanged, this, [this] { showAmounts(); });

  auto *grid = new QGridLayout;
  auto edit = [this, grid](const char *name, const QString &caption, int row) {
    auto *label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("L") + QString::fromLatin1(name));
    auto *e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(180);
    // The dialog's filter notes which edit had focus last and takes the Enter key.
    e->installEventFilter(this);
    label->setBuddy(e);
    grid->addWidget(label, row, 0);
    grid->addWidget(e, row, 1);
    // textEdited fires only for the user's typing, so setText in showAmounts does not write back.
    connect(e, &QLineEdit::textEdited, this, [this, e] { writeAmount(e); });
    return e;
  };
  ETL = edit("ETL", QStringLiteral("TL"), 0);
  EYTL = edit("EYTL", QStringLiteral("YTL"), 1);
  // Conversion starts from TL until another edit gets focus.
  from_ = ETL;

  Btncevir = new QPushButton(QStringLiteral("&Çevir"), this);
  Btncevir->setObjectName(QStringLiteral("Btncevir"));
  BitBtn1 = new QPushButton(QStringLiteral("&Kapat"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  for (QPushButton *b : {Btncevir, BitBtn1}) {
    // The buttons are not default buttons and do not take focus on click, so Enter in an edit goes
    // to the event filter.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
  }
  connect(Btncevir, &QPushButton::clicked, this, vcl::guard([this] { BtncevirClick(); }));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Btncevir);
  buttons->addWidget(BitBtn1);
  auto *outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addLayout(buttons);
}

db::Field *TFYTLCevir::amount(QLineEdit *edit) const {
  if (!q->active())
    return nullptr;
  // ETL maps to KUR1 and EYTL to KUR2. The result is null while q is closed.
  return q->findField(edit == ETL ? QStringLiteral("KUR1") : QStringLiteral("KUR2"));
}

void TFYTLCevir::showAmounts() {
  for (QLineEdit *edit : {ETL, EYTL}) {
    db::Field *f = amount(edit);
    const QString shown = f && !f->isNull() ? vcl::FloatToStr(f->asFloat()) : QString();
    double typed = 0;
    // A typed amount that means the stored one stays as the user wrote it.
    if (f && vcl::TryStrToFloat(edit->text(), typed) && typed == f->asFloat())
      continue;
    // The edit's signals are blocked while its text is replaced.
    const QSignalBlocker block(edit);
    edit->setText(shown);
  }
}

void TFYTLCevir::writeAmount(QLineEdit *edit) {
  db::Field *f = amount(edit);
  if (!f)
    return;
  double value = 0;
  // An empty edit makes the field null. Text that does not parse as a number leaves the field
  // unchanged.
  if (edit->text().trimmed().isEmpty())
    f->clear();
  else if (vcl::TryStrToFloat(edit->text().trimmed(), value))
    f->setAsFloat(value);
}

void TFYTLCevir::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Only a show requested by the program starts a session. A window-system show, such as restoring
  // the window, does not.
  if (!event->spontaneous())
    vcl::guarded([this] { FormShow(); });
}

void TFYTLCevir::FormShow() {
  // Allows done to run FormClose once for this showing.
  closed_ = false;
  data::RunSqlQ(deleteScratch);
  q->close();
  q->open();
  // Inserts a new scratch row with the code and date that deleteScratch removes later.
  q->insert();
  q->fieldByName(QStringLiteral("KODU"))->setAsString(QStringLiteral("XXX"));
  q->fieldByName(QStringLiteral("TARIH"))
      ->setAsDateTime(QDateTime(vcl::StrToDate(QStringLiteral("01.01.1999")), QTime(0, 0)));
  ETL->setFocus();
}

void TFYTLCevir::BtncevirClick() {
  // Posts the typed amounts, then returns to edit state so the converted value can be written.
  q->post();
  q->edit();
  db::Field *oldLira = q->fieldByName(QStringLiteral("KUR1"));
  db::Field *newLira = q->fieldByName(QStringLiteral("KUR2"));
  // Uses ETL if the remembered edit no longer exists.
  QLineEdit *from = from_ ? from_.data() : ETL;
  if (from == ETL)
    newLira->setAsFloat(NewLiraOf(oldLira->asFloat()));
  else
    oldLira->setAsFloat(OldLiraOf(newLira->asFloat()));
  showAmounts();
  // Focus goes back to the source edit with its text selected, so the next amount can be typed
  // over it.
  from->setFocus();
  from->selectAll();
}

void TFYTLCevir::ETLKeyDown(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    BtncevirClick();
}

void TFYTLCevir::EYTLKeyDown(QKeyEvent *event) { ETLKeyDown(event); }

void TFYTLCevir::FormClose() {
  q->close();
  data::RunSqlQ(deleteScratch);
}

void TFYTLCevir::done(int result) {
  // closed_ makes FormClose run only once, even if done is called more than once.
  if (!closed_) {
    closed_ = true;
    vcl::guarded([this] { FormClose(); });
  }
  QDialog::done(result);
}

bool TFYTLCevir::eventFilter(QObject *watched, QEvent *event) {
  auto *edit = qobject_cast<QLineEdit *>(watched);
  if (edit && (edit == ETL || edit == EYTL)) {
    // The edit that got focus last is the one that Çevir converts from.
    if (event->type() == QEvent::FocusIn)
      from_ = edit;
    if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        from_ = edit;
        vcl::guarded([&] { edit == ETL ? ETLKeyDown(key) : EYTLKeyDown(key); });
        // Returns true so the dialog never handles the consumed Enter key itself.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

} // namespace callforms
