#pragma once
// The band report's design window as the program's report designer: every
// report that opens its designer (the report holder's runs, the report
// chooser, the report query form) shows it modally, in the holder's open
// and save folders.

namespace reports {

void InstallReportDesignWindow();

} // namespace reports
