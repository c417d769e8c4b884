/*
 * Builds the shared database and forms the classic form tests run against. Env opens a database of
 * the current engine, adds a status bar, and creates and fills KLASIK and KLASIKL. It also writes
 * design files under Tnm and returns forms of either twin. Both twin classes give KLASIK the same
 * field list through addFixtureFields, so a test written once can run on either form. A test
 * writes its design file first and only then creates and shows the form, because the form reads
 * that file when it is shown. Env's destructor deletes any form a failed check left open.
 */
#pragma once
// The fixture of the classic form tests: a company database of one engine
// with the tables KLASIK and KLASIKL, a form of each twin over KLASIK
// (fields as a descendant declares them, a lookup and a calculated field)
// and the design files in Tnm.

#include "StdForms/classicforms.h"
#include "calls/fdm.h"
#include "data/base/ddset.h"
#include "data/base/globals.h"
#include "data/forms/launcher.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/messages.h"
#include "data/services/sqlfunctions.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/grid/dbgrid.h"
#include "platform/vcl/component.h"
#include "platform/vcl/formatsettings.h"
#include "platform/vcl/inifile.h"
#include "platform/vcl/modalresult.h"
#include "platform/vcl/scriptedresponder.h"
#include "tests/support/formsenv.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using stdforms::ClassicCore;
using testsupport::CompanyDb;
using testsupport::currentEngine;

namespace {

// The fixture table's fields as a descendant declares them: the data
// columns, a lookup of KOD in KLASIKL and a calculated field.
inline void addFixtureFields(TDDSet *list, TDDSet *lookup) {
  using db::FieldType;
  // Only ID is marked required, and firstShowWritesTheFileSecondReadsIt expects exactly this one
  // field under "Zorunlu Alanlar" in the written design file.
  list->addField(QStringLiteral("ID"), FieldType::Integer)->setRequired(true);
  list->addField(QStringLiteral("SAYI"), FieldType::Integer);
  list->addField(QStringLiteral("TUTAR"), FieldType::Float);
  list->addField(QStringLiteral("TARIH"), FieldType::DateTime);
  list->addField(QStringLiteral("ADI"), FieldType::String, 40);
  list->addField(QStringLiteral("AKTIF"), FieldType::Boolean);
  list->addField(QStringLiteral("KOD"), FieldType::String, 10);
  list->addField(QStringLiteral("MADI1"), FieldType::String, 30);
  list->addField(QStringLiteral("MADI2"), FieldType::String, 30);
  // KODADI holds no column of its own. For each row it takes the row's KOD, finds that KOD in
  // KLASIKL and shows that row's ACIKLAMA. For example, KOD 'A' shows 'Bir'.
  db::Field *name =
      list->addField(QStringLiteral("KODADI"), FieldType::String, 40, db::FieldKind::Lookup);
  name->setLookupDataset(lookup);
  name->setKeyFields(QStringLiteral("KOD"));
  name->setLookupKeyFields(QStringLiteral("KOD"));
  name->setLookupResultField(QStringLiteral("ACIKLAMA"));
  list->addField(QStringLiteral("CIFT"), FieldType::Integer, 0, db::FieldKind::Calculated);
  // CIFT is filled on each calcFields signal as twice SAYI, so the row with SAYI 7 shows 14. The
  // filter-row test expects this column's edit to be disabled.
  QObject::connect(list, &db::Dataset::calcFields, list, [](db::Dataset *ds) {
    ds->fieldByName(QStringLiteral("CIFT"))
        ->setValue(ds->fieldByName(QStringLiteral("SAYI"))->asInteger() * 2);
  });
}

// The lookup dataset is owned by the form it is created for, so deleting the form also deletes it.
inline TDDSet *fixtureLookup(QObject *owner) {
  auto *lookup = new TDDSet(owner);
  lookup->setObjectName(QStringLiteral("tKlasikL"));
  lookup->setETableName(QStringLiteral("KLASIKL"));
  return lookup;
}

} // namespace

// A classic form of each twin over KLASIK.
class TFKlasikAdo : public stdforms::TFStdAdo {
  Q_OBJECT
public:
  // The Ado twin sets up the inherited tDBG dataset itself instead of creating a list of its own.
  explicit TFKlasikAdo(QWidget *parent = nullptr) : TFStdAdo(parent) {
    setObjectName(QStringLiteral("FKlasikAdo"));
    setWindowTitle(QStringLiteral("Klasik Liste"));
    lookup = fixtureLookup(this);
    tDBG->setETableName(QStringLiteral("KLASIK"));
    tDBG->setEOrder(QStringLiteral("ID"));
    addFixtureFields(tDBG, lookup);
  }
  // Kept so tests can reach the lookup dataset directly, for example to open it before the form is
  // shown.
  TDDSet *lookup;
  // Counts how many more RefreshList calls should throw. droppedConnectionReconnects sets it to 1
  // to make the first list load fail like a dropped connection.
  int connectionFailures = 0;
  // While the count is positive, each call uses up one failure and throws before the base refresh
  // runs. After the count reaches zero, calls pass straight through to TFStdAdo.
  void RefreshList() override {
    if (connectionFailures > 0) {
      --connectionFailures;
      throw vcl::Exception(QStringLiteral("Bağlantı koptu"));
    }
    TFStdAdo::RefreshList();
  }
};

