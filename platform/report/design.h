#pragma once
// The design of a band report: pages of bands, bands of objects (memos,
// pictures, lines), styles and variables. Geometry is in pixels at 96 dpi,
// page margins in millimetres.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace report {

// Pixels per millimetre at 96 dpi: 718 px is the A4 width between 10 mm margins.
inline constexpr double kPxPerMm = 96.0 / 25.4;

enum class BandKind {
  ReportTitle,
  PageHeader,
  Header, // column header of a data band, reprinted on each page
  MasterData,
  DetailData,
  Footer, // closes a data band (totals over the band)
  GroupHeader,
  GroupFooter,
  PageFooter,
};

QString bandKindName(BandKind kind);
bool bandKindFromName(const QString &name, BandKind &kind);
// Whether bands of the kind run once a row of their dataset.
inline bool isDataBand(BandKind kind) {
  return kind == BandKind::MasterData || kind == BandKind::DetailData;
}

enum class ObjectKind { Memo, Picture, Line };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// Frame lines drawn around an object.
enum FrameLine : unsigned {
  frameLeft = 1u << 0,
  frameTop = 1u << 1,
  frameRight = 1u << 2,
  frameBottom = 1u << 3,
  frameAll = 15u,
};

struct FontSpec {
  QString family = QStringLiteral("Arial");
  double size = 10; // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  QColor color = Qt::black;
  bool operator==(const FontSpec &) const = default;
};

struct FrameSpec {
  unsigned lines = 0; // FrameLine bits
  QColor color = Qt::black;
  double width = 1; // px
  bool operator==(const FrameSpec &) const = default;
};

// How expression values of a memo are shown.
enum class FormatKind { None, Number, DateTime };

struct DisplayFormat {
  FormatKind kind = FormatKind::None;
  QString format; // vcl Format ("%2.2f") or FormatDateTime ("dd.mm.yyyy")
  bool operator==(const DisplayFormat &) const = default;
};

struct Style {
  QString name;
  FontSpec font;
  QColor fill; // invalid: no fill
  FrameSpec frame;
};

struct ReportObject {
  ObjectKind kind = ObjectKind::Memo;
  QString name;
  QRectF geometry; // within the band

  // Memo.
  QString text;
  bool expressions = true; // false: the text prints as it stands
  FontSpec font;
  QColor fill;
  FrameSpec frame;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wordWrap = true;
  DisplayFormat displayFormat;
  QString style; // a style's name; its font, fill and frame win
  QString highlightCondition;
  QColor highlightFill;
  QColor highlightFontColor;

  // Picture.
  QImage picture;
  bool keepAspect = true;

  // Line: from the top-left to the bottom-right corner of the geometry, in
  // the frame's colour and width.

  // Text set by program code prints as it stands ("[" is not evaluated).
  void setText(const QString &literal) {
    text = literal;
    expressions = false;
  }
  // Loads a picture file; false (the picture kept) when it cannot be read.
  bool loadPicture(const QString &path);
};

struct Band {
  BandKind kind = BandKind::MasterData;
  QString name;
  double height = 20;
  QString dataset;              // MasterData and DetailData
  QString master;               // DetailData: the data band it runs under
  QString dataBand;             // Header, Footer, GroupHeader, GroupFooter: their data band
  QString condition;            // GroupHeader: a new group starts when its value changes
  bool reprintOnNewPage = true; // Header
  std::vector<ReportObject> objects;

  ReportObject *findObject(const QString &objectName);
};

struct Page {
  QString name;
  bool landscape = false;                                                      // A4 paper
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10; // mm
  std::vector<Band> bands;

  // A4 in px, turned with the orientation.
  QSizeF paperSizePx() const;
  // The printable area between the margins, in px from the paper's corner.
  QRectF contentRectPx() const;
  Band *findBand(const QString &bandName);
  const Band *findBand(const QString &bandName) const;
  bool removeBand(const QString &bandName);
};

struct Design {
  std::vector<Page> pages;
  std::vector<Style> styles;
  std::vector<std::pair<QString, QString>> variables; // name, value; order kept

  const Style *findStyle(const QString &name) const;
};

} // namespace report
