#pragma once
// The web translation window "Translate by Google": one text from one
// language into another, asked of an outside service with a plain GET and
// cut out of its JSON answer. The translation routines drive it while
// machine translation is on ("Sistem" / "Use Google Translation"); users can
// also type into it.
//
// The service's scheme and host come from "Sistem" / "Google Translation
// Address" (empty: no request is sent). Only http and https are asked, and
// an address holding a user name or password is refused. A failed request
// is not reported: the window shows the source text as the translation, and
// the machine translation gives nothing, so no Turkish text is stored as a
// translation.

#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TDDSet;
namespace db {
class DataSource;
}

namespace stdforms {

// The request's text: Turkish letters as their UTF-8 escapes (capitals as
// the small letters, İ as i, Ü as itself), a blank as %20, & as %26, the
// unreserved characters as they are and every other character escaped.
QString EncodeForQuery(const QString &text);
// The HTML entities and the JSON & escape the service puts into its answer.
QString DecodeEntities(const QString &text);
// The value of "translatedText" up to the next "}, with its JSON escapes
// decoded; empty when the answer holds no such value.
QString ExtractTranslatedText(const QString &answer);

class TFCevir : public QWidget {
  Q_OBJECT
public:
  explicit TFCevir(QWidget *parent = nullptr);

  QLineEdit *edtFrom = nullptr; // "Word or Phrase"
  QLineEdit *edtTo = nullptr;   // "Translation"
  QComboBox *cbFrom = nullptr;  // "From": LANGNAME shown, LANGCODE kept
  QComboBox *cbTo = nullptr;    // "To"
  QPushButton *btncevir = nullptr;
  QPushButton *SpeedButton1 = nullptr; // "Close"
  QProgressBar *PB = nullptr;
  QLabel *PGoogle = nullptr;
  TDDSet *TLANG = nullptr; // LANGCODE on the set-up database
  db::DataSource *dsLang = nullptr;

  // Translates edtFrom from cbFrom's language into cbTo's, into edtTo.
  void btncevirClick();
  void FormShow();
  void FormActivate();
  void SpeedButton1Click();

  // Chooses a language by its code (any case); a code the list lacks is
  // added, so the window also works without the set-up database.
  static void SelectLanguage(QComboBox *box, const QString &code);
  // The code chosen in a language box, empty when none.
  static QString LanguageOf(const QComboBox *box);
  // True when the last btncevirClick got a translation from the service.
  bool Translated = false;
  // How long a request may wait for the service.
  int RequestTimeoutMs = 15000;

protected:
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *event) override;

private:
  void fillLanguageBoxes();
};

inline QPointer<TFCevir> FCevir;

// The picture PGoogle of the translation windows: the service's name in its
// colours, named "PGoogle".
QLabel *CreateGoogleMark(QWidget *parent);

// Installs the window as the program's machine translator.
void RegisterWebTranslator();

} // namespace stdforms
