#include "data/services/translate.h"

#include "data/base/globals.h"

namespace data {

vcl::Hook<QString(const QString &text, const QString &formName, const QString &compName)>
    TranslationLookUp("data::TranslationLookUp");
vcl::Hook<void(bool on)> TranslationConfirmSwitch("data::TranslationConfirmSwitch");

QString Translate(const QString &text, const QString &formName, const QString &compName) {
  if (!ForeignLanguage || !SqlServerMode)
    return text;
  return TranslationLookUp(text, formName, compName);
}

void SetTranslationConfirm(bool on) { TranslationConfirmSwitch(on); }

} // namespace data
