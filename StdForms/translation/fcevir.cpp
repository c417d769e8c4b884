/*
 * Runs a translation window that sends one text and a language pair to a configured web service
 * and cuts the translated text out of the answer. EncodeForQuery builds the query, btncevirClick
 * sends it, and DecodeEntities then ExtractTranslatedText unpack the reply into edtTo. The
 * language boxes are filled from the LANGCODE table when the window is activated, and
 * SelectLanguage adds any missing code, so choices survive refills. RegisterWebTranslator keeps
 * one shared window in FCevir and drives it for the program's machine translation. It returns text
 * only when Translated is true.
 */
#include "StdForms/translation/fcevir.h"

#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/translation.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/translate.h"
#include "platform/db/datasource.h"
#include "platform/net/httpget.h"
#include "platform/vcl/component.h"
#include "platform/vcl/exceptions.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace stdforms {

namespace {


// The unreserved set covers ASCII letters only, so Turkish letters never pass here; they are taken
// by the table or escaped.
bool isUnreserved(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
         c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('~');
}

// The four-digit hexadecimal number at text[at], or -1.
int hex4(const QString &text, qsizetype at) {
  if (at + 4 > text.size())
    return -1;
  bool ok = false;
  const int value = text.mid(at, 4).toInt(&ok, 16);
  return ok ? value : -1;
}

// Turns the escapes of a JSON string value into their characters; text without a backslash comes
// back unchanged.
QString decodeJsonEscapes(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A backslash that is the last character has nothing to escape and is copied as it is.
    if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    const QChar e = text[++i];
    switch (e.unicode()) {
    case 'n':
      out += QLatin1Char('\n');
      break;
    case 't':
      out += QLatin1Char('\t');
      break;
    case 'r':
      out += QLatin1Char('\r');
      break;
    case 'b':
      out += QLatin1Char('\b');
      break;
    case 'f':
      out += QLatin1Char('\f');
      break;
    case 'u': {
      const int code = hex4(text, i + 1);
      if (code < 0) {
        out += QStringLiteral("\\u");
        break;
      }
      out += QChar(char16_t(code)); // surrogate halves pair up in the QString
      i += 4;
      break;
    }
    default: // \" \\ \/ and anything unknown stand for the character itself
      out += e;
    }
  }
  return out;
}

// The service address from the settings, checked; empty when none is set.
QString serviceAddress() {
  // Reads the address fresh on each request, so a changed setting takes effect without reopening
  // the window.
  QString address = data::ReadSetting(data::cfg::GoogleTranslationAddress).trimmed();
  if (address.isEmpty())
    return address;
  // Strict mode makes the parse fail on malformed characters instead of repairing them, so isValid
  // catches them.
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    throw vcl::Exception(data::Translate(
        QStringLiteral("Çeviri servisi adresi geçersiz: yalnız kullanıcı adı ve şifre "
                       "taşımayan bir http veya https adresi girilebilir.")));
  while (address.endsWith(QLatin1Char('/')))
    address.chop(1);
  return address;
}

// Creates a child widget of owner, named for lookup by name; Qt's parent ownership deletes it with
// the owner.
template <typename T> T *named(QWidget *owner, const char *name) {
  auto *widget = new T(owner);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

} // namespace

