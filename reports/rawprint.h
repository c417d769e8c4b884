#pragma once
// Raw text printing: the printer list, the printer-choice dialog and
// PrintRawText, which converts the report's lines to the printer's code page
// (CP857), cuts them into pages with the header lines repeated and sends
// them as a raw job.

#include "data/forms/formml.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace print {
class TTranPrn;
}

namespace reports {

// A combo box of names read from a source (the registry key of the Windows
// program; here the sources of the descendants). RefreshItems runs after
// loading and after a change of the key.
class TCustomRegistryComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TCustomRegistryComboBox(QWidget *parent = nullptr);

  QString RootKey;
  QString KeyPath;
  bool ListValues = false;
  void setKey(const QString &rootKey, const QString &keyPath, bool listValues);

  QStringList Names; // the names read
  // Clears the list and fills it from the source; nothing without one.
  virtual void FillList(QStringList &list);
  // With a parent: fills Names, copies them into the items and selects the
  // first (no items: no text, no selection).
  void RefreshItems();
  virtual void Loaded();
};

// The printers: the destinations of the CUPS server.
class TCustomPrnComboBox : public TCustomRegistryComboBox {
  Q_OBJECT
public:
  explicit TCustomPrnComboBox(QWidget *parent = nullptr);
  void FillList(QStringList &list) override;
  // The list without "Rendering Subsystem", the default printer selected
  // when it is listed.
  void Loaded() override;
  static void DefaultPrinterName(QString &name);
};

class TPrnComboBox : public TCustomPrnComboBox {
  Q_OBJECT
public:
  using TCustomPrnComboBox::TCustomPrnComboBox;
};

// The printer choice "Yazici Seçimi".
class TFDosCikti : public data::TFormML {
  Q_OBJECT
public:
  explicit TFDosCikti(QWidget *parent = nullptr);
  ~TFDosCikti() override;

  QLabel *LPrinter = nullptr;
  TPrnComboBox *PCB = nullptr;
  QPushButton *BitBtn1 = nullptr;
  QPushButton *BtnVazgec = nullptr;
  QProgressBar *ProgressBar1 = nullptr;
  print::TTranPrn *TranPrn1 = nullptr;

  void FormCreate() override;
  void FormDblClick();
  // Shows the dialog through the prompt service (dialog class "TFDosCikti";
  // a reply's value selects that printer); mrOk or mrCancel.
  int Execute();
  // Selects the entry equal to name, else the last one that contains it;
  // false when none matches.
  bool SelectPrinter(const QString &name);

protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The dialog PrintRawText takes the printer from; set by its creator.
inline QPointer<TFDosCikti> FDosCikti;

// Prints the lines raw on the printer of FDosCikti->PCB; the lines are
// changed in place (code SI, page breaks, header copies, the last form
// feed). Nothing happens for an empty list. A failed job is shown with the
// error text and the server's reason; the print file stays in Temp.
void PrintRawText(QStringList &lines, const QString &header1, const QString &header2);

// The first Temp/DokumN.Txt beside the program that no other job holds,
// locked and emptied; the search ends with an error after 100 names.
class DokumFile {
public:
  DokumFile();
  ~DokumFile();
  DokumFile(const DokumFile &) = delete;
  DokumFile &operator=(const DokumFile &) = delete;
  QString path() const { return path_; }
  // Writes the bytes (the whole file); false on failure.
  bool write(const QByteArray &bytes);

private:
  QString path_;
  int fd_ = -1;
};

// The text-report run's raw output: the printer chosen by the run's
// printer name or in the dialog, then PrintRawText with ReportHeaderLines.
void PrintReportRawOutput(struct TextReportRun &run);

} // namespace reports
