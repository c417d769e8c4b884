// The users' messages: the signed-in user's inbox and sending.

#include "StdForms/admin/adminforms.h"
#include "StdForms/admin/boundeditors.h"
#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/connection.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/valuetext.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/vcl/action.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace stdforms {

namespace {

// Empty when FSDM is absent, which gives an empty code to the filter and to the sender field.
QString userCode() { return FSDM ? FSDM->UserCode : QString(); }

// Adds a 30-character lookup field to list: its key field is matched with the users' KODU and it
// shows that row's result field, e.g. ALANADI shows the ADI of the user whose KODU equals ALAN.
db::Field *lookup(TDDSet *list, const char *name, const char *key, const char *result,
                  TDDSet *users, const char *title) {
  db::Field *f =
      list->addField(QString::fromLatin1(name), db::FieldType::String, 30, db::FieldKind::Lookup);
  f->setDisplayLabel(QString::fromUtf8(title));
  f->setLookupDataset(users);
  f->setKeyFields(QString::fromLatin1(key));
  f->setLookupKeyFields(QStringLiteral("KODU"));
  f->setLookupResultField(QString::fromLatin1(result));
  return f;
}

} // namespace

TFMesaj::TFMesaj(QWidget *parent) : TFStdDev(parent) {
  setObjectName(QStringLiteral("FMesaj"));
  setWindowTitle(QStringLiteral("Mesaj Listesi"));
  // The list shows messages newest first.
  tDBG->setETableName(QStringLiteral("MESAJ"));
  tDBG->setEOrder(QStringLiteral("TARIH DESC"));
  // tUser supplies the rows for the recipient look-ups and the recipients of sendToAll.
  tUser = new TDDSet(this);
  tUser->setObjectName(QStringLiteral("tUser"));
  tUser->setETableName(QStringLiteral("USER"));
  tUser->setEColumns(QStringLiteral("KODU,ADI,YGRUBU"));
  // Messages go to users; group rows are no recipients.
  tUser->setEFilter(QStringLiteral("(YGRUBU IS NULL OR YGRUBU=0)"));
  tUser->setEOrder(QStringLiteral("KODU"));
  dsUser = CreateDataSource(this, "dsUser", tUser);

  tDBG->addField(QStringLiteral("ID"), db::FieldType::Integer)->setVisible(false);
  tDBG->addField(QStringLiteral("TARIH"), db::FieldType::DateTime)
      ->setDisplayLabel(QStringLiteral("Tarih"));
  tDBG->addField(QStringLiteral("OKUNDU"), db::FieldType::Boolean)
      ->setDisplayLabel(QStringLiteral("Okundu"));
  tDBG->addField(QStringLiteral("MESAJ"), db::FieldType::Memo)
      ->setDisplayLabel(QStringLiteral("Mesaj"));
  tDBG->addField(QStringLiteral("GONDEREN"), db::FieldType::String, 15)
      ->setDisplayLabel(QStringLiteral("Gönderen"));
  tDBG->addField(QStringLiteral("ALAN"), db::FieldType::String, 15)
      ->setDisplayLabel(QStringLiteral("Alan"));
  lookup(tDBG, "ALANADI", "ALAN", "ADI", tUser, "Alan Adı");
  lookup(tDBG, "GONDERENADI", "GONDEREN", "ADI", tUser, "Gönderen Adı");
  // ALANKODU is hidden in the grid; the code look-up box on the record page is bound to it.
  lookup(tDBG, "ALANKODU", "ALAN", "KODU", tUser, "Alan")->setVisible(false);
  connect(tDBG, &db::Dataset::newRecord, this, [this] { tDBGNewRecord(); });
  // After the standard form's own handlers (connected before these).
  connect(tDBG, &db::Dataset::beforePost, this, [this] { tDBGBeforePostMessage(); });
  connect(dsDBG, &db::DataSource::stateChanged, this, [this] { dsDBGStateChangeMessage(); });
  // Adding goes through AEkleExecuteMessage, so focus lands on the recipient box after the base
  // add.
  action(QStringLiteral("AEkle"))->setOnExecute([this] { AEkleExecuteMessage(); });

  // The box sits first on the list page; its state decides whether read messages are listed.
  CBHEPSI = new QCheckBox(QStringLiteral("Okundu Olanları Göster"), TSG);
  CBHEPSI->setObjectName(QStringLiteral("CBHEPSI"));
  if (auto *page = qobject_cast<QBoxLayout *>(TSG->layout()))
    page->insertWidget(0, CBHEPSI);
  connect(CBHEPSI, &QCheckBox::clicked, this, vcl::guard([this] { CBHepsiClick(); }));

  auto *area = new QWidget(Panel3);
  area->setObjectName(QStringLiteral("PKayit"));
  auto *layout = new QFormLayout(area);
  qobject_cast<QBoxLayout *>(Panel3->layout())->insertWidget(0, area);
  auto *group = new QGroupBox(QStringLiteral("&Mesaj"), area);
  group->setObjectName(QStringLiteral("GBMesaj"));
  auto *groupLayout = new QVBoxLayout(group);
  MemoMesaj = new BoundMemo(group, dsDBG, QStringLiteral("MESAJ"));
  MemoMesaj->setObjectName(QStringLiteral("MemoMesaj"));
  MemoMesaj->setToolTip(QStringLiteral("Mesajınızı Yazınız..."));
  MemoMesaj->setMinimumHeight(160);
  groupLayout->addWidget(MemoMesaj);
  layout->addRow(group);
  for (const auto &[name, label, field] :
       {std::tuple{"ETarih", "Tarih", "TARIH"}, std::tuple{"EGonderen", "Gönderen", "GONDEREN"}}) {
    auto *edit = new grid::TcxDBMaskEdit(area);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->dataBinding()->setDataSource(dsDBG);
    edit->dataBinding()->setDataField(QString::fromLatin1(field));
    layout->addRow(QString::fromUtf8(label), edit);
  }
  auto *recipient = new QWidget(area);
  auto *recipientLayout = new QHBoxLayout(recipient);
  recipientLayout->setContentsMargins(0, 0, 0, 0);
  // Both boxes list dsUser keyed by KODU, one showing codes and one names, and are bound to the
  // two lookup fields that rest on ALAN.
  for (const auto &[box, name, field, shown] :
       {std::tuple{&dblkcbbALANKODU, "dblkcbbALANKODU", "ALANKODU", "KODU"},
        std::tuple{&dblkcbbALANADI, "dblkcbbALANADI", "ALANADI", "ADI"}}) {
    *box = new grid::TcxDBLookupComboBox(recipient);
    (*box)->setObjectName(QString::fromLatin1(name));
    (*box)->dataBinding()->setDataSource(dsDBG);
    (*box)->dataBinding()->setDataField(QString::fromLatin1(field));
    (*box)->setKeyFieldNames(QStringLiteral("KODU"));
    (*box)->setListFieldNames(QString::fromLatin1(shown));
    (*box)->setListSource(dsUser);
  }
  recipientLayout->addWidget(dblkcbbALANKODU, 1);
  recipientLayout->addWidget(dblkcbbALANADI, 2);
  layout->addRow(QStringLiteral("Mesajı Alacak Olan"), recipient);
  // Shown only outside insertion, since a new message always starts unread.
  auto *read = new grid::TcxDBCheckBox(area);
  read->setObjectName(QStringLiteral("dbchkOKUNDU"));
  read->setText(QStringLiteral("&Okundu"));
  read->setToolTip(QStringLiteral("Okuduktan Sonra İşaretleyiniz..."));
  read->dataBinding()->setDataSource(dsDBG);
  read->dataBinding()->setDataField(QStringLiteral("OKUNDU"));
  dbchkOKUNDU = read;
  layout->addRow(read);
  // Shown only while inserting; when checked, saving sends the text to every user instead of
  // posting the new row.
  chkAll = new QCheckBox(QStringLiteral("Herkese Gönder"), area);
  chkAll->setObjectName(QStringLiteral("chkAll"));
  layout->addRow(chkAll);

  BMBarSmlStd->addAction(action(QStringLiteral("AFilitre")));
  OkunmusMesajlar = BMBarSmlStd->addAction(QStringLiteral("Okunmuş Mesajlar"));
  OkunmusMesajlar->setObjectName(QStringLiteral("OkunmusMesajlar"));
  OkunmusMesajlar->setCheckable(true);
  // The toolbar action and the box mirror each other: the action sets the box, and CBHepsiClick
  // sets the action back from the box.
  connect(OkunmusMesajlar, &QAction::triggered, this, vcl::guard([this](bool on) {
            CBHEPSI->setChecked(on);
            CBHepsiClick();
          }));
}

