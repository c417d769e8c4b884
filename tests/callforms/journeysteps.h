#pragma once
// The steps of a user's journey through the started program: a form opened
// by a menu action or a button and looked at while it shows, and the first
// sign-in through the log-in form with the password change it asks for,
// typing into a grid's cells with the mouse and the keys, and a press that
// closes whatever it opened and reports every prompt nobody expected.

#include "data/forms/flogin.h"
#include "data/forms/stdformbase.h"
#include "data/services/fsdm.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/scriptedresponder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace journey {

// A report definition: the calls by time ("Tüm Görüşmeler").
inline const QStringList AllCallsReport = {
    "SELECT ICHAT AS DAHILI, ARANANNO, KONTUR FROM SANTRAL ORDER BY TARIH, SAAT", " 0 ",
    "           TÜM GÖRÜŞMELER", "{[DAHILI ] [ARANANNO        ] [>KONTUR:N]}"};

// The visible top-level form of that name.
inline QWidget *openForm(const QString &name) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == name)
      return w;
  return nullptr;
}

// Runs trigger, which opens the form named name, modal or not; check runs on
// the form once it shows, then the form is closed. False when the form never
// showed.
inline bool visit(const QString &name, const std::function<void()> &trigger,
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
inline int rows(QWidget *form) {
  TDDSet *list = data::ListDataSetOf(form);
  return list && list->active() ? list->recordCount() : -1;
}

// The action or button of that name triggered, as a click of the user would.
inline void press(QObject *owner, const char *name) {
  const QString wanted = QString::fromLatin1(name);
  if (auto *a = owner->findChild<QAction *>(wanted))
    a->trigger();
  else if (auto *b = owner->findChild<QAbstractButton *>(wanted))
    b->click();
  else
    QFAIL(qPrintable("no action or button " + wanted));
}

// The log-in form filled and confirmed as a user does: the code typed, the
// password field clicked into and Enter pressed there.
inline void fillLogin(QWidget *w, const char *code, const char *passwordText) {
  auto *login = qobject_cast<data::TFLogin *>(w);
  QVERIFY(login);
  login->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(login));
  login->EUserKodu->setFocus();
  QTest::keyClicks(login->EUserKodu, code);
  QCOMPARE(login->EUserKodu->text(), QString::fromLatin1(code).toUpper());
  // The password field clicked into (the keys between fields are not this test's).
  QTest::mouseClick(login->ESifre, Qt::LeftButton);
  login->ESifre->setFocus();
  QTest::keyClicks(login->ESifre, passwordText);
  QTest::keyClick(login->ESifre, Qt::Key_Return);
}

// Sistem > Giriş on an empty user table: the code S with an empty password
// makes the first user, who then chooses the password typed here. The
// message saying so is Turkish on a Turkish system, else English.
inline void
signInFirstUser(QWidget *window, vcl::ScriptedResponder &prompts, const QString &password,
                const QString &firstUserAdded = "İlk Kullanıcı Kodu S Olarak Eklenmiştir") {
  prompts.expectMessage(vcl::mrOk, firstUserAdded);
  prompts.expectMessage(vcl::mrOk, "Şifreniz Yeni Şifre İle Değiştirilecektir");
  prompts.expectMessage(vcl::mrOk, "Şifreniz Başarı ile Değiştirildi");
  QVERIFY(visit(
      "FLogin", [&] { press(window, "Giri1"); },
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
              QTest::keyClicks(change->findChild<QLineEdit *>("EYSifre"), password);
              QTest::keyClicks(change->findChild<QLineEdit *>("EYSifre2"), password);
              press(change, "BtnPost");
            }));
        QVERIFY(!login->isVisible());
      }));
  QVERIFY(prompts.verifyDone());
  QCOMPARE(FSDM->UserCode, QStringLiteral("S"));
}

// A click on a cell of a grid (it becomes the current one).
inline void clickCell(QAbstractItemView *view, const QModelIndex &index) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Typing into the current cell of a grid: the first key opens the cell's
// editor, the others go to the editor.
inline void typeIntoCurrentCell(QAbstractItemView *view, const QString &text) {
  view->setFocus();
  QTest::keyClicks(view, text.left(1));
  QWidget *editor = view->indexWidget(view->currentIndex());
  QVERIFY2(editor, "typing opened no editor");
  QTest::keyClicks(editor, text.mid(1));
}

