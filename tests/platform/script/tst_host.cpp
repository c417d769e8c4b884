// Scripts over real QObjects: properties, methods, a dataset walked from a
// script, host routines, event binding with its three placements, errors
// reported from handlers, and the debugger interface.

#include "platform/script/engine.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using script::ScriptEngine;
using script::ScriptError;
using script::Value;

// A field of the dataset stand-in.
class TestField : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant Value READ value WRITE setValue)
public:
  // Reads and writes go through row_, which points into the owning dataset's rows, so a script
  // write to Value changes the row itself; datasetIsWalkedFromScript sees row 0's ADI become Ayse
  // this way.
  TestField(QVariantMap *row, QString name, QObject *parent)
      : QObject(parent), row_(row), name_(std::move(name)) {}
  // A missing name would give an invalid QVariant, but fieldByName only creates fields for names
  // the current row contains.
  QVariant value() const { return row_->value(name_); }
  void setValue(const QVariant &v) { (*row_)[name_] = v; }

private:
  QVariantMap *row_;
  QString name_;
};

// A small dataset: rows of named values with a cursor.
class TestDataset : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Eof READ eof)
  Q_PROPERTY(bool Active READ active)
public:
  explicit TestDataset(QObject *parent = nullptr) : QObject(parent) {}
  QList<QVariantMap> rows;
  bool active() const { return active_; }
  // A closed dataset also reads as at its end. With the two fixture rows, pos_ 0 and 1 are rows
  // and pos_ 2 is the end.
  bool eof() const { return !active_ || pos_ >= rows.size(); }
  Q_INVOKABLE void open() {
    active_ = true;
    pos_ = 0;
  }
  Q_INVOKABLE void close() { active_ = false; }
  Q_INVOKABLE void first() { pos_ = 0; }
  Q_INVOKABLE void next() { ++pos_; }
  // Throws vcl::Exception at the end or for an unknown name; hostErrorsBecomeScriptErrors relies
  // on the exact "Field '...' not found" text. Each call makes a new TestField parented to the
  // dataset, so fields are freed with it.
  Q_INVOKABLE QObject *fieldByName(const QString &name) {
    if (eof())
      throw vcl::Exception(QStringLiteral("Dataset is at its end"));
    if (!rows[pos_].contains(name))
      throw vcl::Exception(QStringLiteral("Field '%1' not found").arg(name));
    return new TestField(&rows[pos_], name, this);
  }

private:
  bool active_ = false;
  // Kept across close; only open and first move it back to 0.
  qsizetype pos_ = 0;
};

// Records each SQL text in call order and always reports 1; tests compare the recorded list.
class TestConnection : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  QStringList executed;
  Q_INVOKABLE int execute(const QString &sql) {
    executed << sql;
    return 1;
  }
};

// An editor with a data-binding sub-object, as the data-aware editors have.
class TestBinding : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString DataField MEMBER dataField)
public:
  using QObject::QObject;
  QString dataField;
};

// Caption is a property of its own here, so subObjectsAndScopeNames can check that a script write
// lands in caption and leaves the line edit's text empty.
class TestEditor : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QObject *DataBinding READ dataBinding)
  Q_PROPERTY(QString Caption MEMBER caption) // its own, not the vocabulary's
public:
  using QLineEdit::QLineEdit;
  // Returns the address of the binding member, so the sub-object lives and dies with the editor
  // instead of being a QObject child.
  QObject *dataBinding() { return &binding; }
  TestBinding binding;
  QString caption;
};

namespace {

// A form with named components, and a data module with a dataset.
struct Fixture {
  // Members are built in declaration order, so form and module exist before the children created
  // with them as parents; engine is declared last and is therefore destroyed first, before the
  // objects it was given.
  QWidget form;
  QLineEdit *edit = new QLineEdit(&form);
  QLabel *label = new QLabel(&form);
  QPushButton *button = new QPushButton(QStringLiteral("Post"), &form);
  QCheckBox *check = new QCheckBox(&form);
  QComboBox *combo = new QComboBox(&form);
  TestEditor *editor = new TestEditor(&form);
  QObject module;
  TestDataset *q = new TestDataset(&module);
  TestConnection *db = new TestConnection(&module);
  // Collects every script print, in order, through the handler set in the constructor.
  QStringList printed;
  ScriptEngine engine;

