/*
 * The query dialog of one report definition. FormShow calls LoadDefinition, which parses the
 * definition file into Definition, fills the field combos and picks the output choice. Raporla
 * calls BuildQuery, which turns the value rows, grouping, ordering and extra condition into
 * WorkingSql and ReportConditions, and then RunQuery, which opens FSDM->q and routes it to a
 * chart, an FR3 report, a saved workbook or text-report printing. On the design tab, the same
 * button saves the edited definition text instead and reloads it. The other buttons add the report
 * to the menu, open its rights, or download and upload its files. State is shared through the
 * members ReportFile, DefinitionPath, Definition and WorkingSql and through the globals
 * OutputKind, ReportConditions and ReportTitle.
 */
#include "reports/ffilitre.h"

#include "reports/excelexport.h"
#include "reports/fr3run.h"
#include "reports/reportfiles.h"
#include "reports/reportquery.h"
#include "reports/textreport.h"

#include "data/base/globals.h"
#include "data/forms/ftpupdate.h"
#include "data/forms/launcher.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/rights.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/vcl/component.h"
#include "platform/vcl/cursor.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"
#include "platform/vcl/strutils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The key, in the password section, under which the hashed upload code is written and checked.
const QString kUploadCodeKey = QStringLiteral("Rapor Upload Kodu");

// Object names matter here: BtnCopy0Click and EDeger0KeyDown read the row digit from them, and the
// name labels are found by name.
template <typename T> T *named(T *widget, const QString &name) {
  widget->setObjectName(name);
  return widget;
}

// Empty when there is no FSDM, so the access checks run with an empty group.
QString userGroup() { return FSDM ? FSDM->UserGroup : QString(); }

// A caption's index is its radio button's id, the value outputChoice returns and the value stored
// in OutputKind, so this order must follow TFFilitre::Output.
const char *outputCaptions[TFFilitre::OutputChoices] = {
    "&1 Ekran I",    "&2 Ekran II",    "&3 Excele Gönder", "&4 Dosyaya Ekle",
    "&5 Grafik Çiz", "&6 XML Oluştur", "&7 Fast Report",   "&8 Fast Report3"};

// The text of a combo box that the user may type into.
QString comboText(const QComboBox *box) { return box->currentText().trimmed(); }

// clear() also clears the edit text, so the user's typed text is saved and put back.
void setItemsKeepingText(QComboBox *box, const QStringList &items) {
  const QString text = box->currentText();
  box->clear();
  box->addItems(items);
  box->setEditText(text);
}

// Query text is SELECT starting within the first four characters, or TRANSFORM within the first
// nine, ignoring case; for example "  select ..." is a query and "EXEC ..." is not. Only the first
// occurrence of each word is checked.
bool isQueryText(const QString &sql) {
  const QString upper = vcl::UpperCase(sql);
  const qsizetype select = upper.indexOf(QLatin1String("SELECT"));
  const qsizetype transform = upper.indexOf(QLatin1String("TRANSFORM"));
  return (select >= 0 && select <= 3) || (transform >= 0 && transform <= 8);
}

// Falls back to 300 when the setting is empty or not a whole number.
int reportTimeout() {
  int seconds = 300;
  if (!vcl::TryStrToInt(data::ReadSetting(data::cfg::ReportTimeout).trimmed(), seconds))
    seconds = 300;
  return seconds;
}

// The text-report run's output of a choice the run prints.
data::TextOutput textOutputOf(TFFilitre::Output choice) {
  switch (choice) {
  case TFFilitre::Output::ScreenII:
    return data::TextOutput::ScreenII;
  case TFFilitre::Output::Excel:
    return data::TextOutput::Excel;
  case TFFilitre::Output::TextFile:
    return data::TextOutput::TextFile;
  case TFFilitre::Output::Xml:
    return data::TextOutput::DesignOrXml;
  default:
    return data::TextOutput::ScreenI;
  }
}

// A form of another part of the program, made by its class name.
QDialog *createRegisteredDialog(const QString &className, QWidget *parent) {
  // An object of the wrong class, or null, is deleted and reported, so the caller always gets a
  // dialog.
  QObject *object = vcl::ClassRegistry::instance().create(className, parent);
  auto *dialog = qobject_cast<QDialog *>(object);
  if (!dialog) {
    delete object;
    throw vcl::Exception(className + data::Translate(QStringLiteral(" formu programda yok")));
  }
  return dialog;
}

} // namespace

