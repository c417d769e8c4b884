#pragma once
// The rights rows of USERD as the administration forms write them: the
// flags a code's level gives, the bulk adds of users or groups for one
// caption, all captions of Users.Cfg for a group, and giving or taking all
// nine rights of the current row.

#include <QString>
#include <QStringList>

#include <array>

namespace db {
class Dataset;
}

namespace stdforms {

// LISTE, EKLE, YENILE, SIL, SEC, COGALT, YAZDIR, RAPOR, DETAY.
const QStringList &RightsColumns();

// The flags of a new rights row of a code at the level: with [Yetkilendirme]
// "Hakların Sil haric hepsi TRUE gelsin" "1" (the default) LISTE above 0,
// EKLE above 1, YENILE above 2, SIL above 3 and the other five true;
// otherwise all false.
std::array<bool, 9> LevelRights(int level);

// Inserts, in one statement, a row of the caption for every user (groups
// false) or every group that has none yet (captions compared folded), with
// all nine flags on. Returns the rows added.
int AddMissingRightsRows(const QString &caption, bool groups);

// The captions of Users.Cfg beside the program; throws the translated error
// when the file is missing.
QStringList ModuleCaptions();
// For each caption of Users.Cfg the group has no row for: a row with the
// group level's flags, then the caption's " Menu" row with all flags true.
// A failing insert is skipped. Returns the captions added.
int AddAllModules(const QString &groupCode, int level);

// All nine flags of the current row of rows become on; the row is posted
// and the next one becomes current. Nothing without a current row.
void SetRowRights(db::Dataset *rows, bool on);

} // namespace stdforms
