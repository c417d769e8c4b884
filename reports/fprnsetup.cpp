/*
 * Fills a settings dialog from the PC's stored settings and writes them back. Each text or combo
 * field is found by its object name through kFields, so a widget's object name must match its
 * entry there. The four output kinds are exclusive radio buttons whose index is the global output
 * kind. Posting writes the fields, stores the chosen kind, clears the cache, runs the base post
 * and then has an open viewer re-read its fonts and print settings.
 */
#include "reports/fprnsetup.h"
#include "reports/reportnames.h"

#include "data/base/globals.h"
#include "data/services/config.h"
#include "platform/vcl/component.h"
#include "reports/fcikti.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// The settings behind the fields, with the dialog's defaults.
struct FieldSetting {
  // The object name of the widget that shows this setting, looked up with findChild.
  const char *field;
  const data::SettingKey &setting;
  // When false, an empty field is skipped on post and the stored value stays; when true, an empty
  // text is written, so those codes can be cleared.
  bool writeEmpty;
};
constexpr FieldSetting kFields[] = {
    {"WinSatS", data::cfg::PrintLines, false},
    {"WinFontSize", data::cfg::PrintFontSizeInSetup, false},
    {"WinFontName", data::cfg::PrintFontName, false},
    {"EkranFontName", data::cfg::ScreenFontNameInSetup, false},
    {"EkranFontSize", data::cfg::ScreenFontSize, false},
    {"DosSatS", data::cfg::RawPageLines, false},
    {"DosKoyu", data::cfg::RawBoldCommand, true},
    {"DosDar", data::cfg::RawNarrowCommand, true},
};

// The object name is what FormShow and BtnPostClick use to find this field by its kFields entry.
QLineEdit *lineEdit(QWidget *owner, const char *name) {
  auto *edit = new QLineEdit(owner);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

// Editable, so a value that is not among the choices can be typed; the choices only fill the
// drop-down.
QComboBox *choiceBox(QWidget *owner, const char *name, std::initializer_list<int> choices) {
  auto *box = new QComboBox(owner);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  for (int c : choices)
    box->addItem(QString::number(c));
  return box;
}

QToolButton *fontButton(QWidget *owner, const char *name) {
  auto *button = new QToolButton(owner);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QStringLiteral("..."));
  return button;
}

// The field takes the spare width (stretch 1) and the button keeps its own size; zero margins keep
// the row aligned with the form's other rows.
QWidget *withButton(QWidget *owner, QWidget *field, QToolButton *button) {
  auto *row = new QWidget(owner);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(field, 1);
  layout->addWidget(button);
  return row;
}

} // namespace

TFPrnSetup::TFPrnSetup(QWidget *parent) : data::TFSimple(parent) {
  setObjectName(QStringLiteral("FPrnSetup"));
  setWindowTitle(QStringLiteral("Ekran ve Yazici Ayarlari"));
  Panel2->setText(QStringLiteral("Ayarlar"));
  resize(460, 560);

  WindowsPrn = new QGroupBox(QStringLiteral("Ekran Ayarlari"), Panel3);
  WindowsPrn->setObjectName(QStringLiteral("WindowsPrn"));
  auto *screen = new QFormLayout(WindowsPrn);
  EkranFontName = lineEdit(WindowsPrn, "EkranFontName");
  SpeedButton1 = fontButton(WindowsPrn, "SpeedButton1");
  EkranFontSize = choiceBox(WindowsPrn, "EkranFontSize", {7, 8, 9, 10, 11, 12, 14, 16});
  screen->addRow(QStringLiteral("Font Adi"), withButton(WindowsPrn, EkranFontName, SpeedButton1));
  screen->addRow(QStringLiteral("Font Büyüklügü"), EkranFontSize);

  GroupBox1 = new QGroupBox(QStringLiteral("Windows Yazici Çiktisi"), Panel3);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto *windows = new QFormLayout(GroupBox1);
  WinSatS = choiceBox(GroupBox1, "WinSatS", {45, 50, 55, 60, 65, 70, 75, 80, 85});
  WinFontName = lineEdit(GroupBox1, "WinFontName");
  SpeedButton2 = fontButton(GroupBox1, "SpeedButton2");
  WinFontSize = choiceBox(GroupBox1, "WinFontSize", {7, 8, 9, 10, 11, 12, 14, 16});
  windows->addRow(QStringLiteral("Satir Sayisi"), WinSatS);
  windows->addRow(QStringLiteral("Font Adi"), withButton(GroupBox1, WinFontName, SpeedButton2));
  windows->addRow(QStringLiteral("Font Büyüklügü"), WinFontSize);

  GBDOSCikti = new QGroupBox(QStringLiteral("Dos Yazici Çiktisi"), Panel3);
  GBDOSCikti->setObjectName(QStringLiteral("GBDOSCikti"));
  auto *dos = new QFormLayout(GBDOSCikti);
  DosSatS = choiceBox(GBDOSCikti, "DosSatS", {45, 47, 50, 52, 55, 57, 60});
  DosDar = lineEdit(GBDOSCikti, "DosDar");
  DosKoyu = lineEdit(GBDOSCikti, "DosKoyu");
  dos->addRow(QStringLiteral("Satir Sayisi"), DosSatS);
  dos->addRow(QStringLiteral("Dar Yazi"), DosDar);
  dos->addRow(QStringLiteral("Koyu Yazi"), DosKoyu);

  RGCikti = new QGroupBox(QStringLiteral("Standart Çikti Türü"), Panel3);
  RGCikti->setObjectName(QStringLiteral("RGCikti"));
  auto *kinds = new QHBoxLayout(RGCikti);
  // The group makes the four radio buttons exclusive, with ids 0..3 equal to their index in
  // RGCiktiItems.
  auto *group = new QButtonGroup(RGCikti);
  const char *items[] = {"Ekran I", "Ekran II", "Excel", "Dosya"};
  // The captions' order is the order of the output kind values: item i is stored as OutputKind i.
  for (int i = 0; i < 4; ++i) {
    RGCiktiItems[i] = new QRadioButton(QString::fromUtf8(items[i]), RGCikti);
    RGCiktiItems[i]->setObjectName(QStringLiteral("RGCikti%1").arg(i));
    group->addButton(RGCiktiItems[i], i);
    kinds->addWidget(RGCiktiItems[i]);
  }

  auto *layout = new QVBoxLayout(Panel3);
  layout->addWidget(WindowsPrn);
  layout->addWidget(GroupBox1);
  layout->addWidget(GBDOSCikti);
  layout->addWidget(RGCikti);
  layout->addStretch();

  connect(SpeedButton1, &QToolButton::clicked, this, vcl::guard([this] { SpeedButton1Click(); }));
  connect(SpeedButton2, &QToolButton::clicked, this, vcl::guard([this] { SpeedButton2Click(); }));
}

