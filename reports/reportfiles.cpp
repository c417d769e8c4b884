/*
 * Refreshes report files from the update server and opens the report query form. PrepareReport
 * goes through RefreshAndOpenReport, which checks the name, fills the language copies and fetches
 * the definition and its design twin when they are missing or out of version. It then calls
 * openTextReport, which checks the list right and the password before showing TFFilitre.
 * FetchReportFiles downloads all entries in one transfer and keeps each existing definition aside
 * as '.onceki', so a refused one can be put back. Versions are stored in ReportVersionSection,
 * keyed by file name.
 */
#include "reports/reportfiles.h"

#include "reports/ffilitre.h"
#include "reports/reportdefinition.h"

#include "data/base/globals.h"
#include "data/base/reporthooks.h"
#include "data/forms/ftpupdate.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/rights.h"
#include "data/services/translate.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace reports {

namespace {

// The entry placed under the program folder after NormalizePath, then matched on disk without
// regard to case.
QString localPathOf(const QString &entry) {
  return vcl::FindFileCaseInsensitive(
      QDir::cleanPath(vcl::ProgramFolder() + QLatin1Char('/') + vcl::NormalizePath(entry)));
}

// The text before the last '/' of the normalized entry, or empty when it has none.
QString folderOf(const QString &entry) {
  const QString normalized = vcl::NormalizePath(entry);
  const qsizetype slash = normalized.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : normalized.left(slash);
}

// Only entries of the definition folder, compared without regard to case, are kept aside and
// checked after a download.
bool isDefinitionEntry(const QString &entry) {
  return folderOf(entry).compare(data::RprFolderName, Qt::CaseInsensitive) == 0;
}

void checkName(const QString &name) {
  if (!vcl::IsSafeFileName(name))
    throw vcl::Exception(name + data::Translate(QStringLiteral(" : geçersiz rapor dosyası adı")));
}

QString entryOf(const QString &folder, const QString &name) {
  return folder + QLatin1Char('\\') + name;
}

void openTextReport(const QString &reportFile, bool refresh);

} // namespace

QStringList FetchReportFiles(const QStringList &entries, const QString &versionedName,
                             const QString &version) {
  // The definitions there now, kept aside until what arrives is checked.
  const QString keptSuffix = QStringLiteral(".onceki");
  // Existing definitions are copied aside first, replacing any older aside copy.
  for (const QString &entry : entries) {
    const QString local = localPathOf(entry);
    if (isDefinitionEntry(entry) && QFileInfo(local).isFile()) {
      QFile::remove(local + keptSuffix);
      QFile::copy(local, local + keptSuffix);
    }
  }
  QStringList arrived;
  try {
    // A failed transfer is only shown; the loop below then works from whatever the download
    // reported as arrived.
    data::DownloadFiles(entries.join(QLatin1Char(';')), {}, &arrived);
  } catch (const vcl::Exception &e) {
    data::ShowInfo(e.message());
  }
  QStringList kept;
  for (const QString &entry : entries) {
    const QString local = localPathOf(entry);
    const QString aside = local + keptSuffix;
    // The aside copy is removed when the iteration ends, whether the entry was kept, refused or
    // never arrived.
    const auto dropAside = qScopeGuard([&] { QFile::remove(aside); });
    bool came = false;
    for (const QString &path : std::as_const(arrived))
      came = came || QDir::cleanPath(path) == QDir::cleanPath(local);
    if (!came)
      continue;
    QString why;
    // A definition that IsUsableDefinitionFile refuses is deleted and its aside copy renamed back,
    // so the old file and its stored version remain.
    if (isDefinitionEntry(entry) && !IsUsableDefinitionFile(local, &why)) {
      QFile::remove(local);
      if (QFileInfo::exists(aside))
        QFile::rename(aside, local);
      data::ShowInfo(ReportFileName(entry) +
                     data::Translate(QStringLiteral(" : indirilen rapor dosyası kullanılamaz, ")) +
                     why);
      continue;
    }
    kept << entry;
    // Only the kept entry named versionedName stores the version, so a refused download leaves the
    // old version in place and a later call fetches it again.
    if (!version.isEmpty() &&
        ReportFileName(entry).compare(versionedName, Qt::CaseInsensitive) == 0)
      data::WriteConfig(ReportVersionSection, versionedName, version);
  }
  return kept;
}

