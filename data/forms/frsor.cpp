/*
 * Builds the report action dialog in code: four buttons in a vertical group box, each closing the
 * form through done with its own report modal result, the first being the default. reject maps
 * Escape and the window's close to the cancel result. The file also registers five service form
 * classes with the class registry by name, each factory casting the QObject parent to a QWidget.
 */
#include "data/forms/frsor.h"

#include "data/forms/confirmmsgform.h"
#include "data/forms/fhelp.h"
#include "data/forms/flcsecim.h"
#include "data/forms/fsimple.h"
#include "platform/vcl/component.h"
#include "platform/vcl/modalresult.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace data {

TFRSor::TFRSor(QWidget *parent)
    : TFormML(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FRSor"));
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto *buttons = new QVBoxLayout(GroupBox1);
  // Each button captures its result by value, so its click closes the form with that result.
  auto add = [this, buttons](const char *name, const QString &caption, int result) {
    auto *button = new QPushButton(caption, GroupBox1);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(32);
    // Going through TFormML::done means FormClose runs before the dialog closes.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    buttons->addWidget(button);
    return button;
  };
  BitBtn1 = add("BitBtn1", QStringLiteral("Raporu Ekranda &Göster"), vcl::mrReportShow);
  BtnVazgec = add("BtnVazgec", QStringLiteral("&Vazgeç"), vcl::mrReportCancel);
  BtnDizayn = add("BtnDizayn", QStringLiteral("&Dizayn Et"), vcl::mrReportDesign);
  SBYazdir = add("SBYazdir", QStringLiteral("&Yazdır"), vcl::mrReportPrint);
  BitBtn1->setDefault(true);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  setFixedSize(260, 200);
}

void TFRSor::reject() { done(vcl::mrReportCancel); }

void registerServiceForms() {
  vcl::ClassRegistry &registry = vcl::ClassRegistry::instance();
  registry.registerClass(QStringLiteral("TFRSor"), [](QObject *parent) -> QObject * {
    // qobject_cast yields null for a non-widget parent, so the form is then made without a parent.
    return new TFRSor(qobject_cast<QWidget *>(parent));
  });
  registry.registerClass(QStringLiteral("TFConfirmMsgForm"), [](QObject *parent) -> QObject * {
    return new TFConfirmMsgForm(qobject_cast<QWidget *>(parent));
  });
  registry.registerClass(QStringLiteral("TFSimple"), [](QObject *parent) -> QObject * {
    return new TFSimple(qobject_cast<QWidget *>(parent));
  });
  registry.registerClass(QStringLiteral("TFLCSecim"), [](QObject *parent) -> QObject * {
    return new TFLCSecim(qobject_cast<QWidget *>(parent));
  });
  registry.registerClass(QStringLiteral("TFHelp"), [](QObject *parent) -> QObject * {
    return new TFHelp(qobject_cast<QWidget *>(parent));
  });
}

} // namespace data
