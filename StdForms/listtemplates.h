#pragma once
// The text print templates of the standard forms (folder Tsr): their
// names, the default record template, opening a template in the editor and
// the list print. Shared by the classic forms and TFStdDev.

#include <QString>

#include <functional>

namespace db {
class Dataset;
}

namespace stdforms {

// "FGorusme" gives "FGorusme.Lst", "DFGorusm.Lst" and "DFGorusm.Rpf".
QString ListTemplateName(const QString &formName);
QString RecordTemplateName(const QString &formName, bool upperExtension = false);
QString DetailListTemplateName(const QString &formName);
QString DetailRecordTemplateName(const QString &formName);

// Tsr/<first 8 characters of name>.Rpf with one line per field ("NAME",
// blanks to 20 characters, " : [NAME]") when it cannot be read.
void EnsureRecordTemplate(db::Dataset *dataset, const QString &name);

// After the system password, the editor on Tsr/<fileName> (which need not
// exist). A name that is not a plain file name is refused.
void OpenTemplateInEditor(const QString &fileName);

// The list print: the output chooser (closed: nothing), "Yazdırılacak Kayıt
// Yok ! " for an empty list, prepare() (may build the template), the
// question, then the template over the list with its controls disabled and
// ReportTitle the caption bar text. Field visibility changed by prepare is
// the caller's to restore.
void PrintList(db::Dataset *list, const QString &captionBar, const QString &templateName,
               const std::function<void()> &prepare = {});

// Deletes Tsr/<fileName> (any case) when it exists.
void DeleteTemplate(const QString &fileName);

} // namespace stdforms
