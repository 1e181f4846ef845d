#pragma once
// The fee generation's printed lists: the batch slips (basic, metered, common meters), the
// abnormal readings and the payment notice. Their layouts are billing's own (billing_reports.cpp),
// registered with the report templates by class name; each form registers them as it is made.
#include "reports/report_form.h"

// Adds the layouts to the report templates (the program calls it at start-up, each form below
// when it is made, a caller of report::makeReportForm with one of these names before it).
void registerBillingReports();

QH_REPORT_FORM_OF(TjftzdreportForm, registerBillingReports)
QH_REPORT_FORM_OF(TwyfwbreportForm, registerBillingReports)
QH_REPORT_FORM_OF(TwyfybreportForm, registerBillingReports)
QH_REPORT_FORM_OF(TwyfgtfreportForm, registerBillingReports)
QH_REPORT_FORM_OF(TycdsreportForm, registerBillingReports)
