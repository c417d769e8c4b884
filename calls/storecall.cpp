#include "calls/storecall.h"

#include "calls/callpathsettings.h"
#include "calls/callview.h"
#include "calls/cutfield.h"
#include "calls/fdm.h"
#include "calls/folioposting.h"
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

#include <cmath>

namespace calls {

namespace {

const QString Rule = QStringLiteral(">>>=================================");
const QString StoreQuery = QStringLiteral("SELECT TOP 1 * FROM SANTRAL");
int storeHolds = 0;

// tSantral open on the store's query, with no row being edited.
bool openForStore(TDDSet *t) {
  return t->active() && t->state() == db::DatasetState::Browse && t->commandText() == StoreQuery;
}

int settingInt(const char *section, const char *key, const char *def, int fallback) {
  return vcl::StrToIntDef(Setting(section, key, def), fallback);
}

// Empty text is never found, as the original string search behaves.
bool occursIn(const QString &needle, const QString &haystack) {
  return !needle.isEmpty() && haystack.contains(needle);
}

QString num(double value) { return vcl::FloatToStr(value); }

// The first column of the first row of a look-up on the main connection with
// bound values; false when no row came back. Errors raise to the caller, so
// the call path never shows a box for them. A look-up of a table the call
// path does not write is kept for the lines of a batch.
enum class Kept { No, ForTheBatch };
bool lookUp(const QString &sql, const QVariantList &params, QVariant *value = nullptr,
            Kept kept = Kept::ForTheBatch) {
  const std::optional<QVariant> first =
      kept == Kept::ForTheBatch ? HeldFirstValue(sql, params) : FSDM->DB->firstValue(sql, params);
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

CallFields cutCallFields() {
  CallFields f;
  const QString ichat = CutField(QStringLiteral("ICHAT"));
  const QString ichat2 = CutField(QStringLiteral("ICHAT2"));
  f.privateLine =
      occursIn(ichat, CallPath.PrivateExtensions) || occursIn(ichat2, CallPath.PrivateExtensions);
  const QString suffix = f.privateLine ? QStringLiteral("2") : QString();
  f.ichat = f.privateLine ? ichat2 : ichat;
  f.pulses = CutField(QStringLiteral("KONTUR") + suffix);
  const qsizetype point = f.pulses.indexOf(QLatin1Char('.'));
  if (point >= 0)
    f.pulses.truncate(point);
  f.note = CutField(QStringLiteral("NOTE"));
  if (f.privateLine) {
    f.aranan = CutField(QStringLiteral("ARANANNO2"));
    f.sure = CutField(QStringLiteral("SURE2"));
  }
  return f;
}

void showPrivateLineNote(const QString &ichat2) {
  AddCallViewLine(Rule);
  AddCallViewLine(QStringLiteral(">>>Özel hat kullanıldı  : ") + ichat2 +
                  QStringLiteral(" 2.Sıralama Devrede"));
  AddCallViewLine(Rule);
}

void showPulseColumnNote() {
  const QString column =
      data::ReadConfig(QStringLiteral("SANTRAL ALANLAR"), QStringLiteral("KONTUR Bas Kolon No"),
                       QStringLiteral("0"));
  const int first = vcl::StrToInt(column); // no number: the store fails
  data::SetStatusText(QStringLiteral("Kontur Sıra No :") + column +
                          QStringLiteral("KOnturun İlk 5 Karekteri:") +
                          vcl::Copy(CurrentCallLine, first, 5) + QLatin1Char(':'),
                      1);
}

bool gateOpen(bool dadOvi, const QString &pulses) {
  if (dadOvi || occursIn(CurrentTrunk, CallPath.NetPhoneTrunks))
    return true;
  int p = 0;
  return vcl::TryStrToInt(pulses, p) && p >= 1 && p < CallPath.PulseLimit;
}

// Whether the extension is in ICHAT, and its multiplier (one look-up for both).
bool extensionListed(const QString &ichat, double &multiplier) {
  QVariant carpan;
  const bool listed =
      lookUp(QStringLiteral("SELECT CARPAN FROM ICHAT WHERE KODU=?"), {ichat}, &carpan);
  multiplier = asNumber(carpan);
  return listed;
}

// The dialled number (and the call code while transferred calls are followed).
void fillDialled(db::Dataset *t) {
  const bool follow = SettingOn("AramaAktarma", "Arama Aktarmalari Bul Aktif", "0");
  const bool start = CurrentCallLine.startsWith(QLatin1String("S "));
  const bool end = CurrentCallLine.startsWith(QLatin1String("E "));
  QString aranan = CutField(QStringLiteral("ARANANNO"));
  if (follow && (start || end)) {
    const QString code = CutField(QStringLiteral("ARAMAKODU"));
    t->fieldByName(QStringLiteral("ARAMAKODU"))->setAsString(code);
    if (end) {
      QVariant last;
      lookUp(QStringLiteral("SELECT TOP 1 ARANANNO FROM SANTRAL WHERE ARAMAKODU=? "
                            "ORDER BY [NO] DESC"),
             {code}, &last, Kept::No);
      aranan = last.toString();
    }
  }
  t->fieldByName(QStringLiteral("ARANANNO"))->setAsString(aranan);
}

// The EXTRATEL multiplier of a dialled number (matched whole, by its key).
double extraTelMultiplier(const QString &aranan, bool &found) {
  QVariant multiplier;
  found =
      lookUp(QStringLiteral("SELECT CARPAN FROM EXTRATEL WHERE TELNO=?"), {aranan}, &multiplier);
  return asNumber(multiplier);
}

void pricePulses(db::Dataset *t, int kontur, double extensionMultiplier) {
  db::Field *fiyat = t->fieldByName(QStringLiteral("FIYAT"));
  db::Field *note = t->fieldByName(QStringLiteral("NOTE"));
  if (kontur > CallPath.PulseLimit) {
    fiyat->setAsFloat(0);
    note->setAsString(note->asString() + QStringLiteral("Yüksek Kontur Değeri"));
    return;
  }
  double price = kontur * CallPath.UnitPrice;
  if (CallPath.ApplyExtraTel) {
    bool found = false;
    const double m =
        extraTelMultiplier(t->fieldByName(QStringLiteral("ARANANNO"))->asString(), found);
    if (found)
      price = kontur * m * CallPath.UnitPrice;
  }
  if (SettingOn("Tarife", "Ichat carpan uygula ", "0")) {
    const double m = extensionMultiplier;
    if (m > 0) {
      price *= m;
      note->setAsString(note->asString() + QStringLiteral(" x") + num(m));
    }
  }
  fiyat->setAsFloat(price);
}

// Per-minute price of an Internet-telephony call: by the " R " marker
// (byMarker, with its notes) or by the trunk. The notes for the call view are
// added to notes, in order.
void pricePerMinute(db::Dataset *t, bool byMarker, const QDate &programDate, QStringList &notes) {
  db::Field *fiyat = t->fieldByName(QStringLiteral("FIYAT"));
  db::Field *note = t->fieldByName(QStringLiteral("NOTE"));
  const int start = settingInt("NetPhone", "Ulke Kodu Baslangıcı", "2", 2);
  const int length = byMarker ? settingInt("NetPhone", "Ulke Kodu Uzunlugu", "5", 5)
                              : settingInt("NetPhone", "Ulke Kodu Uzunlugu", "3", 3);
  const QString code =
      vcl::Copy(t->fieldByName(QStringLiteral("ARANANNO"))->asString(), start, length);
  if (byMarker)
    notes << QStringLiteral(">>>Ulke Kodu Okundu :") + code;

  QVariant tariff;
  double price = 0;
  if (lookUp(QStringLiteral("SELECT FIYAT FROM TELTARIFE WHERE ULKEKODU=?"), {code}, &tariff)) {
    price = asNumber(tariff);
  } else {
    note->setAsString(note->asString() + QStringLiteral("Ulke Kodu Tarifede Yok : ") + code);
    price = vcl::StrToFloatDef(data::ReadConfig(QStringLiteral("NetPhone"),
                                                QStringLiteral("Ulke Kodu Tarifesinde Yoksa Fiyat"),
                                                QStringLiteral("1")),
                               0);
    if (byMarker)
      notes << QStringLiteral(">>>Ulke Kodu Fiyatı Bulunamadı :") + code;
  }
  if (byMarker)
    notes << QStringLiteral(">>>Ulke Kodu Fiyatı  :") + num(price);

  double minutes = DurationMinutes(t->fieldByName(QStringLiteral("SURE"))->asString(),
                                   SettingOn("NetPhone", "Sure 5 Karekter ama iki nokta yok", "0"));
  if (byMarker)
    notes << QStringLiteral(">>>Hesaplanan süre : ") + num(minutes);
  minutes = RoundHalfEven(minutes * 100) / 100;

  double amount = price * minutes;
  if (amount != 0) {
    const double rate =
        data::ExchangeRate(CallPath.TariffCurrency, QStringLiteral("KUR3"), programDate);
    if (byMarker || rate > 0)
      amount = rate * amount;
  }
  const int minSeconds = vcl::StrToIntDef(CallPath.NetPhoneMinSeconds, 15);
  if (minutes * 60 < minSeconds) {
    amount = 0;
    if (byMarker)
      notes << QStringLiteral(">>>Toplam Süre min süreden daha az olduğu için fiyat sıfırlandı");
  }
  const double r = vcl::StrToFloatDef(CallPath.NetPhoneRounding, 100);
  if (r != 0)
    amount = RoundHalfEven(amount * r) / r;
  fiyat->setAsFloat(amount);
  if (CallPath.UnitPrice != 0)
    t->fieldByName(QStringLiteral("KONTUR"))
        ->setAsInteger(static_cast<int>(RoundHalfEven(amount / CallPath.UnitPrice)));

  notes << Rule
        << (byMarker ? QStringLiteral(">>>KocNet Kullanıldı BFiyatxSure : ")
                     : QStringLiteral(">>>NetPhone Kullanıldı BFiyatxSure : ")) +
               num(price) + QLatin1Char('x') + num(minutes) + QStringLiteral("sn =") + num(amount)
        << Rule;
}

void showNotes(const QStringList &notes) {
  for (const QString &note : notes)
    AddCallViewLine(note);
}

void fillAndPost(TDDSet *t, const CallFields &f, bool dadOvi) {
  const QDate programDate = data::ProgramDate();
  t->append();
  const QTime now = QTime::currentTime();
  t->fieldByName(QStringLiteral("SAAT"))
      ->setAsDateTime(
          QDateTime(QDate(1899, 12, 30), QTime(now.hour(), now.minute(), now.second())));
  t->fieldByName(QStringLiteral("TARIH"))->setAsDateTime(QDateTime(programDate, QTime(0, 0)));
  db::Field *ichat = t->fieldByName(QStringLiteral("ICHAT"));
  if (CallPath.UseColumns)
    ichat->setAsString(f.ichat);
  db::Field *note = t->fieldByName(QStringLiteral("NOTE"));
  note->setAsString(f.note);

  double extensionMultiplier = 0;
  if (!extensionListed(ichat->asString(), extensionMultiplier))
    note->setAsString(note->asString() + QStringLiteral(" İç Hat Tanımları Listesinde Yok "));

  fillDialled(t);
  t->fieldByName(QStringLiteral("SURE"))->setAsString(CutField(QStringLiteral("SURE")));
  if (f.privateLine) {
    t->fieldByName(QStringLiteral("ARANANNO"))->setAsString(f.aranan);
    t->fieldByName(QStringLiteral("SURE"))->setAsString(f.sure);
  }
  const int kontur = vcl::StrToIntDef(f.pulses, 0);
  db::Field *konturField = t->fieldByName(QStringLiteral("KONTUR"));
  konturField->setAsInteger(kontur);
  pricePulses(t, kontur, extensionMultiplier);
  t->fieldByName(QStringLiteral("AKTARILDI"))->setAsBoolean(false);

  QStringList notes; // the pricing's notes, shown before the post
  try {
    if (dadOvi && CurrentCallLine.contains(QLatin1String(" R ")))
      pricePerMinute(t, true, programDate, notes);
    if (SettingOn("NetPhone", "NetPhone Sistemi Aktif", "0") && !CurrentTrunk.isEmpty() &&
        konturField->asInteger() == 0 &&
        (occursIn(CurrentTrunk, CallPath.NetPhoneTrunks) ||
         SettingOn("NetPhone", "Tum dis hatlari kullan", "0")))
      pricePerMinute(t, false, programDate, notes);
  } catch (...) {
    showNotes(notes); // those of a pricing that failed part way too
    throw;
  }
  showNotes(notes);
  t->post();
}

} // namespace

double RoundHalfEven(double value) { return std::nearbyint(value); }

double DurationMinutes(const QString &sure, bool hmsWithoutSeparators) {
  auto part = [&](qsizetype index, qsizetype count) {
    return static_cast<double>(vcl::StrToIntDef(vcl::Copy(sure, index, count), 0));
  };
  switch (sure.size()) {
  case 2:
    return part(1, 2) / 60;
  case 5:
    if (hmsWithoutSeparators)
      return part(1, 1) * 60 + part(2, 2) + part(4, 2) / 60;
    return part(1, 2) + part(4, 2) / 60;
  case 8:
    return part(1, 2) * 60 + part(4, 2) + part(7, 2) / 60;
  default:
    return 0;
  }
}

void StoreCallRecord() {
  if (!FDM)
    throw vcl::Exception(QStringLiteral("FDM yok"));
  const CallFields f = cutCallFields();
  if (f.privateLine)
    showPrivateLineNote(CutField(QStringLiteral("ICHAT2")));
  else
    showPulseColumnNote();
  if (CallPath.UseColumns || f.privateLine)
    CurrentTrunk = f.note;
  const bool dadOvi = SettingOn("IPPhone", "Dad Ovi Aktif", "1");
  if (!gateOpen(dadOvi, f.pulses))
    return;

  TDDSet *t = FDM->tSantral;
  try {
    if (storeHolds == 0 || !openForStore(t)) {
      t->close();
      t->setCommandText(StoreQuery);
      t->open();
    }
    fillAndPost(t, f, dadOvi);
  } catch (...) {
    if (t->state() == db::DatasetState::Insert || t->state() == db::DatasetState::Edit)
      t->cancel();
    t->close();
    throw;
  }
  if (storeHolds == 0)
    t->close();
}

CallStoreHold::CallStoreHold() { ++storeHolds; }

CallStoreHold::~CallStoreHold() {
  if (--storeHolds == 0 && FDM && openForStore(FDM->tSantral))
    FDM->tSantral->close();
}

} // namespace calls