  // The object names are what scripts use to reach components (FMain.Edit1, FSDM.q); only FMain
  // and FSDM are registered with the engine, and the rest are found through them.
  Fixture() {
    form.setObjectName(QStringLiteral("FMain"));
    edit->setObjectName(QStringLiteral("Edit1"));
    label->setObjectName(QStringLiteral("Label1"));
    button->setObjectName(QStringLiteral("BtnPost"));
    check->setObjectName(QStringLiteral("CheckBox1"));
    combo->setObjectName(QStringLiteral("Combo1"));
    editor->setObjectName(QStringLiteral("DBEdit1"));
    module.setObjectName(QStringLiteral("FSDM"));
    q->setObjectName(QStringLiteral("q"));
    db->setObjectName(QStringLiteral("DB"));
    // FIYAT values 10 and 32 sum to 42, the number datasetIsWalkedFromScript expects in the UPDATE
    // text.
    q->rows = {{{"ADI", "Ali"}, {"FIYAT", 10}}, {{"ADI", "Veli"}, {"FIYAT", 32}}};
    engine.addObject(QStringLiteral("FMain"), &form);
    engine.addObject(QStringLiteral("FSDM"), &module);
    engine.setPrintHandler([this](const QString &s) { printed << s; });
  }
};

} // namespace

// Each test builds its own Fixture or engine, so no script state carries over between tests; the
// class registered through ClassRegistry::instance() in stringListsAndHiddenMembers is not
// unregistered.
class TestScriptHost : public QObject {
  Q_OBJECT
private slots:
  void propertiesAreReadAndWritten();
  void subObjectsAndScopeNames();
  void stringListsAndHiddenMembers();
  void datasetIsWalkedFromScript();
  void appendingToAFieldsTextLeavesTheField();
  void hostRoutinesAndPrompts();
  void hostErrorsBecomeScriptErrors();
  void placements_data();
  void placements();
  void undeclaredRoutineStopsBinding();
  void scriptSetsAndUnsetsEvents();
  void eventVarParametersComeBack();
  void handlerErrorIsReportedAndOwnHandlerRuns();
  void defaultReportGoesToPromptService();
  void signalRaisesBoundEvent();
  void compileErrorsCarryPosition_data();
  void compileErrorsCarryPosition();
  void runtimeErrorsCarryLine_data();
  void runtimeErrorsCarryLine();
  void infiniteRecursionIsStopped();
  void debuggerStepsAndEvaluates();
  void debuggerRunToCursorReturnAndReset();
  void debuggerPausesARunningScript();
  void debuggerStepsThroughLoops();
  void sourceTooDeepIsRefused();
  void declareRoutineAddsEmptyProcedure();
};

