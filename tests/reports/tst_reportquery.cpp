// The report query form over SANTRAL on both engines: loading a definition,
// the criteria and the SQL built from them, grouping, the value keys, the
// rights, the run to the outputs and the design page.
#include "queryfixture.h"

#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "reports/reportdefinition.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using testsupport::QueryDb;
using testsupport::TggglLines;

namespace {

// One criteria row: the field name, then the first and last value boxes.
struct Row {
  QString field, first, last;
};

// The form on a definition, shown as its opener shows it.
struct OpenForm {
  TFFilitre form;
  // ReportFile is set before FormShow, because FormShow loads that definition and fills the form
  // from it.
  explicit OpenForm(const QString &name) {
    form.ReportFile = name;
    form.FormShow();
  }
  // Fills rows from index 0 in list order. The list must hold at most TFFilitre::RowCount entries.
  void setRows(const QList<Row> &rows) {
    for (int i = 0; i < rows.size(); ++i) {
      form.TableCB[i]->setEditText(rows[i].field);
      form.EDeger[i]->setText(rows[i].first);
      form.EDegerS[i]->setText(rows[i].last);
    }
  }
};

QString readAll(const QString &path) {
  bool ok = false;
  const QString text = vcl::readTextFile(path, &ok);
  return ok ? text : QStringLiteral("<missing>");
}

void press(QWidget *box, int key) {
  // Sends only a KeyPress, synchronously and straight to the widget, with no release event.
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(box, &event);
}

void engineRows() {
  QTest::addColumn<int>("engine");
  testsupport::addEngineRows();
}

} // namespace

class TestReportQuery : public QObject {
  Q_OBJECT
private slots:
  void loading_data();
  void loading();
  void fieldNames_data();
  void fieldNames();
  void buildQuery_data();
  void buildQuery();
  void valuesMatchRows_data();
  void valuesMatchRows();
  void grouping_data() { engineRows(); }
  void grouping();
  void valueKeys_data() { engineRows(); }
  void valueKeys();
  void rights_data();
  void rights();
  void runOutputs_data() { engineRows(); }
  void runOutputs();
  void choicesReachTheirOutputs_data();
  void choicesReachTheirOutputs();
  void recordFormLeavesTheViewerChosen();
  void commandDefinition_data();
  void commandDefinition();
  void perRecordDefinition_data() { engineRows(); }
  void perRecordDefinition();
  void showSql();
  void crosstabDefinition();
  void designPage();
  void menuAndUploadCode();
};

void TestReportQuery::loading_data() {
  QTest::addColumn<QString>("second");
  QTest::addColumn<bool>("twin");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("firstLayoutLine");
  // The second line of the definition decides the output kind. " 7 " gives 7 only when the FR3
  // twin exists and 2 otherwise; bare "7" without a twin also gives 2. "2X" and an empty line
  // leave the starting kind 3 and stay in the layout.
  QTest::newRow("blank 7 blank, no twin") << " 7 " << false << 2 << TggglLines[2];
  QTest::newRow("blank 7 blank, twin") << " 7 " << true << 7 << TggglLines[2];
  QTest::newRow("7 without a twin") << "7" << false << 2 << TggglLines[2];
  QTest::newRow("2X stays in the layout") << "2X" << false << 3 << "2X";
  QTest::newRow("empty line is layout") << "" << false << 3 << "";
}

void TestReportQuery::loading() {
  QFETCH(QString, second);
  QFETCH(bool, twin);
  QFETCH(int, kind);
  QFETCH(QString, firstLayoutLine);
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  QStringList lines = TggglLines;
  lines[1] = second;
  db.writeDefinition("TGGGL.RPR", lines);
  if (twin) {
    QDir().mkpath(db.programFile("FR3"));
    vcl::writeTextFile(db.programFile("FR3/TGGGL.FR3"), "<design/>");
  }
  // Starts from kind 3, so a row that expects 3 shows that the second line changed nothing.
  data::OutputKind = 3;
  data::UserLevel = 6;
  OpenForm f("TGGGL.RPR");
  QCOMPARE(data::OutputKind, kind);
  QCOMPARE(f.form.outputChoice(), kind);
  // The design button is visible only when the kind is 7.
  QCOMPARE(f.form.BDizayn->isVisibleTo(&f.form), kind == 7);
  QCOMPARE(f.form.Panel1->text(), QStringLiteral("DAHİLİ GÖRÜŞME LİSTESİ"));
  QCOMPARE(f.form.definition().baseSql, TggglLines[0]);
  QCOMPARE(f.form.definition().layout.first(), firstLayoutLine);
  // The fields are offered in layout order. Every criteria combo holds these five, and the
  // grouping combo lists them at the same indexes.
  const QStringList offered = {"DAHILI", "TARIH", "KONTUR", "TUTAR", "ADI"};
  QCOMPARE(f.form.definition().fields, offered);
  for (int i = 0; i < TFFilitre::RowCount; ++i)
    QCOMPARE(f.form.TableCB[i]->count(), 5);
  QCOMPARE(f.form.GruplaE->itemText(4), QStringLiteral("ADI"));
  // The copies beside the program: the whole file, and the layout alone.
  QCOMPARE(readAll(db.programFile("Rprs/TGGGL.RPR")), lines.join("\r\n") + "\r\n");
  QStringList layout = lines.mid(1);
  if (kind != 3)
    layout.removeFirst();
  QCOMPARE(readAll(db.programFile("TSR/TGGGL.RPR")), layout.join("\r\n") + "\r\n");
  QCOMPARE(f.form.NRaporAdi->text(), db.programFile("RPR/TGGGL.RPR"));
  QVERIFY(f.form.MMTasarim->toPlainText().startsWith(TggglLines[0] + "\n"));
}

