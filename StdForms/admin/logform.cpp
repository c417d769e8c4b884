// The audit log list: read only, with the undo of a deletion and the
// hand-over of a logged SQL text to the report designer.

#include "StdForms/admin/adminforms.h"
#include "StdForms/admin/boundeditors.h"
#include "StdForms/admin/logundo.h"
#include "data/base/ddset.h"
#include "data/services/passwords.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/action.h"
#include "platform/vcl/appcomponent.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"

#include <QAction>
#include <QDialog>
#include <QFormLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace stdforms {

namespace {

// Gives an empty string when the dataset is closed or lacks the field.
QString fieldText(db::Dataset *dataset, const char *name) {
  db::Field *f = dataset->active() ? dataset->findField(QString::fromLatin1(name)) : nullptr;
  return f ? f->asString() : QString();
}

// The log takes no additions, deletions or clones, whatever the rights.
constexpr const char *closedActions[] = {"AEkle", "ASil", "ACogalt"};

} // namespace

TFLog::TFLog(QWidget *parent) : TFStdDev(parent) {
  setObjectName(QStringLiteral("FLog"));
  setWindowTitle(QStringLiteral("Log Listesi"));
  tDBG->setETableName(QStringLiteral("LOGLISTESI"));
  tDBG->setEOrder(QStringLiteral("TARIH DESC,SAAT DESC"));
  // An empty set of allowed update kinds is given to the log's dataset.
  tDBG->setEAllowedUpdateKinds({});
  connect(tDBG, &db::Dataset::afterOpen, this, [this] {
    struct Title {
      const char *name, *title;
    };
    static const Title titles[] = {
        {"LOGID", "Log No"},        {"TARIH", "Tarih"},      {"SAAT", "Saat"},
        {"KULLANICI", "Kullanıcı"}, {"ISLEM", "İşlem"},      {"TABLOADI", "Table"},
        {"ICERIK1", "İçerik"},      {"KAYITNO", "Kayıt No"}, {"DEGISIKLIK", "Değişiklik"}};
    for (const Title &t : titles)
      if (db::Field *f = tDBG->findField(QString::fromLatin1(t.name)))
        f->setDisplayLabel(QString::fromUtf8(t.title));
  });
  // Each action gets an empty execute handler and an update handler that always disables it, so
  // any later update of the actions leaves them off.
  for (const char *name : closedActions) {
    vcl::Action *a = action(QString::fromLatin1(name));
    a->setOnExecute([] {});
    a->setOnUpdate([](vcl::Action &self) { self.setEnabled(false); });
  }

  auto *area = new QWidget(Panel3);
  area->setObjectName(QStringLiteral("PKayit"));
  auto *layout = new QFormLayout(area);
  qobject_cast<QBoxLayout *>(Panel3->layout())->insertWidget(0, area);
  struct Edit {
    const char *name, *label, *field;
  };
  // Every editor on the record page is read only; the table field shows under the label "Dosya".
  static const Edit edits[] = {{"ETarih", "Tarih", "TARIH"},
                               {"ESaat", "Saat", "SAAT"},
                               {"EDosya", "Dosya", "TABLOADI"},
                               {"EKullanici", "Kullanıcı", "KULLANICI"},
                               {"EDegisiklik", "DEGISIKLIK", "DEGISIKLIK"}};
  for (const Edit &e : edits) {
    auto *edit = new grid::TcxDBMaskEdit(area);
    edit->setObjectName(QString::fromLatin1(e.name));
    edit->setReadOnly(true);
    edit->dataBinding()->setDataSource(dsDBG);
    edit->dataBinding()->setDataField(QString::fromLatin1(e.field));
    layout->addRow(QString::fromUtf8(e.label), edit);
  }
  // Read only, so the memo's textChanged handler never writes the content back into ICERIK1.
  DBMemo1 = new BoundMemo(area, dsDBG, QStringLiteral("ICERIK1"));
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setReadOnly(true);
  DBMemo1->setMinimumHeight(220);
  layout->addRow(DBMemo1);
  SpeedButton1 = new QPushButton(QStringLiteral("Silinen Kayıdı Geri Al"), area);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  layout->addRow(SpeedButton1);
  connect(SpeedButton1, &QPushButton::clicked, this, vcl::guard([this] { SpeedButton1Click(); }));

  RaporTasarmaGnder1 = StdMenu->addAction(QStringLiteral("SQL Rapor Tasarıma Gönder"));
  RaporTasarmaGnder1->setObjectName(QStringLiteral("RaporTasarmaGnder1"));
  connect(RaporTasarmaGnder1, &QAction::triggered, this,
          vcl::guard([this] { RaporTasarmaGnder1Click(); }));
}

void TFLog::FormShow() {
  TFStdDev::FormShow();
  for (const char *name : closedActions)
    action(QString::fromLatin1(name))->setEnabled(false);
  // Grid editing, inserting, appending and auto-edit are switched off after the base FormShow has
  // run.
  DBG->setEditing(false);
  DBG->setInserting(false);
  DBG->setAppending(false);
  dsDBG->setAutoEdit(false);
}

void TFLog::SpeedButton1Click() {
  // Passes the current row's LOGID, ISLEM, TABLOADI and ICERIK1 to UndoDeletion; each is empty
  // when the list is closed.
  UndoDeletion({fieldText(tDBG, "LOGID"), fieldText(tDBG, "ISLEM"), fieldText(tDBG, "TABLOADI"),
                fieldText(tDBG, "ICERIK1")});
}

void TFLog::RaporTasarmaGnder1Click() {
  // Only rows logged as SQL are handed over, and only after the named password is confirmed.
  if (fieldText(tDBG, "ISLEM") != QLatin1String("SQL") ||
      !data::AskNamedPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
    return;
  // An open FRaporTas is reused; otherwise a TFRaporTas is made through the class registry, owned
  // by the unique_ptr and deleted when this call returns.
  QWidget *existing = vcl::FindApplicationComponentAs<QWidget>(QStringLiteral("FRaporTas"));
  std::unique_ptr<QObject> owned;
  QObject *designer = existing;
  if (!designer) {
    owned.reset(vcl::ClassRegistry::instance().create(QStringLiteral("TFRaporTas"), this));
    designer = owned.get();
  }
  // Throws when there is neither an open designer nor a registered TFRaporTas class.
  if (!designer)
    throw vcl::Exception(QStringLiteral("Form sınıfı tanımlı değil : TFRaporTas"));
  QString sql = fieldText(tDBG, "ICERIK1");
  // Double quotes become single quotes: WHERE A="x" becomes WHERE A='x'.
  sql.replace(QLatin1Char('"'), QLatin1Char('\''));
  if (auto *memo = vcl::FindComponentAs<QPlainTextEdit>(designer, QStringLiteral("MM")))
    memo->appendPlainText(sql);
  // The designer is shown modally only when it is a QDialog; otherwise the text is just appended
  // to its MM memo.
  if (auto *dialog = qobject_cast<QDialog *>(designer))
    dialog->exec();
}

} // namespace stdforms