void TestScriptHost::propertiesAreReadAndWritten() {
  Fixture f;
  f.edit->setText(QStringLiteral("start"));
  f.combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
  f.engine.runText(QStringLiteral(R"(
begin
  print(FMain.Edit1.Text);
  FMain.Edit1.Text := 'abc';
  FMain.Label1.Caption := FMain.edit1.text + '!';
  FMain.Enabled := False;
  print(FMain.BtnPost.Enabled);
  FMain.Enabled := True;
  FMain.BtnPost.Enabled := False;
  FMain.CheckBox1.Checked := True;
  FMain.Combo1.ItemIndex := 1;
  print(FMain.Combo1.Text);
  FMain.Edit1.Left := 10; FMain.Edit1.Top := 20; FMain.Edit1.Width := 120;
  FMain.Edit1.Tag := 5; print(FMain.Edit1.Tag + 1);
  print(FMain.Edit1.Visible);
  FMain.Edit1.Visible := False;
  print(FMain.Edit1.Visible);
  FMain.Caption := 'Main';
  FMain.BtnPost.Caption := 'Save';
  print(FMain.BtnPost.Caption);
  print(FMain.Combo1.Items[0]);
end.)"));
  QCOMPARE(f.printed, (QStringList{"start", "True", "b", "6", "True", "False", "Save", "a"}));
  QCOMPARE(f.edit->text(), QStringLiteral("abc"));
  QCOMPARE(f.label->text(), QStringLiteral("abc!"));
  QVERIFY(!f.button->isEnabled());
  QVERIFY(f.check->isChecked());
  QCOMPARE(f.combo->currentIndex(), 1);
  QCOMPARE(f.edit->geometry().topLeft(), QPoint(10, 20));
  QCOMPARE(f.edit->width(), 120);
  // isHidden is used because the form is never shown, so only an explicit hide can be checked.
  QVERIFY(f.edit->isHidden());
  QCOMPARE(f.form.windowTitle(), QStringLiteral("Main"));
}

// With the form as scope object, its children and its own properties need no FMain prefix and Self
// names the form. Inside the with block, Text and Enabled resolve against Edit1, so "direct"
// becomes "direct!".
void TestScriptHost::subObjectsAndScopeNames() {
  Fixture f;
  f.engine.setScopeObject(&f.form);
  f.engine.runText(QStringLiteral(R"(
DBEdit1.DataBinding.DataField := 'ADI';
DBEdit1.Caption := 'own';
print(DBEdit1.DataBinding.DataField);
Edit1.Text := 'direct';
Caption := 'Form caption';
print(Self.Name);
with Edit1 do begin Text := Text + '!'; Enabled := False; end;)"));
  QCOMPARE(f.editor->binding.dataField, QStringLiteral("ADI"));
  QCOMPARE(f.editor->caption, QStringLiteral("own"));
  QVERIFY(f.editor->text().isEmpty());
  QCOMPARE(f.printed, (QStringList{"ADI", "FMain"}));
  QCOMPARE(f.edit->text(), QStringLiteral("direct!"));
  QVERIFY(!f.edit->isEnabled());
  QCOMPARE(f.form.windowTitle(), QStringLiteral("Form caption"));
}

// The combo starts empty: Add x and y, Insert w at 0 and Delete 1 leave [w, y], so Count is 2,
// Items[1] + Strings[0] is "yw", and IndexOf('Y') finding 1 shows the lookup ignores case. The
// memo's CR LF text gives two lines, and Add makes three.
void TestScriptHost::stringListsAndHiddenMembers() {
  Fixture f;
  auto *memo = new QPlainTextEdit(&f.form);
  memo->setObjectName(QStringLiteral("Memo1"));
  f.engine.setScopeObject(&f.form);
  f.engine.runText(QStringLiteral(R"(
Combo1.Items.Add('x');
Combo1.Items.Add('y');
Combo1.Items.Insert(0, 'w');
Combo1.Items.Delete(1);
print(Combo1.Items.Count);
print(Combo1.Items[1] + Combo1.Items.Strings[0]);
print(Combo1.Items.IndexOf('Y'));
Memo1.Lines.Text := 'a'#13#10'b';
Memo1.Lines.Add('c');
print(Memo1.Lines.Count);)"));
  QCOMPARE(f.printed, (QStringList{"2", "yw", "1", "3"}));
  QCOMPARE(f.combo->count(), 2);
  QCOMPARE(f.combo->itemText(0), QStringLiteral("w"));
  QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb\nc"));
  // Classes of the component model's registry, with an owner.
  vcl::ClassRegistry::instance().registerClass(QStringLiteral("TcxTextEdit"), [](QObject *owner) {
    return new QLineEdit(qobject_cast<QWidget *>(owner));
  });
  f.engine.runText(QStringLiteral("var e;\nbegin e := TcxTextEdit.Create(FMain); e.Name := "
                                  "'NewEdit'; e.Text := 'made'; end."));
  auto *made = f.form.findChild<QLineEdit *>(QStringLiteral("NewEdit"));
  QVERIFY(made);
  QCOMPARE(made->text(), QStringLiteral("made"));
  // QObject's own slots (deleteLater) stay out of reach.
  QVERIFY_THROWS_EXCEPTION(ScriptError, f.engine.runText(QStringLiteral("FSDM.deleteLater;")));
  QCOMPARE(f.q->parent(), &f.module);
}

// total is an Integer and starts at 0, so after both rows it is 10 + 32 = 42. The with block then
// writes to the first row through FieldByName and closes the dataset only when it is active.
void TestScriptHost::datasetIsWalkedFromScript() {
  Fixture f;
  f.engine.runText(QStringLiteral(R"(
var total: Integer;
begin
  FSDM.q.Open;
  FSDM.q.First;
  while not FSDM.q.Eof do begin
    total := total + FSDM.q.FieldByName('FIYAT').Value;
    print(FSDM.q.FieldByName('ADI').Value);
    FSDM.q.Next;
  end;
  FSDM.DB.Execute('UPDATE X SET A = ' + IntToStr(total));
  with FSDM.q do begin
    First;
    FieldByName('ADI').Value := 'Ayse';
    if Active then Close;
  end;
end.)"));
  QCOMPARE(f.printed, (QStringList{"Ali", "Veli"}));
  QCOMPARE(f.db->executed, QStringList{"UPDATE X SET A = 42"});
  QCOMPARE(f.q->rows[0].value("ADI").toString(), QStringLiteral("Ayse"));
  QVERIFY(!f.q->active());
}

// s and t are copies: appending to them must not write back, so the field row keeps "Ali" and the
// edit keeps "Edit".
void TestScriptHost::appendingToAFieldsTextLeavesTheField() {
  Fixture f;
  f.edit->setText(QStringLiteral("Edit"));
  f.engine.runText(QStringLiteral(R"(
var s, t: string;
begin
  FSDM.q.Open;
  s := FSDM.q.FieldByName('ADI').Value;
  s := s + 'ye'; s := s + '!' + IntToStr(1);
  t := FMain.Edit1.Text; t := t + 'ed';
  print(s); print(t);
end.)"));
  QCOMPARE(f.printed, (QStringList{"Aliye!1", "Edited"}));
  QCOMPARE(f.q->rows[0].value("ADI").toString(), QStringLiteral("Ali"));
  QCOMPARE(f.edit->text(), QStringLiteral("Edit"));
}

// The responder answers the three prompts in the order expected: OK for ShowMessage, Yes for
// MessageDlg so RaporHazirla runs with 'Rapor1', and No for Confirm so 'never' is never recorded.
void TestScriptHost::hostRoutinesAndPrompts() {
  Fixture f;
  QStringList reports;
  f.engine.addFunction(QStringLiteral("RaporHazirla"), 1, 1, [&](script::CallArgs &a) {
    reports << a[0].toString();
    return Value();
  });
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, QStringLiteral("hello"));
  prompts.expectMessage(vcl::mrYes, QStringLiteral("Sure?"));
  prompts.expectMessage(vcl::mrNo, QStringLiteral("Again?"));
  f.engine.runText(QStringLiteral(R"(
ShowMessage('hello');
if MessageDlg('Sure?', mtConfirmation, [mbYes, mbNo], 0) = mrYes then RaporHazirla('Rapor1');
if Confirm('Again?') then RaporHazirla('never');)"));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(reports, QStringList{"Rapor1"});
}

// A vcl::Exception thrown by a host method can be caught by the script's try/except, and
// ExceptionMessage gives its text. Left uncaught, an unknown member escapes runText as a
// ScriptError carrying its line, here 2.
void TestScriptHost::hostErrorsBecomeScriptErrors() {
  Fixture f;
  f.engine.runText(QStringLiteral(R"(
begin
  FSDM.q.Open;
  try
    FSDM.q.FieldByName('NOPE');
  except
    print(ExceptionMessage);
  end;
end.)"));
  QCOMPARE(f.printed, QStringList{"Field 'NOPE' not found"});
  try {
    f.engine.runText(QStringLiteral("FSDM.q.Open;\nprint(FSDM.q.Nothing);"));
    QFAIL("no error");
  } catch (const ScriptError &e) {
    QCOMPARE(e.line(), 2);
    QVERIFY2(e.message().contains(QLatin1String("Nothing")), qPrintable(e.message()));
  }
}

// The placement follows from where inherited runs: first gives BottomCall (form handler first),
// last gives TopCall, and none gives ReplaceCall. In the last row, IntToStr runs before inherited,
// so inherited is not first and the placement is TopCall.
void TestScriptHost::placements_data() {
  QTest::addColumn<QString>("body");
  QTest::addColumn<int>("placement");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("first call inherited: after the form's handler")
      << "inherited; print('script');" << int(ScriptEngine::BottomCall)
      << QStringList{"form", "script"};
  QTest::newRow("last call inherited: before the form's handler")
      << "print('script'); inherited;" << int(ScriptEngine::TopCall)
      << QStringList{"script", "form"};
  QTest::newRow("no inherited: replaces the form's handler")
      << "print('script');" << int(ScriptEngine::ReplaceCall) << QStringList{"script"};
  QTest::newRow("only inherited: after")
      << "inherited;" << int(ScriptEngine::BottomCall) << QStringList{"form"};
  QTest::newRow("calls inside expressions count in running order")
      << "print(IntToStr(1)); if True then inherited;" << int(ScriptEngine::TopCall)
      << QStringList{"1", "form"};
}

// Bindings are "component,event,routine" lines, and bindEvents returns how many it bound. Routine
// and event names are looked up case-insensitively. The lambda given to runEvent is the form's own
// handler, which inherited calls; runEvent returns true when a script handler ran.
void TestScriptHost::placements() {
  QFETCH(QString, body);
  QFETCH(int, placement);
  QFETCH(QStringList, expected);
  Fixture f;
  f.engine.setSource(
      QStringLiteral("procedure BtnPostClick(Sender: TObject);\nbegin\n  %1\nend;\n").arg(body));
  QCOMPARE(f.engine.bindEvents(&f.form, QStringLiteral("BtnPost,OnClick,BtnPostClick\r\n")), 1);
  QCOMPARE(int(f.engine.placementOf(QStringLiteral("btnpostclick"))), placement);
  QVERIFY(f.engine.runEvent(f.button, QStringLiteral("onclick"),
                            [&] { f.printed << QStringLiteral("form"); }));
  QCOMPARE(f.printed, expected);

  // A new source keeps the binding with the routine of that name.
  f.engine.setSource(QStringLiteral("procedure BtnPostClick; begin print('new'); end;"));
  f.engine.compile();
  f.printed.clear();
  QVERIFY(f.engine.runEvent(f.button, QStringLiteral("OnClick"),
                            [&] { f.printed << QStringLiteral("form"); }));
  QCOMPARE(f.printed, QStringList{"new"});
}

// Lines are bound in order: the unknown component Gone raises nothing, BtnPost binds to "known"
// despite the case, Missing throws, and Btn3 after it stays unbound. For an unbound event,
// runEvent returns false and still runs the component's own handler.
void TestScriptHost::undeclaredRoutineStopsBinding() {
  Fixture f;
  auto *other = new QPushButton(&f.form);
  other->setObjectName(QStringLiteral("Btn3"));
  f.engine.setSource(QStringLiteral("procedure Known; begin print('known'); end;"));
  try {
    f.engine.bindEvents(&f.form, QStringLiteral("Gone,OnClick,Known\r\n"
                                                "BtnPost,OnClick,known\r\n"
                                                "Edit1,OnChange,Missing\r\n"
                                                "Btn3,OnClick,Known"));
    QFAIL("no error");
  } catch (const ScriptError &e) {
    QCOMPARE(e.message(), QStringLiteral("Subroutine 'Missing' does not exist in script"));
  }
  QVERIFY(f.engine.hasEvent(f.button, QStringLiteral("OnClick")));
  QVERIFY(!f.engine.hasEvent(other, QStringLiteral("OnClick")));
  bool own = false;
  QVERIFY(!f.engine.runEvent(other, QStringLiteral("OnClick"), [&] { own = true; }));
  QVERIFY(own);
}

// Assigning @Extra from a script binds the event, and the test expects the form's handler to run
// before Extra; assigning nil removes the binding so only the form's handler runs.
void TestScriptHost::scriptSetsAndUnsetsEvents() {
  Fixture f;
  f.engine.setScopeObject(&f.form);
  f.engine.setSource(QStringLiteral("procedure Extra(Sender: TObject); begin print('extra'); end;\n"
                                    "procedure Hook; begin BtnPost.OnClick := @Extra; end;\n"
                                    "procedure Unhook; begin BtnPost.OnClick := nil; end;"));
  auto click = [&] {
    f.engine.runEvent(f.button, QStringLiteral("OnClick"),
                      [&] { f.printed << QStringLiteral("form"); });
  };
  f.engine.call(QStringLiteral("Hook"));
  click();
  QCOMPARE(f.printed, (QStringList{"form", "extra"}));
  f.engine.call(QStringLiteral("Unhook"));
  f.printed.clear();
  click();
  QCOMPARE(f.printed, QStringList{"form"});
}

// The values after the handler come back through the last argument: the var Key turned from 'a'
// into 'A', and Sender is still the edit. The empty braces give no own handler.
void TestScriptHost::eventVarParametersComeBack() {
  Fixture f;
  f.engine.setSource(QStringLiteral("procedure KeyPress(Sender: TObject; var Key: string);\n"
                                    "begin\n  if Key = 'a' then Key := 'A';\nend;"));
  f.engine.bindEvents(&f.form, QStringLiteral("Edit1,OnKeyPress,KeyPress"));
  QList<Value> after;
  QVERIFY(f.engine.runEvent(f.edit, QStringLiteral("OnKeyPress"), {},
                            {Value(f.edit), Value(QStringLiteral("a"))}, &after));
  QCOMPARE(after.size(), 2);
  QCOMPARE(after[1].toString(), QStringLiteral("A"));
  QCOMPARE(after[0].toObject(), f.edit);
}

void TestScriptHost::handlerErrorIsReportedAndOwnHandlerRuns() {
  Fixture f;
  QList<ScriptError> errors;
  f.engine.setErrorHandler([&](const ScriptError &e) { errors << e; });
  f.engine.setSource(QStringLiteral("procedure Click;\nbegin\n  print('x');\n  print(1 div 0);\n"
                                    "  inherited;\nend;\n"
                                    "procedure onFormBeforeShow;\nbegin\n  raise "
                                    "Exception.Create('no show');\nend;"));
  f.engine.bindEvents(&f.form, QStringLiteral("BtnPost,OnClick,Click"));
  bool own = false;
  f.engine.runEvent(f.button, QStringLiteral("OnClick"), [&] { own = true; });
  QVERIFY(own);
  QVERIFY(!f.engine.runScriptEvent(QStringLiteral("onFormBeforeShow")));
  QVERIFY(f.engine.runScriptEvent(QStringLiteral("onFormAfterShow"))); // not declared
  QCOMPARE(errors.size(), 2);
  QCOMPARE(errors[0].line(), 4);
  QCOMPARE(errors[0].text(), QStringLiteral("Error at line 4: Division by zero"));
  QCOMPARE(errors[1].text(), QStringLiteral("Error at line 9: no show"));
  QVERIFY(!f.engine.isRunning());
  f.engine.runEvent(f.button, QStringLiteral("OnClick"), [] {});
  QCOMPARE(f.printed, (QStringList{"x", "x"}));
}

void TestScriptHost::defaultReportGoesToPromptService() {
  Fixture f;
  vcl::ScriptedResponder prompts;
  prompts.expectMessage(vcl::mrOk, QStringLiteral("Error at line 2: Unknown member 'Undeclared'"));
  f.engine.setSource(QStringLiteral("procedure P;\nbegin FSDM.q.Open; FSDM.q.Undeclared; end;"));
  QVERIFY(!f.engine.runScriptEvent(QStringLiteral("P")));
  QVERIFY(prompts.verifyDone());
}

// connectSignal ties the button's real clicked signal to the bound OnClick, so click() runs the
// script with the button as Sender: its Name is the object name, and its Caption is the button
// text.
void TestScriptHost::signalRaisesBoundEvent() {
  Fixture f;
  f.engine.setSource(QStringLiteral("procedure Clicked(Sender: TObject);\n"
                                    "begin\n"
                                    "  print('clicked ' + (Sender as TButton).Name);\n"
                                    "  (Sender as TButton).Caption := 'done';\n"
                                    "end;"));
  f.engine.bindEvents(&f.form, QStringLiteral("BtnPost,OnClick,Clicked"));
  QVERIFY(f.engine.connectSignal(f.button, QStringLiteral("OnClick")));
  f.button->click();
  QCOMPARE(f.printed, QStringList{"clicked BtnPost"});
  QCOMPARE(f.button->text(), QStringLiteral("done"));
}

void TestScriptHost::compileErrorsCarryPosition_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("message");
  QTest::newRow("undeclared identifier")
      << "var a;\nbegin\n  a := b + 1;\nend." << 3 << 8 << "Undeclared identifier: 'b'";
  QTest::newRow("missing semicolon")
      << "begin\n  print(1)\n  print(2);\nend." << 3 << 3 << "';' expected but print found";
  QTest::newRow("unterminated string") << "print('abc);" << 1 << 7 << "Unterminated string";
  QTest::newRow("wrong argument count")
      << "begin\n IntToStr(1, 2);\nend." << 2 << 2 << "Too many actual parameters";
  QTest::newRow("var argument needs a variable")
      << "procedure P(var x: Integer); begin end;\nbegin\n  P(1 + 2);\nend." << 3 << 3
      << "Variable required";
  QTest::newRow("assignment with =")
      << "var x;\nbegin\n  x = 1;\nend." << 3 << 5 << "':=' expected but '=' found";
  QTest::newRow("unclosed block") << "begin\n  if True then\n    print(1);\n"
                                  << 4 << 1 << "'END' expected but end of file found";
}

// text() is "Error at line N: " followed by the message; the column appears only in column().
void TestScriptHost::compileErrorsCarryPosition() {
  QFETCH(QString, source);
  QFETCH(int, line);
  QFETCH(int, column);
  QFETCH(QString, message);
  ScriptEngine engine;
  engine.setSource(source);
  try {
    engine.compile();
    QFAIL("compiled");
  } catch (const ScriptError &e) {
    QCOMPARE(e.kind(), ScriptError::Kind::Compile);
    QCOMPARE(e.message(), message);
    QCOMPARE(e.line(), line);
    QCOMPARE(e.column(), column);
    QCOMPARE(e.text(), QStringLiteral("Error at line %1: %2").arg(line).arg(message));
  }
}

void TestScriptHost::runtimeErrorsCarryLine_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<int>("line");
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("message");
  QTest::newRow("in a routine, at the failing operator")
      << "function F(x: Integer): Integer;\nbegin\n  Result := 10 div x;\nend;\n"
         "begin\n  print(F(2));\n  print(F(0));\nend."
      << 3 << 16 << "Division by zero";
  QTest::newRow("after a call returned")
      << "function F: Integer; begin Result := 1; end;\nbegin\n  print(F + 'x');\nend." << 3 << 11
      << "Could not convert variant of type (String) into type (Double)";
  QTest::newRow("mod of a local by zero")
      << "var x: Integer;\nbegin\n  x := 7;\n  print(x mod 0);\nend." << 4 << 11
      << "Division by zero";
  QTest::newRow("index out of bounds")
      << "var a: array[1..2] of Integer;\nbegin\n  a[3] := 1;\nend." << 3 << 4
      << "Index out of bounds (3)";
  QTest::newRow("uncaught raise") << "\n\n  raise Exception.Create('stop');" << 3 << 3 << "stop";
  QTest::newRow("nil object") << "var o;\nbegin\n  o.Caption := 'x';\nend." << 3 << 5
                              << "Object required (setting 'Caption')";
  QTest::newRow("library routine") << "begin\n  print(1);\n  print(StrToInt('x' + 'y'));\nend." << 3
                                   << 9 << "'xy' is not a valid integer value";
}

// Prints are discarded, because some scripts print before failing. After a runtime error the
// engine must no longer be running.
void TestScriptHost::runtimeErrorsCarryLine() {
  QFETCH(QString, source);
  QFETCH(int, line);
  QFETCH(int, column);
  QFETCH(QString, message);
  ScriptEngine engine;
  engine.setPrintHandler([](const QString &) {});
  try {
    engine.runText(source);
    QFAIL("no error");
  } catch (const ScriptError &e) {
    QCOMPARE(e.kind(), ScriptError::Kind::Runtime);
    QCOMPARE(e.message(), message);
    QCOMPARE(e.line(), line);
    QCOMPARE(e.column(), column);
  }
  QVERIFY(!engine.isRunning());
}

void TestScriptHost::infiniteRecursionIsStopped() {
  ScriptEngine engine;
  engine.setSource(QStringLiteral("procedure Loop(n: Integer);\nbegin\n  Loop(n + 1);\nend;\n"
                                  "function One: Integer; begin Result := 1; end;"));
  try {
    engine.call(QStringLiteral("Loop"), {Value(0)});
    QFAIL("no error");
  } catch (const ScriptError &e) {
    QCOMPARE(e.message(), QStringLiteral("Stack overflow"));
    QCOMPARE(e.line(), 3);
  }
  QCOMPARE(engine.call(QStringLiteral("One")).toInt(), 1);
}

void TestScriptHost::debuggerStepsAndEvaluates() {
  ScriptEngine engine;
  QStringList printed;
  engine.setPrintHandler([&](const QString &s) { printed << s; });
  engine.setSource(QStringLiteral("function Square(x: Integer): Integer;\n" // 1
                                  "var y: Integer;\n"                       // 2
                                  "begin\n"                                 // 3
                                  "  y := x * x;\n"                         // 4
                                  "  Result := y;\n"                        // 5
                                  "end;\n"                                  // 6
                                  "var total: Integer;\n"                   // 7
                                  "begin\n"                                 // 8
                                  "  total := Square(3);\n"                 // 9
                                  "  total := total + Square(4);\n"         // 10
                                  "  print(total);\n"                       // 11
                                  "end."));
  engine.compile();
  QCOMPARE(engine.executableLines(), (QList<int>{4, 5, 9, 10, 11}));
  QVERIFY(!engine.toggleBreakpoint(3));
  QVERIFY(engine.toggleBreakpoint(5));

  QStringList trace;
  int step = 0;
  // Each step or resume call made inside this slot decides where the run stops next; the switch on
  // step follows the expected order of pauses.
  connect(&engine, &ScriptEngine::paused, this, [&](int line) {
    QVERIFY(engine.isPaused());
    QCOMPARE(engine.currentLine(), line);
    trace << QString::number(line);
    switch (step++) {
    case 0: // at the breakpoint inside Square(3)
      trace << engine.evaluate(QStringLiteral("y + x")).toString()
            << engine.evaluateHint(QStringLiteral("y"));
      engine.setBreakpoint(5, false);
      engine.stepOver(); // leaves Square: the next stop is the main block
      break;
    case 1: // back in the main block, line 10
      trace << engine.evaluate(QStringLiteral("total")).toString();
      engine.stepInto(); // into Square(4)
      break;
    case 2: // line 4 inside Square(4)
      trace << engine.evaluate(QStringLiteral("x")).toString();
      engine.stepOver();
      break;
    default:
      engine.resume();
      break;
    }
  });
  QVERIFY(engine.execute());
  QCOMPARE(trace, (QStringList{"5", "12", "value = 9: integer", "10", "9", "4", "4", "5"}));
  QCOMPARE(printed, QStringList{"25"});
  QVERIFY(!engine.isRunning());
}

void TestScriptHost::debuggerRunToCursorReturnAndReset() {
  ScriptEngine engine;
  QStringList printed;
  engine.setPrintHandler([&](const QString &s) { printed << s; });
  engine.setSource(QStringLiteral("procedure P;\n"   // 1
                                  "begin\n"          // 2
                                  "  print('p1');\n" // 3
                                  "  print('p2');\n" // 4
                                  "end;\n"           // 5
                                  "begin\n"          // 6
                                  "  P;\n"           // 7
                                  "  print('m1');\n" // 8
                                  "  print('m2');\n" // 9
                                  "end."));
  QList<int> lines;
  int step = 0;
  connect(&engine, &ScriptEngine::paused, this, [&](int line) {
    lines << line;
    switch (step++) {
    case 0:
      engine.runUntilReturn(); // from line 3 to the caller's next statement
      break;
    default:
      engine.reset();
      break;
    }
  });
  engine.runToLine(3);
  QCOMPARE(lines, (QList<int>{3, 8}));
  QCOMPARE(printed, (QStringList{"p1", "p2"}));
  QVERIFY(!engine.isRunning());

  // A run started by stepping pauses at the first statement; reset stops it.
  lines.clear();
  printed.clear();
  // Starting at 1 sends the first pause to the default branch, so the run is reset at its first
  // statement.
  step = 1;
  engine.stepOver();
  QCOMPARE(lines, QList<int>{7});
  QVERIFY(printed.isEmpty());
  QVERIFY(!engine.isRunning());
}

// The zero-delay timer can only fire while execute() is looping, so the pause depends on the
// engine handling events during a live-debugged run. The stop may fall on the while line or its
// body, and i > 0 is expected to be True there. reset makes execute() return false.
void TestScriptHost::debuggerPausesARunningScript() {
  ScriptEngine engine;
  engine.setLiveDebugging(true);
  engine.setSource(
      QStringLiteral("var i: Integer;\nbegin\n  while True do\n    i := i + 1;\nend."));
  int pausedAt = 0;
  QString value;
  connect(&engine, &ScriptEngine::paused, this, [&](int line) {
    pausedAt = line;
    value = engine.evaluateHint(QStringLiteral("i > 0"));
    engine.reset();
  });
  QTimer::singleShot(0, &engine, [&] { engine.pause(); });
  QVERIFY(!engine.execute()); // reset
  QVERIFY(pausedAt == 3 || pausedAt == 4);
  QCOMPARE(value, QStringLiteral("value = True: boolean"));
}

void TestScriptHost::debuggerStepsThroughLoops() {
  ScriptEngine engine;
  engine.setPrintHandler([](const QString &) {});
  engine.setSource(QStringLiteral("var i: Integer;\n"  // 1
                                  "begin\n"            // 2
                                  "  i := 0;\n"        // 3
                                  "  while i < 2 do\n" // 4
                                  "    i := i + 1;\n"  // 5
                                  "  repeat\n"         // 6
                                  "    i := i - 1;\n"  // 7
                                  "  until i = 0;\n"   // 8
                                  "  print(i);\n"      // 9
                                  "end."));
  QList<int> lines;
  connect(&engine, &ScriptEngine::paused, this, [&](int line) {
    lines << line;
    engine.stepOver();
  });
  engine.stepOver();
  QCOMPARE(lines, (QList<int>{3, 4, 5, 4, 5, 4, 7, 8, 7, 8, 9}));
}

// 100000 nested parentheses and a run of 19999 '+' operators must both be refused at compile time;
// the run is far over the 4096-operator bound tested in tst_language.
void TestScriptHost::sourceTooDeepIsRefused() {
  ScriptEngine engine;
  const QString deep = QStringLiteral("print(%1 1 %2);")
                           .arg(QString(QLatin1Char('(')).repeated(100000),
                                QString(QLatin1Char(')')).repeated(100000));
  engine.setSource(deep);
  QVERIFY_THROWS_EXCEPTION(ScriptError, engine.compile());
  QStringList terms(20000, QStringLiteral("1"));
  engine.setSource(QStringLiteral("print(%1);").arg(terms.join(QLatin1Char('+'))));
  QVERIFY_THROWS_EXCEPTION(ScriptError, engine.compile());
}

// The empty procedure goes after the var section and before the main block, and the returned 2 is
// its header line. Asking again with different case returns the same line, and the source must
// still run.
void TestScriptHost::declareRoutineAddsEmptyProcedure() {
  ScriptEngine engine;
  engine.setSource(QStringLiteral("var x;\nbegin\n  x := 1;\nend."));
  const int line = engine.declareRoutine(QStringLiteral("onFormBeforeShow"));
  QCOMPARE(line, 2);
  QVERIFY(engine.source().startsWith(QLatin1String("var x;\nprocedure onFormBeforeShow;\n")));
  QCOMPARE(engine.declareRoutine(QStringLiteral("ONFORMBEFORESHOW")), 2);
  engine.execute();
}

QTEST_MAIN(TestScriptHost)
#include "tst_host.moc"
