#pragma once
// The balloon hint: one hint at a time, hidden by its timer "HintTimer".

#include <QObject>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class QTimer;

namespace data {

enum class BalloonIcon { Information, Warning, Error, Question, Custom };

// "Bilgi", "Uyarı", "Hata", "Soru"; any other text gives the custom icon.
BalloonIcon BalloonIconForKind(const QString &kind);

class BalloonHint : public QObject {
  Q_OBJECT
public:
  // The program's hint, owned by the application object.
  static BalloonHint *instance();
  ~BalloonHint() override;

  // Shows text at screen position x, y (-1: the main window's width - 220,
  // height - 100) with the title as caption, lines at most maxWidth wide, and
  // (re)starts HintTimer for seconds.
  void show(int x, int y, const QString &title, const QString &text, const QString &kind,
            int seconds, int maxWidth);

  QTimer *HintTimer = nullptr;
  // The hint window (nullptr before the first hint).
  QFrame *window() const { return window_; }
  QString title() const;
  QString text() const;
  BalloonIcon icon() const { return icon_; }

public slots:
  // Hides the hint and stops the timer.
  void HintTimerTimer();

private:
  explicit BalloonHint(QObject *parent);
  void build();

  QPointer<QFrame> window_;
  QLabel *iconLabel_ = nullptr;
  QLabel *titleLabel_ = nullptr;
  QLabel *textLabel_ = nullptr;
  BalloonIcon icon_ = BalloonIcon::Custom;
};

void ShowBalloonHint(int x, int y, const QString &title, const QString &text, const QString &kind,
                     int seconds, int maxWidth);

} // namespace data