namespace reports {

QString LinesPerPageSetting() { return data::ReadPcSetting(data::cfg::PrintLines); }

// Fails at once when no code is configured or the entry is empty; otherwise it compares against
// the hashed password stored under kUploadCodeKey.
bool CheckReportUploadCode(const QString &entry) {
  const QString stored = data::ReadSetting(data::cfg::ReportUploadCode);
  return !stored.isEmpty() && !entry.isEmpty() &&
         data::CheckStoredPassword(data::PasswordSection, kUploadCodeKey, entry);
}

void SetReportUploadCode(const QString &code) {
  // Exactly four ASCII digits; the code is stored hashed.
  static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
  if (!fourDigits.match(code).hasMatch())
    throw vcl::Exception(data::Translate(QStringLiteral("Upload kodu dört rakam olmalıdır")));
  data::WriteConfig(data::PasswordSection, kUploadCodeKey, data::HashPassword(code));
}

} // namespace reports

TFFilitre::TFFilitre(QWidget *parent) : data::TFormML(parent) {
  setObjectName(QStringLiteral("FFilitre"));
  setWindowTitle(QStringLiteral("Sorgu"));
  buildControls();
}

// The word-wrap box is shown only on the design tab, and the design button only for FR3 output.
// outputButtons must exist before it is connected, which buildReportPage ensures.
void TFFilitre::buildControls() {
  auto *layout = new QVBoxLayout(this);
  Panel1 = named(new QLabel(this), QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setMinimumHeight(28);
  QFont bold = Panel1->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  Panel1->setFont(bold);
  layout->addWidget(Panel1);

  PC = named(new QTabWidget(this), QStringLiteral("PC"));
  TSRapor = buildReportPage();
  TSTasarim = buildDesignPage();
  PC->addTab(TSRapor, QStringLiteral("&Rapor"));
  PC->addTab(TSTasarim, QStringLiteral("&Tasarım"));
  layout->addWidget(PC, 1);

  auto *buttons = new QHBoxLayout;
  // Buttons are added left to right in creation order; the stretch pushes Vazgec to the far right.
  const auto button = [&](const QString &name, const QString &caption) {
    auto *b = named(new QPushButton(caption, this), name);
    buttons->addWidget(b);
    return b;
  };
  Raporla = button(QStringLiteral("Raporla"), QStringLiteral("&Raporla"));
  Raporla->setDefault(true);
  BDizayn = button(QStringLiteral("BDizayn"), QStringLiteral("&Dizayn"));
  BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("&Menüye Ekle"));
  SpeedButton1 = button(QStringLiteral("SpeedButton1"), QStringLiteral("Yetkiler"));
  btnDownload = button(QStringLiteral("btnDownload"), QStringLiteral("Güncelle"));
  btnUpload = button(QStringLiteral("btnUpload"), QStringLiteral("&Upload"));
  cb1 = named(new QCheckBox(QStringLiteral("Word Wrap"), this), QStringLiteral("cb1"));
  buttons->addWidget(cb1);
  buttons->addStretch(1);
  Vazgec = button(QStringLiteral("Vazgec"), QStringLiteral("&Kapat"));
  layout->addLayout(buttons);
  cb1->hide();
  BDizayn->hide();

  const auto on = [this](QAbstractButton *b, void (TFFilitre::*handler)()) {
    connect(b, &QAbstractButton::clicked, this,
            vcl::guard([this, handler] { (this->*handler)(); }));
  };
  on(Raporla, &TFFilitre::RaporlaClick);
  on(Vazgec, &TFFilitre::VazgecClick);
  on(BDizayn, &TFFilitre::BDizaynClick);
  on(BitBtn1, &TFFilitre::BitBtn1Click);
  on(SpeedButton1, &TFFilitre::SpeedButton1Click);
  on(btnDownload, &TFFilitre::btnDownloadClick);
  on(btnUpload, &TFFilitre::btnUploadClick);
  on(cb1, &TFFilitre::cb1Click);
  connect(PC, &QTabWidget::currentChanged, this, vcl::guard([this] { PCChange(); }));
  connect(outputButtons, &QButtonGroup::idClicked, this,
          vcl::guard([this] { RGCiktiTuruClick(); }));
  resize(900, 560);
}

