// Report design files: our own XML saved and read back unchanged, and files
// that are not ours refused without touching the loaded design.

#include "platform/report/designxml.h"
#include "platform/report/report.h"
#include "tests/platform/report/reportfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// The call list with every band kind and every memo property set.
Design fullDesign() {
  // Built on callListDesign, so bands[1], [2] and [3] follow that design's band order;
  // saveLoadSave finds the HDahili memo at bands[2].objects[0] and expects that band, Header1, to
  // have reprintOnNewPage off.
  Design d = reporttest::callListDesign();
  // Variable values are saved as plain text, including the SQL with its :DAHILI parameter.
  d.variables = {{"SQLD", "SELECT * FROM CAGRI WHERE DAHILI = :DAHILI"},
                 {"MFIELD", "DAHILI"},
                 {"DFIELD", "DAHILI"}};
  Style group;
  group.name = QStringLiteral("Group header");
  group.font.italic = true;
  group.frame = {frameTop | frameBottom, QColor(128, 0, 0), 2};
  d.styles.push_back(group);

  Page &p = d.pages.front();
  ReportObject &m = p.bands[2].objects[0];
  // A fractional font size and a fill with alpha 128 check that non-integer and transparent values
  // survive the round trip.
  m.font = FontSpec{QStringLiteral("Liberation Serif"), 9.5, true, true, true, QColor(128, 0, 0)};
  m.fill = QColor(255, 255, 0, 128);
  m.frame = {frameAll, Qt::blue, 0.5};
  m.hAlign = HAlign::Center;
  m.vAlign = VAlign::Bottom;
  m.wordWrap = true;
  m.highlightCondition = QStringLiteral("<Line#> mod 2 = 0 and not (1 > 2)");
  m.highlightFill = Qt::green;
  m.highlightFontColor = Qt::red;
  // The text holds <, & and both quote kinds, which must be escaped in XML and read back
  // unchanged.
  p.bands[1].objects[0].setText(QStringLiteral("Koşullar: [Tarih] < 'x' & \"y\""));
  p.bands[3].objects[0].style = QStringLiteral("Group header");
  p.bands[2].reprintOnNewPage = false;

  auto date = reporttest::memo("DTarih", {520, 0, 100, 16}, "[frDB.\"TARIH\"]");
  date.displayFormat = {FormatKind::DateTime, QStringLiteral("dd.mm.yyyy hh:nn")};
  p.findBand(QStringLiteral("MasterData1"))->objects.push_back(date);

  // The detail band is tied to MasterData1 by name through master, which saveLoadSave checks after
  // reload.
  auto detail = reporttest::band(BandKind::DetailData, "DetailData1", 15,
                                 {reporttest::memo("DD", {20, 0, 200, 15}, "[frDB2.\"ID\"]")});
  detail.dataset = QStringLiteral("frDB2");
  detail.master = QStringLiteral("MasterData1");
  p.bands.push_back(detail);

  ReportObject pic;
  pic.kind = ObjectKind::Picture;
  pic.name = QStringLiteral("PictureLogo");
  pic.geometry = QRectF(600, 0, 100, 40);
  pic.keepAspect = false;
  // A 4 x 3 image filled with one colour, so any pixel read after reload, such as (1, 1), must
  // give that colour.
  pic.picture = QImage(4, 3, QImage::Format_ARGB32);
  pic.picture.fill(QColor(10, 20, 30));
  p.bands[0].objects.push_back(pic);

  // The second page has no bands, only orientation and margins.
  Page second;
  second.name = QStringLiteral("Page2");
  second.landscape = true;
  second.marginLeft = 5;
  second.marginTop = 7.5;
  second.marginRight = 5;
  second.marginBottom = 12;
  d.pages.push_back(second);
  return d;
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  // An empty array when the file cannot be opened.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

} // namespace

