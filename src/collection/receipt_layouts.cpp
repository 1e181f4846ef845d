#include "collection/receipt_layouts.h"

#include "reports/layout_elements.h"

#include <vector>

using report::boxed;
using report::caption;
using report::Element;
using report::ElementKind;
using report::field;
using report::label;
using report::ReportTemplate;

namespace {

constexpr int L = Qt::AlignLeft;
constexpr int R = Qt::AlignRight;
constexpr int C = Qt::AlignHCenter;

}  // namespace

// Fee bill: 210 x 93 mm, boxed lines of the paid fee rows.
ReportTemplate feeBillLayout() {
    ReportTemplate t;
    t.className = QStringLiteral("TjfdmxreportForm");
    t.windowCaption = QStringLiteral("交费单明细");
    t.datasetName = QStringLiteral("ADODS_tmpjfdmx");
    t.paper = QSizeF(210, 93);
    t.margins = QMarginsF(25, 6, 25, 6);
    const double w = t.printableWidth();  // 160
    const double pt = 11;
    const double third = w / 3;

    t.title.elements = {
        caption(QRectF(0, 0, w, 7), QStringLiteral("用户名称"), 14, C, true),
        label(QRectF(0, 7, w, 7), QStringLiteral("收 费 单"), 14, C, true),
        caption(QRectF(0, 14.5, third, 6), QStringLiteral("门 牌 号："), pt, L),
        caption(QRectF(third, 14.5, third, 6), QStringLiteral("业主姓名："), pt, L),
        caption(QRectF(2 * third, 14.5, third, 6), QStringLiteral("收款单号："), pt, R),
    };
    t.title.height = 21;

    const double unit = w / 6;
    struct Col {
        QString caption;
        QStringList fields;
        double x, width;
    };
    const std::vector<Col> cols = {
        {QStringLiteral("费项名称"), {QStringLiteral("费项名称")}, 0, 2 * unit},
        {QStringLiteral("计费单价"), {QStringLiteral("计费单价"), QStringLiteral("单位价格")}, 2 * unit, unit},
        {QStringLiteral("费项周期"), {QStringLiteral("费项周期")}, 3 * unit, unit},
        {QStringLiteral("本次用量"), {QStringLiteral("本次用量")}, 4 * unit, unit},
        {QStringLiteral("费用金额"), {QStringLiteral("费用金额")}, 5 * unit, w - 5 * unit},
    };
    // Five lines and the summary fit on one bill.
    t.columnHeader.height = 6.5;
    t.detail.height = 6.5;
    for (size_t i = 0; i < cols.size(); ++i) {
        Element head = boxed(label(QRectF(cols[i].x, 0, cols[i].width, 6.5), cols[i].caption, pt, C));
        head.column = int(i);
        Element cell = boxed(field(QRectF(cols[i].x, 0, cols[i].width, 6.5), cols[i].fields, pt));
        cell.column = int(i);
        if (i == 0) cell.wrap = true;
        t.columnHeader.elements.push_back(head);
        t.detail.elements.push_back(cell);
    }

    t.summary.elements = {
        boxed(label(QRectF(0, 0, unit, 6.5), QStringLiteral("备    注"), pt, C)),
        boxed(caption(QRectF(unit, 0, w - unit, 6.5), QStringLiteral("备注"), pt, L)),
        // What the fees came to, what was given off and what changed hands.
        caption(QRectF(0, 7, third, 6), QStringLiteral("费用合计：￥"), pt, L),
        caption(QRectF(third, 7, third, 6), QStringLiteral("优惠金额：￥"), pt, L),
        caption(QRectF(2 * third, 7, third, 6), QStringLiteral("实收金额：￥"), pt, R),
        caption(QRectF(0, 13, 0.27 * w, 6), QStringLiteral("收款方式："), pt, L),
        caption(QRectF(0.27 * w, 13, 0.25 * w, 6), QStringLiteral("收 款 人："), pt, L),
        caption(QRectF(0.52 * w, 13, 0.48 * w, 6), QStringLiteral("收款时间："), pt, R),
    };
    t.summary.elements[1].text.clear();  // the remark box is empty until the caller fills it
    t.summary.height = 19;
    return t;
}

// Other-charge bill: 210 x 93 mm, captions only.
ReportTemplate chargeBillLayout() {
    ReportTemplate t;
    t.className = QStringLiteral("TskdreportForm");
    t.windowCaption = QStringLiteral("收款单");
    t.paper = QSizeF(210, 93);
    t.margins = QMarginsF(25, 15, 25, 15);
    const double w = t.printableWidth();
    const double pt = 11;
    const double third = w / 3;
    t.title.elements = {
        caption(QRectF(0, 0, w, 7.5), QStringLiteral("用户名称"), 14, C, true),
        label(QRectF(0, 7.5, w, 7.5), QStringLiteral("收 款 单"), 14, C, true),
        caption(QRectF(0, 16, third, 6), QStringLiteral("门 牌 号："), pt, L),
        caption(QRectF(third, 16, 2 * third, 6), QStringLiteral("业主姓名："), pt, L),
        boxed(label(QRectF(0, 23, third, 7), QStringLiteral("费项名称"), pt, C)),
        boxed(label(QRectF(third, 23, third, 7), QStringLiteral("费用金额"), pt, C)),
        boxed(label(QRectF(2 * third, 23, w - 2 * third, 7), QStringLiteral("收款方式"), pt, C)),
        boxed(caption(QRectF(0, 30, third, 7), QStringLiteral("费项名称"), pt, C)),
        boxed(caption(QRectF(third, 30, third, 7), QStringLiteral("费用金额"), pt, C)),
        boxed(caption(QRectF(2 * third, 30, w - 2 * third, 7), QStringLiteral("收款方式"), pt, C)),
        boxed(label(QRectF(0, 37, third, 7), QStringLiteral("备    注"), pt, C)),
        boxed(caption(QRectF(third, 37, w - third, 7), QStringLiteral("备注"), pt, L)),
        caption(QRectF(0, 45, third, 6), QStringLiteral("收 款 人："), pt, L),
        caption(QRectF(third, 45, 2 * third, 6), QStringLiteral("收款时间："), pt, L),
    };
    // The value cells are empty until the caller fills them.
    for (Element& e : t.title.elements)
        if (e.kind == ElementKind::Caption && e.frame) e.text.clear();
    t.title.height = 51;
    return t;
}

// Prepayment voucher ticket: 58 x 82 mm for a receipt printer.
ReportTemplate voucherTicketLayout() {
    ReportTemplate t;
    t.className = QStringLiteral("TyskreportForm");
    t.windowCaption = QStringLiteral("收款单");
    t.paper = QSizeF(58, 82);
    t.margins = QMarginsF(3, 5, 3, 5);
    const double w = t.printableWidth();
    Element company = caption(QRectF(0, 0, w, 10), QStringLiteral("用户名称"), 12, C, true);
    company.wrap = true;
    t.title.elements = {company,
                        caption(QRectF(0, 10, w, 6.5), QStringLiteral("收 款 单"), 12, C, true)};
    double y = 17.5;
    for (const char* key : {"收款日期：", "凭证号：", "门牌号：", "业主姓名：", "收款金额：", "（大写）",
                            "经手人：", "录入员：", "打印时间："}) {
        const bool capitals = QString::fromUtf8(key) == QStringLiteral("（大写）");
        Element e = caption(QRectF(0, y, w, capitals ? 8 : 5), QString::fromUtf8(key), 9, L);
        e.wrap = capitals;
        t.title.elements.push_back(e);
        y += capitals ? 8 : 5;
    }
    t.title.height = y;
    return t;
}