// Grid row 0 holds the headings and value row i sits in grid row i + 1. The columns are the field
// combo, the first value with its name label, the copy button, and the last value with its name
// label.
QWidget *TFFilitre::buildReportPage() {
  auto *page = named(new QWidget, QStringLiteral("TSRapor"));
  auto *columns = new QHBoxLayout(page);

  auto *rows = new QGridLayout;
  rows->addWidget(new QLabel(QStringLiteral("Alan Adı"), page), 0, 0);
  rows->addWidget(new QLabel(QStringLiteral("İlk Değer"), page), 0, 1);
  rows->addWidget(new QLabel(QStringLiteral("Son Değer"), page), 0, 3);
  const auto valueCell = [page](QLineEdit *edit, QLabel *label) {
    auto *cell = new QWidget(page);
    auto *v = new QVBoxLayout(cell);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(edit);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    label->setFont(small);
    v->addWidget(label);
    return cell;
  };
  for (int i = 0; i < RowCount; ++i) {
    const QString n = QString::number(i);
    TableCB[i] = named(new QComboBox(page), QStringLiteral("TableCB") + n);
    TableCB[i]->setEditable(true);
    TableCB[i]->setMinimumWidth(170);
    EDeger[i] = named(new QLineEdit(page), QStringLiteral("EDeger") + n);
    // The last-value boxes of rows 0 and 1 are named "Edeger0s" and "Edeger1s"; the rest are named
    // "EDeger2s" and so on. Their labels are all named "Edeger" + n + "sadi".
    EDegerS[i] =
        named(new QLineEdit(page),
              (i < 2 ? QStringLiteral("Edeger") : QStringLiteral("EDeger")) + n + QLatin1Char('s'));
    EDegerAdi[i] = named(new QLabel(page), QStringLiteral("EDeger") + n + QStringLiteral("adi"));
    EDegerSAdi[i] = named(new QLabel(page), QStringLiteral("Edeger") + n + QStringLiteral("sadi"));
    BtnCopy[i] = named(new QPushButton(QStringLiteral(">"), page), QStringLiteral("BtnCopy") + n);
    BtnCopy[i]->setFixedWidth(28);
    BtnCopy[i]->setFocusPolicy(Qt::NoFocus);
    // Index 1 ("Veya") makes BuildQuery join the row with OR.
    RGBaglac[i] = named(new QComboBox(page), QStringLiteral("RGBaglac") + n);
    RGBaglac[i]->addItems({QStringLiteral("Ve"), QStringLiteral("Veya")});
    RGBaglac[i]->hide();
    rows->addWidget(TableCB[i], i + 1, 0, Qt::AlignTop);
    rows->addWidget(valueCell(EDeger[i], EDegerAdi[i]), i + 1, 1);
    rows->addWidget(BtnCopy[i], i + 1, 2, Qt::AlignTop);
    rows->addWidget(valueCell(EDegerS[i], EDegerSAdi[i]), i + 1, 3);
    QPushButton *copy = BtnCopy[i];
    connect(copy, &QPushButton::clicked, this,
            [this, copy] { vcl::guarded([&] { BtnCopy0Click(copy); }); });
    // Key presses in both value boxes reach EDeger0KeyDown through eventFilter.
    EDeger[i]->installEventFilter(this);
    EDegerS[i]->installEventFilter(this);
  }
  rows->setColumnStretch(1, 1);
  rows->setColumnStretch(3, 1);
  rows->setRowStretch(RowCount + 1, 1);
  columns->addLayout(rows, 3);

  auto *side = new QVBoxLayout;
  auto *order =
      named(new QGroupBox(QStringLiteral("Göre &Sırala"), page), QStringLiteral("GroupBox5"));
  auto *orderLayout = new QVBoxLayout(order);
  OrderByEdit = named(new QComboBox(order), QStringLiteral("OrderByEdit"));
  OrderByEdit->setEditable(true);
  orderLayout->addWidget(OrderByEdit);
  auto *groupLabel =
      named(new QLabel(QStringLiteral("Göre Grupla"), order), QStringLiteral("Label3"));
  orderLayout->addWidget(groupLabel);
  GruplaE = named(new QComboBox(order), QStringLiteral("GruplaE"));
  GruplaE->setEditable(true);
  orderLayout->addWidget(GruplaE);
  side->addWidget(order);

  GroupBox7 =
      named(new QGroupBox(QStringLiteral("Ek Koşullar"), page), QStringLiteral("GroupBox7"));
  auto *extra = new QVBoxLayout(GroupBox7);
  EkWhere = named(new QLineEdit(GroupBox7), QStringLiteral("EkWhere"));
  extra->addWidget(EkWhere);
  extra->addWidget(
      named(new QLabel(QStringLiteral("Örnek : AND KODU LIKE 'A*' AND YASI > 18"), GroupBox7),
            QStringLiteral("Label4")));
  // A mouse press on the box opens the report designer through eventFilter.
  GroupBox7->installEventFilter(this);
  side->addWidget(GroupBox7);

  auto *lines = new QHBoxLayout;
  lines->addWidget(
      named(new QLabel(QStringLiteral("Sayfadaki Satır Sayısı"), page), QStringLiteral("Label5")));
  ESS = named(new QLineEdit(page), QStringLiteral("ESS"));
  ESS->setMaximumWidth(60);
  lines->addWidget(ESS);
  lines->addStretch(1);
  side->addLayout(lines);

  RGCiktiTuru =
      named(new QGroupBox(QStringLiteral("Çıktı Şekli"), page), QStringLiteral("RGCiktiTuru"));
  auto *choices = new QGridLayout(RGCiktiTuru);
  outputButtons = new QButtonGroup(RGCiktiTuru);
  for (int i = 0; i < OutputChoices; ++i) {
    auto *radio = named(new QRadioButton(QString::fromUtf8(outputCaptions[i]), RGCiktiTuru),
                        QStringLiteral("RGCiktiTuru") + QString::number(i));
    outputButtons->addButton(radio, i);
    // Four radio buttons per column: choice 5 goes to row 1 of the second column.
    choices->addWidget(radio, i % 4, i / 4);
  }
  // With one button always checked, checkedId stays non-negative.
  outputButtons->button(0)->setChecked(true);
  side->addWidget(RGCiktiTuru);
  side->addStretch(1);
  columns->addLayout(side, 2);
  return page;
}