void TestReportQuery::fieldNames_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QStringList>("names");
  // Marks such as $ : ^ ~2 > and suffixes such as ":N" are stripped. "[TUTAR:N  ]" gives TUTAR and
  // "[~2ORAN]" gives ORAN.
  QTest::newRow("marks and flags") << "{[$TUTAR] [:ADI ] [TUTAR:N  ] [^DAHILI ] [~2ORAN] [>X]}"
                                   << QStringList{"TUTAR", "ADI", "TUTAR", "DAHILI", "ORAN", "X"};
  // Row-number cells "[#   ]" and "[ 2# ]" and the calculated cell "[ &01+02 ]" give no name.
  QTest::newRow("row numbers and calculated cells")
      << "{[#   ] [ 2# ] [ &01+02 ] [KODU]}" << QStringList{"KODU"};
  QTest::newRow("duplicates stay") << "{[A] [B] [A]}" << QStringList{"A", "B", "A"};
}

void TestReportQuery::fieldNames() {
  QFETCH(QString, line);
  QFETCH(QStringList, names);
  QCOMPARE(reports::LayoutFieldNames(line), names);
}

void TestReportQuery::buildQuery_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("last");
  QTest::addColumn<QString>("extra");
  // When "built" is empty, the row expects a refusal, and "filter" then holds the expected
  // exception message.
  QTest::addColumn<QString>("filter"); // or the error
  QTest::addColumn<QString>("built");  // a part of the built SQL
  QTest::addColumn<QString>("conditions");
  const QString base = TggglLines[0];
  // Every case runs twice, on engine 0 (SQLite) and engine 1 (PostgreSQL), and the engine name is
  // added to the row name.
  for (int engine : {0, 1}) {
    const char *e = engine ? " (PostgreSQL)" : " (SQLite)";
    const auto row = [&](const char *name) -> QTestData & {
      return QTest::newRow(qPrintable(name + QString(e)));
    };
    // An empty first value with a last value of 5 gives "<=". The filter is bracketed and placed
    // ahead of the base condition, which is bracketed as well, and ORDER BY stays. The conditions
    // text shows an empty left side: "KONTUR:  .. 5".
    row("KONTUR <= 5") << engine << base << "KONTUR"
                       << ""
                       << "5"
                       << ""
                       << "KONTUR   <= 5  "
                       << "WHERE (KONTUR   <= 5) AND (KONTUR > 0) ORDER BY TARIH"
                       << " Koşullar : KONTUR:  .. 5, ";
    // With an upper-case SELECT, the alias TUTAR resolves to SUM(FIYAT), so the condition compares
    // the expression and not the alias.
    row("alias") << engine
                 << "SELECT ICHAT AS DAHILI, SUM(FIYAT) AS TUTAR FROM SANTRAL WHERE KONTUR > 0 "
                    "GROUP BY ICHAT"
                 << "TUTAR"
                 << "10"
                 << ""
                 << ""
                 << "SUM(FIYAT)   >= 10  "
                 << "WHERE (SUM(FIYAT)   >= 10)"
                 << " Koşullar : TUTAR: 10 .. , ";
    // With a lower-case select, the alias is not resolved, and the condition uses the name TUTAR
    // as typed.
    row("lower-case select keeps the name")
        << engine << "select SUM(FIYAT) AS TUTAR FROM SANTRAL WHERE KONTUR > 0"
        << "TUTAR"
        << "10"
        << ""
        << ""
        << "TUTAR   >= 10  "
        << "WHERE (TUTAR   >= 10)"
        << " Koşullar : TUTAR: 10 .. , ";
    // The filter goes into both the outer WHERE and the sub-query's WHERE. Both values together
    // give BETWEEN, and DAHILI's values are quoted.
    row("two WHEREs") << engine
                      << "SELECT ICHAT AS DAHILI FROM SANTRAL WHERE KONTUR > (SELECT MIN(KONTUR) "
                         "FROM SANTRAL WHERE KONTUR > 0)"
                      << "DAHILI"
                      << "100"
                      << "200"
                      << ""
                      << "ICHAT   BETWEEN '100' AND '200'  "
                      << "WHERE (ICHAT   BETWEEN '100' AND '200') AND (KONTUR > (SELECT "
                         "MIN(KONTUR) FROM SANTRAL "
                         "WHERE (ICHAT   BETWEEN '100' AND '200') AND (KONTUR > 0)))"
                      << " Koşullar : DAHILI: 100 .. 200, ";
    // With no WHERE, the row checks only that the base SELECT text is still there; a filter text
    // is produced all the same.
    row("no WHERE") << engine << "SELECT ICHAT AS DAHILI FROM SANTRAL"
                    << "DAHILI"
                    << "100"
                    << ""
                    << ""
                    << "ICHAT   >= '100'  "
                    << "SELECT ICHAT AS DAHILI FROM SANTRAL"
                    << " Koşullar : DAHILI: 100 .. , ";
    // The user and settings tables are looked for among the table names only.
    const QString refused = QStringLiteral("Bu tablolarla rapor alinamaz");
    // Bracketed, quoted, schema-qualified and mixed-case spellings of the USER and CONFIG table
    // names all get the same refusal.
    for (const char *table : {"[user]", "\"USER\"", "dbo.USER", "master.dbo.[Config]"})
      row((QByteArray("table ") + table + " refused").constData())
          << engine << QStringLiteral("SELECT KODU FROM %1 WHERE 1=1").arg(table) << ""
          << ""
          << ""
          << "" << refused << ""
          << "";
    row("USER in a join refused")
        << engine << "SELECT S.ICHAT FROM SANTRAL S, [USER] U WHERE S.ICHAT = U.KODU"
        << ""
        << ""
        << ""
        << "" << refused << ""
        << "";
    // The table check also covers the extra conditions, including a sub-query inside them.
    row("USER in a sub-query of the extra refused")
        << engine << base << ""
        << ""
        << ""
        << " AND ICHAT IN (SELECT KODU FROM [USER])" << refused << ""
        << "";
    row("CONFIG read through query text refused")
        << engine << base << ""
        << ""
        << ""
        << " AND query_to_xml('SELECT VALUESTR FROM config', true, false, '') IS NOT NULL"
        << refused << ""
        << "";
    // ADI resolves to the SACIKLAMA column. A typed value that contains the words only inside
    // longer words is accepted.
    row("literal naming USER and CONFIG passes")
        << engine << base << "ADI"
        << "BUSER CONFIGURE"
        << ""
        << ""
        << "SACIKLAMA   >= 'BUSER CONFIGURE'  "
        << "WHERE (SACIKLAMA   >= 'BUSER CONFIGURE') AND (KONTUR > 0)"
        << " Koşullar : ADI: BUSER CONFIGURE .. , ";
    // An alias named USERID and a 'USER' literal in the extra both pass. The leading " AND " of
    // the extra is dropped and the rest is bracketed.
    row("a column named USERID passes") << engine << "SELECT ICHAT AS USERID FROM SANTRAL WHERE 1=1"
                                        << ""
                                        << ""
                                        << ""
                                        << " AND ICHAT <> 'USER'"
                                        << "ICHAT <> 'USER'"
                                        << "WHERE (ICHAT <> 'USER') AND (1=1)"
                                        << "";
    // The extra conditions stay inside their brackets.
    const QString notEnclosed = QString::fromUtf8(
        "Ek Koşullar tek bir koşul olmalıdır: parantezler kendi içinde kapanmalı, ; ve açıklama "
        "kullanılamaz : ");
    // Every extra here fails the enclosure rule: a bracket closing before it opens, an unclosed or
    // unopened bracket, a line or block comment, or an unterminated quote. The message ends with
    // the extra as typed.
    for (const char *extra : {" AND 1=1) OR (1=1", " AND (KONTUR > 1", " AND KONTUR > 1)",
                              " AND 1=1 -- ", " AND 1=1 /* x */", " AND ARANANNO = 'a"})
      row((QByteArray("extra not enclosed: ") + extra).constData())
          << engine << base << ""
          << ""
          << "" << extra << notEnclosed + extra << ""
          << "";
    // A balanced extra keeps its own brackets inside the bracket that the WHERE adds.
    row("balanced extra passes") << engine << base << ""
                                 << ""
                                 << ""
                                 << " AND (KONTUR > 1 OR KONTUR < 0)"
                                 << "(KONTUR > 1 OR KONTUR < 0)"
                                 << "WHERE ((KONTUR > 1 OR KONTUR < 0)) AND (KONTUR > 0)"
                                 << "";
    // Brackets inside a quoted literal are not counted.
    row("bracket in a literal passes") << engine << base << ""
                                       << ""
                                       << ""
                                       << " AND ARANANNO <> ')('"
                                       << "ARANANNO <> ')('"
                                       << "WHERE (ARANANNO <> ')(') AND (KONTUR > 0)"
                                       << "";
    // Numbers typed with thousands separators read as the number; nan and inf are no numbers.
    row("grouped number") << engine << base << "KONTUR"
                          << "1.000"
                          << "1.250,5"
                          << ""
                          << "KONTUR   BETWEEN 1000 AND 1250.5  "
                          << "WHERE (KONTUR   BETWEEN 1000 AND 1250.5) AND (KONTUR > 0)"
                          << " Koşullar : KONTUR: 1.000 .. 1.250,5, ";
    // These texts are refused, and the message names criteria row 1 and echoes the text.
    // Dot-grouped input is read as thousands only when well formed: "1.000" and "1.250,5" become
    // 1000 and 1250.5, while "1.2.3" and "1.000.00" are refused.
    for (const char *text : {"nan", "inf", "-inf", "1.2.3", "1.000.00"})
      row((QByteArray("no number: ") + text).constData())
          << engine << base << "KONTUR" << text << ""
          << "" << QString::fromUtf8("1. satırdaki KONTUR değeri sayı değil: ") + text << ""
          << "";
    row("settings table refused") << engine << "SELECT * FROM CONFIG"
                                  << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "Bu tablolarla rapor alinamaz"
                                  << ""
                                  << "";
    row("extra conditions alone") << engine << base << ""
                                  << ""
                                  << ""
                                  << " AND KONTUR > 5"
                                  << "KONTUR > 5"
                                  << "WHERE (KONTUR > 5) AND (KONTUR > 0)"
                                  << "";
    // The extra follows the row condition inside the same bracket. Its double quotes become single
    // quotes and '*' becomes '%', so "0212*" turns into '0212%'.
    row("extra conditions after a row")
        << engine << base << "KONTUR"
        << "3"
        << ""
        << " AND ARANANNO LIKE \"0212*\""
        << "KONTUR   >= 3   AND ARANANNO LIKE '0212%'"
        << "WHERE (KONTUR   >= 3   AND ARANANNO LIKE '0212%') AND (KONTUR > 0)"
        << " Koşullar : KONTUR: 3 .. , ";
    // A ';' makes a second statement, and it gets the enclosure message.
    row("a second statement is refused")
        << engine << base << ""
        << ""
        << ""
        << " AND 1=1; DELETE FROM SANTRAL" << notEnclosed + " AND 1=1; DELETE FROM SANTRAL"
        << ""
        << "";
    row("not a number") << engine << base << "KONTUR"
                        << "beş"
                        << ""
                        << ""
                        << "1. satırdaki KONTUR değeri sayı değil: beş"
                        << ""
                        << "";
    // February has no 31st, so the date is refused.
    row("not a date") << engine << base << "TARIH"
                      << "31.02.2026"
                      << ""
                      << ""
                      << "1. satırdaki TARIH değeri tarih değil: 31.02.2026"
                      << ""
                      << "";
    // A field name carrying ')' and a comment marker is refused before any SQL is built.
    row("not a name") << engine << base << "KONTUR)--"
                      << "1"
                      << ""
                      << ""
                      << "Geçersiz alan adı: KONTUR)--"
                      << ""
                      << "";
  }
}

