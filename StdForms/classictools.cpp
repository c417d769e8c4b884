// The small tools of the classic forms' header and popup menu: the list's
// SQL, record history, rights, help, language notes, the active parameters,
// the phone book and the calculator.

#include "StdForms/classiccore.h"
#include "StdForms/classiccore_p.h"

#include "data/base/ddset.h"
#include "data/forms/fhelp.h"
#include "data/forms/formml.h"
#include "data/forms/launcher.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/component.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/prompts.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stdforms {

namespace {

// Opens a form of a class that may not be built into this program; the
// launcher names a class it does not know.
int openNamed(const char *className, int mode, bool modal, const QString &filter = {}) {
  // The form reference is a local QPointer dropped on return, so no handle to the opened form
  // outlives the call; the launcher's result is returned unchanged.
  QPointer<QWidget> ref;
  return data::OpenForm(data::FormClass::named(QString::fromLatin1(className)), ref, mode, modal,
                        filter);
}

// Like openNamed but through ShowFormChecked with 0, and with no mode, modality or filter.
int showNamed(const char *className) {
  QPointer<QWidget> ref;
  return data::ShowFormChecked(data::FormClass::named(QString::fromLatin1(className)), ref, 0);
}

} // namespace

// Each popup action is found by object name; one missing from PupM gets no handler and no error.
// Every handler is wrapped in vcl::guard before it is connected.
void ClassicCore::connectToolHandlers() {
  auto action = [this](const char *name, auto fn) {
    if (QAction *a = PupM->findChild<QAction *>(QString::fromLatin1(name)))
      connect(a, &QAction::triggered, this, vcl::guard(fn));
  };
  action("KaytTarihesiLog1", [this] { KaytTarihesiLog1Click(); });
  action("YetkiTanmlar1", [this] { YetkiTanmlar1Click(); });
  action("LanguageDesign1", [this] { LanguageDesign1Click(); });
  action("AktifParametreler1", [this] { AktifParametreler1Click(); });
  // Both phone book entries reach the same handler, called with no argument.
  action("elefonRehberi1", [this] { TelefonRehberiClick(); });
  action("AdresveTelRehberi1", [this] { TelefonRehberiClick(); });
  action("HesapMakinesi1", [this] { HesapMakinesi1Click(); });
  action("HepsiniSe1", [this] { HepsiniSe1Click(); });
  action("RaporFormat1", [this] { RaporFormat1Click(); });
  action("YazdrFormat1", [this] { YazdrFormat1Click(); });
  action("DetayRaporFormu1", [this] { DetayRaporFormu1Click(); });
  action("DetayYazdrFormu1", [this] { DetayYazdrFormu1Click(); });
  action("ListektsnOtomaikDizaynEt1", [this] { ListektsnOtomaikDizaynEt1Click(); });
  action("RaporTasarm1", [this] { RaporTasarm1Click(); });
  action("ListeyiYazdr1", [this] { ListeyiYazdr1Click(); });
  action("ListeAlanlar1", [this] { ListeAlanlar1Click(); });
  action("ListeAlanlarnKaydet1", [this] { ListeAlanlarnKaydet1Click(); });
  action("AlanlarListedenSe1", [this] { AlanlarListedenSe1Click(); });
  // Shortcuts go on only to actions found in PupM, after the handlers are connected.
  if (QAction *a = PupM->findChild<QAction *>(QStringLiteral("AdresveTelRehberi1")))
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
  if (QAction *a = PupM->findChild<QAction *>(QStringLiteral("HesapMakinesi1")))
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
  // The filter sends these images' events to this object's eventFilter; a null image is skipped.
  for (QWidget *w : {static_cast<QWidget *>(LOGO), static_cast<QWidget *>(LogImage),
                     static_cast<QWidget *>(GuvenlikImage), static_cast<QWidget *>(RapImg)})
    if (w)
      w->installEventFilter(this);
  connect(SBHelp, &QToolButton::clicked, this, vcl::guard([this] { SBHelpClick(); }));
  // sblOG and btncevir are tested for null, while SBHelp is connected without a test.
  if (sblOG)
    connect(sblOG, &QToolButton::clicked, this, vcl::guard([this] { KaytTarihesiLog1Click(); }));
  if (btncevir)
    connect(btncevir, &QPushButton::clicked, this, vcl::guard([this] { BtncevirClick(); }));
}

// A click on one of the header images.
bool ClassicCore::headerClick(QObject *watched) {
  // Images are matched by identity first; only a QLabel whose parent is named SCBContent falls
  // through to renaming.
  if (watched == LOGO)
    LOGOClick();
  else if (watched == LogImage)
    KaytTarihesiLog1Click();
  else if (watched == GuvenlikImage)
    YetkiTanmlar1Click();
  else if (watched == RapImg)
    RaporTasarm1Click();
  else if (watched->parent() && watched->parent()->objectName() == QLatin1String("SCBContent") &&
           qobject_cast<QLabel *>(watched))
    LClickEvent(static_cast<QLabel *>(watched));
  else
    return false;
  // True tells the caller the click was handled; false leaves the event to go on.
  return true;
}