QWidget *TFFilitre::buildDesignPage() {
  auto *page = named(new QWidget, QStringLiteral("TSTasarim"));
  auto *v = new QVBoxLayout(page);
  NRaporAdi = named(new QLabel(page), QStringLiteral("NRaporAdi"));
  v->addWidget(NRaporAdi);
  MMTasarim = named(new QPlainTextEdit(page), QStringLiteral("MMTasarim"));
  // Monospace without wrapping keeps the definition's columns lined up.
  MMTasarim->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  MMTasarim->setFont(fixed);
  v->addWidget(MMTasarim, 1);
  return page;
}

// A checkedId of -1, meaning nothing is checked, reads as 0.
int TFFilitre::outputChoice() const { return std::max(outputButtons->checkedId(), 0); }

void TFFilitre::setOutputChoice(int index) {
  // A stored kind outside the range is clamped: -1 selects the first choice and 12 the last.
  outputButtons->button(std::clamp(index, 0, OutputChoices - 1))->setChecked(true);
}

// ---- loading ----------------------------------------------------------------

void TFFilitre::LoadDefinition() {
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  // Definition is reset first, so a parse that throws leaves no fields from an earlier definition.
  Definition = {};
  const QString given = ReportFile;
  ReportFile = reports::ReportFileName(given);
  DefinitionPath = reports::ReportDefinitionPath(given);
  data::RprFolder();
  Definition =
      reports::ParseReportDefinition(ReportFile, reports::ReadDefinitionLines(DefinitionPath));
  Definition.path = DefinitionPath;
  if (Definition.outputKind) {
    data::OutputKind = *Definition.outputKind;
    // FR3 output without its design twin in the FR3 folder falls back to Excel.
    if (data::OutputKind == int(Output::FastReport3) &&
        !vcl::FileExistsCaseInsensitive(data::Fr3Folder() + reports::DesignTwinName(ReportFile)))
      data::OutputKind = int(Output::Excel);
  }
  // Set here for every user level, while RGCiktiTuruClick changes it only above level 5.
  BDizayn->setVisible(data::OutputKind == int(Output::FastReport3));
  WorkingSql = Definition.baseSql;
  reports::WriteDefinitionCopies(ReportFile, Definition);
  // Every row, the ordering combo and the grouping combo offer the definition's fields, while
  // keeping what the user typed.
  for (QComboBox *box : TableCB)
    setItemsKeepingText(box, Definition.fields);
  setItemsKeepingText(OrderByEdit, Definition.fields);
  setItemsKeepingText(GruplaE, Definition.fields);
  loadDesignMemo();
  NRaporAdi->setText(DefinitionPath);
  Panel1->setText(Definition.titleLine.trimmed());
  showFirstPage();
  Raporla->setText(data::Translate(QStringLiteral("&Raporla")));
  setOutputChoice(data::OutputKind);
  if (Definition.stockCountView)
    presetStockCount();
}

void TFFilitre::presetStockCount() {
  // Applies only when TARIH is among the fields. It then fills row 1 with TARIH and both values
  // with the latest count date of branch 0. Any error leaves the row as it is.
  if (TableCB[1]->findText(QStringLiteral("TARIH")) < 0)
    return;
  try {
    TableCB[1]->setEditText(QStringLiteral("TARIH"));
    data::RunSqlQ2(QStringLiteral("SELECT MAX(TARIH) AS MAXTAR FROM SAYIM2 WHERE SUBEID=0"));
    if (FSDM && FSDM->q2->active() && !FSDM->q2->isEmpty()) {
      const QString date =
          vcl::DateToStr(FSDM->q2->findField(QStringLiteral("MAXTAR"))->value().toDate());
      EDeger[1]->setText(date);
      EDegerS[1]->setText(date);
    }
  } catch (const std::exception &) {
    // The preset is a convenience only.
  }
}

void TFFilitre::loadDesignMemo() {
  bool ok = false;
  const QString text = vcl::readTextFile(DefinitionPath, &ok);
  // An unreadable file gives an empty memo; CRLF line ends become LF for the editor.
  MMTasarim->setPlainText(ok ? QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                             : QString());
}

void TFFilitre::showFirstPage() {
  // Blocking signals keeps PCChange, and with it the password prompt, from running.
  const QSignalBlocker block(PC);
  PC->setCurrentWidget(TSRapor);
  cb1->hide();
}

