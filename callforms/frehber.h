#pragma once
// The phone book (REHBER): a classic TFStdDao over its own tRehber, with a
// record page of the person, the work address ("İş Adresi") and the home
// address ("Ev Adresi"). A new row is numbered as the call data module
// numbers its phone book: COUNTER := MAX(COUNTER) + 1, 0 in an empty table.

#include "StdForms/classicforms.h"

class TDDSet;

namespace db {
class DataSource;
}

namespace callforms {

class TFRehber : public stdforms::TFStdDao {
  Q_OBJECT
public:
  explicit TFRehber(QWidget *parent = nullptr);

  TDDSet *tRehber = nullptr;
  db::DataSource *dsRehber = nullptr;

  // The list grid shows dsRehber, then the inherited show.
  void FormShow() override;

private:
  void buildRecordPage();
};

} // namespace callforms