void TestReportQuery::buildQuery() {
  QFETCH(int, engine);
  QFETCH(QString, sql);
  QFETCH(QString, field);
  QFETCH(QString, first);
  QFETCH(QString, last);
  QFETCH(QString, extra);
  QFETCH(QString, filter);
  QFETCH(QString, built);
  QFETCH(QString, conditions);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  QStringList lines = TggglLines;
  lines[0] = sql;
  db.writeDefinition("Q.RPR", lines);
  OpenForm f("Q.RPR");
  f.setRows({{field, first, last}});
  f.form.EkWhere->setText(extra);
  if (built.isEmpty()) {
    try {
      f.form.BuildQuery();
      QFAIL("no refusal");
    } catch (const vcl::Exception &e) {
      QCOMPARE(e.message(), filter);
    }
    return;
  }
  f.form.BuildQuery();
  QCOMPARE(f.form.filterText(), filter);
  QVERIFY2(f.form.workingSql().contains(built), qPrintable(f.form.workingSql()));
  QCOMPARE(data::ReportConditions, conditions);
  // The FilterText property must mirror filterText().
  QCOMPARE(f.form.property("FilterText").toString(), filter);
}

void TestReportQuery::valuesMatchRows_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<QString>("sql");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("last");
  QTest::addColumn<QStringList>("names");
  const QString base = TggglLines[0];
  const QString withOr =
      "SELECT ICHAT AS DAHILI, TARIH, KONTUR, FIYAT AS TUTAR, SACIKLAMA AS ADI FROM SANTRAL "
      "WHERE ICHAT='100' OR ICHAT='200' ORDER BY TARIH";
  for (int engine : {0, 1}) {
    const char *e = engine ? " (PostgreSQL)" : " (SQLite)";
    const auto row = [&](const char *name) -> QTestData & {
      return QTest::newRow(qPrintable(name + QString(e)));
    };
    // Each value is compared as text, so an apostrophe or an embedded quote and comment matches
    // only the row that holds that exact text.
    row("apostrophe") << engine << base << "ADI"
                      << "O'NEIL"
                      << "O'NEIL" << QStringList{"O'NEIL"};
    row("quote and comment") << engine << base << "ADI"
                             << "x\" OR 1=1 --"
                             << "x\" OR 1=1 --" << QStringList{"x\" OR 1=1 --"};
    // "12,5" is read as 12.5, with a comma decimal. "2.5" as the last value is also accepted and
    // gives an upper bound.
    row("comma decimals") << engine << base << "TUTAR"
                          << "12,5"
                          << "" << QStringList{"O'NEIL"};
    row("point decimals") << engine << base << "TUTAR"
                          << ""
                          << "2.5" << QStringList{"ALİ", "VELİ"};
    row("dates") << engine << base << "TARIH"
                 << "15.12.2026"
                 << "15.12.2026" << QStringList{"VELİ", "O'NEIL"};
    // The row name marks "bugun" as today, so the first value alone selects rows dated today or
    // later.
    row("today") << engine << base << "TARIH"
                 << "bugun"
                 << "" << QStringList{"VELİ", "O'NEIL", "x\" OR 1=1 --"};
    // The base condition is bracketed before the filter is joined with AND. Its OR therefore
    // cannot widen the result past the 100 and 200 rows.
    row("OR in the base condition") << engine << withOr << "KONTUR"
                                    << "5"
                                    << "" << QStringList{"VELİ", "O'NEIL"};
  }
}