void TFFilitre::FormShow() {
  setWindowState(windowState() & ~Qt::WindowMaximized);
  ESS->setText(reports::LinesPerPageSetting());
  try {
    LoadDefinition();
  } catch (...) {
    // When loading fails, closing is queued so the dialog shuts after the exception has passed up,
    // rather than staying open without a definition.
    QMetaObject::invokeMethod(
        this, [this] { done(vcl::mrCancel); }, Qt::QueuedConnection);
    throw;
  }
  TableCB[0]->setFocus();
  // Applies the design button's visibility for the choice LoadDefinition selected.
  RGCiktiTuruClick();
  data::TFormML::FormShow();
}

void TFFilitre::FormClose() {
  data::ReportConditions.clear();
  data::ReportTitle.clear();
  data::TFormML::FormClose();
}

// ---- building the query -----------------------------------------------------

void TFFilitre::BuildQuery() {
  // The access check comes first, before any state is reset.
  reports::CheckReportAccess(Definition.baseSql, userGroup());
  FilterText.clear();
  data::ReadSetting(data::cfg::BranchSqlInReports);
  // Every build starts from the definition's base SQL and empty globals, so earlier runs leave no
  // trace.
  WorkingSql = Definition.baseSql;
  data::ReportConditions.clear();
  data::ReportTitle.clear();

  reports::QueryRequest request = reports::RequestFor(Definition);
  // Every row goes into the request, empty rows included.
  for (int i = 0; i < RowCount; ++i)
    request.rows.push_back({comboText(TableCB[i]), EDeger[i]->text(), EDegerS[i]->text(),
                            RGBaglac[i]->currentIndex() == 1});
  request.extraWhere = EkWhere->text();
  request.groupName = comboText(GruplaE);
  request.orderText = comboText(OrderByEdit);
  const reports::BuiltQuery built = reports::BuildReportQuery(request);

  // A group field the band line lacks does not stop the run: a status message says the report will
  // list without grouping.
  if (!request.groupName.isEmpty() &&
      !reports::WriteGroupedTemplate(ReportFile, DefinitionPath, request.groupName))
    data::SetStatusText(request.groupName +
                            data::Translate(QStringLiteral(" alanı bant satırında yok; "
                                                           "gruplanmadan listelenecek.")),
                        0);
  // Shows the ORDER BY text the builder settled on.
  OrderByEdit->setEditText(built.orderText);
  FilterText = built.filterText;
  WorkingSql = built.sql;
  data::ReportConditions = built.conditions;
}

// ---- running ----------------------------------------------------------------

void TFFilitre::RaporlaClick() {
  if (PC->currentWidget() == TSTasarim) {
    saveDesign();
    return;
  }
  BuildQuery();
  RunQuery();
}

void TFFilitre::RunQuery() {
  vcl::WaitCursor wait(vcl::WaitCursor::After::Arrow);
  TDDSet *q = FSDM ? FSDM->q : nullptr;
  // FSDM->q is closed on every exit, including the chart and FR3 routes and any error.
  const auto restore = qScopeGuard([q] {
    if (q)
      q->close();
  });
  if (!q)
    throw vcl::Exception(QStringLiteral("FSDM yok: rapor çalıştırılamaz"));
  const QString sql = WorkingSql;
  if (data::ShowReportSql)
    vcl::showMessage(sql);

  // Text that is not a query runs as a command only after the user sees it and agrees; when
  // unattended it never runs.
  if (!isQueryText(sql)) {
    // A definition may come from the update server: its command runs only
    // when the user, shown the command, agrees.
    if (!vcl::isUnattended() &&
        data::Confirm(data::Translate(QStringLiteral("Bu rapor tanımı bir komut çalıştıracak. "
                                                     "Çalıştırılsın mı?")) +
                      QLatin1Char('\n') + sql))
      data::RunSqlQ(sql);
    return;
  }

  q->close();
  q->setConnection(FSDM->DB);
  // The report timeout applies only while the query opens; the inner guard restores the previous
  // timeout even if open throws.
  const int previous = FSDM->DB->commandTimeout();
  {
    const auto timeoutBack = qScopeGuard([&] { FSDM->DB->setCommandTimeout(previous); });
    FSDM->DB->setCommandTimeout(reportTimeout());
    q->setCommandText(sql);
    q->open();
  }
  if (QWidget *main = data::MainWindow())
    main->activateWindow();
  const Output choice = chosenOutput();
  // The choice becomes the default for the next report.
  data::OutputKind = outputChoice();
  switch (choice) {
  case Output::Chart: {
    FSDM->dsGrafik->setDataset(q);
    QPointer<QWidget> chart;
    data::ShowFormChecked(data::FormClass::named(QStringLiteral("TFGrafik")), chart, 0);
    return;
  }
  case Output::FastReport:
  case Output::FastReport3:
    data::ReportTitle = Panel1->text();
    reports::RunFr3Report(reports::DesignTwinName(ReportFile), q);
    return;
  default:
    break;
  }
  // Excel with the save-then-show PC setting bypasses the text report and writes a workbook.
  if (choice == Output::Excel && data::PcSettingOn(data::cfg::ExcelSaveThenShow)) {
    data::ReportTitle = Panel1->text();
    saveAndShowWorkbook(q);
    return;
  }
  // The lines-per-page box is saved before printing and read back afterward, so an edit lasts only
  // for this run unless the stored setting itself changes.
  data::WritePcConfig(QStringLiteral("Printer"), QStringLiteral("Windows Çıktısında Satır Sayısı"),
                      ESS->text());
  const auto linesBack = qScopeGuard([this] { ESS->setText(reports::LinesPerPageSetting()); });
  const data::TextOutput output = textOutputOf(choice);
  // Per-record definitions print once for each record; others print the whole result once.
  if (!reports::IsPerRecordDefinition(ReportFile))
    reports::PrintTextReport(ReportFile, q, q, QString(), output);
  else
    printRecords(output);
}

