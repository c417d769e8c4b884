#pragma once
// The application data module of the call path: the call tables' datasets
// and their data sources. Created after the shared module, lives for the
// whole run. Every component is a child named as its member.

#include "data/base/ddset.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace db {
class DataSource;
class Dataset;
} // namespace db

namespace calls {
class CallBatch;
}

class TFDM : public QObject {
  Q_OBJECT
public:
  // The datasets run on the shared module's main connection (FSDM->DB);
  // without a shared module they use MainConnection() when they open.
  explicit TFDM(QObject *owner = nullptr);
  ~TFDM() override;

  TDDSet *tSantral = nullptr, *tSantral2 = nullptr, *tSantarv = nullptr;
  TDDSet *tIcHat = nullptr, *tIcHat2 = nullptr;
  TDDSet *tFIsl = nullptr, *tFIsl2 = nullptr;
  TDDSet *tCIn = nullptr, *tCIn2 = nullptr, *tCIN3 = nullptr;
  TDDSet *tRehber = nullptr, *tRehberL = nullptr;
  TDDSet *tExtraTel = nullptr;
  TDDSet *qDummy = nullptr;

  db::DataSource *dsSantral = nullptr, *dsSantral2 = nullptr, *dsSantarv = nullptr;
  db::DataSource *dsIcHat = nullptr, *dsIcHat2 = nullptr;
  db::DataSource *dsFIsl = nullptr, *dsFIsl2 = nullptr;
  db::DataSource *dsCIn = nullptr, *dsCIn2 = nullptr, *dsCIN3 = nullptr;
  db::DataSource *dsRehber = nullptr, *dsExtraTel = nullptr;

  // True while the post under way (or the last one) inserts a call row.
  bool SantralInserting = false;
  // The batch of lines the call path is storing through this module, for
  // the length of the batch; null outside one. The steps the intake runs
  // through its hooks, and the after-post folio posting, take it from here.
  calls::CallBatch *Batch = nullptr;

  // A test's stand-in for the folio posting that tSantralAfterPost runs
  // after every post of tSantral (PostInsertedCallToFolio: its own checks
  // decide whether to act; SantralInserting tells an insert). Empty (the
  // default): the posting itself runs. Its exceptions leave the post.
  std::function<void(db::Dataset *dataset)> FolioPosting;

  void tSantralBeforePost(db::Dataset *dataset);
  void tSantralAfterPost(db::Dataset *dataset);
  void tSantralNewRecord(db::Dataset *dataset);
  void tRehberNewRecord(db::Dataset *dataset);
};

// The single instance; null before the main block creates it.
extern TFDM *FDM;

namespace calls {

// The Turkish titles of the extensions (ICHAT), the extra-charged numbers
// (EXTRATEL), the stays in house (CIN) and the phone book (REHBER), by
// field name: the datasets over these tables give them to their fields.
const QHash<QString, QString> &ExtensionLabels();
const QHash<QString, QString> &ExtraPhoneLabels();
const QHash<QString, QString> &StayLabels();
const QHash<QString, QString> &PhoneBookLabels();

// Removes the control characters (codes below 32 and 127) from every text
// value of the record being posted and cuts it to its field's size, so that
// a long value is stored shortened rather than refused by the engine.
void CutTextsToFieldSizes(db::Dataset *dataset);

} // namespace calls
