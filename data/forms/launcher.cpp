/*
 * Opens the program's forms: each launch builds the form from its class, checks the user group's
 * rights, prepares the form's list dataset for the requested mode and shows the form either
 * modally through ExecForm or non-modally with a tab. A FormHolder guards each launch, so a
 * refusal or an exception deletes the new form and clears the caller's reference. Where used, a
 * FilterRestorer also puts the list filter back; only a non-modal show keeps the form and the
 * filter. Launches share the globals BranchFilter, ChosenKey, PendingFormName, RightsOn and
 * MdiTabs, and a refused launch returns 0.
 */
#include "data/forms/launcher.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/formhooks.h"
#include "data/forms/stdformbase.h"
#include "data/forms/tabbar.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/rights.h"
#include "data/services/schema.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/vcl/appcomponent.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTabWidget>

#include <cstdlib>
#include <exception>
#include <memory>

namespace data {

// ---- form classes -------------------------------------------------------------

FormClass FormClass::named(const QString &className) {
  // The registry creates the object without a parent. An object that is not a widget is deleted
  // before the exception is raised. Reparenting with the form's own window flags keeps a top-level
  // form a separate window rather than turning it into a child widget.
  return FormClass(className, [className](QWidget *parent) -> QWidget * {
    QObject *made = vcl::ClassRegistry::instance().create(className, nullptr);
    auto *form = qobject_cast<QWidget *>(made);
    if (!form) {
      delete made;
      throw vcl::Exception(QStringLiteral("Form sınıfı tanımlı değil : ") + className);
    }
    if (parent)
      form->setParent(parent, form->windowFlags());
    return form;
  });
}

// When the registry knows the fallback's class name, the registered class wins. Otherwise the
// fallback's own factory is used unchanged.
FormClass FormClass::registeredOr(FormClass fallback) {
  const QString className = fallback.className();
  return vcl::ClassRegistry::instance().contains(className) ? named(className)
                                                            : std::move(fallback);
}

// A FormClass without a factory throws. The object name becomes formName(), the same name OpenForm
// passes to FindOpenForm.
QWidget *FormClass::create(QWidget *parent) const {
  if (!factory_)
    throw vcl::Exception(QStringLiteral("Form sınıfı tanımlı değil : ") + className_);
  QWidget *form = factory_(parent);
  form->setObjectName(formName());
  return form;
}

// ---- texts --------------------------------------------------------------------

namespace {

// Without FSDM the group is empty, so refusal texts then begin with " Kodlu".
QString userGroup() { return FSDM ? FSDM->UserGroup : QString(); }

// A configured NoRightsMessage replaces every built refusal text.
QString orNoRightsMessage(const QString &text) {
  return NoRightsMessage.isEmpty() ? text : NoRightsMessage;
}

} // namespace

QString OpenFormRefusal(const QString &caption) {
  return orNoRightsMessage(userGroup() + QStringLiteral(" Kodlu Grup veya Kullanıcının ") +
                           caption + QStringLiteral(" Formunu Açma Yetkisi Yok"));
}

QString CheckedFormRefusal(const QString &caption) {
  return orNoRightsMessage(userGroup() + QStringLiteral(" Kodlu Grup veya Kullanicinin ") +
                           caption + QStringLiteral(" Formunu Acma Yetkisi Yok"));
}

QString TableFormRefusal(const QString &caption) {
  return orNoRightsMessage(userGroup() + QStringLiteral(" Kodlu Kullanicinin ve Grubun ") +
                           caption + QStringLiteral(" Formunu Acma Yetkisi Yok"));
}

QString DataDrivenFormRefusal(const QString &formName) {
  return formName + QStringLiteral(" Adlı Formu Açma Yetkiniz Yok");
}

// Example: BranchId " 7 " gives " (SUBEID=07 OR SUBEID IS NULL OR SUBEID=0) ". An empty id gives "
// 1=1 ". A non-numeric id like "A1" keeps only rows without a branch.
QString BuildBranchFilter() {
  const QString id = BranchId.trimmed();
  if (id.isEmpty())
    return QStringLiteral(" 1=1 ");
  bool ok = false;
  const qlonglong number = id.toLongLong(&ok);
  // The branch goes into the SQL text only as a number.
  if (!ok)
    return QStringLiteral(" (SUBEID IS NULL OR SUBEID=0) ");
  return QStringLiteral(" (SUBEID=0") + QString::number(number) +
         QStringLiteral(" OR SUBEID IS NULL OR SUBEID=0) ");
}

// ---- the application data module ----------------------------------------------

QObject *ApplicationDataModule() { return vcl::FindApplicationComponent(QStringLiteral("FDM")); }

// ---- hooks ----------------------------------------------------------------------

void InstallLauncherHooks() {
  // Other modules can remove a tab by form name, or open a class modally in mode 0 with a filter.
  // The reference is local, so the form is freed when its show ends.
  FormTabRemover.set([](const QString &formName) { RemoveFormTab(formName); });
  ModalFormOpener.set([](const QString &className, const QString &filter) {
    QPointer<QWidget> ref;
    OpenForm(FormClass::named(className), ref, 0, true, filter);
  });
}

namespace {

// ---- helpers ----------------------------------------------------------------

bool isDevOrAdo(QObject *form) {
  return qobject_cast<StdDevFormBase *>(form) || qobject_cast<StdAdoFormBase *>(form);
}

// Only the two standard bases carry ModalOpen; any other form is left untouched.
void setModalOpen(QObject *form, bool modal) {
  if (auto *dev = qobject_cast<StdDevFormBase *>(form))
    dev->ModalOpen = modal;
  else if (auto *ado = qobject_cast<StdAdoFormBase *>(form))
    ado->ModalOpen = modal;
}

// A page out of range, or a form without "PC", leaves the current page as it is.
void showPage(QObject *form, int page) {
  auto *pc = vcl::FindComponentAs<QTabWidget>(form, QStringLiteral("PC"));
  if (pc && page >= 0 && page < pc->count())
    pc->setCurrentIndex(page);
}

// Example: "" and "ID=3" give "ID=3"; "A=1" and "ID=3" give "A=1 AND ID=3".
QString andFilter(const QString &current, const QString &filter) {
  return current.isEmpty() ? filter : current + QStringLiteral(" AND ") + filter;
}

// Frees the form (and clears the reference) when the launch leaves, unless
// the form was handed over to itself.
class FormHolder {
public:
  // The caller's reference is set at once, so it points at the form while it is shown. form_ is a
  // QPointer, so a form already deleted elsewhere is not deleted twice.
  FormHolder(QWidget *form, QPointer<QWidget> &ref) : form_(form), ref_(ref) { ref_ = form; }
  ~FormHolder() {
    if (released_)
      return;
    delete form_.data();
    ref_ = nullptr;
  }
  FormHolder(const FormHolder &) = delete;
  FormHolder &operator=(const FormHolder &) = delete;
  QWidget *form() const { return form_; }
  void release() { released_ = true; }

private:
  QPointer<QWidget> form_;
  // This refers to the caller's pointer, so the holder must not outlive it.
  QPointer<QWidget> &ref_;
  bool released_ = false;
};

// Sets the list dataset's eFilter back when the launch leaves, unless kept.
class FilterRestorer {
public:
  // The filter is saved at construction, before the launch adds its condition. Because it is
  // declared after the holder, it is destroyed first and restores the filter before the form is
  // deleted.
  explicit FilterRestorer(TDDSet *dataset)
      : dataset_(dataset), saved_(dataset ? dataset->eFilter() : QString()) {}
  ~FilterRestorer() { restore(); }
  FilterRestorer(const FilterRestorer &) = delete;
  FilterRestorer &operator=(const FilterRestorer &) = delete;
  void keep() { kept_ = true; }
  // Restoring marks the guard as kept, so the destructor does nothing after an explicit restore()
  // or keep(). A dataset already destroyed is skipped.
  void restore() {
    if (!kept_ && dataset_)
      dataset_->setEFilter(saved_);
    kept_ = true;
  }

private:
  QPointer<TDDSet> dataset_;
  QString saved_;
  bool kept_ = false;
};

// Tells the form its own filter before the launch adds one for this opening.
void keepOwnFilter(QWidget *form, TDDSet *list) {
  // OwnFilter receives the list filter before any condition for this opening is appended. A null
  // list or a form without the protocol is skipped.
  if (StdFormProtocol *protocol = StdProtocolOf(form); protocol && list)
    protocol->OwnFilter = list->eFilter();
}

// A plain widget shown application-modal ends when it hides.
class HideWatcher : public QObject {
public:
  explicit HideWatcher(QEventLoop *loop) : loop_(loop) {}
  // Returning false lets the Hide event still reach the form.
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Hide)
      loop_->quit();
    return false;
  }

private:
  QEventLoop *loop_;
};

