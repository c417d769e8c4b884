/*
 * Builds the default band-report design in code, holds the report with its six dataset bindings
 * and three detail queries, and turns a text-report template into a band-report design. A
 * conversion passes one TextTemplateConversion through the steps in order: LoadTextTemplate fills
 * its lines, ScanTextTemplate sets the title and parses each band line into AlanR columns, and
 * BuildFastReport loads Sablon.FR3 (or the built-in design) into holder.fr and adds header, data
 * and total cells scaled to the page width. ConvertTextReport runs the three steps and then clears
 * the shared ReportConditions and ReportTitle globals. BuildFastReport finds bands and memos by
 * the names BuiltInDesign gives them, so a template must keep those names.
 */
#include "reports/ffastreport3.h"
#include "reports/reportnames.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/session.h"
#include "data/services/translate.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/report.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/paths.h"
#include "reports/textreport.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace reports {

namespace {

// The main report dataset's name; the other names are built from it (frDB2 and on), and the group
// condition, the group memo and the total expressions use it.
const QString kMainDataset = QStringLiteral("frDB");

// A memo object with the given name, box and optional text; every other property keeps the
// ReportObject default.
report::ReportObject memo(const QString &name, QRectF geometry, const QString &text = {}) {
  report::ReportObject o;
  o.kind = report::ObjectKind::Memo;
  o.name = name;
  o.geometry = geometry;
  o.text = text;
  return o;
}

// dataBand ties a header, group or footer band to its data band; bands that print once per page or
// report leave it empty.
report::Band band(report::BandKind kind, const QString &name, double height,
                  const QString &dataBand = {}) {
  report::Band b;
  b.kind = kind;
  b.name = name;
  b.height = height;
  b.dataBand = dataBand;
  return b;
}

// An Arial style; the "Header" style passes an empty fill.
report::Style style(const QString &name, QColor color, QColor fill, bool bold) {
  report::Style s;
  s.name = name;
  s.font.family = QStringLiteral("Arial");
  s.font.bold = bold;
  s.font.color = color;
  s.fill = fill;
  return s;
}

} // namespace

