// The call list's prints as a user makes them, on both engines: the program
// started and signed in, two calls from the exchange priced 2,50 and 0,25
// (one of them international), the list opened from its menu entry, the
// current call printed with "Kayit Yaz" to the viewer and the list with
// "Liste Yaz" to a text file. The prints show the prices with their
// decimals, the whole dialled number and the Boolean as the grid shows it.
// Then the columns: each fits its bold title and its field's usual value,
// and a layout stored with narrower widths is widened once (a column made
// narrow to be dropped left so), the list template made from it with it
// (one edited by hand kept), and the layout kept as the user makes it after.

#include "callforms/fgorusme.h"
#include "data/services/config.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "reports/fcikti.h"
#include "reports/outputchoice.h"
#include "tests/callforms/callprogram.h"
#include "tests/callforms/journeysteps.h"
#include "tests/callforms/screens.h"
#include "tests/support/shownforms.h"

#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using callforms::TFGorusme;
using calllisttest::CallProgram;
using journey::press;
using journey::visit;

namespace {

const QString international = "00441632960001", local = "02124441122";

// The call program started with a pulse price of 0,25 and signed in, with
// the international call (1 pulse) stored before the local one (10 pulses).
// False when a step failed.
bool startWithCalls(CallProgram &p, vcl::ScriptedResponder &prompts) {
  [&] {
    p.startModules();
    p.set("Genel", "Kontür ücreti", "250000");
    p.startWindow(true);
    QVERIFY(p.window->StartUpComplete());
    QVERIFY(p.sendCall("101", international, 1));
    QTest::qWait(1100); // one call a second: the list's order is the time of storing
    QVERIFY(p.sendCall("102", local, 10));
    journey::signInFirstUser(p.window, prompts, "gizli");
  }();
  return !QTest::currentTestFailed();
}

// The call list opened from Santral > Görüşmeler; check runs on it.
bool withCallList(CallProgram &p, const std::function<void(TFGorusme *)> &check) {
  return visit(
      "FGorusme", [&] { press(p.window, "Grmeler1"); },
      [&](QWidget *w) {
        auto *list = qobject_cast<TFGorusme *>(w);
        QVERIFY(list);
        check(list);
      });
}

// The line of text that holds needle (empty when none does).
QString lineWith(const QStringList &lines, const QString &needle) {
  for (const QString &line : lines)
    if (line.contains(needle))
      return line;
  return {};
}

// The pixels a text needs in a font, with the title's and the cell's margins.
int needed(const QFont &font, const QString &text) {
  return QFontMetrics(font).horizontalAdvance(text) + 5;
}

} // namespace

class TestPrintJourney : public QObject {
  Q_OBJECT

private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }
  void printsShowWhatTheListShows();
  void columnsFitTitlesAndValues_data() {
    QTest::addColumn<bool>("editedTemplate");
    QTest::newRow("list template as made") << false;
    QTest::newRow("list template edited") << true;
  }
  void columnsFitTitlesAndValues();
};