class TFKlasikDao : public stdforms::TFStdDao {
  Q_OBJECT
public:
  // The Dao twin creates and owns its list and data source and attaches them to the core's grid,
  // which the Ado twin gets from its base class as tDBG.
  explicit TFKlasikDao(QWidget *parent = nullptr) : TFStdDao(parent) {
    setObjectName(QStringLiteral("FKlasikDao"));
    setWindowTitle(QStringLiteral("Klasik Liste"));
    lookup = fixtureLookup(this);
    list = new TDDSet(this);
    list->setObjectName(QStringLiteral("tKlasik"));
    list->setETableName(QStringLiteral("KLASIK"));
    list->setEOrder(QStringLiteral("ID"));
    addFixtureFields(list, lookup);
    // The data source must be set on DBG before the form is shown, or the grid would have no
    // dataset to build its columns from.
    source = new db::DataSource(list, this);
    core()->DBG->setDataSource(source);
  }
  TDDSet *lookup;
  TDDSet *list;
  db::DataSource *source;
};

namespace {

// Gives the order of the [Alanlar] lines that design writes. The two computed fields come right
// after KOD, so their columns sit between KOD and MADI1 instead of at the end of the field list.
const char *const fixtureColumns[] = {"ID",  "SAYI",   "TUTAR", "TARIH", "ADI",  "AKTIF",
                                      "KOD", "KODADI", "CIFT",  "MADI1", "MADI2"};

struct Env : testsupport::FormsEnv {
  // Every test starts with a list limit of 1000 rows, so the expected SELECT texts begin with
  // "SELECT TOP 1000" unless a filter or tab removes the limit.
  Env() : FormsEnv(currentEngine()) {
    data::ListRowLimit = QStringLiteral("1000");
    data::FormNameMode = false;
  }
  // Forms a failed check left behind go first, with their menus.
  ~Env() {
    // Forms with a direct ClassicCore child are collected into QPointers before any is deleted.
    // Deleting one form can delete another, and the pointer then turns null, so the loop never
    // deletes a form twice.
    QList<QPointer<QWidget>> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w->findChild<ClassicCore *>(QString(), Qt::FindDirectChildrenOnly))
        forms << w;
    for (const QPointer<QWidget> &form : forms)
      delete form.data();
  }

