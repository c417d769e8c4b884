/*
 * Runs the FTP update operations: downloading or uploading a semicolon-separated list of files,
 * and downloading a whole remote folder. Each operation asks for its named password, checks every
 * path before use, asks the user to confirm, opens a TFStdFtp window through TransferWindow and
 * connects with settings from the configuration. Files then go one at a time through FtpGetFile or
 * FtpPutFile, which keep the previous copy under a time-stamped name until the new one is in
 * place. Failures are written to the window and gathered by MarkFailed. Conclude reports either
 * success or the count and names of the failures.
 */
#include "data/forms/ftpupdate.h"

#include "data/base/databaseini.h"
#include "data/base/ftpclient.h"
#include "data/base/globals.h"
#include "data/forms/fstdftp.h"
#include "data/services/config.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/translate.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QPointer>

namespace data {

namespace {

const QString DownloadPasswordName = QStringLiteral("İnternetten Güncelleme Şifreniz");
const QString UploadPasswordName = QStringLiteral("İnternete Yükleme Şifreniz");
const QString NotFoundReason = QStringLiteral(" alınamadı..Nedeni: FTP sitesinde bu dosya yok ");
const QString GetFailedReason = QStringLiteral(" alınamadı..Nedeni: ");
const QString PutFailedReason = QStringLiteral(" gönderilemedi.Nedeni: ");
const QString FolderFailedReason = QStringLiteral(" alınamadı...Nedeni: ");
const QString InvalidNameReason = QStringLiteral("Geçersiz dosya adı");
// The closing message lists at most 20 names; more are shown as "...".
constexpr int MaxNamesInMessage = 20;

// The account password in clear; a plain stored value is replaced by its
// protected form.
QString FtpPassword() {
  const QString stored = ReadSetting(cfg::FtpPassword);
  // A stored value that is not yet protected is written back in protected form, while this call
  // still returns the clear value for the connection.
  if (!stored.isEmpty() && !IsProtectedSecret(stored)) {
    try {
      WriteConfig(FtpSection, FtpPasswordKey, ProtectSecret(stored));
    } catch (const vcl::Exception &) {
      // Without a key file the plain value stays until the next read.
    }
  }
  return UnprotectSecret(stored);
}

// A relative path checked part by part: "\" counts as "/", and an empty
// part (a leading, doubled or trailing separator), ".", "..", a drive or a
// control character refuses the whole path.
bool SafeRelativeParts(const QString &path, QStringList &parts) {
  parts = vcl::NormalizePath(path).split(QLatin1Char('/'));
  for (const QString &part : parts)
    if (!vcl::IsSafeFileName(part))
      return false;
  return true;
}

// A folder given by the caller: "" is the base itself; trailing separators
// are dropped.
bool SafeFolder(const QString &folder, QString &checked) {
  QString text = vcl::NormalizePath(folder);
  // A folder given as "Data\Sub\" is checked as "Data/Sub".
  while (text.endsWith(QLatin1Char('/')))
    text.chop(1);
  checked.clear();
  // Only separators are left: "" means the base itself and is accepted, but "/" or "\" names a
  // root rather than the base and is refused.
  if (text.isEmpty())
    return !folder.startsWith(QLatin1Char('/')) && !folder.startsWith(QLatin1Char('\\'));
  QStringList parts;
  if (!SafeRelativeParts(text, parts))
    return false;
  checked = parts.join(QLatin1Char('/'));
  return true;
}

QString JoinPath(const QString &folder, const QString &name) {
  if (folder.isEmpty())
    return name;
  if (name.isEmpty())
    return folder;
  // Adds a slash only when the folder lacks one: ("a", "b") and ("a/", "b") both give "a/b", and
  // an empty side gives the other.
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

struct FtpContext {
  QString localBase;  // the program folder
  QString remoteBase; // by program variant
  int maxFileMb = FtpDefaultMaxFileMb;
  bool sizeLimitHit = false; // a file beyond the bound was not taken
};

// The bound of one downloaded file: a whole number of MB, the default for
// anything else.
int MaxFileMb() {
  bool ok = false;
  const int mb = ReadSetting(cfg::FtpMaxFileMb).trimmed().toInt(&ok);
  // "50" gives 50 MB, while "0", "-3", "abc" or anything above 1048576 gives the default.
  return ok && mb > 0 && mb <= 1024 * 1024 ? mb : FtpDefaultMaxFileMb;
}

QString SizeLimitText(int mb) {
  return Translate(QStringLiteral("dosya boyutu sınırı aşıldı (en çok ")) + QString::number(mb) +
         QStringLiteral(" MB)");
}

// Named after the transfers, before the closing message.
void ShowSizeLimit(const FtpContext &context) {
  if (context.sizeLimitHit)
    ShowInfo(Translate(QStringLiteral("Boyut sınırını aşan dosyalar alınmadı: ")) +
             SizeLimitText(context.maxFileMb) + QLatin1Char('.'));
}

bool FtpConnect(TFStdFtp &form, FtpContext &context) {
  const QString host = ReadSetting(cfg::FtpHost);
  if (!IsOnline(host)) {
    ShowInfo(QStringLiteral("Internet bağlantısı yok."));
    return false;
  }
  FtpLogin login;
  login.host = host;
  login.user = ReadSetting(cfg::FtpUser);
  login.password = FtpPassword();
  bool portOk = false;
  const int port = ReadSetting(cfg::FtpPort).trimmed().toInt(&portOk);
  // A port that is not a number or lies outside 1–65535 falls back to 21.
  login.port = portOk && port > 0 && port < 65536 ? port : 21;
  login.explicitTls = ReadSetting(cfg::FtpTls).trimmed() == QLatin1String("1");
  if (login.explicitTls)
    login.caFile = ReadSetting(cfg::FtpCaFile);
  context.localBase = vcl::ProgramFolder();
  context.remoteBase = FtpRemoteBase(ModuleNo);
  context.maxFileMb = MaxFileMb();
  // The bound is in bytes, so 50 MB becomes 52428800; qint64 keeps the product from overflowing
  // int near the upper bound.
  form.ftp->setMaxDownloadBytes(qint64(context.maxFileMb) * 1024 * 1024);

  form.SetStatus(QStringLiteral("Ftp Server a bağlanılıyor. Srv="));
  const bool connected = form.ftp->connectToHost(login);
  // The login's copy of the password is overwritten as soon as the connection attempt is over,
  // whatever its result.
  login.password.fill(QChar(u'\0'));
  if (!connected)
    form.AddFailure(Translate(QStringLiteral("FTP ye bağlanılamadı....Nedeni: ")) +
                    form.ftp->errorString());
  form.SetStatus(host + (connected ? QStringLiteral(" FTP Server\"ına Bağlanıldı. Srv=")
                                   : QStringLiteral(" FTP Server\"ına Bağlanılamadı.Srv=")));
  return connected;
}

bool FtpGetFile(TFStdFtp &form, FtpContext &context, const QString &remotePath,
                const QString &localPath) {
  const QString remote = vcl::NormalizePath(remotePath);
  const QFileInfo target(localPath);
  const QString name = target.fileName();
  form.SetStatus(name + QStringLiteral(" ftp sitesinden indiriliyor."));

  const QString folder = target.absolutePath();
  // Downloads go to "temp_<name>" beside the target, so a failed transfer never leaves a partial
  // file under the real name; a leftover from an earlier run is removed first.
  const QString temp = JoinPath(folder, QStringLiteral("temp_") + name);
  QFile::remove(temp);
  if (!QDir().mkpath(folder)) {
    form.AddFailure(localPath + Translate(GetFailedReason) + folder);
    return false;
  }
  if (!form.ftp->get(remote, temp)) {
    // Not-found and size-limit failures delete the temp file; on other errors it is left in place.
    if (form.ftp->notFound()) {
      form.AddFailure(localPath + Translate(NotFoundReason));
      QFile::remove(temp);
    } else if (form.ftp->downloadLimitHit()) {
      // Recorded so that ShowSizeLimit can report the bound once, after all transfers.
      context.sizeLimitHit = true;
      form.AddFailure(localPath + Translate(GetFailedReason) + SizeLimitText(context.maxFileMb));
      QFile::remove(temp);
    } else {
      form.AddFailure(localPath + Translate(GetFailedReason) + form.ftp->errorString());
    }
    return false;
  }

  QString backup;
  if (QFileInfo::exists(localPath)) {
    // The old file is renamed to its own name plus "_" and a stamp of the form
    // dd_MM_yyyy__hh_mm_ss.
    backup = localPath + QLatin1Char('_') + BackupStamp();
    if (!QFile::rename(localPath, backup)) {
      form.AddFailure(localPath + Translate(GetFailedReason) +
                      Translate(QStringLiteral("eski dosya yedeklenemedi ")) + backup);
      QFile::remove(temp);
      return false;
    }
  }
  if (!QFile::rename(temp, localPath)) {
    form.AddFailure(localPath + Translate(GetFailedReason) + temp);
    // If the new file cannot take the real name, the backup is renamed back so the old file is in
    // place again.
    if (!backup.isEmpty())
      QFile::rename(backup, localPath);
    return false;
  }
  form.AddDone(localPath + Translate(QStringLiteral(" dosyasi indirildi.")));
  return true;
}

bool FtpPutFile(TFStdFtp &form, const QString &remotePath, const QString &localPath) {
  const QString remote = vcl::NormalizePath(remotePath);
  form.SetStatus(localPath + QStringLiteral(" internete gönderiliyor."));
  const QString stamp = QLatin1Char('_') + BackupStamp();

  // A file that cannot be read fails before the server's copy is moved aside.
  QFile source(localPath);
  if (!source.open(QIODevice::ReadOnly)) {
    form.AddFailure(localPath + Translate(PutFailedReason) + source.errorString());
    return false;
  }
  // Opened only to prove the file can be read; the client reads it by path.
  source.close();

  const qsizetype slash = remote.lastIndexOf(QLatin1Char('/'));
  // Only a path with a folder part gets a folder created; a bare name or one with only a leading
  // slash creates none.
  if (slash > 0)
    form.ftp->makeFolder(remote.left(slash)); // an existing folder is fine
  // Not there yet is fine too.
  const bool movedAside = form.ftp->rename(remote, remote + stamp);
  if (!form.ftp->put(localPath, remote)) {
    // The error is read before the restore rename, so that rename's outcome cannot replace it.
    const QString error = form.ftp->errorString();
    if (movedAside)
      form.ftp->rename(remote + stamp, remote);
    form.AddFailure(localPath + Translate(PutFailedReason) + error);
    return false;
  }
  form.AddDone(localPath + Translate(QStringLiteral(" dosyasi yüklendi.")));
  return true;
}

// relative names the folder in the closing message.
// The bounds of a folder download: how deep it goes and how many entries it
// takes in all. A server with an endless tree (a loop of links, a generated
// tree) stops at them with a message instead of running on.
struct FolderBudget {
  // One budget is passed by reference through the whole recursion, so the entry count is shared by
  // all folders.
  int entriesLeft = MaxFolderEntries;
  bool depthHit = false;   // a folder too deep was left out
  bool listingHit = false; // a folder with too long a listing was left out
  bool entriesHit = false; // the whole download stopped
};

bool FtpGetFolder(TFStdFtp &form, FtpContext &context, const QString &remoteFolder,
                  const QString &localFolder, const QString &relative, int depth,
                  FolderBudget &budget) {
  const QString remote = vcl::NormalizePath(remoteFolder);
  const QString shown = relative.isEmpty() ? QStringLiteral("/") : relative;
  // Depth starts at 0 for the first folder; a folder that is too deep is reported and marked,
  // while its parent goes on with its other entries.
  if (depth > MaxFolderDepth) {
    budget.depthHit = true;
    form.AddFailure(remote + Translate(FolderFailedReason) +
                    Translate(QStringLiteral("dizin derinliği sınırı aşıldı (en çok ")) +
                    QString::number(MaxFolderDepth) + QLatin1Char(')'));
    form.MarkFailed(shown);
    return false;
  }
  QList<FtpListItem> items;
  const bool listed = form.ftp->list(remote, items);
  form.SetStatus(remote + QStringLiteral(" dizini indiriliyor."));
  if (!listed || !QDir().mkpath(localFolder)) {
    if (!listed && form.ftp->listingLimitHit())
      budget.listingHit = true;
    form.AddFailure(remote + Translate(FolderFailedReason) +
                    (listed ? localFolder : form.ftp->errorString()));
    form.MarkFailed(shown);
    return false;
  }
  for (const FtpListItem &item : items) {
    const QString itemRelative = JoinPath(relative, item.name);
    // Every entry, file or folder, at any depth, uses one unit; when none are left, this call and
    // every caller above it stop.
    if (budget.entriesLeft <= 0) {
      budget.entriesHit = true;
      form.AddFailure(remote + Translate(FolderFailedReason) +
                      Translate(QStringLiteral("toplam dosya sayısı sınırı aşıldı (en çok ")) +
                      QString::number(MaxFolderEntries) + QLatin1Char(')'));
      form.MarkFailed(itemRelative);
      return false;
    }
    --budget.entriesLeft;
    // A listed name refused by the per-part check is skipped and marked, and the rest of the
    // listing goes on.
    if (!vcl::IsSafeFileName(item.name)) {
      form.AddFailure(item.name + Translate(QStringLiteral(" indirilemedi")) +
                      QStringLiteral(": ") + Translate(InvalidNameReason));
      form.MarkFailed(itemRelative);
      continue;
    }
    const QString remoteItem = JoinPath(remote, item.name);
    const QString localItem = vcl::FindFileCaseInsensitive(JoinPath(localFolder, item.name));
    if (item.isFolder) {
      // A failed subfolder stops this loop only when the entry budget ran out; its other failures
      // were already marked inside.
      if (!FtpGetFolder(form, context, remoteItem, localItem, itemRelative, depth + 1, budget) &&
          budget.entriesHit)
        return false;
    } else if (!FtpGetFile(form, context, remoteItem, localItem)) {
      // The reason was logged by FtpGetFile; this line names the item and marks it.
      form.AddFailure(item.name + Translate(QStringLiteral(" indirilemedi")));
      form.MarkFailed(itemRelative);
    }
  }
  // True even when entries failed; failures reach the caller through the marked names.
  return true;
}

// The closing message: the success text, or how many and which failed.
bool Conclude(TFStdFtp &form, const QString &successText, const QString &failureText) {
  const QStringList &failed = form.FailedNames();
  if (failed.isEmpty()) {
    ShowInfo(successText);
    return true;
  }
  // With 25 failures, the message shows the count 25, the first 20 names and "...".
  QStringList names = failed.mid(0, MaxNamesInMessage);
  if (failed.size() > MaxNamesInMessage)
    names << QStringLiteral("...");
  ShowInfo(Translate(failureText) + QString::number(failed.size()) + QLatin1Char('\n') +
           names.join(QLatin1Char('\n')));
  return false;
}

// The transfer window of one operation: shown now, freed on every way out.
struct TransferWindow {
  QPointer<TFStdFtp> form;
  // The destructor runs on every return and on a thrown exception, so the window never outlives
  // the operation.
  TransferWindow() : form(new TFStdFtp) { form->show(); }
  ~TransferWindow() { delete form.data(); }
  TransferWindow(const TransferWindow &) = delete;
  TransferWindow &operator=(const TransferWindow &) = delete;
};

enum class Direction { Download, Upload };

bool TransferFiles(Direction direction, const QString &fileList, const QString &defaultFolder,
                   QStringList *arrived = nullptr) {
  const bool download = direction == Direction::Download;
  // A refused password is thrown; a declined confirmation just below returns true, because nothing
  // attempted means nothing failed.
  if (!AskNamedPassword(download ? DownloadPasswordName : UploadPasswordName))
    throw vcl::Exception(QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
  const QStringList entries = SplitFileList(fileList);
  if (!Confirm((download ? QStringLiteral("ftp sitesinden dosyalar indirilecek. Emin misiniz?")
                         : QStringLiteral("ftp sitesine dosyalar yüklecek. Emin misiniz?")) +
               QLatin1Char('\n') + fileList))
    return true;

  TransferWindow window;
  TFStdFtp &form = *window.form;
  FtpContext context;
  if (!FtpConnect(form, context)) {
    ShowInfo(QStringLiteral("ftp sitesine bağlanılamadı."));
    return false;
  }

  QString folder;
  // Checked once; only entries without a folder of their own need it.
  const bool folderOk = SafeFolder(defaultFolder, folder);
  for (const QString &entry : entries) {
    const QString normalized = vcl::NormalizePath(entry);
    // An entry with a separator names its own path from the base; a bare name goes into the
    // default folder. With default "Data", "a.txt" becomes "Data/a.txt", while "Bin/b.dll" ignores
    // the default.
    const bool ownFolder = normalized.contains(QLatin1Char('/'));
    QStringList parts;
    if ((!ownFolder && !folderOk) ||
        !SafeRelativeParts(ownFolder ? normalized : JoinPath(folder, normalized), parts)) {
      form.AddFailure(entry + Translate(download ? GetFailedReason : PutFailedReason) +
                      Translate(InvalidNameReason));
      form.MarkFailed(entry);
      continue;
    }
    const QString relative = parts.join(QLatin1Char('/'));
    const QString local = vcl::FindFileCaseInsensitive(
        QDir::cleanPath(context.localBase + QLatin1Char('/') + relative));
    // With ModuleNo 4, "Data/a.txt" maps to the remote path "Velto/Velto/Data/a.txt"; other
    // modules use the relative path unchanged.
    const QString remote = context.remoteBase + relative;
    const bool ok =
        download ? FtpGetFile(form, context, remote, local) : FtpPutFile(form, remote, local);
    // Only files that downloaded successfully are handed back through arrived.
    if (!ok)
      form.MarkFailed(relative);
    else if (download && arrived)
      arrived->append(local);
  }
  // The size-limit message comes before the closing summary, which counts the same files among its
  // failures.
  ShowSizeLimit(context);
  return download ? Conclude(form, QStringLiteral("Dosyalar başarı ile güncellendi."),
                             QStringLiteral("Dosyaların bir kısmı güncellenemedi. "
                                            "Alınamayan dosya sayısı: "))
                  : Conclude(form, QStringLiteral("Dosyalar başarı ile yüklendi."),
                             QStringLiteral("Dosyaların bir kısmı yüklenemedi. "
                                            "Gönderilemeyen dosya sayısı: "));
}

} // namespace

bool DownloadFiles(const QString &fileList, const QString &defaultFolder, QStringList *arrived) {
  return TransferFiles(Direction::Download, fileList, defaultFolder, arrived);
}

bool UploadFiles(const QString &fileList, const QString &defaultFolder) {
  return TransferFiles(Direction::Upload, fileList, defaultFolder);
}

bool DownloadFolder(const QString &remoteFolder, const QString &localFolder) {
  if (!AskNamedPassword(DownloadPasswordName))
    throw vcl::Exception(QStringLiteral("Dizin Indirme Yetkiniz Sistemde Bulunamadı."));
  QString remote, local;
  if (!SafeFolder(remoteFolder, remote) || !SafeFolder(localFolder, local)) {
    ShowInfo(Translate(QStringLiteral("Geçersiz dizin adı: ")) +
             (SafeFolder(remoteFolder, remote) ? localFolder : remoteFolder));
    return false;
  }
  if (!Confirm(QStringLiteral("ftp sitesinden ") + remoteFolder +
               QStringLiteral(" dizini indirilecek. Emin misiniz?")))
    return true;

  TransferWindow window;
  TFStdFtp &form = *window.form;
  FtpContext context;
  if (!FtpConnect(form, context)) {
    ShowInfo(QStringLiteral("ftp sitesine bağlanılamadı."));
    return false;
  }
  FolderBudget budget;
  // The walk starts at depth 0, with the checked remote folder as the relative name; an empty one
  // appears as "/".
  FtpGetFolder(form, context, context.remoteBase + remote,
               QDir::cleanPath(context.localBase + QLatin1Char('/') + local), remote, 0, budget);
  // One message gathers every bound that stopped part of the walk, in addition to the per-folder
  // lines in the window.
  QStringList limits;
  if (budget.depthHit)
    limits << Translate(QStringLiteral("en çok ")) + QString::number(MaxFolderDepth) +
                  Translate(QStringLiteral(" alt dizin derinliği"));
  if (budget.listingHit)
    limits << Translate(QStringLiteral("bir dizinde en çok ")) +
                  QString::number(FtpClient::MaxListingEntries) +
                  Translate(QStringLiteral(" giriş"));
  if (budget.entriesHit)
    limits << Translate(QStringLiteral("toplam en çok ")) + QString::number(MaxFolderEntries) +
                  Translate(QStringLiteral(" dosya ve dizin"));
  if (!limits.isEmpty())
    ShowInfo(Translate(QStringLiteral("Dizin indirme bir sınırda durduruldu: ")) +
             limits.join(QStringLiteral(", ")) + QLatin1Char('.'));
  ShowSizeLimit(context);
  return Conclude(form, QStringLiteral("Dosyalar başarı ile ftp sitesinden indirildi."),
                  QStringLiteral("Dosyaların bir kısmı ftp sitesinden indirilemedi. "
                                 "Alınamayan dosya sayısı: "));
}

void WriteFtpPassword(const QString &plain) {
  // Only the protected form is stored; FtpPassword recovers the clear value when connecting.
  WriteConfig(FtpSection, FtpPasswordKey, ProtectSecret(plain));
}

QStringList SplitFileList(const QString &fileList) {
  QStringList entries;
  QString rest = fileList;
  // At most 20 entries, each cut to 100 characters, and after each semicolon the rest is cut to
  // 1000 characters. "a.txt;;b.txt" gives a.txt and b.txt, but the empty slot still uses one of
  // the 20.
  for (int slot = 0; slot < 20 && !rest.isEmpty(); ++slot) {
    const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
    QString entry;
    if (semicolon < 0) {
      entry = rest;
      rest.clear();
    } else {
      entry = rest.left(semicolon);
      rest = rest.mid(semicolon + 1, 1000);
    }
    entry.truncate(100);
    if (!entry.isEmpty())
      entries << entry;
  }
  return entries;
}

QString FtpRemoteBase(int moduleNo) {
  // Only module 4 has a remote prefix; every other module uses paths with no prefix.
  return moduleNo == 4 ? QStringLiteral("Velto/Velto/") : QString();
}

QString BackupStamp(const QDateTime &moment) {
  // The stamp has no separators other than underscores, so it can be appended to a file name.
  return moment.toString(QStringLiteral("dd_MM_yyyy__hh_mm_ss"));
}

bool IsOnline(const QString &host) {
  // A local host counts as reachable without looking at the network interfaces.
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
      QHostAddress(host).isLoopback())
    return true;
  const auto interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface &i : interfaces) {
    const auto flags = i.flags();
    // Any interface that is up, running and not a loopback counts; this checks only local links,
    // not whether the host answers.
    if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
        !flags.testFlag(QNetworkInterface::IsLoopBack))
      return true;
  }
  return false;
}

} // namespace data
