// The layout tools of the classic forms' popup menu: the design file in
// the editor, saving the grids' present columns and the column chooser.

#include "StdForms/classiccore.h"
#include "StdForms/classiccore_p.h"
#include "StdForms/fkolond.h"

#include "data/base/ddset.h"
#include "data/services/config.h"
#include "data/services/passwords.h"
#include "data/services/workstation.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/prompts.h"

#include <QDialog>
#include <QListWidget>
#include <QTabWidget>

namespace stdforms {

namespace {

// Rewrites a section from a grid's columns wider than minWidth.
void saveColumns(vcl::IniFile &ini, const QString &section, grid::DBGrid *grid, int minWidth,
                 const std::function<QString(grid::DBGridColumn *)> &title) {
  // The section is erased first, so columns that were removed or narrowed to minWidth or less
  // disappear from the file. Each kept key is the field name, with the value "title,width", for
  // example "Amount,85".
  ini.EraseSection(section);
  for (int i = 0; i < grid->columnCount(); ++i) {
    grid::DBGridColumn *c = grid->column(i);
    if (c->width() > minWidth)
      ini.WriteString(section, c->fieldName(),
                      title(c) + QLatin1Char(',') + QString::number(c->width()));
  }
}

} // namespace

void ClassicCore::ListeAlanlar1Click() {
  const QString path = designPath();
  // Without a design file nothing happens. Opening the file in the editor needs the system
  // password.
  if (path.isEmpty() || !data::AskSystemPassword())
    return;
  data::EditTextFile(path);
}

void ClassicCore::ListeAlanlarnKaydet1Click() {
  const QString path = designPath();
  if (path.isEmpty())
    return;
  // The password is asked only when the LayoutSaveNeedsPassword setting is on.
  if (data::SettingOn(data::cfg::LayoutSaveNeedsPassword) && !data::AskSystemPassword())
    return;
  const bool ado = twin_ == Twin::Ado;
  vcl::IniFile ini(path);
  QWidget *page = PC->currentWidget();
  auto columnTitle = [](grid::DBGridColumn *c) { return c->shownTitle(); };
  if (page == TSG) {
    // Ado list columns store the field's display label, or the field name when the column has no
    // field; Dao stores the shown title. The list grid keeps columns wider than 10 pixels, and the
    // detail grids keep those wider than 20.
    saveColumns(ini, QStringLiteral("Alanlar"), DBG, 10, [ado](grid::DBGridColumn *c) {
      if (!ado)
        return c->shownTitle();
      db::Field *f = c->field();
      return f ? f->displayLabel() : c->fieldName();
    });
  } else if (page == TSD && TSD && DBD) {
    saveColumns(ini, QStringLiteral("Detay Alanlar"), DBD, 20,
                [ado](grid::DBGridColumn *c) { return ado ? c->fieldName() : c->shownTitle(); });
  } else if (page == TSR && TSR && RDBD && RDBD->dataSource()) {
    saveColumns(ini, QStringLiteral("Record Form Detay Alanlar"), RDBD, 20, columnTitle);
  }
  // The design is reread so the grids show what was just written.
  AlanlariOku();
  form_->repaint();
}

void ClassicCore::ApplyChosenColumns(const QStringList &chosen) {
  const QString path = designPath();
  TDDSet *list = listDataset();
  if (path.isEmpty() || !list)
    return;
  vcl::IniFile ini(path);
  const QString section = QStringLiteral("Alanlar");
  // An empty choice counts as one column, which avoids a division by zero.
  const int n = chosen.isEmpty() ? 1 : int(chosen.size());
  if (twin_ == Twin::Dao) {
    // Dao rewrites the whole section with the field name as its title and equal widths. A grid 840
    // wide with 4 chosen columns gives (840 - 40) / 4 = 200 each.
    ini.EraseSection(section);
    for (const QString &name : chosen)
      ini.WriteString(section, name,
                      name + QLatin1Char(',') + QString::number((DBG->width() - 40) / n));
    return;
  }
  // Ado deletes the keys that were not chosen but keeps the stored titles of those that were.
  for (const QString &key : ini.ReadSection(section))
    if (!chosen.contains(key, Qt::CaseInsensitive))
      ini.DeleteKey(section, key);
  // At most 20 columns are written. A chosen column past the twentieth keeps its old key, if it
  // has one, unchanged.
  const int q = std::min(n, 20);
  int sum = 0;
  for (int i = 0; i < q && i < chosen.size(); ++i) {
    const QString &name = chosen[i];
    const QString value = ini.ReadString(section, name);
    QString title;
    if (!value.isEmpty())
      title = value.section(QLatin1Char(','), 0, 0);
    else if (db::Field *f = list->findField(name))
      title = f->displayLabel();
    else
      title = name;
    // The last column takes the rest of the width. With DBG 839 wide and q = 4, the first three
    // get (839 - 39) / 4 = 200, so sum is 600, and the last gets 839 - 45 - 600 = 194.
    const int width = i < q - 1 ? (DBG->width() - 39) / q : DBG->width() - 45 - sum;
    sum += width;
    ini.WriteString(section, name, title + QLatin1Char(',') + QString::number(width));
  }
}

void ClassicCore::AlanlarListedenSe1Click() {
  const QString path = designPath();
  TDDSet *list = listDataset();
  if (path.isEmpty() || !list || !data::AskSystemPassword())
    return;
  TFKolonD dialog(form_);
  const QStringList keys = vcl::IniFile(path).ReadSection(QStringLiteral("Alanlar"));
  QStringList offered;
  // The dialog offers only fields not already in the section, compared case-insensitively. The
  // current keys fill the destination list.
  for (int i = 0; i < list->fieldCount(); ++i)
    if (!keys.contains(list->field(i)->fieldName(), Qt::CaseInsensitive))
      offered << list->field(i)->fieldName();
  dialog.setSourceItems(offered);
  dialog.DstList->addItems(keys);
  dialog.SetButtons();
  // Anything other than OK leaves the design file unchanged.
  if (vcl::execFormAsPrompt(dialog, QStringLiteral("TFKolonD")) != vcl::mrOk)
    return;
  ApplyChosenColumns(dialog.items(dialog.DstList));
  AlanlariOku();
  form_->repaint();
}

} // namespace stdforms
