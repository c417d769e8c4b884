#pragma once
// The text-report designer "Rapor Tasarim ": a memo holding a report
// definition (line 1 the SQL, the rest the layout), a result grid that runs
// the SQL, a default-layout generator over the result's columns, a preview
// through the report query form, the field chooser, and the stores of
// definitions and grid designs.

#include "data/forms/formml.h"
#include "platform/db/field.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeView;
class QVBoxLayout;

class TDDSet;
namespace db {
class DataSource;
class DatasetModel;
} // namespace db
namespace grid {
class GridView;
}
namespace querybuilder {
class QueryBuilder;
}

namespace reports {

// A grid column as the default layout sees it.
struct LayoutColumn {
  QString fieldName;
  QString caption;
  int width = 0; // pixels
  db::FieldType type = db::FieldType::String;
};

// The lines the default layout appends (the header block, then captions,
// rules and the detail band).
QStringList DefaultLayoutLines(const QList<LayoutColumn> &columns);
// Throws "Bu tablolarla bu islemler yapilamaz" for the refused tables.
void CheckDesignerSql(const QString &sql);
// BUGUN as the program date; on the file engine DATEDIFF(d as DATEDIFF('d' (Jet's quoted unit).
QString PrepareDesignerSql(const QString &sql, bool fileEngine);
// The structure text of "Tablo Yapısı " over a dataset's fields.
QStringList TableStructureLines(const QString &table, const db::Dataset &dataset);

class TFRaporTas : public data::TFormML {
  Q_OBJECT
  Q_PROPERTY(QString DefinitionFile READ definitionFile WRITE setDefinitionFile)
public:
  explicit TFRaporTas(QWidget *parent = nullptr);
  ~TFRaporTas() override;

  QString definitionFile() const { return DefinitionFile; }
  // Opens the file into the memo (the report query form's design link).
  void setDefinitionFile(const QString &path);

  void FormShow() override;
  void FormClose() override;
  void reject() override;

  // Handlers.
  void RaporSecClick();      // F1
  void SqlCalistirClick();   // F2
  void SablonClick();        // F3
  void RaporGosterClick();   // F4
  void TasarimKaydetClick(); // F5
  void YeniRaporClick();
  void SqlOlusturClick();
  void AlanlariSecClick();
  void TabloYapisiClick();
  void GridTasarimKaydetClick();
  void GridTasarimAcClick();
  void XmlKaydetClick();
  void KorvaneExcelClick();
  void OtoGenislikClick();
  void RefreshColumnsClick();
  void ListeDegisiklikClick();
  void BirlestirClick();
  void BuyukHarfClick();
  void KapatClick();     // the tool button: asks first
  void MenuKapatClick(); // the menu: closes at once
  void FontDegistirClick();
  void EkrandaGosterClick();
  void DosModundaClick();
  void tableCBDropDown();
  void SqlHazirlaClick();
  void ExcelGonderClick();
  void HtmlGonderClick();
  void YazdirClick();
  void TasarimaGonderClick();

  TDDSet *result() const { return q.get(); }
  // The designer's grid columns as the default layout sees them.
  QList<LayoutColumn> layoutColumns() const;

  QPlainTextEdit *MM = nullptr;
  QLabel *Ruler = nullptr;
  QComboBox *tableCB = nullptr;
  QLabel *RCLABEL = nullptr;
  QCheckBox *cb1 = nullptr, *CBOto = nullptr;
  QLineEdit *EBaslik = nullptr;
  grid::GridView *DBG = nullptr;
  QTreeView *dbg2 = nullptr;
  QTabWidget *PC = nullptr;
  // The main menu "Sistem" (its entries carry the function keys).
  QMenuBar *MainMenu = nullptr;
  QAction *AListeDegisiklik = nullptr;
  QAction *AKorvaneExcel = nullptr;
  QPushButton *BListeDegisiklik = nullptr;
  // Page "SQL Sihirbazı": the builder and its read-only syntax memo.
  querybuilder::QueryBuilder *QB = nullptr;
  QPlainTextEdit *SQLMemo = nullptr;
  db::DataSource *ds = nullptr;

private:
  void buildControls();
  void buildMenu(QVBoxLayout *outer);
  void applyListEditing();
  void newResult();
  void closeResult();
  QString firstLine() const;
  void setFirstLine(const QString &line);
  void runStatement(const QString &sql);
  void openQuery(const QString &sql);
  // Opens the result into the grid: one column per field, each as wide as
  // its texts, and the count.
  void openResult();
  // The data page's columns as wide as their texts.
  void fitPlainColumns();
  QString gridDesignFolder() const;
  void pageChanged(int index);
  void connectBuilder();
  void requireResult() const;
  // The shown rows under the form's caption in the program folder, opened
  // a second later.
  void exportGrid(const QString &extension);

  std::unique_ptr<TDDSet> q;
  db::DatasetModel *plainModel = nullptr;
  QString DefinitionFile;
  bool queryActiveBefore_ = false;
  bool holdsQueryActive_ = false;
  // "Liste Değişiklik Yapılabilir": kept over every new result.
  bool listEditing_ = false;
};

// Registers "TFRaporTas" in the class registry and the design window as the
// band reports' designer.
void RegisterReportDesigner();

} // namespace reports