// The table is looked up before the unreserved test, so a blank and & get their fixed escapes
// rather than the generic ones. Example: "a b&c" gives "a%20b%26c".
QString EncodeForQuery(const QString &text) {
  static const QHash<QChar, QString> table = {
      {QChar(0x0131), QStringLiteral("%C4%B1")},                                            // ı
      {QChar(0x0130), QStringLiteral("i")},                                                 // İ
      {QLatin1Char(' '), QStringLiteral("%20")}, {QChar(0x015F), QStringLiteral("%C5%9F")}, // ş
      {QChar(0x015E), QStringLiteral("%C5%9F")},                                            // Ş
      {QChar(0x00E7), QStringLiteral("%C3%A7")},                                            // ç
      {QChar(0x00C7), QStringLiteral("%C3%A7")},                                            // Ç
      {QChar(0x00FC), QStringLiteral("%C3%BC")},                                            // ü
      {QChar(0x00DC), QStringLiteral("%C3%9C")},                                            // Ü
      {QChar(0x00F6), QStringLiteral("%C3%B6")},                                            // ö
      {QChar(0x00D6), QStringLiteral("%C3%B6")},                                            // Ö
      {QChar(0x011F), QStringLiteral("%C4%9F")},                                            // ğ
      {QChar(0x011E), QStringLiteral("%C4%9F")},                                            // Ğ
      {QLatin1Char('&'), QStringLiteral("%26")},
  };
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const auto it = table.constFind(c);
    if (it != table.constEnd()) {
      out += *it;
    } else if (isUnreserved(c)) {
      out += c;
    } else {
      // A surrogate pair is one character: escape its UTF-8 bytes together.
      const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      // toPercentEncoding escapes the UTF-8 bytes of the character. Example: é gives "%C3%A9".
      out += QString::fromLatin1(QUrl::toPercentEncoding(text.mid(i, n)));
      // Skips the low surrogate already written with its high half.
      i += n - 1;
    }
  }
  return out;
}

QString DecodeEntities(const QString &text) {
  QString out = text;
  out.replace(QStringLiteral("\\u0026"), QStringLiteral("&"));
  out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  out.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  out.replace(QStringLiteral("&#34;"), QStringLiteral("\""));
  return out;
}

// Takes the first "translatedText" only. Example: {"responseData":{"translatedText":"Merhaba"},...
// gives "Merhaba".
QString ExtractTranslatedText(const QString &answer) {
  static const QString key = QStringLiteral("\"translatedText\":\"");
  const qsizetype start = answer.indexOf(key);
  if (start < 0)
    return QString();
  const qsizetype from = start + key.size();
  // A value not followed by "}," gives an empty result, even when the key is present.
  const qsizetype end = answer.indexOf(QStringLiteral("\"},"), from);
  if (end < 0)
    return QString();
  return decodeJsonEscapes(answer.mid(from, end - from));
}

