/*
 * Turns commands dialled on a room telephone into database writes. IsPhoneCommand recognises a
 * command by the configured prefix and strips it. RunPhoneCommand then finds the extension's room
 * and either sets ODALAR.DURUM through SetRoomStatus or, for the minibar prefix, posts a FOLYOISL
 * debit to the stay in that room. Karel "O" records reach SetRoomStatus through KarelRoomStatus
 * and a fixed code table. The separate-command-line setting decides which fields of the call line
 * hold the command and its extension.
 */
#include "calls/phonecommands.h"

#include "calls/callpathsettings.h"
#include "calls/cutfield.h"
#include "calls/folioposting.h"
#include "calls/lineintake.h"
#include "data/base/globals.h"
#include "data/services/actionfiles.h"
#include "data/services/config.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/formatsettings.h"

#include <QTime>

namespace calls {

namespace {

QString separateCommandLine() { return data::ReadSetting(data::cfg::CommandLinesApart); }

// The room of the command's extension; empty when it has none.
QString commandRoom(const QString &line) {
  QString extension;
  // Any value other than "0", an empty one included, takes the extension from the command line's
  // own field, while IsPhoneCommand takes the separate command field only on "1". An extension
  // missing from ICHAT gives an empty room, and RunPhoneCommand then does nothing.
  if (separateCommandLine() != QLatin1String("0"))
    extension = CutField(line, QStringLiteral("SANTRAL KOMUT ICHAT"));
  else
    extension = CutField(line, QStringLiteral("ICHAT"));
  const auto row = FrontOfficeRow(QStringLiteral("SELECT YERI FROM ICHAT WHERE KODU=") +
                                  data::QuoteSql(extension));
  return row ? row->value(0).toString() : QString();
}

// The stay in house in the room (the highest KNO of several); 0 without one.
int stayOfRoom(const QString &room) {
  // With several stays in the room, the descending order puts the highest KNO in the row that is
  // read.
  const auto row = FrontOfficeRow(QStringLiteral("SELECT KNO FROM CIN WHERE ODANO=") +
                                  data::QuoteSql(room) + QStringLiteral(" ORDER BY KNO DESC"));
  return row ? row->value(0).toInt() : 0;
}

struct MinibarItem {
  QString name;
  double amount = 0;
};

// The product of a minibar code: its stock name (else its own) and price.
std::optional<MinibarItem> minibarProduct(const QString &code) {
  // The LEFT JOIN keeps a MINIBAR code that has no STOK row, and its own URUNADI is used then. An
  // unknown code gives no row and no item.
  const auto row = FrontOfficeRow(
      QStringLiteral("SELECT ISNULL(STOK.ADI,MINIBAR.URUNADI) AS ADI,MINIBAR.FIYAT FROM MINIBAR "
                     "LEFT JOIN STOK ON STOK.STOKID=MINIBAR.STOKID WHERE MINIBAR.KODU=") +
      data::QuoteSql(code));
  if (!row)
    return std::nullopt;
  return MinibarItem{row->value(QStringLiteral("ADI")).toString(),
                     row->value(QStringLiteral("FIYAT")).toDouble()};
}

// The dialled rest as an amount times the multiplier, or a product code.
// Nothing when the amount or the product is refused (logged).
std::optional<MinibarItem> dialledCharge(const QString &line, const QString &rest) {
  // With the setting off, the dialled digits are an amount: "15" with a multiplier of 0.5 charges
  // 7.5 with no name. With it on, only the first two characters are the product code, so "0712"
  // looks up "07".
  const bool byCode = data::SettingOn(data::cfg::MinibarProductCodes);
  if (!byCode) {
    const auto amount = DialledAmount(rest);
    if (!amount) {
      data::AppendSqlAudit(CallPathLogFile,
                           QStringLiteral("Minibar tutarı sayı değil, işlenmedi : [") + rest +
                               QStringLiteral("] ") + line);
      return std::nullopt;
    }
    return MinibarItem{QString(), *amount * CallPath.MinibarMultiplier};
  }
  const QString code = rest.left(2);
  auto item = minibarProduct(code);
  if (!item)
    data::AppendSqlAudit(CallPathLogFile,
                         QStringLiteral("Minibar ürünü bulunamadı, işlenmedi : [") + code +
                             QStringLiteral("] ") + line);
  return item;
}

// The statement in a box would stop the lines waiting: the whole statement
// goes to "Santral_.log", and panel 0 says in short what is posted.
void showPostingNotice(const QString &statement, const QString &room, const MinibarItem &item,
                       const QString &amount) {
  // The full statement is logged before the insert runs, so it is in the log even when the insert
  // throws.
  data::AppendSqlAudit(CallPathLogFile, QStringLiteral("Minibar POSTING : ") + statement);
  QString notice = QStringLiteral("Minibar POSTING Oda ") + room + QStringLiteral(" : ");
  if (!item.name.isEmpty())
    notice += item.name + QLatin1Char(' ');
  data::SetStatusText(notice + amount + QLatin1Char(' ') + data::TlCode, 0);
}

void postMinibarCommand(const QString &line, const QString &room, QString command) {
  // A room without a stay in house gets no charge and no log entry.
  const int stay = stayOfRoom(room);
  if (stay == 0)
    return;
  // Removing the minibar prefix leaves the amount or the product code: prefix "5" and command
  // "512" leave "12".
  command.remove(0, CallPath.MinibarChargeCommand.size());
  const auto item = dialledCharge(line, command);
  if (!item)
    return;
  const QString kno = QString::number(stay);
  const QString amount = data::FloatToSql(item->amount);
  // FOLYONO and ILKKNO both get the stay. BORC and DOVIZTUTAR get the same amount under the TL
  // code. The item name goes to NOTE and is empty for a dialled amount.
  const QString statement =
      QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,ILKKNO,TARIH,SAAT,KISINO,[NOTE],DEPT,"
                     "GELIRGRUBU,BORC,DOVIZKODU,DOVIZTUTAR,YETKILI) VALUES (") +
      kno + QLatin1Char(',') + kno + QLatin1Char(',') + data::SqlProgramDate() + QLatin1Char(',') +
      data::SqlTime(QStringLiteral("hh:nn:ss"), QTime::currentTime()) + QStringLiteral(",'1',") +
      data::QuoteSql(item->name) + QLatin1Char(',') + data::QuoteSql(CallPath.MinibarDept) +
      QLatin1Char(',') + data::QuoteSql(CallPath.MinibarRevenueGroup) + QLatin1Char(',') + amount +
      QLatin1Char(',') + data::QuoteSql(data::TlCode) + QLatin1Char(',') + amount +
      QStringLiteral(",'TEL')");
  if (CallPath.MinibarPostingWarn)
    showPostingNotice(statement, room, *item, amount);
  FrontOfficeExec(statement);
}

} // namespace

