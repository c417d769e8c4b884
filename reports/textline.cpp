// Template files, printer codes and the placeholders of lines outside the band.
#include "reports/textreport.h"

#include "data/base/amounttext.h"
#include "data/base/globals.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/programdate.h"
#include "data/services/translate.h"
#include "platform/db/dataset.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/strutils.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <array>

namespace reports {

namespace {

const QChar kEuro(0x20AC);

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Reads and writes past the end do no harm: charAt gives a null QChar and blank does nothing, so
// flag tests on short placeholders simply fail.
QChar charAt(const QString &s, qsizetype i) { return i < s.size() ? s[i] : QChar(); }

void blank(QString &s, qsizetype i) {
  if (i < s.size())
    s[i] = QLatin1Char(' ');
}

// The text of a value scaled by a million (a value that does not read as a
// number counts as 0).
QString scaled(const QString &value, bool multiply, bool divide) {
  QString text = value;
  // The flags apply in turn: *M turns '2' into 2000000, and both flags together give back 2.
  if (multiply)
    text = vcl::FloatToStr(vcl::StrToFloatDef(text, 0) * 1e6);
  if (divide)
    text = vcl::FloatToStr(vcl::StrToFloatDef(text, 0) / 1e6);
  return text;
}

QString keywordDatabaseTitle() {
  // Looks in section 'Rapor Baslik', keyed by the connection's database name, and defaults to that
  // name; without FSDM both are empty.
  const QString database = FSDM ? data::ConnectionDatabaseName(FSDM->DB) : QString();
  return data::ReadConfig(QStringLiteral("Rapor Baslik"), database, database);
}

bool isFloatField(const db::Field *f) {
  return f->dataType() == db::FieldType::Float || f->dataType() == db::FieldType::Currency;
}

// The value of one placeholder outside the band, fitted to its width.
QString headerValue(const TextReportRun &run, QString t) {
  // The width is the whole bracketed text, brackets included, which then print as blanks. For
  // example, '[BUGUN   ]' is 10 wide; FindGroup guarantees a width of at least 2.
  const int w = static_cast<int>(t.size());
  t[0] = QLatin1Char(' ');
  t[w - 1] = QLatin1Char(' ');
  bool multiply = false, divide = false;
  if (const qsizetype p = t.indexOf(QLatin1String("*M")); p >= 0) {
    multiply = true;
    t[p] = t[p + 1] = QLatin1Char(' ');
  }
  if (const qsizetype p = t.indexOf(QLatin1String("/M")); p >= 0) {
    divide = true;
    t[p] = t[p + 1] = QLatin1Char(' ');
  }
  int decimals = 0;
  bool alignRight = false, centre = false, amount = false;
  // The flag is the character after '['. '%' formats through AmountText and ':' centres. '$', the
  // euro sign, '>' and '~' align right with 2, 2 and 0 decimals, while '~' takes a following
  // digit, else 2; for example, '[~3TUTAR ]' gives 3 decimals.
  const QChar flag = charAt(t, 1);
  if (flag == QLatin1Char('%')) {
    amount = true;
    blank(t, 1);
  } else if (flag == QLatin1Char('$') || flag == QLatin1Char('>') || flag == QLatin1Char('~') ||
             flag == kEuro) {
    alignRight = true;
    if (flag == QLatin1Char('~')) {
      const QChar d = charAt(t, 2);
      decimals = isAsciiDigit(d) ? d.digitValue() : 2;
      blank(t, 2);
    } else {
      decimals = flag == QLatin1Char('>') ? 0 : 2;
    }
    blank(t, 1);
  } else if (flag == QLatin1Char(':')) {
    centre = true;
    blank(t, 1);
  }
  // The first remaining ':' and the character after it are cut, so 'TUTAR:N' reads as TUTAR.
  if (const qsizetype p = t.indexOf(QLatin1Char(':')); p >= 0)
    t.remove(p, 2);
  const QString name = QString(t).remove(QLatin1Char(' '));

  QString value;
  bool numeric = false, currency = false;
  const QString upper = name.toUpper();
  // Fixed keywords match exactly, except UNVAN1 and KORVANE, which match in any case; 'BUGUN+7'
  // gives the program date plus seven days.
  if (name == QLatin1String("PYETKILI")) {
    value = FSDM ? FSDM->UserCode : QString();
  } else if (name == QLatin1String("GTARIH")) {
    value = vcl::DateToStr(QDate::currentDate());
  } else if (name == QLatin1String("BUGUN")) {
    value = vcl::DateToStr(data::ProgramDate());
  } else if (name.startsWith(QLatin1String("BUGUN+"))) {
    value = vcl::DateToStr(data::ProgramDate().addDays(vcl::StrToInt(name.mid(6))));
  } else if (name == QLatin1String("FILITRE")) {
    value.clear();
  } else if (upper == QLatin1String("UNVAN1")) {
    value = data::CompanyTitle1;
  } else if (name == QLatin1String("UNVAN2")) {
    value = data::CompanyTitle2;
  } else if (name == QLatin1String("BUSAAT")) {
    value = vcl::TimeToStr(QTime::currentTime());
  } else if (upper == QLatin1String("KORVANE")) {
    value = keywordDatabaseTitle();
  } else if (name.contains(QLatin1Char('.'))) {
    // A name with a dot is read, with its first dot removed, as a field index into the header
    // dataset. No header gives UNDEFINED, and an index outside its fields throws.
    const int i = vcl::StrToInt(QString(name).remove(name.indexOf(QLatin1Char('.')), 1));
    if (!run.header) {
      value = QStringLiteral("UNDEFINED");
    } else {
      if (i < 0 || i >= run.header->fieldCount())
        throw vcl::Exception(QStringLiteral("List index out of bounds (%1)").arg(i));
      const db::Field *f = run.header->field(i);
      numeric = isFloatField(f);
      currency = f->currency();
      value = FieldPrintText(f);
    }
  } else {
    db::Field *f = run.header ? run.header->findField(name) : nullptr;
    if (!f) {
      value = QStringLiteral("UNDEFINED");
    } else {
      numeric = isFloatField(f);
      // A '$' or euro sign in the name also makes the value a currency, which gets 2 decimals
      // below.
      currency = f->currency() || name.contains(QLatin1Char('$')) || name.contains(kEuro);
      // Names containing SAAT or TIME print the five characters starting two before the first ':',
      // so 'T 13:45:00' gives '13:45'; without a colon at index 2 or later, the first five
      // characters are used.
      if (upper.contains(QLatin1String("SAAT")) || upper.contains(QLatin1String("TIME"))) {
        if (f->dataType() == db::FieldType::DateTime)
          f->setDisplayFormat(QStringLiteral("HH:MM"));
        const QString text = f->text();
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        value = colon < 2 ? text.left(5) : text.mid(colon - 2, 5);
      } else if (amount) {
        value = data::AmountText(f->asFloat());
        // The AmountText result is not reformatted as a number below.
        numeric = currency = false;
      } else {
        value = FieldPrintText(f);
      }
    }
  }

  // A numeric value is scaled, given 2 decimals when it is a currency with none, and reformatted
  // by NumberText when it reads as a float; otherwise it stays as text.
  if (numeric) {
    value = scaled(value, multiply, divide);
    if (currency && decimals == 0)
      decimals = 2;
    double number = 0;
    if (!value.isEmpty() && vcl::TryStrToFloat(value, number))
      value = NumberText(number, decimals);
  }
  // The result has exactly w characters, so replacing the placeholder keeps the line's columns in
  // place.
  return FitValue(value, w, alignRight, centre);
}

} // namespace

bool FindGroup(const QString &line, QChar opener, QChar closer, qsizetype from, qsizetype &start,
               qsizetype &end) {
  // The closer is searched for only after the opener: '[]' is a group, while '[a' and 'a]' are
  // not.
  start = line.indexOf(opener, from);
  end = start < 0 ? -1 : line.indexOf(closer, start + 1);
  return end > start;
}

bool IsBandLine(const QString &line) {
  qsizetype open = 0, close = 0;
  return FindGroup(line, QLatin1Char('{'), QLatin1Char('}'), 0, open, close);
}

void FitValueInto(QString &line, qsizetype at, const QString &value, int width, bool alignRight,
                  bool centre) {
  // Runs for every cell of every row: the text is written once over the place.
  width =
      static_cast<int>(std::clamp<qsizetype>(width, 0, std::max<qsizetype>(0, line.size() - at)));
  const qsizetype len = std::min<qsizetype>(value.size(), width);
  // Right alignment pads on the left, and centring puts the odd blank first: width 5 with 'ab'
  // gives '  ab '. A longer value is cut to its first width characters.
  const qsizetype lead = alignRight ? width - len : centre ? (width - len + 1) / 2 : 0;
  QChar *out = line.data() + at;
  for (qsizetype i = 0; i < width; ++i) {
    const qsizetype k = i - lead;
    const QChar c = k >= 0 && k < len ? value[k] : QLatin1Char(' ');
    out[i] = c == QLatin1Char('[') || c == QLatin1Char(']') ? QLatin1Char(' ') : c;
  }
}

QString FitValue(const QString &value, int width, bool alignRight, bool centre) {
  QString v(std::max(width, 0), QLatin1Char(' '));
  FitValueInto(v, 0, value, width, alignRight, centre);
  return v;
}

QString NumberText(double value, int decimals) {
  return vcl::FloatToStrF(value, vcl::ffNumber, 15, decimals);
}

QString FieldPrintText(const db::Field *f) {
  if (f->dataType() == db::FieldType::Boolean && !f->displayValues().isEmpty())
    return f->displayText();
  return f->text();
}

QChar PrinterCodeChar(int code) {
  // Built once: each byte is decoded as Windows-1254, and a byte that decodes to nothing keeps its
  // own code point; only the low 8 bits of code count.
  static const std::array<QChar, 256> table = [] {
    std::array<QChar, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const QString s = vcl::fromWindows1254(QByteArray(1, static_cast<char>(i)));
      t[i] = s.isEmpty() ? QChar(i) : s[0];
    }
    return t;
  }();
  return table[static_cast<std::size_t>(code & 0xFF)];
}

