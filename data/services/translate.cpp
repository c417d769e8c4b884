#include "data/services/translate.h"

#include "data/base/globals.h"
#include "data/forms/translation.h"

namespace data {

namespace {
TranslateHook &translateHook() {
  static TranslateHook hook;
  return hook;
}
TranslationConfirmHook &confirmHook() {
  static TranslationConfirmHook hook;
  return hook;
}
} // namespace

QString Translate(const QString &text, const QString &formName, const QString &compName) {
  if (!ForeignLanguage || !SqlServerMode)
    return text;
  if (translateHook())
    return translateHook()(text, formName, compName);
  return TranslateSentence(text, formName, compName);
}

void setTranslateHook(TranslateHook hook) { translateHook() = std::move(hook); }

void SetTranslationConfirm(bool on) {
  if (confirmHook())
    confirmHook()(on);
  else
    SetConfirmEachTranslation(on);
}

void setTranslationConfirmHook(TranslationConfirmHook hook) { confirmHook() = std::move(hook); }

} // namespace data