// Mode -1: an empty list with a new record.
void openForNewRecord(TDDSet *list) {
  // The filter "1=0" selects no rows, so after open the inserted record is the only one.
  list->setEFilter(QStringLiteral("1=0"));
  list->close();
  list->setCommandText(QString());
  list->open();
  list->insert();
}

// Mode 1: the record the filter selects, in edit state when the user may
// edit it; none found: a new record after the warning.
void openForRecord(TDDSet *list, const QString &filter, bool mayEdit) {
  list->setEFilter(andFilter(list->eFilter(), filter));
  list->close();
  list->setCommandText(QString());
  // A failed open is tried once more after SyncTableToDataSet, unless the sync already left the
  // list active. A second failure propagates, and the guards then undo the launch.
  try {
    list->open();
  } catch (const std::exception &) {
    SyncTableToDataSet(list);
    if (!list->active())
      list->open();
  }
  // Without the edit right the selected record is only shown.
  if (!mayEdit)
    return;
  if (list->isEmpty()) {
    ShowWarning(QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
    list->insert();
  } else {
    list->edit();
  }
}

// A modal launch replaces a non-modal instance of the same name: the old form is deleted and its
// tab removed.
void freeOpenForm(const QString &formName) {
  QWidget *open = FindOpenForm(formName);
  // A form whose own modal show is running stays.
  if (!open || (open->isModal() && open->isVisible()))
    return;
  try {
    delete open;
    RemoveFormTab(formName);
  } catch (...) {
    // Freeing the old instance may fail; the new one opens regardless.
  }
}

void addSelectedTab(QWidget *form) {
  if (TFormTabBar *bar = EnsureTabBar())
    bar->addTab(form->objectName(), form->windowTitle());
}

} // namespace

