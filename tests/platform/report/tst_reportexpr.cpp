// Memo expressions, evaluated on one row of a real dataset.

#include "platform/report/report.h"
#include "platform/vcl/formatsettings.h"
#include "tests/platform/report/reportfixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace report;

// Each test builds a one-memo report over a dataset and checks either the text the memo prints or
// the error that prepare reports; initTestCase runs once and opens the shared one-row dataset
// before any of them.
class TestReportExpr : public QObject {
  Q_OBJECT

  std::unique_ptr<reporttest::CallsDb> db_;
  // The one record of CAGRI with ID 10, opened once in initTestCase; show binds it as frDB unless
  // a test passes its own dataset.
  std::unique_ptr<db::Dataset> row_;

  // The text a memo in the data band shows for the row, or the error.
  QString show(const QString &text, const DisplayFormat &format, bool expressions, QString *error,
               db::Dataset *dataset = nullptr) {
    // A fresh Report on every call, so no variable, dataset or prepared page carries over from one
    // data row to the next.
    Report r;
    auto m = reporttest::memo("M", {0, 0, 300, 16}, text);
    m.displayFormat = format;
    m.expressions = expressions;
    // The memo sits in a MasterData band bound to frDB, so it prints once per record; with a
    // one-row dataset that is exactly one text.
    auto data = reporttest::band(BandKind::MasterData, "MasterData1", 16, {m});
    data.dataset = QStringLiteral("frDB");
    r.design().pages.front().bands.push_back(data);
    // Set here so the "variable" row can reach it as BASLIK, a different letter case.
    r.setVariable("Baslik", "Aylık");
    r.setDataset("frDB", dataset ? dataset : row_.get(), false);
    // On failure the text is empty and error holds the message that errors() inspects.
    if (!r.prepare(error))
      return {};
    const QStringList t = reporttest::texts(r.preparedPage(0), "M");
    // value(0) gives an empty string when the memo never printed, rather than failing.
    return t.value(0);
  }

private slots:
  void initTestCase() {
    db_ = std::make_unique<reporttest::CallsDb>();
    // The expected texts in values_data (ID 10, DAHILI 101, TUTAR 12,5, the note and the date) all
    // come from this single record.
    row_ = db_->dataset("SELECT ID, DAHILI, TARIH, TUTAR, ACIKLAMA, SIFRE FROM CAGRI WHERE ID = 10",
                        "frDB");
    row_->open();
    // Marking SIFRE secret is what makes the "secret field prints empty" row expect "<>".
    row_->fieldByName("SIFRE")->setSecret(true);
    // GUNLER holds one day three ways: a midnight date-time, a date-time at 09:45, and a DATE
    // column given a time, so datesPrintAsDates can see which kinds print a time.
    db_->conn.exec("CREATE TABLE GUNLER (TARIH DATETIME, SAAT DATETIME, GUN DATE)");
    db_->conn.exec("INSERT INTO GUNLER (TARIH, SAAT, GUN) VALUES (?, ?, ?)",
                   {"2026-12-16 00:00:00", "2026-12-16 09:45:00", "2026-12-16 09:45:00"});
  }

  void values_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("expressions");
    QTest::addColumn<QString>("expected"); // a regular expression for the whole text

