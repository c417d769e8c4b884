/*
 * Helpers tied to the workstation: the local host name and IPv4 address, the programs that open
 * text files, other files and the calculator, a copy written through QSaveFile, and a
 * case-insensitive property check. Each program is taken from a hook; an empty answer falls back
 * to a fixed default. The text is split into a program and its arguments and started directly,
 * without a shell. openWithProgram waits briefly, so an opener that fails at once reports false.
 */
#include "data/services/workstation.h"

#include "data/services/config.h"
#include "data/services/messages.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QMetaProperty>
#include <QProcess>
#include <QSaveFile>

#include <cstdio>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace data {

namespace {

// A look-up answer is trimmed first, so a blank answer also selects the fallback.
QString configured(const vcl::Hook<QString()> &lookup, const char *fallback) {
  const QString program = lookup().trimmed();
  return program.isEmpty() ? QString::fromLatin1(fallback) : program;
}

QString noProgramNamed() { return {}; }

bool startProgram(const QString &command, const QStringList &extraArgs,
                  const QString &folder = {}) {
  // The split honours quotes: "gedit --new-window" gives the program gedit with the argument
  // --new-window. An empty command gives no program and false.
  QStringList args = QProcess::splitCommand(command);
  if (args.isEmpty())
    return false;
  const QString program = args.takeFirst();
  // The calculator is started detached, so its exit is never watched.
  return QProcess::startDetached(program, args + extraArgs, folder);
}

// Opens a file with command: false when it cannot start or gives up at once
// with an error (xdg-open finding no program for the file's kind). One still
// running after a moment has the file open: it is left to run on its own.
bool openWithProgram(const QString &command, const QString &fileArgument,
                     const QString &folder = {}) {
  QStringList args = QProcess::splitCommand(command);
  if (args.isEmpty())
    return false;
  auto *process = new QProcess;
  process->setProgram(args.takeFirst());
  process->setArguments(args << fileArgument);
  process->setWorkingDirectory(folder);
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setInputChannelMode(QProcess::ForwardedInputChannel);
  process->start();
  // The process gets three seconds to start. One that exits within the next 1.5 seconds decides
  // the result: true only for a normal exit with code 0.
  if (!process->waitForStarted(3000)) {
    delete process;
    return false;
  }
  if (process->waitForFinished(1500)) {
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
  }
  // Never deleted while it runs: deleting a QProcess would end the program.
  // One still running when the program ends is left to the user on purpose.
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
#ifdef __SANITIZE_ADDRESS__
  __lsan_ignore_object(process);
#endif
  return true;
}

// A name that starts with "-" would be read as an option.
QString fileArgument(const QString &fileName) {
  // A name like -notes.txt becomes an absolute path beginning with "/", so it no longer starts
  // with a dash.
  return fileName.startsWith(QLatin1Char('-')) ? QFileInfo(fileName).absoluteFilePath() : fileName;
}

} // namespace

bool LocalHostAndIp(QString &hostName, QString &ipAddress, QString &errorText) {
  // errorText is never written, whatever the outcome.
  Q_UNUSED(errorText);
  const QString name = QHostInfo::localHostName();
  if (name.isEmpty())
    return false;
  hostName = name;
  ipAddress.clear();
  // A blocking name look-up; the first IPv4 address is kept and IPv6 addresses are skipped.
  const QList<QHostAddress> addresses = QHostInfo::fromName(name).addresses();
  for (const QHostAddress &a : addresses)
    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
      ipAddress = a.toString();
      break;
    }
  return true;
}

vcl::Hook<QString()> NotepadProgramLookup("data::NotepadProgramLookup", noProgramNamed);
vcl::Hook<QString()> CalculatorProgramLookup("data::CalculatorProgramLookup", noProgramNamed);
vcl::Hook<QString()> ShellOpenProgramLookup("data::ShellOpenProgramLookup", noProgramNamed);

QString NotepadProgram() { return configured(NotepadProgramLookup, "xdg-open"); }
QString CalculatorProgram() { return configured(CalculatorProgramLookup, "galculator"); }
QString ShellOpenProgram() { return configured(ShellOpenProgramLookup, "xdg-open"); }

bool OpenInNotepad(const QString &fileName) {
  return openWithProgram(NotepadProgram(), fileArgument(fileName));
}

bool EditTextFile(const QString &fileName) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  // An existing file is left as it is, and a missing one is created empty. The QFile closes at the
  // end of the if statement, before the editor opens the file.
  if (QFile created(fileName); !created.exists() && !created.open(QIODevice::WriteOnly)) {
    ShowWarning(vcl::CannotCreateFileText(QDir::toNativeSeparators(fileName)));
    return false;
  }
  if (OpenInNotepad(fileName))
    return true;
  ShowWarning(QStringLiteral("Dosyayı açacak bir metin düzenleyici program bulunamadı.\nDosya: ") +
              QDir::toNativeSeparators(fileName));
  return false;
}

bool EditFormLanguageNotes(const QString &formName) {
  const QString file = FormLanguageNotesFile(formName);
  // An empty file name returns false without showing a warning.
  return !file.isEmpty() && EditTextFile(file);
}

bool ShellOpen(const QString &path, const QString &folder) {
  // Headless runs open nothing: the request is written out instead.
  if (vcl::isUnattended()) {
    // The path goes to standard error and the result is true, as if the file had been opened.
    std::fprintf(stderr, "open: %s\n", qPrintable(path));
    return true;
  }
  // The opener's working folder defaults to the file's own folder.
  const QString dir = folder.isEmpty() ? QFileInfo(path).absolutePath() : folder;
  return openWithProgram(ShellOpenProgram(), fileArgument(path), dir);
}

bool RunCalculator() { return startProgram(CalculatorProgram(), {}); }

bool CopyFileStreams(const QString &source, const QString &target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    throw vcl::Exception(vcl::CannotOpenFileText(source) + QStringLiteral(". ") + in.errorString());
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly))
    throw vcl::Exception(vcl::CannotCreateFileText(target) + QStringLiteral(". ") +
                         out.errorString());
  // The file is copied in 64 KiB chunks.
  QByteArray buffer(64 * 1024, Qt::Uninitialized);
  QString error;
  for (;;) {
    // A read of -1 is an error and a read of 0 is the end of the source.
    const qint64 n = in.read(buffer.data(), buffer.size());
    if (n < 0) {
      error = in.errorString();
      break;
    }
    if (n == 0)
      break;
    if (out.write(buffer.constData(), n) != n) {
      error = out.errorString();
      break;
    }
  }
  // commit replaces the target only when no error came before it.
  if (error.isEmpty() && !out.commit())
    error = out.errorString();
  if (error.isEmpty())
    return true;
  // Discards the temporary file, so any earlier target stays as it was.
  out.cancelWriting();
  ShowInfo(error);
  return false;
}

bool HasPropertyInfo(const QObject *component, const QString &propertyName) {
  if (!component || propertyName.isEmpty())
    return false;
  const QMetaObject *meta = component->metaObject();
  // propertyCount includes inherited properties, so a property declared by a base class also
  // matches.
  for (int i = 0; i < meta->propertyCount(); ++i)
    if (QString::fromLatin1(meta->property(i).name()).compare(propertyName, Qt::CaseInsensitive) ==
        0)
      return true;
  return false;
}

} // namespace data
