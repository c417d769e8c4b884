/*
 * Defines the four form and component translation entry points; each accepts its arguments and
 * returns at once, changing nothing.
 */
#include "data/translation.h"

#include "data/translate.h"

#include <QWidget>

namespace data {

void ApplyFormTranslations(QWidget *) {}
void EditFormTranslations(QWidget *) {}
void MachineTranslate(const QString &, const QString &, QString &) {}
void StoreComponentTranslation(const QString &, const QString &, const QString &, const QString &) {
}

} // namespace data
