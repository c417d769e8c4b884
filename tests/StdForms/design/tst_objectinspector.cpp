// The object inspector window on a designed form, on both engines: the
// drop-down lists of data sources and fields, "<Yeni Veri Kaynağı>" and its
// preview, "<Yeni Alan>" with the column added by ALTER TABLE, the names it
// refuses, and the events page writing routines into the script editor with
// the SCRIPTEVENTS lines the store writes.

#include "StdForms/design/debugform.h"
#include "StdForms/design/inspectorentries.h"
#include "StdForms/design/newdatasource.h"
#include "StdForms/design/newfield.h"
#include "StdForms/design/objectinspector.h"
#include "data/services/sqlfunctions.h"
#include "platform/grid/editors/dbeditors.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "tests/StdForms/design/designfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

#include <memory>

using testsupport::currentEngine;
using testsupport::DesignEnv;

namespace {

// The inspector window opened through the installed link entries on the
// form, inspecting one control.
struct Inspecting {
  // Held by reference, so the DesignEnv must outlive this struct.
  DesignEnv &env;
  // A script editor owned here and handed to the inspector for its event routines.
  stdforms::TFDebugForm editor;
  // Each object the inspector reports as changed, in the order reported.
  QList<QObject *> changed;
  stdforms::TFObjectInspector *window = nullptr;
  explicit Inspecting(DesignEnv &e) : env(e) {
    // The memo gets the link's scripter before the window opens, so the routines it holds and the
    // bindings read from env.link->Scripter() share that engine.
    editor.MemoInterface->setScripter(env.link->Scripter());
    // The callback appends every object the inspector reports changed to changed.
    stdforms::OpenObjectInspector(env.link, true, &editor, [this](QObject *o) { changed << o; });
    // The window is fetched back from its entry point rather than returned by the open call.
    window = stdforms::ObjectInspectorWindow();
  }
  // Inspecting is declared after env in each test, so it is destroyed first and the windows close
  // while env still exists.
  ~Inspecting() { stdforms::CloseInspectorWindows(); }
  designer::PropertyGrid &grid() { return *window->Inspector; }
  // Returns the grid row of a property path such as DataBinding.DataSource. The value is negative
  // when there is no such row, which paletteClasses checks with >= 0.
  int index(const char *name) { return grid().indexOfProperty(QLatin1String(name)); }
};

// The SCRIPTEVENTS text of the engine's bindings, as the store writes it.
QString scriptEventLines(const script::ScriptEngine &engine) {
  // Builds one line per binding as component name, event and routine. Lines are joined with CRLF,
  // with no line end after the last.
  QStringList lines;
  for (const auto &b : engine.bindings())
    lines << b.component->objectName() + QLatin1Char(',') + b.event + QLatin1Char(',') + b.routine;
  return lines.join(QStringLiteral("\r\n"));
}

} // namespace

class TestObjectInspector : public QObject {
  Q_OBJECT
private slots:
  void initTestCase_data() {
    QTest::addColumn<int>("engine");
    testsupport::addEngineRows();
  }

