#pragma once
// The shared module on a fresh company database of one engine with a main
// window "FMain" and a scripted prompt responder: the fixture of the tests
// that open forms. Header-only: the tests that include it link the data layer.

#include "data/base/globals.h"
#include "data/services/fsdm.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/companydb.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace testsupport {

// The engine of the current "engine" row of initTestCase_data.
inline CompanyDb::Engine currentEngine() {
  return CompanyDb::Engine(*static_cast<int *>(QTest::qGlobalData("engine", QMetaType::Int)));
}

// Runs fn on the modal form once its exec() runs, then closes the form.
inline void whenModal(std::function<void(QWidget *)> fn, int tries = 50) {
  QTimer::singleShot(0, [fn = std::move(fn), tries]() mutable {
    QWidget *form = QApplication::activeModalWidget();
    if (!form && tries > 0) {
      whenModal(std::move(fn), tries - 1);
      return;
    }
    fn(form);
    if (form && form->isVisible())
      form->close();
  });
}

struct FormsEnv {
  vcl::ScriptedResponder prompts;
  TempProgramFolder folder;
  CompanyDb company;
  std::unique_ptr<TFSDM> fsdm;
  std::unique_ptr<QMainWindow> main;

  explicit FormsEnv(CompanyDb::Engine engine) : company(engine) {
    data::ModuleNo = 4;
    data::ProgName = QStringLiteral("SANTRAL");
    data::SqlServerMode = engine == CompanyDb::Engine::PostgreSQL;
    data::LanguageCode = QStringLiteral("tr");
    data::ForeignLanguage = false;
    data::MdiTabs = true;
    data::RightsOn = false;
    data::UserLevel = 7;
  }
  ~FormsEnv() {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w != main.get() && qobject_cast<QDialog *>(w))
        delete w;
    main.reset();
    fsdm.reset();
  }
  FormsEnv(const FormsEnv &) = delete;
  FormsEnv &operator=(const FormsEnv &) = delete;

  // The module on the database and the shown main window; false when the
  // database could not be made.
  bool open() {
    if (!company.ok())
      return false;
    fsdm = data::OpenSharedModule(company.connectionString());
    main = std::make_unique<QMainWindow>();
    main->setObjectName(QStringLiteral("FMain"));
    main->show();
    return true;
  }
  void exec(const QString &sql) { fsdm->DB->exec(sql); }
  // The first column of the first row; an invalid QVariant without a row.
  QVariant value(const QString &sql) {
    QSqlQuery q = fsdm->DB->exec(sql);
    return q.next() ? q.value(0) : QVariant();
  }
};

} // namespace testsupport
