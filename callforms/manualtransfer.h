#pragma once
// The call list's manual transfer of one call to a room's folio ("&Aktar").
//
// The user confirms the call, names the room (an empty answer: the
// extension's room; Cancel: nothing happens), and the call is charged to the
// folio of the room's stay with the highest KNO when the stay's
// accommodation is chargeable. The folio line and the call's mark are one
// write transaction, in which AKTARILDI is read again from the database: a
// call posted meanwhile (by the call path or another workstation) is
// refused, so a call reaches a folio once at most.

#include <QString>

class TDDSet;

namespace callforms {

// The refusal of a call that is posted already.
extern const QString AlreadyPostedText;
// The last message of a transfer that went through.
extern const QString TransferDoneText;

// Transfers the current record of call (a SANTRAL dataset in browse state).
// Errors are thrown (the refusal of a posted call among them); nothing is
// written then, and the dataset is read again so that it shows the stored
// state. Does nothing on an empty or closed dataset.
void TransferCallToFolio(TDDSet *call);

} // namespace callforms
