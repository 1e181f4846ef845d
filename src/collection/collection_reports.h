#pragma once
// The collection's printed lists: the prepayments, the day's collection and its voided receipts,
// the collected-fee queries, a house's fee history, the summaries, the unpaid fees, the collection
// rate and the arrears by age. Their layouts are the collection's own (collection_reports.cpp),
// registered with the report templates by class name; each form registers them as it is made.
#include "reports/report_form.h"

// Adds the layouts to the report templates (the program calls it at start-up, each form below
// when it is made, a caller of report::makeReportForm with one of these names before it).
void registerCollectionReports();

QH_REPORT_FORM_OF(TyskmxreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TsfrbbreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TzfsjreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TyskmxcxreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TqtsfcxreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TgrfymxreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TlsjfxxreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TfyhztjreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TfyhzmxreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TwjfymxreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TsfltjreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TqfzlreportForm, registerCollectionReports)
