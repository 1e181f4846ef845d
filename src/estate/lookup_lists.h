#pragma once
// The texts of the small lists the windows offer in their boxes, each read by one statement.
#include <QStringList>

class Connection;

namespace lookup_lists {

// Every 收费方式 of [收费方式] (现金, 预收款, …), in their order.
QStringList paymentMethods(Connection& conn);
// Every 房屋户型 of [房屋户型], in their order.
QStringList houseLayouts(Connection& conn);
// Every operator name of [操作人员].
QStringList operatorNames(Connection& conn);
// Every 费项名称, in the order the items were added (estate/fee_items.h).
QStringList feeItemNames(Connection& conn);

}  // namespace lookup_lists
