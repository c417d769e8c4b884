#pragma once
// The chart of a report's result: the rows of FSDM->dsGrafik as a bar chart
// over a date X field or as a pie chart over any other X field, with the
// detail rows ("DETAY") or their sums per X value ("ÖZET", run on qOzet).
// Secret fields are never offered.

#include "data/forms/fsimple.h"

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTabBar;

namespace db {
class Dataset;
class Field;
} // namespace db

QT_BEGIN_NAMESPACE
class QBarSeries;
class QChart;
class QChartView;
class QPieSeries;
QT_END_NAMESPACE

class TDDSet;

namespace reports {

class TFGrafik : public data::TFSimple {
  Q_OBJECT
public:
  explicit TFGrafik(QWidget *parent = nullptr);

  QLabel *Label1 = nullptr; // "X Ekseni"
  QComboBox *cbXFields = nullptr;
  QLabel *Label2 = nullptr; // "Y Ekseni"
  QComboBox *cbYFields = nullptr;
  QTabBar *tcDetayOzet = nullptr;    // "DETAY", "ÖZET"
  QPushButton *BtnHazirla = nullptr; // "&Grafiği Hazırla"
  QPushButton *BtnYazdir = nullptr;  // "&Yazdır"
  QPushButton *BtnKapat = nullptr;   // "&Kapat"
  QChartView *GChart = nullptr;
  QBarSeries *Series1 = nullptr; // bars over a date X
  QPieSeries *Series2 = nullptr; // slices over any other X
  TDDSet *qOzet = nullptr;

  void FormShow() override;
  // Fills the X boxes (every field that is not numeric) and the Y box (the
  // numeric ones), each on its first item.
  void FillFields();
  void DrawChart();
  void tcDetayOzetChange();
  // The summary SQL over the command text of FSDM->q for the X and Y fields.
  static QString SummarySql(const QString &sql, const QString &xField, const QString &yField);
  void BtnYazdirClick();
  // The chart on one landscape page with margins of 5% on every side.
  void PrintChart(QPrinter &printer);

private:
  db::Dataset *source() const;
  void drawBars(db::Dataset *rows, const db::Field *x, const db::Field *y);
  void drawPie(db::Dataset *rows, const db::Field *x, const db::Field *y);
  QChart *chart() const;
};

} // namespace reports
