/*
 * Runs the database-choice dialog: the user picks an Access file from the DB sub-folder or a
 * database listed from a SQL Server, or creates a new database there. RServerClick fills the grid
 * and sets listed_, which BtnPostClick requires before it accepts a SQL choice. BtnPostClick and
 * YSKurClick write the choice through writeChoice, clear the settings cache, read the connection
 * parameters again, reopen FSDM's connection and finish in afterDatabaseOpened. That step closes
 * the dialog with OK and looks up the signed-in user in the new database. Most checks report
 * problems by throwing vcl::Exception.
 */
#include "data/forms/fdysec.h"

#include "data/base/databaseini.h"
#include "data/base/globals.h"
#include "data/base/korvanedb.h"
#include "data/forms/flogin.h"
#include "data/services/config.h"
#include "data/services/connectionsetup.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/schema.h"
#include "data/services/session.h"
#include "data/services/translate.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/textorder.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace data {

namespace {

// Sets the object name and returns the widget, so creating and naming fit in one expression.
template <typename T> T *named(T *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A Turkish text on a Turkish system, else the English one translated.
QString localText(const QString &turkish, const QString &english) {
  return SystemLanguageIsTurkish() ? turkish : Translate(english);
}

// Database names the form creates: a letter, then letters, digits or "_".
const QRegularExpression &databaseNamePattern() {
  // A letter followed by at most 62 more characters, 63 in all: "Otel_2" passes, but "2Otel" and
  // "my db" do not.
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
  return pattern;
}

} // namespace

void registerDatabaseChoicePresenter() {
  vcl::setPromptPresenter(DatabaseChoiceClass, [](const vcl::PromptRequest &request) {
    TFDYSec form;
    // A text equal to the bare caption means no reason was given, so LblReason stays hidden.
    if (request.text != DatabaseChoiceCaption)
      form.SetReason(request.text);
    return vcl::PromptReply{form.exec(), {}};
  });
}

vcl::Hook<void()> LoginFormOpener("data::LoginFormOpener", [] {
  // The default opener is a modal login dialog over the main window; LookUpSignedInUserAgain calls
  // it when the signed-in user is not found.
  TFLogin login(MainWindow());
  login.exec();
});

TFDYSec::TFDYSec(QWidget *parent) : TFormML(parent) {
  setObjectName(QStringLiteral("FDYSec"));
  setWindowTitle(DatabaseChoiceCaption);
  setModal(true);

  DBList = named(new TKorvaneDB(this), "DBList");
  DBList->setConnectTimeout(50);
  DBList->setCommandTimeout(100);

  LblReason = named(new QLabel(this), "LblReason");
  // Plain text, so a reason that contains markup is shown exactly as written.
  LblReason->setTextFormat(Qt::PlainText);
  LblReason->setWordWrap(true);
  LblReason->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LblReason->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
  LblReason->hide();

  RGDB = named(new QGroupBox(QStringLiteral("Database Type"), this), "RGDB");
  RGDBJet =
      named(new QRadioButton(QStringLiteral("Access (Microsoft Jet Database)"), RGDB), "RGDBJet");
  RGDBSql = named(new QRadioButton(QStringLiteral("Microsoft SQL Server"), RGDB), "RGDBSql");
  auto *rgLayout = new QVBoxLayout(RGDB);
  rgLayout->addWidget(RGDBJet);
  rgLayout->addWidget(RGDBSql);

  PC = named(new QStackedWidget(this), "PC");
  TSJet = named(new QWidget(PC), "TSJet");
  TSSql = named(new QWidget(PC), "TSSql");
  PC->addWidget(TSJet);
  PC->addWidget(TSSql);

  FLB = named(new QListWidget(TSJet), "FLB");
  auto *jetLayout = new QVBoxLayout(TSJet);
  jetLayout->addWidget(FLB);

  LblServerName = named(new QLabel(QStringLiteral("SQL Server Name / IP"), TSSql), "LblServerName");
  LblServerUser = named(new QLabel(QStringLiteral("SQL User Name"), TSSql), "LblServerUser");
  LblServerPsd = named(new QLabel(QStringLiteral("SQL User Password"), TSSql), "LblServerPsd");
  ESQLServerName = named(new QLineEdit(TSSql), "ESQLServerName");
  ESQLServerUser = named(new QLineEdit(TSSql), "ESQLServerUser");
  ESQLServerPsd = named(new QLineEdit(TSSql), "ESQLServerPsd");
  ESQLServerPsd->setEchoMode(QLineEdit::Password);
  RServer = named(new QPushButton(QStringLiteral("Show &DBs "), TSSql), "RServer");
  DBG = named(new QTableWidget(0, 1, TSSql), "DBG");
  DBG->setHorizontalHeaderLabels({QStringLiteral("Database ")});
  DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBG->setSelectionMode(QAbstractItemView::SingleSelection);
  DBG->horizontalHeader()->setStretchLastSection(true);
  DBG->verticalHeader()->hide();

  GBCreate = named(new QGroupBox(QStringLiteral("Create A New Database"), TSSql), "GBCreate");
  LblDBName = named(new QLabel(QStringLiteral("Name"), GBCreate), "LblDBName");
  EDBName = named(new QLineEdit(GBCreate), "EDBName");
  EDBName->setValidator(new QRegularExpressionValidator(databaseNamePattern(), EDBName));
  YSKur = named(new QPushButton(QStringLiteral("Create"), GBCreate), "YSKur");
  PB = named(new QProgressBar(GBCreate), "PB");
  // Two steps; YSKurClick advances one step before it creates the database.
  PB->setRange(0, 2);
  PB->setValue(0);
  auto *createLayout = new QHBoxLayout(GBCreate);
  createLayout->addWidget(LblDBName);
  createLayout->addWidget(EDBName, 1);
  createLayout->addWidget(YSKur);
  createLayout->addWidget(PB);

  auto *sqlLayout = new QVBoxLayout(TSSql);
  const std::pair<QLabel *, QLineEdit *> rows[] = {{LblServerName, ESQLServerName},
                                                   {LblServerUser, ESQLServerUser},
                                                   {LblServerPsd, ESQLServerPsd}};
  for (const auto &[label, edit] : rows) {
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit, 1);
    sqlLayout->addLayout(row);
  }
  sqlLayout->addWidget(RServer, 0, Qt::AlignLeft);
  sqlLayout->addWidget(DBG, 1);
  sqlLayout->addWidget(GBCreate);

