#include "collection/late_fee_totals.h"

#include "common/audit_log.h"
#include "common/money_column.h"
#include "storage/statement.h"

LateFeeTotals lateFeesInScope(Connection& conn, const collection_rate::Scope& scope) {
    LateFeeTotals t;
    Statement charged(conn, QStringLiteral("select [应交费用] from [物业费明细] where [费项名称]=:fxmc and [是否已缴]<>0 "
                                           "and [本次日期]>=:day1 and [本次日期]<=:day2 and (:xq='' or [所属小区]=:xq) "
                                           "and (:ly='' or [所属楼宇]=:ly)"));
    charged.bind(QStringLiteral("fxmc"), kLateFeeItem);
    charged.bind(QStringLiteral("day1"), scope.fromDay);
    charged.bind(QStringLiteral("day2"), scope.toDay);
    charged.bind(QStringLiteral("xq"), scope.estate);
    charged.bind(QStringLiteral("ly"), scope.building);
    while (charged.step()) t.collected += moneyAt(charged, 0);

    // A waiver belongs to the scope of the receipt's fee rows.
    Statement waived(conn, QStringLiteral("select [单据编号],[变更前金额],[变更后金额] from [操作日志] where [操作类型]=:czlx "
                                          "and [操作时间]>=:time1 and [操作时间]<=:time2"));
    waived.bind(QStringLiteral("czlx"), audit_op::kLateFeeWaiver);
    waived.bind(QStringLiteral("time1"), scope.fromDay + QStringLiteral(" 00:00:00"));
    waived.bind(QStringLiteral("time2"), scope.toDay + QStringLiteral(" 23:59:59"));
    Statement inScope(conn, QStringLiteral("select count(*) from [物业费明细] where [单据编号]=:djbh and (:xq='' or [所属小区]=:xq) "
                                           "and (:ly='' or [所属楼宇]=:ly)"));
    while (waived.step()) {
        inScope.bind(QStringLiteral("djbh"), waived.value(0));
        inScope.bind(QStringLiteral("xq"), scope.estate);
        inScope.bind(QStringLiteral("ly"), scope.building);
        const bool counted = inScope.scalar().toLongLong() > 0;
        inScope.reset();
        if (counted)
            t.waived += moneyAt(waived, 1) - moneyAt(waived, 2);
    }
    return t;
}
