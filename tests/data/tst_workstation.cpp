// File copy, external programs, property look-up, host name and zebra rows.
#include "data/base/zebradelegate.h"
#include "data/services/workstation.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace data;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file shows up as a failed
// comparison rather than stopping the helper.
QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open records a test failure and returns from this helper only; the calling test keeps
// running.
void writeFile(const QString &path, const QByteArray &bytes, bool executable = false) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  // Only the owner's execute bit is added, which is enough for the test to run the scripts it
  // writes here.
  if (executable)
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// The zebra delegate's style option for one cell.
class ProbeDelegate : public ZebraDelegate {
public:
  using ZebraDelegate::ZebraDelegate;
  // Starts from the view's own palette and state and adds the selection flag before the delegate
  // fills the option, so the delegate picks the row colours knowing whether the cell is selected;
  // the result is what the grid would paint with.
  QStyleOptionViewItem option(const QModelIndex &index, QWidget *view, bool selected) const {
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.widget = view;
    if (selected)
      opt.state |= QStyle::State_Selected;
    initStyleOption(&opt, index);
    return opt;
  }
};

} // namespace

// Slots reuse file names such as editor.args, so those that poll for output remove it first and a
// file from an earlier row is not taken for new output.
class TestWorkstation : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  // Gives a name's path inside dir_, the one folder every slot writes to and reads from.
  QString path(const QString &name) const { return dir_.filePath(name); }

  // A program that writes its arguments, one a line, into name.
  QString argsWriter(const QString &name) {
    // The script writes to a .tmp file and renames it, so the output appears only complete; the
    // tests poll for its existence and would otherwise read a half-written file. "$@" keeps each
    // argument whole, one per line, even with blanks in it.
    const QString script = path(name + ".sh");
    writeFile(
        script,
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1.tmp\" && mv \"%1.tmp\" \"%1\"\n")
            .arg(path(name))
            .toUtf8(),
        true);
    return script;
  }

