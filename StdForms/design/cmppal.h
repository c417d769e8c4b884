#pragma once
// The component palette of the designer tool window: buttons that carry a
// component class (or none, the arrow that stops placing), the pages that
// hold them, and the pictures they show, each under its resource name
// ("TBEVEL", "TCOMPONENT", "EDITMODE", the tool bar's "sbtCut" ...).

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <functional>

class QTabWidget;

namespace stdforms {

class TPaletteButton : public QToolButton {
  Q_OBJECT
public:
  explicit TPaletteButton(QWidget *parent = nullptr) : QToolButton(parent) {}
  QString componentClass; // empty for the arrow button
};

// The picture of a resource name; empty when the program has none.
QPixmap DesignGlyph(const QString &resourceName);

// A 28 by 28 flat button at left, top on the sheet, pressed alone within
// the sheet. With a class: the class's picture (else "TCOMPONENT") and the
// class name without its first letter as hint. Without: "EDITMODE", pressed.
TPaletteButton *CreatePaletteButton(QWidget *sheet, const QString &className, int left,
                                    std::function<void(TPaletteButton *)> onClick, int top = 0);

// A page with the arrow button at left 0 and the k-th class button at
// (k + 1) * 28 + 4; returns the page.
QWidget *CreatePalettePage(QTabWidget *pages, const QString &caption, const QStringList &classes,
                           std::function<void(TPaletteButton *)> onClick);

} // namespace stdforms
