/*
 * Builds the session's status line and main picture, sets the session language with its report
 * folder names, clears the signed-in user and writes that user's ERISIM access row.
 * SetSessionLanguage checks the code with IsPlainLanguageCode before it changes any global, then
 * derives one folder suffix from the normalized code. ShowLoginStatus puts LoginStatusText into
 * status panel 1 and then loads a picture named after the database or data source. TrackAccess
 * acts only on the server engine with FSDM present. It first brings the ERISIM and related tables
 * up to date and then updates or inserts the row for the user's USERID.
 */
#include "data/services/session.h"

#include "data/base/globals.h"
#include "data/base/sqltext.h"
#include "data/services/actionfiles.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "data/services/schema.h"
#include "data/services/sqlfunctions.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>

namespace data {

namespace {

// An empty BranchCode gives " All Branches ". For example, BranchCode "01" with AllowedBranches
// "01,02" gives " Branch : 01  Branches : 01,02", with two blanks in the middle because one part
// ends in a blank and the next begins with one.
QString branchPart() {
  QString part = BranchCode.isEmpty()
                     ? QStringLiteral(" All Branches ")
                     : QStringLiteral(" Branch : ") + BranchCode + QLatin1Char(' ');
  if (!AllowedBranches.isEmpty())
    part += QStringLiteral(" Branches : ") + AllowedBranches;
  return part;
}

// The server part names the process of this workstation's session.
QString serverPart() {
  return QStringLiteral(" <SQL srv:") + SqlServerName + QStringLiteral(" pid:") +
         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('>');
}

// Empty when the shared module or its connection is missing. Otherwise it is the last path
// component, after NormalizePath, of the connection's database name (server engine) or of the main
// data source (file engine).
QString pictureBaseName() {
  if (!FSDM || !FSDM->DB)
    return {};
  const QString name = SqlServerMode ? ConnectionDatabaseName(FSDM->DB) : MainDataSourceName();
  return QFileInfo(vcl::NormalizePath(name)).fileName();
}

// Returns quietly when the main window has no QLabel named MainImage, when IsSafeFileName refuses
// the name, or when the file is absent from the program folder. In all three cases the picture
// shown stays as it was.
void showMainPicture() {
  auto *image =
      qobject_cast<QLabel *>(vcl::FindComponent(MainWindow(), QStringLiteral("MainImage")));
  if (!image)
    return;
  const QString base = pictureBaseName();
  if (!vcl::IsSafeFileName(base + QStringLiteral(".jpg")))
    return;
  const QString path = vcl::ProgramFilePath(base + QStringLiteral(".jpg"));
  if (QFileInfo::exists(path))
    image->setPixmap(QPixmap(path));
}

} // namespace

// Case is ignored, so "Tr" and "turkish" also become "tr". Any other code, e.g. "EN", comes back
// unchanged, with its case kept.
QString NormalizedLanguageCode(const QString &code) {
  if (code.isEmpty() || code.compare(QLatin1String("TR"), Qt::CaseInsensitive) == 0 ||
      code.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("tr");
  return code;
}

// Length and letters are checked on the normalized code, so an empty code and "Turkish" pass as
// "tr". "ENG" passes, "ENGL" fails on length and "e1" fails on the digit.
bool IsPlainLanguageCode(const QString &code) {
  const QString normalized = NormalizedLanguageCode(code);
  if (normalized.size() > 3)
    return false;
  for (const QChar c : normalized)
    if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
      return false;
  return true;
}

// Every check comes before the first assignment, so a refused code leaves all globals as they
// were. "EN" gives LanguageCode "EN", ForeignLanguage true and suffix "_en", making RprFolderName
// RprBaseFolderName + "_en". "TR" gives "tr" and no suffix.
void SetSessionLanguage(const QString &code) {
  if (!IsPlainLanguageCode(code))
    throw vcl::Exception(QStringLiteral("Geçersiz Dil Kodu : ") + code);
  LanguageCode = NormalizedLanguageCode(code);
  ForeignLanguage = LanguageCode != QLatin1String("tr");
  const QString suffix = ForeignLanguage ? QLatin1Char('_') + LanguageCode.toLower() : QString();
  RprFolderName = RprBaseFolderName + suffix;
  Fr3FolderName = Fr3BaseFolderName + suffix;
  FrfFolderName = FrfBaseFolderName + suffix;
  if (FSDM && FSDM->DB)
    FSDM->DB->setEUserLang(LanguageCode);
}

// The line holds the program date, the user code (empty without FSDM) and UserLevel. On the server
// engine the database, branch part, currency, language and server part follow. On the file engine
// the main data source takes the place of the database, and the branch and server parts are left
// out.
QString LoginStatusText() {
  const QString user = FSDM ? FSDM->UserCode : QString();
  QString line = vcl::DateToStr(ProgramDate()) + QStringLiteral(" : ") + user +
                 QStringLiteral(" (") + QString::number(UserLevel) + QStringLiteral(") Logged In ");
  if (SqlServerMode)
    line += DatabaseName + branchPart() + QLatin1Char(' ') + MainCurrency + QLatin1Char(' ') +
            LanguageCode + serverPart();
  else
    line +=
        MainDataSourceName() + QLatin1Char(' ') + MainCurrency + QLatin1Char(' ') + LanguageCode;
  return line;
}

void ShowLoginStatus() {
  SetStatusText(LoginStatusText(), 1);
  showMainPicture();
}

void CompanyTitle(QString &) {}

// UserLevel is reset even when FSDM is absent; the user fields are cleared only when it exists.
void ClearSignedInUser() {
  UserLevel = 0;
  if (!FSDM)
    return;
  FSDM->UserCode.clear();
  FSDM->UserGroup.clear();
  FSDM->UserName.clear();
}

// ---- access tracking ----------------------------------------------------------

namespace {

// The tables are brought up to date before the WatchAccess switch is read, so ERISIM exists even
// when tracking is off. IDs that are not all digits are emptied, and the literal 0 written before
// them keeps the SQL numeric: USERID "15" becomes 015, an empty one becomes 0.
void writeAccessRow(const QString &status) {
  UpgradeAccessAndHotelTables();
  if (!ReadSwitchDefaultOn(cfg::WatchAccess))
    return;
  static const QRegularExpression digits(QStringLiteral("^\\d*$"));
  QString userId =
      SqlLookup(QStringLiteral("SELECT USERID FROM [USER] WHERE KODU=") + QuoteSql(FSDM->UserCode));
  if (!digits.match(userId).hasMatch())
    userId.clear();
  QString branchId = FSDM->DB->eSUBEID();
  if (!digits.match(branchId).hasMatch())
    branchId.clear();
  const QString date = SqlDate(QDate::currentDate());
  // The time of day on day zero of the date system: a datetime column of the
  // server engine takes that, not a bare time.
  const QString time = SqlTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), QTime::currentTime());
  // A true result from OpenQueryRapor on the user's rows leads to an UPDATE of them; otherwise one
  // row is inserted with the same values.
  if (OpenQueryRapor(QStringLiteral("SELECT * FROM ERISIM WHERE USERID=0") + userId)) {
    RunSqlQ(QStringLiteral("UPDATE ERISIM SET TARIH=") + date + QStringLiteral(",SAAT=") + time +
            QStringLiteral(",SUBEID=0") + branchId + QStringLiteral(",STATU=") + QuoteSql(status) +
            QStringLiteral(" WHERE USERID=0") + userId);
  } else {
    RunSqlQ(QStringLiteral("INSERT INTO ERISIM (USERID,TARIH,SAAT,SUBEID,STATU) VALUES (0") +
            userId + QLatin1Char(',') + date + QLatin1Char(',') + time + QStringLiteral(",0") +
            branchId + QLatin1Char(',') + QuoteSql(status) + QStringLiteral(") "));
  }
}

} // namespace

// A vcl::EAbort is dropped silently. Any other std::exception goes to ReportError as its message
// rather than reaching the caller.
void TrackAccess(const QString &status) {
  if (!SqlServerMode || !FSDM)
    return;
  try {
    writeAccessRow(status);
  } catch (const vcl::EAbort &) {
    // cancelled by a handler: nothing to report
  } catch (const std::exception &e) {
    ReportError(vcl::exceptionMessage(e));
  }
}

} // namespace data