void CheckPhoneCommand(const QString &line) {
  QString command;
  if (IsPhoneCommand(line, command))
    RunPhoneCommand(line, command);
}

bool IsPhoneCommand(const QString &line, QString &command) {
  const QString &prefix = CallPath.CommandPrefix;
  // With no prefix configured, no line is a command.
  if (prefix.isEmpty())
    return false;
  const QString dialled = CutField(line, QStringLiteral("ARANAN"));
  if (dialled.isEmpty())
    return false;
  command = dialled;
  // With separate command lines ("1"), the prefix may stand anywhere in the line, and the command
  // text comes from the "SANTRAL KOMUT" field instead of the dialled number.
  bool result = dialled.startsWith(prefix);
  if (separateCommandLine() == QLatin1String("1")) {
    result = result || line.contains(prefix);
    command = CutField(line, QStringLiteral("SANTRAL KOMUT"));
  }
  // As many leading characters as the prefix has are removed, whether or not the text starts with
  // the prefix. Then every blank is removed: prefix "*9" and "*9 1 2" give "12".
  command.remove(0, prefix.size());
  command.remove(QLatin1Char(' '));
  return result;
}

void RunPhoneCommand(const QString &line, const QString &command) {
  const QString room = commandRoom(line);
  if (room.isEmpty())
    return;
  // Each status code is compared whole, in this order, and the first equal one wins. A command
  // equal to none falls through to the minibar check.
  const std::pair<const QString *, const char *> statuses[] = {
      {&CallPath.RoomCleanCommand, "TEMIZ"},
      {&CallPath.RoomDirtyCommand, "KIRLI"},
      {&CallPath.RoomBrokenCommand, "ARIZALI"},
      {&CallPath.RoomOutOfServiceCommand, "KAPALI"},
  };
  for (const auto &[code, status] : statuses) {
    if (command == *code) {
      SetRoomStatus(room, QString::fromLatin1(status));
      return;
    }
  }
  // An empty minibar prefix would match every command, so its emptiness is checked first.
  if (!CallPath.MinibarChargeCommand.isEmpty() && command.startsWith(CallPath.MinibarChargeCommand))
    postMinibarCommand(line, room, command);
}

void SetRoomStatus(const QString &room, const QString &status) {
  // An empty status clears DURUM to NULL instead of writing an empty string.
  FrontOfficeExec(QStringLiteral("UPDATE ODALAR SET DURUM=") +
                  (status.isEmpty() ? QStringLiteral("NULL") : data::QuoteSql(status)) +
                  QStringLiteral(" WHERE ODANO=") + data::QuoteSql(room));
}

std::optional<double> DialledAmount(const QString &text) {
  if (text.isEmpty())
    return std::nullopt;
  // Only ASCII digits pass, so a sign, a blank or a decimal point refuses the amount. Leading
  // zeros are allowed: "007" gives 7.
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return std::nullopt;
  return text.toDouble();
}

bool KarelRoomStatusActive() {
  const QString value = data::ReadSetting(data::cfg::KarelRoomStatus);
  // A missing setting reads as empty and counts as on.
  return value == QLatin1String("1") || value.isEmpty();
}

QString KarelRoomStatusOfCode(int code) {
  switch (code) {
  case 0:
  case 1:
  case 2:
    return QStringLiteral("TEMIZ");
  case 3:
  case 7:
  case 11:
    return QStringLiteral("ARIZALI");
  case 4:
  case 5:
  case 6:
  case 8:
  case 9:
  case 10:
    return QStringLiteral("KIRLI");
  default:
    return {};
  }
}

void KarelRoomStatus(const QString &chunk) {
  // The record is read at fixed 0-based positions, with the code at 2-3 and the room at 5-8. For
  // example, "O 05 1204" gives code 5, "KIRLI" and room "1204".
  if (!chunk.startsWith(QLatin1Char('O')) || !KarelRoomStatusActive())
    return;
  const QString codeText = chunk.mid(2, 2).trimmed();
  if (codeText.isEmpty())
    return;
  // vcl::StrToInt throws for a code that is not a whole number. An unknown code gives an empty
  // status and no update.
  const QString status = KarelRoomStatusOfCode(vcl::StrToInt(codeText));
  const QString room = chunk.mid(5, 4).trimmed();
  if (!status.isEmpty())
    SetRoomStatus(room, status);
}

} // namespace calls