void TestReportQuery::valuesMatchRows() {
  QFETCH(int, engine);
  QFETCH(QString, sql);
  QFETCH(QString, field);
  QFETCH(QString, first);
  QFETCH(QString, last);
  QFETCH(QStringList, names);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  QStringList lines = TggglLines;
  lines[0] = sql;
  db.writeDefinition("Q.RPR", lines);
  OpenForm f("Q.RPR");
  f.setRows({{field, first, last}});
  f.form.BuildQuery();
  // Runs the built SQL on the real database and collects ADI in result order. Row order therefore
  // counts in the comparison.
  auto result = db.query(f.form.workingSql());
  QStringList got;
  for (result->first(); !result->eof(); result->next())
    got << result->findField("ADI")->asString();
  QCOMPARE(got, names);
}

void TestReportQuery::grouping() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  db.writeDefinition("TGGGL.RPR", TggglLines);
  OpenForm f("TGGGL.RPR");
  // Grouping by DAHILI marks that cell with '^' in the TSR copy and puts the group field first in
  // the order: "TARIH DESC" becomes "DAHILI,TARIH DESC". The SQL uses ICHAT, the column behind the
  // alias.
  f.form.GruplaE->setEditText("DAHILI");
  f.form.OrderByEdit->setEditText("TARIH DESC");
  f.form.BuildQuery();
  const QString tsr = readAll(db.programFile("TSR/TGGGL.RPR"));
  QVERIFY2(tsr.contains("{[^DAHILI ] [TARIH:D   ]"), qPrintable(tsr));
  QCOMPARE(f.form.OrderByEdit->currentText(), QStringLiteral("DAHILI,TARIH DESC"));
  QVERIFY2(f.form.workingSql().endsWith("WHERE KONTUR > 0 ORDER BY ICHAT,TARIH DESC"),
           qPrintable(f.form.workingSql()));
  // The run hands the grouped report to the viewer.
  f.form.setOutputChoice(0);
  f.form.RunQuery();
  QCOMPARE(db.calls.size(), 1);
  QCOMPARE(db.calls[0].output, QStringLiteral("viewer"));
  const QString text = db.calls[0].lines.join('\n');
  QVERIFY2(text.indexOf("VELİ") < text.indexOf("ALİ") &&
               text.indexOf("ALİ") < text.indexOf("O'NEIL"),
           qPrintable(text));
  // A reload writes the layout without the group mark.
  OpenForm again("TGGGL.RPR");
  QVERIFY(!readAll(db.programFile("TSR/TGGGL.RPR")).contains('^'));
}

