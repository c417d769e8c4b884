#pragma once
// Rights per user group (or user) and form caption in USERD, with the
// session's user level deciding where a group has no row for a form.
//
// A caption is matched without regard to case and to the twelve Turkish
// letters: the program folds and upper-cases the caption, the database
// folds FORM the same way (CaptionFoldSql), on both engines.

#include "data/base/sqltext.h"

#include <QList>
#include <QString>

#include <array>

class QAction;
class QMenu;
class QObject;
class TFSDM;

namespace db {
class Dataset;
}

namespace data {

// CaptionKey, CaptionFoldSql and CaptionMatchSql are in sqltext.h.
// " AND <folded FORM>=<quoted key>".
QString CaptionCondition(const QString &caption);

bool CanList(const QString &userOrGroup, const QString &formCaption);
bool CanRefresh(const QString &userOrGroup, const QString &formCaption);
bool CanSelect(const QString &userOrGroup, const QString &formCaption);

// The eight rights of a form for a user or group, in the order add, edit,
// delete, select, clone, print, list (RAPOR), detail: the columns of the
// caption's USERD row, else the user level (above 1, 2, 3, 1, 1, 1, 1, 1).
// All false when the query cannot run.
using FormRights = std::array<bool, 8>;
FormRights ReadFormRights(const QString &userOrGroup, const QString &formCaption);
// The items of a form's menu in order take LISTE, EKLE, YENILE, SIL, SEC,
// COGALT, YAZDIR, RAPOR, DETAY of the caption's " MENU" row (the tenth and
// later RAPOR); without the row every item is enabled above level 1.
void ApplyMenuRights(const QString &userOrGroup, const QString &formCaption,
                     const QList<QAction *> &items);
// Enables the action buttons of a bare grid form (children NewRec, EditRec,
// DeleteRec, SelectRec, CloneRec, PrintRec, Report, BtnDetay; widgets or
// actions) and the items of its menu; the grid DBG turns read-only when
// editing is refused. Only while RightsOn.
void ApplyDaoFormRights(const QString &userOrGroup, const QString &formCaption, QObject *form,
                        QMenu *menu);

// The user dataset's handlers: a new user gets level 7; deleting a user asks
// first and removes the user's USERD rows together with the user (one
// transaction). InstallUserHandlers connects them to module->tUser; the
// shared module's start-up calls it once.
void InstallUserHandlers(TFSDM *module);
void tUserNewRecord(db::Dataset *dataset);
void tUserBeforeDelete(db::Dataset *dataset);
// Before a user row of dataset is deleted: the user's USERD rows are
// removed in a transaction that the row's delete ends (committed after it,
// rolled back when it fails). Asks nothing; the caller has asked.
void DeleteRightsWithUser(db::Dataset *dataset);

} // namespace data