// A null pointer or a widget that is neither kind gives an empty text, which BtnPostClick treats
// as an empty field.
QString TFPrnSetup::fieldText(const QWidget *field) const {
  if (const auto *edit = qobject_cast<const QLineEdit *>(field))
    return edit->text();
  if (const auto *box = qobject_cast<const QComboBox *>(field))
    return box->currentText();
  return {};
}

// A null field or one of another kind is left untouched.
void TFPrnSetup::setFieldText(QWidget *field, const QString &text) {
  if (auto *edit = qobject_cast<QLineEdit *>(field))
    edit->setText(text);
  else if (auto *box = qobject_cast<QComboBox *>(field))
    box->setCurrentText(text);
}

// The first checked item wins; the button group allows at most one.
int TFPrnSetup::outputItem() const {
  for (int i = 0; i < 4; ++i)
    if (RGCiktiItems[i]->isChecked())
      return i;
  return -1;
}

void TFPrnSetup::FormShow() {
  data::TFSimple::FormShow();
  for (const FieldSetting &f : kFields)
    setFieldText(findChild<QWidget *>(QString::fromLatin1(f.field)),
                 data::ReadPcSetting(f.setting));
  // Its items are the outputs from the viewer to the text file.
  if (data::OutputKind >= 0 && data::OutputKind <= int(data::TextOutput::TextFile))
    RGCiktiItems[data::OutputKind]->setChecked(true);
}

void TFPrnSetup::BtnPostClick() {
  for (const FieldSetting &f : kFields) {
    const QString text = fieldText(findChild<QWidget *>(QString::fromLatin1(f.field)));
    // For example, an empty WinSatS keeps its stored line count, while an empty DosKoyu writes an
    // empty command.
    if (!text.isEmpty() || f.writeEmpty)
      data::WritePcConfig(QString::fromUtf8(f.setting.section), QString::fromUtf8(f.setting.key),
                          text);
  }
  // With no item checked the stored kind is kept.
  if (outputItem() >= 0)
    data::OutputKind = outputItem();
  // The cache is cleared after every write and before the base post.
  data::CacheClear();
  data::TFSimple::BtnPostClick();
  // An open viewer picks up the new font and print settings at once; any failure there is
  // swallowed so the post itself still completes.
  if (FCikti) {
    try {
      FCikti->readScreenFont();
      FCikti->readPrintSettings();
    } catch (...) {
      // the viewer keeps what it showed
    }
  }
}

// Without an open viewer nothing happens; the dialog starts from the font of the viewer's M, and a
// cancelled dialog leaves both fields as they were.
void TFPrnSetup::chooseFontInto(QLineEdit *name, QComboBox *size) {
  if (!FCikti)
    return;
  QFont font = FCikti->M->font();
  if (!FCikti->chooseFont(font))
    return;
  name->setText(font.family());
  size->setCurrentText(QString::number(font.pointSize()));
}

void TFPrnSetup::SpeedButton1Click() { chooseFontInto(EkranFontName, EkranFontSize); }

void TFPrnSetup::SpeedButton2Click() { chooseFontInto(WinFontName, WinFontSize); }

} // namespace reports
