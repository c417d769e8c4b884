/*
 * Decides a user's or group's rights on a form from its USERD rows and applies them to a form's
 * buttons, grid and menu items. Every query runs on the shared report query
 * (OpenQueryRaporOutcome, read back through FSDM->qRapor), so a flag is read right after its query
 * opened and before the next query replaces it. Where there is no row for the caption, the
 * session's UserLevel is compared with a threshold for each right; where the query fails, the
 * right is refused. The user dataset's handlers start new users at level 7 and remove a user's
 * rights rows in a transaction that the user's delete ends.
 */
#include "data/services/rights.h"

#include "data/base/globals.h"
#include "data/base/texthelpers.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/vcl/component.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace data {

namespace {

// The nine right columns in menu order; ReadFormRights and ApplyMenuRights select them all, and
// ApplyMenuRights gives the i-th menu item the i-th column.
const QStringList rightColumns = {
    QStringLiteral("LISTE"),  QStringLiteral("EKLE"),  QStringLiteral("YENILE"),
    QStringLiteral("SIL"),    QStringLiteral("SEC"),   QStringLiteral("COGALT"),
    QStringLiteral("YAZDIR"), QStringLiteral("RAPOR"), QStringLiteral("DETAY")};

// A flag counts as set when stored as 1 or as -1: trueTest("SEC") gives "(SEC = 1 OR SEC = -1)".
QString trueTest(const QString &column) {
  return QStringLiteral("(") + column + QStringLiteral(" = 1 OR ") + column +
         QStringLiteral(" = -1)");
}

// The column list goes in unquoted, so only this file's fixed column names are passed; the code is
// quoted, and the caption condition adds the folded FORM match.
QString rowsSql(const QString &columns, const QString &u, const QString &caption) {
  return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM USERD WHERE KODU=") +
         QuoteSql(u) + CaptionCondition(caption);
}

// The common steps of CanList, CanRefresh and CanSelect. A check whose query
// did not run refuses, whatever the shared query held before.
bool checkRight(const QString &u, const QString &caption, const QString &column, int aboveLevel,
                bool emptyCodeRefused) {
  RecordFormName(caption);
  // The first query only asks whether the code has any row for this caption.
  const QueryOutcome row = OpenQueryRaporOutcome(rowsSql(QStringLiteral("KODU"), u, caption));
  if (row == QueryOutcome::Failed)
    return false;
  // No row for the caption lets the level decide: CanList (0) admits level 1, while CanRefresh (2)
  // needs level 3 or more.
  if (row == QueryOutcome::NoRows)
    return UserLevel > aboveLevel;
  // Only CanList passes true, so an empty code that has a row still gets no listing right.
  if (emptyCodeRefused && u.isEmpty())
    return false;
  // The second query repeats the row test with the column's flag, and only a returned row grants
  // the right, so a failed or empty second query refuses.
  return OpenQueryRaporOutcome(rowsSql(QStringLiteral("KODU"), u, caption) +
                               QStringLiteral(" AND ") + trueTest(column)) == QueryOutcome::Rows;
}

// A missing field, a null and zero all read as false; any other integer, -1 included, reads as
// true.
bool flagOf(const db::Dataset *row, const QString &column) {
  const db::Field *f = row->findField(column);
  return f && !f->isNull() && f->asInteger() != 0;
}

// A child that is not found is skipped; setting the "enabled" property lets one call reach both
// widgets and actions.
void setEnabledOf(QObject *form, const QString &name, bool on) {
  if (QObject *o = vcl::FindComponent(form, name))
    o->setProperty("enabled", on);
}

// Both ways of refusing edits are applied: an item view loses its edit triggers, and the grid gets
// a readOnly property whatever its class.
void setGridReadOnly(QObject *form) {
  QObject *grid = vcl::FindComponent(form, QStringLiteral("DBG"));
  if (!grid)
    return;
  if (auto *view = qobject_cast<QAbstractItemView *>(grid))
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setProperty("readOnly", true);
}

} // namespace

QString CaptionCondition(const QString &caption) {
  return QStringLiteral(" AND ") + CaptionMatchSql(QStringLiteral("FORM"), caption);
}

bool CanList(const QString &userOrGroup, const QString &formCaption) {
  const bool granted = checkRight(userOrGroup, formCaption, QStringLiteral("LISTE"), 0, true);
  // The status line reports the check after it ran, whatever its result.
  SetStatusText(userOrGroup + QStringLiteral(" İçin ") + formCaption +
                    QStringLiteral(" Formunda Listeleme Yetkisi Kontrol Edildi"),
                0);
  return granted;
}

bool CanRefresh(const QString &userOrGroup, const QString &formCaption) {
  const bool granted = checkRight(userOrGroup, formCaption, QStringLiteral("YENILE"), 2, false);
  SetStatusText(userOrGroup + QStringLiteral(" İçin ") + formCaption +
                    QStringLiteral(" Formunda Yenileme Yetkisi Kontrol Edildi"),
                0);
  return granted;
}

bool CanSelect(const QString &userOrGroup, const QString &formCaption) {
  // The same threshold as CanRefresh (a level above 2 without a row), but with no status message.
  return checkRight(userOrGroup, formCaption, QStringLiteral("SEC"), 2, false);
}

