#pragma once
// The classic standard forms TFStdAdo and TFStdDao in full (components,
// design file, list query, filter row, sort, tabs, search, pages, rights).
// They keep the launcher's contract of their bases data::StdAdoFormBase and
// data::StdDaoFormBase and are registered as "TFStdAdo" and "TFStdDao" by
// RegisterClassicForms, which the main block calls before any form opens.
//
// Descendants reach the components through core() (or by name), call
// FormShow and FormClose as inherited, and may replace TabGChange,
// SelectRecClick and DBGDrawColumnCell (they are virtual and the base binds
// its controls to them).

#include "StdForms/classiccore.h"
#include "data/forms/stdformbase.h"

namespace stdforms {

class TFStdAdo : public data::StdAdoFormBase, public ClassicHost {
  Q_OBJECT
public:
  explicit TFStdAdo(QWidget *parent = nullptr);

  ClassicCore *core() const { return core_; }
  ClassicCore *classicCore() const override { return core_; }

  // Own virtual operations.
  void RecordNoShow() override;
  void PCChange(QObject *sender) override;
  void RefreshList() override;
  // Handlers descendants may replace.
  void TabGChange() override;
  void SelectRecClick() override;
  void DBGDrawColumnCell(grid::DBGrid *grid, int recordNumber, bool selected,
                         QColor &background) override;

  void FormCreate() override;
  void FormShow() override;
  void FormClose() override;
  void FormDeactivate();
  void AlanlariOku();
  void RecordShow();
  void BtnDetayClick(QObject *sender);
  QString ExpandCaption() const;
  void RFOlustur();
  int GetNumScrollLines() const { return ClassicCore::GetNumScrollLines(); }
  bool DBGridMouseWheel(grid::DBGrid *grid, int delta) {
    return core_->DBGridMouseWheel(grid, delta);
  }

private:
  ClassicCore *core_;
};

class TFStdDao : public data::StdDaoFormBase, public ClassicHost {
  Q_OBJECT
public:
  explicit TFStdDao(QWidget *parent = nullptr);

  ClassicCore *core() const { return core_; }
  ClassicCore *classicCore() const override { return core_; }

  void RecordNoShow() override;
  void PCChange(QObject *sender) override;
  void RefreshList() override;
  void TabGChange() override;
  void SelectRecClick() override;
  void DBGDrawColumnCell(grid::DBGrid *grid, int recordNumber, bool selected,
                         QColor &background) override;

  virtual void FormCreate();
  virtual void FormShow();
  void FormClose() override;
  void AlanlariOku();
  void RecordShow();
  void BtnDetayClick(QObject *sender);
  QString ExpandCaption() const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  ClassicCore *core_;
};

// Registers "TFStdAdo" and "TFStdDao" in vcl::ClassRegistry.
void RegisterClassicForms();

} // namespace stdforms
