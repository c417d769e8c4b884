#include "calls/callpathsettings.h"

#include "data/services/config.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

namespace calls {

QString Setting(const QString &section, const QString &key, const QString &def) {
  return data::ReadConfig(section, key, def);
}

bool SettingOn(const QString &section, const QString &key, const QString &def) {
  return Setting(section, key, def) == QLatin1String("1");
}

CallPathSettings ReadCallPathSettings() {
  CallPathSettings s;
  const QString komut = QStringLiteral("Telefonla Komut");
  const QString net = QStringLiteral("NetPhone");
  const QString okuma = QStringLiteral("Okuma");
  s.FolioPostingTrace = SettingOn("Error", "Folyo Aktarda Hatayı Yaz", "0");
  s.MinibarTrace = SettingOn("Kontrol", "Ayıklamadaki Hatayı Yaz", "1");
  s.CommandPrefix = Setting(komut, "Komut Başlama Takısı", "88");
  s.RoomCleanCommand = Setting(komut, "Oda Temiz", "10");
  s.RoomDirtyCommand = Setting(komut, "Oda Kirli", "11");
  s.RoomBrokenCommand = Setting(komut, "Oda Arızalı", "12");
  s.RoomOutOfServiceCommand = Setting(komut, "Oda Servis Dışı", "13");
  s.MinibarChargeCommand = Setting(komut, "Odaya Minibar İşle", "99");
  s.PrivateExtensions = Setting("Ozel Hatlar", "Ozel Ic Hatlar", "-");
  s.NetPhoneTrunks = Setting(net, "Netphone Dış Hatları", "-");
  s.NetPhoneMinSeconds = Setting(net, "Ücretleme İçin Min Süre", "15");
  s.NetPhoneRounding = Setting(net, "TL Fiyat Yuvarlama", "100000");
  s.TariffCurrency = Setting(net, "Fiyat Listesi Doviz Kodu", "EURO");
  s.MinibarPrefix = Setting("Minibar", "Minibar Telefon Takısı", "66669");
  s.MinibarMultiplier = vcl::StrToFloatDef(Setting(komut, "Minibar Ücretinde Çarpan", "1000"), 0);
  s.MinibarDept = Setting(komut, "Minibar Dept Kodu", "13");
  s.MinibarRevenueGroup = Setting(komut, "Minibar Gelir Grup Kodu", "12");
  s.MinibarPostingWarn = SettingOn(komut, "Minibar POSTING Uyar", "0");
  s.ApplyExtraTel = SettingOn("Genel", "Bazi Telefonlara Carpan Uygula", "0");
  s.WriteIncomingLine = SettingOn("Kontrol", "Gelen Satırı Yaz", "1");
  s.WakeUp = Setting("Genel", "WakeUp", "W");
  s.Brand = Setting("Santrallere Uyum", "Marka", "");
  s.IgnoreText1 = Setting(okuma, "Gördüğün Satırı İptal Et !", "");
  s.IgnoreText2 = Setting(okuma, "Gördüğün Satırı İptal Et 2", "");
  s.IgnoreText3 = Setting(okuma, "Gördüğün Satırı İptal Et 3", "");
  s.IgnoreText4 = Setting(okuma, "Gördüğün Satırı İptal Et 4", "");
  s.TransferToDatabase = SettingOn("Genel", "Database Aktar", "1");
  s.PhoneDepartment = Setting("Genel", "Telefon Departman", "");
  s.PostHouseUse = SettingOn("Folyo", "HUSE ve FCOMP a Görüşmeyi Aktar", "0");
  s.ApplyFolioDiscount = SettingOn("Folyo", "Folyo Ind Tel Ucretine Uygula", "1");
  s.UseColumns = SettingOn("SANTRAL ALANLAR", "Alan Belirlerken Bas-Bitis Kolon No Kullan", "1");
  s.UsePhoneCommands = SettingOn("Sistem", "Telefonla Komut Sistemini Kullan", "0");
  s.PhoneRevenueGroup = Setting("Santral", "Telefon Gelir Grup Kodu", "");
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
  settings.UnitPrice = UnitPriceFromText(Setting("Genel", "Kontür ücreti", "10000"));
  settings.PulseLimit = vcl::StrToInt(Setting("Genel", "Kontür limiti", "9999"));
  settings.LineEnd = Setting("Genel", "Satır Sonu", "CR");
  LineEndPattern = LineEndFromSetting(settings.LineEnd);
}

void ClearCallPathState() {
  CurrentCallLine.clear();
  LineEndPattern.clear();
  CurrentTrunk.clear();
}

} // namespace calls
