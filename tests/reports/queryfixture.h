#pragma once
// The report query form's fixture: the report database with four calls in
// SANTRAL, report definitions written into the report folder, and a prompt
// responder that drives the query form when it is shown. Header-only.

#include "reportfixture.h"

#include "data/base/globals.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "reports/ffilitre.h"

#include <QApplication>

#include <functional>

namespace testsupport {

// The extension list: calls per extension with the date, pulses, price and
// the note as the name.
inline const QStringList TggglLines = {
    "SELECT ICHAT AS DAHILI, TARIH, KONTUR, FIYAT AS TUTAR, SACIKLAMA AS ADI FROM SANTRAL "
    "WHERE KONTUR > 0 ORDER BY TARIH",
    " 7 ", "           DAHİLİ GÖRÜŞME LİSTESİ",
    "[FILITRE                                                   ]",
    "{[DAHILI ] [TARIH:D   ] [>KONTUR:N] [$TUTAR:N ] [ADI             ] [ # ]}"};

struct QueryDb : ReportDb {
  explicit QueryDb(int engineRow) : ReportDb(engineRow) {
    if (!company.ok())
      return;
    const char *rows[][6] = {{"100", "14", "3", "1.5", "02125550001", "ALİ"},
                             {"100", "15", "5", "2.5", "02125550002", "VELİ"},
                             {"200", "15", "7", "12.5", "02125550003", "O'NEIL"},
                             {"300", "16", "10", "4", "02125550004", "x\" OR 1=1 --"}};
    for (auto &c : rows)
      exec(QStringLiteral("INSERT INTO SANTRAL (ICHAT, TARIH, SAAT, KONTUR, FIYAT, ARANANNO, "
                          "SACIKLAMA) VALUES ('%1', %2, %3, %4, %5, '%6', %7)")
               .arg(c[0],
                    serverEngine() ? QStringLiteral("'12.%1.2026'").arg(c[1])
                                   : QStringLiteral("'2026-12-%1 00:00:00'").arg(c[1]),
                    serverEngine() ? QStringLiteral("'12.30.1899 10:00:00'")
                                   : QStringLiteral("'1899-12-30 10:00:00'"),
                    c[2], c[3], c[4])
               .arg(QStringLiteral("'") + QString::fromUtf8(c[5]).replace("'", "''") + "'"));
    data::RprFolderName = QStringLiteral("RPR");
    data::Fr3FolderName = QStringLiteral("FR3");
    data::UserLevel = 1;
    data::OutputKind = 0;
    data::ShowReportSql = false;
    module.UserGroup = QStringLiteral("GENEL");
  }

  QString programFile(const QString &relative) const { return folder.filePath(relative); }

  void writeDefinition(const QString &name, const QStringList &lines) {
    QDir().mkpath(folder.filePath("RPR"));
    vcl::writeTextFile(folder.filePath("RPR/" + name), lines.join("\r\n") + "\r\n");
  }
};

// Answers the prompts in order; the query form's own prompt (the form shown
// modally) runs drive on the form instead.
class QueryFormDriver : public vcl::PromptResponder {
public:
  explicit QueryFormDriver(vcl::ScriptedResponder &script)
      : script_(script), previous_(vcl::setPromptResponder(this)) {}
  ~QueryFormDriver() override { vcl::setPromptResponder(previous_); }
  QueryFormDriver(const QueryFormDriver &) = delete;
  QueryFormDriver &operator=(const QueryFormDriver &) = delete;

  std::function<void(TFFilitre &)> drive;
  int shown = 0;

  vcl::PromptReply answer(const vcl::PromptRequest &request) override {
    if (request.dialogClass != QLatin1String("TFFilitre"))
      return script_.answer(request);
    ++shown;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *form = qobject_cast<TFFilitre *>(w)) {
        form->FormShow();
        if (drive)
          drive(*form);
        form->FormClose();
      }
    return {vcl::mrCancel, {}};
  }

private:
  vcl::ScriptedResponder &script_;
  vcl::PromptResponder *previous_;
};

} // namespace testsupport
