#pragma once
// A prompt responder that lets the named forms of the code under test show
// (a scripted responder would answer them unseen), so the test drives them
// as a user would; other prompts go on to the responder installed before.
// Header-only.

#include "platform/vcl/prompts.h"

#include <QStringList>

namespace testsupport {

struct ShownForms : vcl::PromptResponder {
  QStringList classes;
  vcl::PromptResponder *next;
  explicit ShownForms(QStringList names)
      : classes(std::move(names)), next(vcl::setPromptResponder(this)) {}
  ~ShownForms() override { vcl::setPromptResponder(next); }
  ShownForms(const ShownForms &) = delete;
  ShownForms &operator=(const ShownForms &) = delete;
  vcl::PromptReply answer(const vcl::PromptRequest &request) override {
    vcl::PromptReply reply;
    if (classes.contains(request.dialogClass, Qt::CaseInsensitive) &&
        vcl::presentForm(request, reply))
      return reply;
    return next ? next->answer(request) : vcl::unattendedReply(request);
  }
};

} // namespace testsupport
