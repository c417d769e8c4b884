/*
 * Fills the call path's settings from CONFIG and turns the link values' texts into numbers and a
 * line-end string. ReadCallPathSettings builds a fresh struct and overwrites each member from its
 * key. ReadLinkValues then fills the three link members of an existing struct and sets the
 * program-wide LineEndPattern, which ClearCallPathState empties again.
 */
#include "calls/callpathsettings.h"

#include "data/services/config.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"

namespace calls {

CallPathSettings ReadCallPathSettings() {
  using data::ReadSetting;
  using data::SettingOn;
  namespace cfg = data::cfg;
  CallPathSettings s;
  s.FolioPostingTrace = SettingOn(cfg::FolioPostingTrace);
  s.MinibarTrace = SettingOn(cfg::MinibarTrace);
  s.CommandPrefix = ReadSetting(cfg::CommandPrefix);
  s.RoomCleanCommand = ReadSetting(cfg::RoomCleanCommand);
  s.RoomDirtyCommand = ReadSetting(cfg::RoomDirtyCommand);
  s.RoomBrokenCommand = ReadSetting(cfg::RoomBrokenCommand);
  s.RoomOutOfServiceCommand = ReadSetting(cfg::RoomOutOfServiceCommand);
  s.MinibarChargeCommand = ReadSetting(cfg::MinibarChargeCommand);
  s.PrivateExtensions = ReadSetting(cfg::PrivateExtensions);
  s.NetPhoneTrunks = ReadSetting(cfg::NetPhoneTrunks);
  s.NetPhoneMinSeconds = ReadSetting(cfg::NetPhoneMinSeconds);
  s.NetPhoneRounding = ReadSetting(cfg::NetPhoneRounding);
  s.TariffCurrency = ReadSetting(cfg::TariffCurrency);
  s.MinibarPrefix = ReadSetting(cfg::MinibarPrefix);
  // A multiplier text that is no number becomes 0 instead of throwing, unlike the link values.
  s.MinibarMultiplier = vcl::StrToFloatDef(ReadSetting(cfg::MinibarMultiplier), 0);
  s.MinibarDept = ReadSetting(cfg::MinibarDept);
  s.MinibarRevenueGroup = ReadSetting(cfg::MinibarRevenueGroup);
  s.MinibarPostingWarn = SettingOn(cfg::MinibarPostingWarn);
  s.ApplyExtraTel = SettingOn(cfg::ApplyExtraTel);
  s.WriteIncomingLine = SettingOn(cfg::WriteIncomingLine);
  s.WakeUp = ReadSetting(cfg::WakeUp);
  s.Brand = ReadSetting(cfg::Brand);
  s.IgnoreText1 = ReadSetting(cfg::IgnoreText1);
  s.IgnoreText2 = ReadSetting(cfg::IgnoreText2);
  s.IgnoreText3 = ReadSetting(cfg::IgnoreText3);
  s.IgnoreText4 = ReadSetting(cfg::IgnoreText4);
  s.TransferToDatabase = SettingOn(cfg::TransferToDatabase);
  s.PhoneDepartment = ReadSetting(cfg::PhoneDepartment);
  s.PostHouseUse = SettingOn(cfg::PostHouseUse);
  s.ApplyFolioDiscount = SettingOn(cfg::ApplyFolioDiscount);
  s.UseColumns = SettingOn(cfg::UseColumns);
  s.UsePhoneCommands = SettingOn(cfg::UsePhoneCommands);
  s.PhoneRevenueGroup = ReadSetting(cfg::PhoneRevenueGroup);
  return s;
}

// For example, "250000" gives 0.25 per pulse, while "0.5" stays 0.5.
double UnitPriceFromText(const QString &value) { return PulsePrice(vcl::StrToFloat(value)); }

QString LineEndFromSetting(const QString &setting) {
  if (setting == QLatin1String("CR"))
    return QStringLiteral("\r");
  if (setting == QLatin1String("LF"))
    return QStringLiteral("\n");
  if (setting == QLatin1String("CRLF"))
    return QStringLiteral("\r\n");
  // Any other text must be a decimal character code, so "13" gives the same CR as "CR". A text
  // that is no number throws from StrToInt, and a code beyond one UTF-16 unit is refused.
  const int code = vcl::StrToInt(setting);
  if (code < 0 || code > 0xFFFF)
    throw vcl::EConvertError(QStringLiteral("'%1' is not a valid character code").arg(setting));
  return QString(QChar(static_cast<char16_t>(code)));
}

void ReadLinkValues(CallPathSettings &settings) {
  // A conversion can throw partway through. The members assigned before it keep their new values,
  // LineEnd may already hold the bad text, and LineEndPattern stays unchanged.
  settings.UnitPrice = UnitPriceFromText(data::ReadSetting(data::cfg::UnitPrice));
  settings.PulseLimit = vcl::StrToInt(data::ReadSetting(data::cfg::PulseLimit));
  settings.LineEnd = data::ReadSetting(data::cfg::LineEnd);
  LineEndPattern = LineEndFromSetting(settings.LineEnd);
}

// Only the pattern is emptied; CallPath keeps its last values.
void ClearCallPathState() { LineEndPattern.clear(); }

} // namespace calls
