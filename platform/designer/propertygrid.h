#pragma once
// The object inspector's grid: the published properties of the inspected
// controls (script::host's view of them, with Delphi's names), one editor per
// property by its type, sub-objects such as DataBinding unfolded into dotted
// rows ("DataBinding.DataField"), and an events page that binds the
// controls' events to routines of the form script.
//
//   designer::PropertyGrid grid;
//   grid.setComponentOwner(form);           // where references are looked up
//   grid.setScripter(form->SefroDesigner->Scripter());
//   grid.setInstances({button});
//   grid.setValue(grid.indexOfProperty("Caption"), "Kaydet");
//
// Several instances show the properties they have in common; a value set
// goes to each of them. The four hooks let the window around the grid
// change what it offers and what a value means.

#include "platform/script/engine.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace designer {

enum class EditorKind {
  Text,      // a line of text
  Integer,   // a whole number
  Float,     // a number with decimals
  Bool,      // False / True
  Enum,      // one of the names of an enumeration
  Set,       // some of the names of a flag set, written "[a,b]"
  Colour,    // a colour: a name (clRed) or $00BBGGRR
  Font,      // family and size
  Strings,   // lines of text
  Reference, // the name of another component
  SubObject, // an object of the control's own; its properties follow as rows
  Event,     // the routine bound to an event (events page)
  ReadOnly,  // shown, not edited
};

enum class ButtonType { None, DropDown, Ellipsis };

// The script editor the events page writes routines into.
struct ScriptEditorAccess {
  std::function<QString()> text;
  std::function<void(const QString &)> setText;
  std::function<void(int line)> showLine; // brings the editor up at a line
};

class PropertyGrid : public QWidget {
  Q_OBJECT
public:
  explicit PropertyGrid(QWidget *parent = nullptr);
  ~PropertyGrid() override;

  // ---- What is inspected ---------------------------------------------------
  void setInstances(const QList<QObject *> &instances);
  QList<QObject *> instances() const;
  QObject *instance() const; // the first one
  // The form whose components reference properties name and whose names a
  // new Name must not repeat.
  void setComponentOwner(QObject *owner);
  QObject *componentOwner() const { return owner_; }
  void setScripter(script::ScriptEngine *engine);
  script::ScriptEngine *scripter() const { return scripter_; }
  void setEditor(ScriptEditorAccess editor) { editor_ = std::move(editor); }
  // 0: properties, 1: events.
  int mode() const { return mode_; }
  void setMode(int mode);
  // Between begin and end the rows are rebuilt once, at the end.
  void beginUpdate();
  void endUpdate();
  // Builds the rows again (after the inspected controls changed outside).
  void rebuild();
  // Shows the current values again.
  void refreshValues();

  // ---- Rows ------------------------------------------------------------------
  int propertyCount() const { return static_cast<int>(rows_.size()); }
  // -1 when no row has that dotted name (case ignored).
  int indexOfProperty(const QString &fullName) const;
  QString propertyName(int index) const;     // "DataField"
  QString propertyFullName(int index) const; // "DataBinding.DataField"
  EditorKind propertyKind(int index) const;
  // The value as the grid shows it; empty when the instances differ.
  QString valueText(int index) const;
  // The object a reference or sub-object property of the first instance holds.
  QObject *objectValue(int index) const;
  void setObjectValue(int index, QObject *value);
  // What the row's drop-down offers (the type's own list, then the hook's say).
  QStringList valuesList(int index) const;
  ButtonType buttonType(int index) const;
  // Sets the typed or chosen text: the set-value hook sees it first and may
  // change it; then the property of every instance is set from it, each
  // instance is reported changed and the update hook runs. Throws
  // vcl::Exception for a text the property cannot take.
  void setValue(int index, const QString &text);
  // Events page: a routine named after the control and event (Button1Click)
  // is made in the script editor when the script lacks it and bound.
  void createEventRoutine(int index);
  // The editor widget of a row (for tests and the window's keys).
  QWidget *editorWidget(int index) const;

  // ---- Hooks -------------------------------------------------------------------
  std::function<void()> onUpdate;
  std::function<void(int index, ButtonType &type)> onGetButtonType;
  std::function<void(int index, QStringList &values)> onGetValuesList;
  std::function<void(int index, QString &value)> onSetValue;
  // Called for every instance a value was set on.
  std::function<void(QObject *changed)> onChanged;

private:
  struct Row {
    QStringList path; // property names from the instance down
    EditorKind kind;
    QByteArray typeName;
    QStringList enumKeys;
    QTreeWidgetItem *item = nullptr;
    QWidget *editor = nullptr;
    std::function<void(const QString &)> show;
  };
  void buildRows();
  void addRows(QObject *holder, const QStringList &prefix, int depth);
  void addEventRows();
  bool commonToAll(const Row &row) const;
  void makeEditor(int index);
  QString readText(QObject *instance, const Row &row) const;
  void writeText(QObject *instance, const Row &row, const QString &text);
  void bindEvent(const Row &row, const QString &routine);
  void declareRoutine(const QString &name);
  void checkName(QObject *instance, const QString &name) const;
  void applyFromEditor(int index, const QString &text);

  QList<QPointer<QObject>> instances_;
  QPointer<QObject> owner_;
  QPointer<script::ScriptEngine> scripter_;
  ScriptEditorAccess editor_;
  int mode_ = 0;
  int updating_ = 0;
  bool pending_ = false;
  QTreeWidget *tree_;
  std::vector<Row> rows_;
};

// The texts of colours the grid offers ("clRed" ...) and their conversion;
// other colours are written $00BBGGRR.
QStringList colourNames();
QString colourText(const QColor &colour);
// Throws vcl::Exception for a text that is no colour.
QColor colourFromText(const QString &text);

} // namespace designer
