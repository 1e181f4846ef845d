// One counter of the office as a program of its own: it opens the database through the data
// module and runs a fixed, seeded sequence of cash and 预收款 payments, reversals, other charges,
// deposits and withdrawals on the houses it is given. Several of these run at once on one file
// in the concurrency tests.
//
//   qinghe-counter-driver --db FILE --counter N --ops M --houses H1,H2,... [--busy-ms MS]
//                         [--stall-in-commit]
//   --server CONNINFO in place of --db FILE: the database on the database server.
//
// One line per operation on stdout, amounts in fen:
//   PAY <number> <house> <total> <method>      CHARGE <number> <house> <amount>
//   REVERSE <number>                           VOUCHER <number> <house> <signed amount>
//   NONE <operation>                           REFUSED <operation> <message>
// --stall-in-commit: the first payment stops just before its commit (after printing STALLED)
// and waits there until the process is killed.
// Exit codes: 0 done, 1 a fault the office would see as a wrong bill or a crash, 2 usage.
#include "collection/collection_datasets.h"
#include "collection/fee_collection.h"
#include "collection/other_charge.h"
#include "collection/prepayment.h"
#include "collection/receipts.h"
#include "common/current_operator.h"
#include "common/db_key.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

void emitLine(const QString& line) {
    out() << line << '\n';
    out().flush();
}

int stallInCommit(void*) {
    emitLine(QStringLiteral("STALLED"));
    for (;;) ::pause();
    return 0;
}

struct Counter {
    TzavuriDMForm& dm;
    QStringList houses;
    QString cash;
    std::mt19937 rng;
    std::vector<QString> myReceipts;  // live receipts this counter issued, oldest first
    bool stall = false;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    QString house() { return houses.at(pick(int(houses.size()))); }

    void refuse(const QString& op, const QString& message) {
        emitLine(QStringLiteral("REFUSED %1 %2").arg(op, message));
    }

    // Loads a house, keeps at most the first two rows ticked and pays them.
    bool pay(const QString& method) {
        const QString op = method == kPrepaidMethod ? QStringLiteral("PAYPREPAID") : QStringLiteral("PAY");
        FeeCollection fc(dm);
        fc.prepare();
        const QString h = house();
        fc.loadHouse(h);
        Dataset* list = fc.workList();
        if (list->recordCount() == 0) {
            emitLine(QStringLiteral("NONE ") + op);
            return true;
        }
        for (int r = list->recordCount() - 1; r >= 2; --r)
            if (fc.isTicked(r)) fc.toggle(r);
        fc.setMethod(method);
        const Outcome check = fc.checkPayment();
        if (!check.ok) {
            refuse(op, check.message);
            return true;
        }
        if (stall && !dm.mainADOC.isServer()) sqlite3_commit_hook(dm.mainADOC.handle(), stallInCommit, nullptr);
        const PaymentResult paid = fc.pay(QStringLiteral("青禾物业"));
        // The bill must list exactly the rows this counter paid.
        Dataset* lines = ADODS_tmpjfdmx(dm);
        lines->close();
        lines->open();
        Money printed;
        for (int r = 0; r < lines->recordCount(); ++r)
            printed += Money::fromDouble(lines->value(r, QStringLiteral("费用金额")).toDouble());
        if (printed.toString() != paid.bill.total || lines->recordCount() != fc.figures().selectedCount) {
            emitLine(QStringLiteral("BADBILL %1 printed %2 paid %3").arg(paid.receiptNumber, printed.toString(),
                                                                        paid.bill.total));
            return false;
        }
        lines->close();
        emitLine(QStringLiteral("PAY %1 %2 %3 %4")
                     .arg(paid.receiptNumber, paid.houseNumber)
                     .arg(fc.figures().selectedTotal.fen())
                     .arg(method));
        myReceipts.push_back(paid.receiptNumber);
        fc.close();
        return true;
    }

    void reverse() {
        if (myReceipts.empty()) {
            emitLine(QStringLiteral("NONE REVERSE"));
            return;
        }
        const int i = pick(int(myReceipts.size()));
        const QString number = myReceipts.at(i);
        ReceiptBook(dm).reverse(number, QStringLiteral("并发测试"));
        myReceipts.erase(myReceipts.begin() + i);
        emitLine(QStringLiteral("REVERSE ") + number);
    }