// Qt::Window keeps the widget a top-level window even when a parent is given.
TFCevir::TFCevir(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FCevir"));
  setWindowTitle(QStringLiteral("Translate by Google"));

  const auto label = [this](const QString &text) { return new QLabel(text, this); };
  edtFrom = named<QLineEdit>(this, "edtFrom");
  edtFrom->setPlaceholderText(QStringLiteral("Word or Phrase"));
  edtTo = named<QLineEdit>(this, "edtTo");
  edtTo->setPlaceholderText(QStringLiteral("Translation"));
  cbFrom = named<QComboBox>(this, "cbFrom");
  cbTo = named<QComboBox>(this, "cbTo");
  btncevir = named<QPushButton>(this, "btncevir");
  btncevir->setText(QStringLiteral("Translate ->"));
  btncevir->setDefault(true);
  SpeedButton1 = named<QPushButton>(this, "SpeedButton1");
  SpeedButton1->setText(QStringLiteral("Close"));
  PB = named<QProgressBar>(this, "PB");
  PB->setRange(0, 100);
  PB->setValue(0);
  PB->setTextVisible(false);
  PGoogle = CreateGoogleMark(this);
  PGoogle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // TLANG gets no connection here; FormActivate attaches it to the set-up database before opening
  // it.
  TLANG = new TDDSet(this);
  TLANG->setObjectName(QStringLiteral("TLANG"));
  TLANG->setETableName(QStringLiteral("LANGCODE"));
  dsLang = new db::DataSource(this);
  dsLang->setObjectName(QStringLiteral("dsLang"));
  dsLang->setDataset(TLANG);

  auto *grid = new QGridLayout;
  grid->addWidget(label(QStringLiteral("Word or Phrase")), 0, 0);
  grid->addWidget(edtFrom, 0, 1, 1, 3);
  grid->addWidget(label(QStringLiteral("From")), 1, 0);
  grid->addWidget(cbFrom, 1, 1);
  grid->addWidget(label(QStringLiteral("To")), 1, 2);
  grid->addWidget(cbTo, 1, 3);
  grid->addWidget(label(QStringLiteral("Translation")), 2, 0);
  grid->addWidget(edtTo, 2, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(PGoogle);
  buttons->addStretch();
  buttons->addWidget(btncevir);
  buttons->addWidget(SpeedButton1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  layout->addWidget(PB);
  resize(460, 170);

  connect(btncevir, &QPushButton::clicked, this, vcl::guard([this] { btncevirClick(); }));
  connect(SpeedButton1, &QPushButton::clicked, this, vcl::guard([this] { SpeedButton1Click(); }));
  // Enter in the source field translates too, so typing a text and pressing Enter is enough.
  connect(edtFrom, &QLineEdit::returnPressed, this, vcl::guard([this] { btncevirClick(); }));
}

// The match is case-insensitive on the item data. Example: "en" picks an item holding "EN". A
// missing code is added with the code as both text and data.
void TFCevir::SelectLanguage(QComboBox *box, const QString &code) {
  for (int i = 0; i < box->count(); ++i)
    if (box->itemData(i).toString().compare(code, Qt::CaseInsensitive) == 0) {
      box->setCurrentIndex(i);
      return;
    }
  box->addItem(code, code);
  box->setCurrentIndex(box->count() - 1);
}

QString TFCevir::LanguageOf(const QComboBox *box) {
  return box->currentIndex() < 0 ? QString() : box->currentData().toString().trimmed();
}

// Each box keeps its current code across the refill. When TLANG is not active the box ends up
// holding only that code, re-added by SelectLanguage.
void TFCevir::fillLanguageBoxes() {
  for (QComboBox *box : {cbFrom, cbTo}) {
    const QString chosen = LanguageOf(box);
    box->clear();
    if (TLANG->active())
      for (TLANG->first(); !TLANG->eof(); TLANG->next())
        box->addItem(TLANG->fieldByName(QStringLiteral("LANGNAME"))->asString(),
                     TLANG->fieldByName(QStringLiteral("LANGCODE"))->asString());
    if (chosen.isEmpty())
      box->setCurrentIndex(-1);
    else
      SelectLanguage(box, chosen);
  }
}

void TFCevir::btncevirClick() {
  // Translated is reset first, so an early return or an exception leaves it false.
  Translated = false;
  const QString source = edtFrom->text();
  // An empty source returns without touching edtTo.
  if (source.isEmpty())
    return;
  const QString from = LanguageOf(cbFrom);
  if (from.isEmpty())
    throw vcl::Exception(data::Translate(QStringLiteral("Hangi Dilden Çevirileceğini Seçiniz!")));
  const QString to = LanguageOf(cbTo);
  if (to.isEmpty())
    throw vcl::Exception(data::Translate(QStringLiteral("Hangi Dile Çevirileceğini Seçiniz!")));

  QString translation;
  const QString address = serviceAddress();
  if (!address.isEmpty()) {
    // The codes are sent in lower case, joined by %7C, the escape of |. Example: from "TR" to "EN"
    // gives langpair=tr%7Cen.
    const QString request = address + QStringLiteral("/ajax/services/language/translate?v=1.0&q=") +
                            EncodeForQuery(source) + QStringLiteral("&langpair=") +
                            EncodeForQuery(from.toLower()) + QStringLiteral("%7C") +
                            EncodeForQuery(to.toLower());
    btncevir->setEnabled(false);
    // A 0..0 range turns the bar into a busy indicator while the request runs.
    PB->setRange(0, 0);
    net::HttpOptions options;
    options.timeoutMs = RequestTimeoutMs;
    // httpGet returns the finished answer, so the window waits here, at most RequestTimeoutMs.
    const net::HttpResult answer = net::httpGet(QUrl::fromEncoded(request.toLatin1()), options);
    PB->setRange(0, 100);
    // The bar ends full on success and empty on failure.
    PB->setValue(answer.ok ? 100 : 0);
    btncevir->setEnabled(true);
    // Entities are decoded before the value is cut out, so an encoded quote cannot end the value
    // early.
    if (answer.ok)
      translation = ExtractTranslatedText(DecodeEntities(QString::fromUtf8(answer.body)));
  }
  Translated = !translation.isEmpty();
  // Without a translation the source text is shown instead, and Translated tells the two cases
  // apart.
  edtTo->setText(Translated ? translation : source);
}

void TFCevir::FormShow() {
  PGoogle->setVisible(data::SettingOn(data::cfg::UseGoogleTranslation));
  const QString to = LanguageOf(cbTo);
  // With no target chosen, the program's own language code decides. A "ka" target gives edtTo the
  // font family from the LanguageFont setting.
  if ((to.isEmpty() ? data::LanguageCode : to).compare(QStringLiteral("ka"), Qt::CaseInsensitive) ==
      0) {
    QFont font = edtTo->font();
    font.setFamily(
        data::ReadSetting(data::cfg::LanguageFont, QStringLiteral("ka language Font Name")));
    edtTo->setFont(font);
  }
}

void TFCevir::FormActivate() {
  // The language list lives in the set-up database of the server engine;
  // without it the boxes keep the codes chosen by code.
  if (!data::SqlServerMode || !FSDM || !FSDM->DBSetup)
    return;
  // This runs on every activation, so the list is reopened and the boxes refilled each time the
  // window gains focus.
  TLANG->setConnection(FSDM->DBSetup);
  if (!TLANG->connection()->isOpen())
    TLANG->connection()->open();
  ReOpen(TLANG);
  fillLanguageBoxes();
}

void TFCevir::SpeedButton1Click() { hide(); }

void TFCevir::showEvent(QShowEvent *event) {
  // The base handler runs first, so the window is already shown when FormShow adjusts it.
  QWidget::showEvent(event);
  vcl::guarded([this] { FormShow(); });
}

bool TFCevir::event(QEvent *event) {
  if (event->type() == QEvent::WindowActivate)
    vcl::guarded([this] { FormActivate(); });
  return QWidget::event(event);
}

QLabel *CreateGoogleMark(QWidget *parent) {
  auto *mark = named<QLabel>(parent, "PGoogle");
  mark->setText(QStringLiteral("<b><font color='#4285f4'>G</font><font color='#ea4335'>o</font>"
                               "<font color='#fbbc05'>o</font><font color='#4285f4'>g</font>"
                               "<font color='#34a853'>l</font><font color='#ea4335'>e</font>"
                               "</b>"));
  return mark;
}

void RegisterWebTranslator() {
  // Makes one window on first use and reuses it after that. It is centred on the primary screen
  // and deleted when the application quits.
  data::MachineTranslator.set([](const QString &text, const QString &code) {
    if (!FCevir) {
      FCevir = new TFCevir;
      if (const QScreen *screen = QGuiApplication::primaryScreen())
        FCevir->move(screen->availableGeometry().center() - FCevir->rect().center());
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete FCevir.data(); });
    }
    TFCevir *window = FCevir;
    // Each call sets the source to "tr" and the target to the caller's code, adding either if the
    // list lacks it.
    TFCevir::SelectLanguage(window->cbFrom, QStringLiteral("tr"));
    TFCevir::SelectLanguage(window->cbTo, code.toLower());
    window->edtTo->clear();
    window->edtFrom->setText(text);
    // An empty text returns empty without showing the window or sending a request.
    if (text.isEmpty())
      return QString();
    window->show();
    bool done = false;
    vcl::guarded([&] {
      // An exception from btncevirClick leaves done false. Example: an empty code gives an empty
      // LanguageOf, btncevirClick throws, and the caller gets an empty string.
      window->btncevirClick();
      done = true;
    });
    // The text is returned only when the service answered, never the copied source.
    return done && window->Translated ? window->edtTo->text() : QString();
  });
}

} // namespace stdforms
