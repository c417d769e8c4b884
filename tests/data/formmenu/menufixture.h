#pragma once
// The forms fixture with a label "Label1" on the main window and TDMENU rows,
// for the menu and script tests.

#include "data/services/sqlfunctions.h"
#include "tests/support/formsenv.h"

#include <QLabel>

namespace menutest {

using testsupport::currentEngine;
using testsupport::whenModal;

struct Env : testsupport::FormsEnv {
  QLabel *label = nullptr;

  using FormsEnv::FormsEnv;

  bool open() {
    if (!FormsEnv::open())
      return false;
    main->setWindowTitle(QStringLiteral("Santral"));
    label = new QLabel(QStringLiteral("hazır"), main.get());
    label->setObjectName(QStringLiteral("Label1"));
    return true;
  }
  // A TDMENU row of form; ust < 0 leaves USTMENU NULL, a null command KOMUT.
  void menuRow(int id, int ust, const QString &caption, const QString &form,
               const QString &command = {}) {
    exec(QStringLiteral("INSERT INTO TDMENU (MENUID,FORMADI,CAPTION,USTMENU,KOMUT) VALUES "
                        "(%1,%2,%3,%4,%5)")
             .arg(id)
             .arg(data::QuoteSql(form), data::QuoteSql(caption),
                  ust < 0 ? QStringLiteral("NULL") : QString::number(ust),
                  command.isNull() ? QStringLiteral("NULL") : data::QuoteSql(command)));
  }
  // TDMENU again without its key, so that rows may share a MENUID.
  void menuTableWithoutKey() {
    exec(QStringLiteral("DROP TABLE TDMENU"));
    exec(QStringLiteral("CREATE TABLE TDMENU (MENUID INT, FORMADI NVARCHAR(50), CAPTION "
                        "NVARCHAR(200), USTMENU INT, TUR NVARCHAR(15), KOMUT NVARCHAR(200))"));
  }
};

} // namespace menutest