class TestReportFormat : public QObject {
  Q_OBJECT
private slots:
  // Saves, loads, and saves again; identical bytes mean the writer is deterministic and the reader
  // keeps everything the writer puts out.
  void saveLoadSave() {
    QTemporaryDir dir;
    Report report;
    report.design() = fullDesign();
    const QString first = dir.filePath("first.xml"), second = dir.filePath("second.xml");
    report.saveToFile(first);

    Report loaded;
    loaded.loadFromFile(first);
    loaded.saveToFile(second);
    QCOMPARE(readAll(second), readAll(first));

    // The values themselves came back, not only the same text.
    QCOMPARE(loaded.variable("sqld"), report.variable("SQLD"));
    // Lookups by lower-case name still find "HDahili", so object names are matched ignoring case.
    const ReportObject *m = loaded.findObject("hdahili");
    QVERIFY(m);
    QCOMPARE(m->font, report.findObject("HDahili")->font);
    QCOMPARE(m->fill, QColor(255, 255, 0, 128));
    QCOMPARE(m->frame.lines, unsigned(frameAll));
    QCOMPARE(m->vAlign, VAlign::Bottom);
    QCOMPARE(m->highlightCondition, QStringLiteral("<Line#> mod 2 = 0 and not (1 > 2)"));
    QCOMPARE(m->highlightFontColor, QColor(Qt::red));
    QVERIFY(!loaded.findObject("Kosullar")->expressions);
    QCOMPARE(loaded.findObject("DTarih")->displayFormat.kind, FormatKind::DateTime);
    QCOMPARE(loaded.findObject("PictureLogo")->picture.pixelColor(1, 1), QColor(10, 20, 30));
    QCOMPARE(loaded.design().pages.size(), size_t(2));
    QVERIFY(loaded.design().pages[1].landscape);
    QCOMPARE(loaded.design().pages[1].marginTop, 7.5);
    const Band *detail = loaded.design().pages[0].findBand("DetailData1");
    QVERIFY(detail);
    QCOMPARE(detail->master, QStringLiteral("MasterData1"));
    QVERIFY(!loaded.design().pages[0].findBand("Header1")->reprintOnNewPage);
    // Page index 1 has no bands, so the first page's memo must not be found on it.
    QVERIFY(!loaded.findObjectOnPage(1, "HDahili"));
  }

  void refused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // empty: any reason

    // The full design's XML, cut in half below for the "truncated" row.
    const QByteArray saved = writeDesignXml(fullDesign());
    const QString fastReport = QStringLiteral("FastReport dosyası bu programda açılamaz");
    QTest::newRow("FastReport XML")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<TfrxReport Version=\"4.9\"><TfrxReportPage Name=\"Page1\"/></TfrxReport>")
        << fastReport;
    // The length is given because the bytes contain NULs that would end a C string early; gzip
    // data gets the same reason as the foreign XML.
    QTest::newRow("gzip") << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03+I-.\x01\x00", 16)
                          << fastReport;
    QTest::newRow("DTD") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE santral-report [\n"
                                       "<!ENTITY big \"xxxxxxxxxx\">]>\n"
                                       "<santral-report version=\"1\"/>")
                         << QString();
    QTest::newRow("truncated") << saved.left(saved.size() / 2) << QString();
    QTest::newRow("unknown element")
        << QByteArray("<santral-report version=\"1\"><page name=\"P\"><script/></page>"
                      "</santral-report>")
        << QString();
    QTest::newRow("newer version") << QByteArray("<santral-report version=\"99\"/>") << QString();
    // One byte over kMaxDesignBytes, so the size check alone must refuse it.
    QTest::newRow("over 16 MB") << QByteArray(int(kMaxDesignBytes) + 1, ' ') << QString();
  }

  // Loads a good design first, then checks that a refused file changes neither the design nor the
  // file name.
  void refused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString good = dir.filePath("good.xml"), bad = dir.filePath("bad.fr3");
    writeFile(good, writeDesignXml(reporttest::callListDesign()));
    writeFile(bad, bytes);

    Report report;
    report.loadFromFile(good);
    const QByteArray before = writeDesignXml(report.design());
    try {
      report.loadFromFile(bad);
      QFAIL("the file was read");
    } catch (const ReportError &e) {
      // Every refusal names the file and gives its reason in parentheses; the exact reason is
      // compared only when the row gives one.
      const QString prefix = QStringLiteral("Rapor tasarımı okunamadı: %1 (").arg(bad);
      QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
      QVERIFY(e.message().endsWith(QLatin1Char(')')));
      if (!reason.isEmpty())
        QCOMPARE(e.message(), prefix + reason + QLatin1Char(')'));
    }
    QCOMPARE(writeDesignXml(report.design()), before);
    QCOMPARE(report.fileName(), good);
  }
};

QTEST_MAIN(TestReportFormat)
#include "tst_reportformat.moc"