// A prompt a press is expected to raise, answered with result (and value).
struct Prompt {
  vcl::PromptKind kind;
  const char *textPart;
  int result = vcl::mrOk;
  const char *value = "";
};
inline Prompt message(const char *textPart, int result = vcl::mrOk) {
  return {vcl::PromptKind::Message, textPart, result};
}
inline Prompt password(const char *textPart, const char *value = "") {
  return {vcl::PromptKind::Password, textPart, vcl::mrOk, value};
}
inline Prompt openFile(const char *textPart) {
  return {vcl::PromptKind::OpenFile, textPart, vcl::mrCancel};
}

// What one press brought up: the windows that opened (by name), in the
// order they showed, the prompts it asked (by their text) and every prompt
// that was not expected.
struct Pressed {
  QStringList opened;
  QStringList asked;
  QStringList problems;
};

} // namespace journey

// Qt's rule for the title a platform window shows for a caption (the
// application's display name, when one is set, is added to it).
class QPlatformWindow {
public:
  static QString formatWindowTitle(const QString &title, const QString &separator);
};

namespace journey {

// The largest window a desk's screen holds.
inline constexpr QSize LargestWindow{1280, 800};

// What is wrong with a window as it opens: a title bar that shows more or
// other than the form's caption, a size larger than the screen it is meant for.
inline QStringList windowFaults(QWidget *w) {
  QStringList faults;
  if (w->windowType() != Qt::Popup) {
    const QString shown =
        QPlatformWindow::formatWindowTitle(w->windowTitle(), QStringLiteral(" — "));
    if (shown != w->windowTitle())
      faults << QStringLiteral("title \"%1\", caption \"%2\"").arg(shown, w->windowTitle());
  }
  if (w->width() > LargestWindow.width() || w->height() > LargestWindow.height())
    faults << QStringLiteral("%1 x %2 pixels").arg(w->width()).arg(w->height());
  return faults;
}

inline bool isNewWindow(QWidget *w, const QList<QPointer<QWidget>> &before) {
  return w->isVisible() && w->isWindow() && w->windowType() != Qt::ToolTip &&
         !before.contains(QPointer<QWidget>(w));
}

inline QString windowName(QWidget *w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                   : w->objectName();
}

// Runs press, answers the expected prompts in order and closes every window
// that opens meanwhile (a popup or modal one first, as it is the one on top),
// each checked for its title and size as it opens (windowFaults);
// use, when given, works each new window first (a window it closes itself
// is not closed again).
inline Pressed pressAndClose(const std::function<void()> &press, const QList<Prompt> &expected,
                             const std::function<void(QWidget *)> &use = {}) {
  vcl::ScriptedResponder prompts(false);
  for (const Prompt &p : expected)
    prompts.expect(p.kind, p.result, QString::fromUtf8(p.textPart), QString::fromUtf8(p.value));
  QList<QPointer<QWidget>> before;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible())
      before << w;
  Pressed out;
  QList<QPointer<QWidget>> seen;
  auto newWindows = [&] {
    QList<QWidget *> found;
    for (QWidget *w : {QApplication::activePopupWidget(), QApplication::activeModalWidget()})
      if (w && isNewWindow(w, before))
        found << w;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (isNewWindow(w, before) && !found.contains(w))
        found << w;
    return found;
  };
  QHash<QWidget *, int> attempts;
  QTimer poll;
  poll.setInterval(30);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const QList<QWidget *> found = newWindows();
    if (found.isEmpty())
      return;
    QWidget *top = found.first();
    // A window that refuses to close for two seconds is a fault; hidden, it
    // ends its modal loop so that the journey goes on.
    if (++attempts[top] > 60) {
      out.problems << QStringLiteral("%1 does not close").arg(windowName(top));
      top->hide();
      return;
    }
    // Every window that showed is listed, those first seen together by name.
    QStringList shown;
    for (QWidget *w : found)
      if (!seen.contains(QPointer<QWidget>(w))) {
        seen << w;
        shown << windowName(w);
        for (const QString &fault : windowFaults(w))
          out.problems << windowName(w) + QStringLiteral(": ") + fault;
      }
    shown.sort();
    out.opened << shown;
    if (use && attempts[top] == 1) {
      use(top);
      return;
    }
    top->close();
  });
  poll.start();
  press();
  if (!QTest::qWaitFor([&] { return newWindows().isEmpty(); }, 20000))
    out.problems << QStringLiteral("a window did not close: ") + windowName(newWindows().first());
  poll.stop();
  prompts.verifyDone();
  out.problems << prompts.failures();
  for (const vcl::PromptRequest &request : prompts.requests())
    out.asked << (request.text.isEmpty() ? request.title : request.text).section('\n', 0, 0);
  return out;
}

} // namespace journey
