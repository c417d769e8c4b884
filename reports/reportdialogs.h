#pragma once
// Registration of the report side's dialogs and outputs: the chart form,
// the output chooser and the record-report chooser in the class registry,
// the chart and the Excel export as report outputs. The main block calls it.

namespace db {
class Dataset;
}

namespace reports {

void RegisterReportDialogs();

// Points FSDM->dsGrafik at the result and shows the chart form modally.
void ShowChartForm(db::Dataset *result);

} // namespace reports