void TestReportQuery::valueKeys() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  db.writeDefinition("TGGGL.RPR", TggglLines);
  OpenForm f("TGGGL.RPR");
  TFFilitre &form = f.form;
  // A text field steps through the values of the report's rows.
  form.TableCB[2]->setEditText("DAHILI");
  form.EDeger[2]->setText("100");
  press(form.EDeger[2], Qt::Key_Down);
  QCOMPARE(form.EDeger[2]->text(), QStringLiteral("200"));
  QCOMPARE(form.EDegerAdi[2]->text(), QStringLiteral("O'NEIL"));
  press(form.EDeger[2], Qt::Key_Down);
  QCOMPARE(form.EDeger[2]->text(), QStringLiteral("300"));
  QCOMPARE(form.EDegerAdi[2]->text(), QStringLiteral("x\" OR 1=1 --"));
  press(form.EDeger[2], Qt::Key_Down); // nothing beyond the last
  QCOMPARE(form.EDeger[2]->text(), QStringLiteral("300"));
  press(form.EDeger[2], Qt::Key_Up);
  QCOMPARE(form.EDeger[2]->text(), QStringLiteral("200"));
  press(form.EDeger[2], Qt::Key_A);
  QCOMPARE(form.EDegerAdi[2]->text(), QString());
  // A numeric field compares as a number, the last value box has its label.
  form.TableCB[3]->setEditText("KONTUR");
  form.EDegerS[3]->setText("5");
  press(form.EDegerS[3], Qt::Key_Down);
  QCOMPARE(form.EDegerS[3]->text(), QStringLiteral("7"));
  QCOMPARE(form.EDegerSAdi[3]->text(), QStringLiteral("O'NEIL"));
  // A date field steps by days with the Turkish day name.
  form.TableCB[0]->setEditText("TARIH");
  form.EDeger[0]->setText("15.12.2026");
  // For a date field, Up moves back one day and Down moves forward one day, and the label shows
  // the date followed by a day name. Left changes neither the text nor the label.
  press(form.EDeger[0], Qt::Key_Up);
  QCOMPARE(form.EDeger[0]->text(), QStringLiteral("14.12.2026"));
  QCOMPARE(form.EDegerAdi[0]->text(), QStringLiteral("14.12.2026 Pazartesi"));
  press(form.EDeger[0], Qt::Key_Down);
  press(form.EDeger[0], Qt::Key_Down);
  QCOMPARE(form.EDegerAdi[0]->text(), QStringLiteral("16.12.2026 Çarşamba"));
  press(form.EDeger[0], Qt::Key_Left);
  QCOMPARE(form.EDeger[0]->text(), QStringLiteral("16.12.2026"));
  QCOMPARE(form.EDegerAdi[0]->text(), QStringLiteral("16.12.2026 Çarşamba"));
  form.EDeger[1]->clear();
  form.TableCB[1]->setEditText("TARIH");
  // An empty date box steps from today, so a single Down gives tomorrow.
  press(form.EDeger[1], Qt::Key_Down);
  QCOMPARE(form.EDeger[1]->text(), vcl::DateToStr(QDate::currentDate().addDays(1)));
  // The copy button.
  form.BtnCopy[0]->click();
  QCOMPARE(form.EDegerS[0]->text(), QStringLiteral("16.12.2026"));
}