  BtnPost = named(new QPushButton(QStringLiteral("&Select"), this), "BtnPost");
  BtnVazgec = named(new QPushButton(QStringLiteral("&Cancel"), this), "BtnVazgec");
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnPost);
  buttons->addWidget(BtnVazgec);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LblReason);
  layout->addWidget(RGDB);
  layout->addWidget(PC, 1);
  layout->addLayout(buttons);
  resize(460, 520);

  // Enter in the server edit lists the databases; it never presses a button.
  for (QPushButton *button : {RServer, YSKur, BtnPost, BtnVazgec})
    button->setAutoDefault(false);
  // toggled fires on both checking and unchecking, and the two radio buttons share one group box,
  // so a click on either one switches the page once.
  connect(RGDBJet, &QRadioButton::toggled, this, vcl::guard([this](bool) { RGDBClick(); }));
  connect(ESQLServerName, &QLineEdit::returnPressed, this, vcl::guard([this] { RServerClick(); }));
  connect(RServer, &QPushButton::clicked, this, vcl::guard([this] { RServerClick(); }));
  connect(BtnPost, &QPushButton::clicked, this, vcl::guard([this] { BtnPostClick(); }));
  connect(YSKur, &QPushButton::clicked, this, vcl::guard([this] { YSKurClick(); }));
  connect(BtnVazgec, &QPushButton::clicked, this, [this] { done(vcl::mrCancel); });

  if (SystemLanguageIsTurkish())
    applyTurkishTexts();
  // The dialog starts on the SQL Server page; FormShow then sets the stored choice.
  SetEngineIndex(1);
}

TFDYSec::~TFDYSec() = default;