// The result as a workbook in the user's folder under the definition's
// name, then opened there.
void TFFilitre::saveAndShowWorkbook(TDDSet *q) {
  // The workbook is saved under the definition's base name, then opened by looking up the
  // upper-cased name, ignoring case.
  const QString folder = data::UserFolder();
  const QString base = QFileInfo(ReportFile).completeBaseName();
  reports::excelexport::SaveDatasetWorkbook(q, folder + base + QStringLiteral(".xlsx"));
  reports::excelexport::OpenSavedWorkbook(
      vcl::FindFileCaseInsensitive(folder + base.toUpper() + QStringLiteral(".xlsx")), folder);
}

// A definition printed once per record: the walk keeps its own position, so
// a band in the template (which moves the dataset) cannot restart it.
void TFFilitre::printRecords(data::TextOutput output) {
  TDDSet *q = FSDM->q;
  const int count = q->recordCount();
  // Starts at the current record, at least 1, and runs to the last; with 5 records and recNo 1 it
  // prints records 1 to 5. The template printer setting is read again for each record.
  for (int record = std::max(q->recNo(), 1); record <= count; ++record) {
    q->setRecNo(record);
    const QString printer = data::ReadSetting(data::cfg::TemplatePrinter);
    reports::PrintTextReport(ReportFile, q, q, printer, output);
  }
}

void TFFilitre::VazgecClick() { done(vcl::mrCancel); }

// ---- the design page --------------------------------------------------------

void TFFilitre::PCChange() {
  if (PC->currentWidget() == TSTasarim) {
    // When the password setting is on and the code is refused, the dialog returns to the first tab
    // without running this handler again, then throws.
    if (data::SettingOn(data::cfg::ReportingNeedsPassword) && !data::AskSecurityCode()) {
      showFirstPage();
      throw vcl::Exception(
          data::Translate(QStringLiteral("Yetkili Değilsiniz. Bu Modulu Kullanamazsınız...")));
    }
    setWindowTitle(ReportFile);
    Raporla->setText(data::Translate(QStringLiteral("Kayde&t")));
    setWindowState(windowState() | Qt::WindowMaximized);
    cb1->show();
    return;
  }
  Raporla->setText(data::Translate(QStringLiteral("&Raporla")));
  setWindowState(windowState() & ~Qt::WindowMaximized);
  cb1->hide();
}

void TFFilitre::saveDesign() {
  if (!data::Confirm(QStringLiteral("Rapor Tasarımında Değişiklikleri kaydetmek İstiyor musunuz")))
    return;
  // Wrapping is turned off before reading the text.
  cb1->setChecked(false);
  cb1Click();
  QString text = MMTasarim->toPlainText();
  // LF line ends become CRLF and a final CRLF is ensured: "A\nB" is saved as "A\r\nB\r\n".
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  if (!text.endsWith(QStringLiteral("\r\n")))
    text += QStringLiteral("\r\n");
  if (!vcl::writeTextFile(DefinitionPath, text))
    throw vcl::Exception(vcl::CannotCreateFileText(DefinitionPath));
  data::ShowInfo(QStringLiteral("Yaptığınız Değişiklikler Kaydedildi."));
  // Reloading makes the saved text take effect at once.
  LoadDefinition();
}

void TFFilitre::cb1Click() {
  MMTasarim->setLineWrapMode(cb1->isChecked() ? QPlainTextEdit::WidgetWidth
                                              : QPlainTextEdit::NoWrap);
}

void TFFilitre::RGCiktiTuruClick() {
  // Only users above level 5 have the design button follow the choice.
  if (data::UserLevel > 5)
    BDizayn->setVisible(chosenOutput() == Output::FastReport3);
}