void TestReportQuery::rights_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("right");
  QTest::addColumn<QString>("message");
  for (int engine : {0, 1}) {
    const char *e = engine ? " (PostgreSQL)" : " (SQLite)";
    const auto row = [&](const char *name) -> QTestData & {
      return QTest::newRow(qPrintable(name + QString(e)));
    };
    // DEPISL is checked against the same right as FOLYOISL, so both give the same message.
    row("folio") << engine << "FOLYOISL"
                 << "Folyo Islem Listesi"
                 << "Folyo Islem Listesini Görme Yetkiniz Yok";
    row("daily management") << engine << "GYR"
                            << "Gunluk Yonetim Raporu"
                            << "Gunluk Yonetim Raporunu Görme Yetkiniz Yok";
    row("deposits") << engine << "DEPISL"
                    << "Folyo Islem Listesi"
                    << "Folyo Islem Listesini Görme Yetkiniz Yok";
  }
}

void TestReportQuery::rights() {
  QFETCH(int, engine);
  QFETCH(QString, table);
  QFETCH(QString, right);
  QFETCH(QString, message);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  QStringList lines = TggglLines;
  lines[0] = "SELECT KODU AS DAHILI FROM " + table + " WHERE 1=1";
  db.writeDefinition("Y.RPR", lines);
  OpenForm f("Y.RPR");
  // The USERD row for user GENEL is inserted only after this first pass. LISTE=0 then refuses with
  // the right's message, and LISTE=1 allows the query again.
  f.form.BuildQuery(); // no rights row: the user's level decides
  db.exec("INSERT INTO USERD (KODU, FORM, LISTE) VALUES ('GENEL', " + data::QuoteSql(right) +
          ", 0)");
  try {
    f.form.BuildQuery();
    QFAIL("no refusal");
  } catch (const vcl::Exception &e) {
    QCOMPARE(e.message(), message);
  }
  db.exec("UPDATE USERD SET LISTE=1");
  f.form.BuildQuery();
}

void TestReportQuery::runOutputs() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  db.writeDefinition("TGGGL.RPR", TggglLines);
  OpenForm f("TGGGL.RPR");
  f.setRows({{"KONTUR", "5", ""}});
  f.form.setOutputChoice(0);
  // The ESS value is stored as the PC setting for lines per printed page, and the check reads it
  // back.
  f.form.ESS->setText("40");
  f.form.RaporlaClick();
  QCOMPARE(db.calls.size(), 1);
  QCOMPARE(db.calls[0].output, QStringLiteral("viewer"));
  QCOMPARE(db.calls[0].name, QStringLiteral("TGGGL.RPR"));
  const QString text = db.calls[0].lines.join('\n');
  QVERIFY2(text.contains("Koşullar : KONTUR: 5 .. ,") && text.contains("O'NEIL") &&
               !text.contains("ALİ"),
           qPrintable(text));
  QCOMPARE(data::ReadPcConfig("Printer", "Windows Çıktısında Satır Sayısı", "75"),
           QStringLiteral("40"));
  // The query must be closed once the run ends.
  QVERIFY(!FSDM->q->active());

  // To a text file.
  const QString file = db.programFile("rapor.txt");
  vcl::ScriptedResponder prompts;
  // Choice 3 asks for a file name through a save-file prompt and writes the report text there, not
  // to a recording output.
  prompts.expectFile(vcl::PromptKind::SaveFile, file);
  f.form.setOutputChoice(3);
  f.form.RaporlaClick();
  QVERIFY(prompts.verifyDone());
  const QString saved = readAll(file);
  QVERIFY2(saved.contains("O'NEIL") && saved.contains("x\" OR 1=1 --") && !saved.contains(" ALİ "),
           qPrintable(saved));
  QCOMPARE(data::OutputKind, 3);
}

// Each choice of "Çıktı Şekli" that the text-report run prints reaches its
// output, whatever another dialog chose before.
void TestReportQuery::choicesReachTheirOutputs_data() {
  QTest::addColumn<int>("before");
  QTest::addColumn<int>("choice");
  QTest::addColumn<QString>("output");
  // Each row pairs an earlier OutputKind with the index of a radio button. After the run,
  // OutputKind must equal that index. Choice 5 writes XMLDosya.XML into the database folder and
  // makes no output call.
  QTest::newRow("&1 Ekran I after the chooser's design") << 4 << 0 << "viewer";
  QTest::newRow("&2 Ekran II after raw printing") << 9 << 1 << "fr3preview";
  QTest::newRow("&3 Excele Gönder after the chooser's list design") << 5 << 2 << "excel";
  QTest::newRow("&6 XML Oluştur after the viewer") << 0 << 5 << "xml";
}