void TestPrintJourney::printsShowWhatTheListShows() {
  QFETCH_GLOBAL(int, engine);
  CALL_PROGRAM(p, engine);
  vcl::ScriptedResponder prompts;
  if (!startWithCalls(p, prompts))
    return;
  QCOMPARE(p.count("SELECT COUNT(*) FROM SANTRAL WHERE FIYAT = 2.5 OR FIYAT = 0.25"), 2);

  const QString listFile = p.folder.filePath("liste.txt");
  QVERIFY(withCallList(p, [&](TFGorusme *list) {
    QCOMPARE(journey::rows(list), 2);
    QCOMPARE(p.count("SELECT COUNT(*) FROM SANTRAL WHERE AKTARILDI <> 0 AND ICHAT = '101'"), 1);
    QCOMPARE(list->tSantral3->fieldByName("ARANANNO")->asString(), local);
    const QString shownPrice = list->tSantral3->fieldByName("FIYAT")->displayText();
    const QString shownPosted = list->tSantral3->fieldByName("AKTARILDI")->displayText();
    QCOMPARE(shownPrice, QStringLiteral("2,50"));
    QCOMPARE(shownPosted, QStringLiteral("Hayır"));

    // Kayit Yaz: the current call on the viewer, field by field.
    prompts.expectMessage(vcl::mrOk, "Kayıt Yazdırılacaktır");
    QStringList record;
    QVERIFY(visit(
        "FCikti", [&] { press(list, "PrintRec"); },
        [&](QWidget *viewer) {
          record = qobject_cast<reports::TFCikti *>(viewer)->lines();
          saveScreen(viewer, "printjourney-record");
        }));
    QVERIFY(prompts.verifyDone());
    const QString price = lineWith(record, "FIYAT ");
    QVERIFY2(price.contains(": 2,50"), qPrintable(record.join('\n')));
    QVERIFY2(lineWith(record, "AKTARILDI ").contains(": Hayır"), qPrintable(record.join('\n')));
    // The values of the fields that set their display width whole: the date, the number.
    QVERIFY2(lineWith(record, "ARANANNO ").contains(": " + local), qPrintable(record.join('\n')));
    QVERIFY2(lineWith(record, "TARIH ").contains(": " + vcl::DateToStr(QDate::currentDate())),
             qPrintable(record.join('\n')));

    // Liste Yaz: the output chooser set to a file, the list saved as text.
    prompts.expectMessage(vcl::mrYes, "Yazdırılacaktır. Emin misiniz");
    prompts.expectFile(vcl::PromptKind::SaveFile, listFile);
    {
      testsupport::ShownForms shown({"TFLCTuru"});
      QVERIFY(visit(
          "FLCTuru", [&] { press(list, "Report"); },
          [&](QWidget *chooser) {
            auto *output = qobject_cast<reports::TFLCTuru *>(chooser);
            QVERIFY(output);
            output->findChild<QRadioButton *>("RGCikti3")->click(); // "Dosyaya Ekle"
            output->BtnRaporla->click();
          }));
    }
    QVERIFY(prompts.verifyDone());
    saveScreen(list, "printjourney-calllist");
  }));

  bool read = false;
  const QStringList lines = vcl::readTextFile(listFile, &read).split("\r\n");
  QVERIFY2(read, qPrintable(listFile));
  const QString text = lines.join('\n');
  // The titles whole, the rows with their prices, numbers and posted flag.
  const QString titles = lineWith(lines, "Aranan No");
  for (const char *title : {"Aktarıldı", "Arama Kodu", "Aranan No", "Fiyat"})
    QVERIFY2(titles.contains(QString::fromUtf8(title)), qPrintable(text));
  const QString localRow = lineWith(lines, local);
  const QString internationalRow = lineWith(lines, international);
  // The international call went to room 101's folio as it was stored.
  QVERIFY2(localRow.contains(" 2,50") && localRow.contains("Hayır"), qPrintable(localRow));
  QVERIFY2(internationalRow.contains(" 0,25") && internationalRow.contains("Evet"),
           qPrintable(text.right(1500)));
}

