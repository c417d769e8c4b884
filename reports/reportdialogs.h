#pragma once
// Registration of the report side's dialogs: the chart form, the output
// chooser and the record-report chooser in the class registry. The main
// block calls it.

namespace reports {

void RegisterReportDialogs();

} // namespace reports
