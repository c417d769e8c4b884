// exchange-sim: plays a telephone exchange on a serial device (or one end of
// a pseudo-terminal pair) by writing a call record every few seconds, or
// the records it is given.
//
//   exchange-sim --device /dev/pts/7 [--interval 5] [--count 0] [--line-end CR]
//   exchange-sim --device /dev/pts/7 --dial 103:8810 [--send LINE] ...
//
// Each record is one line in the layout of the demo's "SANTRAL ALANLAR"
// settings (columns, 1-based): 1-4 extension, 6-20 dialled number, 22-29
// duration hh:mm:ss, 31-35 pulses, 37-40 trunk, then the line end. A
// number dialled with --dial (a room-telephone command, a minibar code)
// is such a record with the duration 00:00:00, 0 pulses and no trunk;
// --send writes its text as it is. The given records are written in the order given, and
// the simulator then ends, unless --count asks for random calls after them.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTime>
#include <QTimer>

#include <iterator>

namespace {

struct Sample {
  const char *extension;
  const char *number;
};

const Sample samples[] = {
    {"101", "02124441122"}, {"102", "05321234567"}, {"101", "00441632960001"},
    {"103", "03122223344"}, {"200", "4440000"},     {"102", "02165556677"},
};

QString record(const QString &extension, const QString &number, int seconds, int pulses,
               const QString &trunk) {
  const QString duration = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
  QString line = extension.leftJustified(5, QLatin1Char(' ')) +
                 number.leftJustified(16, QLatin1Char(' ')) +
                 duration.leftJustified(9, QLatin1Char(' ')) +
                 QString::number(pulses).rightJustified(5, QLatin1Char('0'));
  if (!trunk.isEmpty())
    line += QLatin1Char(' ') + trunk;
  return line;
}

QString callLine(int index, QRandomGenerator &random) {
  const Sample &s = samples[index % std::size(samples)];
  const int seconds = 20 + random.bounded(600);
  return record(QString::fromLatin1(s.extension), QString::fromLatin1(s.number), seconds,
                1 + seconds / 30, QStringLiteral("T0%1").arg(1 + index % 3));
}

// The record of "EXTENSION:NUMBER"; empty when either part is missing.
QString dialledLine(const QString &dialled) {
  const qsizetype colon = dialled.indexOf(QLatin1Char(':'));
  const QString extension = dialled.left(colon).trimmed();
  const QString number = colon < 0 ? QString() : dialled.mid(colon + 1).trimmed();
  if (extension.isEmpty() || number.isEmpty())
    return {};
  return record(extension, number, 0, 0, QString());
}

QByteArray lineEndBytes(const QString &setting) {
  if (setting == QLatin1String("LF"))
    return "\n";
  if (setting == QLatin1String("CRLF"))
    return "\r\n";
  bool ok = false;
  const int code = setting.toInt(&ok);
  if (ok && code > 0 && code < 256)
    return QByteArray(1, static_cast<char>(code));
  return "\r";
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("exchange-sim"));
  QTextStream out(stdout), err(stderr);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Writes sample call records to a serial device, one every few seconds, "
                     "or the records given with --dial and --send."));
  parser.addHelpOption();
  const QCommandLineOption device(
      QStringLiteral("device"), QStringLiteral("The device to write to."), QStringLiteral("path"));
  const QCommandLineOption interval(QStringLiteral("interval"),
                                    QStringLiteral("Seconds between records (default 5)."),
                                    QStringLiteral("seconds"), QStringLiteral("5"));
  const QCommandLineOption count(QStringLiteral("count"),
                                 QStringLiteral("Records to write, 0 for no end (default 0)."),
                                 QStringLiteral("n"), QStringLiteral("0"));
  const QCommandLineOption lineEnd(QStringLiteral("line-end"),
                                   QStringLiteral("CR, LF, CRLF or a character code (default CR)."),
                                   QStringLiteral("end"), QStringLiteral("CR"));
  const QCommandLineOption dial(
      QStringLiteral("dial"),
      QStringLiteral("Writes the record of a number dialled from an extension (repeatable)."),
      QStringLiteral("extension:number"));
  const QCommandLineOption send(QStringLiteral("send"),
                                QStringLiteral("Writes the line as it is (repeatable)."),
                                QStringLiteral("line"));
  parser.addOptions({device, interval, count, lineEnd, dial, send});
  parser.process(app);

  if (!parser.isSet(device)) {
    err << "exchange-sim: --device is required\n";
    return 2;
  }
  // The given records, in the order of the command line.
  QStringList given;
  qsizetype dialled = 0, sent = 0;
  for (const QString &option : parser.optionNames()) {
    if (option == dial.names().constFirst()) {
      const QString value = parser.values(dial).value(dialled++);
      const QString line = dialledLine(value);
      if (line.isEmpty()) {
        err << "exchange-sim: --dial wants extension:number, not " << value << "\n";
        return 2;
      }
      given << line;
    } else if (option == send.names().constFirst()) {
      given << parser.values(send).value(sent++);
    }
  }

  QFile port(parser.value(device));
  if (!port.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    err << "exchange-sim: cannot open " << port.fileName() << ": " << port.errorString() << "\n";
    return 1;
  }
  const int seconds = qMax(1, parser.value(interval).toInt());
  const int records = qMax(0, parser.value(count).toInt());
  const QByteArray end = lineEndBytes(parser.value(lineEnd));
  auto writeLine = [&](const QString &line) {
    if (port.write(line.toLatin1() + end) < 0) {
      err << "exchange-sim: write failed: " << port.errorString() << "\n";
      return false;
    }
    out << line << Qt::endl;
    return true;
  };

  for (const QString &line : given)
    if (!writeLine(line))
      return 1;
  if (!given.isEmpty() && !parser.isSet(count))
    return 0;

  QRandomGenerator random(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
  int written = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &app, [&] {
    if (!writeLine(callLine(written, random))) {
      QCoreApplication::exit(1);
      return;
    }
    if (records > 0 && ++written >= records)
      QCoreApplication::quit();
    else if (records == 0)
      ++written;
  });
  timer.start(seconds * 1000);
  return QCoreApplication::exec();
}
