// The report run: the template's SQL with the program date and the query
// form's filter, the output dispatch, the template editor, the XML and text
// files, the default list template and the output registry.
#include "reportfixture.h"

#include "data/services/passwords.h"
#include "data/services/workstation.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/savedialog.h"
#include "platform/vcl/scriptedresponder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QXmlStreamReader>
#include <QtTest>

using testsupport::ReportDb;

namespace {

// Helpers that build expected report lines: S gives n spaces, R gives n copies of one character, l
// pads on the right and r pads on the left to a width; for example l("100", 8) is "100" followed
// by five spaces.
QString S(int n) { return QString(n, QLatin1Char(' ')); }
QString R(int n, char c) { return QString(n, QLatin1Char(c)); }
QString l(const QString &v, int w) { return v.leftJustified(w); }
QString r(const QString &v, int w) { return v.rightJustified(w); }

// Fifteen '>' characters. In a template, the line after this marker is read as the SQL, and the
// lines after that are the header and band lines.
const QString kMarker = QString(15, QLatin1Char('>'));
// rw-r----- : files with guests' data.
const QFileDevice::Permissions privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser |
                                             QFileDevice::ReadGroup;

// Inserts four SANTRAL rows: two dated 2026-12-15 and two dated 2026-12-14. One row holds the
// literal text WHERE in ICHAT, so the tests can show that a filter is never placed inside a string
// literal.
void addCalls(ReportDb &db) {
  // Date-times as the program stores them on SQLite.
  const char *rows[][3] = {{"100", "5", "2026-12-15 00:00:00"},
                           {"200", "7", "2026-12-15 00:00:00"},
                           {"WHERE", "1", "2026-12-14 00:00:00"},
                           {"100", "3", "2026-12-14 00:00:00"}};
  // Every row gets the same SAAT, stored with the 1899-12-30 date part that the program's time
  // values carry.
  for (auto &c : rows)
    db.exec(QStringLiteral("INSERT INTO SANTRAL (ICHAT, KONTUR, TARIH, SAAT, ARANANNO) "
                           "VALUES ('%1', %2, '%3', '1899-12-30 09:15:00', '02125550000')")
                .arg(c[0], c[1], c[2]));
}

} // namespace

class TestTextReportRun : public QObject {
  Q_OBJECT
private slots:
  // Adds one engine column, filled by testsupport::addEngineRows, so the same marker test runs
  // against each engine listed there.
  void markerWithFilter_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void markerWithFilter();
  void twoMarkersInARow();
  void filterPlacement_data();
  void filterPlacement();
  void templateErrors_data();
  void templateErrors();
  void failingSqlNamesTheCause_data();
  void failingSqlNamesTheCause();
  void dispatch_data();
  void dispatch();
  void templateEditing_data();
  void templateEditing();
  void bandXml();
  void textFileDemo();
  void textFileThatCannotBeSaved();
  void defaultTemplate_data();
  void defaultTemplate();
  void databaseTitleKeyword();
};

