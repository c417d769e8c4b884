// The shared module's services on both engines: the program date, currency
// rates, column totals and balance texts, the currency seeding and the new
// record handlers, and its components found by name.
#include "data/base/fsdm_styles.h"
#include "data/services/config.h"
#include "data/services/exchangerate.h"
#include "data/services/programdate.h"
#include "platform/db/datasource.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"
#include "settings_fixture.h"

#include <cmath>

namespace {

// Formats a date as yyyy-MM-dd, the same ten characters that dayOf keeps from a TARIH value, so
// the two can be compared on either engine.
QString isoDay(const QDate &date) { return date.toString(Qt::ISODate); }

// TARIH of PTARIH or DOVIZISL as a day, whatever type the engine returns.
QString dayOf(const QString &value) { return value.left(10); }

} // namespace

// Each slot runs once per engine row that initTestCase_data adds, and each builds its own module
// with SETTINGS_MODULE.
class TestFsdm : public QObject {
  Q_OBJECT

  static void addRate(settingstest::Module &m, const QString &code, const QDate &day,
                      const QVariant &kur1, const QVariant &kur3) {
    // A null QVariant for kur1 or kur3 stores NULL, which the zero and NULL rate cases and the
    // column sums rely on.
    m.db().exec("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR3) VALUES (?,?,?,?)",
                {QDateTime(day, {}), code, kur1, kur3});
  }

private slots:
  // Global data: every slot in the class runs once for each engine row added here.
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  void programDateFromTheTable() {
    SETTINGS_MODULE(m);
    const QDate march3(2026, 3, 3);
    m.db().exec("INSERT INTO PTARIH (TARIH) VALUES (?)", {QDateTime(march3, {})});
    QCOMPARE(data::ProgramDate(), march3);

    // Option off or another module of the family: today, the table unread.
    settingstest::StatementCounter ptarih(m.db(), "PTARIH");
    data::ProgramDateFromTable = false;
    QCOMPARE(data::ProgramDate(), QDate::currentDate());
    data::ProgramDateFromTable = true;
    data::ModuleNo = 64;
    QCOMPARE(data::ProgramDate(), QDate::currentDate());
    QCOMPARE(ptarih.count(), 0);
    // The row inserted above is still the only one, so neither path that returns today writes a
    // row.
    QCOMPARE(m.count("SELECT COUNT(*) FROM PTARIH"), 1);
  }

  // With PTARIH empty, the first read stores today's date and writes one LOG row with KAYITNO 0
  // and ISLEM SETPROGDATE.
  void emptyProgramDateTableGetsToday() {
    SETTINGS_MODULE(m);
    QCOMPARE(data::ProgramDate(), QDate::currentDate());
    const QStringList dates = m.rows("SELECT TARIH FROM PTARIH");
    QCOMPARE(dates.size(), 1);
    QCOMPARE(dayOf(dates.first()), isoDay(QDate::currentDate()));
    QCOMPARE(m.rows("SELECT [TABLE],KAYITNO,ISLEM FROM [LOG]"),
             QStringList{"PTARIH|0|SETPROGDATE"});
    // The next read finds the row.
    QCOMPARE(data::ProgramDate(), QDate::currentDate());
    // Still one LOG row after the second read, so the row and its log entry are written only while
    // the table is empty.
    QCOMPARE(m.count("SELECT COUNT(*) FROM [LOG]"), 1);
  }

  // Dropping PTARIH makes the program-date query fail; error reports are silenced first, since
  // this failure is expected.
  void failingProgramDateQueryChangesNothing() {
    SETTINGS_MODULE(m);
    m.silenceErrorReports();
    m.db().exec("DROP TABLE PTARIH");
    QCOMPARE(data::ProgramDate(), QDate::currentDate());
    QCOMPARE(m.count("SELECT COUNT(*) FROM [LOG]"), 0);
    QVERIFY(m.db().columns("PTARIH").isEmpty()); // not made again
  }

