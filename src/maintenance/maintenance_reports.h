#pragma once
// The maintenance windows' printed lists: the money record and the arrears text messages sent.
// Their layouts are maintenance's own (maintenance_reports.cpp), registered with the report
// templates by class name; each form registers them as it is made.
#include "reports/report_form.h"

// Adds the layouts to the report templates (the program calls it at start-up, each form below
// when it is made, a caller of report::makeReportForm with one of these names before it).
void registerMaintenanceReports();

QH_REPORT_FORM_OF(TczrzreportForm, registerMaintenanceReports)
QH_REPORT_FORM_OF(TcjdxjlreportForm, registerMaintenanceReports)