// A QDialog returns its own exec() result. For a plain widget, delete-on-close is turned off so
// closing only hides it and the holder still owns it. The widget's result stays Rejected, so a
// plain widget always yields mrCancel. Any Rejected result maps to mrCancel; other results pass
// through unchanged.
int ExecForm(QWidget *form) {
  int result = QDialog::Rejected;
  if (auto *dialog = qobject_cast<QDialog *>(form)) {
    result = dialog->exec();
  } else {
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(&loop);
    form->installEventFilter(&watcher);
    form->show();
    loop.exec();
    form->removeEventFilter(&watcher);
  }
  return result == QDialog::Rejected ? int(vcl::mrCancel) : result;
}

// ---- OpenForm -----------------------------------------------------------------

int OpenForm(const FormClass &formClass, QPointer<QWidget> &formRef, int mode, bool modal,
             const QString &filter) {
  // The form is shown modally when the caller asks for it or MdiTabs is off. A non-modal launch
  // reuses an open instance of the same name and creates nothing. A modal launch frees the old
  // instance instead.
  const QString name = formClass.formName();
  const bool showModal = modal || !MdiTabs;
  if (!showModal) {
    EnsureTabBar();
    if (QWidget *open = FindOpenForm(name)) {
      BringFormForward(open);
      SelectFormTab(open->objectName());
      formRef = open;
      return 0;
    }
  } else {
    freeOpenForm(name);
    formRef = nullptr;
  }

  FormHolder holder(formClass.create(), formRef);
  QWidget *form = holder.form();
  // BranchFilter is rebuilt on every launch, so a changed BranchId takes effect.
  BranchFilter = BuildBranchFilter();

  const bool standard = isDevOrAdo(form);
  if (standard) {
    // OpenMode is abs(mode), so -1 is stored as 1. It is set only on forms that have a "PC"
    // component.
    if (vcl::FindComponent(form, QStringLiteral("PC")))
      StdProtocolOf(form)->OpenMode = std::abs(mode);
    setModalOpen(form, showModal);
  }

  const QString caption = form->windowTitle();
  const QString group = userGroup();
  bool mayEdit = true;
  // A standard form in mode 0 needs the list right. Otherwise the refresh right grants editing,
  // and a standard form may still open read-only with the select right. Example: mode 1 with no
  // refresh right but the select right opens the record without edit state.
  if (RightsOn) {
    bool allowed;
    if (standard && mode == 0) {
      allowed = CanList(group, caption);
    } else {
      mayEdit = CanRefresh(group, caption);
      allowed = mayEdit || (standard && CanSelect(group, caption));
    }
    if (!allowed) {
      ShowInfo(OpenFormRefusal(caption));
      return 0;
    }
  }

  TDDSet *list = ListDataSetOf(form);
  FilterRestorer filterBack(list);
  keepOwnFilter(form, list);
  ChosenKey.clear();
  // Non-standard forms only have their caption recorded. For other modes with a filter, the list
  // is closed with the filter appended and left closed.
  if (!standard)
    RecordFormName(caption);
  else if (list && mode == -1)
    openForNewRecord(list);
  else if (list && mode == 1)
    openForRecord(list, filter, mayEdit);
  else if (list && !filter.isEmpty()) {
    list->close();
    list->setEFilter(andFilter(list->eFilter(), filter));
  }

  // Modal: the filter is restored after ExecForm, then the holder deletes the form and clears
  // formRef. Non-modal: the form and its filter are kept, a tab is added and 0 is returned.
  if (showModal) {
    const int result = ExecForm(form);
    filterBack.restore();
    return result;
  }
  form->show();
  addSelectedTab(form);
  filterBack.keep();
  holder.release();
  return 0;
}