// The design is one page, "Page1", with bands in print order. BuildFastReport later fills the
// memos Unvan1, Memo1, Kosullar, GMemo and Yetkili by name and requires Header1, MasterData1 and
// Footer1. The 718 width matches the portrait width BuildFastReport uses to scale columns.
report::Design BuiltInDesign() {
  using report::BandKind;
  report::Design d;
  d.styles.push_back(style(QStringLiteral("Title"), Qt::white, QColor(0x00, 0x00, 0x80), true));
  d.styles.push_back(style(QStringLiteral("Header"), QColor(0x80, 0x00, 0x00), {}, true));
  d.styles.push_back(
      style(QStringLiteral("Group header"), Qt::black, QColor(0xd4, 0xd0, 0xc8), true));

  report::Page page;
  page.name = QStringLiteral("Page1");

  report::Band title = band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 62);
  // Left empty here; BuildFastReport writes the company title into it.
  report::ReportObject unvan = memo(QStringLiteral("Unvan1"), {0, 0, 400, 32});
  unvan.font.size = 8;
  unvan.wordWrap = false;
  title.objects.push_back(unvan);
  report::ReportObject stamp = memo(QStringLiteral("Memo5"), {518, 0, 200, 16}, "[Date] [Time]");
  stamp.font.size = 8;
  stamp.hAlign = report::HAlign::Right;
  title.objects.push_back(stamp);
  // The report heading; BuildFastReport sets it to the title found in the template.
  report::ReportObject heading = memo(QStringLiteral("Memo1"), {0, 36, 718, 24});
  heading.style = QStringLiteral("Title");
  heading.font.size = 12;
  heading.hAlign = report::HAlign::Center;
  heading.vAlign = report::VAlign::Center;
  title.objects.push_back(heading);
  page.bands.push_back(title);

  report::Band pageHeader = band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 20);
  // Receives the query conditions when ReportConditions is not empty.
  report::ReportObject conditions = memo(QStringLiteral("Kosullar"), {0, 1, 718, 18});
  conditions.font.size = 8;
  pageHeader.objects.push_back(conditions);
  page.bands.push_back(pageHeader);

  page.bands.push_back(
      band(BandKind::Header, QStringLiteral("Header1"), 18, QStringLiteral("MasterData1")));

  report::Band groupHeader = band(BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 20,
                                  QStringLiteral("MasterData1"));
  // BuildFastReport sets this condition to the group field, or removes the group bands when the
  // template has no group column.
  groupHeader.condition = QStringLiteral("1");
  report::ReportObject gmemo = memo(QStringLiteral("GMemo"), {0, 1, 718, 18});
  gmemo.style = QStringLiteral("Group header");
  gmemo.font.size = 9;
  groupHeader.objects.push_back(gmemo);
  page.bands.push_back(groupHeader);

  report::Band master = band(BandKind::MasterData, QStringLiteral("MasterData1"), 19);
  master.dataset = kMainDataset;
  report::ReportObject zebra = memo(QStringLiteral("Memo4"), {0, 0, 718, 19});
  // Rows whose line number is odd get the grey fill and black text, which gives alternating row
  // shading.
  zebra.highlightCondition = QStringLiteral("<Line#> mod 2");
  zebra.highlightFill = QColor(0xe6, 0xe6, 0xe6);
  zebra.highlightFontColor = Qt::black;
  master.objects.push_back(zebra);
  page.bands.push_back(master);

  page.bands.push_back(band(BandKind::GroupFooter, QStringLiteral("GroupFooter1"), 20,
                            QStringLiteral("MasterData1")));
  page.bands.push_back(
      band(BandKind::Footer, QStringLiteral("Footer1"), 20, QStringLiteral("MasterData1")));

  report::Band footer = band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 24);
  // A zero-height line across the full width, which draws a rule above the page number and the
  // signer.
  report::ReportObject rule;
  rule.kind = report::ObjectKind::Line;
  rule.name = QStringLiteral("Line1");
  rule.geometry = QRectF(0, 0, 718, 0);
  footer.objects.push_back(rule);
  report::ReportObject pageNo = memo(QStringLiteral("Memo2"), {518, 4, 200, 16}, " [Page#]");
  pageNo.font.size = 8;
  pageNo.hAlign = report::HAlign::Right;
  footer.objects.push_back(pageNo);
  // Gets "Yetkili:" followed by the user code.
  report::ReportObject signer = memo(QStringLiteral("Yetkili"), {0, 4, 400, 16});
  signer.font.size = 8;
  signer.wordWrap = false;
  footer.objects.push_back(signer);
  page.bands.push_back(footer);

  d.pages.push_back(page);
  return d;
}

// ---- the holder ---------------------------------------------------------------------

TFFastReport3::TFFastReport3(QObject *parent) : QObject(parent) {
  // The constructor loads the built-in design so that fr always holds a design before any template
  // is converted.
  setObjectName(QStringLiteral("FFastReport3"));
  fr = new report::Report(this);
  fr->setObjectName(QStringLiteral("fr"));
  loadBuiltInDesign();
  // Each detail query is attached to FSDM's database and master source only when FSDM exists;
  // otherwise it is created unconnected.
  auto detail = [this](const char *name) {
    auto *q = new TDDSet(this);
    q->setObjectName(QString::fromLatin1(name));
    if (FSDM) {
      q->setConnection(FSDM->DB);
      q->setMasterSource(FSDM->dsq);
    }
    return q;
  };
  qFRD = detail("qFRD");
  QFRD2 = detail("QFRD2");
  QFRD3 = detail("QFRD3");
  // The designer's open and save folders are both the FR3 folder.
  frxDesigner1.openDir = data::Fr3Folder();
  frxDesigner1.saveDir = frxDesigner1.openDir;
}

TFFastReport3::~TFFastReport3() = default;

