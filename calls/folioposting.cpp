/*
 * Charges a priced call to the folio of the guest staying in the extension's room.
 * PostInsertedCallToFolio runs after a call row is inserted and hands off to PostCallToFolio. That
 * function finds the extension's room in ICHAT and the room's stay in CIN, and asks
 * IsCallChargeable whether to charge. postLineAndMark then writes the line through
 * WriteCallFolioLine and sets AKTARILDI in one write transaction. Inside a batch,
 * FrontOfficeLookups keeps look-up results by statement text and keeps fdm->tFIsl open between
 * lines; after a failure the batch forgets the table, so the next line reopens it.
 */
#include "calls/folioposting.h"

#include "calls/callbatch.h"
#include "calls/callpathsettings.h"
#include "calls/fdm.h"
#include "calls/lineintake.h"
#include "calls/minibar.h"
#include "data/base/globals.h"
#include "data/services/actionfiles.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/dataset.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

#include <QHash>
#include <QPointer>
#include <QSqlQuery>

namespace calls {

namespace {

// An EK3 of exactly this text reverses the outcome for each accommodation group in
// IsCallChargeable.
const QString telMark = QStringLiteral("TEL");

// Every stage message of the posting goes through here, so with the trace switch off none of them
// reaches the log.
void trace(const FolioPostingSettings &settings, const QString &text) {
  if (settings.trace)
    data::AppendErrorLog(text);
}

// Shown in panel 0 once a priced call went through the posting, whatever
// became of it.
void showPostingEnd() {
  // Both texts go to panel 0, the second right after the first.
  data::SetStatusText(QStringLiteral("11/1-3-90 tSantral.afterpost "), 0);
  data::SetStatusText(QStringLiteral("11/1-3-99 tSantral.afterpost "), 0);
}

QString fieldText(db::Dataset *dataset, const char *name) {
  return dataset->fieldByName(QString::fromLatin1(name))->asString();
}

// Once AKTARILDI is true, PostCallToFolio returns false for this record at its first check, so the
// call is never charged twice.
void markPosted(db::Dataset *call) {
  call->edit();
  call->fieldByName(QStringLiteral("AKTARILDI"))->setAsBoolean(true);
  call->post(); // an edit: the after-post step does nothing on it
}

// A dataset in browse state has nothing to cancel and is left alone, so this can run whatever
// stage a failure reached.
void cancelPending(db::Dataset *dataset) {
  if (dataset->state() == db::DatasetState::Insert || dataset->state() == db::DatasetState::Edit)
    dataset->cancel();
}

// A kept folio table is reused only when it is open, not mid-insert or mid-edit, and its eTop is
// the "1" that postLineAndMark sets before opening.
bool openForPosting(TDDSet *folio) {
  return folio->active() && folio->state() == db::DatasetState::Browse &&
         folio->eTop() == QLatin1String("1");
}

// eTop is cleared with the close, so openForPosting rejects the table until it is reopened with
// "1".
void closeFolio(TDDSet *folio) {
  folio->close();
  folio->setETop(QString());
}

// The line and the mark in one transaction, through fdm->tFIsl opened for
// one row (kept open from one line to the next of a batch).
void postLineAndMark(TFDM *fdm, db::Dataset *call, const InHouseStay &stay,
                     const FolioPostingSettings &settings, const QString &ichat, CallBatch *batch) {
  TDDSet *folio = fdm->tFIsl;
  db::Connection *connection = call->connection();
  if (!connection)
    throw vcl::Exception(QStringLiteral("Görüşme tablosunun bağlantısı yok"));
  try {
    FrontOfficeLookups *kept = batch ? &batch->lookups : nullptr;
    // Outside a batch, kept is null and the table is always reopened. For the second line of a
    // batch whose first line succeeded, kept->folio is this table and it is still open in browse
    // state, so the close and open are skipped.
    if (!kept || kept->folio != folio || !openForPosting(folio)) {
      folio->close();
      folio->setETop(QStringLiteral("1"));
      folio->open();
    }
    trace(settings, QStringLiteral("Aktarım basladı asama6 ") + ichat);
    CallFolioLineParts parts;
    // With SURE "00:03" and ichat "215", this gives "-00:03) Ichat :215", which WriteCallFolioLine
    // puts after "ARANANNO (date".
    parts.noteEnd =
        QLatin1Char('-') + fieldText(call, "SURE") + QStringLiteral(") Ichat :") + ichat;
    parts.author = QStringLiteral("Oto.Aktr."); // cut to the field's width before the post
    parts.traced = ichat;
    parts.date = KeptDate(batch);
    // The line and the mark share one transaction on the call's connection, so either both are
    // written or neither is. NestedIn(batch) decides how this nests inside a transaction the batch
    // already has open.
    InWriteTransaction(
        *connection,
        [&] {
          WriteCallFolioLine(folio, call, stay, settings, parts);
          markPosted(call);
        },
        NestedIn(batch));
  } catch (...) {
    // Both datasets lose their pending changes and the table is closed. The batch forgets it, so
    // the next line reopens it instead of reusing one in an unknown state. The exception is then
    // passed on.
    cancelPending(folio);
    cancelPending(call);
    closeFolio(folio);
    if (batch)
      batch->lookups.folio = nullptr;
    throw;
  }
  if (batch)
    batch->lookups.folio = folio;
  else
    closeFolio(folio);
}

} // namespace

// Results are kept by exact statement text, and a missing row (nullopt) is kept too, so within a
// batch a room with no stay is not asked again.
std::optional<QSqlRecord> FrontOfficeLookups::row(const QString &sql) {
  const auto kept = rows_.constFind(sql);
  if (kept != rows_.constEnd())
    return *kept;
  std::optional<QSqlRecord> row = FrontOfficeRow(sql);
  rows_.insert(sql, row);
  return row;
}

std::optional<QVariant> FrontOfficeLookups::firstValue(const QString &sql,
                                                       const QVariantList &params) {
  // The key is the statement followed by each value's text, separated by newlines: statement S
  // with values 5 and "A" gives "S\n5\nA".
  QString key = sql;
  for (const QVariant &value : params)
    key += QLatin1Char('\n') + value.toString();
  const auto kept = values_.constFind(key);
  if (kept != values_.constEnd())
    return *kept;
  std::optional<QVariant> value = FrontOfficeConnection().firstValue(sql, params);
  values_.insert(key, value);
  return value;
}

// Leaves the kept folio table open; only end() closes it.
void FrontOfficeLookups::forget() {
  rows_.clear();
  values_.clear();
}

// The destructor calls this, so a kept folio table is closed when the look-ups go away.
void FrontOfficeLookups::end() {
  forget();
  if (folio)
    closeFolio(folio);
  folio = nullptr;
}

// Without kept, this calls the one-argument overload, which asks the database every time.
std::optional<QSqlRecord> FrontOfficeRow(const QString &sql, FrontOfficeLookups *kept) {
  return kept ? kept->row(sql) : FrontOfficeRow(sql);
}

std::optional<QVariant> FrontOfficeFirstValue(const QString &sql, const QVariantList &params,
                                              FrontOfficeLookups *kept) {
  return kept ? kept->firstValue(sql, params) : FrontOfficeConnection().firstValue(sql, params);
}

FolioPostingSettings FolioPostingSettingsFromCallPath() {
  FolioPostingSettings s;
  s.department = CallPath.PhoneDepartment;
  s.revenueGroup = CallPath.PhoneRevenueGroup;
  s.postHouseUse = CallPath.PostHouseUse;
  s.applyDiscount = CallPath.ApplyFolioDiscount;
  s.trace = CallPath.FolioPostingTrace;
  return s;
}

// Only the two folio switches are read from CONFIG; department, revenue group and trace keep the
// CallPath values.
FolioPostingSettings FolioPostingSettingsFromConfig() {
  FolioPostingSettings s = FolioPostingSettingsFromCallPath();
  s.postHouseUse = data::SettingOn(data::cfg::PostHouseUse);
  s.applyDiscount = data::SettingOn(data::cfg::ApplyFolioDiscount);
  return s;
}

// Every front-office helper goes through here, so a missing module or connection throws instead of
// being dereferenced.
db::Connection &FrontOfficeConnection() {
  if (!FSDM || !FSDM->DB)
    throw vcl::Exception(QStringLiteral("Veritabanı bağlantısı yok"));
  return *FSDM->DB;
}

// Only the first row is read, then finish() releases the rest of the result. A query with no rows
// gives nullopt.
std::optional<QSqlRecord> FrontOfficeRow(const QString &sql) {
  QSqlQuery q = FrontOfficeConnection().exec(sql);
  if (!q.next())
    return std::nullopt;
  QSqlRecord row = db::Connection::programRecord(q.record());
  q.finish();
  return row;
}

void FrontOfficeExec(const QString &sql) { FrontOfficeConnection().exec(sql); }

std::optional<InHouseStay> InHouseStayOfRoom(const QString &room, FrontOfficeLookups *kept) {
  // The query sorts by KNO descending and FrontOfficeRow reads only the first row, so the highest
  // KNO wins. The room number is quoted with QuoteSql.
  const auto row =
      FrontOfficeRow(QStringLiteral("SELECT FOLYOIND,KNO,KONAKLAMA,EK3 FROM CIN WHERE ODANO = ") +
                         data::QuoteSql(room) + QStringLiteral(" ORDER BY KNO DESC"),
                     kept);
  if (!row)
    return std::nullopt;
  InHouseStay stay;
  stay.kno = row->value(QStringLiteral("KNO")).toInt();
  stay.folioDiscount = row->value(QStringLiteral("FOLYOIND")).toDouble(); // NULL gives 0
  stay.accommodation = row->value(QStringLiteral("KONAKLAMA")).toString();
  stay.ek3 = row->value(QStringLiteral("EK3")).toString();
  return stay;
}

void WriteCallFolioLine(db::Dataset *folio, db::Dataset *call, const InHouseStay &stay,
                        const FolioPostingSettings &settings, const CallFolioLineParts &parts) {
  // Stage messages appear only when parts.traced is set, and then only when settings.trace is on.
  auto traceStage = [&](const QString &text) {
    if (parts.traced)
      trace(settings, text + *parts.traced);
  };
  // Fields are filled on the appended record and saved by the single post() below.
  folio->append();
  auto set = [folio](const char *name, const QVariant &value) {
    folio->fieldByName(QString::fromLatin1(name))->setValue(value);
  };
  set("FOLYONO", stay.kno);
  set("ILKKNO", stay.kno);
  set("KISINO", QStringLiteral("1"));
  set("TARIH", QDateTime(data::ProgramDate(parts.date), QTime(0, 0)));
  set("SAAT", call->fieldByName(QStringLiteral("SAAT"))->value());
  set("DEPT", settings.department);
  set("ENO", QString());
  set("NOTE", fieldText(call, "ARANANNO") + QStringLiteral(" (") +
                  vcl::DateToStr(QDate::currentDate()) + parts.noteEnd);
  set("YIYECEK", 0.0);
  set("ICECEK", 0.0);
  if (parts.revenueGroup)
    set("GELIRGRUBU", settings.revenueGroup);
  traceStage(QStringLiteral("Aktarım basladı asama7 "));
  // With discount applied and FOLYOIND 10, the factor is (100 - 10) / 100 = 0.9, so a FIYAT of 20
  // gives 18 in both DOVIZTUTAR and BORC. Without the discount the factor is 1.
  const double factor = settings.applyDiscount ? (100.0 - stay.folioDiscount) / 100.0 : 1.0;
  traceStage(QStringLiteral("Aktarım basladı asama8 "));
  const double charge = call->fieldByName(QStringLiteral("FIYAT"))->asFloat() * factor;
  set("DOVIZTUTAR", charge);
  if (parts.currencyCode)
    set("DOVIZKODU", data::TlCode);
  set("BORC", charge);
  set("YETKILI", parts.author);
  traceStage(QStringLiteral("Aktarım basladı asama9 "));
  if (parts.cutTexts)
    CutTextsToFieldSizes(folio);
  folio->post();
  if (parts.traced)
    trace(settings, QStringLiteral("Aktarım tamalandı asama10 ") + *parts.traced +
                        QStringLiteral(" FISL COUNTER") +
                        folio->fieldByName(QStringLiteral("COUNTER"))->asString());
}

// The comparisons are exact and case-sensitive, with no trimming. For example, H/USE with house
// use off and EK3 "TEL" gives true, while SOLD with EK3 "TEL" gives false.
bool IsCallChargeable(const QString &accommodation, const QString &ek3, bool postHouseUse) {
  const bool tel = ek3 == telMark;
  if (accommodation == QLatin1String("SATIS") || accommodation == QLatin1String("SOLD") ||
      accommodation == QLatin1String("COMP"))
    return !tel;
  if (accommodation == QLatin1String("FCOMP") || accommodation == QLatin1String("H/USE"))
    return postHouseUse || tel;
  return false;
}

bool PostCallToFolio(TFDM *fdm, db::Dataset *call, const FolioPostingSettings &settings,
                     CallBatch *batch) {
  // These checks return before the try, so skipped, already posted or zero-priced calls leave the
  // status panel untouched.
  if (!fdm || !call || !call->active() || call->isEmpty())
    return false;
  if (call->fieldByName(QStringLiteral("AKTARILDI"))->asBoolean() ||
      call->fieldByName(QStringLiteral("FIYAT"))->asFloat() == 0)
    return false;
  const QString ichat = fieldText(call, "ICHAT");
  trace(settings, QStringLiteral("Aktarım basladı asama2") + ichat);
  bool posted = false;
  try {
    // The trimmed text is used for the look-up; the untrimmed ichat goes into the trace and the
    // note.
    const QString extension = ichat.trimmed();
    if (extension.isEmpty()) {
      showPostingEnd();
      return false;
    }
    FrontOfficeLookups *kept = batch ? &batch->lookups : nullptr;
    const auto extensionRow = FrontOfficeRow(
        QStringLiteral("SELECT KODU,YERI FROM ICHAT WHERE KODU = ") + data::QuoteSql(extension),
        kept);
    // An extension with no ICHAT row, or a room with no stay, ends with posted still false.
    if (extensionRow) {
      const auto stay =
          InHouseStayOfRoom(extensionRow->value(QStringLiteral("YERI")).toString(), kept);
      if (!stay) {
        trace(settings, QStringLiteral("Aktarım yapılmadı Oda Bulunamadı ") + ichat);
      } else {
        trace(settings, QStringLiteral("Aktarım basladı asama3") + ichat);
        if (IsCallChargeable(stay->accommodation, stay->ek3, settings.postHouseUse)) {
          trace(settings, QStringLiteral("Aktarım basladı asama5 ") + ichat);
          // An empty department is only warned about; the line is still written.
          if (settings.department.isEmpty())
            data::SetStatusText(
                QStringLiteral("Tel Departman Kodu Tanımsız; Kayıt Departmansız Aktarılacak !"), 0);
          postLineAndMark(fdm, call, *stay, settings, ichat, batch);
          data::SetStatusText(QStringLiteral("Görüşme Folyoya Aktarıldı"), 0);
          posted = true;
        }
      }
    }
  } catch (...) {
    // The end-of-posting text is shown on the error path too, then the exception is passed on.
    showPostingEnd();
    throw;
  }
  showPostingEnd();
  return posted;
}

void PostInsertedCallToFolio(TFDM *fdm, db::Dataset *call) {
  const FolioPostingSettings settings = FolioPostingSettingsFromCallPath();
  trace(settings, QStringLiteral("Aktarım basladı asama1") + fieldText(call, "ICHAT"));
  // Nothing is posted unless fdm is flagged as inserting.
  if (!fdm || !fdm->SantralInserting)
    return;
  CallBatch *batch = fdm->Batch;
  db::Connection *connection = call->connection();
  // Without a batch or a connection, the posting runs directly and its exceptions reach the
  // caller.
  if (!batch || !connection) {
    PostCallToFolio(fdm, call, settings, batch);
    return;
  }
  // The call row is in by now: a posting the front office refuses undoes
  // only the folio line and the mark, and the row waits, AKTARILDI false,
  // for the call list's manual transfer.
  batch->runInner(FolioPostingStep, *connection,
                  [&] { PostCallToFolio(fdm, call, settings, batch); });
}

// Only std::exception is caught and logged, so a failure to create the minibar table does not stop
// the caller. Other exceptions still propagate.
void PrepareHotelPostings() {
  try {
    CreateMinibarTableOnce();
  } catch (const std::exception &e) {
    data::AppendSqlAudit(CallPathLogFile, vcl::exceptionMessage(e));
  }
}

} // namespace calls