// The template's SQL runs, not the caller's dataset. BUGUN becomes the program date and the form's
// filter joins each WHERE with its leading AND dropped. Only ICHAT 100 with KONTUR 5 survives. The
// band [ICHAT ] is 8 wide and [+KONTUR] is 9 wide, so the rule is 8+1+9+1 = 19 '=' characters and
// the footer repeats the KONTUR sum, 5.
void TestTextReportRun::markerWithFilter() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(ReportDb, db, engine);
  addCalls(db);
  db.writeTemplate("M.RPR", {kMarker,
                             "SELECT ICHAT, KONTUR FROM SANTRAL WHERE TARIH=BUGUN OR ICHAT='WHERE' "
                             "ORDER BY ICHAT",
                             "H1", "H2", "{[ICHAT ] [+KONTUR]}"});
  // The run takes the filter from the FilterText property of this object named FFilitre under the
  // application instance. Here the filter starts with AND to show that the joining word is
  // dropped.
  QObject form(QCoreApplication::instance());
  form.setObjectName("FFilitre");
  form.setProperty("FilterText", " AND ICHAT='100'");
  // The caller query is passed as both datasets, yet the output call receives FSDM->q, the dataset
  // that ran the template's SQL.
  auto caller = db.query("SELECT * FROM T");
  reports::PrintTextReport("M.RPR", caller.get(), caller.get(), {});
  QCOMPARE(db.calls.size(), 1);
  QCOMPARE(db.calls[0].lines,
           QStringList({"H1", "H2", " " + l("100", 8) + " " + r("5", 9) + " ", " " + R(19, '='),
                        " " + S(8) + " " + r("5", 9) + " ", " "}));
  QCOMPARE(db.calls[0].dataset, static_cast<db::Dataset *>(FSDM->q));
  const QString sql = FSDM->q->commandText();
  QVERIFY2(sql.contains("WHERE (ICHAT='100') AND (TARIH=") &&
               sql.contains(" OR ICHAT='WHERE') ORDER BY ICHAT"),
           qPrintable(sql));
}

// Only the first marker's SQL runs, so only ICHAT 200 is listed. The second marker and the SQL
// after it become the two header lines, and ReportHeaderLines keeps them too. The band [ICHAT] is
// 7 wide, so the rule is 8 '=' characters and the footer is 9 spaces because nothing is summed.
void TestTextReportRun::twoMarkersInARow() {
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  addCalls(db);
  db.writeTemplate("M.RPR", {kMarker, "SELECT ICHAT FROM SANTRAL WHERE ICHAT='200'", kMarker,
                             "SELECT ICHAT FROM SANTRAL", "{[ICHAT]}"});
  reports::PrintTextReport("M.RPR", nullptr, nullptr, {});
  QCOMPARE(db.calls.size(), 1);
  QCOMPARE(db.calls[0].lines, QStringList({kMarker, "SELECT ICHAT FROM SANTRAL",
                                           " " + l("200", 7) + " ", " " + R(8, '='), S(9), " "}));
  QCOMPARE(data::ReportHeaderLines[0], kMarker);
  QCOMPARE(data::ReportHeaderLines[1], QStringLiteral("SELECT ICHAT FROM SANTRAL"));
}

// Each row gives the template SQL, the form filter and the SQL expected to run. A leading OR is
// dropped like AND, a sub-query's WHERE gets the filter as well, a lower-case where still matches
// while 'WHERE' inside quotes does not, and SQL with no WHERE runs unchanged.
void TestTextReportRun::filterPlacement_data() {
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("run");
  QTest::newRow("clause after the condition")
      << "SELECT GRUP, COUNT(*) AS N FROM T WHERE ID>0 GROUP BY GRUP"
      << "OR GRUP='A'"
      << "SELECT GRUP, COUNT(*) AS N FROM T WHERE (GRUP='A') AND (ID>0) GROUP BY GRUP";
  QTest::newRow("sub-query") << "SELECT ADI FROM T WHERE ID IN (SELECT ID FROM T WHERE ADET>1)"
                             << "ID<3"
                             << "SELECT ADI FROM T WHERE (ID<3) AND (ID IN (SELECT ID FROM T WHERE "
                                "(ID<3) AND (ADET>1)))";
  QTest::newRow("lower-case where and a literal")
      << "SELECT ADI FROM T where ADI<>'WHERE' ORDER BY ID"
      << "ID=1"
      << "SELECT ADI FROM T where (ID=1) AND (ADI<>'WHERE') ORDER BY ID";
  QTest::newRow("no WHERE") << "SELECT ADI FROM T"
                            << "ID=1"
                            << "SELECT ADI FROM T";
}