  // The palette's further classes: registered for stored designs, with the
  // inspector rows of their Delphi properties.
  void paletteClasses_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("rows");
    // Each row names a class and the property paths the grid must list for it. Nested paths such
    // as Brush.Color come as rows of their own.
    QTest::newRow("mask edit") << "TMaskEdit"
                               << QStringList{"EditMask", "MaxLength", "ReadOnly", "Text"};
    QTest::newRow("image") << "TImage"
                           << QStringList{"Picture", "Stretch", "Center", "Proportional"};
    QTest::newRow("shape") << "TShape"
                           << QStringList{"Shape", "Brush.Color", "Pen.Color", "Pen.Width"};
    QTest::newRow("bevel") << "TBevel" << QStringList{"Shape", "Style"};
    QTest::newRow("static text") << "TStaticText"
                                 << QStringList{"Caption", "Alignment", "BorderStyle"};
    QTest::newRow("db edit") << "TDBEdit" << QStringList{"DataSource", "DataField", "ReadOnly"};
    QTest::newRow("db memo") << "TDBMemo"
                             << QStringList{"DataSource", "DataField", "WordWrap", "Lines"};
  }
  void paletteClasses() {
    QFETCH(QString, className);
    QFETCH(QStringList, rows);
    // Registers the design classes on every data row, so the registry knows the class before
    // create is called.
    data::TKorvaneDesigner::RegisterDesignClasses();
    QVERIFY(vcl::ClassRegistry::instance().isDesignClass(className));
    QWidget form;
    // create parents the widget to form. made is declared after form, so unique_ptr deletes the
    // widget before form is destroyed.
    std::unique_ptr<QObject> made(vcl::ClassRegistry::instance().create(className, &form));
    QVERIFY(qobject_cast<QWidget *>(made.get()));
    QCOMPARE(qobject_cast<QWidget *>(made.get())->parentWidget(), &form);
    QCOMPARE(vcl::ClassNameOf(made.get()), className);
    designer::PropertyGrid grid;
    grid.setInstances({made.get()});
    for (const QString &row : rows)
      QVERIFY2(grid.indexOfProperty(row) >= 0, qPrintable(row));
    if (className == QLatin1String("TMaskEdit")) {
      // Setting EditMask through the grid reaches the QLineEdit input mask.
      grid.setValue(grid.indexOfProperty(QStringLiteral("EditMask")),
                    QStringLiteral("!99/99/0000;1;_"));
      QVERIFY(!qobject_cast<QLineEdit *>(made.get())->inputMask().isEmpty());
    }
  }

  void windowAndTabs() {
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    Inspecting in(env);
    QVERIFY(in.window->isVisible());
    // The window and tab captions are fixed texts.
    QCOMPARE(in.window->windowTitle(), QStringLiteral("Object Inspector"));
    QCOMPARE(in.window->tbc1->tabText(0), QStringLiteral("Propertys"));
    QCOMPARE(in.window->tbc1->tabText(1), QStringLiteral("Events"));
    // Nothing selected: the designed form itself.
    QCOMPARE(in.grid().instances(), QList<QObject *>{env.form.get()});
    // The tab index is the grid mode: 1 shows events, 0 shows properties.
    in.window->tbc1->setCurrentIndex(1);
    QCOMPARE(in.grid().mode(), 1);
    in.window->tbc1->setCurrentIndex(0);
    QCOMPARE(in.grid().mode(), 0);
    // Closing hides the window; the grid stays for the tool window.
    in.window->close();
    QVERIFY(stdforms::ObjectInspectorWindow());
    QVERIFY(!in.window->isVisible());
  }

  void valueLists() {
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    // The three editors cover three binding shapes: a DataBinding sub-object, DataSource and
    // DataField properties on the widget itself, and a lookup's ListSource.
    auto *edit = new grid::TcxDBTextEdit(env.Panel3);
    edit->setObjectName(QStringLiteral("cxDBTextEdit1"));
    auto *plain = new grid::TDBEdit(env.Panel3);
    plain->setObjectName(QStringLiteral("DBEdit1"));
    auto *lookup = new grid::TcxDBLookupComboBox(env.Panel3);
    lookup->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    Inspecting in(env);
    in.window->inspect({edit});
    // The new-data-source entry comes first, then the form's sources dsKart and dsBos.
    const QStringList sources{stdforms::kNewDataSourceEntry, "dsKart", "dsBos"};
    QCOMPARE(in.grid().valuesList(in.index("DataBinding.DataSource")), sources);
    // Fields only once a data source with a dataset is chosen.
    QCOMPARE(in.grid().valuesList(in.index("DataBinding.DataField")), QStringList());
    // The field row is a drop-down even while its list is empty.
    QCOMPARE(in.grid().buttonType(in.index("DataBinding.DataField")),
             designer::ButtonType::DropDown);
    in.grid().setValue(in.index("DataBinding.DataSource"), QStringLiteral("dsKart"));
    // Setting the value by name binds the object dsKart.
    QCOMPARE(edit->dataBinding()->dataSource(), env.dsKart);
    // The change callback fired exactly once, with the edit.
    QCOMPARE(in.changed, QList<QObject *>{edit});
    // Once dsKart is chosen, the list holds the new-field entry followed by tKart's fields in
    // dataset order.
    const QStringList fields{
        stdforms::kNewFieldEntry, "KARTID", "KODU", "ADI", "SOYADI", "TUTAR", "DOGUM", "NOTU"};
    QCOMPARE(in.grid().valuesList(in.index("DataBinding.DataField")), fields);
    in.grid().setValue(in.index("DataBinding.DataField"), QStringLiteral("ADI"));
    QCOMPARE(edit->dataBinding()->dataField(), QStringLiteral("ADI"));
    // Binding ADI shows the current record's value at once.
    QCOMPARE(edit->text(), QStringLiteral("Ali"));

    // The plain data-aware edit has its own DataSource and DataField.
    in.window->inspect({plain});
    QCOMPARE(in.grid().valuesList(in.index("DataSource")), sources);
    in.grid().setValue(in.index("DataSource"), QStringLiteral("dsKart"));
    QCOMPARE(in.grid().valuesList(in.index("DataField")), fields);
    in.grid().setValue(in.index("DataField"), QStringLiteral("SOYADI"));
    QCOMPARE(plain->text(), QStringLiteral("Kaya"));
    QCOMPARE(plain->property("DataField").toString(), QStringLiteral("SOYADI"));
    QCOMPARE(plain->property("DataSource").value<QObject *>(), env.dsKart);

    // A lookup's list and key fields come from its list source.
    in.window->inspect({lookup});
    // The lookup's list source is offered the same sources as a data source.
    QCOMPARE(in.grid().valuesList(in.index("ListSource")), sources);
    QCOMPARE(in.grid().valuesList(in.index("ListFieldNames")), QStringList());
    in.grid().setValue(in.index("ListSource"), QStringLiteral("dsKart"));
    // Key field names leave out the new-field entry: fields.mid(1) is the list without its first
    // item.
    QCOMPARE(in.grid().valuesList(in.index("KeyFieldNames")), fields.mid(1));
    QCOMPARE(in.grid().buttonType(in.index("KeyFieldNames")), designer::ButtonType::DropDown);
    in.grid().setValue(in.index("KeyFieldNames"), QStringLiteral("KARTID"));
    in.grid().setValue(in.index("ListFieldNames"), QStringLiteral("ADI"));
    // With key and list fields set, the lookup lists Ali as its one item.
    QCOMPARE(lookup->count(), 1);
    QCOMPARE(lookup->itemText(0), QStringLiteral("Ali"));
  }

  void newDataSource() {
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    auto *taken = new QObject(env.Panel3);
    taken->setObjectName(QStringLiteral("DataSource1")); // names count wherever they are
    auto *edit = new grid::TcxDBTextEdit(env.Panel3);
    edit->setObjectName(QStringLiteral("cxDBTextEdit1"));
    Inspecting in(env);
    in.window->inspect({edit});
    {
      testsupport::ShownForms shown({"TfrmNewDataSource", "TfrmNewField"});
      testsupport::whenModal([](QWidget *w) {
        auto *dialog = qobject_cast<stdforms::TfrmNewDataSource *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("<Yeni Veri Kaynağı>"));
        // BtnCalistir runs the SQL into a preview dataset, shown in cxGrid1 with two columns and
        // one row.
        dialog->cxMemo1->setPlainText(QStringLiteral("SELECT KARTID, ADI FROM TSTKART"));
        dialog->BtnCalistir->click();
        QVERIFY(dialog->preview() && dialog->preview()->active());
        QCOMPARE(dialog->cxGrid1->model()->columnCount(), 2);
        QCOMPARE(dialog->cxGrid1->model()->rowCount(), 1);
        dialog->BtnTamam->click();
      });
      // Choosing the entry opens the dialog, and the whenModal handler runs inside this call.
      in.grid().setValue(in.index("DataBinding.DataSource"), stdforms::kNewDataSourceEntry);
    }
    auto *source = edit->dataBinding()->dataSource();
    QVERIFY(source);
    // DataSource1 is taken by an object in Panel3, so the counter goes on to 2.
    QCOMPARE(source->objectName(), QStringLiteral("DataSource2"));
    // The new source is parented to the designed form, not to Panel3.
    QCOMPARE(source->parent(), env.form.get());
    // The source carries the kNewInDesign property set true.
    QVERIFY(source->property(stdforms::kNewInDesign).toBool());
    QVERIFY(source->dataset()->active());
    // The dataset gets its own counter, ADODataSet1, and the store's connection.
    QCOMPARE(source->dataset()->objectName(), QStringLiteral("ADODataSet1"));
    QCOMPARE(source->dataset()->connection(), env.fsdm->DB);
    QCOMPARE(source->dataset()->fieldNames(), (QStringList{"KARTID", "ADI"}));
    QCOMPARE(in.grid().valueText(in.index("DataBinding.DataSource")),
             QStringLiteral("DataSource2"));
    // The new source joins the drop-down list straight away.
    QVERIFY(in.grid().valuesList(in.index("DataBinding.DataSource")).contains("DataSource2"));

    // Only a SELECT becomes a data source: the error is shown, the value kept.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception,
                             in.window->CreateDataSource(QStringLiteral("DELETE FROM TSTKART")));
    // The refusal in the dialog run below is shown as a message containing SELECT and answered
    // with OK.
    env.prompts.expectMessage(vcl::mrOk, QStringLiteral("SELECT"));
    {
      testsupport::ShownForms shown({"TfrmNewDataSource", "TfrmNewField"});
      testsupport::whenModal([](QWidget *w) {
        auto *dialog = qobject_cast<stdforms::TfrmNewDataSource *>(w);
        // A SELECT followed by a second statement is refused as a whole.
        dialog->cxMemo1->setPlainText(QStringLiteral("SELECT * FROM TSTKART; DELETE FROM TSTKART"));
        dialog->BtnTamam->click();
      });
      in.grid().setValue(in.index("DataBinding.DataSource"), stdforms::kNewDataSourceEntry);
    }
    // The property keeps DataSource2.
    QCOMPARE(edit->dataBinding()->dataSource(), source);
    // The DELETE never ran: TSTKART still holds its one row.
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM TSTKART")).toInt(), 1);
    // The refused SQL left no second dataset on the form.
    QVERIFY(!vcl::FindComponent(env.form.get(), QStringLiteral("ADODataSet2")));
  }

  // The table of the SQL, the column types, and the names the ALTER refuses.
  void alterText_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("expected"); // "!" and the start of the refusal
    // The table is the word after FROM, whatever its case or the line break before WHERE. Brackets
    // are stripped, so [TSTKART] gives TSTKART.
    QTest::newRow("string") << "SELECT * FROM REHBER WHERE COUNTER > 0"
                            << "NOTLAR" << 0 << "ALTER TABLE REHBER ADD [NOTLAR] NVARCHAR (100)";
    QTest::newRow("from in lower case, new line")
        << "select * from REHBER\nwhere COUNTER > 0"
        << "YAS" << 1 << "ALTER TABLE REHBER ADD [YAS] INTEGER";
    QTest::newRow("float") << "SELECT * FROM [TSTKART]"
                           << "ORAN" << 2 << "ALTER TABLE TSTKART ADD [ORAN] FLOAT";
    QTest::newRow("date") << "SELECT * FROM TSTKART"
                          << "TARIH" << 3 << "ALTER TABLE TSTKART ADD [TARIH] DATETIME";
    // Entries 0 to 4 give NVARCHAR (100), INTEGER, FLOAT, DATETIME and NTEXT (255).
    QTest::newRow("blob") << "SELECT * FROM TSTKART"
                          << "ACIKLAMA" << 4 << "ALTER TABLE TSTKART ADD [ACIKLAMA] NTEXT (255)";
    // A field name with a blank or a closing bracket is refused before any SQL is made.
    QTest::newRow("a blank in the field")
        << "SELECT * FROM TSTKART"
        << "NOT LAR" << 0 << "!'NOT LAR' geçerli bir alan adı değil.";
    QTest::newRow("a bracket in the field") << "SELECT * FROM TSTKART"
                                            << "A]B" << 0 << "!'A]B' geçerli bir alan adı değil.";
    // Without FROM the table name is empty and refused.
    QTest::newRow("no FROM") << "SELECT 1"
                             << "X" << 0 << "!'' geçerli bir tablo adı değil.";
    // The text after FROM is taken up to whitespace, so ";DROP" stays in the table name and the
    // name is refused.
    QTest::newRow("a statement as table")
        << "SELECT * FROM TSTKART;DROP"
        << "X" << 0 << "!'TSTKART;DROP' geçerli bir tablo adı değil.";
  }
  void alterText() {
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(int, entry);
    QFETCH(QString, expected);
    // A refusal comes as a vcl::Exception. Its message, prefixed with "!", is compared with the
    // same expected column.
    try {
      QCOMPARE(stdforms::NewFieldAlterSql(stdforms::TableOfSql(sql), field, entry), expected);
    } catch (const vcl::Exception &e) {
      QCOMPARE(QLatin1Char('!') + e.message(), expected);
    }
  }

  // NOTLAR, String, on a dataset over REHBER with a condition: the column on
  // the table, a string field of 100 in the reopened dataset, the editor on it.
  void newField_data() {
    QTest::addColumn<bool>("ownFields");
    // Runs with fields made at open and with fields declared before open.
    QTest::newRow("fields made at open") << false;
    QTest::newRow("fields of its own") << true;
  }
  void newField() {
    QFETCH(bool, ownFields);
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    // One REHBER record, COUNTER 7, passes the dataset's condition, so the reopen below shows the
    // records survive.
    env.exec(QStringLiteral("INSERT INTO REHBER (COUNTER, ADISOYADI) VALUES (7, 'Ayşe Kaya')"));
    auto *rehber = new db::Dataset(env.form.get());
    rehber->setObjectName(QStringLiteral("tRehber"));
    rehber->setConnection(env.fsdm->DB);
    rehber->setCommandText(QStringLiteral("SELECT * FROM REHBER WHERE COUNTER > 0"));
    if (ownFields) {
      // Fields declared before open; the new field must be added beside them.
      rehber->addField(QStringLiteral("COUNTER"), db::FieldType::Integer);
      rehber->addField(QStringLiteral("ADISOYADI"), db::FieldType::String, 25);
    }
    rehber->open();
    auto *dsRehber = new db::DataSource(rehber, env.form.get());
    dsRehber->setObjectName(QStringLiteral("dsRehber"));
    auto *edit = new grid::TcxDBTextEdit(env.Panel3);
    edit->setObjectName(QStringLiteral("cxDBTextEdit1"));
    edit->dataBinding()->setDataSource(dsRehber);
    Inspecting in(env);
    in.window->inspect({edit});
    {
      testsupport::ShownForms shown({"TfrmNewDataSource", "TfrmNewField"});
      testsupport::whenModal([](QWidget *w) {
        auto *dialog = qobject_cast<stdforms::TfrmNewField *>(w);
        QVERIFY(dialog);
        // The dialog offers five types, the last with item data TBlobField.
        QCOMPARE(dialog->txtFieldType->count(), 5);
        QCOMPARE(dialog->txtFieldType->itemData(4).toString(), QStringLiteral("TBlobField"));
        dialog->txtName->setText(QStringLiteral("NOTLAR"));
        // Index 0 is the String type, which gives NVARCHAR (100).
        dialog->txtFieldType->setCurrentIndex(0);
        dialog->BtnTamam->click();
      });
      // Choosing the entry opens TfrmNewField, alters REHBER and reopens tRehber.
      in.grid().setValue(in.index("DataBinding.DataField"), stdforms::kNewFieldEntry);
    }
    QCOMPARE(edit->dataBinding()->dataField(), QStringLiteral("NOTLAR"));
    QVERIFY(rehber->active());
    // Reopened with the same condition, the one record is still there.
    QCOMPARE(rehber->recordCount(), 1);
    db::Field *notlar = rehber->findField(QStringLiteral("NOTLAR"));
    QVERIFY(notlar);
    QCOMPARE(notlar->dataType(), db::FieldType::String);
    // The String field has size 100, matching the NVARCHAR (100) of the ALTER.
    QCOMPARE(notlar->size(), 100);
    // The display label of the new field is its name.
    QCOMPARE(notlar->displayLabel(), QStringLiteral("NOTLAR"));
    QCOMPARE(rehber->findField(QStringLiteral("ADISOYADI"))->asString(),
             QStringLiteral("Ayşe Kaya"));
    // The column is on the table and takes 100 characters.
    env.exec(QStringLiteral("UPDATE REHBER SET NOTLAR = '") + QString(100, QLatin1Char('n')) +
             QStringLiteral("' WHERE COUNTER = 7"));
    QCOMPARE(
        env.value(QStringLiteral("SELECT NOTLAR FROM REHBER WHERE COUNTER = 7")).toString().size(),
        100);
    // The edit was reported as changed by the callback.
    QVERIFY(in.changed.contains(edit));

    // A column the table (or the dataset) has already: the error is shown,
    // the dataset stays open as it was and the property keeps its value.
    env.prompts.expectMessage(vcl::mrOk);
    {
      testsupport::ShownForms shown({"TfrmNewDataSource", "TfrmNewField"});
      testsupport::whenModal([](QWidget *w) {
        auto *dialog = qobject_cast<stdforms::TfrmNewField *>(w);
        dialog->txtName->setText(QStringLiteral("DYERI"));
        dialog->BtnTamam->click();
      });
      // This time the entry arrives through the grid's own combo, by emitting textActivated as a
      // user's pick would.
      auto *combo =
          qobject_cast<QComboBox *>(in.grid().editorWidget(in.index("DataBinding.DataField")));
      QVERIFY(combo);
      emit combo->textActivated(stdforms::kNewFieldEntry);
    }
    QVERIFY(rehber->active());
    // After the failed add the dataset is still open, and its field count matches its names list.
    QCOMPARE(rehber->fieldCount(), rehber->fieldNames().size());
    QVERIFY(rehber->findField(QStringLiteral("NOTLAR")));
    // The property keeps NOTLAR.
    QCOMPARE(edit->dataBinding()->dataField(), QStringLiteral("NOTLAR"));

    // Cancel empties the value.
    {
      testsupport::ShownForms shown({"TfrmNewDataSource", "TfrmNewField"});
      testsupport::whenModal(
          [](QWidget *w) { qobject_cast<stdforms::TfrmNewField *>(w)->BtnIptal->click(); });
      in.grid().setValue(in.index("DataBinding.DataField"), stdforms::kNewFieldEntry);
    }
    QCOMPARE(edit->dataBinding()->dataField(), QString());
  }

  // Without a data source "<Yeni Alan>" opens nothing and is kept as typed;
  // a bad component name is refused.
  void newFieldWithoutSource() {
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    auto *edit = new grid::TcxDBTextEdit(env.Panel3);
    edit->setObjectName(QStringLiteral("cxDBTextEdit1"));
    Inspecting in(env);
    in.window->inspect({edit});
    in.grid().setValue(in.index("DataBinding.DataField"), stdforms::kNewFieldEntry);
    QCOMPARE(edit->dataBinding()->dataField(), stdforms::kNewFieldEntry);
    // A name starting with a digit is refused with a vcl::Exception.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception,
                             in.grid().setValue(in.index("Name"), QStringLiteral("1Edit")));
    // A name already used on the form, dsKart, is refused as well.
    QVERIFY_THROWS_EXCEPTION(vcl::Exception,
                             in.grid().setValue(in.index("Name"), QStringLiteral("dsKart")));
    // After both refusals the edit keeps its name.
    QCOMPARE(edit->objectName(), QStringLiteral("cxDBTextEdit1"));
  }

  // The events page writes the routine into the script editor, binds and
  // unbinds; the bindings give the SCRIPTEVENTS lines that restore them.
  void eventsPage() {
    DesignEnv env(currentEngine());
    QVERIFY(env.open());
    auto *button = new vcl::TBitBtn(env.Panel3);
    button->setObjectName(QStringLiteral("BitBtn1"));
    auto *second = new vcl::TBitBtn(env.Panel3);
    second->setObjectName(QStringLiteral("BitBtn2"));
    Inspecting in(env);
    // A minimal script body for the routines to be written into.
    in.editor.setScriptText(QStringLiteral("begin\nend.\n"));
    in.window->inspect({button});
    // Switches to the events page, where OnClick has a row.
    in.window->tbc1->setCurrentIndex(1);
    const int onClick = in.index("OnClick");
    QVERIFY(onClick >= 0);
    // Writes the procedure BitBtn1Click into the script, shows the editor and binds the routine in
    // the scripter.
    in.grid().createEventRoutine(onClick);
    QVERIFY(in.editor.scriptText().contains(QStringLiteral("procedure BitBtn1Click;")));
    QVERIFY(in.editor.isVisible());
    // caretLine counts from 1: it is the index of the procedure's line plus one.
    QCOMPARE(in.editor.caretLine(),
             in.editor.scriptText().split('\n').indexOf(QStringLiteral("procedure BitBtn1Click;")) +
                 1);
    script::ScriptEngine *engine = env.link->Scripter();
    QCOMPARE(engine->eventRoutine(button, QStringLiteral("OnClick")),
             QStringLiteral("BitBtn1Click"));
    in.window->inspect({second});
    // A routine may be shared: BitBtn2's OnClick names BitBtn1Click.
    in.grid().setValue(in.index("OnClick"), QStringLiteral("BitBtn1Click"));
    // A routine the script lacks gets its procedure written.
    in.grid().setValue(in.index("OnEnter"), QStringLiteral("Giris"));
    QVERIFY(in.editor.scriptText().contains(QStringLiteral("procedure Giris;")));
    // The bindings are listed in the order they were made.
    QCOMPARE(scriptEventLines(*engine),
             QStringLiteral("BitBtn1,OnClick,BitBtn1Click\r\nBitBtn2,OnClick,BitBtn1Click\r\n"
                            "BitBtn2,OnEnter,Giris"));
    // An empty value unbinds BitBtn2's OnClick only.
    in.grid().setValue(in.index("OnClick"), QString());
    const QString stored = scriptEventLines(*engine);
    QCOMPARE(stored, QStringLiteral("BitBtn1,OnClick,BitBtn1Click\r\nBitBtn2,OnEnter,Giris"));

    // The stored lines bind the same routines on a fresh scripter.
    script::ScriptEngine again;
    again.setScopeObject(env.form.get());
    again.setSource(in.editor.scriptText());
    again.compile();
    data::BindScriptEvents(env.form.get(), stored, again);
    // The restored bindings give the same lines, so the stored text round-trips.
    QCOMPARE(scriptEventLines(again), stored);
  }
};

QTEST_MAIN(TestObjectInspector)
#include "tst_objectinspector.moc"
