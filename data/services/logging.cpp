// The audit rows the program writes itself (LOG).

#include "data/services/logging.h"

#include "data/base/sqltext.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/prompts.h"

#include <QDateTime>

namespace data {

// Single and double quotes are removed from the change text before it is cut to 100 characters,
// and the operation is cut to 25. The user column joins at most 5 characters of the user code with
// at most 8 of the computer name. For example, "ADMIN01" on "RECEPTION1" gives "ADMIN(RECEPTIO)".
void WriteLog(const QString &tableName, const QString &recordNo, const QString &operation,
              const QString &changeText) {
  QString change = changeText;
  change.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
  const QString userCode = FSDM ? FSDM->UserCode : QString();
  const QString user =
      userCode.left(5) + QLatin1Char('(') + ComputerName().left(8) + QLatin1Char(')');
  const QString sql =
      QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) "
                     "VALUES  (") +
      SqlDate(QDate::currentDate()) + QLatin1Char(',') +
      QuoteSql(vcl::TimeToStr(QTime::currentTime())) + QLatin1Char(',') + QuoteSql(tableName) +
      QLatin1Char(',') + QuoteSql(user) + QLatin1Char(',') + QuoteSql(operation.left(25)) +
      QLatin1Char(',') + QuoteSql(recordNo) + QLatin1Char(',') + QuoteSql(change.left(100)) +
      QLatin1Char(')');
  // Errors from exec are shown as a message rather than passed on, so logging never stops the
  // caller.
  try {
    if (!FSDM)
      throw vcl::Exception(QStringLiteral("The shared data module does not exist"));
    FSDM->DB->exec(sql);
  } catch (const std::exception &e) {
    vcl::showMessage(vcl::exceptionMessage(e));
  }
}

} // namespace data