void TestPrintJourney::columnsFitTitlesAndValues() {
  QFETCH_GLOBAL(int, engine);
  QFETCH(bool, editedTemplate);
  CALL_PROGRAM(p, engine);
  vcl::ScriptedResponder prompts;
  if (!startWithCalls(p, prompts))
    return;

  // The first opening: every default column fits its bold title and its
  // field's usual value, a dialled number of 16 digits on screen and in the
  // list print's column (a character in PrintCharWidth pixels).
  QVERIFY(withCallList(p, [&](TFGorusme *list) {
    grid::DBGrid *grid = list->core()->DBG;
    QCOMPARE(grid->columnCount(), list->tSantral3->fieldCount());
    for (int i = 0; i < grid->columnCount(); ++i) {
      grid::DBGridColumn *c = grid->column(i);
      const QString usual(c->field()->displayWidth(), '0');
      QVERIFY2(c->width() >= needed(c->titleFont(), c->shownTitle()), qPrintable(c->shownTitle()));
      QVERIFY2(c->width() >= needed(grid->font(), usual), qPrintable(c->shownTitle()));
    }
    grid::DBGridColumn *number = grid->columnByFieldName("ARANANNO");
    QVERIFY(number->width() >= needed(grid->font(), QString(16, '9')));
    QVERIFY(number->width() / grid::DBGrid::PrintCharWidth >= 16);
    // The clear button of the filter row shows its caption whole, left of the first edit.
    QToolButton *clear = list->core()->SBSil;
    QVERIFY(clear->width() >= QFontMetrics(clear->font()).horizontalAdvance(clear->text()) + 4);
    QVERIFY(clear->geometry().right() <
            list->core()->PFilter->findChild<QLineEdit *>("TARIH")->x());
    saveScreen(list, "printjourney-columns");
  }));

  // A layout stored by the old widths (each column too narrow for its title
  // or value) and one column the user made wide.
  struct Stored {
    const char *field, *title;
    int width;
  };
  const Stored narrow[] = {{"TARIH", "Tarih", 60},
                           {"ARANANNO", "Aranan No", 109},
                           {"FIYAT", "Fiyat", 40},
                           {"AKTARILDI", "Aktarıldı", 60},
                           {"ARAMAKODU", "Arama Kodu", 70}};
  const QString layout = p.folder.filePath("Tnm/FGorusme.tnm");
  QVERIFY(QFileInfo::exists(layout));
  {
    vcl::IniFile ini(layout);
    ini.EraseSection("Alanlar");
    for (const Stored &s : narrow)
      ini.WriteString("Alanlar", s.field,
                      QString::fromUtf8(s.title) + ',' + QString::number(s.width));
    ini.WriteString("Alanlar", "NOTE", "Not,400");
    ini.WriteString("Alanlar", "KCN", "KCN,10"); // made narrow to be dropped at the next save
    ini.WriteString("Gorunum", "Kolon Genislik Surumu", "2");
  }
  // The list template printed from that layout, perhaps edited by hand since.
  const QString listTemplate = data::TsrFolder() + "FGorusme.Lst";
  QVERIFY(withCallList(
      p, [&](TFGorusme *list) { list->core()->BuildListTemplate(list->core()->DBG); }));
  bool read = false;
  QString oldTemplate = vcl::readTextFile(listTemplate, &read);
  QVERIFY2(read, qPrintable(listTemplate));
  if (editedTemplate) {
    oldTemplate += "[PYETKILI]\r\n";
    QVERIFY(vcl::writeTextFile(listTemplate, oldTemplate));
  }
  // The layout as the old program left it: no mark.
  vcl::IniFile(layout).DeleteKey("Gorunum", "Kolon Genislik Surumu");

  auto widths = [](TFGorusme *list) {
    QMap<QString, int> out;
    grid::DBGrid *grid = list->core()->DBG;
    for (int i = 0; i < grid->columnCount(); ++i)
      out.insert(grid->column(i)->fieldName(), grid->column(i)->width());
    return out;
  };
  QMap<QString, int> first;
  QVERIFY(withCallList(p, [&](TFGorusme *list) {
    first = widths(list);
    grid::DBGrid *grid = list->core()->DBG;
    QCOMPARE(grid->columnCount(), 7);
    QCOMPARE(first.value("NOTE"), 400); // wider than it needs: left as it was
    QCOMPARE(first.value("KCN"), 10);
    saveScreen(list, "printjourney-refreshed");
  }));
  {
    // Widened in the grid and in the file, titles and order kept.
    vcl::IniFile ini(layout);
    QStringList order;
    for (const Stored &s : narrow) {
      order << s.field;
      QVERIFY2(first.value(s.field) > s.width, s.field);
      QCOMPARE(ini.ReadString("Alanlar", s.field),
               QString::fromUtf8(s.title) + ',' + QString::number(first.value(s.field)));
    }
    QCOMPARE(ini.ReadSection("Alanlar"), order << "NOTE"
                                               << "KCN");
    QCOMPARE(ini.ReadString("Gorunum", "Kolon Genislik Surumu"), QStringLiteral("2"));
    // The template made from the old layout follows it; one edited by hand stays.
    const QString renewed = vcl::readTextFile(listTemplate);
    if (editedTemplate) {
      QCOMPARE(renewed, oldTemplate);
    } else {
      const QString band = lineWith(renewed.split("\r\n"), "{");
      const qsizetype at = band.indexOf("[ARANANNO");
      QVERIFY2(at > 0 && band.indexOf(']', at) - at + 1 >= 16, qPrintable(band));
      QVERIFY(renewed != oldTemplate);
    }
    // The user narrows a column after the refresh: it stays narrow.
    ini.WriteString("Alanlar", "ARANANNO", "Aranan No,60");
  }
  QVERIFY(withCallList(p, [&](TFGorusme *list) {
    const QMap<QString, int> second = widths(list);
    QCOMPARE(second.value("ARANANNO"), 60);
    QCOMPARE(second.value("AKTARILDI"), first.value("AKTARILDI"));
  }));
  QVERIFY(prompts.verifyDone());
}

QTEST_MAIN(TestPrintJourney)
#include "tst_printjourney.moc"
