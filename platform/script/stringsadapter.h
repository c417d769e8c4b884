#pragma once
// A string list as scripts know it (Items of a combo or list box, Lines of a
// memo): Add, Insert, Delete, Clear, IndexOf, Count, Text and Strings[i]
// (also as the object's default: Items[i]). It reads and writes the list of
// its owner through two functions, so the owner's widget stays the one copy.

#include <QObject>
#include <QStringList>

#include <functional>

namespace script {

class StringsAdapter : public QObject {
  Q_OBJECT
  Q_CLASSINFO("DefaultProperty", "Strings")
  Q_PROPERTY(int Count READ count)
  Q_PROPERTY(QString Text READ text WRITE setText)
public:
  using Getter = std::function<QStringList()>;
  using Setter = std::function<void(const QStringList &)>;

  // role names the list on its owner ("Items", "Lines"); one adapter per role.
  StringsAdapter(QObject *owner, const QString &role, Getter get, Setter set);
  // The owner's adapter for the role, created on first use.
  static StringsAdapter *of(QObject *owner, const QString &role, Getter get, Setter set);
  // A list of its own (the script class TStringList).
  static StringsAdapter *createList(QObject *parent);

  int count() const;
  QString text() const;
  void setText(const QString &text);

  Q_INVOKABLE int Add(const QString &s);
  Q_INVOKABLE void Insert(int index, const QString &s);
  Q_INVOKABLE void Delete(int index);
  Q_INVOKABLE void Clear();
  Q_INVOKABLE int IndexOf(const QString &s) const;
  Q_INVOKABLE QString Strings(int index) const;

private:
  void checkIndex(int index, int size) const;
  QString role_;
  Getter get_;
  Setter set_;
};

} // namespace script
