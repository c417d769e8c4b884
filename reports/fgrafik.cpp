/*
 * Draws a chart of the rows behind FSDM's dsGrafik. The X box lists the offered non-numeric fields
 * and the Y box the numeric ones. Any change of either box, the DETAY/ÖZET tab bar or the prepare
 * button clears the chart and redraws it: a date or datetime X gives a bar chart ordered by time,
 * any other X gives a pie ordered by value. The ÖZET tab points dsGrafik at qOzet, opened over a
 * grouped sum of FSDM->q's SQL, and DETAY points it back at FSDM->q. Printing renders the chart
 * view onto a landscape page.
 */
#include "reports/fgrafik.h"

#include "data/base/ddset.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace reports {

namespace {

// Decides which fields may be charted: secret and blob fields are kept out of both boxes, and
// DrawChart checks this again on the fields it finds by name.
bool offeredField(const db::Field *f) { return !f->secret() && !f->isBlob(); }

bool isDateTimeField(const db::Field *f) {
  return f->dataType() == db::FieldType::DateTime || f->dataType() == db::FieldType::Date;
}

// A name as it stands when it is a plain identifier, else in brackets.
QString sqlName(const QString &name) {
  // A plain identifier comes back as it stands; anything else is bracketed with each "]" doubled.
  // For example, "Birim Fiyat" becomes "[Birim Fiyat]" and "a]b" becomes "[a]]b]".
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (identifier.match(name).hasMatch())
    return name;
  QString escaped = name;
  escaped.replace(QLatin1Char(']'), QStringLiteral("]]"));
  return QLatin1Char('[') + escaped + QLatin1Char(']');
}

double numberOf(const QVariant &value) {
  // A null value charts as 0; any other value goes through its text, so text that is not a number
  // also gives 0.
  return db::isNullValue(value) ? 0.0 : value.toString().toDouble();
}

// One record as a chart point: x is set only for a date field with a non-null value, label is the
// field's display text and y is the number.
struct Point {
  QDateTime x;
  QString label;
  double y = 0;
};

// Produces one point per record, in dataset order; drawBars and drawPie both sort a copy of this
// list.
QList<Point> pointsOf(db::Dataset *rows, const db::Field *x, const db::Field *y) {
  QList<Point> points;
  for (int row = 0; row < rows->recordCount(); ++row) {
    const QVariant xv = rows->valueAt(row, x->index());
    Point p;
    if (isDateTimeField(x) && !db::isNullValue(xv))
      p.x = db::toDateTime(xv);
    p.label = x->textOf(xv);
    p.y = numberOf(rows->valueAt(row, y->index()));
    points << p;
  }
  return points;
}

} // namespace

// Puts the axis boxes and the tab bar above the chart view in Panel3. Both series are created
// once, owned by the chart, and reused by every DrawChart.
TFGrafik::TFGrafik(QWidget *parent) : data::TFSimple(parent) {
  setObjectName(QStringLiteral("FGrafik"));
  setWindowTitle(QStringLiteral("Grafik"));
  resize(900, 600);

  auto *top = new QFrame(Panel3);
  top->setObjectName(QStringLiteral("Panel4"));
  Label1 = new QLabel(QStringLiteral("X Ekseni"), top);
  Label1->setObjectName(QStringLiteral("Label1"));
  cbXFields = new QComboBox(top);
  cbXFields->setObjectName(QStringLiteral("cbXFields"));
  cbXFields->setMinimumContentsLength(16);
  Label1->setBuddy(cbXFields);
  Label2 = new QLabel(QStringLiteral("Y Ekseni"), top);
  Label2->setObjectName(QStringLiteral("Label2"));
  cbYFields = new QComboBox(top);
  cbYFields->setObjectName(QStringLiteral("cbYFields"));
  cbYFields->setMinimumContentsLength(16);
  Label2->setBuddy(cbYFields);
  tcDetayOzet = new QTabBar(top);
  tcDetayOzet->setObjectName(QStringLiteral("tcDetayOzet"));
  tcDetayOzet->addTab(QStringLiteral("DETAY"));
  tcDetayOzet->addTab(QStringLiteral("ÖZET"));
  tcDetayOzet->setDrawBase(false);
  tcDetayOzet->setExpanding(false);
  auto *row = new QHBoxLayout(top);
  row->addWidget(Label1);
  row->addWidget(cbXFields);
  row->addSpacing(12);
  row->addWidget(Label2);
  row->addWidget(cbYFields);
  row->addSpacing(12);
  row->addWidget(tcDetayOzet);
  row->addStretch();

  auto *chartObject = new QChart();
  chartObject->setObjectName(QStringLiteral("Chart"));
  Series1 = new QBarSeries(chartObject);
  Series1->setObjectName(QStringLiteral("Series1"));
  Series2 = new QPieSeries(chartObject);
  Series2->setObjectName(QStringLiteral("Series2"));
  GChart = new QChartView(chartObject, Panel3);
  GChart->setObjectName(QStringLiteral("GChart"));
  GChart->setRenderHint(QPainter::Antialiasing);

  auto *content = new QVBoxLayout(Panel3);
  content->setContentsMargins(4, 4, 4, 4);
  content->addWidget(top);
  content->addWidget(GChart, 1);

  // The base form's buttons: "&Kaydet" is not used, "&Vazgeç" closes.
  BtnPost->hide();
  // BtnKapat is the base form's cancel button under a new caption, so closing keeps the base
  // form's behaviour.
  BtnKapat = BtnVazgec;
  BtnKapat->setText(QStringLiteral("&Kapat"));
  BtnHazirla = new QPushButton(QStringLiteral("&Grafiği Hazırla"), Panel44);
  BtnHazirla->setObjectName(QStringLiteral("BtnHazirla"));
  BtnYazdir = new QPushButton(QStringLiteral("&Yazdır"), Panel44);
  BtnYazdir->setObjectName(QStringLiteral("BtnYazdir"));
  auto *buttons = qobject_cast<QHBoxLayout *>(Panel44->layout());
  // Inserting at 0 twice leaves BtnHazirla first and BtnYazdir second, ahead of the base buttons.
  buttons->insertWidget(0, BtnYazdir);
  buttons->insertWidget(0, BtnHazirla);

  // Holds the ÖZET query. Without FSDM it gets no connection, but tcDetayOzetChange returns before
  // using it in that case.
  qOzet = vcl::CreateComponent<TDDSet>(this, "qOzet");
  if (FSDM)
    qOzet->setConnection(FSDM->DB);

  connect(BtnHazirla, &QPushButton::clicked, this, vcl::guard([this] { DrawChart(); }));
  connect(BtnYazdir, &QPushButton::clicked, this, vcl::guard([this] { BtnYazdirClick(); }));
  // A change of either axis redraws at once; FillFields blocks these signals so that clearing and
  // refilling the boxes does not draw.
  connect(cbXFields, &QComboBox::currentIndexChanged, this, vcl::guard([this] { DrawChart(); }));
  connect(cbYFields, &QComboBox::currentIndexChanged, this, vcl::guard([this] { DrawChart(); }));
  connect(tcDetayOzet, &QTabBar::currentChanged, this, vcl::guard([this] { tcDetayOzetChange(); }));
}

