// A session in English on the server engine, in the program as started: the
// first user of a system that is not Turkish signs in with the language EN.
// A report design of FR3 runs from the report menu out of FR3_en, filled
// from FR3 first, with no download and no design question; a label that was
// made without a name (a form layout's text row of the password change) is
// translated and shows its translation when the form opens again; the grids
// show their filter-row and empty-list texts in English; and Enter confirms
// the input boxes the form base opens over a form ("EN Translation", "Yeni
// Etiket") as it does the password box after them.

#include "data/base/globals.h"
#include "data/base/sqltext.h"
#include "data/forms/fsifred.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/passwords.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/paths.h"
#include "reports/ffilitre.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/journeysteps.h"
#include "tests/callforms/screens.h"
#include "tests/support/reportwindows.h"
#include "tests/support/shownforms.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

using calllisttest::CallProgram;
using journey::visit;

namespace {

const char *const designReport = "KTASARIM.RPR";
const char *const designFile = "KTASARIM.FR3";

// A design listing the calls' extensions, saved into the program's FR3.
bool writeDesign(const QString &programFolder) {
  report::Report r;
  r.clear();
  report::Band band;
  band.kind = report::BandKind::MasterData;
  band.name = "MasterData1";
  band.dataset = "frDB";
  report::ReportObject cell;
  cell.name = "Dahili";
  cell.text = "[frDB.\"ICHAT\"]";
  band.objects.push_back(cell);
  r.design().pages[0].bands.push_back(band);
  if (!QDir(programFolder).mkpath("FR3"))
    return false;
  const QString path = programFolder + "/FR3/" + QString::fromLatin1(designFile);
  r.saveToFile(path);
  return QFileInfo(path).isFile();
}

// The definition in RPR (its output the report design) and its entry in the
// user report menu of the Windows folder.
bool writeDefinition(const QString &programFolder) {
  return QDir(programFolder).mkpath("RPR") &&
         vcl::writeTextFile(programFolder + "/RPR/" + QString::fromLatin1(designReport),
                            "SELECT ICHAT, ARANANNO FROM SANTRAL ORDER BY ICHAT\r\n 7 \r\n"
                            "           TASARIM LISTESI\r\n{[ICHAT ] [ARANANNO        ]}\r\n") &&
         vcl::writeTextFile(vcl::ProgramWindowsFile(".RPR"),
                            "Tasarim Listesi=" + QString::fromLatin1(designReport) + "\r\n");
}

QByteArray bytesOf(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The label of the password change's text row for the field named field.
QLabel *rowLabel(QWidget *form, const char *field) {
  const QWidget *edit = form->findChild<QLineEdit *>(QString::fromLatin1(field));
  for (QLabel *label : form->findChildren<QLabel *>())
    if (edit && label->buddy() == edit)
      return label;
  return nullptr;
}

} // namespace

// The program on the server engine with the first user signed in in
// English (before, when given, the program folder is filled); any prompt
// not expected fails the test.
#define ENGLISH_PROGRAM(p, prompts, ...)                                                           \
  CALL_PROGRAM(p, calllisttest::PostgreSQL);                                                       \
  __VA_OPT__((__VA_ARGS__)(); if (QTest::currentTestFailed()) return;)                             \
  vcl::ScriptedResponder prompts;                                                                  \
  startEnglish(p, prompts);                                                                        \
  if (QTest::currentTestFailed())                                                                  \
  return

class TestLanguageJourney : public QObject {
  Q_OBJECT

  // The start and the first sign-in, the system password "gizli".
  void startEnglish(CallProgram &p, vcl::ScriptedResponder &prompts) {
    p.start(true);
    QVERIFY(p.window->StartUpComplete());
    data::WriteConfig(data::PasswordSection, data::SystemPasswordKey, data::HashPassword("gizli"));
    journey::signInFirstUser(p.window, prompts, "gizli", "As the first User Code");
    if (QTest::currentTestFailed())
      return;
    QCOMPARE(data::LanguageCode.toLower(), QString("en"));
    QCOMPARE(data::Fr3FolderName, QString("FR3_en"));
  }

