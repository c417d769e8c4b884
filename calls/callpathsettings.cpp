#include "calls/callpathsettings.h"

#include "data/config.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

namespace calls {

namespace {

QString text(const QString &section, const QString &key, const QString &def) {
  return data::ReadConfig(section, key, def);
}

bool on(const QString &section, const QString &key, const QString &def) {
  return text(section, key, def) == QLatin1String("1");
}

} // namespace

CallPathSettings ReadCallPathSettings() {
  CallPathSettings s;
  const QString komut = QStringLiteral("Telefonla Komut");
  const QString net = QStringLiteral("NetPhone");
  const QString okuma = QStringLiteral("Okuma");
  s.FolioPostingTrace = on("Error", "Folyo Aktarda Hatayı Yaz", "0");
  s.MinibarTrace = on("Kontrol", "Ayıklamadaki Hatayı Yaz", "1");
  s.CommandPrefix = text(komut, "Komut Başlama Takısı", "88");
  s.RoomCleanCommand = text(komut, "Oda Temiz", "10");
  s.RoomDirtyCommand = text(komut, "Oda Kirli", "11");
  s.RoomBrokenCommand = text(komut, "Oda Arızalı", "12");
  s.RoomOutOfServiceCommand = text(komut, "Oda Servis Dışı", "13");
  s.MinibarChargeCommand = text(komut, "Odaya Minibar İşle", "99");
  s.PrivateExtensions = text("Ozel Hatlar", "Ozel Ic Hatlar", "-");
  s.NetPhoneTrunks = text(net, "Netphone Dış Hatları", "-");
  s.NetPhoneMinSeconds = text(net, "Ücretleme İçin Min Süre", "15");
  s.NetPhoneRounding = text(net, "TL Fiyat Yuvarlama", "100000");
  s.TariffCurrency = text(net, "Fiyat Listesi Doviz Kodu", "EURO");
  s.MinibarPrefix = text("Minibar", "Minibar Telefon Takısı", "66669");
  s.MinibarMultiplier = vcl::StrToFloatDef(text(komut, "Minibar Ücretinde Çarpan", "1000"), 0);
  s.MinibarDept = text(komut, "Minibar Dept Kodu", "13");
  s.MinibarRevenueGroup = text(komut, "Minibar Gelir Grup Kodu", "12");
  s.MinibarPostingWarn = on(komut, "Minibar POSTING Uyar", "0");
  s.ApplyExtraTel = on("Genel", "Bazi Telefonlara Carpan Uygula", "0");
  s.WriteIncomingLine = on("Kontrol", "Gelen Satırı Yaz", "1");
  s.WakeUp = text("Genel", "WakeUp", "W");
  s.Brand = text("Santrallere Uyum", "Marka", "");
  s.IgnoreText1 = text(okuma, "Gördüğün Satırı İptal Et !", "");
  s.IgnoreText2 = text(okuma, "Gördüğün Satırı İptal Et 2", "");
  s.IgnoreText3 = text(okuma, "Gördüğün Satırı İptal Et 3", "");
  s.IgnoreText4 = text(okuma, "Gördüğün Satırı İptal Et 4", "");
  s.TransferToDatabase = on("Genel", "Database Aktar", "1");
  s.PhoneDepartment = text("Genel", "Telefon Departman", "");
  s.PostHouseUse = on("Folyo", "HUSE ve FCOMP a Görüşmeyi Aktar", "0");
  s.ApplyFolioDiscount = on("Folyo", "Folyo Ind Tel Ucretine Uygula", "1");
  s.UseColumns = on("SANTRAL ALANLAR", "Alan Belirlerken Bas-Bitis Kolon No Kullan", "1");
  s.UsePhoneCommands = on("Sistem", "Telefonla Komut Sistemini Kullan", "0");
  s.PhoneRevenueGroup = text("Santral", "Telefon Gelir Grup Kodu", "");
  return s;
}

double UnitPriceFromText(const QString &value) {
  const double price = vcl::StrToFloat(value);
  return price > 1000 ? price / 1000000.0 : price;
}

QString LineEndFromSetting(const QString &setting) {
  if (setting == QLatin1String("CR"))
    return QStringLiteral("\r");
  if (setting == QLatin1String("LF"))
    return QStringLiteral("\n");
  if (setting == QLatin1String("CRLF"))
    return QStringLiteral("\r\n");
  const int code = vcl::StrToInt(setting);
  if (code < 0 || code > 0xFFFF)
    throw vcl::EConvertError(QStringLiteral("'%1' is not a valid character code").arg(setting));
  return QString(QChar(static_cast<char16_t>(code)));
}

void ReadLinkValues(CallPathSettings &settings) {
  settings.UnitPrice = UnitPriceFromText(text("Genel", "Kontür ücreti", "10000"));
  settings.PulseLimit = vcl::StrToInt(text("Genel", "Kontür limiti", "9999"));
  settings.LineEnd = text("Genel", "Satır Sonu", "CR");
  LineEndPattern = LineEndFromSetting(settings.LineEnd);
}

void ClearCallPathState() {
  CurrentCallLine.clear();
  LineEndPattern.clear();
  CurrentTrunk.clear();
}

} // namespace calls