// The query form's filter goes after every WHERE token, in front of its
// condition in parentheses.
void TestTextReportRun::filterPlacement() {
  QFETCH(QString, sql);
  QFETCH(QString, filter);
  QFETCH(QString, run);
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  // Two header lines and a band line make the template complete. Only the SQL that runs is checked
  // here, not the printed text.
  db.writeTemplate("F.RPR", {kMarker, sql, "H1", "H2", "{[3X]}"});
  QObject form(QCoreApplication::instance());
  form.setObjectName("FFilitre");
  form.setProperty("FilterText", filter);
  reports::PrintTextReport("F.RPR", nullptr, nullptr, {});
  QCOMPARE(FSDM->q->commandText(), run);
  QVERIFY(FSDM->q->active());
}

// Each row gives the name passed to the run, the template lines (an empty list means no file is
// written) and part of the expected message. Reserved tables, commands and a second statement all
// give the same message.
void TestTextReportRun::templateErrors_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QStringList>("lines"); // empty: no template file
  QTest::addColumn<QString>("error");
  QTest::newRow("missing template")
      << "YOK.TXT" << QStringList() << "YOK.TXT Form Dosyasi Bulunamadi";
  QTest::newRow("name with a path")
      << "../T.TXT" << QStringList{"x"} << "../T.TXT Form Dosyasi Bulunamadi";
  QTest::newRow("marker is the last line")
      << "E.RPR" << QStringList{"H1", kMarker} << "E.RPR : SQL işaret satırından sonra";
  QTest::newRow("SQL is the last line")
      << "E.RPR" << QStringList{kMarker, "SELECT 1"} << "E.RPR : şablonun SQL satırından sonra";
  QTest::newRow("user table") << "E.RPR" << QStringList{kMarker, "SELECT * FROM [USER]", "x"}
                              << "E.RPR : Bu tablolarla rapor alinamaz";
  QTest::newRow("settings table") << "E.RPR" << QStringList{kMarker, "select * from config", "x"}
                                  << "E.RPR : Bu tablolarla rapor alinamaz";
  QTest::newRow("a command") << "E.RPR" << QStringList{kMarker, "DELETE FROM T", "x"}
                             << "E.RPR : Bu tablolarla rapor alinamaz";
  QTest::newRow("two statements") << "E.RPR"
                                  << QStringList{kMarker, "SELECT * FROM T; DELETE FROM T", "x"}
                                  << "E.RPR : Bu tablolarla rapor alinamaz";
}

// After every error, nothing reaches an output and T still has its three rows, so the DELETE in
// the rejected templates never ran.
void TestTextReportRun::templateErrors() {
  QFETCH(QString, name);
  QFETCH(QStringList, lines);
  QFETCH(QString, error);
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  if (!lines.isEmpty())
    db.writeTemplate(QString(name).remove("../"), lines);
  try {
    reports::PrintTextReport(name, nullptr, nullptr, {});
    QFAIL("the run should have failed");
  } catch (const vcl::Exception &e) {
    QVERIFY2(e.message().contains(error), qPrintable(e.message()));
  }
  QVERIFY(db.calls.isEmpty());
  QCOMPARE(db.value("SELECT COUNT(*) FROM T").toInt(), 3);
}

// A template whose SQL fails stops the run with the engine's error naming
// the table, in the error log and in the error the caller shows.
void TestTextReportRun::failingSqlNamesTheCause_data() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

// Even with the error-message setting at 0, the engine's error reaches the caller as an exception
// and is also written to Errors/ErrorLog.Txt.
void TestTextReportRun::failingSqlNamesTheCause() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(ReportDb, db, engine);
  db.set("Error Handling", "Error Mesajlarini Goster", "0");
  db.writeTemplate("E.RPR", {kMarker, "SELECT * FROM YOKTABLO", "{[ADI       ]}"});
  // If nothing is thrown, error stays empty and the first check fails.
  QString error;
  try {
    reports::PrintTextReport("E.RPR", nullptr, nullptr, {});
  } catch (const vcl::Exception &e) {
    error = e.message();
  }
  QVERIFY2(error.contains("yoktablo", Qt::CaseInsensitive), qPrintable(error));
  // The message must be the engine's own error naming YOKTABLO, not a later failure on the dataset
  // that never opened.
  QVERIFY2(!error.contains("closed dataset"), qPrintable(error));
  QFile log(db.folder.filePath("Errors/ErrorLog.Txt"));
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QString logged = QString::fromUtf8(log.readAll());
  QVERIFY2(logged.contains("yoktablo", Qt::CaseInsensitive), qPrintable(logged));
  QVERIFY(db.calls.isEmpty());
}

