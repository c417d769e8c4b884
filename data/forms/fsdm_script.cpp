// The shared module's menu clicks and the script API.

#include "data/base/reporthooks.h"
#include "data/base/scriptapi.h"
#include "data/forms/launcher.h"
#include "data/services/fsdm.h"
#include "data/services/korvanedesigner.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/dataset.h"
#include "platform/script/engine.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"

#include <QPointer>

namespace data {

void RunScript(const QString &text) {
  // A missing FSDM and a missing scripter raise the same exception.
  TKorvaneDesigner *link = FSDM ? FSDM->KorvaneScripter : nullptr;
  if (!link)
    throw vcl::Exception(QStringLiteral("KorvaneScripter not defined."));
  // The scripters are created before each run, and script errors come back as vcl::Exception
  // carrying the script's own text, so callers handle one exception type.
  link->CreateScripters();
  try {
    link->RunScriptText(text);
  } catch (const script::ScriptError &e) {
    throw vcl::Exception(e.text());
  }
}

void FCSR(const QString &formName, int mode) {
  if (!FSDM)
    return;
  // ISNULL gives 'T' plus the form name when CLASSNAME is null, e.g. FStok becomes TFStok; a blank
  // but non-null CLASSNAME is handled below.
  RunSqlQ(QStringLiteral("SELECT ISNULL(CLASSNAME,'T' + FORMADI)  FROM FORMLAR WHERE FORMADI = ") +
          QuoteSql(formName));
  TDDSet *q = FSDM->q;
  if (!q->active())
    return; // the query failed and said so
  if (!q->isEmpty()) {
    QString className = q->field(0)->asString().trimmed();
    if (className.isEmpty())
      className = QStringLiteral("T") + formName.trimmed();
    // TFStdDev, in any letter case, and a form with no FORMLAR row both open as a data-driven
    // form.
    if (className.compare(QLatin1String("TFStdDev"), Qt::CaseInsensitive) != 0) {
      const FormClass formClass = FormClass::named(className);
      if (!vcl::ClassRegistry::instance().contains(className))
        formClass.create(); // raises the error naming the class
      // The reference is local and dropped on return, and the form is opened with an empty filter.
      QPointer<QWidget> ref;
      OpenForm(formClass, ref, mode, true, {});
      return;
    }
  }
  OpenDataDrivenForm(formName, mode, true);
}

} // namespace data

void TFSDM::MenuItemClick(QObject *sender) {
  if (!sender)
    return;
  // The sender's Tag property selects the TDMENU row; a sender without a Tag gives 0.
  const qint64 tag = sender->property("Tag").toLongLong();
  data::RunSqlQ(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID = ") + QString::number(tag));
  // A failed query, no row or a blank command runs nothing.
  if (!q->active() || q->isEmpty())
    return;
  const QString command = q->field(0)->asString();
  if (command.trimmed().isEmpty())
    return;
  data::RunScript(command);
}

namespace data {

void RegisterSharedScriptApi(script::ScriptEngine &scripter) {
  if (FSDM)
    FSDM->RegisterScriptApi(scripter);
}

} // namespace data

void TFSDM::RegisterScriptApi(script::ScriptEngine &scripter) {
  using script::CallArgs;
  using script::Value;
  if (QWidget *main = data::MainWindow())
    scripter.addObject(QStringLiteral("FMain"), main);
  scripter.addObject(QStringLiteral("FSDM"), this);
  // inherited ignores its arguments and returns an empty Value.
  scripter.addFunction(QStringLiteral("inherited"), 0, -1, [](CallArgs &) { return Value(); });
  scripter.addFunction(QStringLiteral("FCSR"), 1, 2, [](CallArgs &a) {
    // The mode argument is optional and defaults to 0.
    data::FCSR(a[0].toString(), a.size() > 1 ? static_cast<int>(a[1].toInt()) : 0);
    return Value();
  });
  scripter.addFunction(QStringLiteral("RaporHazirla"), 1, 1, [](CallArgs &a) {
    // The second argument is always the fixed string "1.0".
    data::ReportPreparer(a[0].toString(), QStringLiteral("1.0"));
    return Value();
  });
  scripter.addFunction(QStringLiteral("FRYazdir"), 2, 2, [](CallArgs &a) {
    // A nil second argument prints without a dataset; any other object must be a db::Dataset, or
    // the call raises an error naming the object.
    QObject *object = a[1].isNil() ? nullptr : a[1].toObject();
    auto *dataset = qobject_cast<db::Dataset *>(object);
    if (object && !dataset)
      throw vcl::Exception(
          QStringLiteral("FRYazdir: '%1' is not a dataset").arg(object->objectName()));
    data::Fr3ReportRunner(a[0].toString(), dataset);
    return Value();
  });
  scripter.addFunction(QStringLiteral("Confirm"), 1, 1,
                       [](CallArgs &a) { return Value(data::Confirm(a[0].toString())); });
}