void LoadTemplateLines(TextReportRun &run) {
  run.lines.clear();
  bool ok = false;
  QString text;
  // A name that fails IsSafeFileName is not read and gives the same not-found error as a missing
  // file.
  if (vcl::IsSafeFileName(run.templateName))
    text =
        vcl::readTextFile(vcl::FindFileCaseInsensitive(data::TsrFolder() + run.templateName), &ok);
  if (!ok)
    throw vcl::Exception(data::TsrFolder() + run.templateName + QLatin1Char(' ') +
                         data::Translate(QStringLiteral("Form Dosyasi Bulunamadi")));
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
  // Any line ending splits the text, and the empty piece after a final line ending is dropped.
  run.lines = text.split(lineEnd);
  if (!run.lines.isEmpty() && run.lines.last().isEmpty())
    run.lines.removeLast();
}

void ExpandPrinterCodes(TextReportRun &run) {
  QString &line = run.work;
  qsizetype from = 0;
  qsizetype s = 0, e = 0;
  while (FindGroup(line, QLatin1Char('<'), QLatin1Char('>'), from, s, e)) {
    // Each group, with spaces removed, is read as three-digit decimal codes: '<027 015>' gives the
    // characters for 27 and 15.
    const QString group = line.mid(s + 1, e - s - 1).remove(QLatin1Char(' '));
    for (qsizetype i = s; i <= e; ++i)
      line[i] = QLatin1Char(' ');
    QString codes;
    for (qsizetype k = 0; k < group.size(); k += 3) {
      int code = 0;
      // A code that does not read shows a message and ends that group; the codes read so far are
      // still inserted.
      if (!vcl::TryStrToInt(group.mid(k, 3), code)) {
        data::ShowInfo(QStringLiteral("Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı"));
        break;
      }
      codes += PrinterCodeChar(code);
    }
    // The group is blanked and the codes are inserted at its start, so the line grows by their
    // count.
    line.insert(s, codes);
    // The search goes on after the blanks: inserted characters are never a group.
    from = e + 1 + codes.size();
  }
}

void ExpandPlaceholders(TextReportRun &run) {
  // When run.bandKind is set, the line is left as it is.
  if (run.bandKind)
    return;
  QString &line = run.work;
  qsizetype from = 0;
  qsizetype s = 0, e = 0;
  while (FindGroup(line, QLatin1Char('['), QLatin1Char(']'), from, s, e)) {
    const qsizetype w = e - s + 1;
    // Each placeholder is replaced by a value of its own width, so the scan resumes right after
    // it.
    line.replace(s, w, headerValue(run, line.mid(s, w)));
    from = e + 1;
  }
  run.lines[run.index] = line;
}

} // namespace reports
