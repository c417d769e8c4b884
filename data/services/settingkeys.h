/*
 * Gathers the CONFIG settings the program reads as constexpr SettingKey entries of section, key
 * and default, grouped by the part of the program that reads them. Each entry is plain constant
 * data. The readers in config.h receive the three texts, so the stored rows are matched only when
 * these texts are identical. Flag defaults are written throughout as the texts "0" and "1", and
 * numeric defaults are kept as texts too. Nothing here runs or changes state; the file only names
 * the rows.
 */
#pragma once
// The settings the program reads from CONFIG: section, key and default, each
// written here once. The texts are stored data: they stay letter for letter
// (trailing blanks and odd spellings included). Read them with data::Read,
// data::IsOn, data::ReadPc (config.h). A key that two screens read with
// defaults of their own has one entry per reader, side by side.

namespace data {

// Holds three pointers to string literals, so every entry is a constant expression with static
// storage. Copying a SettingKey copies only the pointers, never the texts.
struct SettingKey {
  const char *section; // UTF-8, as all three
  const char *key;     // for a family: the pattern of its keys (a comment only)
  const char *def;
};

namespace cfg {

// ---- the call path, read once when the main window is shown ----
inline constexpr SettingKey FolioPostingTrace{"Error", "Folyo Aktarda Hatayı Yaz", "0"};
// This trace flag and WriteIncomingLine default to "1", unlike most switches in this group, which
// default to "0".
inline constexpr SettingKey MinibarTrace{"Kontrol", "Ayıklamadaki Hatayı Yaz", "1"};
// The phone command codes in "Telefonla Komut" have distinct defaults ("88" prefix, "10" to "13",
// "99"). Two commands clash only if CONFIG values are set equal.
inline constexpr SettingKey CommandPrefix{"Telefonla Komut", "Komut Başlama Takısı", "88"};
inline constexpr SettingKey RoomCleanCommand{"Telefonla Komut", "Oda Temiz", "10"};
inline constexpr SettingKey RoomDirtyCommand{"Telefonla Komut", "Oda Kirli", "11"};
inline constexpr SettingKey RoomBrokenCommand{"Telefonla Komut", "Oda Arızalı", "12"};
inline constexpr SettingKey RoomOutOfServiceCommand{"Telefonla Komut", "Oda Servis Dışı", "13"};
inline constexpr SettingKey MinibarChargeCommand{"Telefonla Komut", "Odaya Minibar İşle", "99"};
// The default is "-" rather than empty, as in NetPhoneTrunks, so readers get a non-empty text even
// when nothing was stored.
inline constexpr SettingKey PrivateExtensions{"Ozel Hatlar", "Ozel Ic Hatlar", "-"};
inline constexpr SettingKey NetPhoneTrunks{"NetPhone", "Netphone Dış Hatları", "-"};
inline constexpr SettingKey NetPhoneMinSeconds{"NetPhone", "Ücretleme İçin Min Süre", "15"};
inline constexpr SettingKey NetPhoneRounding{"NetPhone", "TL Fiyat Yuvarlama", "100000"};
inline constexpr SettingKey TariffCurrency{"NetPhone", "Fiyat Listesi Doviz Kodu", "EURO"};
inline constexpr SettingKey MinibarPrefix{"Minibar", "Minibar Telefon Takısı", "66669"};
// Minibar keys are split over two sections: the multiplier, department and revenue group sit in
// "Telefonla Komut", while MinibarPrefix and the later Minibar entries sit in "Minibar". A search
// by one section finds only part of them.
inline constexpr SettingKey MinibarMultiplier{"Telefonla Komut", "Minibar Ücretinde Çarpan",
                                              "1000"};
inline constexpr SettingKey MinibarDept{"Telefonla Komut", "Minibar Dept Kodu", "13"};
inline constexpr SettingKey MinibarRevenueGroup{"Telefonla Komut", "Minibar Gelir Grup Kodu", "12"};
inline constexpr SettingKey MinibarPostingWarn{"Telefonla Komut", "Minibar POSTING Uyar", "0"};
inline constexpr SettingKey ApplyExtraTel{"Genel", "Bazi Telefonlara Carpan Uygula", "0"};
inline constexpr SettingKey WriteIncomingLine{"Kontrol", "Gelen Satırı Yaz", "1"};
inline constexpr SettingKey WakeUp{"Genel", "WakeUp", "W"};
inline constexpr SettingKey Brand{"Santrallere Uyum", "Marka", ""};
// These four keys follow one pattern, but the first ends in " !" while the others end in a digit.
// Keys built from a number would miss the first.
inline constexpr SettingKey IgnoreText1{"Okuma", "Gördüğün Satırı İptal Et !", ""};
inline constexpr SettingKey IgnoreText2{"Okuma", "Gördüğün Satırı İptal Et 2", ""};
inline constexpr SettingKey IgnoreText3{"Okuma", "Gördüğün Satırı İptal Et 3", ""};
inline constexpr SettingKey IgnoreText4{"Okuma", "Gördüğün Satırı İptal Et 4", ""};
inline constexpr SettingKey TransferToDatabase{"Genel", "Database Aktar", "1"};
inline constexpr SettingKey PhoneDepartment{"Genel", "Telefon Departman", ""};
inline constexpr SettingKey PostHouseUse{"Folyo", "HUSE ve FCOMP a Görüşmeyi Aktar", "0"};
inline constexpr SettingKey ApplyFolioDiscount{"Folyo", "Folyo Ind Tel Ucretine Uygula", "1"};
// This switch shares the section "SANTRAL ALANLAR" with the FieldColumn family and
// PulsesStartColumn. It sits in the group read once, while those column keys are read at each use.
inline constexpr SettingKey UseColumns{"SANTRAL ALANLAR",
                                       "Alan Belirlerken Bas-Bitis Kolon No Kullan", "1"};
inline constexpr SettingKey UsePhoneCommands{"Sistem", "Telefonla Komut Sistemini Kullan", "0"};
inline constexpr SettingKey PhoneRevenueGroup{"Santral", "Telefon Gelir Grup Kodu", ""};

// ---- the serial link and the line format ----
inline constexpr SettingKey UnitPrice{"Genel", "Kontür ücreti", "10000"};
// UnitPrice and PulseLimit share section and key with UnitPriceInDialog and PulseLimitInDialog;
// only the defaults differ ("10000" against "50000", "9999" against "999"). One stored row
// therefore serves both readers.
inline constexpr SettingKey PulseLimit{"Genel", "Kontür limiti", "9999"};
inline constexpr SettingKey LineEnd{"Genel", "Satır Sonu", "CR"};
// The settings dialog fills its boxes with defaults of its own (start-up has
// normally created the keys with the two above first).
inline constexpr SettingKey UnitPriceInDialog{"Genel", "Kontür ücreti", "50000"};
inline constexpr SettingKey PulseLimitInDialog{"Genel", "Kontür limiti", "999"};
inline constexpr SettingKey InfoLines{"Genel", "Bilgi Satırları", "1"};
// The section "İletişim" starts with a dotted capital I, two bytes in UTF-8. The same word typed
// with a plain "I" names another section.
inline constexpr SettingKey CodePage{"İletişim", "Kod Sayfası", "1254"};
inline constexpr SettingKey Speed{"İletişim", "Hız", "4800"};
inline constexpr SettingKey DataBits{"İletişim", "Veri Biti", "8"};
inline constexpr SettingKey Parity{"İletişim", "Eşlik", "Yok"};
inline constexpr SettingKey Port{"İletişim", "Port", "COM1"};
inline constexpr SettingKey StopBits{"İletişim", "Durak Biti", "1"};
inline constexpr SettingKey Cdtr{"İletişim", "CDTR", "0"};
inline constexpr SettingKey Crts{"İletişim", "CRTS", "0"};
inline constexpr SettingKey Cts{"İletişim", "CTS", "0"};
inline constexpr SettingKey Dsr{"İletişim", "DSR", "0"};
inline constexpr SettingKey XonIn{"İletişim", "CXOnXOff", "0"};
inline constexpr SettingKey XonOut{"İletişim", "CXOnXOffOut", "0"};
inline constexpr SettingKey PortCycleSeconds{"Kontrol", "COM AcKapa Suresi (sn)", "900"};
inline constexpr SettingKey PortCycleOn{"Kontrol", "Belli Aralikta COM AcKapa Aktif", "0"};
// Field numbers of the dialog's sections "Alanlar" and "Alanlar 2".
inline constexpr SettingKey FieldHour{"Alanlar", "Saat", "3"};
// The "Alanlar" and "Alanlar 2" defaults are equal key by key, and Saat and Kontür both default to
// "3". The defaults alone do not keep field numbers apart.
inline constexpr SettingKey FieldDate{"Alanlar", "Tarih", "2"};
inline constexpr SettingKey FieldExtension{"Alanlar", "İç Hat", "5"};
inline constexpr SettingKey FieldTrunk{"Alanlar", "Dış Hat", "7"};
inline constexpr SettingKey FieldDuration{"Alanlar", "Süre", "4"};
inline constexpr SettingKey FieldPulses{"Alanlar", "Kontür", "3"};
inline constexpr SettingKey FieldExtra{"Alanlar", "Santral Ek Bilgi", "0"};
// The "Alanlar 2" key texts repeat those of "Alanlar" exactly; only the section tells the rows
// apart.
inline constexpr SettingKey Field2Hour{"Alanlar 2", "Saat", "3"};
inline constexpr SettingKey Field2Date{"Alanlar 2", "Tarih", "2"};
inline constexpr SettingKey Field2Extension{"Alanlar 2", "İç Hat", "5"};
inline constexpr SettingKey Field2Trunk{"Alanlar 2", "Dış Hat", "7"};
inline constexpr SettingKey Field2Duration{"Alanlar 2", "Süre", "4"};
inline constexpr SettingKey Field2Pulses{"Alanlar 2", "Kontür", "3"};
inline constexpr SettingKey Field2Extra{"Alanlar 2", "Santral Ek Bilgi", "0"};
inline constexpr SettingKey CommandField{"Alanlar Komut", "Komut", "2"};
// The key "Ic Hat" is spelled in plain ASCII, unlike "İç Hat" in the field sections, and is a
// different key.
inline constexpr SettingKey CommandExtensionField{"Alanlar Komut", "Ic Hat", "3"};
// The dialog shows the "Alanlar" fields with empty defaults.
inline constexpr SettingKey FieldHourInDialog{"Alanlar", "Saat", ""};
// These share section and key with FieldHour and its neighbours but have empty defaults. Only six
// of the seven "Alanlar" keys have a dialog entry; Santral Ek Bilgi has none.
inline constexpr SettingKey FieldDateInDialog{"Alanlar", "Tarih", ""};
inline constexpr SettingKey FieldExtensionInDialog{"Alanlar", "İç Hat", ""};
inline constexpr SettingKey FieldTrunkInDialog{"Alanlar", "Dış Hat", ""};
inline constexpr SettingKey FieldDurationInDialog{"Alanlar", "Süre", ""};
inline constexpr SettingKey FieldPulsesInDialog{"Alanlar", "Kontür", ""};

// ---- reading call lines, read again at each use ----
// Family: the field name followed by " Bas Kolon No" or " Bitis Kolon No".
inline constexpr SettingKey FieldColumn{"SANTRAL ALANLAR", "<field> Bas/Bitis Kolon No", "0"};
inline constexpr SettingKey MultiRecordLines{"Okuma", "Marno Tuve Çoklu Satır", "0"};
inline constexpr SettingKey AmpersandOnSecondLine{"Okuma", "& Isareti 2. Satirda", "0"};
inline constexpr SettingKey ZelvoGLines{"Okuma", "Zelvo G satiri uyarla", "0"};
inline constexpr SettingKey KarelFileInput{"Karel", "Korvane Karelden Oku", "0"};
inline constexpr SettingKey KarelHandshake{"Karel", "Karel Handshake Modu Aktif", "0"};
inline constexpr SettingKey KarelRoomStatus{"Karel", "Karel OdaTemizKirli Modu Aktif", "0"};
inline constexpr SettingKey KarelLogFile{"Karel", "Karelin Yazdığı Log Dosyası Adı",
                                         "ds200_korvane.log"};
inline constexpr SettingKey KarelTempFile{"Karel", "Karelden Okunan Temp Dosyası Adı",
                                          "SntTemp.Tmp"};
inline constexpr SettingKey KarelSeconds{"Karel", "Karelden Okuma Sıklıgı (sn)", "5"};
inline constexpr SettingKey TelesisInput{"Telesis", "ComPort Yerine Telesis MDB den Oku", "0"};
// The key ends in a blank that must be kept. The default is one literal joined from adjacent
// string pieces.
inline constexpr SettingKey TelesisConnection{
    "Telesis", "MDB Connection String ",
    "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;"
    "Data Source=C:\\KSETUP\\DB\\KORVANE.MDB;Persist Security Info=True"};
inline constexpr SettingKey TelesisTable{"Telesis", "Okunacak Bilgi Tablosu", "CDATA"};
inline constexpr SettingKey TelesisSeconds{"Telesis", "Okuma Sıklıgı (sn)", "5"};
// These four defaults name columns of the table given by TelesisTable and are stored in lower
// case.
inline constexpr SettingKey TelesisExtensionField{"Telesis", "Ichat Field", "cport"};
inline constexpr SettingKey TelesisTrunkField{"Telesis", "Dıshat Field", "xdata"};
inline constexpr SettingKey TelesisDurationField{"Telesis", "Sure Field", "duration"};
inline constexpr SettingKey TelesisPulsesField{"Telesis", "Kontur Field", "rpuls"};
inline constexpr SettingKey TelesisKnoAdded{"Telesis", "Tabloda KNO Olusturuldu", "0"};
// This is one member of the FieldColumn family written out: "KONTUR" followed by " Bas Kolon No",
// so the field name is upper case here.
inline constexpr SettingKey PulsesStartColumn{"SANTRAL ALANLAR", "KONTUR Bas Kolon No", "0"};
inline constexpr SettingKey FollowTransfers{"AramaAktarma", "Arama Aktarmalari Bul Aktif", "0"};
// The key ends in a blank, kept as stored.
inline constexpr SettingKey ExtensionMultiplier{"Tarife", "Ichat carpan uygula ", "0"};
inline constexpr SettingKey CountryCodeStart{"NetPhone", "Ulke Kodu Baslangıcı", "2"};
// The " R " pricing and the trunk pricing read the length with defaults of their own.
inline constexpr SettingKey CountryCodeLengthByMarker{"NetPhone", "Ulke Kodu Uzunlugu", "5"};
// This has the same section and key as CountryCodeLengthByMarker but the default "3" instead of
// "5". A stored row overrides both alike, and without one the two pricings use different lengths.
inline constexpr SettingKey CountryCodeLengthByTrunk{"NetPhone", "Ulke Kodu Uzunlugu", "3"};
inline constexpr SettingKey UnknownCountryPrice{"NetPhone", "Ulke Kodu Tarifesinde Yoksa Fiyat",
                                                "1"};
inline constexpr SettingKey HmsWithoutSeparators{"NetPhone", "Sure 5 Karekter ama iki nokta yok",
                                                 "0"};
inline constexpr SettingKey NetPhoneOn{"NetPhone", "NetPhone Sistemi Aktif", "0"};
inline constexpr SettingKey NetPhoneAllTrunks{"NetPhone", "Tum dis hatlari kullan", "0"};
inline constexpr SettingKey DadOvi{"IPPhone", "Dad Ovi Aktif", "1"};
inline constexpr SettingKey CommandLinesApart{"Telefonla Komut", "Komut Satiri Ayri", "0"};
inline constexpr SettingKey MinibarProductCodes{"Minibar", "Minibar Kod Kullan", "0"};
// This is a separate row from MinibarDept, which lives in section "Telefonla Komut"; the defaults
// differ too ("44" against "13").
inline constexpr SettingKey MinibarDepartment{"Minibar", "Minibar Departman Kodu", "44"};
inline constexpr SettingKey MinibarRunawayRoom{"Minibar", "Minibar Kacak Oda", "TSANTRAL"};
inline constexpr SettingKey MinibarExtensionStart{"Minibar", "Ichat Kodu Baslangic Karakter No",
                                                  "10"};
inline constexpr SettingKey MinibarExtensionLength{"Minibar", "Ichat Kodu Karakter Uzunluk", "3"};

// ---- the main window ----
inline constexpr SettingKey CheckSocketOn{"Kontrol", "Onburodan kontrol aktif", "0"};
inline constexpr SettingKey CheckSocketPort{"Kontrol", "Socket Port", "9898"};
inline constexpr SettingKey CheckSocketHosts{"Kontrol", "Socket İzinli Adresler", ""};
// The default "TURKISH" is one of the spellings NormalizedLanguageCode turns into "tr".
inline constexpr SettingKey DefaultLanguage{"Language", "Default Language", "TURKISH"};
inline constexpr SettingKey SqlServer2000{"Database", "SQL Server 2000", "0"};
inline constexpr SettingKey WindowSize{"FMain", "Pencere Boyutu", ""}; // per PC

// ---- create-once markers ("0" until the step has run) ----
inline constexpr SettingKey AramaKoduAdded{"Santral", "ARAMAKODU Field Eklendi", "0"};
// This marker lives in section "Sistem", while the next two markers live in "Guncelleme".
inline constexpr SettingKey MinibarTableCreated{"Sistem", "MINIBAR tablosu olusturuldu", "0"};
inline constexpr SettingKey UserTableUpgraded{"Guncelleme", "User Tablosu 4Guncellendi", "0"};
inline constexpr SettingKey FormlarTableRenewed{"Guncelleme", "Formlar Tablosu Yenilendi", "0"};

// ---- start-up and the shared module ----
inline constexpr SettingKey BoldStdForms{"Gorunum", "Std Formda Koyu Yazi", "1"};
inline constexpr SettingKey StdFormFontSizeOn{"Gorunum", "Std Formda Yazi Buyuklugu Degissin", "1"};
inline constexpr SettingKey StdFormFontSize{"Gorunum", "Std Formda Yazi Fontu", "9"};
inline constexpr SettingKey LiraCode{"TL", "TL Kodu", "TL"};
// Inside namespace cfg this name refers to the SettingKey, not to the data-level MainCurrency
// value that LoginStatusText prints.
inline constexpr SettingKey MainCurrency{"TL", "Ana Para Birimi", "TL"};
inline constexpr SettingKey LiraDecimals{"TL", "TL Std Kusurat", "2"};
inline constexpr SettingKey TurkishFormsOn{"Genel", "Formlarda Turkce Aktif", "1"};
inline constexpr SettingKey ExcelBackgrounds{"Excel", "Excelde Background Renkleri Kullan", "1"};
// The key text itself lists the output codes, so editing that list creates a new key and leaves
// the stored row behind.
inline constexpr SettingKey ListOutputKind{
    "Printer", "Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)",
    "0"}; // per PC
inline constexpr SettingKey UserReportsByNetworkUser{
    "Menu", "Kullanıcı Tanımlı Raporlar Network User Name Gore", "0"};
inline constexpr SettingKey ShowReportSql{"Rapor Tasarım",
                                          "Raporlarken SQL i Filitreleri ile Birlikte Göster", "0"};
inline constexpr SettingKey NoRightMessage{"Sistem", "Ozel Yetkiniz Yok Mesajı", ""};
inline constexpr SettingKey ParameterCache{"Sistem", "Parametreleri Hafızada Tut", "1"};
inline constexpr SettingKey ListRecordCount{"DataSet", "Listelerde Std Kayit Sayisi", "1000"};
inline constexpr SettingKey FormNameMode{"Sistem", "Form Adı Kaydet Modu", "0"};
inline constexpr SettingKey TrialBalanceByDifference{
    "Genel Tanimlar", "Mizanda Bakiye Sutunlarini Fark Alarak Hesapla", "0"};
inline constexpr SettingKey ScreenOutputLocked{"Rapor Tasarim",
                                               "Ekran Ciktisina Mudahale Edilemesin", "1"};
inline constexpr SettingKey MdiDefault{"Sistem", "MDI Sistem Std Olarak Aktif", "1"};
// This is a different row from DatabaseLogOn in section "Log"; both default to "1".
inline constexpr SettingKey LogOn{"Sistem", "Log Tutma Aktif", "1"};
inline constexpr SettingKey LongSqlLogOn{"Sistem", "UZUNSQL Log tutma aktif", "0"};
// The key text names a limit in parentheses apart from the default. Changing the default leaves
// the key, and the row it names, unchanged.
inline constexpr SettingKey LongSqlSeconds{"Sistem", "UZUNSQL logu icin alt limit (3 sn.)", "3"};
inline constexpr SettingKey BoldLists{"Sistem", "Ekranda Listeler Koyu Formatta Gorunsun", "0"};
inline constexpr SettingKey ForeignKeyRepairAlways{
    "Onburo Indexleri",
    "Iliskisel veritabani (Foreign Key) hatalarinin tumunde Duzeltme Ekrani Gelsin", "0"};
inline constexpr SettingKey LeafAccountsOnly{"Fis", "Fis Girisinde Sadece Uc Hesaplar Gorunsun",
                                             "1"};
// writeAccessRow in session.cpp reads this through ReadSwitchDefaultOn. Access rows are written
// unless CONFIG turns it off.
inline constexpr SettingKey WatchAccess{"Sistem", "Erisimleri izle", "1"};
inline constexpr SettingKey PasswordFreeUsers{"Sistem", "Şifresiz Kullanıcılar", ""};
inline constexpr SettingKey StandardRateType{"Sistem", "Standart Kur Tipi", "KUR3"};
inline constexpr SettingKey FormDesignOn{"Tasarim", "Form Tasarimi Aktif", "1"};
inline constexpr SettingKey ShowErrorMessages{"Error Handling", "Error Mesajlarini Goster", "1"};
inline constexpr SettingKey SaveErrorMessages{"Error Handling", "Error Mesajlarini Kaydet", "1"};
// schema.h shows the errors of create-once steps when this key is "1"; with the default "0" they
// run silently.
inline constexpr SettingKey TechnicalErrorsShown{"Database Islemleri",
                                                 "Teknik Hata Mesajlarini Uyar", "0"}; // per PC
inline constexpr SettingKey ReportTimeout{"Raporlar", "Zaman Asimi Suresi", "300"};
inline constexpr SettingKey DatabaseLogOn{"Log", "Database LogTut Aktif", "1"};
inline constexpr SettingKey CheckMessagesAtLogin{"Mesaj", "Login Yaptığında Mesajları Kontrol Et",
                                                 "0"};
inline constexpr SettingKey SimpleFormRights{"Sipmle Formlar", "Yetkilendirme", "0"};

// ---- languages and translation ----
inline constexpr SettingKey ConfirmTranslations{"LANG", "Textlerin Tercumesini Onaylat", "0"};
// Family: the language code followed by " language Font Name".
inline constexpr SettingKey LanguageFont{"Font", "<code> language Font Name", "AcadNusx"};
// This switch and GoogleTranslationAddress share section "Sistem"; the address default is empty.
inline constexpr SettingKey UseGoogleTranslation{"Sistem", "Use Google Translation", "0"};
inline constexpr SettingKey GoogleTranslationAddress{"Sistem", "Google Translation Address", ""};
// This entry shares section "Language" with DefaultLanguage, while ConfirmTranslations uses "LANG"
// and LanguageFont uses "Font".
inline constexpr SettingKey LabelDoubleClickTranslation{
    "Language", "Etikete DblClick Ile Translation Gir", "1"};

// ---- the FTP update ----
inline constexpr SettingKey FtpHost{"ftp params", "host", "localhost"};
inline constexpr SettingKey FtpUser{"ftp params", "username", "anonymous"};
// The default password is empty, and FtpUser defaults to "anonymous".
inline constexpr SettingKey FtpPassword{"ftp params", "password", ""};
inline constexpr SettingKey FtpPort{"ftp params", "port", "21"};
// TLS defaults to off, and FtpCaFile is empty by default.
inline constexpr SettingKey FtpTls{"ftp params", "tls", "0"};
inline constexpr SettingKey FtpCaFile{"ftp params", "tls ca file", ""};
inline constexpr SettingKey FtpMaxFileMb{"ftp params", "azami dosya boyutu (mb)", "50"};
// The section is "ftp", not "ftp params" like the connection keys above.
inline constexpr SettingKey ReportsAutoUpdate{"ftp", "Raporlari Otomatik ftp sitesinden guncelle",
                                              "1"};

// ---- the standard forms ----
inline constexpr SettingKey RightsAllButDelete{"Yetkilendirme",
                                               "Hakların Sil haric hepsi TRUE gelsin", "1"};
inline constexpr SettingKey RefreshAfterSaveError{"StdForm", "Kaydetme Hatasında Table Refresh Et",
                                                  "1"};
inline constexpr SettingKey SearchBothNames{
    "Onburo", "Listede Isim Ararken 1. ve 2. Kisi de Birlikte Ara", "1"};
inline constexpr SettingKey SearchContains{
    "Onburo", "Listede Isim Ararken Icinde Benzerleri de de Goster", "0"};
// The two automatic search limits differ by mode: "2000" records in select mode, "100" in normal
// mode.
inline constexpr SettingKey AutoSearchLimitSelect{
    "Genel Tanimlar", "SECMODU nda otomatik arama yapilacak maximum kayit sayisi", "2000"};
inline constexpr SettingKey AutoSearchLimitNormal{
    "Genel Tanimlar", "NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi", "100"};
inline constexpr SettingKey DetailExcelOn{"StdForm", "Detay Listede Excel Aktif", "1"};
inline constexpr SettingKey LayoutSaveNeedsPassword{"Genel", "Form Tasarımını Kaydet Şifreli", "0"};
inline constexpr SettingKey ExcelPastePassword{"Sistem", "Excelden Bilgi Aktarma Şifresi", ""};
// Column layouts default to per user ("1").
inline constexpr SettingKey ColumnLayoutsPerUser{"Formlar",
                                                 "Kolon Dizaynlari Kullaniciya Gore Degissin", "1"};
inline constexpr SettingKey FormsAsPictureSize{"Sistem", "Ana Ekranda Formlar Resim Buyuklugunde",
                                               "0"};

// ---- reports and output (section "Printer" and "Excel" per PC where noted) ----
inline constexpr SettingKey MenuReportsByListRight{
    "Raporlar", "Menudeki Raporlar Liste Yetkisi Ile Sinirli", "0"};
inline constexpr SettingKey ReportUploadCode{"Sistem", "Rapor Upload Kodu", ""};
// The section is "Raporlama", distinct from "Raporlar" and "Rapor Tasarım".
inline constexpr SettingKey BranchSqlInReports{
    "Raporlama", "Sube SQL fatura,CariISLEM ve CekBordro Rap Ekle", "0"};
inline constexpr SettingKey TemplatePrinter{"Printer", "Şablon Standart Printer", ""};
inline constexpr SettingKey ReportingNeedsPassword{"Yetkilendirme", "Raporlama Sistemi Sifreli",
                                                   "0"};
inline constexpr SettingKey SaveCsv{"Excel", "CSV formatinda kaydet", "0"};           // per PC
inline constexpr SettingKey SaveExcelUnopened{"Excel", "Exceli acmadan kaydet", "0"}; // per PC
// This differs from SaveExcelUnopened only by "Açmadan" against "acmadan", so the two are separate
// rows with separate values.
inline constexpr SettingKey SaveExcelOleUnopened{"Excel", "Exceli Açmadan Kaydet", "0"};
inline constexpr SettingKey CsvWithOpenOffice{"Excel", "CSV formatini Open Office ile ac",
                                              "0"}; // per PC
inline constexpr SettingKey ExcelSaveThenShow{"Excel", "Excel Ciktisini Once Kaydedip Sonra Goster",
                                              "0"}; // per PC
// The output codes again sit inside the key text; the default "0" selects the first listed.
inline constexpr SettingKey FolioOutputKind{
    "Printer", "Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)", "0"}; // per PC
inline constexpr SettingKey ListedPartOnly{"Rapor Ciktisi", "Listelenen Kismi Yazsin",
                                           "1"}; // per PC
// Section "Printer", per PC. The viewer and the settings dialog read some keys
// with defaults of their own.
inline constexpr SettingKey PrintLines{"Printer", "Windows Çıktısında Satır Sayısı", "75"};
inline constexpr SettingKey PrintFontSize{"Printer", "Windows Çıktısındaki Font Büyüklüğü", "9"};
// This has the same key as PrintFontSize with "8" instead of "9", so the setup dialog and the
// viewer show different sizes until a row exists.
inline constexpr SettingKey PrintFontSizeInSetup{"Printer", "Windows Çıktısındaki Font Büyüklüğü",
                                                 "8"};
inline constexpr SettingKey PrintFontName{"Printer", "Windows Çıktısındaki Font Adı",
                                          "Courier New"};
inline constexpr SettingKey ScreenFontName{"Printer", "Ekran Çıktı Font Adı", "Courier"};
// Likewise, the screen font defaults to "Courier" for the viewer and "Courier New" for the setup
// dialog.
inline constexpr SettingKey ScreenFontNameInSetup{"Printer", "Ekran Çıktı Font Adı", "Courier New"};
inline constexpr SettingKey ScreenFontSize{"Printer", "Ekran Çıktı Font Büyüklüğü", "9"};
inline constexpr SettingKey LandscapeFromWidth{
    "Printer", "Windows Çıktısında Yatay Baskıya Geçiş Sınırı", "105"};
inline constexpr SettingKey FixedPitch{"Printer", "Font Genişliğini Sabitle", "1"};
inline constexpr SettingKey MemoPrintsItself{"Printer", "Rich Editten Direk Yazdır", "0"};
inline constexpr SettingKey RawPageLines{"Printer", "DOS Çıktı Satır Sayısı", "55"};
inline constexpr SettingKey RawBoldCommand{"Printer", "DOS Çıktı Koyu Yazı Komutu", "027014"};
inline constexpr SettingKey RawNarrowCommand{"Printer", "DOS Çıktı Dar Yazı Modu", "027015"};
inline constexpr SettingKey RawSendNarrow{"Printer", "DOS Çıktısında Dar Yazı Komutu Gönder", "1"};
inline constexpr SettingKey RawSendFormFeed{"Printer", "Sayfa Sonu Komutu Gonder", "1"};
// This switch defaults to "0", while BandBoldOn and BandBoldOff carry their texts as given.
inline constexpr SettingKey BandBoldByFont{"Printer", "FONT Alanina Göre Koyu Yaz", "0"};
inline constexpr SettingKey BandBoldOn{"Printer", "Dos Çıktısında Koyu Yazı Modu", "71"};
inline constexpr SettingKey BandBoldOff{"Printer", "Dos Çıktısında Koyu Yazı Modu İptali", "72"};

} // namespace cfg
} // namespace data