FormRights ReadFormRights(const QString &userOrGroup, const QString &formCaption) {
  struct Right {
    const char *column;
    int aboveLevel;
  };
  // One entry for each FormRights slot, in its order; aboveLevel is the level the session must
  // exceed when the caption has no row, so SIL needs level 4 or more.
  static constexpr Right rights[] = {{"EKLE", 1},   {"YENILE", 2}, {"SIL", 3},   {"SEC", 1},
                                     {"COGALT", 1}, {"YAZDIR", 1}, {"RAPOR", 1}, {"DETAY", 1}};
  // Value-initialized to all false, which stays the answer when the query fails.
  FormRights result{};
  const QString columns = QStringLiteral("KODU,FORM,") + rightColumns.join(QLatin1Char(','));
  // One query reads every flag of the caption's row, where checkRight needs two queries for each
  // right.
  const QueryOutcome row = OpenQueryRaporOutcome(rowsSql(columns, userOrGroup, formCaption));
  for (size_t i = 0; i < result.size(); ++i) {
    if (row == QueryOutcome::Rows)
      result[i] = flagOf(FSDM->qRapor, QLatin1String(rights[i].column));
    else if (row == QueryOutcome::NoRows)
      result[i] = UserLevel > rights[i].aboveLevel;
  }
  return result;
}

void ApplyMenuRights(const QString &userOrGroup, const QString &formCaption,
                     const QList<QAction *> &items) {
  const QString columns = QStringLiteral("KODU,FORM,") + rightColumns.join(QLatin1Char(','));
  // The menu has its own USERD row, keyed by the caption with " MENU" appended.
  const QueryOutcome menuRow =
      OpenQueryRaporOutcome(rowsSql(columns, userOrGroup, formCaption + QStringLiteral(" MENU")));
  for (int i = 0; i < items.size(); ++i) {
    bool on = false;
    // Items past the ninth column all follow RAPOR; a failed query leaves every item disabled.
    if (menuRow == QueryOutcome::Rows)
      on = flagOf(FSDM->qRapor,
                  i < rightColumns.size() ? rightColumns.at(i) : QStringLiteral("RAPOR"));
    else if (menuRow == QueryOutcome::NoRows)
      on = UserLevel > 1;
    items[i]->setEnabled(on);
  }
}

void ApplyDaoFormRights(const QString &userOrGroup, const QString &formCaption, QObject *form,
                        QMenu *menu) {
  if (!RightsOn || !FSDM)
    return;
  SetStatusText(QStringLiteral("User : ") + userOrGroup + QStringLiteral("    Form : ") +
                    formCaption + QStringLiteral("  ve  ") + formCaption + QStringLiteral(" Menu "),
                0);
  // Parallel to FormRights: the i-th button takes the i-th right.
  static constexpr const char *buttons[] = {"NewRec",   "EditRec",  "DeleteRec", "SelectRec",
                                            "CloneRec", "PrintRec", "Report",    "BtnDetay"};
  const FormRights rights = ReadFormRights(userOrGroup, formCaption);
  for (size_t i = 0; i < rights.size(); ++i)
    setEnabledOf(form, QLatin1String(buttons[i]), rights[i]);
  // Slot 1 is the YENILE right; without it the grid DBG turns read-only as well as EditRec being
  // disabled.
  if (!rights[1])
    setGridReadOnly(form);
  if (menu)
    ApplyMenuRights(userOrGroup, formCaption, menu->actions());
}

// ---- the user dataset -----------------------------------------------------------------

void tUserNewRecord(db::Dataset *dataset) {
  // New user rows start at level 7 in YETKISI.
  dataset->fieldByName(QStringLiteral("YETKISI"))->setValue(7);
}

void tUserBeforeDelete(db::Dataset *dataset) {
  // Declining throws before DeleteRightsWithUser runs, so the rights rows stay, and the exception
  // carries the message out of the beforeDelete handler.
  if (!Confirm(QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?")))
    throw vcl::Exception(Translate(QStringLiteral("İşlem iptal Edildi")));
  DeleteRightsWithUser(dataset);
}

void DeleteRightsWithUser(db::Dataset *dataset) {
  db::Connection *conn = dataset->connection();
  if (!conn)
    throw vcl::Exception(QStringLiteral("No connection for the user table"));
  // The rights rows and the user row go together: the transaction begun here
  // is committed after the row's delete, and rolled back when that fails.
  conn->beginTrans();
  // The rights rows are deleted inside the transaction; a failure rolls it back and rethrows, so
  // the error reaches the caller just as a declined delete does.
  try {
    RunSqlQ2(QStringLiteral("DELETE FROM USERD WHERE KODU=") +
             QuoteSql(dataset->fieldByName(QStringLiteral("KODU"))->asString()));
  } catch (...) {
    conn->rollbackTrans();
    throw;
  }
  // A helper object parented to the dataset holds the two callbacks and dies with the dataset; the
  // QPointer turns a connection destroyed in the meantime into a no-op.
  auto *finish = new QObject(dataset);
  QPointer<db::Connection> link(conn);
  QObject::connect(dataset, &db::Dataset::afterDelete, finish, [finish, link] {
    // "done" tells the timer that the delete went through, so it does not roll back what was just
    // committed.
    finish->setProperty("done", true);
    if (link && link->inTransaction())
      link->commitTrans();
    finish->deleteLater();
  });
  // A delete that failed never reaches afterDelete: its error has unwound to
  // the caller when the event loop next runs.
  QTimer::singleShot(0, finish, [finish, link] {
    // The rollback happens only when afterDelete never came and the transaction is still open.
    if (!finish->property("done").toBool() && link && link->inTransaction())
      link->rollbackTrans();
    finish->deleteLater();
  });
}

void InstallUserHandlers(TFSDM *module) {
  if (!module || !module->tUser)
    return;
  // The module is the context of both connections, so they end when it is destroyed; each further
  // call connects both handlers again.
  QObject::connect(module->tUser, &db::Dataset::newRecord, module, vcl::guard(&tUserNewRecord));
  QObject::connect(module->tUser, &db::Dataset::beforeDelete, module, &tUserBeforeDelete);
}

} // namespace data
