#pragma once
// The translation editor "Translations": the translation rows (LANGSENTD)
// of one form and one language on the set-up database, with the Turkish
// sentence, its form and component and the English translation looked up
// beside them; "Tercüme et" harvests the form the editor was opened for,
// "Data Module Tercüme Et" the data modules, and the clone action copies a
// translation to every form with the same text. TFLangSentD2 (for "ka") adds
// a plain grid over the same rows.

#include "StdForms/stddev.h"

class QCheckBox;
class QLabel;
class QTableView;

namespace db {
class DatasetModel;
}

namespace stdforms {

class TFLangSentD : public TFStdDev {
  Q_OBJECT
public:
  explicit TFLangSentD(QWidget *parent = nullptr);

  TDDSet *tLangSent = nullptr;     // all of LANGSENT
  TDDSet *tLangSentD_En = nullptr; // LANGSENTD in English
  QCheckBox *CBG = nullptr;        // "Google Translation Aktif"
  QLabel *PGoogle = nullptr;
  QAction *evrimYap1 = nullptr;              // "Tercüme et"
  QAction *DMveSDMninevriminiYap1 = nullptr; // "Data Module Tercüme Et"

  void FormShow() override;
  void evrimYap1Click();
  void DMveSDMninevriminiYap1Click();
  void ACogaltExecute();
  void CBGClick();
  void PGoogleClick();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void requireForeignLanguage() const;
  void reopenLists();
};

class TFLangSentD2 : public TFLangSentD {
  Q_OBJECT
public:
  explicit TFLangSentD2(QWidget *parent = nullptr);

  QTableView *DBGEng = nullptr;
  void FormShow() override;

private:
  db::DatasetModel *engModel_ = nullptr;
};

// Registers "TFLangSentD" and "TFLangSentD2".
void RegisterTranslationEditors();

} // namespace stdforms
