#include "books/fee_row_figures.h"

#include "common/money_column.h"

namespace fee_row_figures {

// An amount of a fee row in fen; the stored values are already rounded to the fen.
#define QH_FEN "cast(round([应交费用]*100) as integer)"
// The period's end is no way in (a range open to the past; the appended empty text keeps the
// engine from the period-end index): read through it, a long period would be slower than reading
// every row.
#define QH_SCOPE                                                                                    \
    "[上次日期]>=:day1 and [本次日期]||''<=:time2 and (:xq='' or [所属小区]=:xq) and (:ly='' or [所属楼宇]=:ly)"

const char* const kAmountsSql =
    "select [所属小区],[所属楼宇],[费项名称],sum(" QH_FEN "),sum(case when [是否已缴]<>0 then " QH_FEN
    " else 0 end) from [物业费明细] where " QH_SCOPE " group by [所属小区],[所属楼宇],[费项名称]";

// Every row of each discounted receipt that paid a row of the scope, with the receipt's
// discount and whether the row itself lies in the scope. Driven from the discounted receipts.
#define QH_DISCOUNTED_ROWS(joinFeeRows)                                                            \
    "select f.[单据编号],cast(round(f.[应交费用]*100) as integer),s.[优惠],case when f.[上次日期]>=:day1 "       \
    "and f.[本次日期]<=:time2 and (:xq='' or f.[所属小区]=:xq) and (:ly='' or f.[所属楼宇]=:ly) then 1 else 0 end," \
    "f.[所属小区],f.[所属楼宇],f.[费项名称] from (select [单据编号],"                                      \
    "cast(round(sum([优惠金额])*100) as integer) as [优惠] from [收款单] where [优惠金额]<>0 group by [单据编号]) s " \
    joinFeeRows " on f.[单据编号]=s.[单据编号] where f.[是否已缴]<>0 "
const char* const kDiscountSql =
    QH_DISCOUNTED_ROWS("join [物业费明细] f") "and exists (select 1 from [物业费明细] where [单据编号]=s.[单据编号] and [是否已缴]<>0 and "
    QH_SCOPE ") order by f.[单据编号],f.[编号]";
// The same on the file for a long range: the rows of every discounted receipt, the receipts that
// paid no row of the scope included (their shares go to no line), which spares looking each
// receipt's rows up twice. (The join order is fixed: with planner statistics of a file whose rows
// name few receipts the engine would rather read every fee row.)
const char* const kEveryDiscountSql =
    QH_DISCOUNTED_ROWS("cross join [物业费明细] f indexed by [ix_物业费明细_单据编号]") "order by f.[单据编号],f.[编号]";
#undef QH_DISCOUNTED_ROWS

// The same rows as kDiscountSql's for a short range on the file, driven from the range's paid rows
// instead of from every discounted receipt: the receipt of each paid row of the range (read from
// the period-end index, the reversed periods apart, as kAmountRowsSql finds them) is looked up among
// the discounted receipts alone, and only the few found fetch their rows and their discount.
#define QH_DISCOUNTED_OF "select 1 from [收款单] k indexed by [ix_收款单_优惠] where k.[单据编号]="
#define QH_RECEIPTS_OF(halfWhere)                                                                  \
    "select [单据编号] from [物业费明细] r where [是否已缴]<>0 and " halfWhere " and exists (" QH_DISCOUNTED_OF \
    "r.[单据编号] and k.[优惠金额]<>0)"
const char* const kDiscountFromRangeSql =
    "select f.[单据编号],cast(round(f.[应交费用]*100) as integer),(select cast(round(sum(k.[优惠金额])*100) as integer) "
    "from [收款单] k indexed by [ix_收款单_优惠] where k.[单据编号]=d.[单据编号] and k.[优惠金额]<>0),case when "
    "f.[上次日期]>=:day1 and f.[本次日期]<=:time2 and (:xq='' or f.[所属小区]=:xq) and (:ly='' or f.[所属楼宇]=:ly) "
    "then 1 else 0 end,f.[所属小区],f.[所属楼宇],f.[费项名称] from ("
    QH_RECEIPTS_OF("[本次日期]>=:day1 and [本次日期]<=:time2 and [上次日期]>=:day1 and [上次日期]<=[本次日期] and "
                   "(:xq='' or [所属小区]=:xq) and (:ly='' or [所属楼宇]=:ly)")
    " union " QH_RECEIPTS_OF("[上次日期]>[本次日期] and " QH_SCOPE) ") d "
    "cross join [物业费明细] f indexed by [ix_物业费明细_单据编号] on f.[单据编号]=d.[单据编号] where f.[是否已缴]<>0 "
    "order by f.[单据编号],f.[编号]";
#undef QH_DISCOUNTED_OF
#undef QH_RECEIPTS_OF

// The rows of kAmountsSql one by one, as the file holds them: the file engine can only group by
// sorting every row of the scope (most of the time and memory of a long period), while the rows
// of one day's period ends come in estate, building and item order, so they are added up as they
// come. A period that starts on or after the first day and does not end before it starts ends in
// the range too: such rows are read through the period-end index alone (it holds every column read
// here), for a day as for the whole history. A reversed period (its start after its end) is found
// through the index of those few rows. No row is in both halves, and a row whose period has no
// start or no end is in neither, as it is in no scope.
#define QH_AMOUNT_ROW                                                                              \
    "select [所属小区],[所属楼宇],[费项名称]," QH_FEN ",[是否已缴]<>0 from [物业费明细] "
#define QH_PLACE "(:xq='' or [所属小区]=:xq) and (:ly='' or [所属楼宇]=:ly)"
const char* const kAmountRowsSql =
    QH_AMOUNT_ROW "where [本次日期]>=:day1 and [本次日期]<=:time2 and [上次日期]>=:day1 and [上次日期]<=[本次日期] and "
    QH_PLACE " union all " QH_AMOUNT_ROW "where [上次日期]>[本次日期] and " QH_SCOPE;

#undef QH_PLACE
#undef QH_AMOUNT_ROW

// Days past the deadline as of :asof.
#define QH_DAYS                                                                                    \
    "case when [交费限期] is null or [交费限期]='' then 0 "                                          \
    "else cast(julianday(:asof)-julianday(substr([交费限期],1,10)) as integer) end"

// Unpaid amounts by house and by days past the deadline as of :asof. A period that does not end
// before it starts and ends by the last day starts by it too: the unpaid rows are read by their
// period's start within the range, the reversed periods apart (as kAmountRowsSql reads them).
// (The reversed half's paid state is written so that it leads to no index: the index of the
// unpaid rows would read them all from the first day on.)
#define QH_UNPAID_ROW "select [所属小区],[所属楼宇],[门牌号],[业主姓名],[交费限期],[应交费用] from [物业费明细] where "
const char* const kAgeingSql =
    "select [所属小区],[所属楼宇],[门牌号],max([业主姓名])," QH_DAYS " as [天数],sum(" QH_FEN ") from ("
    QH_UNPAID_ROW "[是否已缴]=0 and [上次日期]>=:day1 and [上次日期]<=:time2 and [本次日期]||''<=:time2 and "
    "[上次日期]<=[本次日期] and (:xq='' or [所属小区]=:xq) and (:ly='' or [所属楼宇]=:ly) union all "
    QH_UNPAID_ROW "coalesce([是否已缴],1)=0 and [上次日期]>[本次日期] and " QH_SCOPE ") u"
    " group by [所属小区],[所属楼宇],[门牌号],[天数] order by [所属小区],[所属楼宇],[门牌号]";
#undef QH_UNPAID_ROW

// Every unpaid row's amount by building and age as of :asof, one row per building: the ages the
// day counts of kAgeingSql fall in (ageForDays), the houses counted as kAgeingSql's groups are
// (a missing house number is a house of its own).
const char* const kBuildingAgeingSql =
    "select [所属小区],[所属楼宇],count(distinct [门牌号])+max(case when [门牌号] is null then 1 else 0 end),"
    "sum(case when d<=0 then f else 0 end),sum(case when d>0 and d<=30 then f else 0 end),"
    "sum(case when d>30 and d<=90 then f else 0 end),sum(case when d>90 and d<=180 then f else 0 end),"
    "sum(case when d>180 and d<=365 then f else 0 end),sum(case when d>365 then f else 0 end) "
    "from (select [所属小区],[所属楼宇],[门牌号]," QH_DAYS " as d," QH_FEN " as f from [物业费明细] where [是否已缴]=0) u "
    "group by [所属小区],[所属楼宇] order by [所属小区],[所属楼宇]";

const char* const kMonthsSql =
    "select substr([本次日期],1,7) as [月份],sum(" QH_FEN "),sum(case when [是否已缴]<>0 then " QH_FEN
    " else 0 end) from [物业费明细] where [本次日期]>=:day1 and [本次日期]<=:day2 group by [月份]";

#undef QH_DAYS
#undef QH_SCOPE
#undef QH_FEN

qint64 highestRowNumber(Connection& conn) {
    Statement last(conn, QStringLiteral("select max([编号]) from [物业费明细]"));
    return last.scalar().toLongLong();
}

Money paidOfItemInScope(Connection& conn, const QString& item, const QString& day1, const QString& day2,
                        const QString& estate, const QString& building) {
    Statement charged(conn, QStringLiteral("select [应交费用] from [物业费明细] where [费项名称]=:fxmc and [是否已缴]<>0 "
                                           "and [本次日期]>=:day1 and [本次日期]<=:day2 and (:xq='' or [所属小区]=:xq) "
                                           "and (:ly='' or [所属楼宇]=:ly)"));
    charged.bind(QStringLiteral("fxmc"), item);
    charged.bind(QStringLiteral("day1"), day1);
    charged.bind(QStringLiteral("day2"), day2);
    charged.bind(QStringLiteral("xq"), estate);
    charged.bind(QStringLiteral("ly"), building);
    Money total;
    while (charged.step()) total += moneyAt(charged, 0);
    return total;
}

ReceiptInScope::ReceiptInScope(Connection& conn, const QString& estate, const QString& building)
    : inScope_(conn, QStringLiteral("select count(*) from [物业费明细] where [单据编号]=:djbh and (:xq='' or [所属小区]=:xq) "
                                    "and (:ly='' or [所属楼宇]=:ly)")),
      estate_(estate), building_(building) {}

bool ReceiptInScope::holds(const QString& receipt) {
    inScope_.bind(QStringLiteral("djbh"), receipt);
    inScope_.bind(QStringLiteral("xq"), estate_);
    inScope_.bind(QStringLiteral("ly"), building_);
    const bool counted = inScope_.scalar().toLongLong() > 0;
    inScope_.reset();
    return counted;
}

}  // namespace fee_row_figures
