// The base dialog (rights of its data controls, the form-name list, the
// help button, Enter), the help window (notes and manual kept as rich text)
// and the check-list chooser.
#include "data/base/rtf.h"
#include "data/forms/fhelp.h"
#include "data/forms/flcsecim.h"
#include "data/forms/fsimple.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "translation_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTimer>
#include <QVBoxLayout>

using namespace data;

namespace {

// A dialog with a data-aware edit, a plain edit and a data grid in Panel3.
class FKur : public TFSimple {
public:
  // DBEdit1 is marked through the ClassName property "TDBEdit" and Edit1 is not;
  // simpleDialogRights expects only the marked edit to follow the rights, while Edit1 stays
  // enabled in every case.
  QLineEdit *DBEdit1, *Edit1;
  QTableWidget *DBGrid1;
  // The title "Çağrı Listesi" is the form name the USERD rows in simpleDialogRights_data are
  // written against, in other letter cases and once without Turkish letters.
  explicit FKur(QWidget *parent = nullptr) : TFSimple(parent) {
    setObjectName("FKur");
    setWindowTitle("Çağrı Listesi");
    auto *layout = new QVBoxLayout(Panel3);
    DBEdit1 = new QLineEdit(Panel3);
    DBEdit1->setObjectName("DBEdit1");
    DBEdit1->setProperty("ClassName", "TDBEdit");
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName("Edit1");
    // Two rows and two columns give the grid cells; the rights test reads its edit triggers, and
    // enterMovesTheFocus expects Enter to leave the focus in it.
    DBGrid1 = new QTableWidget(2, 2, Panel3);
    DBGrid1->setObjectName("DBGrid1");
    layout->addWidget(DBEdit1);
    layout->addWidget(Edit1);
    layout->addWidget(DBGrid1);
  }
};

// A file that cannot be opened yields empty bytes, so a missing file compares as empty rather than
// failing inside this helper.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY here returns from this helper only; the failure is recorded but the calling test goes
// on.
void writeBytes(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// One stretch of text with a single character format, reduced to what the RTF tests compare.
struct Run {
  QString text;
  bool bold, italic, underline;
  QString family;
  double points;
  QColor colour; // invalid: no colour of its own
};

// The foreground is set only for a valid colour, so a run without one carries no ForegroundBrush
// property and runsOf reads it back as an invalid colour.
QTextCharFormat formatOf(const Run &r) {
  QTextCharFormat f;
  f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(r.italic);
  f.setFontUnderline(r.underline);
  // Only one family is written, and runsOf reads back only the first, so the two stay symmetric.
  f.setFontFamilies({r.family});
  f.setFontPointSize(r.points);
  if (r.colour.isValid())
    f.setForeground(r.colour);
  return f;
}

// The runs of the document, one list per paragraph.
QList<QList<Run>> runsOf(const QTextDocument &doc) {
  QList<QList<Run>> paragraphs;
  // An empty block still appends an empty run list, so the blank middle paragraph made by fill is
  // counted and compared.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QList<Run> runs;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      runs.append(
          {it.fragment().text(), f.fontWeight() >= QFont::Bold, f.fontItalic(), f.fontUnderline(),
           f.fontFamilies().toStringList().value(0), f.fontPointSize(),
           f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor()});
    }
    paragraphs.append(runs);
  }
  return paragraphs;
}

// Gives each run as text[flags family points colour], runs joined by spaces and paragraphs by " |
// ", so a failed QCOMPARE shows a readable difference; a bold Arial 10 run "kalın" without colour
// becomes "kalın[b Arial 10 -]".
QString describe(const QList<QList<Run>> &paragraphs) {
  QStringList out;
  for (const auto &runs : paragraphs) {
    QStringList parts;
    for (const Run &r : runs)
      parts << QString("%1[%2%3%4 %5 %6 %7]")
                   .arg(r.text, r.bold ? "b" : "", r.italic ? "i" : "", r.underline ? "u" : "",
                        r.family, QString::number(r.points),
                        r.colour.isValid() ? r.colour.name() : "-");
    out << parts.join(' ');
  }
  return out.join(" | ");
}

