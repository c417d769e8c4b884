/*
 * Keeps one QTranslator for Qt's Turkish catalogue in a function-local static, and installs or
 * removes it on each call to match the active language.
 */
#include "app/qttranslations.h"

#include "data/base/globals.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace startup {

bool ApplyQtTranslations() {
  static QTranslator *turkish = nullptr;
  const bool wanted = !data::ForeignLanguage &&
                      data::LanguageCode.compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0;
  // When the state already matches, the call returns at once, so repeated calls never install a
  // second catalogue.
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

} // namespace startup
