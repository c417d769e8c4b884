#pragma once
// The two text editors of the program's own files: TFStdKonfig over the
// program's INI file in the Windows folder and TFRaporM over the user's
// report-menu file (MenuFile, folder MNU). Both save through a temporary
// file that replaces the old one only when complete, and close only after a
// successful save; a failed save shows the error and keeps the text.

#include "data/forms/formml.h"
#include "data/forms/fsimple.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace calls {

// Windows folder + the program file's stem + ".Ini".
QString ProgramIniFile();

// Writes the memo's lines (CR LF ended) under fileName. A failure shows
// "Dosya Kaydedilemedi : " + the file name and the reason; false then.
bool SaveMemoLines(const QPlainTextEdit *memo, const QString &fileName);

// "Çalisma Parametreleri": the program's INI file in the memo MM2.
class TFStdKonfig : public data::TFSimple {
  Q_OBJECT
public:
  explicit TFStdKonfig(QWidget *parent = nullptr);

  QTabWidget *PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr; // "Kullanici Ayarlari"
  QPlainTextEdit *MM2 = nullptr;
  QString FileName; // set on show

  // The inherited show, then the file into the memo (missing: empty, no message).
  void FormShow() override;
  // The memo saved, then the inherited post (the dialog closes).
  void BtnPostClick() override;
};

// "Raporlar Menusu": the report-menu file in the memo MM.
class TFRaporM : public data::TFormML {
  Q_OBJECT
public:
  explicit TFRaporM(QWidget *parent = nullptr);

  QLabel *Label1 = nullptr; // "Rapor Menüsü"
  QLabel *Label2 = nullptr; // the line format
  QLabel *Label3 = nullptr; // its example
  QPlainTextEdit *MM = nullptr;
  QPushButton *BtnPost = nullptr;   // "Kaydet"
  QPushButton *BtnCancel = nullptr; // "Vazgeç"

  static inline const QString NotFoundText = QStringLiteral("Konfig Dosyası Bulunamıyor");

  // The inherited show, then MenuFile into the memo; a failure shows the
  // translated NotFoundText + " : " + the file name.
  void FormShow() override;
  // Saves the memo under MenuFile; the dialog closes once it is saved.
  void BtnPostClick();
};

} // namespace calls
