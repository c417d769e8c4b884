// The text-report run: the template's embedded SQL, the expansion of every
// line and the dispatch of the lines to the chosen output.
#include "reports/textreport.h"

#include "reports/excelexport.h"
#include "reports/fcikti.h"
#include "reports/fr3run.h"
#include "reports/rawprint.h"

#include "platform/report/listtemplate.h"

#include "data/base/globals.h"
#include "data/forms/secretsettings.h"
#include "data/services/config.h"
#include "data/services/fsdm.h"
#include "data/services/passwords.h"
#include "data/services/sqlfunctions.h"
#include "data/services/translate.h"
#include "data/services/workstation.h"
#include "platform/db/adoxml.h"
#include "platform/db/dataset.h"
#include "platform/db/translator.h"
#include "platform/db/valuetext.h"
#include "platform/vcl/appcomponent.h"
#include "platform/vcl/encoding.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/filemode.h"
#include "platform/vcl/paths.h"
#include "platform/vcl/savedialog.h"
#include "platform/vcl/strutils.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <array>

namespace reports {

namespace {

// A template line containing this run of fifteen '>' marks the line after it as the report's SQL;
// expandTemplate removes both lines from the output.
const QString kMarker(15, QLatin1Char('>'));

// A plain substring test, so callers pass the upper-cased name and ".LST" then matches in any case
// and anywhere in the name.
bool holds(const QString &upper, const char *part) { return upper.contains(QLatin1String(part)); }

// The report query form: a top-level window or a component of the
// application named FFilitre.
QObject *reportQueryForm() { return vcl::FindApplicationComponent(QStringLiteral("FFilitre")); }

// The query form's filter without a leading AND or OR.
QString reportFilter() {
  // With no query form there is no filter, and runTemplateSql leaves the SQL as the template wrote
  // it.
  QObject *form = reportQueryForm();
  if (!form)
    return {};
  QString filter = form->property("FilterText").toString().trimmed();
  static const QRegularExpression joiner(QStringLiteral("^(AND|OR)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  // FilterAfterWhere supplies its own AND, so a leading joiner is dropped: "AND TARIH > 5" becomes
  // "TARIH > 5". The \b keeps a word such as "ORDER" from losing its "OR".
  filter.remove(joiner);
  return filter.trimmed();
}

} // namespace

// Example with filter "X=2": "SELECT * FROM T WHERE A=1 ORDER BY B" becomes "SELECT * FROM T WHERE
// (X=2) AND (A=1) ORDER BY B"; a bare trailing WHERE gets just " (X=2)".
QString FilterAfterWhere(QString sql, const QString &filter) {
  static const QStringList words = {"WHERE",  "GROUP",     "ORDER", "HAVING", "UNION",
                                    "EXCEPT", "INTERSECT", ")",     ";"};
  const auto countWheres = [&] {
    int n = 0;
    for (const db::KeywordPosition &k : db::keywordPositions(sql, words))
      n += k.word == QLatin1String("WHERE") ? 1 : 0;
    return n;
  };
  // WHEREs are counted once and handled last to first. Text inserted after one WHERE only adds
  // tokens behind it, so the index of every earlier WHERE stays valid, and a WHERE inside the
  // filter itself is never filtered again.
  for (int which = countWheres() - 1; which >= 0; --which) {
    // Positions are recomputed on each pass because the previous replacement moved everything
    // after it.
    const std::vector<db::KeywordPosition> tokens = db::keywordPositions(sql, words);
    std::size_t at = 0;
    // seen starts at -1 so the first WHERE met counts as 0; the loop stops on the WHERE numbered
    // which.
    for (int seen = -1; at < tokens.size(); ++at)
      if (tokens[at].word == QLatin1String("WHERE") && ++seen == which)
        break;
    const db::KeywordPosition &where = tokens[at];
    qsizetype end = sql.size();
    // The condition ends at the first later token that either closes the enclosing parenthesis (a
    // shallower ")") or starts another clause at the WHERE's own depth; with neither, it runs to
    // the end of the text.
    for (std::size_t k = at + 1; k < tokens.size(); ++k) {
      const db::KeywordPosition &t = tokens[k];
      if ((t.word == QLatin1String(")") && t.depth < where.depth) ||
          (t.depth == where.depth && t.word != QLatin1String("WHERE") &&
           t.word != QLatin1String(")") && t.word != QLatin1String("("))) {
        end = t.position;
        break;
      }
    }
    const qsizetype start = where.position + where.length;
    const QString condition = sql.mid(start, end - start).trimmed();
    QString text = QStringLiteral(" (") + filter + QLatin1Char(')');
    if (!condition.isEmpty())
      text += QStringLiteral(" AND (") + condition + QLatin1Char(')');
    // A blank separates the new text from a following keyword, but not from a closing parenthesis,
    // so "(… WHERE A=1)" ends as "…AND (A=1))".
    if (end < sql.size() && sql[end] != QLatin1Char(')'))
      text += QLatin1Char(' ');
    sql.replace(start, end - start, text);
  }
  return sql;
}

namespace {

// Report SQL reads: the user and settings tables are out of reach, and a
// template (it may come from the update server) never runs a command.
// The refusal names the template, as the run's other template errors do.
void refuseReportSql(const TextReportRun &run, const QString &sql) {
  // Three refusals: a guarded table named, more than one statement, or text that is not a SELECT
  // once leading blanks are trimmed.
  if (data::NamesGuardedTable(sql) || db::statementCount(sql) > 1 ||
      !data::IsSelectText(vcl::TrimLeft(sql)))
    throw vcl::Exception(run.templateName + QStringLiteral(" : ") +
                         data::Translate(QStringLiteral("Bu tablolarla rapor alinamaz")));
}

void runTemplateSql(TextReportRun &run, QString sql) {
  refuseReportSql(run, sql);
  // Every occurrence of BUGUN is replaced as plain text, wherever it stands in the statement.
  sql = vcl::StringReplace(sql, QStringLiteral("BUGUN"), data::SqlProgramDate(), vcl::rfReplaceAll);
  const QString filter = reportFilter();
  if (!filter.isEmpty()) {
    sql = FilterAfterWhere(sql, filter);
    // The filter comes from the query form rather than the template, so the merged statement
    // passes the same checks again before it runs.
    refuseReportSql(run, sql);
  }
  if (!FSDM)
    throw vcl::Exception(QStringLiteral("FSDM yok: şablonun SQL satırı çalıştırılamaz"));
  // The query is shared through FSDM, so it is closed before it receives the new statement.
  FSDM->q->close();
  // The run stops at the failed statement, with its cause (the engine's error).
  const QString failure = data::RunSqlQReported(sql);
  // A non-empty result is the engine's error text; it is prefixed with the template name, like the
  // other template errors.
  if (!failure.isEmpty())
    throw vcl::Exception(run.templateName + QStringLiteral(" : ") + failure);
  // From here the band is the shared FSDM query, replacing any band dataset the caller passed.
  run.band = FSDM->q;
}

void expandTemplate(TextReportRun &run) {
  LoadTemplateLines(run);
  for (run.index = 0; run.index < run.lines.size(); ++run.index) {
    // The SQL must come before the band line it feeds, because ExpandDetailBand reads run.band.
    if (run.lines[run.index].contains(kMarker)) {
      run.lines.removeAt(run.index);
      if (run.index >= run.lines.size())
        throw vcl::Exception(run.templateName +
                             QStringLiteral(" : SQL işaret satırından sonra SQL satırı yok"));
      // After the marker line is removed, the SQL line sits at run.index. Taking it out leaves the
      // line after it there, and that line is expanded in the same pass.
      const QString sql = run.lines.takeAt(run.index);
      if (run.index >= run.lines.size())
        throw vcl::Exception(run.templateName +
                             QStringLiteral(" : şablonun SQL satırından sonra satır yok"));
      runTemplateSql(run, sql);
    }
    run.work = run.lines[run.index];
    run.bandKind = IsBandLine(run.work);
    // Order matters. Printer codes become characters first, then ExpandPlaceholders stores the
    // header-filled line. ExpandDetailBand then leaves run.index on the blanked band line, so the
    // ++ steps past the rows it inserted.
    ExpandPrinterCodes(run);
    ExpandPlaceholders(run);
    ExpandDetailBand(run);
  }
}

// TextFile and Xml are handled in this file; the other outputs pass through the TextReportOutput
// hook.
enum class Output { None, Viewer, Preview, Excel, TextFile, Design, Xml, Raw };

// The chosen output to the output, for list templates and for all others.
struct Route {
  data::TextOutput kind;
  Output list;
  Output other;
};
// Only DesignOrXml splits by template kind: a list gets its FR3 design and any other template
// saves the band as XML. A kind missing from this table maps to None, and nothing is sent.
constexpr std::array<Route, 6> kRoutes{
    {{data::TextOutput::ScreenI, Output::Viewer, Output::Viewer},
     {data::TextOutput::ScreenII, Output::Preview, Output::Preview},
     {data::TextOutput::Excel, Output::Excel, Output::Excel},
     {data::TextOutput::TextFile, Output::TextFile, Output::TextFile},
     {data::TextOutput::DesignOrXml, Output::Design, Output::Xml},
     {data::TextOutput::Printer, Output::Raw, Output::Raw}}};

// The PC setting "0" or "2" gives the viewer, "1" raw printing, "3" Excel and "4" a text file. Any
// other value, including an empty one, gives None, so the lines go nowhere.
Output folioOutput() {
  const QString setting = data::ReadPcSetting(data::cfg::FolioOutputKind);
  if (setting == QLatin1String("0") || setting == QLatin1String("2"))
    return Output::Viewer;
  if (setting == QLatin1String("1"))
    return Output::Raw;
  if (setting == QLatin1String("3"))
    return Output::Excel;
  if (setting == QLatin1String("4"))
    return Output::TextFile;
  return Output::None;
}

Output chosenOutput(const QString &upper, data::TextOutput chosen) {
  // The three folio and invoice forms are matched by whole name; for them the chosen output is
  // ignored and the PC setting decides.
  if (upper == QLatin1String("TCIN.RPF") || upper == QLatin1String("FFATURA.RPF") ||
      upper == QLatin1String("OZFAT.RPF"))
    return folioOutput();
  const bool list = holds(upper, ".LST");
  for (const Route &r : kRoutes)
    if (r.kind == chosen)
      return list ? r.list : r.other;
  return Output::None;
}

// A record form prints to the viewer unless it is printed raw.
data::TextOutput recordFormOutput(const QString &templateName, data::TextOutput chosen) {
  // Example: "fatura.rpf" asked for Excel goes to ScreenI, while the same name asked for Printer
  // stays on Printer.
  return chosen != data::TextOutput::Printer && holds(vcl::UpperCase(templateName), ".RPF")
             ? data::TextOutput::ScreenI
             : chosen;
}

// SaveReportTextFile and SaveBandXml are called directly; the other outputs go through the hook so
// a test can watch them.
void sendLines(TextReportRun &run, Output output) {
  switch (output) {
  case Output::Viewer:
    TextReportOutput(run, ReportOutput::Viewer);
    break;
  case Output::Preview:
    TextReportOutput(run, ReportOutput::Preview);
    break;
  case Output::Excel:
    TextReportOutput(run, ReportOutput::Excel);
    break;
  case Output::TextFile:
    SaveReportTextFile(run);
    break;
  case Output::Design:
    TextReportOutput(run, ReportOutput::Design);
    break;
  case Output::Xml:
    SaveBandXml(run);
    break;
  case Output::Raw:
    TextReportOutput(run, ReportOutput::Raw);
    break;
  case Output::None:
    break;
  }
}

} // namespace

QString ListDesignName(const QString &templateName) {
  // Every ".LST" in the upper-cased name is replaced: "stok.lst" becomes "STOK.FR3".
  return vcl::UpperCase(templateName).replace(QLatin1String(".LST"), QLatin1String(".FR3"));
}

// Excel and Design read only run.band; the viewer, the preview and raw printing receive the whole
// run, including its expanded lines.
void SendReportOutput(TextReportRun &run, ReportOutput output) {
  switch (output) {
  case ReportOutput::Viewer:
    ShowReportViewerOutput(run);
    break;
  case ReportOutput::Preview:
    ConvertToFr3Output(run);
    break;
  case ReportOutput::Excel:
    excelexport::ExportToExcel(run.band, run.templateName);
    break;
  case ReportOutput::Design:
    RunFr3Report(ListDesignName(run.templateName), run.band);
    break;
  case ReportOutput::Raw:
    PrintReportRawOutput(run);
    break;
  }
}

// The hook calls SendReportOutput unless a test puts another target in its place.
vcl::Hook<void(TextReportRun &run, ReportOutput output)>
    TextReportOutput("reports::TextReportOutput", &SendReportOutput);

void PrintTextReport(const QString &templateName, db::Dataset *header, db::Dataset *band,
                     const QString &printerName) {
  // The output comes from the program-wide choice at the moment of the call.
  PrintTextReport(templateName, header, band, printerName, data::ChosenTextOutput());
}

void PrintTextReport(const QString &templateName, db::Dataset *header, db::Dataset *band,
                     const QString &printerName, data::TextOutput output) {
  using data::TextOutput;
  const TextOutput asked = output;
  output = recordFormOutput(templateName, output);
  // A record form sent to the viewer leaves the program-wide choice there
  // too, so the next list print does not start on the kind chosen for it.
  if (output != asked)
    data::OutputKind = static_cast<int>(output);
  TextReportRun run;
  run.templateName = templateName;
  run.header = header;
  run.band = band;
  run.printerName = printerName;
  const QString upper = vcl::UpperCase(templateName);

  // When the password is refused, the run falls through and prints as usual.
  if ((holds(upper, ".RPF") || holds(upper, ".LST")) && output == TextOutput::EditTemplate &&
      data::AskNamedPassword(QStringLiteral("Liste Çıktı Tasarımı"))) {
    // The name is checked before it is joined to a folder, so only a plain file name reaches the
    // editor.
    if (!vcl::IsSafeFileName(templateName))
      throw vcl::Exception(templateName + QLatin1Char(' ') +
                           data::Translate(QStringLiteral("Form Dosyasi Bulunamadi")));
    const QString folder = holds(upper, ".RPR") ? data::RprFolder() : data::TsrFolder();
    data::OpenInNotepad(vcl::FindFileCaseInsensitive(folder + templateName));
    return;
  }
  // An .RPR template sent to Excel or to the preview is never loaded or expanded; the hook
  // receives the run with the band as the caller passed it.
  if (holds(upper, ".RPR") && output == TextOutput::Excel) {
    TextReportOutput(run, ReportOutput::Excel);
    return;
  }
  if (holds(upper, ".RPR") && output == TextOutput::ScreenII) {
    TextReportOutput(run, ReportOutput::Preview);
    return;
  }
  // Any other .RPR output, and every other template, is expanded line by line and then routed.
  expandTemplate(run);
  sendLines(run, chosenOutput(upper, output));
}

void SaveBandXml(TextReportRun &run) {
  if (!run.band)
    throw vcl::Exception(QStringLiteral("XMLDosya.XML : kaydedilecek veri kümesi yok"));
  // The fixed file name in the Windows folder is the same for every report.
  db::SaveAdoXml(*run.band, vcl::WindowsFolder() + QStringLiteral("/XMLDosya.XML"));
}

vcl::SaveDialog &TextSaveDialog(const QString &defaultExt) {
  if (!FSDM || !FSDM->SD)
    throw vcl::Exception(QStringLiteral("FSDM.SD yok: rapor dosyaya kaydedilemez"));
  // The dialog belongs to FSDM, so the extension, the filter and the start folder set here remain
  // on it for later users.
  vcl::SaveDialog &sd = *FSDM->SD;
  sd.DefaultExt = defaultExt;
  sd.Filter = QStringLiteral("Text|*.txt");
  sd.InitialDir = data::AppSubFolder(QStringLiteral("Text"));
  return sd;
}

void SaveReportTextFile(TextReportRun &run) {
  vcl::SaveDialog &sd = TextSaveDialog(QStringLiteral("Txt"));
  // A cancelled dialog saves nothing and raises no error.
  if (sd.Execute())
    SaveTextLines(run.lines, sd.FileName);
}

void SaveTextLines(const QStringList &lines, const QString &path) {
  QString text;
  for (const QString &line : lines)
    text += line + QStringLiteral("\r\n");
  if (!vcl::writeTextFile(path, text, vcl::TextFileAccess::Private))
    throw vcl::Exception(vcl::CannotCreateFileText(path));
}

void MakeDefaultTemplate(const std::vector<TemplateColumn> &columns, db::Dataset *dataset,
                         const QString &fileName, const QString &title) {
  if (!vcl::IsSafeFileName(fileName))
    throw vcl::Exception(fileName + QStringLiteral(" : geçersiz şablon dosyası adı"));
  const QString path = data::TsrFolder() + fileName;
  // The existence check ignores case, so "Stok.lst" counts as present when "STOK.LST" exists; an
  // existing template is left untouched.
  if (vcl::FileExistsCaseInsensitive(path))
    return;
  report::ListTemplateText text;
  text.title = title;
  text.foreignLanguage = data::ForeignLanguage;
  const QStringList lines = report::DefaultListTemplate(columns, dataset, text);
  // Lines are joined with CR LF plus a final CR LF. Unlike SaveTextLines, the write uses
  // writeTextFile's default access.
  if (!vcl::writeTextFile(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
    throw vcl::Exception(vcl::CannotCreateFileText(path));
}

} // namespace reports
