#pragma once
// The program's connection class: a db::Connection that carries the audit
// user, the user's language and the user's branch.

#include "platform/db/connection.h"

#include <QString>

class TKorvaneDB : public db::Connection {
  Q_OBJECT
  Q_PROPERTY(QString eUserCode READ eUserCode WRITE setEUserCode)
  Q_PROPERTY(QString eUserLang READ eUserLang WRITE setEUserLang)
  Q_PROPERTY(QString eSUBEID READ eSUBEID WRITE setESUBEID)
public:
  explicit TKorvaneDB(QObject *owner = nullptr);

  // The audit user; empty switches auditing off for every dataset on it.
  QString eUserCode() const { return eUserCode_; }
  void setEUserCode(const QString &code) { eUserCode_ = code; }
  QString eUserLang() const { return eUserLang_; }
  void setEUserLang(const QString &lang) { eUserLang_ = lang; }
  // The signed-in user's branch id as text; empty means no branch.
  QString eSUBEID() const { return eSUBEID_; }
  void setESUBEID(const QString &id) { eSUBEID_ = id; }

  // Scripts: runs the text on this connection; rows it returns are dropped.
  Q_INVOKABLE void Execute(const QString &sql) { exec(sql); }

private:
  QString eUserCode_, eUserLang_, eSUBEID_;
};