// kind is data::OutputKind before the run and kindAfter is its value after. target is the name
// given to the output, where a raw print adds "|LPT1" from the last argument and a list at 5 swaps
// in the upper-cased .FR3 name.
void TestTextReportRun::dispatch_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("folio"); // the folio and invoice setting, "" default
  QTest::addColumn<bool>("hasTemplate");
  QTest::addColumn<QString>("output"); // "" nothing
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("kindAfter");

  // Record forms (.RPF) at 2 reset OutputKind to 0. Folio and invoice forms, matched without
  // regard to case, ignore OutputKind and follow the PC setting instead: 1 raw, 2 viewer, 3 excel,
  // and 7 sends nothing.
  QTest::newRow("record form at 2 goes to the viewer") << "R.RPF" << 2 << "" << true << "viewer"
                                                       << "R.RPF" << 0;
  QTest::newRow("record form at 9 prints raw") << "R.RPF" << 9 << "" << true << "raw"
                                               << "R.RPF|LPT1" << 9;
  QTest::newRow("folio form follows its setting at 9") << "TCIN.RPF" << 9 << "3" << true << "excel"
                                                       << "TCIN.RPF" << 9;
  QTest::newRow("folio form setting 1 prints raw") << "tcin.rpf" << 0 << "1" << true << "raw"
                                                   << "tcin.rpf|LPT1" << 0;
  QTest::newRow("folio form setting 2 is the viewer") << "OZFAT.RPF" << 0 << "2" << true << "viewer"
                                                      << "OZFAT.RPF" << 0;
  QTest::newRow("folio form setting 7 is nothing") << "FFATURA.RPF" << 0 << "7" << true << ""
                                                   << "" << 0;
  QTest::newRow("list at 0") << "L.LST" << 0 << "" << true << "viewer"
                             << "L.LST" << 0;
  QTest::newRow("list at 1") << "L.LST" << 1 << "" << true << "fr3preview"
                             << "L.LST" << 1;
  QTest::newRow("list at 2") << "L.LST" << 2 << "" << true << "excel"
                             << "L.LST" << 2;
  QTest::newRow("list at 5 runs its design") << "l.lst" << 5 << "" << true << "fr3"
                                             << "L.FR3" << 5;
  QTest::newRow("list at 9 prints raw") << "L.LST" << 9 << "" << true << "raw"
                                        << "L.LST|LPT1" << 9;
  QTest::newRow("query report at 0") << "Q.RPR" << 0 << "" << true << "viewer"
                                     << "Q.RPR" << 0;
  QTest::newRow("query report at 9") << "Q.RPR" << 9 << "" << true << "raw"
                                     << "Q.RPR|LPT1" << 9;
  // Without a template file, a query report at 2 or 1 still goes to excel or fr3preview, with no
  // text lines.
  QTest::newRow("query report at 2 without the template") << "Q.RPR" << 2 << "" << false << "excel"
                                                          << "Q.RPR" << 2;
  QTest::newRow("query report at 1 without the template")
      << "Q.RPR" << 1 << "" << false << "fr3preview"
      << "Q.RPR" << 1;
  QTest::newRow("unknown kind sends nothing") << "Q.RPR" << 7 << "" << true << ""
                                              << "" << 7;
  QTest::newRow("list at 4 without password opens the editor") << "L.LST" << 4 << "" << true << ""
                                                               << "" << 4;
}