// A document with bold, italic, underline, colour, font and size, two
// paragraphs, an empty one, Turkish letters and RTF's special characters.
void fill(QTextDocument &doc) {
  QTextCursor c(&doc);
  const Run runs[] = {
      {"Düz ", false, false, false, "Arial", 10, {}},
      {"kalın", true, false, false, "Arial", 10, {}},
      {" eğik", false, true, false, "Arial", 10, {}},
      {" altı çizili", false, false, true, "Arial", 10, {}},
  };
  for (const Run &r : runs)
    c.insertText(r.text, formatOf(r));
  // Two new blocks after the first paragraph leave an empty one between, so the document has three
  // blocks.
  c.insertBlock();
  c.insertBlock();
  // Braces and the backslash are RTF's special characters, and İ and Ğ lie outside ASCII;
  // rtfRoundTrip checks every written byte stays below 0x80.
  c.insertText("Kırmızı {ş} \\ İĞ", formatOf({"", true, true, false, "Courier New", 14, Qt::red}));
  // A size of 8.5 checks that a fractional size survives; QColor(0, 0, 200) is a colour other than
  // the pure red before it.
  c.insertText(" mavi",
               formatOf({"", false, false, false, "Times New Roman", 8.5, QColor(0, 0, 200)}));
}

} // namespace

class TestDialogs : public QObject {
  Q_OBJECT

private slots:
  // Runs after every test function: helpButtonCreatesTheHelpWindow expects FHelp to be null at its
  // start, and the rights and form-name globals would otherwise carry over into the next test.
  void cleanup() {
    delete FHelp;
    RightsOn = true;
    UserLevel = 0;
    FormNameMode = false;
  }

  // ---- TFSimple ----------------------------------------------------------