void PrepareReport(const QString &reportFile, const QString &version) {
  RefreshAndOpenReport(reportFile, version);
}

void RefreshAndOpenReport(const QString &reportFile, const QString &version) {
  checkName(reportFile);
  // A foreign language's folders are filled from the Turkish ones first.
  data::EnsureLanguageCopy(reportFile, data::RprBaseFolderName);
  data::EnsureLanguageCopy(DesignTwinName(reportFile), data::Fr3BaseFolderName);
  const QString definition = entryOf(data::RprFolderName, reportFile);
  const QString twin = entryOf(data::Fr3FolderName, DesignTwinName(reportFile));
  if (QFileInfo(localPathOf(definition)).isFile()) {
    // ReadConfig defaults to the requested version, so a definition with no stored version counts
    // as current. For example, stored 1.0 and requested 1.1 fetches both files, and the twin is
    // stored without a version of its own.
    if (data::ReadConfig(ReportVersionSection, reportFile, version) != version) {
      FetchReportFiles({definition}, reportFile, version);
      FetchReportFiles({twin});
    }
  } else {
    FetchReportFiles({definition, twin}, reportFile, version);
  }
  // The files were just refreshed: one download attempt per menu call.
  openTextReport(reportFile, false);
}

bool UpdateReportFile(const QString &name, const QString &folder, const QString &version) {
  if (data::ReadSetting(data::cfg::ReportsAutoUpdate) == QLatin1String("0"))
    return false;
  checkName(name);
  QString folderName = folder;
  if (!folderName.contains(QLatin1Char('\\')))
    folderName += QLatin1Char('\\');
  const QString entry = folderName + name;
  // A download is needed when the file is missing or its stored version differs; an absent stored
  // version counts as current.
  const bool needed = !QFileInfo(localPathOf(entry)).isFile() ||
                      data::ReadConfig(ReportVersionSection, name, version) != version;
  if (needed)
    FetchReportFiles({entry}, name, version);
  return needed;
}

void CheckReportListRight(const QString &name) {
  if (data::SettingOn(data::cfg::MenuReportsByListRight) &&
      !data::CanList(FSDM ? FSDM->UserGroup : QString(), name))
    throw vcl::Exception(name +
                         data::Translate(QStringLiteral(" raporunu almaya yetkili degilsiniz.")));
}

namespace {

void openTextReport(const QString &reportFile, bool refresh) {
  checkName(reportFile);
  CheckReportListRight(reportFile);
  // Without the named password the call ends with no error and no form.
  if (!data::AskNamedPassword(QStringLiteral("Raporlama Şifresi")))
    return;
  if (refresh)
    UpdateReportFile(reportFile, data::RprFolderName, QStringLiteral("1.0"));
  if (!vcl::FileExistsCaseInsensitive(data::RprFolder() + reportFile))
    throw vcl::Exception(data::RprFolder() + reportFile + QLatin1Char(' ') +
                         data::Translate(QStringLiteral("Dosyası Bulunamadı")));

  TFFilitre form(data::MainWindow());
  // The flag stays set while the modal form runs; the guard clears it even when the form throws.
  data::ReportQueryActive = true;
  const auto inactive = qScopeGuard([] { data::ReportQueryActive = false; });
  form.ReportFile = reportFile;
  vcl::execFormAsPrompt(form, QStringLiteral("TFFilitre"), reportFile);
}

} // namespace

void RegisterReportQuery() { data::ReportPreparer.set(&PrepareReport); }

} // namespace reports