// Only messages addressed to the signed-in user are listed, and only the unread ones (OKUNDU 0 or
// NULL) unless the box is checked.
QString TFMesaj::MessageFilter() const {
  QString filter = QStringLiteral("ALAN=") + data::QuoteSql(userCode());
  if (!CBHEPSI->isChecked())
    filter += QStringLiteral(" AND (OKUNDU=0 OR OKUNDU IS NULL)");
  return filter;
}

void TFMesaj::FormShow() {
  // The filter is in place before the base show, and the user list has a connection and is open
  // before it, so the look-ups have rows.
  tDBG->setEFilter(MessageFilter());
  if (!tUser->connection())
    tUser->setConnection(tDBG->connection() ? tDBG->connection() : MainConnection());
  if (!tUser->active())
    tUser->open();
  TFStdDev::FormShow();
  // The record page controls are set for whatever state the show leaves.
  dsDBGStateChangeMessage();
}

void TFMesaj::tDBGBeforeOpen() { tDBG->setEFilter(MessageFilter()); }

// Brings the toolbar action in step, then reopens the list with the new filter.
void TFMesaj::CBHepsiClick() {
  OkunmusMesajlar->setChecked(CBHEPSI->isChecked());
  tDBG->setEFilter(MessageFilter());
  ReOpen(tDBG);
}

