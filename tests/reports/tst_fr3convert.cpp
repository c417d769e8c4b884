// Text templates turned into band report designs.
#include "platform/report/report.h"
#include "platform/vcl/encoding.h"
#include "reports/ffastreport3.h"
#include "tests/reports/reportfixture.h"

#include <QtTest>

using namespace reports;
using testsupport::ReportDb;

namespace {

QStringList withBand(const QString &title, const QString &band) {
  // The title is placed on the third line and the band on the fifth, after a separator line.
  return {"", "", title, "-----", band};
}

struct Converted {
  // The holder owns the report. main keeps the dataset bound at slot 0 alive for as long as the
  // report uses it. error holds a conversion exception's message and stays empty on success.
  std::unique_ptr<TFFastReport3> holder = std::make_unique<TFFastReport3>();
  std::unique_ptr<db::Dataset> main;
  QString error;
  // Returns the first page, so the design needs at least one page.
  report::Page &page() { return holder->fr->design().pages.front(); }
  report::ReportObject *object(const QString &name) { return holder->fr->findObject(name); }
  report::Band *band(const QString &name) { return page().findBand(name); }
};

} // namespace

class TestFr3Convert : public QObject {
  Q_OBJECT

  std::unique_ptr<ReportDb> db_;

  void convert(Converted &c, const QStringList &lines,
               const QString &sql = "SELECT ID, TUTAR, ADI, GRUP, TARIH, SAAT, ADET FROM T") {
    db_->writeTemplate("T.RPR", lines);
    c.main = db_->query(sql);
    c.holder->bindDataset(0, c.main.get());
    c.holder->TemplateName = "T.RPR";
    // Conversion exceptions are caught into c.error, so tests assert on the message instead of
    // failing on the throw.
    try {
      ConvertTextReport(*c.holder);
    } catch (const vcl::Exception &e) {
      c.error = e.message();
    }
  }

private slots:
  void init() {
    // Each test gets a fresh fixture on engine row 0, which also resets the globals that the
    // fixture sets.
    db_ = std::make_unique<ReportDb>(0);
    QVERIFY(db_->company.ok());
  }
  void cleanup() { db_.reset(); }