QChart *TFGrafik::chart() const { return GChart->chart(); }

db::Dataset *TFGrafik::source() const {
  // Null when FSDM or its dsGrafik is absent, and DrawChart then leaves the chart empty.
  return FSDM && FSDM->dsGrafik ? FSDM->dsGrafik->dataset() : nullptr;
}

void TFGrafik::FormShow() {
  data::TFSimple::FormShow();
  // The boxes are filled before the first draw so that it has a field pair to chart.
  FillFields();
  setWindowState(windowState() | Qt::WindowMaximized);
  DrawChart();
}

void TFGrafik::FillFields() {
  const QSignalBlocker blockX(cbXFields), blockY(cbYFields);
  cbXFields->clear();
  cbYFields->clear();
  if (db::Dataset *rows = source())
    for (int i = 0; i < rows->fieldCount(); ++i) {
      const db::Field *f = rows->field(i);
      if (!offeredField(f))
        continue;
      (db::isNumericType(f->dataType()) ? cbYFields : cbXFields)->addItem(f->fieldName());
    }
  // Selects the first field of each box, or nothing when the box is empty.
  cbXFields->setCurrentIndex(cbXFields->count() > 0 ? 0 : -1);
  cbYFields->setCurrentIndex(cbYFields->count() > 0 ? 0 : -1);
}

void TFGrafik::DrawChart() {
  // Everything is cleared before any early return, so a missing dataset or field leaves an empty
  // chart rather than the previous one.
  QChart *c = chart();
  // Removed series stay children of the chart; removed axes are the form's to free.
  for (QAbstractSeries *s : c->series()) {
    c->removeSeries(s);
    // Reparenting to the chart keeps Series1 and Series2 alive for the next draw.
    s->setParent(c);
  }
  Series1->clear();
  Series2->clear();
  for (QAbstractAxis *axis : c->axes()) {
    c->removeAxis(axis);
    // The axes are recreated on every bar draw, so the old ones are deleted here rather than
    // reused.
    delete axis;
  }
  db::Dataset *rows = source();
  if (!rows || !rows->active())
    return;
  const db::Field *x = rows->findField(cbXFields->currentText());
  const db::Field *y = rows->findField(cbYFields->currentText());
  if (!x || !y || !offeredField(x) || !offeredField(y))
    return;
  if (isDateTimeField(x))
    drawBars(rows, x, y);
  else
    drawPie(rows, x, y);
}

