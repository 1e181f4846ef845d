#pragma once
// The collection's printouts: the fee bill, the other-charge bill and the prepayment ticket,
// forms of boxes of their own (receipt_layouts.cpp); the printed lists of the prepayments, the
// day's collection and its voided receipts, the collected-fee queries, a house's fee history, the
// summaries, the unpaid fees, the collection rate and the arrears by age (collection_reports.cpp).
// Their layouts are the collection's own, registered with the report templates by class name;
// each form registers them as it is made.
#include "reports/report_form.h"

// Adds the layouts to the report templates (the program calls it at start-up, each form below
// when it is made, a caller of report::makeReportForm with one of these names before it).
void registerCollectionReports();

QH_REPORT_FORM_OF(TjfdmxreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TskdreportForm, registerCollectionReports)
QH_REPORT_FORM_OF(TyskreportForm, registerCollectionReports)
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
