/*
 * Gives band kinds their text names and maps names back to kinds, loads pictures into report
 * objects, and sizes an A4 page in pixels. It also finds bands, objects and styles by name without
 * regard to letter case. The find methods return pointers into the design's vectors, or null when
 * nothing matches.
 */
#include "platform/report/design.h"

#include <QImageReader>

#include <algorithm>
#include <array>

namespace report {

namespace {

// One table serves both directions; parsing compares names in any letter case.
const std::array<std::pair<BandKind, const char *>, 9> kBandNames{{
    {BandKind::ReportTitle, "ReportTitle"},
    {BandKind::PageHeader, "PageHeader"},
    {BandKind::Header, "Header"},
    {BandKind::MasterData, "MasterData"},
    {BandKind::DetailData, "DetailData"},
    {BandKind::Footer, "Footer"},
    {BandKind::GroupHeader, "GroupHeader"},
    {BandKind::GroupFooter, "GroupFooter"},
    {BandKind::PageFooter, "PageFooter"},
}};

// A4 in millimetres.
constexpr double kA4Width = 210.0;
constexpr double kA4Height = 297.0;

} // namespace

QString bandKindName(BandKind kind) {
  for (const auto &[k, name] : kBandNames)
    if (k == kind)
      return QString::fromLatin1(name);
  return {};
}

bool bandKindFromName(const QString &name, BandKind &kind) {
  for (const auto &[k, n] : kBandNames)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
      kind = k;
      return true;
    }
  // On no match, kind is left as it was.
  return false;
}

bool ReportObject::loadPicture(const QString &path) {
  QImageReader reader(path);
  // Applies the file's orientation metadata so that rotated photos load upright.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  // A failed read leaves the previous picture in place.
  if (image.isNull())
    return false;
  picture = std::move(image);
  return true;
}

ReportObject *Band::findObject(const QString &objectName) {
  for (ReportObject &o : objects)
    if (o.name.compare(objectName, Qt::CaseInsensitive) == 0)
      return &o;
  return nullptr;
}

QSizeF Page::paperSizePx() const {
  // Portrait A4 at 96 dpi: 210 mm × 96 / 25.4 ≈ 793.7 px wide and 297 mm ≈ 1122.5 px high.
  const QSizeF portrait(kA4Width * kPxPerMm, kA4Height * kPxPerMm);
  return landscape ? portrait.transposed() : portrait;
}

QRectF Page::contentRectPx() const {
  const QSizeF paper = paperSizePx();
  const double left = marginLeft * kPxPerMm, top = marginTop * kPxPerMm;
  // With 10 mm margins, the content starts about 37.8 px in from each side, leaving 793.7 − 2 ×
  // 37.8 ≈ 718 px of width.
  return QRectF(left, top, paper.width() - left - marginRight * kPxPerMm,
                paper.height() - top - marginBottom * kPxPerMm);
}

Band *Page::findBand(const QString &bandName) {
  for (Band &b : bands)
    if (b.name.compare(bandName, Qt::CaseInsensitive) == 0)
      return &b;
  return nullptr;
}

const Band *Page::findBand(const QString &bandName) const {
  // The const overload reuses the non-const search.
  return const_cast<Page *>(this)->findBand(bandName);
}

bool Page::removeBand(const QString &bandName) {
  // Removes every band with the name and reports whether any went.
  const auto before = bands.size();
  std::erase_if(bands,
                [&](const Band &b) { return b.name.compare(bandName, Qt::CaseInsensitive) == 0; });
  return bands.size() != before;
}

const Style *Design::findStyle(const QString &name) const {
  // An empty name matches no style.
  if (name.isEmpty())
    return nullptr;
  for (const Style &s : styles)
    if (s.name.compare(name, Qt::CaseInsensitive) == 0)
      return &s;
  return nullptr;
}

} // namespace report
