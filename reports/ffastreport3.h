#pragma once
// The report holder: the band report with its six report datasets, the
// detail queries and the designer's folders, created and freed per use. It
// also turns a text-report template into a band report design.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace db {
class Dataset;
}
namespace report {
class Report;
struct Design;
} // namespace report

class TDDSet;

namespace reports {

// The designer's folders.
struct ReportDesigner {
  QString openDir;
  QString saveDir;
};

class TFFastReport3 : public QObject {
  Q_OBJECT
public:
  explicit TFFastReport3(QObject *parent = nullptr);
  ~TFFastReport3() override;

  report::Report *fr = nullptr;
  // The report datasets frDB, frDB2 .. frDB6 (index 0 .. 5).
  static QString reportDatasetName(int index);
  // Binds report dataset index (0 .. 5) to dataset; frDB never opens it.
  void bindDataset(int index, db::Dataset *dataset);
  db::Dataset *boundDataset(int index) const;

  // Detail queries on FSDM.DB with FSDM.dsq as master source (null without FSDM).
  TDDSet *qFRD = nullptr;
  TDDSet *QFRD2 = nullptr;
  TDDSet *QFRD3 = nullptr;
  ReportDesigner frxDesigner1;
  QString TemplateName;

  // Puts the built-in design into fr.
  void loadBuiltInDesign();

private:
  std::array<QPointer<db::Dataset>, 6> bound_;
};

// The holder of the running report (null between runs).
inline QPointer<TFFastReport3> FFastReport3;

// The design the holder starts with; it becomes Sablon.FR3 when that is missing.
report::Design BuiltInDesign();

// One column of the converted template's band.
struct AlanR {
  QString title;
  QString fieldName;
  QString alignment; // "Right" or "Left"
  QString displayFormat;
  int width = 0;
  bool sum = false;
};

inline constexpr int kMaxTemplateColumns = 51;

// The state of one conversion.
struct TextTemplateConversion {
  QStringList lines;
  QString reportTitle;
  QString groupField;
  std::vector<AlanR> columns;
  double scale = 0;
  bool landscape = false;
  int lastIndex() const { return static_cast<int>(columns.size()) - 1; }
};

// Reads Tsr\<holder.TemplateName> beside the program.
void LoadTextTemplate(TFFastReport3 &holder, TextTemplateConversion &state);
// Finds the title and the band columns.
void ScanTextTemplate(TFFastReport3 &holder, TextTemplateConversion &state);
// Parses the bracketed columns of one band line (columns start again).
void ParseTemplateColumns(TFFastReport3 &holder, TextTemplateConversion &state, QString band,
                          QString title);
// Fills Sablon.FR3 (or the built-in design) in holder.fr from the columns.
void BuildFastReport(TFFastReport3 &holder, TextTemplateConversion &state);
// The three steps, then ReportConditions and ReportTitle are cleared.
void ConvertTextReport(TFFastReport3 &holder);

} // namespace reports
