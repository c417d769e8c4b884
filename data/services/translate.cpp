/*
 * Passes user texts to the translation look-up hook only when a foreign language and SQL Server
 * mode are both on. Qt's own Turkish catalogue stays installed exactly while the program's
 * language is Turkish.
 */
#include "data/services/translate.h"

#include "data/base/globals.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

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

bool ApplyQtTranslations() {
  // The one installed catalogue, owned here; it is nullptr while none is installed.
  static QTranslator *turkish = nullptr;
  const bool wanted = !data::ForeignLanguage &&
                      data::LanguageCode.compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0;
  // When the current state already matches, the call returns at once without reloading.
  if (wanted == (turkish != nullptr))
    return wanted;
  if (!wanted) {
    QCoreApplication::removeTranslator(turkish);
    delete turkish;
    turkish = nullptr;
    return false;
  }
  auto catalogue = std::make_unique<QTranslator>();
  // Searches the Qt translations folder for the Turkish qtbase catalogue, trying the more specific
  // locale names first.
  if (!catalogue->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false; // Qt's translations are not installed: its texts stay English
  // Ownership moves to the static only after a successful load; a failed load frees the catalogue.
  turkish = catalogue.release();
  QCoreApplication::installTranslator(turkish);
  return true;
}

} // namespace data