void TFFilitre::BDizaynClick() {
  const QString twin = reports::DesignTwinName(ReportFile);
  // With list rights turned on in the settings, the user's group must be allowed to list the FR3
  // twin.
  if (data::SettingOn(data::cfg::MenuReportsByListRight) && !data::CanList(userGroup(), twin))
    throw vcl::Exception(twin +
                         data::Translate(QStringLiteral(" raporunu almaya yetkili degilsiniz.")));
  // The globals are cleared however the designer ends.
  const auto clear = qScopeGuard([] {
    data::ReportConditions.clear();
    data::ReportTitle.clear();
  });
  FSDM->q->close();
  // The designer gets the closed query with WorkingSql: the last built query, or the base SQL when
  // no query has been built since loading.
  FSDM->q->setCommandText(WorkingSql);
  reports::DesignFr3Twin(twin, FSDM->q);
}

// ---- menu, rights, transfers --------------------------------------------------

void TFFilitre::BitBtn1Click() {
  if (!data::Confirm(
          QStringLiteral("Seçtiğiniz Rapor Raporlar Menüsüne Eklenecek ; Emin misiniz ?")))
    return;
  if (data::MenuFile.isEmpty())
    throw vcl::Exception(QStringLiteral("Rapor menü dosyası tanımlı değil"));
  bool ok = false;
  QString text = vcl::readTextFile(data::MenuFile, &ok);
  if (!ok)
    text.clear();
  // A file that does not end in a line break gets CRLF, so the new entry starts on its own line.
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
    text += QStringLiteral("\r\n");
  const QString title = Panel1->text().trimmed();
  // Each entry is "title=file", with the title from Panel1 or else the file name: "Satış
  // Listesi=SATIS.RPR".
  text += (title.isEmpty() ? ReportFile : title).trimmed() + QLatin1Char('=') + ReportFile +
          QStringLiteral("\r\n");
  if (!vcl::writeTextFile(data::MenuFile, text))
    throw vcl::Exception(vcl::CannotCreateFileText(data::MenuFile));
  data::ShowInfo(QStringLiteral("Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."));
}

void TFFilitre::SpeedButton1Click() {
  if (!data::AskSystemPassword())
    return;
  data::RightsFormCaption = ReportFile;
  QPointer<QWidget> rights;
  data::OpenForm(data::FormClass::named(QStringLiteral("TFYetkiTDev")), rights, 0, true,
                 QStringLiteral("FORM=") + data::QuoteSql(ReportFile));
}

void TFFilitre::btnDownloadClick() {
  if (!data::Confirm(QStringLiteral("Dosya Sefro Bilişim sitesinden güncellenecek. Emin misiniz?")))
    return;
  // Both the definition and its FR3 twin are fetched by relative path. Only the design memo is
  // reloaded; Definition keeps its parsed state.
  reports::FetchReportFiles(
      {data::RprFolderName + QLatin1Char('\\') + ReportFile,
       data::Fr3FolderName + QLatin1Char('\\') + reports::DesignTwinName(ReportFile)});
  loadDesignMemo();
}

void TFFilitre::btnUploadClick() {
  QString code;
  if (!vcl::passwordQuery(QStringLiteral("Sefro"),
                          data::Translate(QStringLiteral("ftp upload şifresi")), code) ||
      !reports::CheckReportUploadCode(code))
    return;
  // The FR3 twin is included, after a ';', only when it exists.
  QString list = data::RprFolderName + QLatin1Char('\\') + ReportFile;
  const QString twin = reports::DesignTwinName(ReportFile);
  if (vcl::FileExistsCaseInsensitive(data::Fr3Folder() + twin))
    list += QLatin1Char(';') + data::Fr3FolderName + QLatin1Char('\\') + twin;
  data::UploadFiles(list, {});
}

void TFFilitre::GroupBox7Click() {
  // The flag is true while the designer runs and is set back to its earlier value on any exit. The
  // dialog is deleted when the call ends.
  const bool wasActive = data::ReportQueryActive;
  data::ReportQueryActive = true;
  const auto back = qScopeGuard([wasActive] { data::ReportQueryActive = wasActive; });
  std::unique_ptr<QDialog> designer(createRegisteredDialog(QStringLiteral("TFRaporTas"), this));
  designer->setProperty("DefinitionFile", DefinitionPath);
  designer->exec();
}

// ---- value keys -------------------------------------------------------------

void TFFilitre::BtnCopy0Click(QObject *sender) {
  const QString name = sender->objectName();
  // The row is the eighth character of the name: "BtnCopy3" gives 3.
  const int row = name.size() > 7 ? name.at(7).digitValue() : -1;
  if (row < 0 || row >= RowCount)
    return;
  EDegerS[row]->setText(EDeger[row]->text());
  EDegerS[row]->setFocus();
}

