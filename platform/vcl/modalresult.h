#pragma once
// Modal results with the VCL numbers, and the program's own results.

namespace vcl {

enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,

  // The program's own results. Some share a number with a VCL result or with
  // each other; the number is what the forms return, the name says who uses it.
  mrRpfCancel = 10,          // record-report chooser: cancelled (same number as mrYesToAll)
  mrRpfPrepareSelected = 11, // record-report chooser: prepare the selected report
  mrReportShow = 11,         // report action dialog: show on screen
  mrReportCancel = 12,       // report action dialog: cancel
  mrReportDesign = 13,       // report action dialog: design the report
  mrReportPrint = 14,        // report action dialog: print
  mrRecordChosen = 99,       // selection launcher: a record was chosen
};

} // namespace vcl