void TFDYSec::applyTurkishTexts() {
  RGDB->setTitle(QStringLiteral("Veritabanı Türünü Seçiniz"));
  LblServerName->setText(QStringLiteral("SQL Server Adı"));
  LblServerUser->setText(QStringLiteral("SQL Kullanıcı Adı"));
  LblServerPsd->setText(QStringLiteral("SQL Kullanıcı Şifresi"));
  RServer->setText(QStringLiteral("Göster"));
  GBCreate->setTitle(QStringLiteral("Yeni bir veritabanı yarat"));
  LblDBName->setText(QStringLiteral("Adı"));
  BtnPost->setText(QStringLiteral("&Seç"));
  BtnVazgec->setText(QStringLiteral("&Vazgeç"));
}

void TFDYSec::SetReason(const QString &reason) {
  LblReason->setText(reason);
  LblReason->setVisible(!reason.isEmpty());
}

// Any state other than Access being checked counts as SQL Server, index 1.
int TFDYSec::EngineIndex() const { return RGDBJet->isChecked() ? 0 : 1; }

void TFDYSec::SetEngineIndex(int index) {
  // Blocks toggled so that setting the page here does not also run RGDBClick and its file refresh.
  const QSignalBlocker block(RGDBJet);
  RGDBJet->setChecked(index == 0);
  RGDBSql->setChecked(index != 0);
  // 0 is Access and every other index is SQL Server, so 2 also gives the SQL page.
  PC->setCurrentIndex(index == 0 ? 0 : 1);
}

void TFDYSec::FormShow() {
  vcl::guarded([this] { TFormML::FormShow(); });
  ESQLServerName->setText(SqlServerName);
  ESQLServerUser->setText(SqlLoginName);
  ESQLServerPsd->setText(SqlPassword);
  bool numeric = false;
  // A missing key gives "1", and a non-numeric value also falls back to SQL Server; every number
  // except 0 means SQL Server.
  int index = ReadDatabaseIni(IniSectionDatabase, IniKeyServerMode, QStringLiteral("1"))
                  .trimmed()
                  .toInt(&numeric);
  if (!numeric)
    index = 1;
  SetEngineIndex(index == 0 ? 0 : 1);
  RefreshFileList();
  if (ESQLServerName->text().isEmpty())
    ESQLServerName->setFocus();
  // The listing runs only on the SQL page; a failed listing leaves the grid empty and skips the
  // row match.
  if (EngineIndex() == 1 && RServerClick()) {
    const QString current =
        ReadDatabaseIni(IniSectionSqlParams, IniKeyDatabaseName, QStringLiteral("SERVER"));
    // The last row that matches the stored database name without regard to case ("SERVER" when
    // none is stored) becomes the current row.
    for (int row = 0; row < DBG->rowCount(); ++row)
      if (DBG->item(row, 0)->text().compare(current, Qt::CaseInsensitive) == 0)
        DBG->setCurrentCell(row, 0);
  }
}

void TFDYSec::RGDBClick() {
  PC->setCurrentIndex(EngineIndex());
  RefreshFileList();
}

void TFDYSec::RefreshFileList() {
  FLB->clear();
  const QString folder = vcl::ProgramSubFolder(QStringLiteral("DB"), false);
  QDir dir(folder);
  dir.setNameFilters({QStringLiteral("*.mdb")});
  dir.setFilter(QDir::Files);
  // Unsorted, since vcl::sortTexts sets the order that is shown.
  dir.setSorting(QDir::Unsorted);
  QStringList files = dir.entryList();
  vcl::sortTexts(files);
  FLB->addItems(files);
  // Selects the first file so that Select has a file even without a click.
  if (FLB->count() > 0)
    FLB->setCurrentRow(0);
}

void TFDYSec::checkServerEdits(const QString &noServer, const QString &noLogin) {
  // The server name is checked first and receives the focus; only the user name is required, and
  // an empty password is accepted.
  if (ESQLServerName->text().trimmed().isEmpty()) {
    ESQLServerName->setFocus();
    throw vcl::Exception(noServer);
  }
  if (ESQLServerUser->text().trimmed().isEmpty())
    throw vcl::Exception(noLogin);
}