// The template is written under the upper-cased name, so runs named "l.lst" or "tcin.rpf" still
// find it.
void TestTextReportRun::dispatch() {
  QFETCH(QString, name);
  QFETCH(int, kind);
  QFETCH(QString, folio);
  QFETCH(bool, hasTemplate);
  QFETCH(QString, output);
  QFETCH(QString, target);
  QFETCH(int, kindAfter);
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  if (!folio.isEmpty())
    data::WritePcConfig(
        "Printer", "Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)", folio);
  if (hasTemplate)
    db.writeTemplate(name.toUpper(), {"H1", "H2", "{[ADI  ]}"});
  // The editor command becomes "true", so the list at 4 opens no program and the row only checks
  // that nothing is sent.
  const vcl::HookReplacement notepad(data::NotepadProgramLookup,
                                     [] { return QStringLiteral("true"); });
  data::OutputKind = kind;
  auto band = db.query("SELECT ADI FROM T ORDER BY ID");
  reports::PrintTextReport(name, band.get(), band.get(), "LPT1");
  QCOMPARE(data::OutputKind, kindAfter);
  if (output.isEmpty()) {
    QVERIFY(db.calls.isEmpty());
    return;
  }
  QCOMPARE(db.calls.size(), 1);
  QCOMPARE(db.calls[0].output, output);
  QCOMPARE(db.calls[0].name, target);
  // The first two lines are the headers. Each band line is 9 characters: a space, the 7-wide [ADI
  // ] field and a space. The stored V[E]LI prints as "V E LI".
  if (output == "viewer" || output == "raw")
    QCOMPARE(db.calls[0].lines.mid(2, 3),
             QStringList({" ALI" + S(5), " V E LI" + S(2), " AYSE" + S(4)}));
  // Excel and fr3 outputs get the caller's band dataset itself, not a copy of the rows.
  if (output == "excel" || output == "fr3")
    QCOMPARE(db.calls[0].dataset, band.get());
  if (!hasTemplate)
    QVERIFY(db.calls[0].lines.isEmpty());
}

// The entry is typed at the password prompt. Only "gizli" matches the hash stored in the test.
void TestTextReportRun::templateEditing_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<bool>("granted");
  QTest::newRow("granted") << "gizli" << true;
  QTest::newRow("refused") << "yanlis" << false;
}

// The editor command becomes "cp -t <folder>", so "opening" the template copies it. The copy is
// the evidence that the editor ran after the password was accepted.
void TestTextReportRun::templateEditing() {
  QFETCH(QString, entry);
  QFETCH(bool, granted);
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  data::WriteConfig("Sistem", "Liste Çıktı Tasarımı", data::HashPassword("gizli"));
  db.writeTemplate("L.LST", {"H1", "H2", "{[ADI  ]}"});
  const QString copies = db.folder.filePath("opened");
  QDir().mkpath(copies);
  const vcl::HookReplacement notepad(data::NotepadProgramLookup,
                                     [copies] { return "cp -t " + copies; });
  vcl::ScriptedResponder prompts;
  prompts.expectPassword(entry, "Liste Çıktı Tasarımı");
  // A wrong password shows "Yetkiniz Yok", answered with OK, and nothing is opened.
  if (!granted)
    prompts.expectMessage(vcl::mrOk, "Yetkiniz Yok");
  data::OutputKind = 4;
  auto band = db.query("SELECT ADI FROM T");
  reports::PrintTextReport("L.LST", band.get(), band.get(), {});
  QVERIFY(prompts.verifyDone());
  QVERIFY(db.calls.isEmpty());
  QCOMPARE(data::OutputKind, 4);
  // QTRY_VERIFY polls because the copy command may finish after the run returns.
  if (granted)
    QTRY_VERIFY(QFile::exists(copies + "/L.LST"));
  else
    QVERIFY(!QFile::exists(copies + "/L.LST"));
}