// Index 0 gives "frDB"; any other index n gives "frDB" followed by n + 1, so 1 gives "frDB2" and 5
// gives "frDB6".
QString TFFastReport3::reportDatasetName(int index) {
  return index == 0 ? kMainDataset : kMainDataset + QString::number(index + 1);
}

// bound_.at throws for an index outside 0..5 before the report is touched. The third argument is
// false only for frDB.
void TFFastReport3::bindDataset(int index, db::Dataset *dataset) {
  bound_.at(index) = dataset;
  fr->setDataset(reportDatasetName(index), dataset, index != 0);
}

// Returns null when nothing was bound or the bound dataset has since been destroyed, because
// bound_ holds QPointers.
db::Dataset *TFFastReport3::boundDataset(int index) const { return bound_.at(index); }

// The report is cleared before the built-in design is assigned.
void TFFastReport3::loadBuiltInDesign() {
  fr->clear();
  fr->design() = BuiltInDesign();
}

// ---- the template conversion --------------------------------------------------------

namespace {

// A line counts as a band line when it holds both braces, in any order.
bool holdsBraces(const QString &line) {
  return line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
}

// Upper-cases the line, then looks for the listed title words, both solid and letter-spaced.
bool isListTitle(const QString &line) {
  const QString upper = line.toUpper();
  for (const char *word : {"LİSTESİ", "R A P O R U", "RAPORU", "L İ S T E S İ", "L I S T", "LIST",
                           "R E P O R T", "REPORT"})
    if (upper.contains(QString::fromUtf8(word)))
      return true;
  return false;
}

// Unlike isListTitle, this match is case-sensitive, and ScanTextTemplate applies it even to band
// lines.
bool isAnalysisTitle(const QString &line) {
  for (const char *word : {"A N A L İ Z İ", "ANALİZİ", "A N A L Y ", "ANALY"})
    if (line.contains(QString::fromUtf8(word)))
      return true;
  return false;
}

// Maps the digit after a "~" or "|" flag to the number of decimals: '1' gives one, '3' three, '4'
// four, and any other character, including none, gives two.
QString decimalsFormat(QChar digit) {
  if (digit == QLatin1Char('1'))
    return QStringLiteral("###,###.#");
  if (digit == QLatin1Char('3'))
    return QStringLiteral("###,###.###");
  if (digit == QLatin1Char('4'))
    return QStringLiteral("###,###.####");
  return QStringLiteral("###,###.##");
}

// The field name a bracket stands for, its flags removed.
QString bracketName(QString text, db::Dataset *main) {
  // Drops up to two underscores right after the opening bracket.
  for (int i = 0; i < 2 && text.size() > 1 && text.at(1) == QLatin1Char('_'); ++i)
    text.remove(1, 1);
  QString name;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A colon and the character after it are skipped, so "[ADI:D   ]" gives "ADI".
    if (c == QLatin1Char(':')) {
      ++i;
      continue;
    }
    // Flag characters, blanks, brackets and the euro sign are dropped, so "[$TUTAR  ]" gives
    // "TUTAR".
    if (QStringLiteral("$>~|^+ []").contains(c) || c == EuroSign)
      continue;
    name += c;
  }
  // ".n" stands for field n of the main dataset: ".2" gives that dataset's third field's name. A
  // number that does not parse, a missing dataset or an index out of range gives an empty name.
  if (name.startsWith(QLatin1Char('.'))) {
    bool ok = false;
    const int index = name.mid(1).toInt(&ok);
    const bool valid = ok && main && index >= 0 && index < main->fieldCount();
    name = valid ? main->field(index)->fieldName() : QString();
  }
  return name;
}

// Pads the line when it is too short, then overwrites exactly width characters with the text
// padded or cut to that width. For example, width 8 and "ADI" write "ADI" followed by five blanks.
// Because the line length never changes, later bracket positions stay valid.
void replaceColumns(QString &line, qsizetype start, int width, const QString &text) {
  if (line.size() < start + width)
    line = line.leftJustified(start + width);
  line.replace(start, width, text.leftJustified(width, QLatin1Char(' '), true));
}

