// The operations of the office that the fault tests kill half-way, each as a program of its own:
//   qinghe-fault-worker batch DB LEDGER   fees of 物业管理费 for every owned house, saved as LEDGER
//   qinghe-fault-worker pay DB COUNT      COUNT houses pay all they owe in cash, one after another
//   qinghe-fault-worker restore DB FILE   数据恢复 from the backup FILE
//   qinghe-fault-worker import DB FILE    the house list FILE (.xls or .xlsx) into 东区 1号楼
// The database key is found as the program finds it. Exit codes: 0 done, 1 failed, 2 usage.
#include "billing/fee_batch.h"
#include "collection/fee_collection.h"
#include "common/current_operator.h"
#include "common/db_key.h"
#include "maintenance/database_files.h"
#include "register/list_import.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

int saveBatch(TzavuriDMForm& dm, const QString& ledger) {
    FeeBatch batch(dm);
    batch.prepare();
    batch.selectItem(scwyf_text::kFeeRoot, QStringLiteral("物业管理费"));
    batch.generateFixed({QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31"), QStringLiteral("2027-01-31")});
    const Outcome saved = batch.save(ledger, QString());
    if (!saved.ok) std::fprintf(stderr, "%s\n", saved.message.toUtf8().constData());
    return saved.ok ? 0 : 1;
}

int payHouses(TzavuriDMForm& dm, int count) {
    QStringList houses;
    {
        Statement st(dm.mainADOC, QStringLiteral("select distinct [门牌号] from [物业费明细] where [是否已缴]=0 "
                                                 "order by [门牌号] limit :n"));
        st.bind(QStringLiteral(":n"), count);
        while (st.step()) houses << st.value(0).toString();
    }
    FeeCollection collection(dm);
    collection.prepare();
    for (const QString& house : houses) {
        collection.loadHouse(house);
        collection.selectAll();
        collection.setMethod(QStringLiteral("现金"));
        collection.setAmount(collection.figures().due);
        if (!collection.checkPayment().ok) return 1;
        collection.pay(QStringLiteral("青禾物业服务有限公司"));
        collection.clearForNextPayment();
    }
    return 0;
}

int restoreFrom(TzavuriDMForm& dm, const QString& db, const QString& file) {
    DatabaseMaintenance maintenance(dm, db, resolveDatabaseKey(db));
    const Outcome done = maintenance.restore(file);
    if (!done.ok) std::fprintf(stderr, "%s\n", done.message.toUtf8().constData());
    return done.ok ? 0 : 1;
}

int importHouses(TzavuriDMForm& dm, const QString& file) {
    ListImport import(dm);
    const QStringList estates = import.estateNames();
    if (estates.isEmpty()) return 1;
    const QStringList buildings = import.buildingNamesOf(estates.first());
    if (buildings.isEmpty()) return 1;
    const Outcome done = import.importHouses(estates.first(), buildings.first(), file);
    if (!done.ok) std::fprintf(stderr, "%s\n", done.message.toUtf8().constData());
    return done.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) return 2;
    try {
        TzavuriDMForm dm;
        dm.openDatabase(args[1], resolveDatabaseKey(args[1]));
        setCurrentOperator(QStringLiteral("超级用户"));
        if (args[0] == QStringLiteral("batch")) return saveBatch(dm, args[2]);
        if (args[0] == QStringLiteral("pay")) return payHouses(dm, args[2].toInt());
        if (args[0] == QStringLiteral("restore")) return restoreFrom(dm, args[1], args[2]);
        if (args[0] == QStringLiteral("import")) return importHouses(dm, args[2]);
        return 2;
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
