#pragma once
// The script's variant: a small tagged value. Numbers and Booleans live in
// the value itself; strings, arrays, objects and errors in shared boxes
// (arrays are copied on write, so assignment keeps value semantics).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace script {

enum class Type : std::uint8_t {
  Nil, // unassigned variant; also a database NULL
  Bool,
  Int,
  Float,
  Date,    // days since 1899-12-30, as a double
  Routine, // a script routine by index
  Ref,     // address of a variable (var parameters); never seen by scripts
  String,  // boxed from here on
  Array,
  Object,
  Error,
};

class Value;

struct Box {
  int refs = 1;
  virtual ~Box() = default;
};

struct StringBox final : Box {
  explicit StringBox(QString v) : s(std::move(v)) {}
  QString s;
};

struct ArrayBox final : Box {
  std::int64_t low = 0;
  std::vector<Value> items;
};

struct ObjectBox final : Box {
  explicit ObjectBox(QObject *o) : obj(o) {}
  QPointer<QObject> obj;
};

struct ErrorBox final : Box {
  ErrorBox(QString c, QString m) : className(std::move(c)), message(std::move(m)) {}
  QString className;
  QString message;
};

class Value {
public:
  Value() noexcept : t_(Type::Nil) { u_.i = 0; }
  Value(bool b) noexcept : t_(Type::Bool) { u_.b = b; }
  Value(int i) noexcept : t_(Type::Int) { u_.i = i; }
  Value(long i) noexcept : t_(Type::Int) { u_.i = i; }
  Value(long long i) noexcept : t_(Type::Int) { u_.i = i; }
  Value(double d) noexcept : t_(Type::Float) { u_.d = d; }
  Value(const QString &s) : t_(Type::String) { u_.box = new StringBox(s); }
  Value(QString &&s) : t_(Type::String) { u_.box = new StringBox(std::move(s)); }
  Value(const char *s) : Value(QString::fromUtf8(s)) {}
  Value(QObject *o);
  static Value date(double days) {
    Value v(days);
    v.t_ = Type::Date;
    return v;
  }
  static Value routine(int index) {
    Value v;
    v.t_ = Type::Routine;
    v.u_.i = index;
    return v;
  }
  static Value ref(Value *target) {
    Value v;
    v.t_ = Type::Ref;
    v.u_.ref = target;
    return v;
  }
  static Value error(const QString &className, const QString &message);
  static Value array(std::int64_t low, std::vector<Value> items);

  Value(const Value &o) noexcept : t_(o.t_), u_(o.u_) {
    if (boxed())
      ++u_.box->refs;
  }
  Value(Value &&o) noexcept : t_(o.t_), u_(o.u_) { o.t_ = Type::Nil; }
  Value &operator=(const Value &o) noexcept {
    if (o.boxed())
      ++o.u_.box->refs;
    release();
    t_ = o.t_;
    u_ = o.u_;
    return *this;
  }
  Value &operator=(Value &&o) noexcept {
    if (this != &o) {
      release();
      t_ = o.t_;
      u_ = o.u_;
      o.t_ = Type::Nil;
    }
    return *this;
  }
  ~Value() { release(); }

  Type type() const { return t_; }
  bool isNil() const { return t_ == Type::Nil; }
  bool isInt() const { return t_ == Type::Int; }
  bool isNumber() const { return t_ == Type::Int || t_ == Type::Float || t_ == Type::Date; }
  bool isString() const { return t_ == Type::String; }
  bool isObject() const { return t_ == Type::Object; }
  bool isArray() const { return t_ == Type::Array; }

  // Raw access; the caller has checked the type.
  std::int64_t rawInt() const { return u_.i; }
  double rawFloat() const { return u_.d; }
  bool rawBool() const { return u_.b; }
  Value *rawRef() const { return u_.ref; }
  int routineIndex() const { return static_cast<int>(u_.i); }
  const QString &rawString() const { return static_cast<StringBox *>(u_.box)->s; }
  ArrayBox *rawArray() const { return static_cast<ArrayBox *>(u_.box); }
  ErrorBox *rawError() const { return static_cast<ErrorBox *>(u_.box); }
  QObject *rawObject() const { return static_cast<ObjectBox *>(u_.box)->obj.data(); }
  void setInt(std::int64_t i) {
    if (t_ != Type::Int) {
      release();
      t_ = Type::Int;
    }
    u_.i = i;
  }

  // Conversions with the script's rules; they throw ScriptError when a value
  // cannot be converted.
  std::int64_t toInt() const;
  double toFloat() const;
  bool toBool() const;
  QString toString() const; // VarToStr: nil gives ''
  QObject *toObject() const;

  // Both hold the same box (the same text, array, object or error).
  bool sharesBox(const Value &o) const { return boxed() && t_ == o.t_ && u_.box == o.u_.box; }

  // An array made unique for writing (copy on write).
  ArrayBox *mutableArray();
  // A string made unique for writing.
  QString &mutableString();

  QVariant toVariant() const;
  static Value fromVariant(const QVariant &v);
  // Type name used in messages and debugger hints.
  QString typeName() const;

private:
  bool boxed() const { return t_ >= Type::String; }
  // Inline for plain values; boxes are dropped out of line.
  void release() noexcept {
    if (boxed())
      dropBox();
    t_ = Type::Nil;
  }
  void dropBox() noexcept;

  Type t_;
  union {
    bool b;
    std::int64_t i;
    double d;
    Box *box;
    Value *ref;
  } u_;
};

// Days since 1899-12-30 for a date-time and back.
double toDateTimeValue(const QDateTime &dt);
QDateTime fromDateTimeValue(double days);

} // namespace script
