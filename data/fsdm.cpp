#include "data/fsdm.h"

#include <QTimer>

TFSDM *FSDM = nullptr;

namespace {

template <typename T> T *makeComponent(QObject *owner, const char *name) {
  auto *component = new T(owner);
  component->setObjectName(QString::fromLatin1(name));
  return component;
}

} // namespace

TFSDM::TFSDM(QObject *owner) : QObject(owner) {
  setObjectName(QStringLiteral("FSDM"));
  if (!FSDM)
    FSDM = this;

  DB = makeComponent<TKorvaneDB>(this, "DB");
  DB->setConnectTimeout(45);
  DB->setCommandTimeout(90);
  DBSetup = makeComponent<TKorvaneDB>(this, "DBSetup");
  DBSetup->setConnectTimeout(45);
  DBEnt = makeComponent<TKorvaneDB>(this, "DBEnt");
  ADOdb = makeComponent<TKorvaneDB>(this, "ADOdb");
  qSec = makeComponent<TDDSet>(this, "qSec");
  qSec->setConnection(ADOdb);

  TDDSet **onDB[] = {&q,           &q2,      &q3,     &q4,      &qL,      &qRapor, &qRapor2,
                     &qRaporTarih, &qConfig, &qCount, &qDummy,  &tUser,   &tUserD, &tLog,
                     &tSube,       &tPtarih, &tDoviz, &tDovizD, &tKurGir, &tMesaj, &tRehber};
  const char *names[] = {"q",       "q2",          "q3",      "q4",      "qL",     "qRapor",
                         "qRapor2", "qRaporTarih", "qConfig", "qCount",  "qDummy", "tUser",
                         "tUserD",  "tLog",        "tSube",   "tPtarih", "tDoviz", "tDovizD",
                         "tKurGir", "tMesaj",      "tRehber"};
  static_assert(std::size(onDB) == std::size(names));
  for (std::size_t i = 0; i < std::size(onDB); ++i) {
    *onDB[i] = makeComponent<TDDSet>(this, names[i]);
    (*onDB[i])->setConnection(DB);
  }
  tLangCode = makeComponent<TDDSet>(this, "tLangCode");
  tLangCode->setConnection(DBSetup);

  HintTimer = makeComponent<QTimer>(this, "HintTimer");
  HintTimer->setInterval(2000);
}

TFSDM::~TFSDM() {
  if (FSDM == this)
    FSDM = nullptr;
}
