// What a user types that the program must not take as it stands, on the
// running program: a day that does not exist in the call list's date box, a
// text longer than its column in the phone book, and a filter text longer
// than the settings table's window is wide; files saved where no program
// opens them. Also Qt's own texts in Turkish.

#include "StdForms/admin/adminforms.h"
#include "callforms/fgorusme.h"
#include "callforms/frehber.h"
#include "callforms/recordeditors.h"
#include "data/services/config.h"
#include "data/services/programdate.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
#include "platform/db/field.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/grid/gridview.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/paths.h"
#include "reports/excelexport.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/screens.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTabBar>

using callforms::TFGorusme;
using calllisttest::CallProgram;

namespace {

// The days of the calls the list shows.
QSet<QDate> listedDays(TFGorusme *form) {
  QSet<QDate> out;
  TDDSet *list = form->tSantral3;
  const int index = list->fieldByName("TARIH")->index();
  for (int row = 0; row < list->recordCount(); ++row)
    out.insert(testsupport::dateTimeOf(list->valueAt(row, index)).date());
  return out;
}

// A text typed over the whole box, as a user selects it and types.
void typeOver(QLineEdit *edit, const QString &digits) {
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  edit->home(false);
  QTest::keyClicks(edit, digits);
}

// The form the action opens modally; check runs while it shows, then it closes.
template <typename Form> bool whileOpen(QAction *action, const std::function<void(Form *)> &check) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
    if (!form)
      return;
    seen = true;
    check(form);
    form->close();
  });
  action->trigger();
  return seen;
}

} // namespace