// Null when nothing is bound at index 0 or that dataset has no fields; the format setters then
// skip the cell.
db::Field *mainField(TFFastReport3 &holder, const QString &name) {
  db::Dataset *main = holder.boundDataset(0);
  return main && main->fieldCount() > 0 ? main->findField(name) : nullptr;
}

bool isFloating(const db::Field *f) {
  const auto t = f->dataType();
  return t == db::FieldType::Float || t == db::FieldType::Currency || t == db::FieldType::BCD;
}

bool isDateTime(const db::Field *f) {
  const auto t = f->dataType();
  return t == db::FieldType::Date || t == db::FieldType::Time || t == db::FieldType::DateTime;
}

report::HAlign alignment(const AlanR &column) {
  return column.alignment == QLatin1String("Right") ? report::HAlign::Right : report::HAlign::Left;
}

// The numeric display format of a cell over a floating-point field.
void setNumberFormat(report::ReportObject &cell, const db::Field *f, const QString &format) {
  if (!f || !isFloating(f) || format.isEmpty())
    return;
  cell.displayFormat.kind = report::FormatKind::Number;
  cell.displayFormat.format =
      format.contains(QLatin1Char('.')) ? QStringLiteral("%2.2f") : QStringLiteral("%2.0f");
}

// The name checks are case-sensitive. "HH:MM" is used only when the name suggests a time and no
// date, as in "BASLAMASAAT"; "DateTime" matches both checks and so gets "c".
void setDateTimeFormat(report::ReportObject &cell, const db::Field *f, const QString &name) {
  if (!f || !isDateTime(f))
    return;
  const bool time = name.contains(QLatin1String("TIME")) || name.contains(QLatin1String("Time")) ||
                    name.contains(QLatin1String("SAAT"));
  const bool date = name.contains(QLatin1String("Date")) || name.contains(QLatin1String("Tarih")) ||
                    name.contains(QString::fromUtf8("Tarıh"));
  cell.displayFormat.kind = report::FormatKind::DateTime;
  cell.displayFormat.format =
      time && !date ? QStringLiteral("HH:MM") : QStringLiteral("c"); // the time only when set
}

// The common look of the header, data and total cells: 8 pt, no wrapping, and the column's
// alignment.
report::ReportObject cell(const QString &name, QRectF geometry, const AlanR &column) {
  report::ReportObject o = memo(name, geometry);
  o.font.size = 8;
  o.wordWrap = false;
  o.hAlign = alignment(column);
  return o;
}

// Looks only at the first page. The reference it returns points into that page's band list, so it
// must be looked up again after bands are removed.
report::Band &requireBand(TFFastReport3 &holder, const QString &name) {
  report::Page *page = holder.fr->design().pages.empty() ? nullptr : &holder.fr->design().pages[0];
  report::Band *b = page ? page->findBand(name) : nullptr;
  if (!b)
    throw vcl::Exception(QStringLiteral("Sablon.FR3: ") + name +
                         data::Translate(QStringLiteral(" bulunamadı")));
  return *b;
}

// The first page's name must be "Page1", ignoring case; compare returns non-zero when the names
// differ.
report::Page &firstPage(TFFastReport3 &holder) {
  auto &pages = holder.fr->design().pages;
  if (pages.empty() || pages.front().name.compare(QLatin1String("Page1"), Qt::CaseInsensitive))
    throw vcl::Exception(QStringLiteral("Sablon.FR3: Page1") +
                         data::Translate(QStringLiteral(" bulunamadı")));
  return pages.front();
}