    // Escaping lets expected texts containing [ . ( or ' match literally; only the Time row uses a
    // real pattern, because the clock value changes.
    const auto lit = [](const QString &s) { return QRegularExpression::escape(s); };
    const int none = int(FormatKind::None), num = int(FormatKind::Number),
              dt = int(FormatKind::DateTime);
    QTest::newRow("field") << "[frDB.\"ACIKLAMA\"]" << none << "" << true
                           << lit("Çağrı İstanbul Şişli 10");
    QTest::newRow("field in angles")
        << "No: [<frDB.\"ID\">]." << none << "" << true << lit("No: 10.");
    QTest::newRow("field name any case") << "[FRDB.\"dahili\"]" << none << "" << true << lit("101");
    // Without a format the value prints with a comma as the decimal separator and no trailing
    // zero.
    QTest::newRow("float, no format") << "[frDB.\"TUTAR\"]" << none << "" << true << lit("12,5");
    QTest::newRow("%2.2f") << "[frDB.\"TUTAR\"]" << num << "%2.2f" << true << lit("12,50");
    // 12,5 with no decimals prints 13, so the half is rounded up rather than to even.
    QTest::newRow("%2.0f") << "[frDB.\"TUTAR\"]" << num << "%2.0f" << true << lit("13");
    QTest::newRow("date-time format")
        << "[frDB.\"TARIH\"]" << dt << "dd.mm.yyyy hh:nn" << true << lit("01.12.2026 08:10");
    QTest::newRow("HH:MM") << "[frDB.\"TARIH\"]" << dt << "HH:MM" << true << lit("08:10");
    QTest::newRow("Date") << "[Date]" << none << "" << true
                          << lit(vcl::DateToStr(QDate::currentDate()));
    QTest::newRow("Time") << "[Time]" << none << "" << true << "\\d\\d:\\d\\d:\\d\\d";
    QTest::newRow("Page#") << " [Page#]" << none << "" << true << lit(" 1");
    QTest::newRow("Line#") << "[Line#]" << none << "" << true << lit("1");
    QTest::newRow("<Line#> mod 2") << "[<Line#> mod 2]" << none << "" << true << lit("1");
    // 12,5 * 2 = 25, plus 1 is 26; 6 / 3 = 2 is taken first, so 26 - 2 = 24.
    QTest::newRow("precedence") << "[frDB.\"TUTAR\" * 2 + 1 - 6 / 3]" << none << "" << true
                                << lit("24");
    // div is integer division: 7 div 2 drops the half and gives 3.
    QTest::newRow("div") << "[7 div 2]" << none << "" << true << lit("3");
    // A doubled quote inside a string stands for one quote, so '''' adds a single apostrophe after
    // the number 101 joined as text.
    QTest::newRow("strings") << "['Dahili ' + frDB.\"DAHILI\" + '''']" << none << "" << true
                             << lit("Dahili 101'");
    QTest::newRow("and / or / not")
        << "[(frDB.\"TUTAR\" > 10) and not (1 = 2) or 0]" << none << "" << true << lit("True");
    QTest::newRow("comparison of texts")
        << "[frDB.\"DAHILI\" = '101']" << none << "" << true << lit("True");
    QTest::newRow("texts in the Turkish order, case ignored")
        << "[('ÇAĞRI' = 'çağrı') and ('Ceyhan' < 'çay') and ('IŞIK' < 'iş') and ('Zeki' > 'Öz')]"
        << none << "" << true << lit("True");
    QTest::newRow("variable") << "[BASLIK] rapor" << none << "" << true << lit("Aylık rapor");
    QTest::newRow("unclosed [ is text") << "Toplam [ 5" << none << "" << true << lit("Toplam [ 5");
    // With expressions off the brackets print verbatim, so the unknown field YOK raises no error.
    QTest::newRow("literal [ from code") << "Tarih [frDB.\"YOK\"] ve [Page#]" << none << "" << false
                                         << lit("Tarih [frDB.\"YOK\"] ve [Page#]");
    QTest::newRow("secret field prints empty")
        << "<[frDB.\"SIFRE\"]>" << none << "" << true << lit("<>");
  }

  void values() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(bool, expressions);
    QFETCH(QString, expected);
    QString error;
    const QString shown = show(text, DisplayFormat{FormatKind(kind), format}, expressions, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // anchoredPattern makes the pattern cover the whole text, so any extra character around the
    // value fails the row.
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(expected)).match(shown).hasMatch(),
        qPrintable(shown));
  }

  // A date field prints as a date whatever time its format shows; "c"
  // shows a date-time's time only when it has one.
  void datesPrintAsDates_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("format"); // a date-time format, or none
    QTest::addColumn<QString>("expected");
    QTest::newRow("date, no format") << "GUN"
                                     << ""
                                     << "16.12.2026";
    QTest::newRow("date, format with time") << "GUN"
                                            << "dd.mm.yyyy hh:nn:ss"
                                            << "16.12.2026";
    QTest::newRow("date, time only") << "GUN"
                                     << "HH:MM"
                                     << "16.12.2026";
    QTest::newRow("date, date format") << "GUN"
                                       << "yyyy-mm-dd 'saat'"
                                       << "2026-12-16 saat";
    // The format "c" prints only the date at midnight, but adds the time for 09:45 in the next
    // row.
    QTest::newRow("midnight, c") << "TARIH"
                                 << "c"
                                 << "16.12.2026";
    QTest::newRow("time of day, c") << "SAAT"
                                    << "c"
                                    << "16.12.2026 09:45:00";
    // An explicit time format still prints 00:00:00 for a date-time at midnight; only the Date
    // field drops its time.
    QTest::newRow("midnight, format with time") << "TARIH"
                                                << "dd.mm.yyyy hh:nn:ss"
                                                << "16.12.2026 00:00:00";
  }

  void datesPrintAsDates() {
    QFETCH(QString, field);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // Named frDB so the memo's frDB reference resolves here instead of to row_; addField declares
    // GUN as a Date field, which the rows expecting a bare date depend on.
    auto days = db_->dataset("SELECT TARIH, SAAT, GUN FROM GUNLER", "frDB");
    days->addField("TARIH", db::FieldType::DateTime);
    days->addField("SAAT", db::FieldType::DateTime);
    days->addField("GUN", db::FieldType::Date);
    days->open();
    QString error;
    const QString shown =
        show("[frDB.\"" + field + "\"]",
             DisplayFormat{format.isEmpty() ? FormatKind::None : FormatKind::DateTime, format},
             true, &error, days.get());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(shown, expected);
  }

  // "named" is the part of the expression that the error message must quote.
  void errors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown field") << "[frDB.\"YOK\"]"
                                   << "frDB.\"YOK\"";
    QTest::newRow("unknown function") << "[UPPER(frDB.\"DAHILI\")]"
                                      << "UPPER";
    QTest::newRow("unknown dataset") << "[frDB9.\"ID\"]"
                                     << "frDB9";
    QTest::newRow("unknown name") << "[TotalPages#]"
                                  << "TotalPages#";
    QTest::newRow("SUM over no data band") << "[SUM(frDB.\"ID\", Header9)]"
                                           << "Header9";
    // A syntax error quotes the faulty expression text itself.
    QTest::newRow("syntax") << "[1 +]"
                            << "1 +";
  }

  void errors() {
    QFETCH(QString, text);
    QFETCH(QString, named);
    QString error;
    // Default display format and the shared row; the printed text is ignored, only the error
    // counts.
    show(text, {}, true, &error);
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY2(error.startsWith("M: "), qPrintable(error)); // the memo is named too
  }
};

QTEST_MAIN(TestReportExpr)
#include "tst_reportexpr.moc"
