#pragma once
// The design window of the band report: the page with its bands stacked,
// objects selected, moved and resized with the mouse, bands added and
// removed, a property panel, the tree of the bound datasets' fields (a
// double click inserts a field reference), the design's variables, page
// orientation and margins, new/open/save/save as, a preview, and a question
// when closing with unsaved changes. It edits only our own XML designs.

#include "platform/report/design.h"

#include <QDialog>

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class Report;

// What is selected: a band, or an object of it (object -1: the band).
struct DesignSelection {
  int band = -1;
  int object = -1;
  bool operator==(const DesignSelection &) const = default;
};

// The page drawn at 96 dpi with a caption strip above every band.
class DesignCanvas : public QWidget {
  Q_OBJECT
public:
  explicit DesignCanvas(QWidget *parent);
  void setPage(Page *page);
  DesignSelection selection() const { return selection_; }
  void setSelection(DesignSelection selection);
  // A band's area (without its caption) in canvas coordinates.
  QRect bandRect(int band) const;
  QRect objectRect(int band, int object) const;
  QSize sizeHint() const override;

  static constexpr int kCaption = 14;
  static constexpr int kGap = 6;
  static constexpr int kHandle = 6;

signals:
  void selectionChanged();
  void edited();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  enum class Drag { None, Move, Resize, BandHeight };
  QPoint origin() const;

  Page *page_ = nullptr;
  DesignSelection selection_;
  Drag drag_ = Drag::None;
  QPoint pressAt_;
  QRectF startGeometry_;
  double startHeight_ = 0;
  bool moved_ = false;
};

class DesignWindow : public QDialog {
  Q_OBJECT
public:
  // Opens in openDir, saves in saveDir (both default to the design file's folder).
  explicit DesignWindow(Report &report, const QString &openDir = {}, const QString &saveDir = {},
                        QWidget *parent = nullptr);
  ~DesignWindow() override;

  const Design &design() const { return design_; }
  QString fileName() const { return fileName_; }
  QString openDir() const { return openDir_; }
  QString saveDir() const { return saveDir_; }
  bool isModified() const { return modified_; }
  DesignCanvas *canvas() const { return canvas_; }
  QTreeWidget *dataTree() const { return dataTree_; }
  QTableWidget *variableTable() const { return variables_; }
  DesignSelection selection() const;
  void select(DesignSelection selection);

  // Editing steps (also the tool bar's).
  int addBand(BandKind kind); // placed among the bands by kind; selected
  void removeSelectedBand();
  int addObject(ObjectKind kind); // into the selected band; selected; -1 without a band
  void removeSelectedObject();
  // A double click on the data tree: the reference goes into the selected
  // memo, or into a new memo of the selected band.
  void insertReference(const QString &reference);
  void setLandscape(bool landscape);
  void setMargins(double left, double top, double right, double bottom);
  // Loads a picture file into the selected picture.
  void pictureClick();

  // File steps; false (with a message) when refused or failed.
  void newDesign();
  bool openDesign(const QString &path);
  bool save();
  bool saveAs(const QString &path);
  void openClick();
  void saveAsClick();
  void preview();

  // The field names of a bound dataset; an unopened query is described
  // without fetching rows.
  static QStringList datasetFields(Report &report, const QString &name);

  // Esc and the window's close button: the question about unsaved changes first.
  void reject() override;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void buildControls();
  void buildProperties(QWidget *panel);
  void fillDataTree();
  void fillVariables();
  void variableEdited(int row, int column);
  void showProperties();
  void propertyEdited();
  void markModified();
  void updateCaption();
  bool askToClose();
  bool writeTo(const QString &path);
  Page *currentPage();
  Band *selectedBand();
  ReportObject *selectedObject();
  QString uniqueBandName(BandKind kind) const;
  QString uniqueObjectName(ObjectKind kind) const;

  Report &report_;
  Design design_;
  QString fileName_, openDir_, saveDir_;
  bool modified_ = false;
  bool filling_ = false;

  DesignCanvas *canvas_ = nullptr;
  QTreeWidget *dataTree_ = nullptr;
  QTableWidget *variables_ = nullptr;
  QComboBox *orientation_ = nullptr;
  QDoubleSpinBox *margins_[4] = {};
  QFormLayout *form_ = nullptr;
  // Band properties.
  QLineEdit *bandName_ = nullptr;
  QDoubleSpinBox *bandHeight_ = nullptr;
  QComboBox *bandDataset_ = nullptr;
  QLineEdit *bandMaster_ = nullptr, *bandDataBand_ = nullptr, *bandCondition_ = nullptr;
  QCheckBox *bandReprint_ = nullptr;
  // Object properties.
  QLineEdit *objName_ = nullptr;
  QDoubleSpinBox *objGeometry_[4] = {};
  QPlainTextEdit *objText_ = nullptr;
  QLineEdit *objFont_ = nullptr;
  QDoubleSpinBox *objFontSize_ = nullptr;
  QCheckBox *objBold_ = nullptr, *objItalic_ = nullptr, *objUnderline_ = nullptr;
  QComboBox *objHAlign_ = nullptr, *objVAlign_ = nullptr;
  QCheckBox *objWordWrap_ = nullptr, *objFrame_ = nullptr;
  QComboBox *objFormatKind_ = nullptr;
  QLineEdit *objFormat_ = nullptr;
};

} // namespace report