  bool open() {
    if (!FormsEnv::open())
      return false;
    // Status panel 0 is where the forms post the SQL they ran and their messages, and Env::status
    // reads it back from here.
    auto *bar = new QStatusBar(main.get());
    bar->setObjectName(QStringLiteral("SB"));
    data::AddStatusPanel(bar, 400);
    main->setStatusBar(bar);
    exec(QStringLiteral("CREATE TABLE KLASIK (ID INT NOT NULL PRIMARY KEY, SAYI INT, TUTAR FLOAT, "
                        "TARIH DATETIME, ADI NVARCHAR(40), AKTIF BIT, KOD NVARCHAR(10), "
                        "MADI1 NVARCHAR(30), MADI2 NVARCHAR(30))"));
    exec(QStringLiteral("CREATE TABLE KLASIKL (KOD NVARCHAR(10) NOT NULL PRIMARY KEY, "
                        "ACIKLAMA NVARCHAR(40))"));
    struct Row {
      int id, sayi;
      double tutar;
      QDateTime tarih;
      const char *adi;
      int aktif;
      const char *kod, *madi1, *madi2;
    };
    // Row 3 is dated on day zero, 30.12.1899, so an entry of a time alone matches it. Its MADI2 is
    // NULL. Rows 1 and 4 share the date 15.03.2024 but have different times, so a filter on the
    // whole value and a filter on the date part give different results.
    const Row rows[] = {
        {1, 1, 1.5, QDateTime(QDate(2024, 3, 15), QTime(10, 45)), "abcde", 1, "A", "Ali Veli",
         "Ayşe"},
        {2, 5, 5.0, QDateTime(QDate(2024, 3, 16), QTime(0, 0)), "ANKARA", 0, "B", "Mehmet",
         "Ali Can"},
        {3, 7, 7.25, QDateTime(QDate(1899, 12, 30), QTime(12, 30)), "Abc", 1, "A", "Zeynep",
         nullptr},
        {4, 2, 2.0, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), "xyz", 0, "C", "Can", "Deniz"},
        {5, 9, 9.5, QDateTime(QDate(2024, 3, 17), QTime(8, 0)), "izmir", 1, "B", "Ece", "Ali"},
    };
    // Bound parameters carry the Turkish text and the date-times unchanged. A null madi2 becomes a
    // QVariant that holds no value, which is stored as SQL NULL.
    for (const Row &r : rows)
      fsdm->DB->exec(QStringLiteral("INSERT INTO KLASIK (ID,SAYI,TUTAR,TARIH,ADI,AKTIF,KOD,MADI1,"
                                    "MADI2) VALUES (?,?,?,?,?,?,?,?,?)"),
                     {r.id, r.sayi, r.tutar, r.tarih, QString::fromUtf8(r.adi), r.aktif,
                      QString::fromUtf8(r.kod), QString::fromUtf8(r.madi1),
                      r.madi2 ? QVariant(QString::fromUtf8(r.madi2)) : QVariant()});
    exec(QStringLiteral("INSERT INTO KLASIKL (KOD,ACIKLAMA) VALUES ('A','Bir')"));
    exec(QStringLiteral("INSERT INTO KLASIKL (KOD,ACIKLAMA) VALUES ('B','Iki')"));
    exec(QStringLiteral("INSERT INTO KLASIKL (KOD,ACIKLAMA) VALUES ('C','Uc')"));
    return true;
  }

  // Design files live under Tnm in the environment's folder and are named after the form's design
  // name plus ".tnm".
  QString tnm(const QString &name) const {
    return folder.filePath(QStringLiteral("Tnm/") + name + QStringLiteral(".tnm"));
  }
  // A design file listing every fixture column, with extra lines.
  void design(const QString &name, const QString &extra = {}) {
    QDir().mkpath(folder.filePath(QStringLiteral("Tnm")));
    QFile file(tnm(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The fixture's columns unless the extra lines give their own.
    QString text;
    // Extra text that starts with its own [Alanlar] section replaces the default column list.
    // Otherwise every fixture column is written with its own name as title and a width of 60, and
    // the extra text is added after it.
    if (!extra.startsWith(QLatin1String("[Alanlar]"))) {
      text = QStringLiteral("[Alanlar]\n");
      for (const char *c : fixtureColumns)
        text += QString::fromLatin1(c) + QStringLiteral("=") + QString::fromLatin1(c) +
                QStringLiteral(",60\n");
    }
    text += extra;
    file.write(text.toUtf8());
  }
  // A fixture form of one twin over its design file.
  QWidget *twin(bool ado, const QString &extra = {}) {
    design(ado ? QStringLiteral("FKlasikA") : QStringLiteral("FKlasikD"), extra);
    // The design names FKlasikA and FKlasikD are the first eight characters of the twins' object
    // names, so each new form finds the file just written.
    return ado ? static_cast<QWidget *>(new TFKlasikAdo) : new TFKlasikDao;
  }
  QString status() const {
    // Returns an empty string when the status bar or panel 0 is missing, so tests can compare
    // against it without checking for null first.
    auto *panel = data::StatusPanel(main->findChild<QStatusBar *>(QStringLiteral("SB")), 0);
    return panel ? panel->text() : QString();
  }
};

// The Ado design file turns the date filter on with a time of day, so that
// the date filter compares by the date part.
const QString adoDateFilter =
    QStringLiteral("[Genel]\nTarih Filitresi Aktif=1\nTablodaki Tarih Alaninin Adi=TARIH\n"
                   "Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor=1\n");

// Sets one filter-row entry (the others emptied) and refreshes the list.
inline void filterBy(ClassicCore *core, const QString &field, const QString &text) {
  // Every direct child edit of PFilter is cleared first, so no entry left over from an earlier
  // step gets into the next WHERE. This function does not refresh the list; callers call
  // RefreshList or press Enter.
  for (QLineEdit *e :
       core->PFilter->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
    e->clear();
  if (!field.isEmpty()) {
    QLineEdit *edit = core->filterEdit(field);
    // A failed QVERIFY2 here only returns from this helper. Callers must check
    // QTest::currentTestFailed themselves, as selectText does.
    QVERIFY2(edit, qPrintable(field));
    edit->setText(text);
  }
}

inline TDDSet *listOf(QWidget *form) { return data::ListDataSetOf(form); }

// Searches all descendants and returns the first ClassicCore found, or null if there is none.
inline ClassicCore *coreOf(QWidget *form) { return form->findChild<ClassicCore *>(); }

// Returns null for a widget that is not a ClassicHost, so only the twin forms can be passed in.
inline stdforms::ClassicHost *hostOf(QWidget *form) {
  return dynamic_cast<stdforms::ClassicHost *>(form);
}

} // namespace
