#pragma once
// The intake on a fresh SQLite company database in a temporary program
// folder, with text fed to it through a queue source.

#include "calls/lineintake.h"
#include "data/services/programdate.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "tests/calls/callmodules.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

namespace intaketest {

// What the exchange sent, one read at a time.
class QueueSource : public calls::LineSource {
public:
  QStringList reads;
  std::function<void()> failWith; // thrown from the next read
  int reopened = 0;
  QString readWaiting() override {
    if (failWith) {
      auto fail = std::move(failWith);
      failWith = nullptr;
      fail();
    }
    return reads.isEmpty() ? QString() : reads.takeFirst();
  }
  void reopen() override { ++reopened; }
};

struct Call {
  QString ichat, aranan, sure, note;
  int kontur = 0;
  QDate tarih;
};

// The columns of the test lines: extension 1-4, number 6-20, duration
// 22-29, pulses 31-35, trunk 37-40.
inline QString callLine(const QString &ichat, const QString &number,
                        const QString &sure = "00:01:30", int pulses = 3,
                        const QString &trunk = "T01") {
  return ichat.leftJustified(5, ' ') + number.leftJustified(16, ' ') + sure.leftJustified(9, ' ') +
         QString::number(pulses).rightJustified(5, '0') + ' ' + trunk;
}

using callstest::PostgreSQL;
using callstest::SQLite;

struct Fixture : callstest::CallModules {
  std::unique_ptr<calls::CallLineIntake> intake;
  QueueSource source;

  explicit Fixture(int engine = SQLite) : CallModules(engine) {
    if (!company.ok())
      return;
    setColumns("ICHAT", 1, 4);
    setColumns("ARANANNO", 6, 20);
    setColumns("SURE", 22, 29);
    setColumns("KONTUR", 31, 35);
    setColumns("NOTE", 37, 40);
  }
  ~Fixture() { intake.reset(); }

  // Reads the settings as the main window does when shown, and makes the intake.
  calls::CallLineIntake &start() {
    calls::CallPath = calls::ReadCallPathSettings();
    calls::ReadLinkValues(calls::CallPath);
    intake = std::make_unique<calls::CallLineIntake>();
    intake->setSource(&source);
    return *intake;
  }

  // One read of text and the handler's run.
  void feed(const QString &text) {
    source.reads.append(text);
    intake->ComPortRxFlag();
  }

  QList<Call> calls() {
    QList<Call> rows;
    QSqlQuery q = module.DB->exec(
        "SELECT ICHAT,ARANANNO,SURE,KONTUR,[NOTE],TARIH FROM SANTRAL ORDER BY [NO]");
    while (q.next()) {
      const QVariant tarih = q.value(5);
      rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                   q.value(4).toString(), q.value(3).toInt(),
                   tarih.typeId() == QMetaType::QString
                       ? QDate::fromString(tarih.toString().left(10), Qt::ISODate)
                       : tarih.toDate()});
    }
    return rows;
  }
  QStringList storedNumbers() {
    QStringList numbers;
    for (const Call &c : calls())
      numbers << c.aranan;
    return numbers;
  }

  // The values of an action file's "Liste" section, in order; empty when missing.
  QStringList actionLines(const QString &name) const { return folder.actionLines(name); }
  QStringList dailyLines() { return actionLines(calls::DailyCallFileName()); }
  QStringList errorLines() { return actionLines(calls::CallPathLogFile); }
};

} // namespace intaketest

#define INTAKE_FIXTURE_ON(name, engine) SANTRAL_MODULE_DB(intaketest::Fixture, name, engine)
#define INTAKE_FIXTURE(name) INTAKE_FIXTURE_ON(name, intaketest::SQLite)