  void simpleDialogRights_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("rowForm"); // empty: no USERD row
    QTest::addColumn<int>("ekle");
    QTest::addColumn<bool>("allowed");
    // Per these cases, setting "0" allows all; with "1" and no USERD row, level 0 is refused and
    // level 1 allowed; a row with EKLE 0 refuses even level 5, while EKLE 1 or -1 allows level 0.
    const struct {
      const char *name, *setting;
      int level;
      const char *rowForm;
      int ekle;
      bool allowed;
    } cases[] = {
        {"setting off, level 0", "0", 0, "", 0, true},
        {"no row, level 0", "1", 0, "", 0, false},
        {"no row, level 1", "1", 1, "", 0, true},
        {"row without EKLE, level 5", "1", 5, "ÇAĞRI LİSTESİ", 0, false},
        {"row with EKLE, level 0", "1", 0, "Cagri Listesi", 1, true},
        {"row with EKLE -1, level 0", "1", 0, "çağrı listesi", -1, true},
    };
    // SQLite rows always exist; PostgreSQL rows are added only when a server connection is
    // configured.
    QList<int> engines{int(testsupport::CompanyDb::Engine::SQLite)};
    if (!testsupport::pgConnInfo().isEmpty())
      engines << int(testsupport::CompanyDb::Engine::PostgreSQL);
    for (int engine : engines)
      for (const auto &c : cases)
        QTest::newRow(qPrintable(QString(engine ? "postgresql: " : "sqlite: ") + c.name))
            << engine << c.setting << c.level << QString::fromUtf8(c.rowForm) << c.ekle
            << c.allowed;
  }
  void simpleDialogRights() {
    QFETCH(int, engine);
    QFETCH(QString, setting);
    QFETCH(int, level);
    QFETCH(QString, rowForm);
    QFETCH(int, ekle);
    QFETCH(bool, allowed);
    // Declares m, on the chosen engine, and fails the row if the database cannot be set up.
    TRANSLATION_MODULE(m, engine == int(testsupport::CompanyDb::Engine::PostgreSQL));
    m.module.UserGroup = "GENEL";
    UserLevel = level;
    // The setting, the user level and the USERD row are all in place before the dialog is built
    // and shown.
    WriteConfig("Sipmle Formlar", "Yetkilendirme", setting);
    if (!rowForm.isEmpty())
      m.module.DB->exec("INSERT INTO USERD (KODU,FORM,EKLE) VALUES ('GENEL',?,?)", {rowForm, ekle});
    FKur dialog;
    dialog.show();
    QCOMPARE(dialog.Panel2->text(), QString("Çağrı Listesi"));
    QCOMPARE(dialog.BtnPost->isEnabled(), allowed);
    QCOMPARE(dialog.DBEdit1->isEnabled(), allowed);
    QVERIFY(dialog.Edit1->isEnabled());
    // The grid is not disabled; refusal shows only as NoEditTriggers, so it can still take focus.
    QCOMPARE(dialog.DBGrid1->editTriggers() == QAbstractItemView::NoEditTriggers, !allowed);
    QVERIFY(dialog.BtnVazgec->isEnabled());
    // Cancel stays enabled even when editing is refused, and clicking it ends the dialog with
    // mrCancel.
    QTest::mouseClick(dialog.BtnVazgec, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(vcl::mrCancel));
  }

  // "Form Adı Kaydet Modu" on: the caption goes into Users.Cfg once.
  void captionRecordedOnce() {
    TRANSLATION_MODULE(m, false);
    FormNameMode = true;
    // The same caption is recorded on two runs; the file must still hold it once.
    for (int i = 0; i < 2; ++i) {
      FKur dialog;
      // A zero-delay single shot fires only once exec has started its event loop, so the click
      // ends that loop with mrOk.
      QTimer::singleShot(0, &dialog, [&dialog] { dialog.BtnPost->click(); });
      QCOMPARE(dialog.exec(), int(vcl::mrOk));
    }
    // trimmed drops the line end, so the file must hold the caption once and nothing else.
    QCOMPARE(QString::fromUtf8(fileBytes(m.folder.filePath("Users.Cfg"))).trimmed(),
             QString("Çağrı Listesi"));
  }

  // Enter moves on in tab order; in a grid it stays.
  void enterMovesTheFocus() {
    FKur dialog;
    dialog.show();
    // The dialog is made the active window so that focusWidget reports the focus moves caused by
    // Enter.
    QApplication::setActiveWindow(&dialog);
    dialog.DBEdit1->setFocus();
    QTest::keyClick(dialog.DBEdit1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.Edit1);
    dialog.DBGrid1->setFocus();
    QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.DBGrid1);
    // Still visible after two Enters: Enter in the dialog's fields did not accept or close it.
    QVERIFY(dialog.isVisible());
  }

  // ---- TFHelp ------------------------------------------------------------

  // The help button of the first dialog makes the help window for its form.
  // An input box opened over the dialog takes its own Enter, as a message
  // box does: the dialog's Enter-to-the-next-field is for its own fields.
  void enterConfirmsAnInputBoxOverTheDialog() {
    FKur form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Edit1->setFocus();
    QString value = "Eski";
    bool confirmed = false;
    // The input box is answered with Enter; the returned list holds any problems met while
    // answering and must be empty.
    const QStringList problems = testsupport::answerInputBoxesWithEnter(
        [&] { confirmed = vcl::inputQuery("Yeni Etiket", "Adı", value); },
        {{"Yeni Etiket", "Yeni"}});
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY(confirmed);
    QCOMPARE(value, QString("Yeni"));
    // The focus comes back to Edit1, so the input box's Enter was not passed on to the dialog's
    // field-to-field move.
    QCOMPARE(form.focusWidget(), form.Edit1);
  }

  void helpButtonCreatesTheHelpWindow() {
    testsupport::TempProgramFolder folder;
    QVERIFY(!FHelp);
    FKur dialog;
    dialog.show();
    QTest::mouseClick(dialog.SBHelp, Qt::LeftButton);
    QVERIFY(FHelp);
    QVERIFY(FHelp->isVisible());
    // The help window is named after the dialog's object name, "FKur", and its file lies in the
    // Help folder of the temporary program folder.
    QCOMPARE(FHelp->LDosya->text(), QString("FKur"));
    QCOMPARE(FHelp->HelpFile(), QDir(folder.filePath("Help")).filePath("FKur"));
    QVERIFY(FHelp->HelpText->isReadOnly());
    QPointer<TFHelp> first = FHelp;
    QTest::mouseClick(dialog.SBHelp, Qt::LeftButton);
    // A second click reuses the same window instead of making another.
    QCOMPARE(FHelp, first);
  }

  // The dialog shown modally, as the program shows it: the help window it
  // opens takes a click and text while the dialog's loop runs; a second
  // request changes only the file name; its own close button asks about the
  // notes and hides it.
  void helpWindowWorksBesideTheModalDialog() {
    testsupport::TempProgramFolder folder;
    FKur dialog;
    QString typed, fileAfterSecond;
    bool modifiedAfterSecond = false, openAfterNo = false, openAfterYes = true;
    // The whole script runs from inside exec's loop, as exec blocks until the dialog ends; if the
    // help window is never exposed, the script only cancels, so exec still returns and the later
    // checks fail.
    QTimer::singleShot(0, &dialog, [&] {
      // Clicks go through the top-level window's handle at the mapped position, so they pass
      // through window-level delivery as a real click would while a modal loop runs.
      const auto clickAt = [](QWidget *w, QPoint at) {
        QWidget *top = w->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at));
      };
      clickAt(dialog.SBHelp, dialog.SBHelp->rect().center());
      if (FHelp && QTest::qWaitForWindowExposed(FHelp)) {
        QTabBar *tabs = FHelp->PageControl1->tabBar();
        clickAt(tabs, tabs->tabRect(1).center());
        QWidget *notes = FHelp->KullaniciText->viewport();
        clickAt(notes, notes->rect().center());
        // Iterating a QByteArray yields its three letters without the terminator; the keys go to
        // the help window, which hands them to the focused notes editor.
        for (char c : QByteArray("Not"))
          QTest::keyClick(FHelp->windowHandle(), c);
        typed = FHelp->KullaniciText->toPlainText();
        ShowHelpFor("FBaska", &dialog);
        fileAfterSecond = FHelp->LDosya->text();
        // After a request for another form only the file name changes; the typed notes and their
        // modified flag stay.
        modifiedAfterSecond = FHelp->KullaniciText->document()->isModified() &&
                              FHelp->KullaniciText->toPlainText() == typed;
        vcl::ScriptedResponder prompts;
        prompts.expectMessage(vcl::mrCancel, "Kullanıcı Notlarında");
        FHelp->close();
        // Answering Cancel to the notes question keeps the window open; answering OK hides it.
        openAfterNo = FHelp->isVisible();
        prompts.expectMessage(vcl::mrOk, "Kullanıcı Notlarında");
        FHelp->close();
        openAfterYes = FHelp->isVisible();
        prompts.verifyDone();
      }
      dialog.BtnVazgec->click();
    });
    QCOMPARE(dialog.exec(), int(vcl::mrCancel));
    QCOMPARE(typed, QString("Not"));
    QCOMPARE(fileAfterSecond, QString("FBaska"));
    QVERIFY(modifiedAfterSecond);
    QVERIFY(openAfterNo);
    QVERIFY(!openAfterYes);
    // After closing, the window is only hidden, so FHelp still points to it.
    QVERIFY(FHelp); // hidden, kept for the next request
  }

  // Notes and a writable manual saved with their formatting and read back.
  void notesSavedAndReloaded() {
    testsupport::TempProgramFolder folder;
    ShowHelpFor("FKur");
    // The writable action clears the manual's read-only state; after reopening it is read-only
    // again.
    FHelp->Yazlabilir1->trigger();
    QVERIFY(!FHelp->HelpText->isReadOnly());
    FHelp->HelpText->setPlainText("Kılavuz");
    fill(*FHelp->KullaniciText->document());
    const QString expected = describe(runsOf(*FHelp->KullaniciText->document()));
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "Değişiklikler Kaydedilecektir");
      FHelp->Kaydet1->trigger();
      QVERIFY(prompts.verifyDone());
    }
    // The notes file is written as RTF, recognised by its opening control word.
    QVERIFY(fileBytes(FHelp->NotesFile()).startsWith("{\\rtf1"));
    FHelp->hide();
    // The window is deleted so the next request builds a new one that must load everything from
    // the files.
    delete FHelp;
    ShowHelpFor("FKur");
    QCOMPARE(FHelp->HelpText->toPlainText(), QString("Kılavuz"));
    QVERIFY(FHelp->HelpText->isReadOnly());
    QCOMPARE(describe(runsOf(*FHelp->KullaniciText->document())), expected);
    QVERIFY(!FHelp->KullaniciText->document()->isModified());
    QCOMPARE(FHelp->PageControl1->currentIndex(), 0);
  }

  // Closing: unmodified notes are written again as they are; modified ones
  // only after yes, and no keeps the window open. Escape closes without a
  // question and saves nothing.
  void closingTheHelpWindow() {
    testsupport::TempProgramFolder folder;
    QDir().mkpath(folder.filePath("Help"));
    const QString notes = folder.filePath("Help/FKurEk");
    QTextDocument doc;
    doc.setPlainText("Not");
    // The notes file exists before the window opens, so the window loads "Not" from it.
    writeBytes(notes, WriteRtf(doc));
    ShowHelpFor("FKur");
    // The file is changed after loading; closing unmodified notes must write back the loaded
    // content, restoring the original RTF.
    writeBytes(notes, "changed outside");
    QTest::mouseClick(FHelp->BtnKapat, Qt::LeftButton);
    QVERIFY(!FHelp->isVisible());
    QCOMPARE(fileBytes(notes), WriteRtf(doc));

    ShowHelpFor("FKur");
    // Appending marks the notes as modified, which brings the question on closing.
    FHelp->KullaniciText->append("Yeni satır");
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrCancel, "Kullanıcı Notlarında");
      QTest::mouseClick(FHelp->BtnKapat, Qt::LeftButton);
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(FHelp->isVisible());
    QCOMPARE(fileBytes(notes), WriteRtf(doc));
    {
      vcl::ScriptedResponder prompts; // no question
      QTest::keyClick(FHelp->KullaniciText, Qt::Key_Escape);
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(!FHelp->isVisible());
    QCOMPARE(fileBytes(notes), WriteRtf(doc));

    // The reopened window reads the file again, so the line discarded by Escape is gone and only
    // one "Yeni satır" ends up saved.
    ShowHelpFor("FKur");
    FHelp->KullaniciText->append("Yeni satır");
    {
      vcl::ScriptedResponder prompts;
      prompts.expectMessage(vcl::mrOk, "Kullanıcı Notlarında");
      QTest::mouseClick(FHelp->BtnKapat, Qt::LeftButton);
      QVERIFY(prompts.verifyDone());
    }
    QVERIFY(!FHelp->isVisible());
    QTextDocument reread;
    ReadRtf(fileBytes(notes), reread);
    QCOMPARE(reread.toPlainText(), QString("Not\nYeni satır"));
  }

  // ---- RTF -----------------------------------------------------------------

  void rtfRoundTrip() {
    QTextDocument doc;
    fill(doc);
    const QByteArray rtf = WriteRtf(doc);
    // Every written byte must be ASCII, so characters beyond it must be written as escapes.
    for (const char c : rtf)
      QVERIFY(uchar(c) < 0x80);
    QTextDocument back;
    ReadRtf(rtf, back);
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    QCOMPARE(describe(runsOf(back)), describe(runsOf(doc)));
    // Writing the re-read document gives the same bytes, so the output is stable across round
    // trips.
    QCOMPARE(WriteRtf(back), rtf);
  }

  // What another rich edit writes: code-page bytes, \u characters, a
  // generator group, font table with character sets, the closing \par.
  void rtfFromAnotherEditor() {
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1254\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset162 "
        "Tahoma;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\f0\\fs20 D\\'fc\\'fe\\'fck \\b kal\\'fdn\\b0  \\cf1\\i k\\u305?rm\\u305?z\\u305?"
        "\\cf0\\i0\\par\r\n"
        "\\f1\\fs28\\ul Ba\\'f0l\\ulnone\\tab son\\par\r\n}\r\n";
    QTextDocument doc;
    ReadRtf(rtf, doc);
    QCOMPARE(doc.toPlainText(), QString("Düşük kalın kırmızı\nBağl\tson"));
    const auto paragraphs = runsOf(doc);
    // The final \par closes the second paragraph without making a third, empty one.
    QCOMPARE(paragraphs.size(), 2);
    // Sizes come out as half of the \fs values, 20 giving 10 and 28 giving 14 points, and colour
    // index 1 of the colour table gives #ff0000.
    QCOMPARE(describe({paragraphs[0]}),
             QString("Düşük [ Tahoma 10 -] kalın[b Tahoma 10 -]  [ Tahoma 10 -] "
                     "kırmızı[i Tahoma 10 #ff0000]"));
    QCOMPARE(describe({paragraphs[1]}), QString("Bağl[u Arial 14 -] \tson[ Arial 14 -]"));
  }

  void plainTextFileIsReadAsText() {
    QTextDocument doc;
    // Content without an RTF header is kept as plain text, each line break starting a new
    // paragraph.
    ReadRtf("eski not\nikinci", doc);
    QCOMPARE(doc.toPlainText(), QString("eski not\nikinci"));
  }

  // ---- TFLCSecim -----------------------------------------------------------

  void chooserSelectAll() {
    TFLCSecim chooser;
    for (const char *text : {"Merkez", "Şube 1", "Şube 2"})
      chooser.AddItem(QString::fromUtf8(text));
    // One item is ticked beforehand; the first click on CBTumu ticks every item, and the second
    // clears them all, including the one ticked beforehand.
    chooser.CLB->item(1)->setCheckState(Qt::Checked);
    QCOMPARE(chooser.windowTitle(), QString("Liste"));
    chooser.show();
    QTest::mouseClick(chooser.CBTumu, Qt::LeftButton);
    QCOMPARE(chooser.CheckedItems(), QStringList({"Merkez", "Şube 1", "Şube 2"}));
    QTest::mouseClick(chooser.CBTumu, Qt::LeftButton);
    QVERIFY(chooser.CheckedItems().isEmpty());
    chooser.hide();

    // "&Kapat" after ticking: Cancel; "Seçili Olanları &Aktar": OK.
    chooser.CBTumu->setChecked(true);
    QTimer::singleShot(0, &chooser, [&chooser] { chooser.BtnPost->click(); });
    // BtnPost here ends with mrCancel, yet the ticks stay in the list for the next run.
    QCOMPARE(chooser.exec(), int(vcl::mrCancel));
    chooser.CLB->item(0)->setCheckState(Qt::Unchecked);
    QTimer::singleShot(0, &chooser, [&chooser] { chooser.SB1->click(); });
    // SB1 ends with mrOk, and the list keeps items 1 and 2, still ticked from CBTumu.
    QCOMPARE(chooser.exec(), int(vcl::mrOk));
    QCOMPARE(chooser.CheckedItems(), QStringList({"Şube 1", "Şube 2"}));
  }

  // As PickFromQuery's chooser: ticks in and out; "&Kapat" keeps the list.
  void chooserForPickFromQuery() {
    QList<CheckListItem> items{{"01 Merkez", false}, {"02 Şube", true}};
    // Posts the action to run once ChooseFromCheckList has its chooser up as the active modal
    // widget; QVERIFY inside returns from this lambda only.
    auto onChooser = [](std::function<void(TFLCSecim *)> action) {
      QTimer::singleShot(0, [action] {
        auto *form = qobject_cast<TFLCSecim *>(QApplication::activeModalWidget());
        QVERIFY(form);
        action(form);
      });
    };
    onChooser([](TFLCSecim *form) {
      QCOMPARE(form->windowTitle(), QString("Şubeler"));
      QCOMPARE(form->CheckedItems(), QStringList{"02 Şube"});
      form->CBTumu->setChecked(true);
      form->BtnPost->click();
    });
    // A cancelled choice returns false and leaves the items as they were.
    QVERIFY(!ChooseFromCheckList("Şubeler", items));
    QVERIFY(!items[0].checked);
    onChooser([](TFLCSecim *form) {
      form->CLB->item(0)->setCheckState(Qt::Checked);
      form->CLB->item(1)->setCheckState(Qt::Unchecked);
      form->SB1->click();
    });
    // An accepted choice returns true and writes each tick back to its item.
    QVERIFY(ChooseFromCheckList("Şubeler", items));
    QVERIFY(items[0].checked);
    QVERIFY(!items[1].checked);
  }
};

// QTEST_MAIN builds the QApplication that the widgets in these tests need.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
