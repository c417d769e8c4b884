#pragma once
// The shared data module: created before any form, lives for the whole run.
// It owns the connections, the shared datasets the service routines run
// their SQL on, and the fields of the signed-in user. Every component is a
// child whose objectName is its name, so forms and scripts find it by name.

#include "data/ddset.h"
#include "data/korvanedb.h"

#include <QObject>
#include <QString>

class QTimer;

namespace db {
class DataSource;
}

class TFSDM : public QObject {
  Q_OBJECT
public:
  explicit TFSDM(QObject *owner = nullptr);
  ~TFSDM() override;

  // Connections.
  TKorvaneDB *DB = nullptr;      // the company database
  TKorvaneDB *DBSetup = nullptr; // the set-up database (server engine only)
  TKorvaneDB *DBEnt = nullptr;   // another module's database of the user's branch
  TKorvaneDB *ADOdb = nullptr;   // server connection for database creation
  TDDSet *qSec = nullptr;        // forward-only query on ADOdb

  // Work datasets on DB.
  TDDSet *q = nullptr, *q2 = nullptr, *q3 = nullptr, *q4 = nullptr, *qL = nullptr;
  TDDSet *qRapor = nullptr, *qRapor2 = nullptr, *qRaporTarih = nullptr;
  TDDSet *qConfig = nullptr, *qCount = nullptr, *qDummy = nullptr;

  // Table datasets.
  TDDSet *tUser = nullptr, *tUserD = nullptr, *tLog = nullptr, *tSube = nullptr;
  TDDSet *tPtarih = nullptr, *tLangCode = nullptr, *tDoviz = nullptr, *tDovizD = nullptr;
  TDDSet *tKurGir = nullptr, *tMesaj = nullptr, *tRehber = nullptr;

  QTimer *HintTimer = nullptr;

  // The signed-in user.
  QString UserCode;
  QString UserGroup; // key of every rights check; the user code without a group
  QString UserName;
  QString UserPassword;

  // The framework's start-up (settings, connection parameters, schema steps,
  // program date, program-wide values).
  void DataModuleCreate();
  void DataModuleDestroy();
};

// The single instance; null before the main block creates it.
extern TFSDM *FSDM;