class TestEntryLimits : public QObject {
  Q_OBJECT

private slots:
  void badDayIsRefusedOnce_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  // The box refuses a day that does not exist once, keeps the focus and
  // shows the day listed again; Tab then goes on without a second message.
  void badDayIsRefusedOnce() {
    QFETCH(int, engine);
    CALL_PROGRAM(p, engine);
    vcl::ScriptedResponder prompts; // any prompt not expected fails the test
    p.start();
    FSDM->UserCode = "S";
    data::UserLevel = 7;
    const QDate today = data::ProgramDate(), earlier = today.addDays(-2);
    for (const QDate &day : {today, today, earlier})
      p.exec("INSERT INTO SANTRAL (TARIH,SAAT,ICHAT,ARANANNO,SURE,KONTUR,FIYAT,AKTARILDI) "
             "VALUES (" +
             data::SqlDate(day) + "," + data::SqlDate(day) + ",'101','0212','00:01:00',1,1,0)");
    auto callsOf = [&p](const QDate &day) {
      return p.count("SELECT COUNT(*) FROM SANTRAL WHERE TARIH = " + data::SqlDate(day));
    };
    QVERIFY(callsOf(today) >= 2);

    const bool opened =
        whileOpen<TFGorusme>(p.window->findChild<QAction *>("Grmeler1"), [&](TFGorusme *form) {
          form->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(form));
          stdforms::DateBox *box = form->ETarih;
          box->setFocus(Qt::MouseFocusReason);
          QTRY_VERIFY(box->hasFocus());
          QCOMPARE(form->tSantral3->recordCount(), callsOf(today));

          // Texts that are no day: each refused once, the day listed shown again.
          struct Case {
            const char *typed, *shown, *message;
          };
          for (const Case &c :
               {Case{"31022026", "31.02.2026", "'31.02.2026' geçerli bir tarih değil"},
                Case{"29022025", "29.02.2025", "'29.02.2025' geçerli bir tarih değil"},
                Case{"1213", "12.13.", "'12.13.' geçerli bir tarih değil"},
                Case{"", "..", "Tarih boş bırakılamaz"}}) {
            typeOver(box, QString::fromLatin1(c.typed));
            QCOMPARE(box->text(), QString::fromLatin1(c.shown));
            prompts.expectMessage(vcl::mrOk, QString::fromUtf8(c.message));
            QTest::keyClick(box, Qt::Key_Tab);
            QTRY_COMPARE(prompts.remaining(), 0);
            QVERIFY(prompts.verifyDone());
            QVERIFY(prompts.requests().last().text.contains(vcl::DateToStr(today)));
            QTRY_VERIFY2(box->hasFocus(), c.typed);
            QCOMPARE(box->text(), vcl::DateToStr(today));
            QCOMPARE(listedDays(form), QSet<QDate>{today});
            QCOMPARE(form->tSantral3->recordCount(), callsOf(today));
          }
          saveScreen(form, "calllist-date-restored");

          // Esc while typing puts the day back without a message.
          typeOver(box, "3102");
          QTest::keyClick(box, Qt::Key_Escape);
          QCOMPARE(box->text(), vcl::DateToStr(today));
          QVERIFY(box->hasFocus());

          // Leaving with the day shown goes on at once, no second message.
          QTest::keyClick(box, Qt::Key_Tab);
          QTRY_VERIFY(form->EIcHat->hasFocus());
          QTest::qWait(50);
          QCOMPARE(prompts.requests().size(), 4);

          // A real day typed is listed.
          box->setFocus(Qt::MouseFocusReason);
          QTRY_VERIFY(box->hasFocus());
          typeOver(box, earlier.toString("ddMMyyyy"));
          QTest::keyClick(box, Qt::Key_Tab);
          QTRY_VERIFY(form->EIcHat->hasFocus());
          QCOMPARE(box->text(), vcl::DateToStr(earlier));
          QCOMPARE(listedDays(form), QSet<QDate>{earlier});
          QCOMPARE(form->tSantral3->recordCount(), callsOf(earlier));
          // A tab change lists the same day.
          form->core()->TabG->setCurrentIndex(2);
          QCOMPARE(listedDays(form), QSet<QDate>{earlier});
        });
    QVERIFY(opened);
    QVERIFY(prompts.verifyDone());
  }

  void textsTakeTheirColumnsSize_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  // Typed into the phone book's record page or set on its dataset, a text
  // longer than its column is stored cut to the column's declared size.
  void textsTakeTheirColumnsSize() {
    QFETCH(int, engine);
    CALL_PROGRAM(p, engine);
    vcl::ScriptedResponder prompts;
    p.start();
    FSDM->UserCode = "S";
    data::UserLevel = 7;
    // Typed keys are ASCII; set in code, Turkish letters count as one character each.
    const QString typed = QString("Ahmet Mehmet Kara Deniz Ege ").repeated(2).left(51);
    const QString longText = QString("Çağrı Şükrü Öztürk İğneada ").repeated(3).left(51);
    struct Column {
      const char *name;
      int size;
    };
    const Column columns[] = {{"ADISOYADI", 25}, {"FIRMA", 15}, {"ISPKODU", 7}, {"EMAIL", 50}};
    const bool opened = whileOpen<callforms::TFRehber>(
        p.window->findChild<QAction *>("Rehber1"), [&](callforms::TFRehber *form) {
          TDDSet *book = form->tRehber;
          for (const Column &c : columns)
            QCOMPARE(book->fieldByName(c.name)->size(), c.size);

          // Typed into the record page's editors.
          book->append();
          for (const Column &c : columns) {
            auto *edit = form->findChild<grid::TcxDBMaskEdit *>(QString("E") + c.name);
            QVERIFY2(edit, c.name);
            QCOMPARE(edit->maxLength(), c.size);
            QTest::keyClicks(edit, typed);
            QCOMPARE(edit->text(), typed.left(c.size));
            QCOMPARE(book->fieldByName(c.name)->asString(), typed.left(c.size));
          }
          book->fieldByName("ISTEL")->setAsString("1111");
          book->post();

          // Set in code on the dataset.
          book->append();
          for (const Column &c : columns) {
            book->fieldByName(c.name)->setAsString(longText);
            QCOMPARE(book->fieldByName(c.name)->asString(), longText.left(c.size));
          }
          book->fieldByName("ISTEL")->setAsString("2222");
          book->post();
        });
    QVERIFY(opened);
    for (const auto &[phone, text] : {std::pair{"1111", typed}, {"2222", longText}})
      for (const Column &c : columns)
        QCOMPARE(p.value(QString("SELECT %1 FROM REHBER WHERE ISTEL = '%2'").arg(c.name, phone))
                     .toString(),
                 text.left(c.size));
    QVERIFY(prompts.verifyDone());
  }

  // A filter text far wider than the settings table's window leaves the
  // window's width and minimum width as they were; the text is cut on the
  // screen and whole in the tool tip.
  void longFilterKeepsTheWindowsWidth() {
    CALL_PROGRAM(p, calllisttest::SQLite);
    vcl::ScriptedResponder prompts;
    p.start();
    FSDM->UserCode = "S";
    data::UserLevel = 7;
    prompts.expectPassword("");
    const QString longFilter = QString("Gördüğün Satırı İptal Et ").repeated(12);
    const bool opened = whileOpen<stdforms::TFConfig>(
        p.window->findChild<QAction *>("GenelParametreler1"), [&](stdforms::TFConfig *form) {
          QVERIFY(QTest::qWaitForWindowExposed(form));
          QTest::qWait(50);
          const int width = form->width(), minimum = form->minimumSizeHint().width();
          QVERIFY(width < 1280);
          auto *view = form->DBG;
          view->setFilterRowText(view->columnByFieldName("KEYNAME"), longFilter.trimmed());
          view->applyFilterRow();
          QTest::qWait(50);
          auto *label = view->findChild<QLabel *>("FilterText");
          QVERIFY(label && label->isVisible());
          QVERIFY(label->text().contains(longFilter.trimmed()));
          QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) > 1280);
          QCOMPARE(label->toolTip(), label->text());
          QCOMPARE(form->width(), width);
          QCOMPARE(form->minimumSizeHint().width(), minimum);
          QVERIFY(form->minimumWidth() <= minimum);
          saveScreen(form, "config-long-filter");
        });
    QVERIFY(opened);
    QVERIFY(prompts.verifyDone());
  }

  // Files written for the user that no program on the machine can open: the
  // message says so and where the file is; the file is there.
  void savedFilesNoProgramOpens() {
    CALL_PROGRAM(p, calllisttest::SQLite);
    vcl::ScriptedResponder prompts;
    p.start();
    const QString none = p.folder.filePath("no-such-program");
    const vcl::HookReplacement notepad(data::NotepadProgramLookup, [none] { return none; });
    const vcl::HookReplacement shellOpen(data::ShellOpenProgramLookup, [none] { return none; });

    // Menu Language Design: the missing notes file is made for an editor.
    const QString notes = vcl::ProgramFilePath("Lng/FMain.Lng");
    QVERIFY(!QFile::exists(notes));
    prompts.expectMessage(vcl::mrOk, "metin düzenleyici program bulunamadı");
    p.window->findChild<QAction *>("MenuLanguageDesign1")->trigger();
    QVERIFY(prompts.verifyDone());
    QVERIFY(prompts.requests().last().text.contains(QDir::toNativeSeparators(notes)));
    QVERIFY(QFile::exists(notes));

    // An Excel export: written, and reported as saved, not as a failure.
    TDDSet *calls = p.fdm->tSantral;
    calls->open();
    prompts.expectMessage(vcl::mrOk, "Excel dosyası kaydedildi");
    reports::excelexport::ExportToExcel(calls, "Görüşmeler (Tümü)");
    QVERIFY(prompts.verifyDone());
    const QString saved = data::ExportFolder() + "Görüşmeler Tümü.xlsx";
    QVERIFY(QFile::exists(saved));
    QVERIFY(prompts.requests().last().text.contains(QDir::toNativeSeparators(saved)));
    QCOMPARE(prompts.requests().last().type, vcl::MessageType::Information);
  }

  // The program in Turkish shows Qt's dialogs in Turkish; the language
  // choice of the menu switches them with the program's own texts.
  void qtTextsFollowTheLanguage() {
    CALL_PROGRAM(p, calllisttest::SQLite);
    vcl::ScriptedResponder prompts;
    p.start();
    auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    QCOMPARE(cancel(), QStringLiteral("İptal"));
    QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != "Look in:");
    const auto turkishAgain = qScopeGuard([] {
      data::ForeignLanguage = false;
      data::ApplyQtTranslations();
    });
    for (const auto &[language, expected] :
         {std::pair{"ENGLISH", "Cancel"}, {"TURKISH", "İptal"}, {"GERMAN", "Cancel"}}) {
      p.set("Language", "Default Language", language);
      p.window->findChild<QAction *>("DilSeimi1")->trigger();
      QCOMPARE(cancel(), QString::fromUtf8(expected));
    }
    QVERIFY(prompts.verifyDone());
  }
};

QTEST_MAIN(TestEntryLimits)
#include "tst_entrylimits.moc"