// ---- ShowFormChecked ----------------------------------------------------------

int ShowFormChecked(const FormClass &formClass, QPointer<QWidget> &formRef, int mode) {
  // This launch is always modal. A "TFUser" form needs UserLevel 5 or more, and the exception
  // deletes the form through the holder. showPage uses mode as the page index, so mode -1 keeps
  // the current page.
  FormHolder holder(formClass.create(), formRef);
  QWidget *form = holder.form();
  if (InheritsClassNamed(form, "TFUser") && UserLevel < 5)
    throw vcl::Exception(Translate(QStringLiteral("Yetki Seviyeniz 4 ten büyük olmalıdır")));
  if (auto *dao = qobject_cast<StdDaoFormBase *>(form))
    dao->OpenMode = mode;
  showPage(form, mode);

  const QString caption = form->windowTitle();
  // Only TFSimple, dao and ado forms are checked. A nonzero mode needs the refresh right; mode 0
  // needs the list right. Other forms open unchecked.
  const bool checked = InheritsClassNamed(form, "TFSimple") ||
                       qobject_cast<StdDaoFormBase *>(form) || qobject_cast<StdAdoFormBase *>(form);
  if (RightsOn && checked &&
      !(mode != 0 ? CanRefresh(userGroup(), caption) : CanList(userGroup(), caption))) {
    ShowInfo(CheckedFormRefusal(caption));
    return 0;
  }
  setModalOpen(form, true);
  ChosenKey.clear();
  return ExecForm(form);
}

// ---- ShowSelectForm -----------------------------------------------------------

