// The classic standard forms TFStdAdo and TFStdDao on a company database:
// the list SELECT from the filter row, sort, tabs and filters (and the rows
// it gives on the engine), the counter, the search, the design file, opening,
// pages, rights, the generated record page and the extra filter.

#include "tests/StdForms/classic/classicfixture.h"

#include "platform/db/tablemodel.h"

#include <QCalendarWidget>
#include <QHeaderView>

class TestClassicForms : public QObject {
  Q_OBJECT
private slots:
  // The classic forms must be registered before any test can open them by name, as tableForms does
  // through OpenTableForm.
  void initTestCase() { stdforms::RegisterClassicForms(); }

  void initTestCase_data() {
    // Every test function runs once per engine row added here. Env reads the current engine when
    // it is constructed.
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  // ---- the list SELECT ------------------------------------------------------------

  void selectText_data() {
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("eFilter");
    QTest::addColumn<QString>("sortBy");
    QTest::addColumn<bool>("madiSetting");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QList<int>>("ids");
    // With no condition the list keeps the TOP limit. As soon as a WHERE is present the limit is
    // dropped, which is why the second pattern has no TOP.
    const QString all = QStringLiteral("SELECT TOP 1000  * FROM [KLASIK] ORDER BY ID ");
    const QString where = QStringLiteral("SELECT  * FROM [KLASIK] WHERE %1 ORDER BY ID ");
    for (bool ado : {false, true}) {
      const char *twin = ado ? "Ado: " : "Dao: ";
      auto row = [&](const char *name) {
        return &QTest::newRow((QByteArray(twin) + name).constData());
      };
      *row("empty filter row") << ado << QString() << QString() << QString() << QString() << false
                               << all << QList<int>{1, 2, 3, 4, 5};
      *row(">=5") << ado << "SAYI"
                  << ">=5" << QString() << QString() << false << where.arg("([SAYI]  >= 5)")
                  << QList<int>{2, 3, 5};
      *row("=5") << ado << "SAYI"
                 << "=5" << QString() << QString() << false << where.arg("([SAYI]  = 5)")
                 << QList<int>{2};
      *row("abc") << ado << "ADI"
                  << "abc" << QString() << QString() << false << where.arg("([ADI] LIKE 'abc%')")
                  << QList<int>{1, 3};
      *row("12:30") << ado << "TARIH"
                    << "12:30" << QString() << QString() << false << where.arg("([TARIH]  = {T})")
                    << QList<int>{3};
      *row("a date") << ado << "TARIH"
                     << "15.03.2024" << QString() << QString() << false
                     << where.arg(ado ? "({P} = {D})" : "([TARIH]  = {D})")
                     << (ado ? QList<int>{1, 4} : QList<int>{4});
      *row("MADI1 with both names") << ado << "MADI1"
                                    << "Ali" << QString() << QString() << true
                                    << where.arg("((([MADI1] LIKE '%Ali%') OR ([MADI2] LIKE "
                                                 "'%Ali%')))")
                                    << QList<int>{1, 2, 5};
      *row("MADI1 alone") << ado << "MADI1"
                          << "Ali" << QString() << QString() << false
                          << where.arg("([MADI1] LIKE 'Ali%')") << QList<int>{1};
      *row("lookup IN") << ado << "KODADI"
                        << "Bir" << QString() << QString() << false
                        << where.arg("((KOD IN (SELECT KOD FROM [KLASIKL] WHERE [ACIKLAMA] LIKE "
                                     "'Bir%')))")
                        << QList<int>{1, 3};
      *row("sort column") << ado << QString() << QString() << QString() << "SAYI" << false
                          << QStringLiteral("SELECT TOP 1000  * FROM [KLASIK] ORDER BY SAYI ")
                          << QList<int>{1, 4, 2, 3, 5};
      *row("eFilter with OR and an entry")
          << ado << "ADI"
          << "a"
          << "SAYI=1 OR SAYI=2" << QString() << false
          << where.arg("(SAYI=1 OR SAYI=2) AND ([ADI] LIKE 'a%')") << QList<int>{1};
    }
  }

  void selectText() {
    QFETCH(bool, ado);
    QFETCH(QString, field);
    QFETCH(QString, entry);
    QFETCH(QString, eFilter);
    QFETCH(QString, sortBy);
    QFETCH(bool, madiSetting);
    QFETCH(QString, select);
    QFETCH(QList<int>, ids);
    Env env;
    QVERIFY(env.open());
    // Ado reads the pair setting (default on), Dao the contains setting (default off).
    data::WriteConfig(QStringLiteral("Onburo"),
                      ado ? QStringLiteral("Listede Isim Ararken 1. ve 2. Kisi de Birlikte Ara")
                          : QStringLiteral("Listede Isim Ararken Icinde Benzerleri de de Goster"),
                      madiSetting ? QStringLiteral("1") : QStringLiteral("0"));
    // Only the Ado design file switches on the date filter. Without it, the Ado form would place
    // today's date in TARIH when it opens and add a condition the expected text does not have.
    QWidget *form = env.twin(ado, ado ? adoDateFilter : QString());
    TDDSet *list = listOf(form);
    list->setEFilter(eFilter);
    form->show();
    ClassicCore *core = coreOf(form);
    QVERIFY(list->active());
    // The sort is set by a title click before the entry is filled in, so the refresh below builds
    // both the ORDER BY and the WHERE at once.
    if (!sortBy.isEmpty())
      core->titleClick(core->DBG->columnByFieldName(sortBy));
    filterBy(core, field, entry);
    // filterBy may have failed on a missing edit. Stopping here avoids refreshing with a
    // half-built filter row.
    if (QTest::currentTestFailed())
      return;
    hostOf(form)->RefreshList();

    // A time alone is that time on day zero, as a server date-time literal on both engines.
    select.replace(QStringLiteral("{T}"), QStringLiteral("'12.30.1899 12:30'"));
    select.replace(QStringLiteral("{D}"), data::SqlDate(QDate(2024, 3, 15)));
    select.replace(QStringLiteral("{P}"),
                   data::SqlServerMode
                       ? QStringLiteral("CAST(CONVERT(NVARCHAR(10),[TARIH],126) AS DATETIME) ")
                       : QStringLiteral("CDate(Int([TARIH])) "));
    QCOMPARE(list->commandText(), select);
    // The form posts the SQL it ran to status panel 0, so the panel must show the same text as the
    // command.
    QCOMPARE(env.status(), select);
    QList<int> got;
    for (list->first(); !list->eof(); list->next())
      got << list->fieldByName(QStringLiteral("ID"))->asInteger();
    QCOMPARE(got, ids);
    delete form;
  }

  // A number column's entry: the grouped Turkish form reads as the number;
  // any other text is refused with a message on Enter and the list stays.
  void numberEntries_data() {
    QTest::addColumn<bool>("ado");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("condition"); // empty: refused
    QTest::addColumn<QList<int>>("ids");
    for (bool ado : {false, true}) {
      const char *twin = ado ? "Ado: " : "Dao: ";
      auto row = [&](const char *name) {
        return &QTest::newRow((QByteArray(twin) + name).constData());
      };
      *row("1.000") << ado << "SAYI"
                    << "1.000"
                    << "([SAYI]  = 1000)" << QList<int>{};
      *row("<1.250,00") << ado << "SAYI"
                        << "<1.250,00"
                        << "([SAYI]  < 1250)" << QList<int>{1, 2, 3, 4, 5};
      *row("-1.000,5") << ado << "TUTAR"
                       << ">-1.000,5"
                       << "([TUTAR]  > -1000.5)" << QList<int>{1, 2, 3, 4, 5};
      *row("float fraction") << ado << "TUTAR"
                             << ">=7,25"
                             << "([TUTAR]  >= 7.25)" << QList<int>{3, 5};
      // Entries that start with '1' go to the TUTAR column and the rest to SAYI. "1.0000" is
      // refused because its group after the dot has four digits instead of three.
      for (const char *text : {"x", "nan", "inf", "-inf", "1.2.3", "1.0000", "12abc"})
        *row(text) << ado << (text[0] == '1' ? "TUTAR" : "SAYI") << text << QString()
                   << QList<int>{};
    }
  }
  void numberEntries() {
    QFETCH(bool, ado);
    QFETCH(QString, field);
    QFETCH(QString, entry);
    QFETCH(QString, condition);
    QFETCH(QList<int>, ids);
    Env env;
    QVERIFY(env.open());
    QWidget *form = env.twin(ado, QString());
    TDDSet *list = listOf(form);
    form->show();
    ClassicCore *core = coreOf(form);
    // A list filtered on ADI is loaded first. A refused entry must then leave exactly this command
    // in place and the list still open.
    filterBy(core, QStringLiteral("ADI"), QStringLiteral("A")); // the list shown before
    QTest::keyClick(core->filterEdit(QStringLiteral("ADI")), Qt::Key_Return);
    const QString before = list->commandText();
    QVERIFY(before.contains(QLatin1String("LIKE 'A%'")));
    QLineEdit *edit = core->filterEdit(field);
    edit->setText(entry);
    // The refusal message is expected before Enter is pressed, because the scripted prompts fail
    // on any message that was not announced.
    if (condition.isEmpty())
      env.prompts.expectMessage(vcl::mrOk, QStringLiteral("Sayısal bir değer giriniz : ") + entry);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(env.prompts.verifyDone());
    if (condition.isEmpty()) {
      QCOMPARE(list->commandText(), before);
      QVERIFY(list->active());
      delete form;
      return;
    }
    // Once ADI is cleared, the remaining condition is only the number column's, so the command can
    // be compared as a whole.
    edit = core->filterEdit(QStringLiteral("ADI"));
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(list->commandText(),
             QStringLiteral("SELECT  * FROM [KLASIK] WHERE %1 ORDER BY ID ").arg(condition));
    QList<int> got;
    for (list->first(); !list->eof(); list->next())
      got << list->fieldByName(QStringLiteral("ID"))->asInteger();
    QCOMPARE(got, ids);
    delete form;
  }

  // The Ado form's date-part entry over the Jet spelling runs on the engine too.
  void jetDatePartRuns() {
    Env env;
    QVERIFY(env.open());
    // Runs the date-part expression from the Ado selectText rows directly. Two rows, 1 and 4, fall
    // on 15.03.2024.
    QSqlQuery q = env.fsdm->DB->exec(
        QStringLiteral("SELECT COUNT(*) FROM KLASIK WHERE CDate(Int([TARIH])) = ") +
        data::SqlDate(QDate(2024, 3, 15)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
  }

  void unchangedRefreshRunsNoSelect_data() {
    QTest::addColumn<bool>("ado");
    QTest::newRow("Ado") << true;
    QTest::newRow("Dao") << false;
  }
  void unchangedRefreshRunsNoSelect() {
    QFETCH(bool, ado);
    Env env;
    QVERIFY(env.open());
    QWidget *form = env.twin(ado);
    form->show();
    stdforms::ClassicHost *host = hostOf(form);
    TDDSet *list = listOf(form);
    int selects = 0;
    // Counts only list SELECTs on KLASIK and leaves the COUNT(*) queries of the counter out. The
    // connection is made to the form, so it ends when the form is deleted.
    connect(env.fsdm->DB, &db::Connection::willExecute, form, [&selects](const QString &sql) {
      if (sql.contains(QLatin1String("FROM [KLASIK]")) && !sql.contains(QLatin1String("COUNT(*)")))
        ++selects;
    });
    // The filter row and sort have not changed since show, so a refresh must not query the
    // database again.
    host->RefreshList();
    QCOMPARE(selects, 0);
    QVERIFY(list->active());
    // A closed list: the Ado form leaves it closed, the Dao form opens it.
    list->close();
    // Makes sure the command text is not empty before the refresh, so what is tested is how each
    // form handles a closed list and not a missing command.
    list->setCommandText(list->commandText().isEmpty() ? coreOf(form)->buildSelect()
                                                       : list->commandText());
    host->RefreshList();
    QCOMPARE(list->active(), !ado);
    QCOMPARE(selects, ado ? 0 : 1);
    delete form;
  }

  // ---- the counter ------------------------------------------------------------------

  void counterAtTheRowLimit_data() {
    QTest::addColumn<bool>("ado");
    QTest::newRow("Ado") << true;
    QTest::newRow("Dao") << false;
  }
  void counterAtTheRowLimit() {
    QFETCH(bool, ado);
    Env env;
    QVERIFY(env.open());
    // The limit equals the fixture's five rows, so the counter shows the "first 5" notice instead
    // of a total.
    data::ListRowLimit = QStringLiteral("5");
    QWidget *form = env.twin(ado);
    int counts = 0;
    connect(env.fsdm->DB, &db::Connection::willExecute, form, [&counts](const QString &sql) {
      if (sql.startsWith(QLatin1String("SELECT COUNT(*) FROM (")))
        ++counts;
    });
    form->show();
    ClassicCore *core = coreOf(form);
    QCOMPARE(core->LCount->text(),
             QString::fromUtf8("İlk 5 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    // Only the Dao form counts the rows through a COUNT(*) query when it opens, and the Ado form
    // never runs one.
    QVERIFY(ado ? counts == 0 : counts > 0);
    // "%" in a text column lifts the cut.
    env.exec(QStringLiteral("INSERT INTO KLASIK (ID,SAYI,ADI) VALUES (6,6,'alti')"));
    // A "%" entry in a text column removes the TOP limit. The row added just before brings the
    // table to six rows, which shows that the limit of five no longer applies.
    core->filterEdit(QStringLiteral("ADI"))->setText(QStringLiteral("%"));
    stdforms::ClassicHost *host = hostOf(form);
    host->RefreshList();
    QCOMPARE(listOf(form)->recordCount(), 6);
    QCOMPARE(core->LCount->text(), QString::fromUtf8("Toplam : 6 Kayıt"));
    delete form;
  }

  void countsReadWithThousands() {
    // With the Turkish format settings in use, "#,##0" groups thousands with a dot. The counter's
    // "131.072" below relies on this.
    QCOMPARE(vcl::FormatFloat(QStringLiteral("#,##0"), 123456), QStringLiteral("123.456"));
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"));
    auto *form = new TFKlasikDao;
    form->show();
    // The Dao counter counts through qCount: a list of six digits of rows.
    env.exec(QStringLiteral("CREATE TABLE SAYAC6 (N INT)"));
    env.exec(QStringLiteral("INSERT INTO SAYAC6 (N) VALUES (1)"));
    for (int i = 0; i < 17; ++i) // 2^17 = 131072 rows
      env.exec(QStringLiteral("INSERT INTO SAYAC6 (N) SELECT N FROM SAYAC6"));
    form->list->close();
    // A command that already has TOP is counted by the rows it returns, so the counter shows 10
    // even though the table holds 131072 rows.
    form->list->setCommandText(QStringLiteral("SELECT TOP 10  * FROM SAYAC6"));
    form->list->setETop(QString());
    env.fsdm->qCount->close();
    form->RecordNoShow();
    QCOMPARE(form->core()->LCount->text(), QString::fromUtf8("Toplam : 10 Kayıt"));
    // Without TOP, the count comes from COUNT(*) on the command. All 131072 rows have N=1, and the
    // count is shown grouped as 131.072.
    form->list->setCommandText(QStringLiteral("SELECT  * FROM SAYAC6 WHERE N=1"));
    form->RecordNoShow();
    QCOMPARE(form->core()->LCount->text(), QString::fromUtf8("Toplam : 131.072 Kayıt"));
    delete form;
  }

  // ---- tabs ----------------------------------------------------------------------------

  void tabs_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("tabCount");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("rows");
    // Each key=value line below the field line adds one tab after "&0 HEPSI". The caption is "&key
    // value", and any text after "::" is dropped from the condition.
    const QString head =
        QStringLiteral("[Ilk Formdaki Tab Ayarlari]\nTab de kullanilacak Alan=%1\n");
    // The keys 1 and 3 become tabs 1 and 2, so tab 2 is captioned "&3 5:: Beş Numara" and filters
    // SAYI=5, which is row 2 only.
    QTest::newRow("numeric with description")
        << head.arg("SAYI") + "1=ANKARA\n3=5:: Beş Numara\n"
        << 2 << 3 << QString::fromUtf8("&3 5:: Beş Numara") << "SAYI=5" << 1;
    QTest::newRow("text") << head.arg("ADI") + "2=ANKARA\n"
                          << 1 << 2 << "&2 ANKARA"
                          << "ADI='ANKARA'" << 1;
    QTest::newRow("HEPSI") << head.arg("ADI") + "2=ANKARA\n"
                           << 0 << 2 << "&0 HEPSI" << QString() << 5;
    // A date value is written into the condition as the engine's date literal. This leaves one
    // row, 4, which falls on 15.03.2024 at midnight.
    QTest::newRow("TARIH") << head.arg("TARIH") + "1=15.03.2024\n"
                           << 1 << 2 << "&1 15.03.2024"
                           << "TARIH={D}" << 1;
    QString many = head.arg("SAYI");
    // Keys 1 to 101 give 101 tabs together with HEPSI, which shows that the list of keys is not
    // cut short.
    for (int i = 1; i <= 101; ++i)
      many += QString::number(i) + "=" + QString::number(i) + ":: " + QString::number(i) + "\n";
    QTest::newRow("101 numbered keys") << many << 9 << 101 << "&9 9:: 9"
                                       << "SAYI=9" << 1;
    // An SQL line makes one tab from each value the query returns. KLASIKL gives A, B and C, so
    // tab 2 is B and its condition matches rows 2 and 5.
    QTest::newRow("SQL tabs") << head.arg("KOD") + "SQL=SELECT KOD FROM KLASIKL ORDER BY KOD\n"
                              << 2 << 4 << "&2 B"
                              << "KOD='B'" << 2;
    // When the tab query fails, no tab bar is shown and the list loads all five rows.
    QTest::newRow("failing SQL") << head.arg("KOD") + "SQL=SELECT NOPE FROM YOKTABLO\n"
                                 << -1 << 0 << QString() << QString() << 5;
  }
  void tabs() {
    QFETCH(QString, section);
    QFETCH(int, tab);
    QFETCH(int, tabCount);
    QFETCH(QString, caption);
    QFETCH(QString, condition);
    QFETCH(int, rows);
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"), section);
    auto *form = new TFKlasikDao;
    form->show();
    ClassicCore *core = form->core();
    QCOMPARE(core->TabG->isVisibleTo(form), tabCount > 0);
    QCOMPARE(core->TabG->count(), tabCount);
    if (tab >= 0) {
      QCOMPARE(core->TabG->tabText(0), QStringLiteral("&0 HEPSI"));
      QCOMPARE(core->TabG->tabText(tab), caption);
      // Tab 0 is already current when the form opens, so the test moves to tab 1 first. Otherwise
      // setting tab 0 would not change the index or run the tab's handler.
      core->TabG->setCurrentIndex(tab == 0 ? 1 : tab);
      core->TabG->setCurrentIndex(tab);
      condition.replace(QStringLiteral("{D}"), data::SqlDate(QDate(2024, 3, 15)));
      QCOMPARE(core->TabCondition, condition);
    }
    QCOMPARE(form->list->recordCount(), rows);
    // A tab lifts the row limit.
    QCOMPARE(form->list->commandText().contains(QLatin1String("TOP ")), condition.isEmpty());
    delete form;
  }

  void nonNumericTabValueIsRefused() {
    Env env;
    QVERIFY(env.open());
    // The value before "::" is put into a numeric condition, and since it is not a number, the
    // form rejects it with a message when the tab is chosen.
    env.design(QStringLiteral("FKlasikD"),
               QStringLiteral("[Ilk Formdaki Tab Ayarlari]\nTab de kullanilacak Alan=SAYI\n"
                              "1=5 OR 1=1:: hepsi\n"));
    auto *form = new TFKlasikDao;
    form->show();
    const QString before = form->list->commandText();
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("sayı değil"));
    form->core()->TabG->setCurrentIndex(1);
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(form->list->commandText(), before);
    QVERIFY(form->core()->TabCondition.isEmpty());
    delete form;
  }

  // ---- search ---------------------------------------------------------------------------

  void search_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");       // the record found; 0 none
    QTest::addColumn<bool>("refused"); // "Tarihi Lütfen Tam Giriniz !"
    QTest::newRow("partial, any case") << "ADI"
                                       << "ank" << 2 << false;
    QTest::newRow("date of 10") << "TARIH"
                                << "16.03.2024" << 2 << false;
    QTest::newRow("date of 5") << "TARIH"
                               << "16.03" << 0 << false;
    QTest::newRow("date of 7 is ignored") << "TARIH"
                                          << "16.03.2" << 0 << false;
    QTest::newRow("unreadable date") << "TARIH"
                                     << "99.99.2024" << 0 << true;
  }
  void search() {
    QFETCH(QString, first);
    QFETCH(QString, text);
    QFETCH(int, id);
    QFETCH(bool, refused);
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"));
    vcl::IniFile ini(env.tnm(QStringLiteral("FKlasikD")));
    // The [Alanlar] section is rewritten so that the field under test comes first, because the
    // search box searches the design's first column.
    ini.EraseSection(QStringLiteral("Alanlar"));
    ini.WriteString(QStringLiteral("Alanlar"), first, first + QStringLiteral(",80"));
    ini.WriteString(QStringLiteral("Alanlar"), QStringLiteral("ID"), QStringLiteral("No,40"));
    auto *form = new TFKlasikDao;
    form->show();
    ClassicCore *core = form->core();
    QCOMPARE(core->LBul->text(), first);
    QCOMPARE(core->BBul->text(), QStringLiteral("&Bul  ") + first);
    // The search starts from the last record, so the test can tell a search that moved from one
    // that left the cursor at recNo 5.
    form->list->last();
    {
      // Signals are blocked so that setting the text does not start a search while typing. Only
      // the explicit Bul() call searches.
      const QSignalBlocker block(core->EAra);
      core->EAra->setText(text);
    }
    if (refused)
      env.prompts.expectMessage(vcl::mrOk, QString::fromUtf8("Tarihi Lütfen Tam Giriniz !"));
    vcl::guarded([core] { core->Bul(); });
    QVERIFY(env.prompts.verifyDone());
    if (id > 0)
      QCOMPARE(form->list->fieldByName(QStringLiteral("ID"))->asInteger(), id);
    else
      QCOMPARE(form->list->recNo(), 5);
    QCOMPARE(core->DBG->isSelectedRecord(form->list->recNo()), id > 0);
    delete form;
  }

  void searchWhileTypingKeepsToItsLimits() {
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"));
    vcl::IniFile ini(env.tnm(QStringLiteral("FKlasikD")));
    ini.EraseSection(QStringLiteral("Alanlar"));
    ini.WriteString(QStringLiteral("Alanlar"), QStringLiteral("ADI"), QStringLiteral("Adı,80"));
    auto *form = new TFKlasikDao;
    form->show();
    ClassicCore *core = form->core();
    form->list->first();
    core->EAra->setText(QStringLiteral("izm"));
    // With five rows, below the default limit of 100, each change of the text searches at once and
    // lands on "izmir", record 5.
    QCOMPARE(form->list->recNo(), 5); // 5 rows, at most 100: searched while typing
    core->EAra->clear();
    // Clearing the text moves the cursor back to the first record.
    QCOMPARE(form->list->recNo(), 1);
    data::WriteConfig(QStringLiteral("Genel Tanimlar"),
                      QStringLiteral("NORMAL MOD da otomatik arama yapilacak maximum kayit sayisi"),
                      QStringLiteral("4"));
    core->EAra->setText(QStringLiteral("izm"));
    // The limit is now 4 and the list has five rows, so typing no longer searches and the cursor
    // stays on record 1.
    QCOMPARE(form->list->recNo(), 1); // more than 4 rows: only Enter searches
    QTest::keyClick(core->EAra, Qt::Key_Return);
    QCOMPARE(form->list->recNo(), 5);
    // Home and Down in the search box move the list cursor, to the first record and then one row
    // on.
    QTest::keyClick(core->EAra, Qt::Key_Home);
    QCOMPARE(form->list->recNo(), 1);
    QTest::keyClick(core->EAra, Qt::Key_Down);
    QCOMPARE(form->list->recNo(), 2);
    delete form;
  }

  // ---- the design file -------------------------------------------------------------------

  void firstShowWritesTheFileSecondReadsIt() {
    Env env;
    QVERIFY(env.open());
    auto *form = new TFKlasikDao;
    form->show();
    const QString path = env.tnm(QStringLiteral("FKlasikD"));
    // No design file was written before this show, so the form writes one itself from its fields.
    QVERIFY(QFile::exists(path));
    {
      vcl::IniFile ini(path);
      const QStringList keys = ini.ReadSection(QStringLiteral("Alanlar"));
      QCOMPARE(keys.first(), QStringLiteral("ID"));
      QVERIFY(keys.contains(QStringLiteral("KODADI")));
      QVERIFY(ini.ReadString(QStringLiteral("Alanlar"), QStringLiteral("SAYI"))
                  .startsWith(QStringLiteral("SAYI,")));
      QCOMPARE(ini.ReadSection(QStringLiteral("Zorunlu Alanlar")),
               QStringList{QStringLiteral("ID")});
      ini.EraseSection(QStringLiteral("Alanlar"));
      ini.WriteString(QStringLiteral("Alanlar"), QStringLiteral("ADI"),
                      QStringLiteral("Oda No,60"));
      // A value without a comma and width still makes a column. The checks below expect such a
      // column to have an empty title and a width of 30.
      ini.WriteString(QStringLiteral("Alanlar"), QStringLiteral("SAYI"), QStringLiteral("Oda No"));
    }
    delete form;
    form = new TFKlasikDao;
    form->show();
    grid::DBGrid *dbg = form->core()->DBG;
    QCOMPARE(dbg->columnCount(), 2);
    QCOMPARE(dbg->column(0)->title(), QStringLiteral("Oda No"));
    QCOMPARE(dbg->column(0)->width(), 60);
    QCOMPARE(dbg->column(1)->title(), QString());
    QCOMPARE(dbg->column(1)->width(), 30);
    // The keys read are written back with their defaults.
    vcl::IniFile ini(path);
    QCOMPARE(ini.ReadString(QStringLiteral("Genel"), QStringLiteral("Listeden Bilgi Girilemesin")),
             QStringLiteral("0"));
    QCOMPARE(ini.ReadString(QString::fromUtf8("Başlık"), QString::fromUtf8("Liste Başlığı")),
             QStringLiteral("Klasik Liste"));
    QCOMPARE(ini.ReadString(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif")),
             QStringLiteral("0"));
    QCOMPARE(ini.ReadString(QStringLiteral("Max"), QString::fromUtf8("Açılırken Max Kayıt")),
             QStringLiteral("1000"));
    QCOMPARE(ini.ReadString(QStringLiteral("Gorunum"),
                            QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)")),
             QStringLiteral("1"));
    QCOMPARE(form->core()->Panel1->text(), QStringLiteral("Klasik Liste"));
    delete form;
  }

  void fileNames_data() {
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("file");
    QTest::newRow("first 8 of the name") << "FKlasikDao"
                                         << "Klasik"
                                         << "FKlasikD";
    // A longer object name with the same first eight characters uses the same design file.
    QTest::newRow("shared by two names") << "FKlasikDzz"
                                         << "Klasik"
                                         << "FKlasikD";
    // FGeneric takes its design name from the first eight characters of its caption, "Telefon ",
    // including the trailing space.
    QTest::newRow("FGeneric uses the caption") << "FGeneric"
                                               << "Telefon Rehberi"
                                               << "Telefon ";
  }
  void fileNames() {
    QFETCH(QString, formName);
    QFETCH(QString, caption);
    QFETCH(QString, file);
    Env env;
    QVERIFY(env.open());
    env.design(file, QStringLiteral("[Max]\n") + QString::fromUtf8("Açılırken Max Kayıt") +
                         QStringLiteral("=3\n"));
    auto *form = new TFKlasikDao;
    form->setObjectName(formName);
    form->setWindowTitle(caption);
    form->show();
    QCOMPARE(form->core()->designName(), file);
    // The design file's row limit replaces the global limit, and only three of the five rows are
    // loaded.
    QCOMPARE(data::ListRowLimit, QStringLiteral("3"));
    QCOMPARE(form->list->recordCount(), 3);
    delete form;
  }

  void unsafeDesignNameGivesTheDefaults() {
    Env env;
    QVERIFY(env.open());
    auto *form = new TFKlasikDao;
    form->setObjectName(QStringLiteral("FGeneric"));
    // A caption holding a path separator and dots gives an empty design name. The form then runs
    // on default settings and reports the name as invalid in the status bar.
    form->setWindowTitle(QStringLiteral("../x"));
    form->show();
    QVERIFY(form->core()->designName().isEmpty());
    // Only the header date filter's file of the name itself is read.
    QCOMPARE(QDir(env.folder.filePath(QStringLiteral("Tnm"))).entryList(QDir::Files),
             QStringList{QStringLiteral("FGeneric.tnm")});
    QVERIFY(env.status().contains(QString::fromUtf8("geçersiz")));
    // With the defaults and no design file, all five rows are loaded under the limit of 1000.
    QCOMPARE(form->list->recordCount(), 5);
    delete form;
  }

  void missingFieldGetsThePlaceholder() {
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"));
    // The design file lists a field the dataset does not have, and it is added after the fixture's
    // columns.
    vcl::IniFile(env.tnm(QStringLiteral("FKlasikD")))
        .WriteString(QStringLiteral("Alanlar"), QStringLiteral("YOKALAN"),
                     QStringLiteral("Yok,50"));
    auto *form = new TFKlasikDao;
    form->show();
    QLineEdit *edit = form->core()->filterEdit(QStringLiteral("YOKALAN"));
    QVERIFY(edit);
    // The missing field's filter edit is disabled and coloured with MissingFieldColour, so a user
    // cannot filter on a column that does not exist.
    QVERIFY(!edit->isEnabled());
    QVERIFY(edit->styleSheet().contains(stdforms::MissingFieldColour.name()));
    // The placeholder takes the column's place after the other columns.
    grid::DBGrid *dbg = form->core()->DBG;
    const int last = dbg->columnCount() - 1;
    QCOMPARE(dbg->column(last)->fieldName(), QStringLiteral("YOKALAN"));
    QVERIFY(edit->x() > form->core()->filterEdit(QStringLiteral("MADI2"))->x());
    QVERIFY(env.status().contains(QStringLiteral("YOKALAN")));
    delete form;
  }

  // A field of the design file the list lacks has no column in the grid, so
  // the edits of the later columns stay over their own columns (where the
  // header draws them), and typing there filters that column.
  void missingFieldKeepsTheFilterRowOverItsColumns_data() {
    QTest::addColumn<bool>("ado");
    QTest::newRow("Dao") << false;
    QTest::newRow("Ado") << true;
  }
  void missingFieldKeepsTheFilterRowOverItsColumns() {
    QFETCH(bool, ado);
    Env env;
    QVERIFY(env.open());
    // YOKALAN sits between SAYI and TUTAR in the design, so the TUTAR and ADI edits would move one
    // place if the filter row counted it as a column.
    QWidget *form = env.twin(
        ado, QStringLiteral("[Alanlar]\nID=No,40\nSAYI=Sayı,50\nYOKALAN=Yok,60\nTUTAR=Tutar,70\n"
                            "ADI=Adı,80\n"));
    form->show();
    ClassicCore *core = coreOf(form);
    grid::DBGrid *dbg = core->DBG;
    QHeaderView *header = dbg->horizontalHeader();
    auto *model = qobject_cast<db::DatasetModel *>(dbg->model());
    QVERIFY(model);
    QVERIFY(!core->filterEdit(QStringLiteral("YOKALAN"))->isVisibleTo(form));
    for (const char *name : {"ID", "SAYI", "TUTAR", "ADI"}) {
      grid::DBGridColumn *column = dbg->columnByFieldName(QString::fromLatin1(name));
      // The grid column is mapped to its header section through the model, because the section
      // index can differ from the order of the design file.
      const int section = model->columnOf(column->field());
      const int drawnLeft =
          header->mapTo(dbg, QPoint(header->sectionViewportPosition(section), 0)).x();
      QLineEdit *edit = core->filterEdit(QString::fromLatin1(name));
      QVERIFY2(edit && edit->isVisibleTo(form), name);
      // Both points are mapped into form coordinates, so each visible edit must start exactly
      // where the header draws its column.
      QCOMPARE(edit->mapTo(form, QPoint()).x(), dbg->mapTo(form, QPoint(drawnLeft, 0)).x());
    }
    filterBy(core, QStringLiteral("ADI"), QStringLiteral("abc"));
    hostOf(form)->RefreshList();
    QVERIFY(listOf(form)->commandText().contains(QStringLiteral("([ADI] LIKE 'abc%')")));
    // "abc" on ADI matches rows 1 and 3, the same as in selectText.
    QCOMPARE(listOf(form)->recordCount(), 2);
    delete form;
  }

  void filterRowLinesUpWithTheColumns() {
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"));
    auto *form = new TFKlasikDao;
    form->show();
    ClassicCore *core = form->core();
    for (int i = 0; i < core->DBG->columnCount(); ++i) {
      QLineEdit *edit = core->filterEdit(core->DBG->column(i)->fieldName());
      QVERIFY(edit);
      QCOMPARE(edit->x(), core->DBG->columnLeft(i));
      // Each edit is one pixel wider than its column, so neighbouring edits overlap by the grid
      // line between them.
      QCOMPARE(edit->width(), core->DBG->column(i)->width() + 1);
    }
    // Only data and lookup columns filter.
    QVERIFY(!core->filterEdit(QStringLiteral("CIFT"))->isEnabled());
    QVERIFY(core->filterEdit(QStringLiteral("KODADI"))->isEnabled());
    // Lookup and calculated columns get their own colours. The lookup column can be filtered
    // through its subquery, but the calculated column cannot.
    QCOMPARE(core->DBG->columnByFieldName(QStringLiteral("KODADI"))->color(),
             stdforms::LookupColour);
    QCOMPARE(core->DBG->columnByFieldName(QStringLiteral("CIFT"))->color(),
             stdforms::CalculatedColour);
    delete form;
  }

  void adoDateFilterStartsOnToday() {
    Env env;
    QVERIFY(env.open());
    // Only row 3 is set to today, so opening with today's date in the filter shows exactly one
    // row.
    env.exec(QStringLiteral("UPDATE KLASIK SET TARIH=") + data::SqlDate(QDate::currentDate()) +
             QStringLiteral(" WHERE ID=3"));
    env.design(QStringLiteral("FKlasikA"), adoDateFilter);
    auto *form = new TFKlasikAdo;
    form->show();
    ClassicCore *core = form->core();
    QCOMPARE(core->filterEdit(QStringLiteral("TARIH"))->text(),
             vcl::DateToStr(QDate::currentDate()));
    QVERIFY(core->filterDatePicker(QStringLiteral("TARIH")));
    QVERIFY(core->cbTarihFiltreVar->isVisibleTo(form));
    QCOMPARE(form->tDBG->recordCount(), 1);
    QCOMPARE(form->tDBG->fieldByName(QStringLiteral("ID"))->asInteger(), 3);
    // The Boolean column shows Evet/Hayır; the date column edits through a mask.
    QCOMPARE(form->tDBG->fieldByName(QStringLiteral("AKTIF"))->displayText(),
             QStringLiteral("Evet"));
    QCOMPARE(form->tDBG->fieldByName(QStringLiteral("TARIH"))->editMask(),
             QStringLiteral("!99/99/0000;1;_"));
    // A day picked in the picker's calendar is listed at once, no Enter in the edit.
    if (!core->cbTarihFiltreVar->isChecked())
      core->cbTarihFiltreVar->click();
    QCalendarWidget *calendar = core->filterDatePicker(QStringLiteral("TARIH"))->calendarWidget();
    calendar->setSelectedDate(QDate(2024, 3, 15));
    auto *days = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(days);
    // Return in the calendar's day view confirms the selected date. The form then copies it into
    // the edit and refreshes, and by date part rows 1 and 4 fall on 15.03.2024.
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(core->filterEdit(QStringLiteral("TARIH"))->text(),
             vcl::DateToStr(QDate(2024, 3, 15)));
    QList<int> ids;
    for (form->tDBG->first(); !form->tDBG->eof(); form->tDBG->next())
      ids << form->tDBG->fieldByName(QStringLiteral("ID"))->asInteger();
    QCOMPARE(ids, (QList<int>{1, 4}));
    delete form;
  }

  void daoHeaderDateFilter() {
    Env env;
    QVERIFY(env.open());
    // Two rows are set to today's date. The Dao header filter compares the whole TARIH value with
    // the date literal, so both of them match.
    env.exec(QStringLiteral("UPDATE KLASIK SET TARIH=") + data::SqlDate(QDate::currentDate()) +
             QStringLiteral(" WHERE ID IN (2,4)"));
    env.design(QStringLiteral("FKlasikD"), QStringLiteral("[Genel]\nTarih Filitresi Aktif=1\n"));
    auto *form = new TFKlasikDao;
    form->show();
    ClassicCore *core = form->core();
    QCOMPARE(form->list->commandText(), QStringLiteral("SELECT  * FROM [KLASIK] WHERE  TARIH = ") +
                                            data::SqlDate(QDate::currentDate()) +
                                            QStringLiteral(" ORDER BY ID "));
    QCOMPARE(form->list->recordCount(), 2);
    QVERIFY(core->pnlTarihFilter->isVisibleTo(form));
    QVERIFY(core->cbTarihFilter->isChecked());
    // Unchecking the header filter removes the date condition and brings back the TOP limit, and
    // all five rows load.
    core->cbTarihFilter->click(); // off: every row, cut at the limit again
    QCOMPARE(form->list->recordCount(), 5);
    QVERIFY(form->list->commandText().startsWith(QStringLiteral("SELECT TOP 1000 ")));
    delete form;
  }

  void readOnlyListAndRecordGridKeys() {
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"),
               QStringLiteral("[Genel]\nListeden Bilgi Girilemesin=1\n"));
    auto *form = new TFKlasikDao;
    // A record page of its own with a one-column record grid.
    auto *records = new TDDSet(form);
    records->setETableName(QStringLiteral("KLASIKL"));
    records->setEColumns(QStringLiteral("KOD"));
    auto *recordSource = new db::DataSource(records, form);
    // A named control on Panel3 gives the record page content, so TSR is kept.
    auto *own = new QLineEdit(form->core()->Panel3);
    own->setObjectName(QStringLiteral("EKOD"));
    form->core()->RDBD->setDataSource(recordSource);
    form->show();
    QVERIFY(form->core()->DBG->readOnly());
    vcl::IniFile ini(env.tnm(QStringLiteral("FKlasikD")));
    QCOMPARE(ini.ReadSection(QStringLiteral("Record Form Detay Alanlar")),
             QStringList{QStringLiteral("KOD")});
    // The only record-grid column is expected to be the edit-button column, and no column is set
    // to drop down on its own.
    QCOMPARE(form->core()->EditButtonColumn, QStringLiteral("KOD"));
    QCOMPARE(form->core()->AutoDropColumn, QString());
    QVERIFY(form->core()->TSR);
    QVERIFY(!records->active()); // closed again: the form opened it
    delete form;
  }

  // ---- opening ---------------------------------------------------------------------------

  void droppedConnectionReconnects() {
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikA"));
    auto *form = new TFKlasikAdo;
    // The first RefreshList throws. The form still ends up with an open list of five rows, a
    // maroon Panel1 and a status message about the connection being reopened.
    form->connectionFailures = 1;
    form->show();
    QVERIFY(form->tDBG->active());
    QCOMPARE(form->tDBG->recordCount(), 5);
    QCOMPARE(form->core()->panel1Colour(), stdforms::Maroon);
    QCOMPARE(env.status(), QString::fromUtf8("Bağlantı Açılıp Kapatıldı"));
    delete form;
  }

  void missingColumnIsRepairedOnYes() {
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikA"));
    auto *form = new TFKlasikAdo;
    // A field the KLASIK table lacks is added before show. The form asks whether to repair the
    // table, and answering Yes adds the column to the table.
    form->tDBG->addField(QStringLiteral("YENIALAN"), db::FieldType::String, 20);
    env.prompts.expectMessage(vcl::mrYes, QString::fromUtf8("Versiyon Düzeltilsin"));
    form->show();
    QVERIFY(env.prompts.verifyDone());
    bool found = false;
    // The column name is compared without regard to case, because the engine may report it in a
    // different case.
    for (const auto &c : env.fsdm->DB->columns(QStringLiteral("KLASIK")))
      found = found || c.name.compare(QLatin1String("YENIALAN"), Qt::CaseInsensitive) == 0;
    QVERIFY(found);
    delete form;
  }

  void pagesWithoutContentAreDropped() {
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"));
    auto *form = new TFKlasikDao;
    form->show();
    ClassicCore *core = form->core();
    // With no record controls and no detail data source, neither extra page is created, so there
    // is one page.
    QVERIFY(!core->TSR);
    QVERIFY(!core->TSD);
    QCOMPARE(core->PC->count(), 1);
    // RecordShow must not switch pages when there is no record page.
    core->RecordShow(); // no record page: the list keeps the focus
    QCOMPARE(core->PC->currentIndex(), 0);
    delete form;
  }

  void listOpenBeforeShowStaysOpen_data() {
    QTest::addColumn<bool>("ado");
    QTest::addColumn<bool>("openBefore");
    QTest::newRow("Ado, opened by the caller") << true << true;
    QTest::newRow("Ado, opened by the form") << true << false;
    QTest::newRow("Dao, opened by the caller") << false << true;
    QTest::newRow("Dao, opened by the form") << false << false;
  }
  void listOpenBeforeShowStaysOpen() {
    QFETCH(bool, ado);
    QFETCH(bool, openBefore);
    Env env;
    QVERIFY(env.open());
    QWidget *form = env.twin(ado);
    QPointer<TDDSet> list = listOf(form);
    if (openBefore)
      list->open();
    form->show();
    QVERIFY(list->active());
    // ListWasOpen records whether the caller opened the list. Closing the form closes the list
    // only when the form opened it itself.
    QCOMPARE(coreOf(form)->ListWasOpen, openBefore);
    form->close();
    QCOMPARE(list->active(), openBefore);
    delete form;
  }

  void openModes_data() {
    QTest::addColumn<bool>("ado");
    QTest::addColumn<int>("mode");
    for (bool ado : {true, false})
      for (int mode : {0, 1, 2})
        QTest::newRow(qPrintable(QStringLiteral("%1 mode %2").arg(ado ? "Ado" : "Dao").arg(mode)))
            << ado << mode;
  }
  void openModes() {
    QFETCH(bool, ado);
    QFETCH(int, mode);
    Env env;
    QVERIFY(env.open());
    QWidget *form =
        env.twin(ado, QString::fromUtf8("[Başlık]\nListe Başlığı=Liste\nKart Başlığı=Kart\n"
                                        "Detay Başlığı=Detay :ADI sonu\n"));
    ClassicCore *core = coreOf(form);
    // Record controls and a detail grid over KLASIKL.
    auto *own = new QLineEdit(core->Panel3);
    own->setObjectName(QStringLiteral("EADI"));
    auto *detail = new TDDSet(form);
    detail->setETableName(QStringLiteral("KLASIKL"));
    core->DBD->setDataSource(new db::DataSource(detail, form));
    // OpenMode picks the starting page: 0 the list, 1 the record and 2 the detail. Each mode shows
    // its own title from the [Başlık] section.
    data::StdProtocolOf(form)->OpenMode = mode;
    form->show();
    QCOMPARE(core->PC->currentIndex(), mode);
    const QStringList titles = {QStringLiteral("Liste"), QStringLiteral("Kart"),
                                QStringLiteral("Detay abcde sonu")};
    QCOMPARE(core->Panel1->text(), titles[mode]);
    // The Ado form opens the detail dataset in mode 2, the Dao form leaves it.
    QCOMPARE(detail->active(), ado && mode == 2);
    // Pages are changed through the buttons, so the page control's tab bar stays hidden.
    QCOMPARE(core->PC->tabBar()->isVisible(), false);
    // Page changes open and close the detail dataset.
    core->BtnDetayClick(core->BtnDetay);
    QVERIFY(detail->active());
    QCOMPARE(core->Panel1->text(), QStringLiteral("Detay abcde sonu"));
    core->PC->setCurrentIndex(0);
    QVERIFY(!detail->active());
    QCOMPARE(core->Panel1->text(), QStringLiteral("Liste"));
    delete form;
  }

  void detailBalance_data() {
    QTest::addColumn<bool>("credit");
    QTest::newRow("debit and credit") << true;
    QTest::newRow("debit only") << false;
  }
  void detailBalance() {
    QFETCH(bool, credit);
    Env env;
    QVERIFY(env.open());
    // The balance is computed from the debit column alone when the detail table has no credit
    // column.
    env.exec(credit ? QStringLiteral("CREATE TABLE HAREKET (ID INT, BORC FLOAT, ALACAK FLOAT)")
                    : QStringLiteral("CREATE TABLE HAREKET (ID INT, BORC FLOAT)"));
    env.exec(credit ? QStringLiteral("INSERT INTO HAREKET (ID,BORC,ALACAK) VALUES (1,1500.5,200)")
                    : QStringLiteral("INSERT INTO HAREKET (ID,BORC) VALUES (1,1500.5)"));
    auto *form = static_cast<TFKlasikAdo *>(env.twin(true));
    auto *detail = new TDDSet(form);
    detail->setETableName(QStringLiteral("HAREKET"));
    form->core()->DBD->setDataSource(new db::DataSource(detail, form));
    form->show();
    form->BtnDetayClick(form->core()->BtnDetay);
    QVERIFY(detail->active());
    QCOMPARE(form->core()->DBakiye->text(),
             credit ? env.fsdm->DebitCreditBalance(detail, QStringLiteral("BORC"),
                                                   QStringLiteral("ALACAK"))
                    : QStringLiteral("Bakiye : 1.500,50"));
    delete form;
  }

  void toolbarsSpreadTheirButtons() {
    Env env;
    QVERIFY(env.open());
    auto *form = static_cast<TFKlasikDao *>(env.twin(false));
    form->show();
    ClassicCore *core = form->core();
    core->Panel4->resize(800, core->Panel4->height());
    // The resize handler is called directly after the width is set, so the layout does not wait
    // for a resize event.
    core->Panel4Resize();
    // Each button is centred in its own 80-pixel slot. For a 60-pixel button, button 3 starts at
    // 3*80+10 = 250.
    const int slot = 80;
    const QList<QPushButton *> order = {
        core->NewRec,   core->EditRec,  core->DeleteRec, core->SelectRec,    core->CloneRec,
        core->PrintRec, core->BtnDetay, core->Report,    core->btnFilitrele, core->BtnPost};
    for (int i = 0; i < order.size(); ++i)
      QCOMPARE(order[i]->x(), i * slot + (slot - core->NewRec->width()) / 2);
    delete form;
  }

  void selectModeChoosesTheRecord() {
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"));
    auto *form = new TFKlasikDao;
    form->SelectMode = true;
    // The checks run inside the modal loop that exec starts, and they end it by choosing a record.
    testsupport::whenModal([](QWidget *w) {
      auto *dao = qobject_cast<TFKlasikDao *>(w);
      QVERIFY(dao);
      QVERIFY(dao->core()->SelectRec->isDefault());
      // With text in a filter edit the select button filters.
      QLineEdit *edit = dao->core()->filterEdit(QStringLiteral("ADI"));
      QApplication::setActiveWindow(dao);
      edit->setFocus();
      edit->setText(QStringLiteral("ank"));
      // With the focus in a filter edit that holds text, the select button filters. "ank" leaves
      // only ANKARA, row 2.
      dao->core()->SelectRec->click();
      QCOMPARE(dao->list->recordCount(), 1);
      dao->core()->DBG->setFocus();
      // With the grid focused, the same button chooses the current record. exec then returns
      // mrRecordChosen, and the chosen key is row 2's ID.
      dao->core()->SelectRec->click();
    });
    QCOMPARE(form->exec(), int(vcl::mrRecordChosen));
    QVERIFY(form->Selected);
    QVERIFY(!form->SelectMode);
    QCOMPARE(data::ChosenKey, QStringLiteral("2"));
    delete form;
  }

  // ---- rights ------------------------------------------------------------------------------

  void rights_data() {
    QTest::addColumn<bool>("rightsOn");
    QTest::addColumn<bool>("row");
    QTest::newRow("a USERD row") << true << true;
    QTest::newRow("the level fallback") << true << false;
    QTest::newRow("rights off") << false << false;
  }
  void rights() {
    QFETCH(bool, rightsOn);
    QFETCH(bool, row);
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikA"));
    env.fsdm->UserGroup = QStringLiteral("G1");
    data::UserLevel = 2;
    if (row) {
      env.exec(
          QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,"
                         "YAZDIR,RAPOR,DETAY) VALUES ('G1','Klasik Liste',1,0,1,1,0,0,0,0,1)"));
      // Rights are read from USERD for the group G1 and the form's caption. A second row, whose
      // form name has " MENU" added, sets the menu items in order.
      env.exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,"
                              "YAZDIR,RAPOR,DETAY) VALUES ('G1','Klasik Liste MENU',1,0,0,0,0,0,0,"
                              "1,0)"));
    }
    data::RightsOn = rightsOn;
    auto *form = new TFKlasikAdo;
    ClassicCore *core = form->core();
    // Eleven menu items are more than the nine flags of the MENU row, so the items past the flags
    // can be checked too.
    for (int i = 0; i < 11; ++i)
      core->StdMenu->addAction(QStringLiteral("Menü %1").arg(i));
    form->show();
    // The global is turned off again right after show, so a failure below cannot leave rights on
    // for the tests that follow.
    data::RightsOn = false;
    const QList<QAction *> items = core->StdMenu->actions();
    if (!rightsOn) {
      for (QAction *a : items)
        QVERIFY(a->isEnabled());
      QVERIFY(core->DeleteRec->isEnabled());
      QVERIFY(!env.status().startsWith(QStringLiteral("User : ")));
      delete form;
      return;
    }
    if (row) {
      QVERIFY(!core->NewRec->isEnabled());
      QVERIFY(core->EditRec->isEnabled());
      QVERIFY(core->DeleteRec->isEnabled());
      QVERIFY(core->BtnDetay->isEnabled());
      QVERIFY(!core->DBG->readOnly());
      for (int i = 0; i < items.size(); ++i)
        QCOMPARE(items[i]->isEnabled(), i == 0 || i == 7 || i >= 9);
    } else {
      // Level 2: add and the others above 1, edit above 2, delete above 3.
      QVERIFY(core->NewRec->isEnabled());
      QVERIFY(!core->EditRec->isEnabled());
      QVERIFY(!core->DeleteRec->isEnabled());
      // When editing is not allowed, the grid is made read-only.
      QVERIFY(core->DBG->readOnly());
      for (QAction *a : items)
        QVERIFY(a->isEnabled());
    }
    delete form;
  }

  // ---- the generated record page --------------------------------------------------------------

  void rfOlusturBuildsSixRows() {
    Env env;
    QVERIFY(env.open());
    env.exec(QStringLiteral("CREATE TABLE ONIKI (A1 INT, A2 NVARCHAR(10), A3 NVARCHAR(10), "
                            "A4 NVARCHAR(10), A5 NVARCHAR(10), A6 NVARCHAR(10), A7 NVARCHAR(10), "
                            "A8 NVARCHAR(10), A9 NVARCHAR(10), A10 NVARCHAR(10), A11 BIT, "
                            "A12 NVARCHAR(10))"));
    auto *form = new TFKlasikAdo;
    form->tDBG->close();
    // Fields are removed from the last to the first, so removing one does not shift the index of
    // those still to be removed.
    for (int i = form->tDBG->fieldCount() - 1; i >= 0; --i)
      form->tDBG->removeField(form->tDBG->field(i));
    form->tDBG->setETableName(QStringLiteral("ONIKI"));
    form->tDBG->setEOrder(QString());
    form->tDBG->open();
    // Builds the record page from the ONIKI fields alone, with one label and one editor per field.
    form->RFOlustur();
    QScrollArea *scb = form->core()->SCB;
    QVERIFY(!scb->isHidden());
    QList<int> tops;
    for (int i = 1; i <= 12; ++i) {
      auto *label = scb->widget()->findChild<QLabel *>(QStringLiteral("LA%1").arg(i));
      QVERIFY(label);
      // The twelve labels fall on six distinct rows, 25 pixels apart and two labels to a row. The
      // label's y is the row's top plus 3.
      if (!tops.contains(label->y() - 3))
        tops << label->y() - 3;
    }
    QCOMPARE(tops, (QList<int>{125, 150, 175, 200, 225, 250}));
    // The BIT column A11 gets a check box instead of a line edit.
    QVERIFY(scb->widget()->findChild<QCheckBox *>(QStringLiteral("EA11")));
    delete form;
  }

  // ---- the extra filter ------------------------------------------------------------------------

  void extraFilter() {
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikA"));
    data::WriteConfig(QStringLiteral("Sistem"), QString::fromUtf8("Ek Filitre Şifresi"),
                      QStringLiteral("gizli"));
    auto *form = new TFKlasikAdo;
    form->show();
    ClassicCore *core = form->core();
    env.prompts.expectPassword(QStringLiteral("gizli"));
    // Input with a second statement is refused before anything runs. The COUNT(*) below confirms
    // that no row was deleted.
    env.prompts.expectInput(QStringLiteral("1=1; DELETE FROM KLASIK"),
                            QStringLiteral("Ek Filitre"));
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("tek bir koşul"));
    core->SBEkFilitre->click();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM KLASIK")).toInt(), 5);
    QVERIFY(core->ExtraFilter.isEmpty());
    env.prompts.expectPassword(QStringLiteral("gizli"));
    env.prompts.expectInput(QStringLiteral("SAYI > 4"), QStringLiteral("Ek Filitre"));
    core->SBEkFilitre->click();
    QVERIFY(env.prompts.verifyDone());
    // The extra filter is wrapped in parentheses and kept in the WHERE along with the TOP limit.
    // SAYI > 4 leaves rows 2, 3 and 5.
    QCOMPARE(form->tDBG->commandText(),
             QStringLiteral("SELECT TOP 1000  * FROM [KLASIK] WHERE (SAYI > 4) ORDER BY ID "));
    QCOMPARE(form->tDBG->recordCount(), 3);
    QVERIFY(core->EkFilitre->isVisibleTo(form));
    // A wrong password changes nothing.
    env.prompts.expectPassword(QStringLiteral("yanlis"));
    // A wrong password only shows a message and leaves the active extra filter as it was.
    env.prompts.expectMessage(vcl::mrOk);
    core->SBEkFilitre->click();
    QVERIFY(env.prompts.verifyDone());
    QCOMPARE(core->ExtraFilter, QStringLiteral("SAYI > 4"));
    delete form;
  }

  // ---- table forms of the call module ---------------------------------------------------------

  void tableForms_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("ICHAT") << "ICHAT"
                           << "KODU";
    QTest::newRow("EXTRATEL") << "EXTRATEL"
                              << "TELNO";
  }
  void tableForms() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    Env env;
    QVERIFY(env.open());
    // The TFDM is parented to the application object, so the table form finds it by name.
    TFDM fdm(QCoreApplication::instance()); // found by its name, as the program's
    for (int i = 1; i <= 3; ++i)
      env.exec(
          QStringLiteral("INSERT INTO %1 (%2,CARPAN) VALUES ('10%3',%3)").arg(name, key).arg(i));
    // The design name is "F" plus the table name, cut to eight characters. EXTRATEL becomes
    // "FEXTRATE".
    env.design((QStringLiteral("F") + name).left(8),
               QStringLiteral("[Alanlar]\n%1=Numara,80\nCARPAN=Çarpan,60\n"
                              "[Ilk Formdaki Tab Ayarlari]\nTab de kullanilacak Alan=CARPAN\n"
                              "1=2:: iki\n")
                   .arg(key));
    bool seen = false;
    testsupport::whenModal([&](QWidget *w) {
      auto *dao = qobject_cast<stdforms::TFStdDao *>(w);
      QVERIFY(dao);
      seen = true;
      ClassicCore *core = dao->core();
      TDDSet *list = data::ListDataSetOf(dao);
      QCOMPARE(list->recordCount(), 3);
      QCOMPARE(core->DBG->columnCount(), 2);
      QCOMPARE(core->DBG->column(0)->title(), QStringLiteral("Numara"));
      QCOMPARE(core->LCount->text(), QString::fromUtf8("Toplam : 3 Kayıt"));
      QCOMPARE(core->TabG->count(), 2);
      // The tab "1=2" filters CARPAN=2, and of the three inserted rows (CARPAN 1, 2, 3) only one
      // matches.
      core->TabG->setCurrentIndex(1);
      QCOMPARE(list->recordCount(), 1);
      core->TabG->setCurrentIndex(0);
      core->filterEdit(key)->setText(QStringLiteral("102"));
      core->btnFilitrele->click();
      QCOMPARE(list->recordCount(), 1);
      core->filterEdit(key)->clear();
      // Column 1 is CARPAN in this design, so clicking its title sorts the command by CARPAN.
      core->titleClick(core->DBG->column(1));
      QVERIFY(list->commandText().endsWith(QStringLiteral(" ORDER BY CARPAN ")));
      core->EAra->setText(QStringLiteral("103"));
      QCOMPARE(list->fieldByName(key)->asString(), QStringLiteral("103"));
      if (const QByteArray dir = qgetenv("SANTRAL_SHOT_DIR"); !dir.isEmpty() && name == "ICHAT") {
        list->first();
        dao->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/ichat.png"));
      }
    });
    // The modal checks end by closing the form without a choice, so OpenTableForm returns
    // mrCancel.
    QCOMPARE(data::OpenTableForm(name), int(vcl::mrCancel));
    QVERIFY(seen);
  }

  // A screenshot of the Dao form over the fixture, for a look under Xvfb.
  void screenshot() {
    const QByteArray dir = qgetenv("SANTRAL_SHOT_DIR");
    // The test only saves images and checks nothing, so it is skipped unless SANTRAL_SHOT_DIR is
    // set.
    if (dir.isEmpty())
      QSKIP("SANTRAL_SHOT_DIR is not set");
    Env env;
    QVERIFY(env.open());
    env.design(QStringLiteral("FKlasikD"),
               QStringLiteral("[Ilk Formdaki Tab Ayarlari]\nTab de kullanilacak Alan=KOD\n"
                              "1=A\n2=B\n3=C\n"));
    auto *form = new TFKlasikDao;
    form->lookup->open();
    form->show();
    form->core()->titleClick(form->core()->DBG->columnByFieldName(QStringLiteral("SAYI")));
    form->core()->filterEdit(QStringLiteral("ADI"))->setText(QStringLiteral("a"));
    // The wait lets the filter row and the grid finish drawing before the grab.
    QTest::qWait(200);
    form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/klasikdao.png"));
    auto *ado = new TFKlasikAdo;
    // The Ado design file is written after the form is constructed but before show, and the form
    // reads it only when shown.
    env.design(QStringLiteral("FKlasikA"), adoDateFilter);
    ado->show();
    ado->core()->filterEdit(QStringLiteral("TARIH"))->clear();
    ado->RefreshList();
    QTest::qWait(200);
    ado->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/klasikado.png"));
    delete ado;
    delete form;
  }
};

QTEST_MAIN(TestClassicForms)
#include "tst_classicforms.moc"
// The fixture's moc output, here rather than in a unit of its own.
#include "moc_classicfixture.cpp"