void ClassicCore::LOGOClick() {
  TDDSet *list = listDataset();
  QString text = list ? list->commandText() : QString();
  // Only the Ado twin appends a line with the detail dataset's open state and its SQL; with no DBD
  // or no data source the line still shows the closed state and an empty SQL.
  if (twin_ == Twin::Ado) {
    db::Dataset *detail = DBD && DBD->dataSource() ? DBD->dataset() : nullptr;
    text += QLatin1Char('\n') +
            (detail && detail->active() ? u("Detay : (Acık) ") : u("Detay : (Kapalı) ")) +
            (detail ? detail->commandText() : QString());
  }
  data::ShowInfo(text);
}

void ClassicCore::KaytTarihesiLog1Click() {
  // In the Dao twin the form named FLog does not open a log of itself.
  if (twin_ == Twin::Dao && form_->objectName() == QLatin1String("FLog"))
    return;
  TDDSet *list = listDataset();
  if (!list)
    return;
  // The key is the first field of the current record; an inactive or empty dataset, or one with no
  // fields, gives an empty key that is still quoted into the filter.
  const QString key = list->active() && !list->isEmpty() && list->fieldCount() > 0
                          ? list->field(0)->asString()
                          : QString();
  const QString filter = QStringLiteral("KAYITNO=") + data::QuoteSql(key) +
                         QStringLiteral(" AND TABLOADI=") + data::QuoteSql(list->TableNameFind());
  // The destructor clears tLog's filter when the method returns or unwinds after openNamed, and
  // only in the Dao twin.
  struct ClearLogFilter {
    bool dao;
    ~ClearLogFilter() {
      if (dao && FSDM && FSDM->tLog)
        FSDM->tLog->setEFilter(QString());
    }
  } clear{twin_ == Twin::Dao};
  openNamed("TFLog", 0, true, filter);
}

void ClassicCore::YetkiTanmlar1Click() {
  // A refused or cancelled password ends here, before the caption is stored.
  if (!data::AskSystemPassword())
    return;
  const QString caption = form_->windowTitle();
  // The caption is stored globally before the form opens; the filter takes rows for the caption
  // itself and for the caption plus " Menu", each quoted by QuoteSql.
  data::RightsFormCaption = caption;
  openNamed("TFYetkiT", 0, true,
            QStringLiteral("(FORM=") + data::QuoteSql(caption) + QStringLiteral(" OR FORM=") +
                data::QuoteSql(caption + QStringLiteral(" Menu")) + QLatin1Char(')'));
}

void ClassicCore::SBHelpClick() { data::ShowHelpFor(form_->objectName(), form_); }

void ClassicCore::LanguageDesign1Click() { data::EditFormLanguageNotes(form_->objectName()); }

// The first row always holds the design path, even when empty; an empty path skips the ini file,
// leaving two rows. Each ini value becomes one row named like "Grid / Width" for section Grid and
// key Width. The list's SQL always comes last.
QList<QPair<QString, QString>> ClassicCore::ActiveParameters() {
  QList<QPair<QString, QString>> rows;
  const QString path = designPath();
  rows.append({u("Tasarım Dosyası"), path});
  if (!path.isEmpty()) {
    vcl::IniFile ini(path);
    for (const QString &section : ini.ReadSections())
      for (const QString &key : ini.ReadSection(section))
        rows.append({section + QStringLiteral(" / ") + key, ini.ReadString(section, key)});
  }
  TDDSet *list = listDataset();
  rows.append({QStringLiteral("SQL"), list ? list->commandText() : QString()});
  return rows;
}

void ClassicCore::AktifParametreler1Click() {
  if (!data::AskSystemPassword())
    return;
  // The dialog lives on the stack, owns the layout and tree, and frees them when exec returns and
  // the method ends.
  QDialog window(form_);
  window.setObjectName(QStringLiteral("FAktifParametre"));
  window.setWindowTitle(u("Aktif Parametre Listesi"));
  auto *layout = new QVBoxLayout(&window);
  auto *tree = new QTreeWidget(&window);
  tree->setObjectName(QStringLiteral("LV"));
  tree->setRootIsDecorated(false);
  tree->setHeaderLabels({u("Parametre"), u("Değer")});
  for (const auto &row : ActiveParameters())
    tree->addTopLevelItem(new QTreeWidgetItem({row.first, row.second}));
  tree->header()->resizeSection(0, 320);
  layout->addWidget(tree);
  window.resize(720, 420);
  window.exec();
}

// daoKey picks a modal open through openNamed; otherwise the form is shown through showNamed.
void ClassicCore::TelefonRehberiClick(bool daoKey) {
  if (daoKey)
    openNamed("TFRehber", 0, true);
  else
    showNamed("TFRehber");
}

void ClassicCore::HesapMakinesi1Click() { data::RunCalculator(); }

void ClassicCore::LClickEvent(QLabel *label) {
  QString text = label->text();
  // The new text is set only when the prompt is confirmed and the text differs; an empty confirmed
  // text is set too.
  if (vcl::inputQuery(data::Translate(u("Label Adı")), data::Translate(u("Adını Giriniz")), text) &&
      text != label->text())
    label->setText(text);
}

void ClassicCore::BtncevirClick() { showNamed("TFYTLCevir"); }

void ClassicCore::Manual1Click() { openNamed("TFManual", 0, true); }

} // namespace stdforms