private slots:
  void copyReplacesTheTargetWhole() {
    // 300 KiB of random bytes from a fixed seed, so every run copies the same data and any byte
    // dropped or reordered is caught.
    QByteArray data(300 * 1024, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char &c : data)
      c = char(gen.bounded(256));
    writeFile(path("src.bin"), data);
    // The target already exists with other text, so the first copy checks that its old content is
    // replaced; the second checks that a missing target is created.
    writeFile(path("dst.bin"), "older and longer than nothing");
    QVERIFY(CopyFileStreams(path("src.bin"), path("dst.bin")));
    QCOMPARE(readAll(path("dst.bin")), data);
    QVERIFY(CopyFileStreams(path("src.bin"), path("new.bin")));
    QCOMPARE(readAll(path("new.bin")), data);
  }

  void failedCopyLeavesTheTargetAlone() {
    // A separate folder lets the last check see every file the copy left, including any temporary
    // one.
    QTemporaryDir target;
    const QString dst = target.filePath("rapor.txt");
    writeFile(dst, "eski rapor");
    // Opens, but every read fails (address 0 is not mapped).
    const QString unreadable = "/proc/self/mem";
    // The failed read is reported by one message, answered with OK; the copy then returns false
    // instead of throwing, and the target keeps its old text.
    vcl::ScriptedResponder prompts;
    prompts.expectMessage(vcl::mrOk);
    QVERIFY(!CopyFileStreams(unreadable, dst));
    QVERIFY(prompts.verifyDone());
    QVERIFY(!prompts.requests().at(0).text.isEmpty());
    QCOMPARE(readAll(dst), QByteArray("eski rapor"));
    // Hidden files are listed too, so a leftover dot-file would also fail the check.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"rapor.txt"});
  }

  void openErrorsPropagate() {
    // Open failures, a missing source or a target in a missing folder, throw instead of returning
    // false, and a missing source creates no target.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception,
                             CopyFileStreams(path("missing.bin"), path("never.bin")));
    QVERIFY(!QFile::exists(path("never.bin")));
    writeFile(path("small.txt"), "x");
    QVERIFY_THROWS_EXCEPTION(vcl::Exception,
                             CopyFileStreams(path("small.txt"), path("no/such/folder/x.txt")));
  }

  void programsHaveDefaults() {
    QCOMPARE(NotepadProgram(), QString("xdg-open"));
    QCOMPARE(CalculatorProgram(), QString("galculator"));
    // A lookup giving only blanks counts as none, so the default program is used while the
    // replacement lives.
    const vcl::HookReplacement notepad(NotepadProgramLookup, [] { return QString("  "); });
    QCOMPARE(NotepadProgram(), QString("xdg-open"));
  }

  void editorGetsTheFileAsOneArgument_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("argument");
    // Shell text in the name must reach the editor unchanged as one argument; the last check in
    // the test proves the embedded command never ran.
    QTest::newRow("blanks and shell text") << "a b;$(touch pwned) `id`.txt"
                                           << "a b;$(touch pwned) `id`.txt";
    // A name starting with a dash is passed as an absolute path, e.g. -rf.txt becomes <current
    // folder>/-rf.txt, so the editor cannot read it as an option.
    QTest::newRow("leading dash") << "-rf.txt" << QDir::current().absoluteFilePath("-rf.txt");
  }
  void editorGetsTheFileAsOneArgument() {
    QFETCH(QString, fileName);
    QFETCH(QString, argument);
    const QString out = path("editor.args");
    QFile::remove(out);
    const QString script = argsWriter("editor.args");
    // The quoted program path stays one word and the words after it come before the file, so the
    // output is "--new-window", then the argument, one per line.
    const vcl::HookReplacement notepad(NotepadProgramLookup,
                                       [script] { return "\"" + script + "\" --new-window"; });
    QVERIFY(OpenInNotepad(fileName));
    // The editor is started without waiting for it, so the output file is polled for.
    QTRY_VERIFY(QFile::exists(out));
    QCOMPARE(QString::fromUtf8(readAll(out)), "--new-window\n" + argument + "\n");
    // Checked both in the current folder and in the test folder, the two places the command could
    // have run.
    QVERIFY(!QFile::exists("pwned") && !QFile::exists(path("pwned")));
  }

  // An opener that gives up at once with an error has opened nothing; one
  // that ends well or is still running has the file.
  void openingTellsAnOpenerThatGaveUp_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("opened");
    // A quick exit with an error means the opener found nothing to show the file with, so opening
    // reports false; a clean exit, or a process still running, counts as opened.
    QTest::newRow("no program for the kind") << "echo 'no method available' >&2; exit 3" << false;
    QTest::newRow("handed on") << "exit 0" << true;
    QTest::newRow("still showing the file") << "sleep 3" << true;
  }
  void openingTellsAnOpenerThatGaveUp() {
    QFETCH(QString, body);
    QFETCH(bool, opened);
    const QString opener = path("opener.sh");
    writeFile(opener, ("#!/bin/sh\n" + body + "\n").toUtf8(), true);
    const QString file = path("Görüşmeler.xlsx");
    writeFile(file, "x");
    const vcl::HookReplacement notepad(NotepadProgramLookup, [opener] { return opener; });
    // Both openers use the same script, so the editor path and the shell-open path are held to one
    // rule.
    const vcl::HookReplacement shellOpen(ShellOpenProgramLookup, [opener] { return opener; });
    QCOMPARE(OpenInNotepad(file), opened);
    QCOMPARE(ShellOpen(file), opened);
  }

  // A form's translators' notes: a missing file is made empty and given to
  // the editor, an existing one is given as it is; a form name that is no
  // plain file name gives no file.
  void languageNotesOpenInTheEditor() {
    // The program folder is temporary, so on the first pass nothing is written and the call must
    // create Lng/FMain.Lng empty; on the second the written text must stay unchanged.
    testsupport::TempProgramFolder program;
    const QString out = path("notes.args");
    const QString script = argsWriter("notes.args");
    const vcl::HookReplacement notepad(NotepadProgramLookup, [script] { return script; });
    const QString notes = program.filePath("Lng/FMain.Lng");
    for (const QByteArray &before : {QByteArray(), QByteArray("FMain notları")}) {
      if (!before.isEmpty())
        writeFile(notes, before);
      QFile::remove(out);
      QVERIFY(EditFormLanguageNotes("FMain"));
      QTRY_VERIFY(QFile::exists(out));
      const QString argument = QString::fromUtf8(readAll(out)).trimmed();
      // Canonical paths are compared so that two spellings of the same file still match.
      QCOMPARE(QFileInfo(argument).canonicalFilePath(), QFileInfo(notes).canonicalFilePath());
      QCOMPARE(readAll(notes), before);
    }
    // A name with path parts is refused outright.
    QVERIFY(!EditFormLanguageNotes("F/../../x"));
  }

  void calculatorStarts() {
    const QString out = path("calc.args");
    const QString script = argsWriter("calc.args");
    const vcl::HookReplacement calculator(CalculatorProgramLookup, [script] { return script; });
    QVERIFY(RunCalculator());
    QTRY_VERIFY(QFile::exists(out));
    // With no arguments, printf '%s\n' still prints its format once with an empty value, so the
    // output is a single newline.
    QCOMPARE(readAll(out), QByteArray("\n"));
    // The second replacement names a program that does not exist, and starting it must report
    // false.
    const vcl::HookReplacement calculator2(CalculatorProgramLookup,
                                           [this] { return path("no-such-program"); });
    QVERIFY(!RunCalculator());
  }

  void hasPropertyInfo_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    // Names match in any case and include inherited properties; a dynamic property set with
    // setProperty does not count, and a null object finds nothing.
    QTest::newRow("own") << "text" << true;
    QTest::newRow("any case") << "TEXT" << true;
    QTest::newRow("inherited") << "objectName" << true;
    QTest::newRow("dynamic is not the class's") << "Extra" << false;
    QTest::newRow("missing") << "Caption" << false;
  }
  void hasPropertyInfo() {
    QFETCH(QString, name);
    QFETCH(bool, found);
    QPushButton button;
    button.setProperty("Extra", 1);
    QCOMPARE(HasPropertyInfo(&button, name), found);
    QVERIFY(!HasPropertyInfo(nullptr, name));
  }

  void localHostAndIp() {
    // Preset so the test can see that success leaves the error text alone.
    QString host, ip, error = "unchanged";
    QVERIFY(LocalHostAndIp(host, ip, error));
    QCOMPARE(host, QHostInfo::localHostName());
    // The address may be empty, but if given it must be IPv4.
    QVERIFY(ip.isEmpty() || QHostAddress(ip).protocol() == QAbstractSocket::IPv4Protocol);
    QCOMPARE(error, QString("unchanged"));
  }

  void zebraRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("background"); // empty: as the grid draws it
    // Records 1 and 3 take the view's base colour, record 2 the fixed grey; a selected row gets no
    // background brush and keeps the item's own text colour.
    QTest::newRow("record 1: window") << 0 << false << "base";
    QTest::newRow("record 2: grey") << 1 << false << "#e6e6e6";
    QTest::newRow("record 3: window") << 2 << false << "base";
    QTest::newRow("selected record 2") << 1 << true << "";
  }
  void zebraRows() {
    QFETCH(int, row);
    QFETCH(bool, selected);
    QFETCH(QString, background);
    QStandardItemModel model(3, 1);
    for (int r = 0; r < 3; ++r) {
      model.setItem(r, 0, new QStandardItem(QString::number(r)));
      // Every item is red, so the text colour shows whether the delegate replaced it: unselected
      // rows must take the view's text colour, a selected one stays red.
      model.item(r, 0)->setForeground(Qt::red);
    }
    QTableView view;
    ZebraDrawColumnCell(&view);
    // The view's delegate must be a ZebraDelegate; a separate probe of the same class then yields
    // the option it would paint with.
    QVERIFY(qobject_cast<ZebraDelegate *>(view.itemDelegate()));
    ProbeDelegate probe;
    const QStyleOptionViewItem opt = probe.option(model.index(row, 0), &view, selected);
    if (background.isEmpty()) {
      QCOMPARE(opt.backgroundBrush.style(), Qt::NoBrush);
      QCOMPARE(opt.palette.color(QPalette::Text), QColor(Qt::red));
      return;
    }
    const QColor expected =
        background == "base" ? view.palette().color(QPalette::Base) : QColor(background);
    QCOMPARE(opt.backgroundBrush.color(), expected);
    QCOMPARE(opt.palette.color(QPalette::Text), view.palette().color(QPalette::Text));
  }
};

QTEST_MAIN(TestWorkstation)
#include "tst_workstation.moc"
