#pragma once
// A dataset saved in ADO's XML persistence format (a rowset schema followed
// by one z:row element per record; a NULL value is an absent attribute).

#include <QString>

namespace db {

class Dataset;

// Writes every row of the open dataset to fileName, replacing the file. The
// current record stays current. Throws DatasetError when the dataset is
// closed or the file cannot be written.
void SaveAdoXml(Dataset &dataset, const QString &fileName);

} // namespace db