void TFGrafik::drawBars(db::Dataset *rows, const db::Field *x, const db::Field *y) {
  QList<Point> points = pointsOf(rows, x, y);
  // The stable sort keeps records with equal times in dataset order.
  std::stable_sort(points.begin(), points.end(),
                   [](const Point &a, const Point &b) { return a.x < b.x; });
  auto *set = new QBarSet(y->fieldName());
  set->setColor(QColor(0x00, 0x80, 0xFF));
  set->setLabelColor(Qt::black); // the marks over the bars
  QStringList categories;
  for (const Point &p : std::as_const(points)) {
    *set << p.y;
    QString label = vcl::FormatDateTime(QStringLiteral("dd mmm"), p.x);
    // Rows of the same day keep their own bars: a category must be unique.
    while (categories.contains(label))
      label += QChar(0x200B);
    categories << label;
  }
  Series1->append(set);
  Series1->setLabelsVisible(true);
  Series1->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  QChart *c = chart();
  c->addSeries(Series1);
  auto *axisX = new QBarCategoryAxis();
  axisX->setObjectName(QStringLiteral("BottomAxis"));
  axisX->append(categories);
  axisX->setTruncateLabels(false);
  c->addAxis(axisX, Qt::AlignBottom);
  Series1->attachAxis(axisX);
  auto *axisY = new QValueAxis();
  double low = 0, high = 0;
  for (const Point &p : std::as_const(points)) {
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  // The range always includes zero because low and high both start there. Values 5 and 20 give 0
  // to 22, values -4 and -1 give -4 to 0, and all-zero values give 0 to 1; the nice numbers then
  // round the ends.
  axisY->setRange(low, high > low ? high * 1.1 : low + 1);
  axisY->applyNiceNumbers();
  c->addAxis(axisY, Qt::AlignLeft);
  Series1->attachAxis(axisY);
  c->legend()->setVisible(false);
}

void TFGrafik::drawPie(db::Dataset *rows, const db::Field *x, const db::Field *y) {
  QList<Point> points = pointsOf(rows, x, y);
  std::stable_sort(points.begin(), points.end(),
                   [](const Point &a, const Point &b) { return a.y < b.y; });
  for (const Point &p : std::as_const(points))
    Series2->append(p.label, p.y);
  QChart *c = chart();
  c->addSeries(Series2);
  // The slices come back in append order, so slices[i] matches points[i]. percentage() is a
  // fraction, so values 1 and 3 are labelled "25 %" and "75 %" after their labels, while the
  // legend shows the raw value through the Y field's text.
  const QList<QPieSlice *> slices = Series2->slices();
  const QList<QLegendMarker *> markers = c->legend()->markers(Series2);
  for (int i = 0; i < slices.size(); ++i) {
    QPieSlice *slice = slices[i];
    const double value = slice->value();
    slice->setLabel(QStringLiteral("%1 %2 %").arg(
        points[i].label, QString::number(slice->percentage() * 100, 'f', 0)));
    slice->setLabelVisible(true);
    if (i < markers.size())
      markers[i]->setLabel(y->textOf(value));
  }
  c->legend()->setAlignment(Qt::AlignRight);
  c->legend()->setVisible(true);
}

QString TFGrafik::SummarySql(const QString &sql, const QString &xField, const QString &yField) {
  // Everything from the first ORDER BY onwards is cut, because ORDER BY is refused inside a
  // derived table. For example, "SELECT * FROM T ORDER BY A" with fields Ay and Tutar gives
  // "SELECT Ay,SUM(Tutar) AS Tutar FROM (SELECT * FROM T ) AS TBL1 GROUP BY Ay".
  const qsizetype order = sql.toUpper().indexOf(QLatin1String("ORDER BY"));
  const QString inner = order >= 0 ? sql.left(order) : sql;
  const QString x = sqlName(xField);
  const QString y = sqlName(yField);
  return QStringLiteral("SELECT ") + x + QStringLiteral(",SUM(") + y + QStringLiteral(") AS ") + y +
         QStringLiteral(" FROM (") + inner + QStringLiteral(") AS TBL1 GROUP BY ") + x;
}

void TFGrafik::tcDetayOzetChange() {
  if (!FSDM)
    return;
  // Index 1 is the "ÖZET" tab; qOzet is closed first so its command text can change.
  if (tcDetayOzet->currentIndex() == 1) {
    qOzet->close();
    qOzet->setCommandText(
        SummarySql(FSDM->q->commandText(), cbXFields->currentText(), cbYFields->currentText()));
    qOzet->open();
    FSDM->dsGrafik->setDataset(qOzet);
  } else {
    FSDM->dsGrafik->setDataset(FSDM->q);
  }
  DrawChart();
}

void TFGrafik::BtnYazdirClick() {
  if (!data::Confirm(QStringLiteral("Grafik Yazdırılacaktır. Emin misiniz ?")))
    return;
  QPrinter printer(QPrinter::HighResolution);
  PrintChart(printer);
}

void TFGrafik::PrintChart(QPrinter &printer) {
  printer.setPageOrientation(QPageLayout::Landscape);
  // Full page makes the page rectangle the whole paper, and the target keeps a 5% margin on each
  // side, so a page 1000 units wide renders from 50 to 950.
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer))
    throw vcl::Exception(QStringLiteral("Yazıcı açılamadı: ") + printer.printerName());
  const QRectF page(0, 0, printer.width(), printer.height());
  const QRectF target = page.adjusted(page.width() * 0.05, page.height() * 0.05,
                                      -page.width() * 0.05, -page.height() * 0.05);
  GChart->render(&painter, target);
  painter.end();
}

} // namespace reports
