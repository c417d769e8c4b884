/*
 * Runs report designs held by a TFFastReport3 over the program's datasets. Each runner creates or
 * reuses the holder, publishes it in FFastReport3, binds datasets by index (0 being frDB, 5
 * frDB6), loads the design or creates an empty one, and deletes the holder through a scope guard
 * on every exit, including exceptions. Before running, the design file is checked, copied for the
 * language, updated and checked against the list right. Detail queries come from the design's
 * SQLD/SQLD2, MFIELD and DFIELD variables. Company, logo and user memos are filled before the
 * preview or print.
 */
#include "reports/fr3run.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/base/reporthooks.h"
#include "data/forms/frsor.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/session.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/dataset.h"
#include "platform/db/translator.h"
#include "platform/report/report.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"
#include "reports/ffastreport3.h"
#include "reports/fraporsec.h"
#include "reports/reportfiles.h"
#include "reports/textreport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <memory>

namespace reports {

namespace {

// The name of the password that allows changing a design, asked through AskNamedPassword.
const QString kDesignPassword = QString::fromUtf8("FR Rapor Tasarım");

// Steps shared by both runners: the language copy, the update and the list right.
QString prepareDesignFile(const QString &name) {
  // The name is checked before any file step, so an unsafe name never reaches the copy, update or
  // path.
  if (!vcl::IsSafeFileName(name))
    throw vcl::Exception(name + data::Translate(QStringLiteral(" : geçersiz rapor dosyası adı")));
  data::EnsureLanguageCopy(name, data::Fr3BaseFolderName);
  UpdateReportFile(name, data::Fr3FolderName, QStringLiteral("1.0"));
  CheckReportListRight(name);
  return data::Fr3Folder() + name;
}

// The action dialog's modal result (11 show .. 14 print).
int reportAction() {
  data::TFRSor form(data::MainWindow());
  return vcl::execFormAsPrompt(form, QStringLiteral("TFRSor"));
}

void requireDesignPassword() {
  if (!data::AskNamedPassword(kDesignPassword))
    throw vcl::Exception(
        data::Translate(QString::fromUtf8("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.")));
}

void openDesigner(TFFastReport3 &holder) {
  data::NormalCursor();
  holder.fr->designReport();
}

// Example: "  select * from T" matches (leading blanks, any case); "SELECTX" fails on the word
// boundary; "SELECT 1; SELECT 2" fails because it holds two statements. A parse error counts as
// not a single select.
bool isSingleSelect(const QString &sql) {
  static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  try {
    return select.match(sql).hasMatch() && db::statementCount(sql) == 1;
  } catch (const std::exception &) {
    return false;
  }
}

// Every ';'-separated name, trimmed, must be a plain identifier; for example "KOD; SUBE" passes
// and "KOD,SUBE" fails.
bool isFieldList(const QString &fields) {
  const QStringList names = fields.split(QLatin1Char(';'));
  for (const QString &n : names)
    if (!data::IsPlainIdentifier(n.trimmed()))
      return false;
  return !names.isEmpty();
}

// Links a detail query the design declares (SQLD or SQLD2) to frDB2 or frDB3.
void linkDetail(TFFastReport3 &holder, const QString &variable, TDDSet *query, int index) {
  report::Report &fr = *holder.fr;
  // A design without this variable, or a holder without the query, links nothing and shows
  // nothing.
  if (!query || !fr.hasVariable(variable))
    return;
  const QString sql = fr.variable(variable);
  if (!isSingleSelect(sql)) {
    data::ShowInfo(variable +
                   data::Translate(QStringLiteral(": detay SQL tek bir SELECT olmalı.")));
    return;
  }
  const QString masterFields = fr.variable(QStringLiteral("MFIELD")).trimmed();
  const QString detailFields = fr.variable(QStringLiteral("DFIELD")).trimmed();
  // Both missing fields are reported before giving up, so the user sees every missing variable in
  // one run.
  if (masterFields.isEmpty())
    data::ShowInfo(
        data::Translate(QString::fromUtf8("Detay SQL İçin Master Field Tanımlayınız : MFIELD ?")));
  if (detailFields.isEmpty())
    data::ShowInfo(
        data::Translate(QString::fromUtf8("Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?")));
  if (masterFields.isEmpty() || detailFields.isEmpty())
    return;
  if (!isFieldList(masterFields) || !isFieldList(detailFields)) {
    data::ShowInfo(variable + data::Translate(QString::fromUtf8(
                                  ": MFIELD ve DFIELD yalnız alan adları olabilir.")));
    return;
  }
  // Closed first so the new command text, master fields and index fields take effect on the next
  // open.
  query->close();
  query->setCommandText(sql);
  query->setMasterFields(masterFields);
  query->setIndexFieldNames(detailFields);
  // The master source is FSDM->dsq only when FSDM exists; otherwise the detail is bound without a
  // master.
  if (FSDM)
    query->setMasterSource(FSDM->dsq);
  holder.bindDataset(index, query);
}

// An inactive or missing branch table leaves slot 5 (frDB6) unbound.
void bindBranchTable(TFFastReport3 &holder) {
  if (FSDM && FSDM->tSube && FSDM->tSube->active())
    holder.bindDataset(5, FSDM->tSube);
}

// With onlyWhenSet an empty value keeps the design's own text; only memo objects are written.
void setMemo(report::Report &fr, const char *name, const QString &text, bool onlyWhenSet) {
  if (onlyWhenSet && text.isEmpty())
    return;
  if (report::ReportObject *o = fr.findObject(QString::fromLatin1(name));
      o && o->kind == report::ObjectKind::Memo)
    o->setText(text);
}

// A design that is missing is created empty, loaded and designed.
void createDesign(TFFastReport3 &holder, const QString &path) {
  // The empty design is saved and then loaded back, so the holder works on the file at path, whose
  // folder is created if needed.
  holder.fr->clear();
  QDir().mkpath(QFileInfo(path).absolutePath());
  holder.fr->saveToFile(path);
  holder.fr->loadFromFile(path);
}

} // namespace

// The case-insensitive lookup returns the file's name as it is on disk.
QString LogoPicturePath() {
  const QString path = data::AppSubFolder(QString()) + QStringLiteral("LOGO/LOGO.JPG");
  return vcl::FileExistsCaseInsensitive(path) ? vcl::FindFileCaseInsensitive(path) : QString();
}

void FillStandardObjects(TFFastReport3 &holder) {
  report::Report &fr = *holder.fr;
  const QString logo = LogoPicturePath();
  // The logo goes only into picture objects of those names, and only when the file exists.
  if (!logo.isEmpty())
    for (const char *name : {"Picture1", "PictureLogo", "PictureLogo2"})
      if (report::ReportObject *o = fr.findObject(QString::fromLatin1(name));
          o && o->kind == report::ObjectKind::Picture)
        o->loadPicture(logo);
  QString company;
  data::CompanyTitle(company);
  // The company titles are always written, even when empty; conditions, title and user only when
  // set.
  setMemo(fr, "Unvan1", company, false);
  setMemo(fr, "Unvan2", data::CompanyTitle2, false);
  setMemo(fr, "Kosullar", data::ReportConditions, true);
  setMemo(fr, "Baslik", data::ReportTitle, true);
  // Without FSDM the user is empty and the three user memos keep the design's text.
  const QString user = FSDM ? FSDM->UserName : QString();
  for (const char *name : {"YetkiliAdi", "Yetkili", "Yetkili2"})
    setMemo(fr, name, user, true);
}

void RunFr3Report(const QString &name, db::Dataset *dataset) {
  const QString path = prepareDesignFile(name);
  QPointer<TFFastReport3> holder = new TFFastReport3;
  FFastReport3 = holder;
  // On every exit (early returns and exceptions too) the holder is deleted, the dataset's controls
  // are enabled and the report conditions and title are cleared, so they apply to one run only.
  const auto cleanup = qScopeGuard([&] {
    delete holder.data();
    if (dataset)
      dataset->enableControls();
    data::ReportConditions.clear();
    data::ReportTitle.clear();
  });
  holder->bindDataset(0, dataset);

  const QString existing = vcl::FindFileCaseInsensitive(path);
  if (!vcl::FileExistsCaseInsensitive(path)) {
    const int answer =
        vcl::messageDlg(data::Translate(QString::fromUtf8(
                            "FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ")),
                        vcl::MessageType::Confirmation, vcl::mbYes | vcl::mbNo);
    // Anything but yes leaves without creating; creating needs the design password.
    if (answer != vcl::mrYes)
      return;
    requireDesignPassword();
    createDesign(*holder, path);
    data::ShowInfo(data::Translate(
        QString::fromUtf8("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız...")));
    openDesigner(*holder);
    return;
  }

  holder->fr->loadFromFile(existing);
  linkDetail(*holder, QStringLiteral("SQLD"), holder->qFRD, 1);
  linkDetail(*holder, QStringLiteral("SQLD2"), holder->QFRD2, 2);
  // The action dialog is skipped while the report query form is active and for users at level 5 or
  // below; any action other than cancel or design goes on to the preview.
  if (!data::ReportQueryActive && data::UserLevel > 5) {
    const int action = reportAction();
    if (action == vcl::mrReportCancel)
      return;
    if (action == vcl::mrReportDesign) {
      requireDesignPassword();
      openDesigner(*holder);
      return;
    }
  }
  FillStandardObjects(*holder);
  bindBranchTable(*holder);
  holder->fr->showReport();
}

void RunFr3ReportMulti(const QString &name, const ReportDatasets &datasets, bool printDirectly) {
  const QString path = prepareDesignFile(name);
  // An existing holder is reused, but the guard deletes it at the end either way.
  if (!FFastReport3)
    FFastReport3 = new TFFastReport3;
  QPointer<TFFastReport3> holder = FFastReport3;
  const auto cleanup = qScopeGuard([&] { delete holder.data(); });
  // Null datasets leave their slots unbound; slot 5 falls back to the active branch table.
  for (int i = 0; i < 6; ++i)
    if (datasets[i])
      holder->bindDataset(i, datasets[i]);
  if (!datasets[5])
    bindBranchTable(*holder);

  const QString existing = vcl::FindFileCaseInsensitive(path);
  // Unlike the single-dataset runner, a missing design is created without asking, though still
  // behind the design password.
  if (!vcl::FileExistsCaseInsensitive(path)) {
    requireDesignPassword();
    createDesign(*holder, path);
    openDesigner(*holder);
    return;
  }
  holder->fr->loadFromFile(existing);
  bool print = printDirectly;
  // printDirectly prints without the dialog; at level 5 or below, without printDirectly, the
  // report is previewed; otherwise the dialog's print choice selects printing.
  if (!printDirectly && data::UserLevel > 5) {
    const int action = reportAction();
    if (action == vcl::mrReportCancel)
      return;
    if (action == vcl::mrReportDesign) {
      requireDesignPassword();
      openDesigner(*holder);
      return;
    }
    print = action == vcl::mrReportPrint;
  }
  // Only std::exception is swallowed here; a failed prepare below throws its error text.
  try {
    FillStandardObjects(*holder);
  } catch (const std::exception &) {
    // A design whose standard objects cannot be filled still runs.
  }
  QString error;
  if (!holder->fr->prepare(&error))
    throw vcl::Exception(error);
  if (print)
    holder->fr->print(QString(), true);
  else
    holder->fr->showPreparedReport();
}

void DesignFr3Twin(const QString &name, db::Dataset *dataset) {
  // Only the name check is made; the language copy, update and list right are not applied here,
  // and no password is asked.
  if (!vcl::IsSafeFileName(name))
    throw vcl::Exception(name + data::Translate(QStringLiteral(" : geçersiz rapor dosyası adı")));
  const QString path = data::Fr3Folder() + name;
  QPointer<TFFastReport3> holder = new TFFastReport3;
  FFastReport3 = holder;
  const auto cleanup = qScopeGuard([&] {
    delete holder.data();
    data::ReportConditions.clear();
    data::ReportTitle.clear();
  });
  holder->bindDataset(0, dataset);
  if (vcl::FileExistsCaseInsensitive(path)) {
    holder->fr->loadFromFile(vcl::FindFileCaseInsensitive(path));
  } else {
    createDesign(*holder, path);
    data::ShowInfo(data::Translate(
        QString::fromUtf8("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız...")));
  }
  // Closed even when the design has no SQLD, so the detail query never stays open from an earlier
  // run.
  if (holder->qFRD)
    holder->qFRD->close();
  linkDetail(*holder, QStringLiteral("SQLD"), holder->qFRD, 1);
  openDesigner(*holder);
}

// Example: ("Satis.Rpt", ".fr3") gives "SATIS.FR3"; a name without a dot is returned upper-cased
// with no extension added. The extension is appended as given, so it must carry its own dot.
QString ChangeFileExtUpper(const QString &name, const QString &extension) {
  const QString upper = name.toUpper();
  const qsizetype dot = upper.lastIndexOf(QLatin1Char('.'));
  if (dot < 0)
    return upper;
  return upper.left(dot) + extension.toUpper();
}

void ConvertToFr3Output(TextReportRun &run) {
  QPointer<TFFastReport3> holder = new TFFastReport3;
  FFastReport3 = holder;
  const auto cleanup = qScopeGuard([&] { delete holder.data(); });
  // The run's header is frDB and the template name must be set before ConvertTextReport builds the
  // design from it.
  holder->bindDataset(0, run.header);
  holder->TemplateName = run.templateName;
  ConvertTextReport(*holder);
  // A design that does not prepare is left silently, without preview or saved twin.
  if (!holder->fr->prepare())
    return;
  const QString twin =
      data::Fr3Folder() + QFileInfo(run.templateName).completeBaseName() + QStringLiteral(".FR3");
  // An existing twin is never overwritten; a failed save is only reported and the preview still
  // opens.
  if (!vcl::FileExistsCaseInsensitive(twin)) {
    try {
      QDir().mkpath(QFileInfo(twin).absolutePath());
      holder->fr->saveToFile(twin);
    } catch (const std::exception &) {
      data::ShowInfo(twin + data::Translate(QString::fromUtf8(" Tasarımı Kaydedilemedi")));
    }
  }
  holder->fr->showPreparedReport();
}

void RegisterFastReport() {
  data::Fr3ReportRunner.set(&RunFr3Report);
  RegisterReportChooser();
  vcl::ClassRegistry::instance().registerClass(
      QStringLiteral("TFFastReport3"),
      [](QObject *parent) -> QObject * { return new TFFastReport3(parent); });
}

} // namespace reports
