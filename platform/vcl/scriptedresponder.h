#pragma once
// A prompt responder for tests: answers the expected prompts in order and
// fails the running QtTest on an unexpected or extra prompt, and on expected
// prompts left unanswered. Header-only: only test executables (which link
// Qt Test) include it.
//
//   vcl::ScriptedResponder prompts;            // installed while it lives
//   prompts.expectMessage(vcl::mrYes, "Silinsin mi");
//   prompts.expectInput("42", "Oda");
//   ... code under test ...
//   QVERIFY(prompts.verifyDone());

#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QList>
#include <QStringList>
#include <QTest>

namespace vcl {

class ScriptedResponder : public PromptResponder {
public:
  struct Step {
    PromptKind kind;
    int result;
    QString textPart; // must occur in the title or text (any case); empty matches any
    QString value;    // the text, file or folder answered
  };

  // reportToTest false only records failures (for testing the responder itself).
  explicit ScriptedResponder(bool reportToTest = true)
      : reportToTest_(reportToTest), previous_(setPromptResponder(this)) {}
  ~ScriptedResponder() override {
    setPromptResponder(previous_);
    if (!reported_ && next_ < steps_.size())
      fail(QStringLiteral("%1 expected prompt(s) left unanswered, the first: %2")
               .arg(steps_.size() - next_)
               .arg(describeStep(steps_[next_])));
  }
  ScriptedResponder(const ScriptedResponder &) = delete;
  ScriptedResponder &operator=(const ScriptedResponder &) = delete;

  ScriptedResponder &expect(PromptKind kind, int result, const QString &textPart = {},
                            const QString &value = {}) {
    steps_.append(Step{kind, result, textPart, value});
    return *this;
  }
  ScriptedResponder &expectMessage(int result, const QString &textPart = {}) {
    return expect(PromptKind::Message, result, textPart);
  }
  ScriptedResponder &expectInput(const QString &value, const QString &textPart = {},
                                 int result = mrOk) {
    return expect(PromptKind::Input, result, textPart, value);
  }
  ScriptedResponder &expectPassword(const QString &value, const QString &textPart = {},
                                    int result = mrOk) {
    return expect(PromptKind::Password, result, textPart, value);
  }
  ScriptedResponder &expectFile(PromptKind kind, const QString &path,
                                const QString &textPart = {}) {
    return expect(kind, path.isEmpty() ? mrCancel : mrOk, textPart, path);
  }

  PromptReply answer(const PromptRequest &request) override {
    requests_.append(request);
    if (next_ >= steps_.size()) {
      fail(QStringLiteral("unexpected prompt: %1").arg(describePrompt(request, {})));
      return unattendedReply(request);
    }
    const Step &step = steps_[next_];
    if (step.kind != request.kind ||
        (!step.textPart.isEmpty() && !request.text.contains(step.textPart, Qt::CaseInsensitive) &&
         !request.title.contains(step.textPart, Qt::CaseInsensitive))) {
      fail(QStringLiteral("prompt %1 does not match %2: %3")
               .arg(next_ + 1)
               .arg(describeStep(step), describePrompt(request, {})));
      ++next_;
      return unattendedReply(request);
    }
    ++next_;
    return PromptReply{step.result, step.value};
  }

  // True when every expected prompt was answered and nothing went wrong;
  // otherwise the failure is reported (once).
  bool verifyDone() {
    if (next_ < steps_.size() && !reported_)
      fail(QStringLiteral("%1 expected prompt(s) left unanswered, the first: %2")
               .arg(steps_.size() - next_)
               .arg(describeStep(steps_[next_])));
    return failures_.isEmpty();
  }

  const QStringList &failures() const { return failures_; }
  const QList<PromptRequest> &requests() const { return requests_; }
  qsizetype remaining() const { return steps_.size() - next_; }

private:
  static QString describeStep(const Step &step) {
    PromptRequest r;
    r.kind = step.kind;
    r.text = step.textPart;
    return describePrompt(r, {step.result, {}});
  }
  void fail(const QString &message) {
    reported_ = true;
    failures_.append(message);
    if (reportToTest_ && QTest::currentTestFunction())
      QTest::qFail(qPrintable(message), __FILE__, __LINE__);
  }

  bool reportToTest_;
  PromptResponder *previous_;
  QList<Step> steps_;
  qsizetype next_ = 0;
  QList<PromptRequest> requests_;
  QStringList failures_;
  bool reported_ = false;
};

} // namespace vcl
