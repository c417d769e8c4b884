#pragma once
// The call path's settings, read once from CONFIG when the main window is
// shown, and the program-wide values of the line being processed.

#include <QString>

namespace calls {

struct CallPathSettings {
  // Read by ReadCallPathSettings(), in this order.
  bool FolioPostingTrace = false;         // Error / "Folyo Aktarda Hatayı Yaz" = "0"
  bool MinibarTrace = true;               // Kontrol / "Ayıklamadaki Hatayı Yaz" = "1"
  QString CommandPrefix = "88";           // Telefonla Komut / "Komut Başlama Takısı"
  QString RoomCleanCommand = "10";        // Telefonla Komut / "Oda Temiz"
  QString RoomDirtyCommand = "11";        // Telefonla Komut / "Oda Kirli"
  QString RoomBrokenCommand = "12";       // Telefonla Komut / "Oda Arızalı"
  QString RoomOutOfServiceCommand = "13"; // Telefonla Komut / "Oda Servis Dışı"
  QString MinibarChargeCommand = "99";    // Telefonla Komut / "Odaya Minibar İşle"
  QString PrivateExtensions = "-";        // Ozel Hatlar / "Ozel Ic Hatlar" (substring match)
  QString NetPhoneTrunks = "-";           // NetPhone / "Netphone Dış Hatları" (substring match)
  QString NetPhoneMinSeconds = "15";      // NetPhone / "Ücretleme İçin Min Süre"
  QString NetPhoneRounding = "100000";    // NetPhone / "TL Fiyat Yuvarlama"
  QString TariffCurrency = "EURO";        // NetPhone / "Fiyat Listesi Doviz Kodu"
  QString MinibarPrefix = "66669";        // Minibar / "Minibar Telefon Takısı"
  double MinibarMultiplier =
      1000;                   // Telefonla Komut / "Minibar Ücretinde Çarpan" (0 when no number)
  QString MinibarDept = "13"; // Telefonla Komut / "Minibar Dept Kodu"
  QString MinibarRevenueGroup = "12"; // Telefonla Komut / "Minibar Gelir Grup Kodu"
  bool MinibarPostingWarn = false;    // Telefonla Komut / "Minibar POSTING Uyar" = "0"
  bool ApplyExtraTel = false;         // Genel / "Bazi Telefonlara Carpan Uygula" = "0"
  bool WriteIncomingLine = true;      // Kontrol / "Gelen Satırı Yaz" = "1"
  QString WakeUp = "W";               // Genel / "WakeUp"
  QString Brand;                      // Santrallere Uyum / "Marka" = ""
  QString IgnoreText1;                // Okuma / "Gördüğün Satırı İptal Et !" = ""
  QString IgnoreText2;                // Okuma / "Gördüğün Satırı İptal Et 2" = ""
  QString IgnoreText3;                // Okuma / "Gördüğün Satırı İptal Et 3" = ""
  QString IgnoreText4;                // Okuma / "Gördüğün Satırı İptal Et 4" = ""
  bool TransferToDatabase = true;     // Genel / "Database Aktar" = "1"
  QString PhoneDepartment;            // Genel / "Telefon Departman" = ""
  bool PostHouseUse = false;          // Folyo / "HUSE ve FCOMP a Görüşmeyi Aktar" = "0"
  bool ApplyFolioDiscount = true;     // Folyo / "Folyo Ind Tel Ucretine Uygula" = "1"
  bool UseColumns = true; // SANTRAL ALANLAR / "Alan Belirlerken Bas-Bitis Kolon No Kullan" = "1"
  bool UsePhoneCommands = false; // Sistem / "Telefonla Komut Sistemini Kullan" = "0"
  QString PhoneRevenueGroup;     // Santral / "Telefon Gelir Grup Kodu" = "" (start-up may
                                 // resolve it from DEPART.STDGELIRGRUBU)

  // Read by ReadLinkValues() (the serial set-up applies them).
  double UnitPrice = 0.01; // Genel / "Kontür ücreti" = "10000"; above 1000 divided by 1,000,000
  int PulseLimit = 9999;   // Genel / "Kontür limiti" = "9999"
  QString LineEnd = "CR";  // Genel / "Satır Sonu" = "CR": "CR", "LF", "CRLF" or a decimal code
};

// A setting of this program in CONFIG, inserted with its default when missing.
QString Setting(const QString &section, const QString &key, const QString &def = {});
// True when that setting is "1".
bool SettingOn(const QString &section, const QString &key,
               const QString &def = QStringLiteral("0"));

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

inline QString CurrentCallLine;                       // the line being processed
inline QString LineEndPattern = QStringLiteral("\r"); // the configured line end
inline QString CurrentTrunk; // trunk of the last line that set it; empty at start

// Empties the program-wide values at the end of the run.
void ClearCallPathState();

} // namespace calls
