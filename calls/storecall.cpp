/*
 * Turns one call line into a priced SANTRAL row. StoreCallRecord cuts the line's fields, switching
 * to the second columns when either extension is a private one, shows a note, sets trunk and
 * checks the gate. fillAndPost then appends the row, fills its fields, prices it by pulses and
 * possibly per minute, shows the pricing's notes and posts. Look-ups reuse the batch's kept
 * results when a batch is given. Outside a batch, tSantral is opened on StoreQuery for each line;
 * within a batch it stays open between lines.
 */
#include "calls/storecall.h"

#include "calls/callbatch.h"
#include "calls/callpathsettings.h"
#include "calls/callview.h"
#include "calls/cutfield.h"
#include "calls/fdm.h"
#include "calls/folioposting.h"
#include "calls/pricing.h"
#include "data/services/config.h"
#include "data/services/exchangerate.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/strutils.h"

#include <QDateTime>
#include <QSqlQuery>

namespace calls {

namespace {

const QString StoreQuery = QStringLiteral("SELECT TOP 1 * FROM SANTRAL");

// tSantral open on the store's query, with no row being edited.
bool openForStore(TDDSet *t) {
  // The command text is compared too, so a tSantral left open on another query is closed and
  // reopened instead of being appended to.
  return t->active() && t->state() == db::DatasetState::Browse && t->commandText() == StoreQuery;
}

// A whole-number setting; its default where the text is no number.
int settingInt(const data::SettingKey &setting) {
  // A setting that is missing or not a number falls back to its default; a default that is not a
  // number gives 0 through toInt.
  return vcl::StrToIntDef(data::ReadSetting(setting), data::SettingDefault(setting).toInt());
}

// Empty text is never found, as the original string search behaves.
bool occursIn(const QString &needle, const QString &haystack) {
  // Without the empty check, contains("") would be true, and an empty ICHAT or trunk would match
  // every list.
  return !needle.isEmpty() && haystack.contains(needle);
}

// The first column of the first row of a look-up on the main connection with
// bound values; false when no row came back. Errors raise to the caller, so
// the call path never shows a box for them. A look-up of a table the call
// path does not write is kept for the lines of a batch (kept: the batch's
// look-ups; null for a look-up asked each time).
bool lookUp(FrontOfficeLookups *kept, const QString &sql, const QVariantList &params,
            QVariant *value = nullptr) {
  const std::optional<QVariant> first = FrontOfficeFirstValue(sql, params, kept);
  if (!first)
    return false;
  if (value)
    *value = *first;
  return true;
}

double asNumber(const QVariant &value) { return value.isNull() ? 0 : value.toDouble(); }

// The fields of the call line that StoreCallRecord reads.
struct CallFields {
  bool privateLine = false;
  QString ichat, aranan, sure, pulses, note;
};

CallFields cutCallFields(const QString &line) {
  CallFields f;
  const QString ichat = CutField(line, QStringLiteral("ICHAT"));
  const QString ichat2 = CutField(line, QStringLiteral("ICHAT2"));
  // A line is private when ICHAT or ICHAT2 occurs as text within the list: with list "201,202",
  // ICHAT "20" also matches.
  f.privateLine =
      occursIn(ichat, CallPath.PrivateExtensions) || occursIn(ichat2, CallPath.PrivateExtensions);
  const QString suffix = f.privateLine ? QStringLiteral("2") : QString();
  f.ichat = f.privateLine ? ichat2 : ichat;
  f.pulses = CutField(line, QStringLiteral("KONTUR") + suffix);
  // The pulses are cut at the first point, so "12.50" becomes "12"; text that is not a number is
  // dealt with by the gate and by StrToIntDef later.
  const qsizetype point = f.pulses.indexOf(QLatin1Char('.'));
  if (point >= 0)
    f.pulses.truncate(point);
  f.note = CutField(line, QStringLiteral("NOTE"));
  // On a private line, these second-column values are written later over the dialled number and
  // duration of the first columns.
  if (f.privateLine) {
    f.aranan = CutField(line, QStringLiteral("ARANANNO2"));
    f.sure = CutField(line, QStringLiteral("SURE2"));
  }
  return f;
}

void showPrivateLineNote(CallBatch *batch, const QString &ichat2) {
  AddCallViewNote(batch, PricingRule);
  AddCallViewNote(batch, QStringLiteral(">>>Özel hat kullanıldı  : ") + ichat2 +
                             QStringLiteral(" 2.Sıralama Devrede"));
  AddCallViewNote(batch, PricingRule);
}

void showPulseColumnNote(const QString &line) {
  const QString column = data::ReadSetting(data::cfg::PulsesStartColumn);
  // This runs before the gate, so status panel 1 also shows lines that the gate refuses.
  const int first = vcl::StrToInt(column); // no number: the store fails
  data::SetStatusText(QStringLiteral("Kontur Sıra No :") + column +
                          QStringLiteral("KOnturun İlk 5 Karekteri:") + vcl::Copy(line, first, 5) +
                          QLatin1Char(':'),
                      1);
}

bool gateOpen(bool dadOvi, const QString &trunk, const QString &pulses) {
  // DadOvi or a trunk listed for Internet telephony opens the gate whatever the pulses. Otherwise
  // the pulses must be a whole number from 1 to PulseLimit minus 1: with limit 500, 1 to 499 pass,
  // while 0, 500 and "" are refused.
  if (dadOvi || occursIn(trunk, CallPath.NetPhoneTrunks))
    return true;
  int p = 0;
  return vcl::TryStrToInt(pulses, p) && p >= 1 && p < CallPath.PulseLimit;
}

// Whether the extension is in ICHAT, and its multiplier (one look-up for both).
bool extensionListed(FrontOfficeLookups *kept, const QString &ichat, double &multiplier) {
  QVariant carpan;
  const bool listed =
      lookUp(kept, QStringLiteral("SELECT CARPAN FROM ICHAT WHERE KODU=?"), {ichat}, &carpan);
  // An extension that is not listed leaves carpan invalid, so its multiplier is 0.
  multiplier = asNumber(carpan);
  return listed;
}

// The dialled number (and the call code while transferred calls are followed).
void fillDialled(db::Dataset *t, const QString &line) {
  const bool follow = data::SettingOn(data::cfg::FollowTransfers);
  const bool start = line.startsWith(QLatin1String("S "));
  const bool end = line.startsWith(QLatin1String("E "));
  QString aranan = CutField(line, QStringLiteral("ARANANNO"));
  // While transfers are followed, start ("S ") and end ("E ") lines store their call code. An end
  // line takes its dialled number from the newest SANTRAL row with that code, not from its own
  // column.
  if (follow && (start || end)) {
    const QString code = CutField(line, QStringLiteral("ARAMAKODU"));
    t->fieldByName(QStringLiteral("ARAMAKODU"))->setAsString(code);
    if (end) {
      QVariant last;
      // No kept look-ups here, because this path writes SANTRAL and a kept answer would miss rows
      // posted since. With no matching row, last stays invalid and the number is empty.
      lookUp(nullptr,
             QStringLiteral("SELECT TOP 1 ARANANNO FROM SANTRAL WHERE ARAMAKODU=? "
                            "ORDER BY [NO] DESC"),
             {code}, &last);
      aranan = last.toString();
    }
  }
  t->fieldByName(QStringLiteral("ARANANNO"))->setAsString(aranan);
}

// The EXTRATEL multiplier of a dialled number (matched whole, by its key).
double extraTelMultiplier(FrontOfficeLookups *kept, const QString &aranan, bool &found) {
  QVariant multiplier;
  found = lookUp(kept, QStringLiteral("SELECT CARPAN FROM EXTRATEL WHERE TELNO=?"), {aranan},
                 &multiplier);
  return asNumber(multiplier);
}

void appendNote(db::Dataset *t, const QString &suffix) {
  if (suffix.isEmpty())
    return;
  db::Field *note = t->fieldByName(QStringLiteral("NOTE"));
  note->setAsString(note->asString() + suffix);
}

void writePrice(db::Dataset *t, const CallPrice &price) {
  t->fieldByName(QStringLiteral("FIYAT"))->setAsFloat(price.price);
  // KONTUR is rewritten only when the pricing returns a pulse count; otherwise the value set
  // earlier stays.
  if (price.pulses)
    t->fieldByName(QStringLiteral("KONTUR"))->setAsInteger(*price.pulses);
  appendNote(t, price.noteSuffix);
}

void pricePulses(FrontOfficeLookups *kept, db::Dataset *t, int kontur, double extensionMultiplier) {
  PulseSettings settings;
  settings.pulseLimit = CallPath.PulseLimit;
  settings.unitPrice = CallPath.UnitPrice;
  std::optional<double> numberMultiplier;
  // The EXTRATEL and extension multipliers are considered only for calls within the limit; above
  // it, neither is looked up.
  if (kontur <= settings.pulseLimit) {
    if (CallPath.ApplyExtraTel) {
      bool found = false;
      const double m =
          extraTelMultiplier(kept, t->fieldByName(QStringLiteral("ARANANNO"))->asString(), found);
      // Only a row that is found gives a number multiplier, so a listed multiplier of 0 differs
      // from an unlisted number.
      if (found)
        numberMultiplier = m;
    }
    settings.extensionMultiplierOn = data::SettingOn(data::cfg::ExtensionMultiplier);
  }
  writePrice(t, PricePulses(kontur, numberMultiplier, extensionMultiplier, settings));
}

// Per-minute price of an Internet-telephony call: by the " R " marker
// (byMarker, with its notes) or by the trunk. The notes for the call view are
// added to notes, in order.
void pricePerMinute(FrontOfficeLookups *kept, db::Dataset *t, bool byMarker,
                    const QDate &programDate, QStringList &notes) {
  PerMinuteSettings settings;
  settings.countryCodeStart = settingInt(data::cfg::CountryCodeStart);
  settings.countryCodeLength = byMarker ? settingInt(data::cfg::CountryCodeLengthByMarker)
                                        : settingInt(data::cfg::CountryCodeLengthByTrunk);
  PerMinuteCall call;
  call.byMarker = byMarker;
  call.countryCode = CountryCode(t->fieldByName(QStringLiteral("ARANANNO"))->asString(), settings);
  call.duration = t->fieldByName(QStringLiteral("SURE"))->asString();
  QVariant tariff;
  // A country code with no TELTARIFE row takes the configured unknown-country price instead, or 0
  // when that text is not a number.
  if (lookUp(kept, QStringLiteral("SELECT FIYAT FROM TELTARIFE WHERE ULKEKODU=?"),
             {call.countryCode}, &tariff))
    call.tariff = asNumber(tariff);
  else
    settings.priceWithoutTariff =
        vcl::StrToFloatDef(data::ReadSetting(data::cfg::UnknownCountryPrice), 0);
  settings.hmsWithoutSeparators = data::SettingOn(data::cfg::HmsWithoutSeparators);
  settings.minSeconds = vcl::StrToIntDef(CallPath.NetPhoneMinSeconds, 15);
  settings.rounding = vcl::StrToFloatDef(CallPath.NetPhoneRounding, 100);
  settings.unitPrice = CallPath.UnitPrice;
  const auto rate = [&] {
    return data::ExchangeRate(CallPath.TariffCurrency, QStringLiteral("KUR3"), programDate);
  };
  writePrice(t, PricePerMinute(call, settings, rate, notes));
}

void showNotes(CallBatch *batch, const QStringList &notes) {
  for (const QString &note : notes)
    AddCallViewNote(batch, note);
}

void fillAndPost(TDDSet *t, const QString &line, const QString &trunk, const CallFields &f,
                 bool dadOvi, CallBatch *batch) {
  const QDate programDate = data::ProgramDate(KeptDate(batch));
  FrontOfficeLookups *kept = batch ? &batch->lookups : nullptr;
  t->append();
  const QTime now = QTime::currentTime();
  // SAAT keeps only the time of day, without milliseconds, on a fixed base date; TARIH keeps the
  // program date at midnight.
  t->fieldByName(QStringLiteral("SAAT"))
      ->setAsDateTime(
          QDateTime(QDate(1899, 12, 30), QTime(now.hour(), now.minute(), now.second())));
  t->fieldByName(QStringLiteral("TARIH"))->setAsDateTime(QDateTime(programDate, QTime(0, 0)));
  db::Field *ichat = t->fieldByName(QStringLiteral("ICHAT"));
  // ICHAT is written only when the columns are used; otherwise the value the field has after
  // append is what the ICHAT look-up checks.
  if (CallPath.UseColumns)
    ichat->setAsString(f.ichat);
  db::Field *note = t->fieldByName(QStringLiteral("NOTE"));
  note->setAsString(f.note);

  double extensionMultiplier = 0;
  // An extension missing from ICHAT is still stored: it is marked in NOTE and priced with
  // multiplier 0.
  if (!extensionListed(kept, ichat->asString(), extensionMultiplier))
    note->setAsString(note->asString() + QStringLiteral(" İç Hat Tanımları Listesinde Yok "));

  fillDialled(t, line);
  t->fieldByName(QStringLiteral("SURE"))->setAsString(CutField(line, QStringLiteral("SURE")));
  if (f.privateLine) {
    t->fieldByName(QStringLiteral("ARANANNO"))->setAsString(f.aranan);
    t->fieldByName(QStringLiteral("SURE"))->setAsString(f.sure);
  }
  // Pulses that are not a whole number store 0; they can reach this point only through the DadOvi
  // or trunk gate.
  const int kontur = vcl::StrToIntDef(f.pulses, 0);
  db::Field *konturField = t->fieldByName(QStringLiteral("KONTUR"));
  konturField->setAsInteger(kontur);
  pricePulses(kept, t, kontur, extensionMultiplier);
  t->fieldByName(QStringLiteral("AKTARILDI"))->setAsBoolean(false);

  QStringList notes; // the pricing's notes, shown before the post
  try {
    if (dadOvi && line.contains(QLatin1String(" R ")))
      pricePerMinute(kept, t, true, programDate, notes);
    // KONTUR is read after the marker pricing, so a marker call is priced again by trunk only
    // while its KONTUR is still 0, and that second price overwrites FIYAT.
    if (data::SettingOn(data::cfg::NetPhoneOn) && !trunk.isEmpty() &&
        konturField->asInteger() == 0 &&
        (occursIn(trunk, CallPath.NetPhoneTrunks) || data::SettingOn(data::cfg::NetPhoneAllTrunks)))
      pricePerMinute(kept, t, false, programDate, notes);
  } catch (...) {
    // Notes gathered before the failure are still shown, then the error rises to StoreCallRecord,
    // which discards the row.
    showNotes(batch, notes); // those of a pricing that failed part way too
    throw;
  }
  showNotes(batch, notes);
  t->post();
}

} // namespace

void StoreCallRecord(const QString &line, QString &trunk, CallBatch *batch) {
  if (!FDM)
    throw vcl::Exception(QStringLiteral("FDM yok"));
  const CallFields f = cutCallFields(line);
  if (f.privateLine)
    showPrivateLineNote(batch, CutField(line, QStringLiteral("ICHAT2")));
  else
    showPulseColumnNote(line);
  // Otherwise trunk is left alone, so the trunk of an earlier line carries over to this one.
  if (CallPath.UseColumns || f.privateLine)
    trunk = f.note;
  const bool dadOvi = data::SettingOn(data::cfg::DadOvi);
  if (!gateOpen(dadOvi, trunk, f.pulses))
    return;

  TDDSet *t = FDM->tSantral;
  try {
    // Outside a batch the table is always reopened. Within a batch it is reopened only when it is
    // not already browsing on StoreQuery, so the lines of a batch share one open dataset.
    if (!batch || !openForStore(t)) {
      t->close();
      t->setCommandText(StoreQuery);
      t->open();
    }
    fillAndPost(t, line, trunk, f, dadOvi, batch);
  } catch (...) {
    // A row still being inserted or edited is cancelled before the close. The table is closed even
    // within a batch, so the next line opens it again.
    if (t->state() == db::DatasetState::Insert || t->state() == db::DatasetState::Edit)
      t->cancel();
    t->close();
    throw;
  }
  if (!batch)
    t->close();
}

void CloseStoredCallTable() {
  // The table is closed only when openForStore holds, so a tSantral open on another query or in
  // edit is left as it is.
  if (FDM && openForStore(FDM->tSantral))
    FDM->tSantral->close();
}

} // namespace calls