void TestReportQuery::choicesReachTheirOutputs() {
  QFETCH(int, before);
  QFETCH(int, choice);
  QFETCH(QString, output);
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  db.writeDefinition("TGGGL.RPR", TggglLines);
  OpenForm f("TGGGL.RPR");
  data::OutputKind = before;
  // The buttons are found by object name: "RGCiktiTuru" followed by the index.
  f.form.findChild<QAbstractButton *>("RGCiktiTuru" + QString::number(choice))->click();
  f.form.RaporlaClick();
  const QString xml = db.folder.filePath("XMLDosya.XML");
  if (output == "xml") {
    QVERIFY(db.calls.isEmpty());
    QVERIFY2(readAll(xml).contains("O'NEIL"), qPrintable(readAll(xml)));
  } else {
    QCOMPARE(db.calls.size(), 1);
    QCOMPARE(db.calls[0].output, output);
    QCOMPARE(db.calls[0].name, QStringLiteral("TGGGL.RPR"));
    QVERIFY(!QFile::exists(xml));
  }
  QCOMPARE(data::OutputKind, choice);
}

// A record form (.RPF) run from the form goes to the viewer whatever was
// chosen, and the choice goes back to the viewer with it, so the next list
// print does not start on Excel.
void TestReportQuery::recordFormLeavesTheViewerChosen() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  db.writeDefinition("KART.RPF", TggglLines);
  OpenForm f("KART.RPF");
  f.form.findChild<QAbstractButton *>("RGCiktiTuru2")->click();
  // Clicking the button sets OutputKind right away, before any run.
  QCOMPARE(data::OutputKind, 2);
  f.form.RaporlaClick();
  QCOMPARE(db.calls.size(), 1);
  QCOMPARE(db.calls[0].output, QStringLiteral("viewer"));
  QCOMPARE(data::OutputKind, 0);
}

void TestReportQuery::commandDefinition_data() {
  QTest::addColumn<int>("engine");
  QTest::addColumn<int>("answer");
  QTest::addColumn<int>("changed");
  for (int engine : {0, 1}) {
    QTest::newRow(engine ? "confirmed (PostgreSQL)" : "confirmed (SQLite)")
        << engine << int(vcl::mrOk) << 2;
    QTest::newRow(engine ? "declined (PostgreSQL)" : "declined (SQLite)")
        << engine << int(vcl::mrCancel) << 0;
  }
}

void TestReportQuery::commandDefinition() {
  QFETCH(int, engine);
  QFETCH(int, answer);
  QFETCH(int, changed);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  db.writeDefinition("UPD.RPR", {"UPDATE SANTRAL SET NOTE='X' WHERE KONTUR > 5", "{[NOTE]}"});
  OpenForm f("UPD.RPR");
  vcl::ScriptedResponder prompts;
  // A definition whose first line is an UPDATE shows that statement for confirmation. It runs only
  // on OK and never reaches an output.
  prompts.expectMessage(answer, "UPDATE SANTRAL SET NOTE='X' WHERE KONTUR > 5");
  f.form.RaporlaClick();
  QVERIFY(prompts.verifyDone());
  QCOMPARE(db.value("SELECT COUNT(*) FROM SANTRAL WHERE NOTE='X'").toInt(), changed);
  QVERIFY(db.calls.isEmpty());
}

void TestReportQuery::perRecordDefinition() {
  QFETCH(int, engine);
  SANTRAL_MODULE_DB(QueryDb, db, engine);
  // The header line of the .SBL definition names DAHILI, and so does the layout, so the field list
  // holds DAHILI twice.
  db.writeDefinition("FIS.SBL", {"SELECT ICHAT AS DAHILI, KONTUR FROM SANTRAL WHERE KONTUR > 3 "
                                 "ORDER BY KONTUR",
                                 "Dahili: [DAHILI]", "{[DAHILI] [KONTUR:N ]}"});
  OpenForm f("FIS.SBL");
  QCOMPARE(f.form.definition().fields, QStringList({"DAHILI", "DAHILI", "KONTUR"}));
  f.form.setOutputChoice(0);
  f.form.RaporlaClick();
  // There is one output call per record: the three rows with KONTUR above 3, in KONTUR order, each
  // with its own header filled in.
  QCOMPARE(db.calls.size(), 3);
  QStringList heads;
  for (const auto &call : db.calls)
    heads << call.lines.first().trimmed();
  QCOMPARE(heads, QStringList({"Dahili: 100", "Dahili: 200", "Dahili: 300"}));
}

void TestReportQuery::showSql() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  QStringList lines = TggglLines;
  // BUGUN in the base SQL is replaced by data::SqlProgramDate(), which the shown SQL must contain.
  lines[0] = QString(TggglLines[0]).replace("KONTUR > 0", "TARIH <= BUGUN");
  db.writeDefinition("S.RPR", lines);
  OpenForm f("S.RPR");
  f.setRows({{"KONTUR", "5", ""}});
  data::ShowReportSql = true;
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk,
                        "WHERE (KONTUR   >= 5) AND (TARIH <= " + data::SqlProgramDate() + ")");
  f.form.setOutputChoice(0);
  f.form.RaporlaClick();
  // The global is reset before QVERIFY, so a failed check cannot leave the SQL display switched on
  // for later tests.
  data::ShowReportSql = false;
  QVERIFY(prompts.verifyDone());
  QCOMPARE(db.calls.size(), 1);
}