bool TFDYSec::RServerClick() {
  checkServerEdits(
      localText(QStringLiteral("Lütfen SQL Server Adını veya IP Adresini Giriniz"),
                QStringLiteral("Please Enter Server Name or IP Address")),
      localText(QStringLiteral("Lütfen SQL Server Kullanıcı Kodunu ve Şifresini Giriniz."),
                QStringLiteral("Please Enter SQL User Name and Password")));
  // Cleared before connecting so that a failed listing leaves no stale database to select;
  // BtnPostClick refuses while listed_ is false.
  listed_ = false;
  DBG->setRowCount(0);
  DBList->close();
  DBList->setConnectionString(SqlServerListingConnectionString(
      ESQLServerUser->text(), ESQLServerPsd->text(), ESQLServerName->text()));
  QStringList names;
  try {
    // System databases are left out, and at most 1000 names are read.
    QSqlQuery query =
        DBList->exec(QStringLiteral("SELECT TOP 1000 name FROM sysdatabases WHERE name NOT IN "
                                    "('MASTER','MODEL','MSDB','TEMPDB','PUBS','TEMPDB')"));
    while (query.next())
      names.append(query.value(0).toString());
    DBList->close();
  } catch (const std::exception &e) {
    DBList->close();
    // A connection or query error is shown here and reported as false rather than thrown, so
    // FormShow and YSKurClick can carry on or stop quietly.
    vcl::showMessage(vcl::exceptionMessage(e));
    return false;
  }
  DBG->setRowCount(int(names.size()));
  for (int row = 0; row < names.size(); ++row)
    DBG->setItem(row, 0, new QTableWidgetItem(names[row]));
  if (!names.isEmpty())
    DBG->setCurrentCell(0, 0);
  listed_ = true;
  return true;
}

QStringList TFDYSec::ListedDatabases() const {
  QStringList names;
  for (int row = 0; row < DBG->rowCount(); ++row)
    names.append(DBG->item(row, 0)->text());
  return names;
}

void TFDYSec::BtnPostClick() {
  QString chosen;
  if (EngineIndex() == 1) {
    if (ESQLServerName->text().trimmed().isEmpty())
      throw vcl::Exception(Translate(QStringLiteral("Önce Server Adını Yazınız")));
    if (ESQLServerUser->text().trimmed().isEmpty())
      throw vcl::Exception(Translate(QStringLiteral("Önce User Adını Yazınız")));
    // A selected row from a successful listing is required.
    if (!listed_ || DBG->currentRow() < 0)
      throw vcl::Exception(Translate(QStringLiteral("Önce Databaseleri Seçiniz")));
    chosen = DBG->item(DBG->currentRow(), 0)->text();
  } else {
    if (!FLB->currentItem())
      throw vcl::Exception(Translate(QStringLiteral("Önce Databaseleri Seçiniz")));
    // Only the file name is kept, without any folder the item text might contain.
    chosen = QFileInfo(FLB->currentItem()->text()).fileName();
  }
  // A false answer leaves Database.ini and the open database unchanged.
  if (!AskYesNoCancel(Translate(QStringLiteral("Açılıştaki Varsayılan Olarak Seçilen Şirket : ")) +
                      chosen + QStringLiteral("\n") +
                      Translate(QStringLiteral("Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu "
                                               "Şirkette Çalışacaklar ! Emin misiniz ?"))))
    return;

  // All keys in one write, or none: a file that cannot be written leaves the
  // program on the database it names, and the form open.
  QList<DatabaseIniValue> values{
      {IniSectionDatabase, IniKeyServerMode, QString::number(EngineIndex())}};
  if (EngineIndex() == 1) {
    values.append({IniSectionSqlParams, IniKeyServerName, ESQLServerName->text()});
    values.append({IniSectionSqlParams, IniKeyDatabaseName, chosen});
    values.append({IniSectionSqlParams, IniKeyLoginName, ESQLServerUser->text()});
    values.append({IniSectionSqlParams, IniKeyPassword, ESQLServerPsd->text(), true});
  } else {
    // Makes the program folder the working directory before the relative path "DB\\name" is
    // written.
    QDir::setCurrent(vcl::ProgramFolder());
    // The Access file goes under the program family's section ("Hotel" when ProgramFamily is
    // empty), for example "DB\\Otel.mdb".
    values.append({ProgramFamily.isEmpty() ? QStringLiteral("Hotel") : ProgramFamily,
                   IniKeyDatabaseFile, QStringLiteral("DB\\") + chosen});
  }
  writeChoice(values);
  // Cached settings came from the previous database, so they are dropped before the connection
  // parameters are read again.
  CacheClear();
  ReadConnectionParameters();
  if (FSDM)
    FSDM->DB->open();
  afterDatabaseOpened();
}