  // Opens the password change from "Sistem", runs check on it and closes it.
  // The form is the active window, as where the user works.
  void visitPasswordChange(CallProgram &p, const std::function<void(QWidget *)> &check) {
    QVERIFY(visit(
        "FSifreD", [&] { journey::press(p.window, "ifreDeitir1"); },
        [&](QWidget *form) {
          form->activateWindow();
          QVERIFY(QTest::qWaitForWindowActive(form));
          check(form);
        }));
  }

private slots:
  void reportDesignFromTheMenu();
  void labelsOfThePasswordChange();
  void gridTexts();
};

void TestLanguageJourney::reportDesignFromTheMenu() {
  // A download or a design question fails the test.
  ENGLISH_PROGRAM(p, prompts, [&p] {
    QVERIFY(writeDesign(p.folder.path()));
    QVERIFY(writeDefinition(p.folder.path()));
  });
  p.exec("INSERT INTO SANTRAL (TARIH, SAAT, ICHAT, ARANANNO, SURE, KONTUR, FIYAT, AKTARILDI) "
         "VALUES ('2026-01-05 00:00:00', '1899-12-30 09:15:00', '101', '02124441122', "
         "'00:02:10', 4, 1.0, 0)");

  QStringList shown, cells;
  testsupport::ReportWindowStandIns windows(
      [&](report::Report &r) {
        shown << "preview";
        if (r.isPrepared())
          for (const report::PreparedPage &page : r.prepared().pages)
            for (const report::PreparedItem &item : page.items)
              cells << item.text;
      },
      [&](report::Report &, QPrinter &) {
        shown << "print";
        return false;
      },
      [&](report::Report &) { shown << "design"; });

  testsupport::ShownForms queryForm({"TFFilitre"});
  QAction *entry = nullptr;
  for (QAction *a : p.window->Raporlar2->actions())
    if (a->toolTip() == designReport)
      entry = a;
  QVERIFY(entry);
  QVERIFY(visit(
      "FFilitre", [&] { entry->trigger(); },
      [&](QWidget *w) {
        auto *query = qobject_cast<TFFilitre *>(w);
        QVERIFY(query);
        QCOMPARE(query->outputChoice(), int(TFFilitre::Output::FastReport3));
        query->Raporla->click();
      }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(shown, QStringList{"preview"});
  QVERIFY2(cells.contains("101"), qPrintable(cells.join('|')));
  // The language's folders were filled from the Turkish ones.
  const QString home = p.folder.path();
  QCOMPARE(bytesOf(home + "/FR3_en/" + designFile), bytesOf(home + "/FR3/" + designFile));
  QCOMPARE(bytesOf(home + "/RPR_en/" + designReport), bytesOf(home + "/RPR/" + designReport));
  QVERIFY(!QDir(home + "/FR3_en_en").exists());
}

void TestLanguageJourney::labelsOfThePasswordChange() {
  ENGLISH_PROGRAM(p, prompts);
  TKorvaneDB *setup = p.module->DBSetup;
  const auto dropOwn = [setup] {
    setup->exec("DELETE FROM LANGSENTD WHERE LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT "
                "WHERE FORMNAME='FSIFRED')");
    setup->exec("DELETE FROM LANGSENT WHERE FORMNAME='FSIFRED'");
  };
  dropOwn();
  const auto dropAtEnd = qScopeGuard(dropOwn);

  // Double-clicking "Eski Şifre", a text row of the form's layout: the
  // translation asked in "EN Translation" and confirmed with Enter, the
  // system password too.
  QString oldName;
  {
    visitPasswordChange(p, [&](QWidget *form) {
      QLabel *old = rowLabel(form, "EESifre");
      QVERIFY(old);
      QCOMPARE(old->text(), QString::fromUtf8("Eski Şifre"));
      oldName = old->objectName();
      QVERIFY(!oldName.isEmpty());
      const QStringList problems = testsupport::answerInputBoxesWithEnter(
          [&] { QTest::mouseDClick(old, Qt::LeftButton); },
          {{"EN Translation", "Old Password"}, {"System Password", "gizli"}});
      QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
      QCOMPARE(old->text(), QString("Old Password"));
    });
  }
  if (QTest::currentTestFailed())
    return;
  QSqlQuery stored = setup->exec("SELECT LANGSENT.COMPNAME, LANGSENT.LANGSENT, "
                                 "LANGSENTD.LANGCODE, LANGSENTD.TRANSLATION FROM LANGSENT "
                                 "INNER JOIN LANGSENTD ON LANGSENT.LANGSENTID=LANGSENTD.LANGSENTID "
                                 "WHERE LANGSENT.FORMNAME='FSIFRED'");
  QVERIFY(stored.next());
  QCOMPARE(stored.value(0).toString(), oldName);
  QCOMPARE(stored.value(1).toString(), QString::fromUtf8("Eski Şifre"));
  QCOMPARE(stored.value(2).toString().toLower(), QString("en"));
  QCOMPARE(stored.value(3).toString(), QString("Old Password"));
  QVERIFY(!stored.next());

  // The rest of the form as a translator fills it in, for the picture.
  const QList<QPair<const char *, const char *>> rows = {
      {"EUser", "User Code"}, {"EYSifre", "New Password"}, {"EYSifre2", "New Password (Again)"}};
  // Opened again, the form shows the translation of the nameless label.
  visitPasswordChange(p, [&](QWidget *form) {
    QLabel *old = rowLabel(form, "EESifre");
    QVERIFY(old);
    QCOMPARE(old->objectName(), oldName);
    QCOMPARE(old->text(), QString("Old Password"));
    for (const auto &[field, english] : rows) {
      QLabel *label = rowLabel(form, field);
      QVERIFY(label && !label->objectName().isEmpty());
      data::StoreComponentTranslation("FSifreD", label->objectName(), label->text(), english);
    }
    data::StoreComponentTranslation("FSifreD", "FSifreD", form->windowTitle(), "Change Password");
    data::StoreComponentTranslation("FSifreD", "BtnPost", "&Değiştir", "&Change");
    data::StoreComponentTranslation("FSifreD", "BtnVazgec", "&Vazgeç", "&Cancel");
  });
  visitPasswordChange(p, [&](QWidget *form) {
    QCOMPARE(form->windowTitle(), QString("Change Password"));
    for (const auto &[field, english] : rows)
      QCOMPARE(rowLabel(form, field)->text(), QString(english));
    saveScreen(form, "languagejourney-passwordchange-en");
  });

  // With translation by double-click switched off the caption is edited:
  // "Yeni Etiket" confirmed with Enter, stored under the label's name.
  p.set("Language", "Etikete DblClick Ile Translation Gir", "0");
  p.exec("DELETE FROM FORMLAR WHERE FORMADI='FSifreD'");
  p.exec("INSERT INTO FORMLAR (FORMADI,ETIKETLER) VALUES ('FSifreD','')");
  {
    visitPasswordChange(p, [&](QWidget *form) {
      QLabel *old = rowLabel(form, "EESifre");
      const QStringList problems = testsupport::answerInputBoxesWithEnter(
          [&] { QTest::mouseDClick(old, Qt::LeftButton); },
          {{"Yeni Etiket", "Former Password"}, {"System Password", "gizli"}});
      QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
      QCOMPARE(old->text(), QString("Former Password"));
    });
  }
  QCOMPARE(p.value("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FSifreD'").toString(),
           oldName + "=Former Password;");
}

void TestLanguageJourney::gridTexts() {
  ENGLISH_PROGRAM(p, prompts);
  // The grid's two texts are messages of the shipped sentence list; their
  // English is what a translator types into the table.
  TKorvaneDB *setup = p.module->DBSetup;
  const auto translate = [setup](const QString &text, const QString &english) {
    setup->exec("UPDATE LANGSENTD SET TRANSLATION=" + data::QuoteSql(english) +
                " WHERE LANGCODE='EN' AND LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE "
                "ISNULL(FORMNAME,'')='' AND ISNULL(COMPNAME,'')='' AND LANGSENT=" +
                data::QuoteSql(data::SentenceKey(text)) + ")");
  };
  const QString filterText = QString::fromUtf8("Filtrelemek için burayi kullaniniz");
  const QString emptyText = QString::fromUtf8("Listelenecek Kayıt Yok");
  const auto untranslate = qScopeGuard([&] {
    translate(filterText, "");
    translate(emptyText, "");
  });
  const auto openSettings = [&](const std::function<void(grid::GridView *)> &check) {
    prompts.expectPassword("gizli", "System Password");
    QVERIFY(visit(
        "FConfig", [&] { journey::press(p.window, "GenelParametreler1"); },
        [&](QWidget *form) {
          auto *dbg = form->findChild<grid::GridView *>("DBG");
          QVERIFY(dbg);
          check(dbg);
        }));
    QVERIFY(prompts.verifyDone());
  };
  // Shown once, the texts are collected for the translators (and stay Turkish).
  openSettings([&](grid::GridView *dbg) {
    QCOMPARE(dbg->filterRowInfoText(), "<" + filterText + ">");
    QCOMPARE(dbg->emptyText(), "<" + emptyText + ">");
  });
  translate(filterText, "Use this row to filter");
  translate(emptyText, "No records to list");
  openSettings([&](grid::GridView *dbg) {
    QCOMPARE(dbg->filterRowInfoText(), QString("<Use this row to filter>"));
    QCOMPARE(dbg->emptyText(), QString("<No records to list>"));
  });
}

QTEST_MAIN(TestLanguageJourney)
#include "tst_languagejourney.moc"