// The built-in design is loaded first, so it remains in place if loading the file fails. A missing
// Sablon.FR3 is created from the built-in design, with its folder made first, and then read back.
// An existing file is looked up by name, ignoring case.
void loadTemplateDesign(TFFastReport3 &holder) {
  const QString path = data::Fr3Folder() + QStringLiteral("Sablon.FR3");
  holder.loadBuiltInDesign();
  const bool exists = vcl::FileExistsCaseInsensitive(path);
  const QString existing = vcl::FindFileCaseInsensitive(path);
  try {
    if (!exists) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      holder.fr->saveToFile(path);
      holder.fr->loadFromFile(path);
    } else {
      holder.fr->loadFromFile(existing);
    }
  } catch (const std::exception &) {
    // A foreign or unreadable base design is left alone; the built-in one serves.
    holder.loadBuiltInDesign();
  }
}

} // namespace

// Runs a TextReportRun with only the template name set, so that LoadTemplateLines reads the file,
// and keeps just the lines it produced.
void LoadTextTemplate(TFFastReport3 &holder, TextTemplateConversion &state) {
  TextReportRun run;
  run.templateName = holder.TemplateName;
  LoadTemplateLines(run);
  state.lines = run.lines;
}

// The heading line for a band line is the line two above it, but only from index 3 on; a band line
// at index 0, 1 or 2 gets an empty heading. For the title, the last matching line wins. Each band
// line parses the columns again from scratch, so the last band line before the ">>>>>>>>>" marker
// decides the columns; the marker line itself is still examined before the loop stops.
void ScanTextTemplate(TFFastReport3 &holder, TextTemplateConversion &state) {
  QString titleLine;
  for (qsizetype i = 0; i < state.lines.size(); ++i) {
    const QString &line = state.lines.at(i);
    if (i >= 3)
      titleLine = state.lines.at(i - 2);
    if ((!holdsBraces(line) && isListTitle(line)) || isAnalysisTitle(line))
      state.reportTitle = line.trimmed();
    if (holdsBraces(line))
      ParseTemplateColumns(holder, state, line, titleLine);
    if (line.contains(QLatin1String(">>>>>>>>>")))
      break;
  }
}

void ParseTemplateColumns(TFFastReport3 &holder, TextTemplateConversion &state, QString band,
                          QString title) {
  // Cleared first, so a band line without a closing brace leaves no columns.
  state.columns.clear();
  state.groupField.clear();
  const qsizetype open = band.indexOf(QLatin1Char('{'));
  const qsizetype close = band.indexOf(QLatin1Char('}'), open);
  if (open < 0 || close < 0)
    return;
  // The band and heading lines are cut at the same offsets, so a position in one matches the same
  // position in the other.
  band = band.mid(open, close - open + 1);
  title = title.mid(open, close - open + 1);
  qsizetype from = 0;
  for (;;) {
    const qsizetype s = band.indexOf(QLatin1Char('['), from);
    const qsizetype e = s < 0 ? -1 : band.indexOf(QLatin1Char(']'), s);
    if (e < 0)
      break;
    // The check runs before a column is added, so the 52nd bracket throws.
    if (static_cast<int>(state.columns.size()) == kMaxTemplateColumns)
      throw vcl::Exception(holder.TemplateName +
                           data::Translate(QStringLiteral(": en çok 51 sütun olabilir.")));
    // The width counts both brackets: "[$TUTAR  ]" is 10 characters wide.
    const int width = static_cast<int>(e - s + 1);
    QString text = band.mid(s, width);
    AlanR column;
    column.width = width;

    // Starts at the bracket's position and walks left to the nearest blank, so a heading that
    // starts a little left of its bracket is still taken whole. The heading then runs to the
    // bracket's end.
    qsizetype t = qMin(s, title.size());
    while (t > 0 && title.at(t - 1) != QLatin1Char(' '))
      --t;
    column.title = title.mid(t, e - t + 1).trimmed();

    const QChar flag = text.size() > 1 ? text.at(1) : QChar();
    const QChar next = text.size() > 2 ? text.at(2) : QChar();
    // Flags after "[" work as follows: "$" and the euro sign are right-aligned money with two
    // decimals; "+" is right-aligned "###,###"; ">" is the same without a total; "|" and "~" take
    // their decimals from the next digit; "^" marks the group field. Totals are made only for "$",
    // "+" and "~".
    const bool right = QStringLiteral("$+>|~").contains(flag) || flag == EuroSign;
    column.alignment = right ? QStringLiteral("Right") : QStringLiteral("Left");
    if (QStringLiteral("+>|~").contains(flag))
      column.displayFormat = QStringLiteral("###,###");
    column.sum = QStringLiteral("$+~").contains(flag);
    if (flag == QLatin1Char('~') || flag == QLatin1Char('|'))
      column.displayFormat = decimalsFormat(next);
    if (flag == QLatin1Char('$') || flag == EuroSign)
      column.displayFormat = QStringLiteral("###,###.##");
    // Removes a non-zero decimals digit so it does not become part of the field name: "[~3MIKTAR
    // ]" gives "MIKTAR" with the format "###,###.###".
    if ((text.contains(QLatin1Char('~')) || text.contains(QLatin1Char('|'))) && next.isDigit() &&
        next != QLatin1Char('0'))
      text.remove(2, 1);

    column.fieldName = bracketName(text, holder.boundDataset(0));
    if (flag == QLatin1Char('^'))
      state.groupField = column.fieldName;
    // Writing the name over the bracket keeps the lengths the same and removes the brackets, so
    // the next search from s + width finds the next column.
    replaceColumns(band, s, width, column.fieldName);
    replaceColumns(title, s, width, column.fieldName);
    state.columns.push_back(column);
    from = s + width;
  }
}