  // An expected 1.0 is the fallback for an empty code, no row on that day, an unknown currency, or
  // a zero or NULL rate. An empty column means KUR3, and a name matches in any case. Anything that
  // is not exactly a rate column falls back to the configured column, which is KUR3 (36.25 for
  // USD) when CONFIG has no row.
  void exchangeRate_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty code") << ""
                                << "KUR3" << 0 << 1.0;
    QTest::newRow("KUR3 by default") << "USD"
                                     << "" << 0 << 36.25;
    QTest::newRow("named column, any case") << "USD"
                                            << "kur1" << 0 << 35.5;
    QTest::newRow("no row that day") << "USD"
                                     << "KUR3" << 1 << 1.0;
    QTest::newRow("unknown currency") << "JPY"
                                      << "KUR3" << 0 << 1.0;
    QTest::newRow("zero rate") << "EURO"
                               << "KUR3" << 0 << 1.0;
    QTest::newRow("NULL rate") << "GBP"
                               << "KUR3" << 0 << 1.0;
    QTest::newRow("quote in the code") << "U'SD"
                                       << "KUR3" << 0 << 7.0;
    QTest::newRow("not a rate column: the setting") << "USD"
                                                    << "SATIS" << 0 << 36.25;
    QTest::newRow("SQL after the column: the setting") << "USD"
                                                       << "KUR1 AS SONUC, KUR3" << 0 << 36.25;
    QTest::newRow("KUR alone is no column") << "USD"
                                            << "KUR" << 0 << 36.25;
  }
  // JPY has a row only on the next day, so on dayOffset 0 it is unknown. A dayOffset of 1 finds no
  // USD row at all.
  void exchangeRate() {
    QFETCH(QString, code);
    QFETCH(QString, column);
    QFETCH(int, dayOffset);
    QFETCH(double, expected);
    SETTINGS_MODULE(m);
    const QDate day(2026, 3, 5);
    addRate(m, "USD", day, 35.5, 36.25);
    addRate(m, "EURO", day, 38.0, 0.0);
    addRate(m, "GBP", day, 44.0, QVariant());
    addRate(m, "U'SD", day, 6.0, 7.0);
    addRate(m, "JPY", day.addDays(1), 1.0, 0.25);
    QCOMPARE(data::ExchangeRate(code, column, day.addDays(dayOffset)), expected);
  }

  // The Sistem setting 'Standart Kur Tipi' of SANTRAL chooses the column when the requested one is
  // not a rate column: SATIS then reads KUR1, 35.5.
  void exchangeRateSettingColumn() {
    SETTINGS_MODULE(m);
    const QDate day(2026, 3, 5);
    addRate(m, "USD", day, 35.5, 36.25);
    m.db().exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) "
                "VALUES ('SANTRAL','Sistem','Standart Kur Tipi','KUR1')");
    QCOMPARE(data::ExchangeRate("USD", "SATIS", day), 35.5);
    // A setting that is no rate column itself falls back to KUR3.
    m.db().exec("UPDATE CONFIG SET VALUESTR='KUR1;DROP TABLE DOVIZ' "
                "WHERE KEYNAME='Standart Kur Tipi'");
    // Clears the setting read before, so the updated value is what the next call sees.
    data::CacheClear();
    QCOMPARE(data::ExchangeRate("USD", "SATIS", day), 36.25);
    // DOVIZISL still holds its one row after the setting's text was used.
    QCOMPARE(m.count("SELECT COUNT(*) FROM DOVIZISL"), 1);
  }

  // Turkish number format: dots group thousands and a comma marks the decimals. (B) marks a
  // positive value, (A) marks a negative one shown without its sign, and (-) marks zero. For
  // example, 1234567.4 with 0 decimals rounds to 1.234.567 (B).
  void balanceText_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("debit") << 2 << 1234.5 << "1.234,50 (B)";
    QTest::newRow("credit") << 2 << -1234.5 << "1.234,50 (A)";
    QTest::newRow("zero") << 2 << 0.0 << "0,00 (-)";
    QTest::newRow("no decimals") << 0 << 1234567.4 << "1.234.567 (B)";
    QTest::newRow("small credit") << 3 << -0.5 << "0,500 (A)";
  }
  void balanceText() {
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(data::BalanceText(decimals, value), expected);
  }

  // The KUR1 sum is 1000.5 + 250 + NULL = 1250.5, so a NULL adds nothing. The KUR3 sum is 200 +
  // 1500 + 0.25 = 1700.25.
  void totalsOverADataset() {
    SETTINGS_MODULE(m);
    const QDate day(2026, 3, 5);
    addRate(m, "USD", day, 1000.5, 200.0);
    addRate(m, "EURO", day, 250.0, 1500.0);
    addRate(m, "GBP", day, QVariant(), 0.25);
    TDDSet rates;
    rates.setConnection(m.fsdm->DB);
    rates.setCommandText("SELECT KODU,KUR1,KUR3 FROM DOVIZISL ORDER BY DOVIZISLID");
    rates.setENotClrCT(true);

    // Closed: opened for the sum and closed again.
    QCOMPARE(m.fsdm->SumField(&rates, "KUR1"), 1250.5);
    QVERIFY(!rates.active());

    // Moving to the second row (EURO) lets the test check that the current record survives each
    // sum.
    rates.open();
    rates.next();
    // Given two fields, SumField returns the first sum minus the second: 1250.5 - 1700.25 =
    // -449.75.
    QCOMPARE(m.fsdm->SumField(&rates, "KUR1", "KUR3"), 1250.5 - 1700.25);
    QVERIFY(rates.active());
    QCOMPARE(rates.fieldByName("KODU")->asString(), QString("EURO")); // still current
    // Controls are enabled again after the scan.
    QVERIFY(!rates.controlsDisabled());

    // Formats both sums and their difference with two decimals and a TL suffix, using the same
    // Turkish number format.
    QCOMPARE(m.fsdm->DebitCreditBalance(&rates, "KUR1", "KUR3"),
             QString("Borç :1.250,50 TL  Alacak :1.700,25 TL  Bakiye :-449,75 TL"));
    QCOMPARE(rates.fieldByName("KODU")->asString(), QString("EURO"));
    QVERIFY_THROWS_EXCEPTION(std::exception, m.fsdm->SumField(&rates, "YOK"));
    QVERIFY(!rates.controlsDisabled());
  }

  // Opening tDoviz fills an empty DOVIZ with four codes, but only when no filter is set.
  void currencyTableSeeding() {
    SETTINGS_MODULE(m);
    TDDSet *doviz = m.fsdm->tDoviz;
    doviz->setEFilter("KODU='TL'");
    doviz->open();
    // The KODU='TL' filter makes the open leave the empty table as it is.
    QVERIFY(doviz->isEmpty()); // with a WHERE: nothing added
    doviz->close();
    QCOMPARE(m.count("SELECT COUNT(*) FROM DOVIZ"), 0);

    doviz->setEFilter("");
    doviz->open();
    QCOMPARE(m.rows("SELECT KODU FROM DOVIZ ORDER BY KODU"),
             (QStringList{"EURO", "GBP", "TL", "USD"}));
    QCOMPARE(doviz->recordCount(), 4);
    doviz->close();
    // Reopening a table that already has rows adds nothing.
    doviz->open(); // not empty any more
    QCOMPARE(m.count("SELECT COUNT(*) FROM DOVIZ"), 4);
  }

  // For tDovizD and tKurGir, appending a record sets TARIH to the program date from PTARIH: March
  // 3, not today.
  void newRecordHandlers() {
    SETTINGS_MODULE(m);
    const QDate march3(2026, 3, 3);
    m.db().exec("INSERT INTO PTARIH (TARIH) VALUES (?)", {QDateTime(march3, {})});
    for (TDDSet *rates : {m.fsdm->tDovizD, m.fsdm->tKurGir}) {
      rates->open();
      rates->append();
      QCOMPARE(rates->fieldByName("TARIH")->asDateTime().date(), march3);
      rates->cancel();
      rates->close();
    }
    // A new tMesaj record takes GONDEREN from UserCode, sets OKUNDU to 0 and sets TARIH to the
    // current time.
    m.fsdm->UserCode = "AYSE";
    TDDSet *messages = m.fsdm->tMesaj;
    messages->open();
    // Taken one second before the append, so a TARIH set during the append passes the comparison.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    messages->append();
    QCOMPARE(messages->fieldByName("GONDEREN")->asString(), QString("AYSE"));
    QCOMPARE(messages->fieldByName("OKUNDU")->asInteger(), 0);
    QVERIFY(messages->fieldByName("TARIH")->asDateTime() >= before);
    messages->cancel();
  }

  // Each data source, found by its name, must point at the dataset found by the paired name.
  void componentsByName() {
    SETTINGS_MODULE(m);
    TFSDM *fsdm = m.fsdm.get();
    const std::pair<const char *, const char *> sources[] = {{"dsUser", "tUser"},
                                                             {"dsLog", "tLog"},
                                                             {"dsDoviz", "tDoviz"},
                                                             {"dsKurGir", "tKurGir"},
                                                             {"dsHESAPKod", "tHESAPKod"},
                                                             {"dsHESAPTUM", "THESAPTUM"},
                                                             {"dsq", "q"}};
    for (const auto &[source, dataset] : sources) {
      auto *ds = vcl::FindComponentAs<db::DataSource>(fsdm, source);
      QVERIFY2(ds, source);
      QCOMPARE(ds->dataset(), vcl::FindComponent(fsdm, dataset));
    }
    // tLog is ordered newest first.
    QCOMPARE(fsdm->tLog->eOrder(), QString("TARIH DESC,SAAT DESC"));
    // tLangCode runs on the DBSetup connection rather than DB.
    QCOMPARE(fsdm->tLangCode->connection(), fsdm->DBSetup);
    for (const char *name :
         {"q5", "qXML2", "tKonfig", "tLU_User", "qConfigEnt", "ADOq", "DBS", "tS", "dBOrg", "tSrc"})
      QVERIFY2(vcl::FindComponent(fsdm, name), name);

    // The sheet's Header style is the module's cxStyleHeader, which is navy (0,0,0x80) and bold;
    // the even-row style is light grey.
    auto *sheet = vcl::FindComponentAs<TcxGridBandedTableViewStyleSheet>(fsdm, "KorvaneSheet");
    QVERIFY(sheet);
    QCOMPARE(sheet->property("Header").value<TcxStyle *>(), fsdm->cxStyleHeader);
    QCOMPARE(fsdm->cxStyleHeader->Color(), QColor(0, 0, 0x80));
    QVERIFY(fsdm->cxStyleHeader->Font().bold());
    QCOMPARE(fsdm->cxStyleEven->Color(), QColor(0xEA, 0xEA, 0xEA));
    auto *branch = vcl::FindComponentAs<TcxEditRepositoryItem>(fsdm, "LCBSube");
    QVERIFY(branch);
    // The LCBSube lookup lists dsSube and keys its items on SUBEID.
    QCOMPARE(branch->ListSource, fsdm->dsSube);
    QCOMPARE(branch->KeyFieldNames, QString("SUBEID"));
  }

  // With the leaf-accounts-only setting at '0', the BeforeOpen handler, called here directly with
  // its dataset, points both tHESAPKod and tHESAPAD at QDOVRA_HESAP.
  void accountLookupsFollowTheSetting() {
    SETTINGS_MODULE(m);
    m.db().exec("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES "
                "('SANTRAL','Fis','Fis Girisinde Sadece Uc Hesaplar Gorunsun','0')");
    m.fsdm->tHESAPKodBeforeOpen(m.fsdm->tHESAPKod);
    QCOMPARE(m.fsdm->tHESAPKod->eTableName(), QString("QDOVRA_HESAP"));
    QCOMPARE(m.fsdm->tHESAPAD->eTableName(), QString("QDOVRA_HESAP"));
  }
};

QTEST_MAIN(TestFsdm)
#include "tst_fsdm.moc"