// A new message is from the signed-in user, stamped with the current time and unread.
void TFMesaj::tDBGNewRecord() {
  tDBG->fieldByName(QStringLiteral("GONDEREN"))->setValue(userCode());
  tDBG->fieldByName(QStringLiteral("TARIH"))->setValue(QDateTime::currentDateTime());
  tDBG->fieldByName(QStringLiteral("OKUNDU"))->setValue(0);
}

void TFMesaj::tDBGBeforePostMessage() {
  db::Field *text = tDBG->fieldByName(QStringLiteral("MESAJ"));
  if (!text->isNull())
    text->setValue(text->asString().trimmed());
  // Only a new message needs a recipient; editing an existing one, which marks it read, does not.
  if (tDBG->state() == db::DatasetState::Insert &&
      tDBG->fieldByName(QStringLiteral("ALAN"))->asString().trimmed().isEmpty())
    throw vcl::Exception(
        data::Translate(QStringLiteral("Lütfen Mesajı Alacak Olanın Adını Giriniz.")));
}

void TFMesaj::dsDBGStateChangeMessage() {
  const bool inserting = tDBG->state() == db::DatasetState::Insert;
  dbchkOKUNDU->setVisible(!inserting);
  chkAll->setVisible(inserting);
  // The save action is labelled as sending while inserting and as marking read otherwise.
  action(QStringLiteral("AKaydet"))
      ->setText(data::Translate(inserting ? QStringLiteral("&Gönder") : QStringLiteral("&Okudum")));
}

void TFMesaj::AEkleExecuteMessage() {
  TFStdDev::AEkleExecute();
  dblkcbbALANKODU->setFocus();
}

void TFMesaj::AKaydetExecute() {
  // With the send-to-all box checked, the new row itself is never posted; sendToAll writes the
  // copies instead.
  if (tDBG->active() && tDBG->state() == db::DatasetState::Insert && chkAll->isChecked()) {
    sendToAll();
    return;
  }
  // Saving an edited message sets it read.
  if (tDBG->active() && tDBG->state() == db::DatasetState::Edit)
    tDBG->fieldByName(QStringLiteral("OKUNDU"))->setValue(1);
  TFStdDev::AKaydetExecute();
}

// One copy per user row (groups are not users), in one transaction; the
// record page is left.
void TFMesaj::sendToAll() {
  const QString text = tDBG->fieldByName(QStringLiteral("MESAJ"))->asString().trimmed();
  QStringList codes;
  // Walks tUser's open rows, moving its cursor; with no user rows, the transaction below writes
  // nothing.
  for (tUser->first(); !tUser->eof(); tUser->next())
    codes.append(tUser->fieldByName(QStringLiteral("KODU"))->asString());
  QList<int> numbers;
  // All sequence numbers are taken before the transaction, one per recipient.
  for (int i = 0; i < codes.size(); ++i)
    numbers.append(tDBG->NextSequence());
  db::Connection *conn = tDBG->connection();
  // One timestamp, converted once for the engine, is shared by every copy.
  const QVariant now =
      db::toStorage(db::FieldType::DateTime, QDateTime::currentDateTime(), conn->engine());
  conn->beginTrans();
  try {
    for (int i = 0; i < codes.size(); ++i)
      conn->exec(QStringLiteral("INSERT INTO MESAJ (ID,TARIH,OKUNDU,MESAJ,GONDEREN,ALAN) VALUES "
                                "(?,?,0,?,?,?)"),
                 {numbers.at(i), now, text, userCode(), codes.at(i)});
    conn->commitTrans();
  } catch (...) {
    conn->rollbackTrans();
    throw;
  }
  // The unsaved new row goes with the list's reopening.
  chkAll->setChecked(false);
  ReOpen(tDBG);
  // Opened in mode 1 the form closes with result 1; otherwise it goes back to the list page.
  if (OpenMode == 1)
    done(1);
  else
    PC->setCurrentWidget(TSG);
}

} // namespace stdforms