// The design is loaded fresh for each conversion, and the required bands are checked before
// anything is changed.
void BuildFastReport(TFFastReport3 &holder, TextTemplateConversion &state) {
  loadTemplateDesign(holder);
  report::Page &page = firstPage(holder);
  for (const char *name : {"Header1", "MasterData1", "Footer1"})
    requireBand(holder, QString::fromLatin1(name));

  const bool grouped = !state.groupField.isEmpty();
  if (grouped) {
    report::Band &group = requireBand(holder, QStringLiteral("GroupHeader1"));
    // For example, the group field CARIKOD gives the condition frDB."CARIKOD".
    group.condition = kMainDataset + QStringLiteral(".\"") + state.groupField + QLatin1Char('"');
    if (report::ReportObject *g = holder.fr->findObject(QStringLiteral("GMemo"))) {
      g->text = QLatin1Char('[') + kMainDataset + QStringLiteral(".\"") + state.groupField +
                QStringLiteral("\"]");
      g->expressions = true;
    }
  } else {
    page.removeBand(QStringLiteral("GroupHeader1"));
    page.removeBand(QStringLiteral("GroupFooter1"));
  }
  // Bands are looked up after the removals, which move them.
  report::Band &header = requireBand(holder, QStringLiteral("Header1"));
  report::Band &master = requireBand(holder, QStringLiteral("MasterData1"));
  report::Band &footer = requireBand(holder, QStringLiteral("Footer1"));
  report::Band *groupFooter = grouped ? page.findBand(QStringLiteral("GroupFooter1")) : nullptr;

  // Only named columns count toward the width. More than 139 characters switches to landscape.
  // Every gap between columns, named or not, reserves 3 units. For example, three columns of
  // widths 40, 50 and 30 total 120, so scale = (718 - 6) / 120 ≈ 5.93; the cells are 237, 297 and
  // 178 wide at x = 0, 240 and 540, ending at 718.
  int total = 0;
  for (const AlanR &c : state.columns)
    if (!c.fieldName.isEmpty())
      total += c.width;
  if (total == 0)
    throw vcl::Exception(holder.TemplateName +
                         data::Translate(QStringLiteral(": adı olan sütun bulunamadı.")));
  state.landscape = total > 139;
  page.landscape = state.landscape;
  state.scale = ((state.landscape ? 1060.0 : 718.0) - 3.0 * state.lastIndex()) / total;

  if (report::ReportObject *m = holder.fr->findObject(QStringLiteral("Memo1")))
    m->setText(state.reportTitle);
  // The user code is empty when there is no FSDM.
  if (report::ReportObject *m = holder.fr->findObject(QStringLiteral("Yetkili")))
    m->setText(QStringLiteral("Yetkili:") + (FSDM ? FSDM->UserCode : QString()));
  // Kosullar keeps its design text when no conditions are set.
  if (report::ReportObject *m = holder.fr->findObject(QStringLiteral("Kosullar"));
      m && !data::ReportConditions.isEmpty())
    m->setText(data::ReportConditions);

  report::ReportObject *unvan = holder.fr->findObject(QStringLiteral("Unvan1"));
  // A loaded template without Unvan1 gets one in ReportTitle1, built the same way as in the
  // built-in design.
  if (!unvan) {
    report::Band &title = requireBand(holder, QStringLiteral("ReportTitle1"));
    report::ReportObject created = memo(QStringLiteral("Unvan1"), {0, 0, 400, 32});
    created.font.size = 8;
    created.wordWrap = false;
    title.objects.push_back(created);
    unvan = &title.objects.back();
  }
  QString company;
  data::CompanyTitle(company);
  // The company title goes on the second line, below the fixed first line.
  unvan->setText(QStringLiteral("Korvane \n") + company);

  double x = 0;
  for (int i = 0; i < static_cast<int>(state.columns.size()); ++i) {
    AlanR &c = state.columns[i];
    if (c.fieldName.isEmpty())
      continue;
    // Each cell width is the column's character width times the scale, rounded to a whole unit.
    const double w = std::nearbyint(c.width * state.scale);
    const QString n = QString::number(i + 1);

    report::ReportObject head = cell(QStringLiteral("HeaderMemo") + n, {x, 1, w, 16}, c);
    head.hAlign = report::HAlign::Left;
    head.fill = QColor(0x80, 0x00, 0x00);
    head.font.color = Qt::white;
    head.setText(c.title);
    header.objects.push_back(head);

    report::ReportObject data = cell(QStringLiteral("DataMemo") + n, {x, 2, w, 15}, c);
    // A "#" column shows no field text. Its field name becomes "LINE#", and that name is then used
    // for the field lookup and for any total expression.
    if (c.fieldName == QLatin1String("#")) {
      c.fieldName = QStringLiteral("LINE#");
    } else {
      data.text = QStringLiteral("[frDB.\"") + c.fieldName + QStringLiteral("\"]");
    }
    // May be null when no dataset is bound or it has no fields; the cell then gets no display
    // format.
    const db::Field *f = mainField(holder, c.fieldName);
    setDateTimeFormat(data, f, c.fieldName);
    setNumberFormat(data, f, c.displayFormat);
    master.objects.push_back(data);

    // The report footer totals the field over MasterData1. The group footer copy is passed "." as
    // its format, so a floating-point field always shows two decimals there.
    if (c.sum) {
      const QString sum =
          QStringLiteral("[SUM(<frDB.\"") + c.fieldName + QStringLiteral("\">,MasterData1)]");
      report::ReportObject foot = cell(QStringLiteral("FooterMemo") + n, {x, 2, w, 16}, c);
      foot.text = sum;
      setNumberFormat(foot, f, c.displayFormat);
      footer.objects.push_back(foot);
      if (groupFooter) {
        report::ReportObject g = foot;
        g.name = QStringLiteral("GroupFooterMemo") + n;
        setNumberFormat(g, f, QStringLiteral("."));
        groupFooter->objects.push_back(g);
      }
    }
    // The 3-unit gap matches the 3 units per gap that the scale reserved.
    x += w + 3;
  }
}

// The globals are cleared only after BuildFastReport returns; if a step throws, they keep their
// values.
void ConvertTextReport(TFFastReport3 &holder) {
  TextTemplateConversion state;
  LoadTextTemplate(holder, state);
  ScanTextTemplate(holder, state);
  BuildFastReport(holder, state);
  data::ReportConditions.clear();
  data::ReportTitle.clear();
}

} // namespace reports
