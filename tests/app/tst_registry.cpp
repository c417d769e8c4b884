// What the program's registration (startup::RegisterProgram) leaves behind:
// no hook of the registry empty, every form and control class that the
// launcher, the scripts, FORMLAR rows and the designer's palette open by name
// made by the class registry, and every form the services show through the
// prompt service registered as its presenter.

#include "app/startup.h"
#include "platform/vcl/component.h"
#include "platform/vcl/hooks.h"
#include "platform/vcl/prompts.h"

#include <QtTest>

class TestRegistry : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    startup::SetProgramNames();
    startup::RegisterProgram();
  }

  void noHookIsEmpty() {
    QVERIFY(!vcl::Hooks().empty());
    const QStringList empty = vcl::EmptyHooks();
    QVERIFY2(empty.isEmpty(), qPrintable(QStringLiteral("empty hooks: ") + empty.join(", ")));
  }

  void classesOpenedByName_data() {
    QTest::addColumn<QString>("className");
    const QList<std::pair<const char *, QStringList>> groups = {
        {"launcher", {"TFStdDev", "TFStdDao", "TFStdAdo", "TFFormList", "TFUser", "TFYetkiTDev"}},
        {"service form", {"TFSimple", "TFHelp", "TFRSor", "TFConfirmMsgForm", "TFLCSecim"}},
        {"translation editor", {"TFLangSentD", "TFLangSentD2"}},
        {"report",
         {"TFRaporSec", "TFRaporTas", "TFFastReport3", "TFGrafik", "TFLCTuru", "TFRPFSec"}},
        {"administration", {"TFUserGrup", "TFYetkiT", "TFLog", "TFConfig", "TFMesaj"}},
        {"application form",
         {"TFGorusme", "TFArsivleme", "TFRehber", "TFCIN2", "TFTELTARIFE", "TFManual", "TFYTLCevir",
          "TFDestek", "TFMinibar"}},
        {"palette",
         {"TcxLabel", "TcxDBLabel", "TcxDBTextEdit", "TcxDBMemo", "TcxDBCheckBox",
          "TcxDBRadioGroup", "TcxDBMaskEdit", "TcxDBComboBox", "TcxDBCurrencyEdit",
          "TcxDBLookupComboBox", "TBitBtn", "TSpeedButton", "TMaskEdit", "TImage", "TShape",
          "TBevel", "TStaticText", "TDBEdit", "TDBMemo"}},
    };
    for (const auto &[group, names] : groups)
      for (const QString &name : names)
        QTest::addRow("%s %s", group, qPrintable(name)) << name;
  }
  void classesOpenedByName() {
    QFETCH(QString, className);
    QVERIFY2(vcl::ClassRegistry::instance().contains(className), qPrintable(className));
  }

  void formsShownAsPrompts_data() {
    QTest::addColumn<QString>("dialogClass");
    for (const char *name :
         {"TFConfirmMsgForm", "TFSifreGir", "TFDYSec", "PrinterSetup", "FontDialog"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void formsShownAsPrompts() {
    QFETCH(QString, dialogClass);
    QVERIFY2(vcl::hasPromptPresenter(dialogClass), qPrintable(dialogClass));
  }
};

QTEST_MAIN(TestRegistry)
#include "tst_registry.moc"
