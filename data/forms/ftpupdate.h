#pragma once
// The update client: files between the program folder and the update server
// over FTP. Each operation asks its operation password and a confirmation,
// shows the transfer window (TFStdFtp), connects, transfers in list order and
// ends with a message box. An existing file is never overwritten in place: the
// old copy moves to its name + "_" + dd_mm_yyyy__hh_mm_ss, locally and on
// the server. A download arrives as "temp_" + name and takes the name only
// when complete.
//
// Names from a file list, the folders given by the caller and the names of
// a server listing are taken part by part; a part that is empty, ".", "..",
// a drive or holds a separator or a control character is refused, listed
// among the failures and nothing is transferred for it.
//
// The operations return true only when everything listed arrived; the
// closing message then is the success text, otherwise it counts and names
// what failed. Declining the confirmation returns true without connecting.
//
// Server settings, CONFIG section "ftp params":
//   "host"        the update server (default "localhost")
//   "username"    the update account (default "anonymous")
//   "password"    the account's password, stored protected (ProtectSecret);
//                 a plain value found there is used and replaced by its
//                 protected form
//   "port"        the control port (default "21")
//   "tls"         "1": FTP over explicit TLS (default "0": plain FTP)
//   "tls ca file" certificates trusted for TLS (default empty: the system's)
//   "azami dosya boyutu (mb)"
//                 the bound of one downloaded file in MB (default "50"); a
//                 larger file is not taken, its temporary file is removed
//                 and a message names the bound

#include "data/services/settingkeys.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace data {

inline const QString FtpSection = QString::fromUtf8(cfg::FtpHost.section);
inline const QString FtpHostKey = QString::fromUtf8(cfg::FtpHost.key);
inline const QString FtpUserKey = QString::fromUtf8(cfg::FtpUser.key);
inline const QString FtpPasswordKey = QString::fromUtf8(cfg::FtpPassword.key);
inline const QString FtpPortKey = QString::fromUtf8(cfg::FtpPort.key);
inline const QString FtpTlsKey = QString::fromUtf8(cfg::FtpTls.key);
inline const QString FtpCaFileKey = QString::fromUtf8(cfg::FtpCaFile.key);
inline const QString FtpMaxFileKey = QString::fromUtf8(cfg::FtpMaxFileMb.key);
inline const int FtpDefaultMaxFileMb = QString::fromUtf8(cfg::FtpMaxFileMb.def).toInt();

// Downloads each listed file into the same relative place under the program
// folder; defaultFolder serves entries without a folder part. Raises
// vcl::Exception "Tasarım Degistirme Yetkiniz Sistemde Bulunamadı." when the
// password "İnternetten Güncelleme Şifreniz" is refused. arrived (when
// given) gets the local path of every file that arrived in this transfer.
bool DownloadFiles(const QString &fileList, const QString &defaultFolder,
                   QStringList *arrived = nullptr);
// Uploads each listed file from the program folder to the same relative place
// under the remote base (password "İnternete Yükleme Şifreniz").
bool UploadFiles(const QString &fileList, const QString &defaultFolder);
// Downloads a remote folder with its sub-folders into a local folder, both
// relative to the bases. Raises "Dizin Indirme Yetkiniz Sistemde Bulunamadı."
// when the password is refused. The download goes at most MaxFolderDepth
// folders deep and takes at most MaxFolderEntries entries in all (and each
// listing is bounded by FtpClient); a bound that stops it is named in the
// failure list and in a message before the closing one.
inline constexpr int MaxFolderDepth = 16;
inline constexpr int MaxFolderEntries = 20000;
bool DownloadFolder(const QString &remoteFolder, const QString &localFolder);

// Stores the account password protected in [ftp params].
void WriteFtpPassword(const QString &plain);

// The entries of a ";" list: at most 20 slots of at most 100 characters,
// each ";" leaving only the next 1000 characters for the rest; empty entries
// are left out, slots beyond the 20th ignored.
QStringList SplitFileList(const QString &fileList);
// The server folder of the program variant: "Velto/Velto/" for module 4,
// otherwise empty (the log-in folder).
QString FtpRemoteBase(int moduleNo);
// "dd_mm_yyyy__hh_mm_ss" of the moment.
QString BackupStamp(const QDateTime &moment = QDateTime::currentDateTime());
// Whether a connection can be tried: a loopback host always, otherwise some
// network interface besides loopback is up.
bool IsOnline(const QString &host);

} // namespace data