  void title_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    // The expected title is trimmed. A later title line replaces an earlier one. Nothing after the
    // >>>>>>>>> line is read. A band line only counts when its words qualify, and it is then kept
    // whole, braces included.
    QTest::newRow("list word") << QStringList{"  PERSONEL LİSTESİ  ", "", "ADI", "-", "{[ADI ]}"}
                               << "PERSONEL LİSTESİ";
    QTest::newRow("lower case report")
        << QStringList{"gunluk raporu", "", "ADI", "-", "{[ADI ]}"} << "gunluk raporu";
    QTest::newRow("analysis on a band line")
        << QStringList{"", "", "ADI", "-", "{ÇAĞRI ANALİZİ [ADI ]}"} << "{ÇAĞRI ANALİZİ [ADI ]}";
    QTest::newRow("list word on a band line is no title")
        << QStringList{"", "", "ADI", "-", "{LISTE [ADI ]}"} << "";
    QTest::newRow("a later title wins")
        << QStringList{"ARAMA LISTESI", "GIDEN REPORT", "ADI", "-", "{[ADI ]}"} << "GIDEN REPORT";
    QTest::newRow("nothing after the end mark")
        << QStringList{"ARAMA LISTESI", "", "ADI", "-", "{[ADI ]}", ">>>>>>>>>", "SON RAPORU"}
        << "ARAMA LISTESI";
  }
  void title() {
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    Converted c;
    convert(c, lines);
    QCOMPARE(c.error, QString());
    QCOMPARE(c.object("Memo1")->text, title);
  }

  // One band, three columns: title, flags, width and the name of each.
  void columns() {
    Converted c;
    db_->writeTemplate("T.RPR",
                       withBand("DAHILI   TUTAR     3.ALAN", "{[DAHILI][~3TUTAR ][.02 ]}"));
    c.main = db_->query("SELECT ID, TUTAR, ADI FROM T");
    c.holder->bindDataset(0, c.main.get());
    c.holder->TemplateName = "T.RPR";
    // LoadTextTemplate and ScanTextTemplate are called directly so the scanned columns can be
    // inspected without building a design.
    TextTemplateConversion state;
    LoadTextTemplate(*c.holder, state);
    ScanTextTemplate(*c.holder, state);
    QCOMPARE(int(state.columns.size()), 3);
    const AlanR &a = state.columns[0], &t = state.columns[1], &f = state.columns[2];
    // The width counts the brackets: [DAHILI] is 8. [~3TUTAR ] is 10 wide, right aligned, summed
    // and given three decimals. [.02 ] takes index 2 of the query, which is ADI.
    QCOMPARE(a.fieldName, "DAHILI");
    QCOMPARE(a.alignment, "Left");
    QCOMPARE(a.displayFormat, "");
    QCOMPARE(a.width, 8);
    QCOMPARE(a.sum, false);
    QCOMPARE(t.fieldName, "TUTAR");
    QCOMPARE(t.title, "TUTAR");
    QCOMPARE(t.alignment, "Right");
    QCOMPARE(t.displayFormat, "###,###.###");
    QCOMPARE(t.sum, true);
    QCOMPARE(t.width, 10);
    QCOMPARE(f.fieldName, "ADI");
    QCOMPARE(f.width, 6);
    QCOMPARE(state.groupField, "");
  }

  void flags_data() {
    QTest::addColumn<QString>("bracket");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alignment");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("sum");
    // +, ~ and $ sum while >, | and € do not. A digit after | or ~ sets the decimal count, and ~,
    // $ and € otherwise give two. The underscore and colon case resolves to ADI, and an
    // out-of-range index gives no name.
    QTest::newRow("plus") << "[+ADET ]"
                          << "ADET"
                          << "Right"
                          << "###,###" << true;
    QTest::newRow("greater") << "[>ADET ]"
                             << "ADET"
                             << "Right"
                             << "###,###" << false;
    QTest::newRow("bar 1") << "[|1TUTAR]"
                           << "TUTAR"
                           << "Right"
                           << "###,###.#" << false;
    QTest::newRow("tilde 4") << "[~4TUTAR]"
                             << "TUTAR"
                             << "Right"
                             << "###,###.####" << true;
    QTest::newRow("tilde") << "[~TUTAR ]"
                           << "TUTAR"
                           << "Right"
                           << "###,###.##" << true;
    QTest::newRow("dollar") << "[$TUTAR ]"
                            << "TUTAR"
                            << "Right"
                            << "###,###.##" << true;
    QTest::newRow("euro") << "[€TUTAR ]"
                          << "TUTAR"
                          << "Right"
                          << "###,###.##" << false;
    QTest::newRow("underscores and colon") << "[__AD:XI ]"
                                           << "ADI"
                                           << "Left"
                                           << "" << false;
    QTest::newRow("bad index") << "[.99 ]"
                               << ""
                               << "Left"
                               << "" << false;
  }
  void flags() {
    QFETCH(QString, bracket);
    Converted c;
    db_->writeTemplate("T.RPR", withBand("X", "{" + bracket + "}"));
    c.main = db_->query("SELECT ID, TUTAR, ADI FROM T");
    c.holder->bindDataset(0, c.main.get());
    c.holder->TemplateName = "T.RPR";
    TextTemplateConversion state;
    LoadTextTemplate(*c.holder, state);
    ScanTextTemplate(*c.holder, state);
    QCOMPARE(int(state.columns.size()), 1);
    QTEST(state.columns[0].fieldName, "name");
    QTEST(state.columns[0].alignment, "alignment");
    QTEST(state.columns[0].displayFormat, "format");
    QTEST(state.columns[0].sum, "sum");
    // The width always equals the full bracket text, brackets included.
    QCOMPARE(state.columns[0].width, int(bracket.size()));
  }

  void pageScale_data() {
    QTest::addColumn<QString>("band");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<double>>("cells"); // left and width of each data cell
    // In portrait the page width is divided by the band's characters: 712/37 per character. That
    // gives 10 chars → 192, 12 → 231 and 15 → 289, with each left edge advancing by the previous
    // width plus 3.
    QTest::newRow("10 12 15") << "{[ID      ][ADI       ][TUTAR        ]}" << false << 712.0 / 37
                              << QList<double>{0, 192, 195, 231, 429, 289};
    // A 140-character band switches to landscape, where one column fills 1060.
    QTest::newRow("140") << "{[ADI" + QString(135, ' ') + "]}" << true << 1060.0 / 140
                         << QList<double>{0, 1060};
    // 715 / 20 = 35.75: 6 columns give 214.5, 14 give 500.5.
    QTest::newRow("halves to even")
        << "{[ADIX][TUTAR       ]}" << false << 35.75 << QList<double>{0, 214, 217, 500};
  }
  void pageScale() {
    QFETCH(QString, band);
    QFETCH(QList<double>, cells);
    Converted c;
    convert(c, withBand("", band), "SELECT ID, ADI, TUTAR, ADI AS ADIX FROM T");
    QCOMPARE(c.error, QString());
    QTEST(c.page().landscape, "landscape");
    const report::Band *m = c.band("MasterData1");
    // Memo4 comes first on the master band, followed by one object per column.
    QCOMPARE(int(m->objects.size()), 1 + int(cells.size()) / 2); // Memo4 first
    for (int i = 0; i < cells.size() / 2; ++i) {
      QCOMPARE(m->objects[i + 1].geometry.left(), cells[2 * i]);
      QCOMPARE(m->objects[i + 1].geometry.width(), cells[2 * i + 1]);
    }
    // The first header cell is as wide as the first data cell, sits at y=1 and is 16 high.
    QCOMPARE(c.band("Header1")->objects[0].geometry, QRectF(0, 1, cells[1], 16));
  }

  void cells() {
    Converted c;
    // [# ] is the row number and has no text. [^GRUP] makes GRUP the group field, which gives the
    // group header its condition and fills GMemo. The + columns are summed in Footer1 and
    // GroupFooter1.
    convert(c, withBand("     GRUP   TUTAR", "{[# ][^GRUP][+TUTAR ][+ADET][TARIH][SAAT]}"));
    QCOMPARE(c.error, QString());
    const report::Band *m = c.band("MasterData1");
    QCOMPARE(m->objects[1].text, ""); // the row number
    QCOMPARE(m->objects[2].text, "[frDB.\"GRUP\"]");
    QCOMPARE(m->objects[3].text, "[frDB.\"TUTAR\"]");
    // Float TUTAR gets %2.0f on the master and footer bands, while the group footer gets %2.2f.
    QCOMPARE(m->objects[3].displayFormat.format, "%2.0f");
    QCOMPARE(m->objects[3].hAlign, report::HAlign::Right);
    QCOMPARE(m->objects[4].displayFormat.kind, report::FormatKind::None); // integer
    QCOMPARE(m->objects[5].displayFormat.kind, report::FormatKind::DateTime);
    QCOMPARE(m->objects[6].displayFormat.format, "HH:MM");
    const report::Band *h = c.band("Header1");
    QCOMPARE(h->objects[2].text, "TUTAR");
    QCOMPARE(h->objects[2].fill, QColor(0x80, 0, 0));
    QCOMPARE(h->objects[2].font.color, QColor(Qt::white));
    QCOMPARE(h->objects[2].font.size, 8.0);

    const report::Band *f = c.band("Footer1");
    // The footer holds exactly the two summed columns, TUTAR and ADET.
    QCOMPARE(int(f->objects.size()), 2);
    QCOMPARE(f->objects[0].text, "[SUM(<frDB.\"TUTAR\">,MasterData1)]");
    QCOMPARE(f->objects[0].displayFormat.format, "%2.0f");
    QCOMPARE(f->objects[1].displayFormat.kind, report::FormatKind::None);
    const report::Band *gf = c.band("GroupFooter1");
    QVERIFY(gf);
    QCOMPARE(gf->objects[0].displayFormat.format, "%2.2f");
    QCOMPARE(c.band("GroupHeader1")->condition, "frDB.\"GRUP\"");
    QCOMPARE(c.object("GMemo")->text, "[frDB.\"GRUP\"]");

    // Yetkili shows the user code S set by the fixture, and Unvan1 shows the company title
    // followed by a newline.
    QCOMPARE(c.object("Yetkili")->text, "Yetkili:S");
    QCOMPARE(c.object("Unvan1")->text, "Korvane \n");
    QVERIFY(c.holder->fr->prepare());
  }

  // Float and currency fields get the number format, integers none, date
  // and time fields theirs, on both engines; the report prepares over them.
  void fieldKinds_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void fieldKinds() {
    QFETCH(int, engine);
    if (engine == int(testsupport::CompanyDb::Engine::PostgreSQL))
      SANTRAL_REQUIRE_PG();
    // The init fixture is replaced with one on the requested engine.
    db_.reset();
    db_ = std::make_unique<ReportDb>(engine);
    QVERIFY2(db_->company.ok(), qPrintable(db_->company.error()));
    Converted c;
    convert(c, withBand("", "{[+TUTAR ][+PARA ][+ADET ][TARIH ][SAAT ]}"),
            "SELECT TUTAR, PARA, ADET, TARIH, SAAT FROM T ORDER BY ID");
    QCOMPARE(c.error, QString());
    const report::Band *m = c.band("MasterData1");
    QCOMPARE(m->objects[1].displayFormat.format, "%2.0f");
    QCOMPARE(m->objects[2].displayFormat.format, "%2.0f");
    QCOMPARE(m->objects[3].displayFormat.kind, report::FormatKind::None);
    QCOMPARE(m->objects[4].displayFormat.kind, report::FormatKind::DateTime);
    QCOMPARE(m->objects[4].displayFormat.format, "c");
    QCOMPARE(m->objects[5].displayFormat.format, "HH:MM");
    QString error;
    QVERIFY2(c.holder->fr->prepare(&error), qPrintable(error));
    QStringList texts;
    for (const report::PreparedItem &item : c.holder->fr->prepared().pages[0].items)
      if (item.objectName.startsWith("DataMemo"))
        texts << item.text;
    // A date without a time prints as a date.
    QCOMPARE(texts.mid(0, 5), (QStringList{"1235", "10", "12", "15.12.2026", "10:04"}));
  }

  void noGroupRemovesGroupBands() {
    Converted c;
    // The conversion consumes both globals: the conditions appear in Kosullar, and afterwards both
    // are cleared.
    data::ReportConditions = "TARIH > 01.12.2026";
    data::ReportTitle = "X";
    convert(c, withBand("ADI", "{[ADI ]}"));
    QCOMPARE(c.error, QString());
    QVERIFY(!c.band("GroupHeader1"));
    QVERIFY(!c.band("GroupFooter1"));
    QCOMPARE(c.object("Kosullar")->text, "TARIH > 01.12.2026");
    QCOMPARE(data::ReportConditions, QString());
    QCOMPARE(data::ReportTitle, QString());
  }

  void refusals_data() {
    QTest::addColumn<QStringList>("lines");
    // 52 columns are refused, while 51 are accepted (see fiftyOneColumnsAreAccepted). Each refusal
    // message begins with the template name.
    QTest::newRow("52 columns") << withBand("", "{" + QString("[ADI]").repeated(52) + "}");
    QTest::newRow("no named column") << withBand("", "{[ ][ ]}");
    QTest::newRow("no band") << QStringList{"LISTE", "", ""};
  }
  void refusals() {
    QFETCH(QStringList, lines);
    Converted c;
    convert(c, lines);
    QVERIFY2(c.error.startsWith("T.RPR"), qPrintable(c.error));
  }

  void fiftyOneColumnsAreAccepted() {
    Converted c;
    convert(c, withBand("", "{" + QString("[ADI]").repeated(51) + "}"));
    QCOMPARE(c.error, QString());
  }

  // The base design is saved once and read from then on; a foreign one is
  // left alone and the built-in design serves.
  void baseDesign() {
    // The first conversion writes Sablon.FR3. The second, after Header1 has been removed, fails
    // naming Header1, which shows the saved file is read. The third leaves a foreign file byte for
    // byte and builds from the built-in design instead.
    const QString sablon = data::Fr3Folder() + "Sablon.FR3";
    {
      Converted c;
      convert(c, withBand("ADI", "{[ADI ]}"));
      QCOMPARE(c.error, QString());
      QVERIFY2(QFileInfo::exists(sablon), qPrintable(sablon));
    }
    {
      report::Report r;
      r.loadFromFile(sablon);
      QVERIFY(r.findObject("Memo4"));
      QCOMPARE(r.findObject("Memo4")->highlightCondition, "<Line#> mod 2");
      QVERIFY(r.design().pages[0].removeBand("Header1"));
      r.saveToFile(sablon);
      Converted c;
      convert(c, withBand("ADI", "{[ADI ]}"));
      QVERIFY2(c.error.contains("Header1"), qPrintable(c.error));
    }
    {
      const QByteArray foreign = "<?xml version=\"1.0\"?><TfrxReport Version=\"4\"/>";
      QFile f(sablon);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(foreign);
      f.close();
      Converted c;
      convert(c, withBand("ADI", "{[ADI ]}"));
      QCOMPARE(c.error, QString());
      QVERIFY(c.band("Header1"));
      QFile g(sablon);
      QVERIFY(g.open(QIODevice::ReadOnly));
      QCOMPARE(g.readAll(), foreign);
    }
  }

  void unvanIsCreatedWhenMissing() {
    report::Report r;
    // A base design without Unvan1 is saved. The conversion recreates it at 0,0 with a size of
    // 400x32.
    r.design() = BuiltInDesign();
    auto &objects = r.design().pages[0].findBand("ReportTitle1")->objects;
    objects.erase(objects.begin()); // Unvan1
    QVERIFY(!r.findObject("Unvan1"));
    r.saveToFile(data::Fr3Folder() + "Sablon.FR3");
    Converted c;
    convert(c, withBand("ADI", "{[ADI ]}"));
    QCOMPARE(c.error, QString());
    report::ReportObject *u = c.object("Unvan1");
    QVERIFY(u);
    QCOMPARE(u->geometry, QRectF(0, 0, 400, 32));
    QCOMPARE(u->text, "Korvane \n");
  }
};

QTEST_MAIN(TestFr3Convert)
#include "tst_fr3convert.moc"
