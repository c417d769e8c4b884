#pragma once
// A layout that places its items from left to right in their size hints and
// starts a new row when the next item would pass the right edge, so that a
// bar of buttons wider than its window wraps instead of being cut off.

#include <QLayout>
#include <QList>

namespace vcl {

class FlowLayout : public QLayout {
public:
  explicit FlowLayout(QWidget *parent = nullptr, int spacing = 6);
  ~FlowLayout() override;

  void addItem(QLayoutItem *item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect &rect) override;

private:
  // Places the items in rect (only measures when place is false); the height used.
  int arrange(const QRect &rect, bool place) const;

  QList<QLayoutItem *> items_;
};

} // namespace vcl