void TestReportQuery::crosstabDefinition() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  db.writeDefinition("CT.RPR", {"TRANSFORM SUM(KONTUR) SELECT ICHAT FROM SANTRAL GROUP BY ICHAT "
                                "PIVOT TARIH",
                                "{[ICHAT]}"});
  OpenForm f("CT.RPR");
  try {
    f.form.RaporlaClick();
    QFAIL("no error");
  } catch (const std::exception &e) {
    QVERIFY2(QString::fromUtf8(e.what()).contains("TRANSFORM"), e.what());
  }
  QVERIFY(db.calls.isEmpty());
  QVERIFY(!FSDM->q->active());
}

void TestReportQuery::designPage() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  db.writeDefinition("TGGGL.RPR", TggglLines);
  OpenForm f("TGGGL.RPR");
  TFFilitre &form = f.form;
  {
    // The setting is read when the tab changes, so it is set before the switch. A cancelled code
    // prompt gives the refusal message and returns to the report tab, leaving the run button's
    // text unchanged.
    db.set("Yetkilendirme", "Raporlama Sistemi Sifreli", "1");
    vcl::ScriptedResponder prompts;
    prompts.expectInput({}, "Lütfen Karşı Kodu Giriniz", vcl::mrCancel);
    prompts.expectMessage(vcl::mrOk, "Yetkili Değilsiniz. Bu Modulu Kullanamazsınız...");
    form.PC->setCurrentWidget(form.TSTasarim);
    QVERIFY(prompts.verifyDone());
    QCOMPARE(form.PC->currentWidget(), form.TSRapor);
    QCOMPARE(form.Raporla->text(), QStringLiteral("&Raporla"));
  }
  db.set("Yetkilendirme", "Raporlama Sistemi Sifreli", "0");
  // With the setting at "0", the design tab opens. The run button turns into a save button, the
  // window title becomes the file name and cb1 appears.
  form.PC->setCurrentWidget(form.TSTasarim);
  QCOMPARE(form.Raporla->text(), QStringLiteral("Kayde&t"));
  QCOMPARE(form.windowTitle(), QStringLiteral("TGGGL.RPR"));
  QVERIFY(form.cb1->isVisibleTo(&form));
  QString text = form.MMTasarim->toPlainText();
  text.replace("DAHİLİ GÖRÜŞME LİSTESİ", "DAHİLİ RAPORU");
  form.MMTasarim->setPlainText(text);
  form.cb1->setChecked(true);
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, "Rapor Tasarımında Değişiklikleri kaydetmek");
  prompts.expectMessage(vcl::mrOk, "Yaptığınız Değişiklikler Kaydedildi.");
  // Saving the edited text after the confirmation rewrites the file. The title keeps its leading
  // spaces and CRLF, the panel shows the new title, cb1 is cleared and the form returns to the
  // report tab.
  form.RaporlaClick();
  QVERIFY(prompts.verifyDone());
  QVERIFY(!form.cb1->isChecked());
  QVERIFY(readAll(db.programFile("RPR/TGGGL.RPR")).contains("           DAHİLİ RAPORU\r\n"));
  QCOMPARE(form.Panel1->text(), QStringLiteral("DAHİLİ RAPORU"));
  QCOMPARE(form.PC->currentWidget(), form.TSRapor);
}

void TestReportQuery::menuAndUploadCode() {
  SANTRAL_MODULE_DB(QueryDb, db, int(testsupport::CompanyDb::Engine::SQLite));
  db.writeDefinition("TGGGL.RPR", TggglLines);
  OpenForm f("TGGGL.RPR");
  data::MenuFile = db.programFile("MNU/S.MNU");
  QDir().mkpath(db.programFile("MNU"));
  vcl::writeTextFile(data::MenuFile, "Günlük=GOGL.RPR");
  {
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk, "Raporlar Menüsüne Eklenecek");
    prompts.expectMessage(vcl::mrOk, "Raporlar Menüsüne Eklendi.");
    // After confirmation, BitBtn1 appends a "title=file" line to the menu file. Earlier lines are
    // kept, and every line ends in CRLF.
    f.form.BitBtn1->click();
    QVERIFY(prompts.verifyDone());
  }
  QCOMPARE(readAll(data::MenuFile),
           QStringLiteral("Günlük=GOGL.RPR\r\nDAHİLİ GÖRÜŞME LİSTESİ=TGGGL.RPR\r\n"));

  // The code is stored only as a password hash, never as its digits.
  reports::SetReportUploadCode("4821");
  const QString stored = data::ReadConfig(data::PasswordSection, "Rapor Upload Kodu", {});
  QVERIFY(data::IsPasswordHash(stored) && !stored.contains("4821"));
  {
    // After a wrong code, nothing follows the password prompt. The right code leads to the upload
    // confirmation naming the RPR file, which is cancelled here.
    vcl::ScriptedResponder prompts; // a wrong code: nothing follows
    prompts.expectPassword("4812", "ftp upload şifresi");
    f.form.btnUpload->click();
    QVERIFY(prompts.verifyDone());
  }
  {
    vcl::ScriptedResponder prompts;
    prompts.expectPassword("4821", "ftp upload şifresi");
    prompts.expectMessage(vcl::mrCancel, "RPR\\TGGGL.RPR");
    f.form.btnUpload->click();
    QVERIFY(prompts.verifyDone());
  }
  // A code that contains a non-digit throws.
  QVERIFY_THROWS_EXCEPTION(vcl::Exception, reports::SetReportUploadCode("12a4"));
}

QTEST_MAIN(TestReportQuery)
#include "tst_reportquery.moc"