    void charge() {
        OtherChargeInput in;
        in.houseNumber = house();
        in.payer = QStringLiteral("交费人");
        in.item = QStringLiteral("装修押金");
        in.method = cash;
        in.due = Money::fromFen(1000 + pick(5000));
        in.paid = in.due;
        SavedCharge saved;
        const Outcome o = saveOtherCharge(dm, in, &saved);
        if (!o.ok) return refuse(QStringLiteral("CHARGE"), o.message);
        emitLine(QStringLiteral("CHARGE %1 %2 %3").arg(saved.number, saved.houseNumber).arg(saved.due.fen()));
        myReceipts.push_back(saved.number);
    }

    void voucher(VoucherKind kind) {
        VoucherInput in;
        in.kind = kind;
        in.voucherNumber = QStringLiteral("PZ");
        in.houseNumber = house();
        in.ownerName = QStringLiteral("业主");
        in.handler = QStringLiteral("经手人");
        in.amount = Money::fromFen(kind == VoucherKind::Deposit ? 5000 + pick(20000) : 100 + pick(3000));
        SavedVoucher saved;
        const Outcome o = saveVoucher(dm, in, &saved);
        const QString op = kind == VoucherKind::Deposit ? QStringLiteral("DEPOSIT") : QStringLiteral("WITHDRAW");
        if (!o.ok) return refuse(op, o.message);
        const qint64 fen = kind == VoucherKind::Deposit ? in.amount.fen() : -in.amount.fen();
        emitLine(QStringLiteral("VOUCHER %1 %2 %3").arg(saved.input.voucherNumber, in.houseNumber).arg(fen));
    }

    // One operation; false on a fault that is not a refusal.
    bool step() {
        const int kind = pick(10);
        const QString op = QStringList{"PAY", "PAY", "PAY", "PAYPREPAID", "PAYPREPAID", "REVERSE", "CHARGE",
                                       "DEPOSIT", "DEPOSIT", "WITHDRAW"}
                               .at(kind);
        try {
            switch (kind) {
            case 0: case 1: case 2: return pay(cash);
            case 3: case 4: return pay(kPrepaidMethod);
            case 5: reverse(); return true;
            case 6: charge(); return true;
            case 7: case 8: voucher(VoucherKind::Deposit); return true;
            default: voucher(VoucherKind::Withdrawal); return true;
            }
        } catch (const DbError& e) {
            refuse(op, e.summary());
        } catch (const AppError& e) {
            refuse(op, e.message());
        }
        return true;
    }
};

int usage() {
    std::fputs("usage: qinghe-counter-driver --db FILE --counter N --ops M --houses H1,H2 [--busy-ms MS] "
               "[--stall-in-commit]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    auto value = [&](const char* name) {
        const int at = args.indexOf(QString::fromUtf8(name));
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };
    const QString db = value("--db");
    const QString server = value("--server");
    bool ok1 = false, ok2 = false;
    const int counter = value("--counter").toInt(&ok1);
    const int ops = value("--ops").toInt(&ok2);
    const QStringList houses = value("--houses").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (db.isEmpty() == server.isEmpty() || !ok1 || !ok2 || houses.isEmpty()) return usage();

    setCurrentOperator(QStringLiteral("柜台%1").arg(counter));
    TzavuriDMForm dm;
    if (!value("--busy-ms").isEmpty()) dm.mainADOC.setBusyTimeout(value("--busy-ms").toInt());
    try {
        if (server.isEmpty()) dm.openDatabase(db, resolveDatabaseKey(db));
        else dm.openServer(server);
    } catch (const DbError& e) {
        emitLine(QStringLiteral("REFUSED OPEN ") + e.summary());
        return 0;
    } catch (const AppError& e) {
        emitLine(QStringLiteral("REFUSED OPEN ") + e.message());
        return 0;
    }

    Counter c{dm, houses, QString(), std::mt19937(std::uint32_t(counter) * 7919u + 17u), {}, false};
    c.stall = args.contains(QStringLiteral("--stall-in-commit"));
    for (const QString& m : FeeCollection(dm).paymentMethods())
        if (m != kPrepaidMethod && c.cash.isEmpty()) c.cash = m;
    for (int i = 0; i < ops; ++i) {
        if (c.stall) {
            // Only payments, until one reaches its commit.
            try {
                if (!c.pay(c.cash)) return 1;
            } catch (const DbError& e) {
                c.refuse(QStringLiteral("PAY"), e.summary());
            } catch (const AppError& e) {
                c.refuse(QStringLiteral("PAY"), e.message());
            }
            continue;
        }
        if (!c.step()) return 1;
    }
    emitLine(QStringLiteral("DONE"));
    return 0;
}
