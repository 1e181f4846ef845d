#include "storage/bulk_write.h"

#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/server_statement.h"
#include "storage/statement.h"

namespace {

// How much is sent to the server in one pipeline: enough that the exchanges no longer count,
// little enough that the queued values and the answers stay small.
constexpr size_t kExecutionsPerSend = 1000;
constexpr qsizetype kBytesPerSend = 4 * 1024 * 1024;

}  // namespace

BulkWrite::BulkWrite(Connection& conn) : conn_(conn), guard_(conn) {}

BulkWrite::~BulkWrite() = default;

void BulkWrite::add(Statement& st) {
    if (&st.connection() != &conn_) throw DbError(QStringLiteral("语句不属于这个数据库连接"));
    if (!conn_.isServer()) {
        changed_ += st.exec();
        return;
    }
    ServerStatement& s = st.server();
    if (!s.rowsInsertChecked) {
        s.rowsInsert = RowsInsert::of(s.translation.text, int(s.translation.parameters.size()));
        s.rowsInsertChecked = true;
    }
    queued_.emplace_back(s);
    for (const QByteArray& v : s.values) queuedBytes_ += v.size();
    if (queued_.size() >= kExecutionsPerSend || queuedBytes_ >= kBytesPerSend) send();
}

void BulkWrite::send() {
    // Cleared first: after a failure nothing of this run is sent again.
    std::vector<ServerExecution> run;
    run.swap(queued_);
    queuedBytes_ = 0;
    changed_ += runPipelined(conn_, run);
}

int BulkWrite::finish() {
    send();
    guard_.commit();
    return changed_;
}
