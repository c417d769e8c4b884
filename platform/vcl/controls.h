#pragma once
// Plain controls a stored form design may create, under the class names the
// designs use: a label, two buttons and a panel.

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace vcl {

class TcxLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ text WRITE setText)
public:
  explicit TcxLabel(QWidget *parent = nullptr) : QLabel(parent) {}
};

class TBitBtn : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ text WRITE setText)
public:
  explicit TBitBtn(QWidget *parent = nullptr) : QPushButton(parent) { setAutoDefault(false); }
};

// A flat button that does not take the focus.
class TSpeedButton : public QToolButton {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ text WRITE setText)
public:
  explicit TSpeedButton(QWidget *parent = nullptr) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
  }
};

// A raised container; its caption is drawn in the middle when it has one.
class TPanel : public QFrame {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
  explicit TPanel(QWidget *parent = nullptr);
  QString caption() const { return caption_->text(); }
  void setCaption(const QString &text) { caption_->setText(text); }

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  QLabel *caption_;
};

// Registers the classes above by name as design classes.
void registerControlClasses();

} // namespace vcl