void TFDYSec::YSKurClick() {
  // Listing again first means the duplicate check below uses the server's current names; a failed
  // listing ends here, its error already shown.
  if (!RServerClick())
    return;
  const QString name = EDBName->text().trimmed();
  if (name.isEmpty())
    throw vcl::Exception(QStringLiteral("Please Enter New Database Name"));
  // Compared without regard to case, so "otel" is refused when "OTEL" is listed; the edit is
  // cleared for a new entry.
  if (ListedDatabases().contains(name, Qt::CaseInsensitive)) {
    EDBName->clear();
    throw vcl::Exception(QStringLiteral("Please Enter A Different Database Name"));
  }
  if (!databaseNamePattern().match(name).hasMatch())
    throw vcl::Exception(Translate(QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır")));

  // The new database name is not written here; CreateSqlDatabase receives it directly.
  writeChoice({{IniSectionDatabase, IniKeyServerMode, QString::number(EngineIndex())},
               {IniSectionSqlParams, IniKeyServerName, ESQLServerName->text()},
               {IniSectionSqlParams, IniKeyPassword, ESQLServerPsd->text(), true},
               {IniSectionSqlParams, IniKeyLoginName, ESQLServerUser->text()}});
  // Set from the page in use; the Create button sits on the SQL Server page.
  SqlServerMode = EngineIndex() == 1;
  CacheClear();
  ReadConnectionParameters();
  PB->setValue(PB->value() + 1);
  // The order matters: the database is created, then opened through FSDM, then InitSetupDatabase
  // runs on the open connection.
  CreateSqlDatabase(name);
  if (FSDM)
    FSDM->DB->open();
  InitSetupDatabase();
  afterDatabaseOpened();
}

void TFDYSec::writeChoice(const QList<DatabaseIniValue> &values) {
  WriteDatabaseIniValues(values); // throws: nothing was written
  // Closed only after a successful write, so a failed write keeps the current database open.
  if (FSDM)
    FSDM->DB->close();
  // From now on the file names the database, also for a run started with a
  // database on its command line.
  setCommandLineParameters(QStringList{});
}

void TFDYSec::afterDatabaseOpened() {
  RightsOn = true;
  ShowLoginStatus(); // the status line names the database now open
  // done is called before the user lookup, so a login form opened by LookUpSignedInUserAgain
  // appears with this dialog already hidden.
  done(vcl::mrOk);
  if (LookUpSignedInUserAgain())
    ShowLoginStatus(); // with the user's level in this database
}

// Looks up the signed-in user in the open database by code and password, or by code where no
// password is stored, and returns whether the user was found.
bool LookUpSignedInUserAgain() {
  if (!FSDM)
    return false;
  bool found = false;
  try {
    QSqlQuery user = FSDM->DB->exec(
        QStringLiteral("SELECT * FROM [USER] WHERE KODU=? AND (SIFRESI=? OR SIFRESI IS NULL)"),
        {FSDM->UserCode, FSDM->UserPassword});
    if (user.next()) {
      const QSqlRecord row = db::Connection::programRecord(user.record());
      const QString group = row.value(QStringLiteral("GRUBU")).toString().trimmed();
      // An empty group makes users their own group: code ADMIN with no group reads its level from
      // the ADMIN row.
      FSDM->UserGroup = group.isEmpty() ? FSDM->UserCode : group;
      FSDM->UserName = row.value(QStringLiteral("ADI")).toString();
      found = true;
      QSqlQuery level = FSDM->DB->exec(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU=?"),
                                       {FSDM->UserGroup});
      // The level is YETKISI from the group's row, or 0 when that row is missing.
      UserLevel = level.next() ? level.value(0).toInt() : 0;
    }
  } catch (const db::SqlError &) {
    // A query error counts as not found, so the login form also opens in that case.
    found = false;
  }
  if (!found)
    LoginFormOpener();
  return found;
}

} // namespace data
