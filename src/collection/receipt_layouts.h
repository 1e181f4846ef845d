#pragma once
// The collection's printed receipts, forms of boxes on paper of their own: the fee bill of a
// payment's fee rows (TjfdmxreportForm), the other-charge bill (TskdreportForm) and the
// prepayment voucher ticket for a receipt printer (TyskreportForm). Drawn with the layout
// elements of reports/layout_elements.h; collection_reports.cpp registers them by class name.
#include "reports/report_template.h"

// 210 x 93 mm: the company, the house and the receipt number; the paid fee rows in boxed lines
// under a repeated header; the remark, the totals, the method, the collector and the time.
report::ReportTemplate feeBillLayout();
// 210 x 93 mm: one charge, its amount and method in boxes, all captions the caller fills.
report::ReportTemplate chargeBillLayout();
// 58 x 82 mm: the voucher's lines one under another, the amount in capitals wrapped.
report::ReportTemplate voucherTicketLayout();
