#pragma once
// The call path's settings, read once from CONFIG when the main window is
// shown, and the program-wide values of the line being processed.

#include "data/services/config.h"

#include <QString>

#include <string_view>

namespace calls {

// The price of one pulse from the number "Kontür ücreti" holds: values above
// 1000 are millionths.
inline double PulsePrice(double value) { return value > 1000 ? value / 1000000.0 : value; }

// Each member starts at its setting's default (settingkeys.h) and is read by
// the function named above its group; a switch holds when its text is "1".
struct CallPathSettings {
  // Read by ReadCallPathSettings(), in this order.
  bool FolioPostingTrace = switchDefault(data::cfg::FolioPostingTrace);
  bool MinibarTrace = switchDefault(data::cfg::MinibarTrace);
  QString CommandPrefix = data::SettingDefault(data::cfg::CommandPrefix);
  QString RoomCleanCommand = data::SettingDefault(data::cfg::RoomCleanCommand);
  QString RoomDirtyCommand = data::SettingDefault(data::cfg::RoomDirtyCommand);
  QString RoomBrokenCommand = data::SettingDefault(data::cfg::RoomBrokenCommand);
  QString RoomOutOfServiceCommand = data::SettingDefault(data::cfg::RoomOutOfServiceCommand);
  QString MinibarChargeCommand = data::SettingDefault(data::cfg::MinibarChargeCommand);
  QString PrivateExtensions = data::SettingDefault(data::cfg::PrivateExtensions); // substring match
  QString NetPhoneTrunks = data::SettingDefault(data::cfg::NetPhoneTrunks);       // substring match
  QString NetPhoneMinSeconds = data::SettingDefault(data::cfg::NetPhoneMinSeconds);
  QString NetPhoneRounding = data::SettingDefault(data::cfg::NetPhoneRounding);
  QString TariffCurrency = data::SettingDefault(data::cfg::TariffCurrency);
  QString MinibarPrefix = data::SettingDefault(data::cfg::MinibarPrefix);
  double MinibarMultiplier = wholeNumberDefault(data::cfg::MinibarMultiplier); // 0 when no number
  QString MinibarDept = data::SettingDefault(data::cfg::MinibarDept);
  QString MinibarRevenueGroup = data::SettingDefault(data::cfg::MinibarRevenueGroup);
  bool MinibarPostingWarn = switchDefault(data::cfg::MinibarPostingWarn);
  bool ApplyExtraTel = switchDefault(data::cfg::ApplyExtraTel);
  bool WriteIncomingLine = switchDefault(data::cfg::WriteIncomingLine);
  QString WakeUp = data::SettingDefault(data::cfg::WakeUp);
  QString Brand = data::SettingDefault(data::cfg::Brand);
  QString IgnoreText1 = data::SettingDefault(data::cfg::IgnoreText1);
  QString IgnoreText2 = data::SettingDefault(data::cfg::IgnoreText2);
  QString IgnoreText3 = data::SettingDefault(data::cfg::IgnoreText3);
  QString IgnoreText4 = data::SettingDefault(data::cfg::IgnoreText4);
  bool TransferToDatabase = switchDefault(data::cfg::TransferToDatabase);
  QString PhoneDepartment = data::SettingDefault(data::cfg::PhoneDepartment);
  bool PostHouseUse = switchDefault(data::cfg::PostHouseUse);
  bool ApplyFolioDiscount = switchDefault(data::cfg::ApplyFolioDiscount);
  bool UseColumns = switchDefault(data::cfg::UseColumns);
  bool UsePhoneCommands = switchDefault(data::cfg::UsePhoneCommands);
  // Start-up may resolve an empty one from DEPART.STDGELIRGRUBU.
  QString PhoneRevenueGroup = data::SettingDefault(data::cfg::PhoneRevenueGroup);

  // Read by ReadLinkValues() (the serial set-up applies them).
  double UnitPrice =
      PulsePrice(wholeNumberDefault(data::cfg::UnitPrice)); // above 1000: / 1,000,000
  int PulseLimit = int(wholeNumberDefault(data::cfg::PulseLimit));
  QString LineEnd =
      data::SettingDefault(data::cfg::LineEnd); // "CR", "LF", "CRLF" or a decimal code

private:
  static bool switchDefault(const data::SettingKey &setting) {
    return setting.def == std::string_view("1");
  }
  // The defaults are plain whole numbers: no format settings needed (nor
  // initialised yet when the program-wide snapshot is made).
  static double wholeNumberDefault(const data::SettingKey &setting) {
    return QString::fromUtf8(setting.def).toDouble();
  }
};

// Reads the first table of settings (every key inserted with its default
// when missing). Fractions use the decimal separator of the format settings.
CallPathSettings ReadCallPathSettings();

// Reads "Kontür ücreti", "Kontür limiti" and "Satır Sonu" into settings and
// sets LineEndPattern. Throws vcl::EConvertError on a value that is no number.
void ReadLinkValues(CallPathSettings &settings);

// "Kontür ücreti" text to the price of one pulse (above 1000: / 1,000,000).
// Throws vcl::EConvertError when the text is no number.
double UnitPriceFromText(const QString &text);

// "Satır Sonu" text to the line end: CR, LF, CR LF or the character of a
// decimal code. Throws vcl::EConvertError on anything else.
QString LineEndFromSetting(const QString &setting);

// The program-wide snapshot, filled when the main window is shown.
inline CallPathSettings CallPath;

inline QString LineEndPattern = QStringLiteral("\r"); // the configured line end

// Empties the program-wide values at the end of the run.
void ClearCallPathState();

} // namespace calls
