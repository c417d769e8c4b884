#pragma once
// Reads a written .xlsx back for checks: tests/support/xlsxdump.py prints
// the workbook as JSON (values, formulas, styles, merges, widths).
// Header-only.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace testsupport {

inline QString xlsxDumpScript() {
  return QStringLiteral(SANTRAL_TEST_SUPPORT_DIR "/xlsxdump.py");
}

// The workbook as JSON: {"sheets": [{"name", "cells": {"A1": {...}}, "merges", "widths"}]};
// an empty object when it could not be read (error then says why).
inline QJsonObject readXlsx(const QString &fileName, QString *error = nullptr) {
  QProcess p;
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                             ? QStringLiteral("/usr/bin/python3")
                             : QStringLiteral("python3");
  p.start(python, {xlsxDumpScript(), fileName});
  p.waitForFinished(30000);
  if (p.exitCode() != 0) {
    if (error)
      *error = QString::fromUtf8(p.readAllStandardError());
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// One sheet of a dump.
struct XlsxSheet {
  QJsonObject sheet;
  QString name() const { return sheet.value("name").toString(); }
  QJsonObject cell(const QString &name) const {
    return sheet.value("cells").toObject().value(name).toObject();
  }
  bool has(const QString &name) const { return sheet.value("cells").toObject().contains(name); }
  QJsonValue value(const QString &name) const { return cell(name).value("value"); }
  QString formula(const QString &name) const { return cell(name).value("formula").toString(); }
  QJsonObject font(const QString &name) const { return cell(name).value("font").toObject(); }
  QString fill(const QString &name) const { return cell(name).value("fill").toString(); }
  QString border(const QString &name) const {
    return cell(name).value("border").toObject().value("left").toString();
  }
  QString align(const QString &name) const { return cell(name).value("align").toString(); }
  QStringList merges() const {
    QStringList list;
    for (const QJsonValue &m : sheet.value("merges").toArray())
      list << m.toString();
    return list;
  }
  // Every cell's value as text, for "never in the file" checks.
  QStringList texts() const {
    QStringList list;
    const QJsonObject cells = sheet.value("cells").toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
      list << it.value().toObject().value("value").toVariant().toString();
    return list;
  }
};

inline XlsxSheet firstSheet(const QJsonObject &book) {
  return XlsxSheet{book.value("sheets").toArray().at(0).toObject()};
}

} // namespace testsupport