int ShowSelectForm(const FormClass &formClass, QPointer<QWidget> &formRef, const QString &filter) {
  // The form opens in selection mode. Standard forms need the list right, other forms the refresh
  // right. An empty filter becomes " 1=1 ".
  FormHolder holder(formClass.create(), formRef);
  QWidget *form = holder.form();
  StdFormProtocol *protocol = StdProtocolOf(form);
  const bool standard = isDevOrAdo(form);
  if (protocol)
    protocol->SelectMode = true;
  if (standard) {
    protocol->OpenMode = 0;
    showPage(form, 0);
    setModalOpen(form, true);
  }

  const QString caption = form->windowTitle();
  if (RightsOn && !(standard ? CanList(userGroup(), caption) : CanRefresh(userGroup(), caption))) {
    ShowInfo(CheckedFormRefusal(caption));
    return 0;
  }

  const QString condition = filter.isEmpty() ? QStringLiteral(" 1=1 ") : filter;
  ChosenKey.clear();
  TDDSet *list = standard ? ListDataSetOf(form) : nullptr;
  FilterRestorer filterBack(list);
  keepOwnFilter(form, list);
  if (list) {
    list->close();
    list->setEFilter(andFilter(list->eFilter(), condition));
  } else if (!standard) {
    RecordFormName(caption);
  }
  const int result = ExecForm(form);
  filterBack.restore();
  // When the form marks a record as selected, the result is mrRecordChosen whatever the dialog
  // returned.
  return protocol && protocol->Selected ? int(vcl::mrRecordChosen) : result;
}

// ---- OpenDataDrivenForm -------------------------------------------------------

void OpenDataDrivenForm(const QString &formName, int mode, bool withLabel) {
  // Only the first space-separated word names the form: "STOK liste" gives "STOK". Rights are
  // still checked against the full text. With rights on, any mode other than 0 or 1, including -1,
  // is refused.
  PendingFormName = formName.section(QLatin1Char(' '), 0, 0);
  const QString name = PendingFormName;
  EnsureTabBar();
  if (QWidget *open = FindOpenForm(name)) {
    BringFormForward(open);
    SelectFormTab(open->objectName());
    return;
  }

  if (RightsOn) {
    const QString group = userGroup();
    const bool allowed = mode == 0   ? CanList(group, formName)
                         : mode == 1 ? CanRefresh(group, formName) || CanSelect(group, formName)
                                     : false;
    if (!allowed) {
      ShowInfo(DataDrivenFormRefusal(formName));
      return;
    }
  }

  // The row the form reads itself: keyed by its component name.
  TDDSet *query = nullptr;
  const bool found =
      OpenNewQuery(query, QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + QuoteSql(name));
  // The row is owned here, so it is freed on every exit. A missing row leads to FormNotDefined.
  std::unique_ptr<TDDSet> row(query);
  if (!found) {
    FormNotDefined(name);
    return;
  }
  // A missing column yields empty text.
  auto text = [&row](const char *column) {
    db::Field *field = row->findField(QString::fromLatin1(column));
    return field ? field->asString() : QString();
  };

  QPointer<QWidget> ref;
  FormHolder holder(
      FormClass::registeredOr(FormClass::of<StdDevFormBase>(QStringLiteral("TFStdDev"))).create(),
      ref);
  // A registered TFStdDev class that is not a StdDevFormBase is refused here, and the holder
  // deletes it.
  auto *form = qobject_cast<StdDevFormBase *>(holder.form());
  if (!form)
    throw vcl::Exception(QStringLiteral("Form sınıfı tanımlı değil : TFStdDev"));
  // The label is added to Panel3's layout only if Panel3 has one. It stays until show() returns;
  // the QPointer skips deletion if the label is already gone.
  QPointer<QLabel> waitLabel;
  if (withLabel) {
    if (auto *panel3 = vcl::FindComponentAs<QWidget>(form, QStringLiteral("Panel3"))) {
      waitLabel = new QLabel(QStringLiteral("Form Hazırlanıyor..."), panel3);
      waitLabel->setObjectName(QStringLiteral("LFormHazirlaniyor"));
      if (panel3->layout())
        panel3->layout()->addWidget(waitLabel);
    }
  }
  form->setObjectName(name);
  // CAPTION is used only when the form has no title, and the name when CAPTION is empty.
  if (form->windowTitle().isEmpty())
    form->setWindowTitle(text("CAPTION").isEmpty() ? name : text("CAPTION"));
  TDDSet *list = form->ListDataSet();
  list->setETableName(text("ETABLENAME"));
  list->setEFilter(text("EFILTER"));
  list->setEColumns(text("ECOLUMNS"));
  list->setEOrder(text("EORDER"));
  form->OpenMode = std::abs(mode);
  // Data-driven forms always open non-modally with a tab. The holder is released, so the form
  // outlives this call.
  form->ModalOpen = false;
  ChosenKey.clear();
  if (mode == -1)
    openForNewRecord(list);

  RecordFormName(form->windowTitle());
  form->show();
  delete waitLabel.data();
  addSelectedTab(form);
  holder.release();
}

