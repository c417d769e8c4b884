#include "data/services/translate.h"

#include "data/base/globals.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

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
TranslateHook &translator() {
  static TranslateHook lookUp;
  return lookUp;
}
TranslationConfirmHook &translatorConfirm() {
  static TranslationConfirmHook confirm;
  return confirm;
}
} // namespace

QString Translate(const QString &text, const QString &formName, const QString &compName) {
  if (!ForeignLanguage || !SqlServerMode)
    return text;
  if (translateHook())
    return translateHook()(text, formName, compName);
  if (translator())
    return translator()(text, formName, compName);
  return text;
}

void setTranslateHook(TranslateHook hook) { translateHook() = std::move(hook); }

void setTranslator(TranslateHook lookUp, TranslationConfirmHook confirm) {
  translator() = std::move(lookUp);
  translatorConfirm() = std::move(confirm);
}

void SetTranslationConfirm(bool on) {
  if (confirmHook())
    confirmHook()(on);
  else if (translatorConfirm())
    translatorConfirm()(on);
}

void setTranslationConfirmHook(TranslationConfirmHook hook) { confirmHook() = std::move(hook); }

bool ApplyQtTranslations() {
  static QTranslator *turkish = nullptr;
  const bool wanted = !data::ForeignLanguage &&
                      data::LanguageCode.compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0;
  if (wanted == (turkish != nullptr))
    return wanted;
  if (!wanted) {
    QCoreApplication::removeTranslator(turkish);
    delete turkish;
    turkish = nullptr;
    return false;
  }
  auto catalogue = std::make_unique<QTranslator>();
  if (!catalogue->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false; // Qt's translations are not installed: its texts stay English
  turkish = catalogue.release();
  QCoreApplication::installTranslator(turkish);
  return true;
}

} // namespace data