void TFFilitre::EDeger0KeyDown(QObject *sender, int key, Qt::KeyboardModifiers) {
  auto *box = qobject_cast<QLineEdit *>(sender);
  const QString name = sender->objectName();
  // The row is the seventh character of the name, which fits both "EDeger2" and "Edeger2s", giving
  // 2.
  const int row = name.size() > 6 ? name.at(6).digitValue() : -1;
  if (!box || row < 0 || row >= RowCount)
    return;
  auto *label = vcl::FindComponentAs<QLabel>(this, name + QStringLiteral("adi"));
  const QString field = comboText(TableCB[row]);
  // A field counts as a date when the layout holds "FIELD:D", ignoring case.
  const bool date =
      vcl::UpperCase(Definition.layoutText).contains(vcl::UpperCase(field) + QStringLiteral(":D"));
  if (key == Qt::Key_Left || key == Qt::Key_Right)
    return;
  // Any key other than the arrows clears the name label, since the value no longer matches it.
  if (key != Qt::Key_Up && key != Qt::Key_Down) {
    if (label)
      label->clear();
    return;
  }
  if (field.isEmpty())
    return;
  if (date)
    stepDate(box, label, key);
  else
    stepValue(box, label, field, key);
}

void TFFilitre::stepDate(QLineEdit *box, QLabel *label, int key) {
  // An empty box starts from today, then Up moves back one day and Down moves forward one day; the
  // label shows the date and its Turkish day name.
  if (box->text().trimmed().isEmpty())
    box->setText(vcl::DateToStr(QDate::currentDate()));
  QDate date;
  if (!vcl::TryStrToDate(box->text().trimmed(), date))
    return;
  date = date.addDays(key == Qt::Key_Up ? -1 : 1);
  box->setText(vcl::DateToStr(date));
  if (label)
    label->setText(vcl::DateToStr(date) + QLatin1Char(' ') + reports::TurkishDayName(date));
}

void TFFilitre::stepValue(QLineEdit *box, QLabel *label, const QString &field, int key) {
  // Barred tables and unknown field names end the step silently.
  try {
    reports::RefuseReportTables(Definition.baseSql);
    reports::CheckFieldName(field, Definition.fields);
  } catch (const vcl::Exception &) {
    return;
  }
  QString sql = Definition.baseSql;
  // Cuts the SQL before ORDER BY, keeping the space, so the SQL can be wrapped as a subquery.
  if (const qsizetype order = vcl::UpperCase(sql).indexOf(QLatin1String(" ORDER BY")); order >= 0)
    sql = sql.left(order + 1);
  const bool up = key == Qt::Key_Up;
  const bool numeric =
      vcl::UpperCase(Definition.layoutText).contains(vcl::UpperCase(field) + QStringLiteral(":N"));
  QString literal;
  if (numeric) {
    double value = 0;
    if (reports::ReadCriterionNumber(box->text(), value))
      literal = data::FloatToSql(value);
  } else {
    literal = data::QuoteSql(box->text());
  }
  // Up takes the largest value below the current one, and Down the smallest value above it. A box
  // that is empty, or a number that does not parse, adds no WHERE clause, so Up gives the overall
  // largest value and Down the smallest.
  QString query = QStringLiteral("SELECT TOP 1 ") + field +
                  QStringLiteral(" AS XYZALANI, * FROM (") + reports::PrepareReportSql(sql) +
                  QStringLiteral(") AS TBL1");
  if (!literal.isEmpty())
    query += QStringLiteral(" WHERE ") + field +
             (up ? QStringLiteral(" < ") : QStringLiteral(" > ")) + literal;
  query += QStringLiteral(" ORDER BY ") + field + (up ? QStringLiteral(" DESC") : QString());
  try {
    if (!data::OpenQueryRaporSilent(query))
      return;
    TDDSet *r = FSDM->qRapor;
    // Column 0 is XYZALANI, the stepped field.
    box->setText(r->field(0)->asString());
    if (!label)
      return;
    // The name label takes the first of FIELDADI, FIELDNAME or ADI that the result holds.
    for (const QString &name :
         {field + QStringLiteral("ADI"), field + QStringLiteral("NAME"), QStringLiteral("ADI")})
      if (db::Field *f = r->findField(name)) {
        label->setText(f->asString());
        break;
      }
  } catch (const std::exception &) {
    // Stepping through values never stops the form.
  }
}

bool TFFilitre::eventFilter(QObject *watched, QEvent *event) {
  // The filter does not consume the key press: the handler runs, then the event goes on to the
  // base filter.
  if (event->type() == QEvent::KeyPress) {
    for (int i = 0; i < RowCount; ++i)
      if (watched == EDeger[i] || watched == EDegerS[i]) {
        auto *key = static_cast<QKeyEvent *>(event);
        vcl::guarded([&] { EDeger0KeyDown(watched, key->key(), key->modifiers()); });
        break;
      }
  }
  // A press on the extra-conditions box opens the report designer.
  if (watched == GroupBox7 && event->type() == QEvent::MouseButtonPress)
    vcl::guarded([this] { GroupBox7Click(); });
  return data::TFormML::eventFilter(watched, event);
}