void FormNotDefined(const QString &formName) {
  vcl::showMessage(Translate(QStringLiteral("Form Adını Tanımlamayı Unutmayınız! Form Adı : ")) +
                   formName);
  // The form list edits every form's definition: the system password first.
  if (!AskSystemPassword())
    return;
  QPointer<QWidget> ref;
  // Mode 1 with FORMADI=name opens the form list on that one definition, to be edited or, when
  // absent, created.
  OpenForm(FormClass::registeredOr(FormClass::of<FormListBase>(QStringLiteral("TFFormList"))), ref,
           1, true, QStringLiteral("FORMADI=") + QuoteSql(formName));
}

// ---- OpenTableForm ------------------------------------------------------------

int OpenTableForm(const QString &name) {
  // Example: name "STOK" gives the form "FSTOK", grids bound to "dsSTOK" and "dsSTOKD" of FDM, and
  // the menu "MSTOK".
  QPointer<QWidget> ref;
  FormHolder holder(
      FormClass::registeredOr(FormClass::of<StdDaoFormBase>(QStringLiteral("TFStdDao"))).create(),
      ref);
  auto *form = qobject_cast<StdDaoFormBase *>(holder.form());
  if (!form)
    throw vcl::Exception(QStringLiteral("Form sınıfı tanımlı değil : TFStdDao"));
  // Mode 0 with page 0 opens the list page.
  form->OpenMode = 0;
  showPage(form, 0);
  form->setObjectName(QStringLiteral("F") + name);
  form->setWindowTitle(name);

  QObject *module = ApplicationDataModule();
  SetGridDataSource(vcl::FindComponent(form, QStringLiteral("DBG")),
                    vcl::FindComponentAs<db::DataSource>(module, QStringLiteral("ds") + name));
  SetGridDataSource(vcl::FindComponent(form, QStringLiteral("DBD")),
                    vcl::FindComponentAs<db::DataSource>(module, QStringLiteral("ds") + name +
                                                                     QStringLiteral("D")));
  // The menu is looked up only while "FMenu" is open; otherwise ApplyDaoFormRights receives a null
  // menu.
  QMenu *menu = nullptr;
  if (QWidget *menuForm = FindOpenForm(QStringLiteral("FMenu"))) {
    menu = vcl::FindComponentAs<QMenu>(menuForm, QStringLiteral("M") + name);
    form->setFormMenu(menu);
  }
  ChosenKey.clear();

  const QString caption = form->windowTitle();
  // Only the list right is checked before the rights are applied to the form's controls.
  if (RightsOn && !CanList(userGroup(), caption)) {
    ShowInfo(TableFormRefusal(caption));
    return 0;
  }
  ApplyDaoFormRights(userGroup(), caption, form, menu);
  // Adding needs the add right and the edit button both.
  auto *newRec = vcl::FindComponentAs<QWidget>(form, QStringLiteral("NewRec"));
  auto *editRec = vcl::FindComponentAs<QWidget>(form, QStringLiteral("EditRec"));
  // Example: NewRec enabled but EditRec disabled leaves NewRec disabled.
  if (newRec && editRec)
    newRec->setEnabled(newRec->isEnabled() && editRec->isEnabled());
  return ExecForm(form);
}

} // namespace data
