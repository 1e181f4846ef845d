#pragma once
// The community services' printed lists: reminders, repairs, suggestions, patrols, cleaning,
// parking spaces, house sales and the owners whose fees fall due. Their layouts are the
// services' own (services_reports.cpp), registered with the report templates by class name; each
// form registers them as it is made.
#include "reports/report_form.h"

// Adds the layouts to the report templates (the program calls it at start-up, each form below
// when it is made, a caller of report::makeReportForm with one of these names before it).
void registerServicesReports();

QH_REPORT_FORM_OF(TsjtxreportForm, registerServicesReports)
QH_REPORT_FORM_OF(TbxglreportForm, registerServicesReports)
QH_REPORT_FORM_OF(TjyyjreportForm, registerServicesReports)
QH_REPORT_FORM_OF(TbaxlreportForm, registerServicesReports)
QH_REPORT_FORM_OF(TbjlhreportForm, registerServicesReports)
QH_REPORT_FORM_OF(TcwglreportForm, registerServicesReports)
QH_REPORT_FORM_OF(TxsxxreportForm, registerServicesReports)
QH_REPORT_FORM_OF(TdqyzreportForm, registerServicesReports)
