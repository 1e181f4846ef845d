// Every catalogue statement over the fee rows is narrowed by an index where its conditions allow
// it: the cost of a lookup does not grow with the history kept in the file.
#include "app/catalogue.h"
#include "storage/zavuriDM.h"

#include "support/query_plan.h"
#include "support/qt_printers.h"
#include "support/test_db.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace {

const QString kFeeRows = QStringLiteral("物业费明细");

}  // namespace

TEST(QueryPlan, NoCatalogueStatementScansTheWholeFeeRowTable) {
    SKIP_ON_SERVER("the file engine's query plans");
    registerAllDatasets();
    TestDatabase db;
    int checked = 0;
    for (Dataset* ds : db.dm->datasets()) {
        if (!ds->sql().contains(QLatin1Char('[') + kFeeRows + QLatin1Char(']'))) continue;
        SCOPED_TRACE(ds->name().toStdString());
        ++checked;
        EXPECT_EQ(fullScansOf(db.conn(), ds->sql(), kFeeRows), QStringList()) << queryPlan(db.conn(), ds->sql()).join('\n').toStdString();
    }
    // The fee-row statements of the catalogue were all looked at (not an empty loop).
    EXPECT_GE(checked, 12);
}