// At OutputKind 5 a query report writes XMLDosya.XML in the company folder instead of calling an
// output.
void TestTextReportRun::bandXml() {
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  // This row has only an ID, so its NULL columns must be left out of its XML row.
  db.exec("INSERT INTO T (ID) VALUES (4)");
  db.writeTemplate("Q.RPR", {"H1", "H2", "{[ADI  ]}"});
  data::OutputKind = 5;
  auto band = db.query("SELECT ID, ADI, TUTAR, TARIH FROM T ORDER BY ID");
  // The band is moved to record 2 first, so the final check shows that the run rewinds it to the
  // first record.
  band->setRecNo(2);
  // An older file that anyone could read: the rows are the guests' own.
  QVERIFY(vcl::writeTextFile(db.folder.filePath("XMLDosya.XML"), "eski"));
  // In Qt's permission flags, 0x6666 means read and write for owner, user, group and others. The
  // run must overwrite the file and narrow it to privateMode.
  QVERIFY(
      QFile::setPermissions(db.folder.filePath("XMLDosya.XML"), QFileDevice::Permissions(0x6666)));
  reports::PrintTextReport("Q.RPR", band.get(), band.get(), {});
  QVERIFY(db.calls.isEmpty());
  QCOMPARE(QFile::permissions(db.folder.filePath("XMLDosya.XML")), privateMode);
  QFile file(db.folder.filePath("XMLDosya.XML"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QStringList attributes;
  QList<QXmlStreamAttributes> rows;
  // Collects each s:AttributeType column name and each z:row attribute set, skipping every other
  // token.
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    if (xml.qualifiedName() == QLatin1String("s:AttributeType"))
      attributes << xml.attributes().value("name").toString();
    if (xml.qualifiedName() == QLatin1String("z:row"))
      rows << xml.attributes();
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QCOMPARE(attributes, QStringList({"ID", "ADI", "TUTAR", "TARIH"}));
  QCOMPARE(rows.size(), 4);
  QCOMPARE(rows[0].value("ADI").toString(), QStringLiteral("ALI"));
  // Values are written as plain text: 1234.5 with a dot, the date-time in ISO form, and V[E]LI
  // with its brackets kept.
  QCOMPARE(rows[0].value("TUTAR").toString(), QStringLiteral("1234.5"));
  QCOMPARE(rows[0].value("TARIH").toString(), QStringLiteral("2026-12-15T00:00:00"));
  QCOMPARE(rows[1].value("ADI").toString(), QStringLiteral("V[E]LI"));
  QCOMPARE(rows[3].value("ID").toString(), QStringLiteral("4"));
  QVERIFY(!rows[3].hasAttribute("ADI") && !rows[3].hasAttribute("TUTAR") &&
          !rows[3].hasAttribute("TARIH"));
  QCOMPARE(band->recNo(), 1); // the band leaves its dataset on the first record
}

// A text file that cannot be made (its folder is gone): the run stops with
// the program's own message naming the file.
void TestTextReportRun::textFileThatCannotBeSaved() {
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  db.writeTemplate("Q.RPR", {"H1", "{[ADI  ]}"});
  const QString path = db.folder.filePath("yok/liste.Txt");
  vcl::ScriptedResponder prompts;
  prompts.expectFile(vcl::PromptKind::SaveFile, path);
  data::OutputKind = 3;
  auto band = db.query("SELECT ADI FROM T ORDER BY ID");
  try {
    reports::PrintTextReport("Q.RPR", band.get(), band.get(), {});
    QFAIL("the save should have failed");
  } catch (const vcl::Exception &e) {
    QCOMPARE(e.message(), "\"" + path + "\" dosyası oluşturulamadı");
  }
  QVERIFY(prompts.verifyDone());
  QVERIFY(!QFile::exists(path));
}

// A query report over SANTRAL by date and extension, saved as a text file.
void TestTextReportRun::textFileDemo() {
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  addCalls(db);
  db.exec("INSERT INTO SANTRAL (ICHAT, KONTUR, FIYAT, TARIH, SAAT, ARANANNO) VALUES "
          "('200', 2, 1.5, '2026-12-14 00:00:00', '1899-12-30 17:40:00', '05325550000')");
  db.exec("UPDATE SANTRAL SET FIYAT = KONTUR * 0.75 WHERE FIYAT IS NULL");
  // With this setting at 1, the file is expected to end its groups with a "Listelenen" line
  // counting the 4 listed rows.
  data::WritePcConfig("Rapor Ciktisi", "Listelenen Kismi Yazsin", "1");
  // ReportConditions is printed in the file as its own line.
  data::ReportConditions = "Tarih : 14.12.2026 - 15.12.2026";
  // ^TARIH groups by date and _ICHAT sub-groups by extension. Each date has two rows and each
  // extension one per date, so there are two "Adet : 2" lines, four "Adet: 1" lines and two "Alt
  // Grup : 100" lines.
  db.writeTemplate("GUNLUK.RPR",
                   {kMarker,
                    "SELECT TARIH, ICHAT, SAAT, ARANANNO, KONTUR, FIYAT FROM SANTRAL "
                    "WHERE ICHAT<>'WHERE' ORDER BY TARIH, ICHAT, SAAT",
                    "[UNVAN1                      ] Tarih : [BUGUN   ]",
                    "  Tarih      Dahili  Saat   Aranan No       Kontur       Tutar",
                    " ---------- ------- ----- -------------- -------- -----------",
                    "{[^TARIH    ] [_ICHAT] [SAAT] [ARANANNO     ] [+KONTUR] [$FIYAT    ]}"});
  // The answer has no extension. The save dialog's default extension adds .Txt, which is why the
  // file is read as path + ".Txt".
  const QString path = db.folder.filePath("Text/gunluk");
  vcl::ScriptedResponder prompts;
  prompts.expectFile(vcl::PromptKind::SaveFile, path);
  data::OutputKind = 3;
  reports::PrintTextReport("GUNLUK.RPR", nullptr, nullptr, {});
  QVERIFY(prompts.verifyDone());
  // The prompt's default value is the Text folder under the company folder.
  QCOMPARE(prompts.requests()[0].defaultValue, db.folder.filePath("Text/"));
  QCOMPARE(FSDM->SD->DefaultExt, QStringLiteral("Txt"));
  QCOMPARE(FSDM->SD->Filter, QStringLiteral("Text|*.txt"));
  bool ok = false;
  const QString text = vcl::readTextFile(path + ".Txt", &ok);
  QVERIFY(ok);
  // The file's permissions must be a subset of privateMode.
  QCOMPARE(QFile::permissions(path + ".Txt") & privateMode, QFile::permissions(path + ".Txt"));
  const QStringList lines = text.split("\r\n");
  // Setting SANTRAL_REPORT_DEMO keeps a copy of the generated file at that path.
  if (!qEnvironmentVariableIsEmpty("SANTRAL_REPORT_DEMO"))
    QFile::copy(path + ".Txt", qEnvironmentVariable("SANTRAL_REPORT_DEMO"));
  // Groups by date, sub-groups by extension, their counts and the totals.
  QVERIFY(lines.contains(" Grup : 14.12.2026"));
  QVERIFY(lines.contains(" Grup : 15.12.2026"));
  QVERIFY(lines.contains(" Tarih : 14.12.2026 - 15.12.2026"));
  QCOMPARE(lines.filter(QRegularExpression("^   Alt Grup : 100\\.+$")).size(), 2);
  QCOMPARE(lines.filter(QRegularExpression("^ Adet :    2 ")).size(), 2);
  QCOMPARE(lines.filter(QRegularExpression("^   Adet:   1 ")).size(), 4);
  QVERIFY(lines.contains(" Listelenen    4"));
  // The line after the '=' rule holds the totals: 17 right-justified in the 9-wide [+KONTUR]
  // field, and 12,75 in the 12-wide [$FIYAT    ] field.
  const qsizetype rule = lines.indexOf(QRegularExpression("^ =+$"));
  QVERIFY(rule > 0);
  QVERIFY2(lines[rule + 1].endsWith(r("17", 9) + " " + r("12,75", 12) + " "),
           qPrintable(lines[rule + 1]));
}

// The flag switches the default template's labels between Turkish and English.
void TestTextReportRun::defaultTemplate_data() {
  QTest::addColumn<bool>("foreign");
  QTest::newRow("Turkish") << false;
  QTest::newRow("English") << true;
}

// The template goes to TSR/FLISTE.LST with CRLF line endings and a final CRLF. In the expected
// file both columns are 10 characters wide in the heading, the dash rule and the band, and the
// TUTAR field carries '>' in Turkish and '|' in English.
void TestTextReportRun::defaultTemplate() {
  QFETCH(bool, foreign);
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  data::ForeignLanguage = foreign;
  auto grid = db.query("SELECT TUTAR, TARIH FROM T");
  const std::vector<reports::TemplateColumn> columns = {{"TUTAR", "Tutar", 80},
                                                        {"TARIH", "Tarih", 40}};
  reports::MakeDefaultTemplate(columns, grid.get(), "FLISTE.LST", "Görüşme Listesi");
  const QString path = db.folder.filePath("TSR/FLISTE.LST");
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  const QString flag = foreign ? "|" : ">";
  const QStringList expected = {
      "",
      " Korvane Bilisim" + S(70) + (foreign ? " Date  : " : " Tarih : ") + "[BUGUN   ]",
      " [UNVAN1" + S(77) + "]" + (foreign ? " Time  : " : " Saat  : ") + "[>BUSAAT ]",
      " [UNVAN2" + S(77) + "]" + (foreign ? " User  : " : " Yetki.: ") + "[PYETKILI]",
      " Görüşme Listesi",
      "",
      " Tutar      Tarih     ",
      " ---------- ----------",
      "{[" + flag + "TUTAR  ] [TARIH   ]}"};
  QCOMPARE(QString::fromUtf8(bytes), expected.join("\r\n") + "\r\n");
  // A second call with other columns and another title leaves the existing file byte for byte
  // unchanged.
  reports::MakeDefaultTemplate({{"ADI", "Adı", 80}}, grid.get(), "FLISTE.LST", "Başka");
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), bytes);
  // The language flag is set back so later tests see Turkish labels.
  data::ForeignLanguage = false;
}

// KORVANE prints the title kept for the database and writes the default back.
void TestTextReportRun::databaseTitleKeyword() {
  // The lower-case keyword field is 39 characters wide, brackets included, so the title is padded
  // to 39.
  SANTRAL_MODULE_DB(ReportDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  const QString database = QFileInfo(db.company.databaseName()).fileName();
  db.writeTemplate("T.TXT", {"[korvane" + S(30) + "]"});
  reports::PrintTextReport("T.TXT", nullptr, nullptr, {});
  QCOMPARE(db.calls[0].lines, QStringList({l(database, 39)}));
  // The first run stores the database file name as the default title under the 'Rapor Baslik'
  // section.
  QCOMPARE(db.value("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='Rapor Baslik'").toString(),
           database);
  // Changing the stored value for this database changes what the next run prints.
  data::WriteConfig("Rapor Baslik", database, "MERKEZ OTEL");
  reports::PrintTextReport("T.TXT", nullptr, nullptr, {});
  QCOMPARE(db.calls[1].lines, QStringList({l("MERKEZ OTEL", 39)}));
}

// QTEST_MAIN creates the application object that the filter forms are parented to, then runs each
// test slot.
QTEST_MAIN(TestTextReportRun)
#include "tst_textreportrun.moc"
