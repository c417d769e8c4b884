// The print paths of the classic forms: the list, the record and the
// detail list through text templates (Tsr) or report designs, the template
// editors and the report designer; and the list-template helpers shared
// with TFStdDev.

#include "StdForms/classiccore.h"
#include "StdForms/classiccore_p.h"
#include "StdForms/listtemplates.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/launcher.h"
#include "data/services/config.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/report/listtemplate.h"
#include "platform/vcl/component.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/strutils.h"
#include "reports/excelexport.h"
#include "reports/fr3run.h"
#include "reports/textreport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <memory>

namespace stdforms {

using data::Translate;

namespace {

// Refuses a name that vcl::IsSafeFileName rejects before touching the disk. It then creates the
// template folder, so a later write has a place to go. The folder and name are joined with no
// separator added.
QString tsrPath(const QString &fileName) {
  if (!vcl::IsSafeFileName(fileName))
    throw vcl::Exception(fileName + u(" : geçersiz şablon dosyası adı"));
  QDir().mkpath(data::TsrFolder());
  return data::TsrFolder() + fileName;
}

// True only when readTextFile succeeds on the case-insensitive match of path. The text itself is
// thrown away, so any readable file, even an empty one, counts as present.
bool readable(const QString &path) {
  bool ok = false;
  vcl::readTextFile(vcl::FindFileCaseInsensitive(path), &ok);
  return ok;
}

// Lines are joined with CRLF, and one more CRLF is added at the end. RenewListTemplate builds its
// comparison text the same way, so the two formats must stay in step.
void writeLines(const QString &path, const QStringList &lines) {
  if (!vcl::writeTextFile(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
    throw vcl::Exception(vcl::CannotCreateFileText(path));
}

// Gives one ListColumn per grid column, in grid order, carrying the field name, the title as shown
// and the width.
std::vector<report::ListColumn> columnsOf(grid::DBGrid *grid) {
  std::vector<report::ListColumn> columns;
  for (int i = 0; i < grid->columnCount(); ++i) {
    grid::DBGridColumn *c = grid->column(i);
    columns.push_back({c->fieldName(), c->shownTitle(), c->width()});
  }
  return columns;
}

// Null when there is no grid or the grid has no data source, so callers can test the result alone.
db::Dataset *sourceData(grid::DBGrid *grid) {
  return grid && grid->dataSource() ? grid->dataset() : nullptr;
}

// The report chooser over the keys of "Raporlar": its modal result, and the
// chosen key in key.
int chooseReport(const QStringList &keys, QString &key) {
  // The chooser is made by class name from the registry and owned here, so it is freed when this
  // returns. The form must carry a QListWidget named LB, or this throws. The first key is
  // preselected. When no item is current afterwards, the first key is used.
  std::unique_ptr<QObject> made(
      vcl::ClassRegistry::instance().create(QStringLiteral("TFRPFSec"), nullptr));
  auto *form = qobject_cast<QDialog *>(made.get());
  auto *list = form ? form->findChild<QListWidget *>(QStringLiteral("LB")) : nullptr;
  if (!list)
    throw vcl::Exception(QStringLiteral("Form sınıfı tanımlı değil : TFRPFSec"));
  list->addItems(keys);
  list->setCurrentRow(0);
  const int result = vcl::execFormAsPrompt(*form, QStringLiteral("TFRPFSec"), keys.join('\n'));
  key = list->currentItem() ? list->currentItem()->text() : keys.value(0);
  return result;
}

// Refuses a report name from the design file that is not a plain file name.
QString plainReportName(const QString &name) {
  // The name is checked with the extension it is later printed under.
  if (!vcl::IsSafeFileName(name + QStringLiteral(".Rpf")))
    throw vcl::Exception(u("Rapor adı geçersiz : ") + name);
  return name;
}

// Opens a dataset for the run with its controls disabled; closes it and
// gives them back afterwards.
struct RunDataset {
  // A null dataset makes the whole object do nothing. Otherwise the dataset is opened first and
  // its controls disabled after.
  explicit RunDataset(db::Dataset *dataset, bool closeAtEnd) : ds(dataset), closeAfter(closeAtEnd) {
    if (!ds)
      return;
    ds->open();
    ds->disableControls();
  }
  // Undoes the constructor in reverse order. The close runs inside vcl::guarded, so a failing
  // close does not escape the destructor.
  ~RunDataset() {
    if (!ds)
      return;
    ds->enableControls();
    if (closeAfter)
      vcl::guarded([this] { ds->close(); });
  }
  // Copying is removed, so each opened dataset is restored exactly once.
  RunDataset(const RunDataset &) = delete;
  RunDataset &operator=(const RunDataset &) = delete;
  db::Dataset *ds;
  bool closeAfter;
};

} // namespace

// ---- shared helpers ------------------------------------------------------------------

QString ListTemplateName(const QString &formName) {
  // Only the first 8 characters of the form name are kept. For example, "TFCariKartlar" gives
  // "TFCariKa.Lst".
  return formName.left(8) + QStringLiteral(".Lst");
}

// The two extensions are kept apart: the Dao record path prints and edits the ".RPF" spelling.
QString RecordTemplateName(const QString &formName, bool upperExtension) {
  return formName.left(8) + (upperExtension ? QStringLiteral(".RPF") : QStringLiteral(".Rpf"));
}

QString DetailListTemplateName(const QString &formName) {
  // The 'D' takes one of the 8 characters. For example, "TFCariKartlar" gives "DTFCariK.Lst".
  return QLatin1Char('D') + formName.left(7) + QStringLiteral(".Lst");
}

QString DetailRecordTemplateName(const QString &formName) {
  return QLatin1Char('D') + formName.left(7) + QStringLiteral(".Rpf");
}

// Nothing is written when there is no dataset or a readable template already exists, so a user's
// edits survive. Otherwise each field gets one line: its name padded to 20 columns, then " : [",
// then the name padded to its room, then "]".
void EnsureRecordTemplate(db::Dataset *dataset, const QString &name) {
  const QString path = tsrPath(RecordTemplateName(name));
  if (!dataset || readable(path))
    return;
  QStringList lines;
  for (int i = 0; i < dataset->fieldCount(); ++i) {
    const db::Field *f = dataset->field(i);
    const QString field = f->fieldName();
    // A field that sets its display width gets that room, so a date or a
    // dialled number prints whole.
    const qsizetype room = f->hasDisplayWidth() ? f->displayWidth() - 2 : 0;
    lines << field + QString(std::max<qsizetype>(0, 20 - field.size()), QLatin1Char(' ')) +
                 QStringLiteral(" : [") + vcl::PadRight(field, int(std::max(room, field.size()))) +
                 QLatin1Char(']');
  }
  writeLines(path, lines);
}

void OpenTemplateInEditor(const QString &fileName) {
  // The name is checked before the password prompt, so a bad name throws without asking. An
  // existing file is opened under its found spelling; otherwise the new path is opened.
  const QString path = tsrPath(fileName);
  if (!data::AskSystemPassword())
    return;
  const QString existing = vcl::FindFileCaseInsensitive(path);
  data::EditTextFile(existing.isEmpty() ? path : existing);
}

void DeleteTemplate(const QString &fileName) {
  // Deletes only a file that actually exists under some spelling of the name.
  const QString existing = vcl::FindFileCaseInsensitive(tsrPath(fileName));
  if (!existing.isEmpty() && QFileInfo::exists(existing))
    QFile::remove(existing);
}

// The steps run in a fixed order. The TFLCTuru chooser is shown first, and cancelling it stops
// before any check. An inactive or empty list throws. prepare runs before the confirmation, so its
// work stands even if the user declines. The scope guard gives the list its controls back even
// when printing throws.
void PrintList(db::Dataset *list, const QString &captionBar, const QString &templateName,
               const std::function<void()> &prepare) {
  QPointer<QWidget> chooser;
  if (data::ShowFormChecked(data::FormClass::named(QStringLiteral("TFLCTuru")), chooser, 0) ==
      vcl::mrCancel)
    return;
  if (!list || !list->active() || list->isEmpty())
    throw vcl::Exception(Translate(u("Yazdırılacak Kayıt Yok ! ")));
  if (prepare)
    prepare();
  if (!data::AskYesNoCancel(captionBar + QLatin1Char(' ') +
                            Translate(u("Yazdırılacaktır. Emin misiniz ? "))))
    return;
  list->disableControls();
  const auto enable = qScopeGuard([list] { list->enableControls(); });
  data::ReportTitle = captionBar;
  reports::PrintTextReport(templateName, list, list);
}

// ---- the classic forms -------------------------------------------------------------------

QString ClassicCore::Name() const { return form_->objectName(); }
QString ClassicCore::Name8() const { return Name().left(8); }

// An Ado form takes its title from ListTitle and, in the foreign language, a fixed first line.
// Other forms use the window title.
report::ListTemplateText ClassicCore::listTemplateText() const {
  report::ListTemplateText text;
  text.foreignLanguage = data::ForeignLanguage;
  text.title = twin_ == Twin::Ado ? ListTitle : form_->windowTitle();
  if (twin_ == Twin::Ado && data::ForeignLanguage)
    text.firstLine = QStringLiteral(" Korvane");
  return text;
}

void ClassicCore::BuildListTemplate(grid::DBGrid *grid) {
  // The template is built only when none can be read, so an edited template is never overwritten
  // here.
  const QString path = tsrPath(ListTemplateName(Name()));
  if (readable(path))
    return;
  writeLines(path,
             report::DefaultListTemplate(columnsOf(grid), grid->dataset(), listTemplateText()));
}

// The stored template is replaced only when it matches, byte for byte, what DefaultListTemplate
// makes for the old columns, meaning nobody edited it. A missing, unreadable or hand-edited file
// is left alone.
void ClassicCore::RenewListTemplate(const std::vector<report::ListColumn> &before,
                                    const std::vector<report::ListColumn> &after) {
  const QString path = vcl::FindFileCaseInsensitive(tsrPath(ListTemplateName(Name())));
  bool ok = false;
  const QString stored = vcl::readTextFile(path, &ok);
  const report::ListTemplateText text = listTemplateText();
  const QStringList made = report::DefaultListTemplate(before, listDataset(), text);
  if (!ok || stored != made.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
    return;
  writeLines(path, report::DefaultListTemplate(after, listDataset(), text));
}

void ClassicCore::ReportClick() {
  TDDSet *list = listDataset();
  // The Ado list prints the grid's columns: only their fields are visible
  // during the run, and every field gets its visibility back afterwards.
  std::vector<std::pair<db::Field *, bool>> visibility;
  // This guard is declared before PrintList, so hidden fields come back after printing, after a
  // throw and after a cancel. When prepare never ran, the vector is empty and nothing changes.
  const auto restore = qScopeGuard([&visibility] {
    for (const auto &[field, visible] : visibility)
      field->setVisible(visible);
  });
  PrintList(list, Panel1->text(), ListTemplateName(Name()), [&] {
    BuildListTemplate(DBG);
    if (twin_ != Twin::Ado)
      return;
    // Every field is hidden first, then each field bound to a grid column is shown again. Columns
    // without a field are skipped.
    for (int i = 0; i < list->fieldCount(); ++i) {
      visibility.emplace_back(list->field(i), list->field(i)->visible());
      list->field(i)->setVisible(false);
    }
    for (int i = 0; i < DBG->columnCount(); ++i)
      if (db::Field *f = DBG->column(i)->field())
        f->setVisible(true);
  });
}

// Returns false when there is no design file, which stops printing. Keys are read before a default
// entry is written, so on the first run the new entry is not offered and reportName stays empty.
// The chooser appears only with two or more keys. Ado always takes the chosen key's value, and Dao
// only on mrRpfPrepareSelected. An empty reportName means the caller falls back to the default
// name.
bool ClassicCore::ChooseRecordReport(QString &reportName, bool &useDesign) {
  const QString path = designPath();
  if (path.isEmpty() || !QFileInfo::exists(path))
    return false;
  const bool ado = twin_ == Twin::Ado;
  vcl::IniFile ini(path);
  const QString section = QStringLiteral("Raporlar");
  const QStringList keys = ini.ReadSection(section);
  if (keys.isEmpty())
    ini.WriteString(section, Name() + QStringLiteral(" Formu"),
                    ado ? Name() : Name() + QStringLiteral(".RPF"));
  reportName.clear();
  if (keys.size() >= 2) {
    QString key;
    const int result = chooseReport(keys, key);
    if (ado && result == vcl::mrRpfCancel)
      return false;
    if (ado || result == vcl::mrRpfPrepareSelected)
      reportName = plainReportName(ini.ReadString(section, key));
  }
  if (ado)
    useDesign = readDesign(QStringLiteral("Yazdır"), u("FRF Dizaynı Kullan"),
                           QStringLiteral("1")) == QLatin1String("1");
  return true;
}

void ClassicCore::PrintRecClick() {
  TDDSet *list = listDataset();
  if (!list)
    return;
  db::Dataset *records = sourceData(RDBD);
  db::Dataset *detail = sourceData(DBD);
  QString reportName;
  bool useDesign = false;
  // Dao clears OutputKind before the chooser runs.
  if (twin_ == Twin::Dao)
    data::OutputKind = 0;
  if (!ChooseRecordReport(reportName, useDesign))
    return;

  if (twin_ == Twin::Ado) {
    // Destruction runs in reverse order. The detail dataset is closed first, then the record
    // dataset, and the list gets its controls back last.
    list->disableControls();
    const auto enable = qScopeGuard([list] { list->enableControls(); });
    RunDataset recordRun(records, true), detailRun(detail, true);
    if (useDesign) {
      // With no chosen report, the form's own name is used. Only the first three dataset slots are
      // filled.
      reports::RunFr3ReportMulti((reportName.isEmpty() ? Name() : reportName) +
                                     QStringLiteral(".FR3"),
                                 {list, records, detail, nullptr, nullptr, nullptr}, false);
      return;
    }
    const QString text =
        reportName.isEmpty() ? RecordTemplateName(Name()) : reportName + QStringLiteral(".Rpf");
    // The second dataset is chosen in order: detail if present, else the record grid's data, else
    // the list itself.
    reports::PrintTextReport(text, list, detail ? detail : records ? records : list);
    return;
  }

  if (reportName.isEmpty())
    reportName = RecordTemplateName(Name(), true);
  if (!list->active() || list->isEmpty())
    return;
  EnsureRecordTemplate(list, Name());
  if (!data::Confirm(u("Kayıt Yazdırılacaktır. Emin misiniz ? ")))
    return;
  // Any name containing FRF, in any case, goes to the FR3 runner with the list alone. This
  // includes a name that still ends in ".RPF".
  if (reportName.toUpper().contains(QLatin1String("FRF"))) {
    reports::RunFr3ReportMulti(reportName, {list, nullptr, nullptr, nullptr, nullptr, nullptr},
                               false);
    return;
  }
  if (RDBD && TSR) {
    // The record dataset is opened and later closed only when it was inactive. One that is already
    // open is left as it is.
    RunDataset run(records && !records->active() ? records : nullptr, true);
    reports::PrintTextReport(reportName, list, records);
  } else if (detail) {
    RunDataset run(detail, true);
    reports::PrintTextReport(reportName, list, detail);
  } else {
    reports::PrintTextReport(reportName, list, nullptr);
  }
}

void ClassicCore::BitBtn8Click() {
  db::Dataset *detail = sourceData(DBD);
  // Ado's message speaks of sending rather than printing, since Ado may export instead.
  if (!detail || !detail->active() || detail->isEmpty())
    throw vcl::Exception(Translate(twin_ == Twin::Ado ? u("Gönderilecek Kayıt Yok ! ")
                                                      : u("Yazdırılacak Kayıt Yok ! ")));
  const QString caption = Panel1->text();
  // Ado exports to Excel unless the DetailExcelOn setting reads exactly "0".
  if (twin_ == Twin::Ado && data::ReadSetting(data::cfg::DetailExcelOn) != QLatin1String("0")) {
    reports::excelexport::ExportToExcelOle(detail, caption);
    return;
  }
  const QString name = DetailListTemplateName(Name());
  // The template is made before the question, whatever the user answers. Ado prints with the
  // detail dataset as both datasets; Dao puts the list first.
  reports::MakeDefaultTemplate(columnsOf(DBD), detail, name, caption + QStringLiteral(" Raporu"));
  if (data::AskYesNoCancel(caption + QLatin1Char(' ') +
                           Translate(u("Yazdırılacaktır. Emin misiniz ? "))))
    reports::PrintTextReport(name, twin_ == Twin::Ado ? detail : listDataset(), detail);
}

void ClassicCore::BitBtn7Click() {
  TDDSet *list = listDataset();
  db::Dataset *detail = sourceData(DBD);
  if (!list || !list->active() || list->isEmpty())
    return;
  // Left(8) of 'D' plus the name gives the same base as DetailRecordTemplateName. A null detail
  // makes this a no-op.
  EnsureRecordTemplate(detail, QLatin1Char('D') + Name());
  if (vcl::messageDlg(u("Kayıt Yazdırılacaktır. Emin misiniz ? "), vcl::MessageType::Confirmation,
                      vcl::mbYes | vcl::mbNo) == vcl::mrYes)
    reports::PrintTextReport(DetailRecordTemplateName(Name()), detail, nullptr);
}

void ClassicCore::RaporFormat1Click() { OpenTemplateInEditor(ListTemplateName(Name())); }

void ClassicCore::YazdrFormat1Click() {
  // Dao edits the ".RPF" spelling that its print path uses; Ado edits ".Rpf".
  OpenTemplateInEditor(RecordTemplateName(Name(), twin_ == Twin::Dao));
}

void ClassicCore::DetayRaporFormu1Click() { OpenTemplateInEditor(DetailListTemplateName(Name())); }

void ClassicCore::DetayYazdrFormu1Click() {
  OpenTemplateInEditor(DetailRecordTemplateName(Name()));
}

void ClassicCore::ListektsnOtomaikDizaynEt1Click() {
  if (!data::Confirm(u("Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak")))
    return;
  // BuildListTemplate skips a readable file, so the old template must be deleted first to force a
  // rebuild.
  DeleteTemplate(ListTemplateName(Name()));
  BuildListTemplate(DBG);
  data::ShowInfo(u("Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"));
}

void ClassicCore::RaporTasarm1Click() {
  // The designer is made by class name and freed on return. Its MM memo, if present, receives the
  // list's command text before the dialog is shown.
  if (!data::AskNamedPassword(u("Rapor Tasarıma Giriş Şifresi")))
    return;
  std::unique_ptr<QObject> made(
      vcl::ClassRegistry::instance().create(QStringLiteral("TFRaporTas"), nullptr));
  auto *designer = qobject_cast<QDialog *>(made.get());
  if (!designer)
    throw vcl::Exception(QStringLiteral("Form sınıfı tanımlı değil : TFRaporTas"));
  if (auto *memo = designer->findChild<QPlainTextEdit *>(QStringLiteral("MM")))
    if (TDDSet *list = listDataset())
      memo->appendPlainText(list->commandText());
  designer->exec();
}

} // namespace stdforms
