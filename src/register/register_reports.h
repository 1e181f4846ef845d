#pragma once
// The register's printed lists: the houses and the owners. Their layouts are the register's own
// (register_reports.cpp), registered with the report templates by class name; each form registers
// them as it is made.
#include "reports/report_form.h"

// Adds the layouts to the report templates (the program calls it at start-up, each form below
// when it is made, a caller of report::makeReportForm with one of these names before it).
void registerRegisterReports();

QH_REPORT_FORM_OF(TfcxxreportForm, registerRegisterReports)
QH_REPORT_FORM_OF(TyzxxreportForm, registerRegisterReports)
