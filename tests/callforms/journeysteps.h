#pragma once
// The steps of a user's journey through the running program: a form opened
// by a menu action or a button and looked at until it closes, and the first
// sign-in that makes user S and has him choose a password. Header-only.

#include "data/forms/flogin.h"
#include "data/forms/stdformbase.h"
#include "data/services/fsdm.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace journey {
namespace {

// The visible top-level form of that name.
QWidget *openForm(const QString &name) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == name)
      return w;
  return nullptr;
}

// Runs trigger, which opens the form named name, modal or not; check runs on
// the form once it shows, then the form is closed. False when the form never
// showed.
bool visit(const QString &name, const std::function<void()> &trigger,
           const std::function<void(QWidget *)> &check) {
  bool visited = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget *form = openForm(name);
    if (!form)
      return;
    poll.stop();
    visited = true;
    check(form);
    if (form->isVisible())
      form->close();
  });
  poll.start();
  trigger();
  return QTest::qWaitFor([&] { return visited; }, 30000);
}

// The rows of the form's list.
int rows(QWidget *form) {
  TDDSet *list = data::ListDataSetOf(form);
  return list && list->active() ? list->recordCount() : -1;
}

// The action or button of that name triggered, as a click of the user would.
void press(QObject *owner, const char *name) {
  const QString wanted = QString::fromLatin1(name);
  if (auto *a = owner->findChild<QAction *>(wanted))
    a->trigger();
  else if (auto *b = owner->findChild<QAbstractButton *>(wanted))
    b->click();
  else
    QFAIL(qPrintable("no action or button " + wanted));
}

// Sistem > Giriş on a database without users: the first sign-in makes user
// S with an empty password, who then chooses the password "gizli".
void firstSignIn(QObject *mainWindow, vcl::ScriptedResponder &prompts) {
  prompts.expectMessage(vcl::mrOk, "İlk Kullanıcı Kodu S Olarak Eklenmiştir");
  prompts.expectMessage(vcl::mrOk, "Şifreniz Yeni Şifre İle Değiştirilecektir");
  prompts.expectMessage(vcl::mrOk, "Şifreniz Başarı ile Değiştirildi");
  QVERIFY(visit(
      "FLogin", [&] { press(mainWindow, "Giri1"); },
      [&](QWidget *w) {
        auto *login = qobject_cast<data::TFLogin *>(w);
        QVERIFY(login);
        login->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(login));
        login->EUserKodu->setFocus();
        QTest::keyClicks(login->EUserKodu, "s");
        QCOMPARE(login->EUserKodu->text(), QStringLiteral("S"));
        // The password field clicked into (the keys between fields are not this test's).
        QTest::mouseClick(login->ESifre, Qt::LeftButton);
        login->ESifre->setFocus();
        QVERIFY(visit(
            "FSifreD", [&] { QTest::keyClick(login->ESifre, Qt::Key_Return); },
            [&](QWidget *change) {
              QTest::keyClicks(change->findChild<QLineEdit *>("EYSifre"), "gizli");
              QTest::keyClicks(change->findChild<QLineEdit *>("EYSifre2"), "gizli");
              press(change, "BtnPost");
            }));
        QVERIFY(!login->isVisible());
      }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(FSDM->UserCode, QStringLiteral("S"));
}

} // namespace
} // namespace journey
