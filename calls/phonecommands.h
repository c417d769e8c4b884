#pragma once
// Room-telephone commands: short codes dialled on a room telephone and
// printed by the exchange like calls. They set the housekeeping status of the
// extension's room in ODALAR or post a minibar charge to the folio of the
// guest in that room. Also the room-status records ("O") that a Karel
// exchange sends in the handshake mode.
//
// Database errors and refused amounts are thrown; the line intake writes
// them to "Santral_.log" and goes on with the next line.

#include <QString>

#include <optional>

namespace calls {

// Runs the command of the call line, if it holds one.
void CheckPhoneCommand(const QString &line);

// Whether the call line holds a command; command gets its text without the
// prefix and without blanks.
bool IsPhoneCommand(const QString &line, QString &command);

// Acts on a command for the room of the line's extension: a room status
// code, or the minibar prefix followed by an amount or a product code.
void RunPhoneCommand(const QString &line, const QString &command);

// ODALAR.DURUM of the room: the status, or NULL for an empty status.
void SetRoomStatus(const QString &room, const QString &status);

// The amount of a dialled minibar charge: digits only. Empty or anything
// else gives nothing.
std::optional<double> DialledAmount(const QString &text);

// Karel handshake: an "O" record sets the room status by its code while
// "Karel OdaTemizKirli Modu Aktif" is on. Throws vcl::EConvertError when the
// code is no whole number.
void KarelRoomStatus(const QString &chunk);
// "1" and an empty stored value are on, anything else off.
bool KarelRoomStatusActive();
// The status of a Karel room-status code: 0-2 "TEMIZ", 3, 7, 11 "ARIZALI",
// 4-6, 8-10 "KIRLI"; empty for any other code.
QString KarelRoomStatusOfCode(int code);

} // namespace calls
