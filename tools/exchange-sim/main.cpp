// exchange-sim: plays a telephone exchange on a serial device (or one end of
// a pseudo-terminal pair) by writing a call record every few seconds.
//
//   exchange-sim --device /dev/pts/7 [--interval 5] [--count 0] [--line-end CR]
//
// Each record is one line in the layout of the demo's "SANTRAL ALANLAR"
// settings (columns, 1-based): 1-4 extension, 6-20 dialled number, 22-29
// duration hh:mm:ss, 31-35 pulses, 37-40 trunk, then the line end.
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

QString callLine(int index, QRandomGenerator &random) {
  const Sample &s = samples[index % std::size(samples)];
  const int seconds = 20 + random.bounded(600);
  const int pulses = 1 + seconds / 30;
  const QString duration = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
  return QString::fromLatin1(s.extension).leftJustified(5, QLatin1Char(' ')) +
         QString::fromLatin1(s.number).leftJustified(16, QLatin1Char(' ')) +
         duration.leftJustified(9, QLatin1Char(' ')) +
         QString::number(pulses).rightJustified(5, QLatin1Char('0')) + QLatin1Char(' ') +
         QStringLiteral("T0%1").arg(1 + index % 3);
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
      QStringLiteral("Writes sample call records to a serial device, one every few seconds."));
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
  parser.addOptions({device, interval, count, lineEnd});
  parser.process(app);

  if (!parser.isSet(device)) {
    err << "exchange-sim: --device is required\n";
    return 2;
  }
  QFile port(parser.value(device));
  if (!port.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    err << "exchange-sim: cannot open " << port.fileName() << ": " << port.errorString() << "\n";
    return 1;
  }
  const int seconds = qMax(1, parser.value(interval).toInt());
  const int records = qMax(0, parser.value(count).toInt());
  const QByteArray end = lineEndBytes(parser.value(lineEnd));

  QRandomGenerator random(static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay()));
  int written = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &app, [&] {
    const QString line = callLine(written, random);
    if (port.write(line.toLatin1() + end) < 0) {
      err << "exchange-sim: write failed: " << port.errorString() << "\n";
      QCoreApplication::exit(1);
      return;
    }
    out << line << Qt::endl;
    if (records > 0 && ++written >= records)
      QCoreApplication::quit();
    else if (records == 0)
      ++written;
  });
  timer.start(seconds * 1000);
  return QCoreApplication::exec();
}
