/*
 * Keeps the rows of one query in memory and lets callers move through, filter, sort and edit them.
 * Stored rows, rowids and the lower-case caches share one raw index, and visible_ lists the raw
 * indexes shown, in display order; public row numbers are positions in visible_. An edit goes
 * through buffer_: edit() or append() fills it, setField() changes it, and post() writes it to the
 * database or, in batch mode, marks the row in dirty_ for applyUpdates(). Write-back needs a query
 * over a single table, whose rowid is then fetched as a hidden first column.
 */
#include "storage/dataset.h"

#include "storage/bulk_write.h"

#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

QString folded(const QString& s) { return s.toCaseFolded(); }

// A statement over exactly one table, with no grouping or aggregate, can be written back.
// Returns the table name, or empty when the dataset is read-only.
QString singleTableOf(const QString& sql, QString* selectList, QString* rest) {
    // For "select [a],[b] from [T] where [a]=1" the captures are "[a],[b]", "T" and "where [a]=1".
    // After the table only a where or order by clause may follow, so a second table or a bare
    // limit makes the query read-only.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+(.+?)\s+from\s+\[([^\]]+)\]\s*((?:where|order\s+by)\b.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch()) return {};
    const QString list = m.captured(1);
    const QString tail = m.captured(3);
    static const QRegularExpression aggregate(
        QStringLiteral(R"(\b(count|max|min|sum|avg|total|group_concat)\s*\(|\bdistinct\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression grouping(QStringLiteral(R"(\bgroup\s+by\b|\bjoin\b|\bunion\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Aggregates are sought in the select list and grouping words in the tail: "select max([a])
    // from [T]" and "... where [a]=1 group by [b]" both match the pattern above, but their rows
    // don't stand for single table rows.
    if (aggregate.match(list).hasMatch() || grouping.match(tail).hasMatch()) return {};
    *selectList = list;
    *rest = tail;
    return m.captured(2);
}

QString quoted(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

// Either engine gives a rowid as an integer; a server value of another type is converted.
qint64 rowidOf(const EngineCell& cell) {
    return cell.kind == EngineCell::Kind::Integer ? cell.integer : cell.other.toLongLong();
}

}  // namespace

Dataset::Dataset(Connection& conn, QString name, QString sql, QObject* parent)
    : QObject(parent), conn_(conn), name_(std::move(name)), sql_(std::move(sql)) {}

Dataset::~Dataset() = default;

void Dataset::setSql(QString sql) {
    // close() leaves the filter in place so that reopen() can use it again. Here it is dropped,
    // since its column indexes belong to the old query. Parameters and sort order stay.
    close();
    sql_ = std::move(sql);
    stmt_.reset();
    filtered_ = false;
    predicate_ = nullptr;
    filterCols_.clear();
    filterText_.clear();
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    // ":t" and "t" name the same parameter; bindParams looks names up without the colon.
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    params_[key] = value;
}

QVariant Dataset::param(const QString& name) const {
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    auto it = params_.find(key);
    return it == params_.end() ? QVariant() : it->second;
}

void Dataset::clearParams() { params_.clear(); }

void Dataset::open() {
    if (isOpen()) return;
    // Each aboutToReset is paired with a reset, also when the fetch fails, so a listener is never
    // left waiting in the middle of a change.
    emit aboutToReset();
    try {
        fetch();
    } catch (...) {
        columns_.clear();
        rows_.clear();
        rowids_.clear();
        visible_.clear();
        current_ = -1;
        state_ = State::Inactive;
        emit reset();
        throw;
    }
    state_ = State::Browse;
    // A filter kept across close() holds column indexes. If one lies beyond the columns just
    // fetched, the filter is turned off before rebuildVisible() could use it.
    for (int col : filterCols_)
        if (col >= fieldCount()) {
            filtered_ = false;
            filterCols_.clear();
            break;
        }
    rebuildVisible();
    setCurrent(visible_.empty() ? -1 : 0);
    emit reset();
}

void Dataset::close() {
    // A second close(), or one after a failed open(), sends no signals.
    if (state_ == State::Inactive && columns_.empty()) return;
    emit aboutToReset();
    state_ = State::Inactive;
    columns_.clear();
    rows_.clear();
    rowids_.clear();
    visible_.clear();
    lowerCache_.clear();
    joined_.clear();
    joinedCols_.clear();
    useJoined_ = false;
    // Batch changes not yet applied are dropped here, as is an unfinished edit below.
    dirty_.clear();
    buffer_.clear();
    bufferSet_.clear();
    fieldIndex_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    emit reset();
}

void Dataset::reopen() {
    close();
    open();
}

static void bindParams(Statement& st, const std::map<QString, QVariant>& params) {
    const QStringList names = st.parameterNames();
    for (int i = 0; i < names.size(); ++i) {
        // A parameter without a value is an error rather than a silent null. Values set for names
        // the statement doesn't use are ignored.
        auto it = params.find(names[i]);
        if (it == params.end())
            throw DbError(QStringLiteral("参数 %1 未设置").arg(names[i]));
        st.bind(i + 1, it->second);
    }
}

int Dataset::execute() {
    // The statement may change the database under a pending edit, so the edit is given up first.
    // The SQL runs as written, without the hidden rowid column, and the loaded rows are not
    // refreshed.
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    Statement st(conn_, sql_);
    bindParams(st, params_);
    return st.exec();
}

void Dataset::fetch() {
    QString list, rest;
    table_ = singleTableOf(sql_, &list, &rest);
    rowidOffset_ = 0;
    runSql_ = sql_;
    if (!table_.isEmpty()) {
        // The three texts go in through one arg() call, which substitutes them in a single pass.
        // With chained calls, a "%1" inside the query's own text, as in a like pattern, would be
        // replaced too.
        runSql_ = QStringLiteral("select %1.rowid as [__rowid__], %2 from %1 %3")
                      .arg(quoted(table_), list, rest);
        rowidOffset_ = 1;
    }
    // The prepared statement survives close(), so a reopen with other parameters reuses it. That
    // is why it is reset and its old bindings cleared before binding.
    if (!stmt_ || stmt_->sql() != runSql_) stmt_ = std::make_unique<Statement>(conn_, runSql_);
    Statement& st = *stmt_;
    st.reset();
    st.clearBindings();
    bindParams(st, params_);

    // From here on column numbers exclude the hidden rowid: field 0 is statement column 1 when
    // rowidOffset_ is 1.
    const int n = st.columnCount() - rowidOffset_;
    columns_.clear();
    columns_.reserve(n);
    fieldIndex_.clear();
    QStringList refreshCols;
    for (int c = 0; c < n; ++c) {
        ColumnInfo ci;
        const int sc = c + rowidOffset_;
        ci.name = st.columnName(sc);
        ci.declType = st.columnDeclType(sc);
        ci.kind = fieldKindFromDeclType(ci.declType);
        ci.originTable = st.originTable(sc);
        ci.originColumn = st.originColumn(sc);
        // An expression has no origin column and so no declared type to rely on; a kind set
        // through setComputedFieldKind() takes precedence.
        if (ci.originColumn.isEmpty())
            if (auto k = computedKinds_.find(folded(ci.name)); k != computedKinds_.end()) ci.kind = k->second;
        ci.writable = !table_.isEmpty() && !ci.originColumn.isEmpty() &&
                      ci.originTable.compare(table_, Qt::CaseInsensitive) == 0;
        // NULL holds the place of a column that can't be written, so positions in the refresh
        // query equal field indexes. A writable [a] followed by a computed field gives "select
        // [a],NULL from [T] where rowid=:rowid__".
        refreshCols << (ci.writable ? quoted(ci.originColumn) : QStringLiteral("NULL"));
        // emplace doesn't replace an entry, so of two columns with the same name, ignoring case,
        // the name finds the first.
        fieldIndex_.emplace(folded(ci.name), c);
        columns_.push_back(std::move(ci));
    }
    if (!table_.isEmpty())
        refreshSql_ = QStringLiteral("select %1 from %2 where rowid=:rowid__")
                          .arg(refreshCols.join(QLatin1Char(',')), quoted(table_));

    rows_.reset(n);
    rowids_.clear();
    // One empty cache per column; empty means not built yet, and lowerText() fills it when first
    // asked.
    lowerCache_.assign(columns_.size(), {});
    joined_.clear();
    joinedCols_.clear();
    useJoined_ = false;
    // The cells are kept as the engine gives them, each converted only when it is read.
    std::vector<EngineCell> cells(size_t(n + rowidOffset_));
    try {
        while (st.step()) {
            st.readCells(0, n + rowidOffset_, cells.data());
            rows_.appendFetched(cells.data() + rowidOffset_);
            if (rowidOffset_) rowids_.push_back(rowidOf(cells[0]));
        }
    } catch (...) {
        // The statement is kept for later fetches, so it must not be left halfway through its
        // rows.
        st.reset();
        throw;
    }
    st.reset();
}

// ---- navigation ----------------------------------------------------------------------------

void Dataset::setCurrent(int index) {
    const int count = recordCount();
    if (count == 0) {
        current_ = -1;
        eof_ = bof_ = true;
    } else {
        // An index out of range goes to the nearest row: with 5 rows, 7 becomes 4 and -1 becomes
        // 0.
        current_ = std::clamp(index, 0, count - 1);
        eof_ = bof_ = false;
    }
    emit currentChanged(current_);
}

void Dataset::first() {
    // setCurrent() clears both end flags when there are rows, so bof_ has to be set after it.
    // last() does the same with eof_.
    setCurrent(0);
    bof_ = true;
}

void Dataset::next() {
    if (current_ < 0) return;
    if (current_ + 1 < recordCount()) {
        setCurrent(current_ + 1);
    } else {
        // The current row stays on the last one and only the flag changes, without a signal. With
        // 3 rows, the third next() from the first row is the one that sets eof_, so a loop until
        // eof_ visits each row once.
        eof_ = true;
    }
}

void Dataset::prior() {
    if (current_ < 0) return;
    if (current_ > 0) {
        setCurrent(current_ - 1);
    } else {
        bof_ = true;
    }
}

void Dataset::last() {
    setCurrent(recordCount() - 1);
    eof_ = true;
}

void Dataset::moveTo(int visibleIndex) { setCurrent(visibleIndex); }

// ---- columns and values ---------------------------------------------------------------------

QStringList Dataset::fieldNames() const {
    QStringList names;
    for (const auto& c : columns_) names << c.name;
    return names;
}

int Dataset::fieldIndex(const QString& name) const {
    // Names are matched without regard to case, since fetch() stores them folded. An unknown name
    // gives -1.
    auto it = fieldIndex_.find(folded(name));
    return it == fieldIndex_.end() ? -1 : it->second;
}

void Dataset::setComputedFieldKind(const QString& name, FieldKind kind) {
    // Remembered for later fetches as well as applied to the columns already loaded. A column that
    // comes from a table keeps its declared kind.
    computedKinds_[folded(name)] = kind;
    for (ColumnInfo& ci : columns_)
        if (ci.originColumn.isEmpty() && folded(ci.name) == folded(name)) ci.kind = kind;
}

void Dataset::requireColumn(int col) const {
    if (col < 0 || col >= fieldCount())
        throw AppError(QStringLiteral("数据集 %1 中没有这个字段").arg(name_));
}

QVariant Dataset::field(const QString& name) const {
    const int col = fieldIndex(name);
    if (col < 0) throw AppError(QStringLiteral("数据集 %1 中没有字段 %2").arg(name_, name));
    // During an edit or insert this reads the pending value, so a beforePost_ hook sees what is
    // about to be written. value() reads the stored rows instead.
    if (state_ == State::Edit || state_ == State::Insert) return buffer_[col];
    if (current_ < 0) throw AppError(QStringLiteral("数据集 %1 没有当前记录").arg(name_));
    return rows_.value(visible_[current_], col);
}

QVariant Dataset::value(int visibleRow, int col) const {
    // An index out of range gives an invalid QVariant. The overload by name relies on this: an
    // unknown field becomes column -1.
    if (visibleRow < 0 || visibleRow >= recordCount() || col < 0 || col >= fieldCount()) return {};
    return rows_.value(visible_[visibleRow], col);
}

QVariant Dataset::value(int visibleRow, const QString& name) const {
    return value(visibleRow, fieldIndex(name));
}

Dataset::Row Dataset::row(int visibleRow) const { return Row(rows_, visible_.at(visibleRow)); }

QVariant Dataset::Row::value(int col) const {
    if (col < 0 || col >= rows_->columnCount()) return {};
    return rows_->value(raw_, col);
}

// ---- editing --------------------------------------------------------------------------------

void Dataset::append() {
    if (!isOpen()) throw AppError(QStringLiteral("数据集 %1 未打开").arg(name_));
    if (!isUpdatable()) throw AppError(QStringLiteral("数据集 %1 只能查看，不能修改").arg(name_));
    if (batch_) throw AppError(QStringLiteral("数据集 %1 处于批量修改状态，不能增加记录").arg(name_));
    // Starting a new record discards an unposted one; nothing is written for it.
    if (state_ != State::Browse) cancel();
    buffer_ = Values(fieldCount());
    bufferSet_.assign(fieldCount(), false);
    state_ = State::Insert;
}

void Dataset::edit() {
    if (!isOpen()) throw AppError(QStringLiteral("数据集 %1 未打开").arg(name_));
    if (!isUpdatable()) throw AppError(QStringLiteral("数据集 %1 只能查看，不能修改").arg(name_));
    if (state_ == State::Edit || state_ == State::Insert) return;
    if (current_ < 0) throw AppError(QStringLiteral("数据集 %1 没有当前记录").arg(name_));
    // The buffer starts as a copy of the whole row with no field marked as set, so post() writes
    // the fields set since, not the full row.
    buffer_ = rows_.values(visible_[current_]);
    bufferSet_.assign(fieldCount(), false);
    state_ = State::Edit;
}

void Dataset::setField(const QString& name, const QVariant& value) {
    const int col = fieldIndex(name);
    if (col < 0) throw AppError(QStringLiteral("数据集 %1 中没有字段 %2").arg(name_, name));
    // Setting a field while browsing starts the edit by itself, but the value reaches the database
    // only through post().
    if (state_ == State::Browse) edit();
    if (state_ != State::Edit && state_ != State::Insert)
        throw AppError(QStringLiteral("数据集 %1 未打开").arg(name_));
    if (!columns_[col].writable)
        throw AppError(QStringLiteral("字段 %1 不能修改").arg(name));
    buffer_[col] = value;
    bufferSet_[col] = true;
}

void Dataset::addEmptyTextDefault(const QString& field, const QString& defaultText) {
    emptyDefaults_.emplace_back(field, defaultText);
}

void Dataset::post() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    // Runs while the record is still in Edit or Insert, so the hook can call setField(). An empty
    // text it sets is still replaced by the defaults below.
    if (beforePost_) beforePost_(*this);
    for (const auto& [fieldName, text] : emptyDefaults_) {
        const int col = fieldIndex(fieldName);
        if (col < 0) continue;
        const QVariant& v = buffer_[col];
        // Only an empty string gets the default; null stays null. The whole buffer is examined, so
        // editing another field of a row also fills an empty text that was already there.
        if (v.isValid() && !v.isNull() && v.typeId() == QMetaType::QString && v.toString().isEmpty()) {
            buffer_[col] = text;
            bufferSet_[col] = true;
        }
    }

    if (state_ == State::Insert) {
        // insertRow() sends its own reset signals, so rowChanged isn't needed. If it throws on the
        // insert, the state and buffer remain, and the record can be corrected and posted again.
        insertRow(buffer_, bufferSet_);
        state_ = State::Browse;
        buffer_.clear();
        return;
    }

    const int raw = visible_[current_];
    if (batch_) {
        // Marks add up over several posts of the same row: changing field 0 and later field 2
        // leaves both marked, and applyUpdates() writes them in one update.
        auto& changed = dirty_[raw];
        if (changed.empty()) changed.assign(fieldCount(), false);
        for (int c = 0; c < fieldCount(); ++c) {
            if (!bufferSet_[c]) continue;
            changed[c] = true;
            rows_.set(raw, c, buffer_[c]);
            // The lower-case text must be current before updateJoined(), which builds its text
            // from this cache. An unbuilt cache is left alone.
            if (!lowerCache_[c].empty()) lowerCache_[c][raw] = buffer_[c].toString().toLower();
        }
        updateJoined(raw);
    } else {
        writeRow(raw, buffer_, bufferSet_);
        // Reads the row back, so that values the engine converted or changed on writing are the
        // ones shown.
        refreshRow(raw);
    }
    state_ = State::Browse;
    buffer_.clear();
    emit rowChanged(current_);
}

void Dataset::cancel() {
    // The stored rows were never touched by the edit, so dropping the buffer is enough to undo it.
    if (state_ == State::Edit || state_ == State::Insert) state_ = State::Browse;
    buffer_.clear();
    bufferSet_.clear();
}

void Dataset::writeRow(int raw, const Values& values, const std::vector<bool>& changed, BulkWrite* bulk,
                       std::map<QString, std::unique_ptr<Statement>>* statements) {
    QStringList sets;
    std::vector<int> cols;
    for (int c = 0; c < fieldCount(); ++c) {
        if (!changed[c] || !columns_[c].writable) continue;
        sets << quoted(columns_[c].originColumn) + QStringLiteral("=?");
        cols.push_back(c);
    }
    // With nothing writable changed no SQL is run; an update with an empty set list would be a
    // syntax error.
    if (cols.empty()) return;
    const QString sql = QStringLiteral("update %1 set %2 where rowid=?").arg(quoted(table_), sets.join(QLatin1Char(',')));
    std::unique_ptr<Statement> own;
    Statement* st = nullptr;
    if (statements) {
        // Keyed by the SQL text, so rows with the same changed columns share one prepared
        // statement. Without a map the statement lives for this call alone.
        std::unique_ptr<Statement>& kept = (*statements)[sql];
        if (!kept) kept = std::make_unique<Statement>(conn_, sql);
        st = kept.get();
    } else {
        own = std::make_unique<Statement>(conn_, sql);
        st = own.get();
    }
    int i = 1;
    for (int c : cols) st->bind(i++, values[c]);
    // i has moved past the set values: for "update [T] set [a]=?,[b]=? where rowid=?" the rowid is
    // parameter 3.
    st->bind(i, rowids_[raw]);
    if (bulk)
        bulk->add(*st);
    else
        st->exec();
}

void Dataset::insertRow(const Values& values, const std::vector<bool>& set) {
    QStringList names, marks;
    std::vector<int> cols;
    for (int c = 0; c < fieldCount(); ++c) {
        // Fields not set are left out of the insert instead of being sent as null, so the table's
        // own defaults apply; refreshRow() then brings them into memory.
        if (!set[c] || !columns_[c].writable) continue;
        names << quoted(columns_[c].originColumn);
        marks << QStringLiteral("?");
        cols.push_back(c);
    }
    const QString sql = cols.empty()
        ? QStringLiteral("insert into %1 default values").arg(quoted(table_))
        : QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(quoted(table_), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Statement st(conn_, sql);
    int i = 1;
    for (int c : cols) st.bind(i++, values[c]);
    st.exec();
    // Read straight after the insert, before another statement on this connection could change it.
    const qint64 rowid = conn_.lastInsertRowId();

    emit aboutToReset();
    rows_.append(values);
    rowids_.push_back(rowid);
    // Every container indexed by raw row must grow together. Caches in use get a blank entry,
    // which refreshRow() fills; unbuilt ones stay empty, because one entry would make them look
    // built.
    for (auto& cache : lowerCache_)
        if (!cache.empty()) cache.emplace_back();
    if (!joined_.empty()) joined_.emplace_back();
    const int raw = rows_.size() - 1;
    refreshRow(raw);
    rebuildVisible();
    // A new row is shown even where the filter would hide it, so the operator sees what was added.
    auto shown = std::find(visible_.begin(), visible_.end(), raw);
    if (shown == visible_.end()) shown = visible_.insert(visible_.end(), raw);
    setCurrent(int(shown - visible_.begin()));
    emit reset();
}

void Dataset::refreshRow(int raw) {
    Statement st(conn_, refreshSql_);
    st.bind(QStringLiteral("rowid__"), rowids_[raw]);
    if (st.step()) {
        std::vector<EngineCell> cells(static_cast<size_t>(fieldCount()));
        st.readCells(0, fieldCount(), cells.data());
        // Computed columns keep the value they have in memory, as the query returned just NULL for
        // them. If the row is no longer found, the stored values stay as they are.
        for (int c = 0; c < fieldCount(); ++c)
            if (columns_[c].writable) rows_.setFetched(raw, c, cells[size_t(c)]);
    }
    st.reset();
    for (int c = 0; c < fieldCount(); ++c)
        if (!lowerCache_[c].empty()) lowerCache_[c][raw] = rows_.value(raw, c).toString().toLower();
    // Comes last because the joined text is put together from the lower-case texts renewed above.
    updateJoined(raw);
}

void Dataset::remove() {
    if (!isOpen() || current_ < 0) return;
    if (!isUpdatable()) throw AppError(QStringLiteral("数据集 %1 只能查看，不能修改").arg(name_));
    if (batch_) throw AppError(QStringLiteral("数据集 %1 处于批量修改状态，不能删除记录").arg(name_));
    cancel();
    // Taken before the delete, while visible_ still describes the stored rows.
    const int raw = visible_[current_];
    Statement st(conn_, QStringLiteral("delete from %1 where rowid=?").arg(quoted(table_)));
    st.bind(1, rowids_[raw]);
    st.exec();

    emit aboutToReset();
    const int keep = current_;
    // Erasing shifts the raw indexes above it, so rows, rowids and built caches must lose the same
    // position, and visible_ is rebuilt rather than patched.
    rows_.erase(raw);
    rowids_.erase(rowids_.begin() + raw);
    for (auto& cache : lowerCache_)
        if (!cache.empty()) cache.erase(cache.begin() + raw);
    if (!joined_.empty()) joined_.erase(joined_.begin() + raw);
    rebuildVisible();
    // The row after the deleted one becomes current. After deleting position 4 of 5 rows,
    // setCurrent() clamps to 3, the new last row.
    setCurrent(keep);
    emit reset();
}

void Dataset::setValue(int visibleRow, int col, const QVariant& v) {
    requireColumn(col);
    // Makes the row current and goes through the full edit and post, hook and empty-text defaults
    // included. writeValue() below does neither: it leaves the current row where it is.
    moveTo(visibleRow);
    edit();
    setField(columns_[col].name, v);
    post();
}

void Dataset::writeValue(int visibleRow, int col, const QVariant& v) {
    requireColumn(col);
    if (visibleRow < 0 || visibleRow >= recordCount())
        throw AppError(QStringLiteral("数据集 %1 中没有第 %2 行").arg(name_).arg(visibleRow + 1));
    if (!isUpdatable()) throw AppError(QStringLiteral("数据集 %1 只能查看，不能修改").arg(name_));
    // Refused during an edit, whose buffer holds a copy of a row and would not see this write.
    if (state_ == State::Edit || state_ == State::Insert)
        throw AppError(QStringLiteral("数据集 %1 正在修改记录").arg(name_));
    if (!columns_[col].writable) throw AppError(QStringLiteral("字段 %1 不能修改").arg(columns_[col].name));
    const int raw = visible_[visibleRow];
    Values values(fieldCount());
    std::vector<bool> changed(size_t(fieldCount()), false);
    // The other entries stay empty and unmarked; writeRow() reads only the marked one.
    values[col] = v;
    changed[size_t(col)] = true;
    if (batch_) {
        auto& dirty = dirty_[raw];
        if (dirty.empty()) dirty.assign(fieldCount(), false);
        dirty[size_t(col)] = true;
        rows_.set(raw, col, v);
        if (!lowerCache_[col].empty()) lowerCache_[col][raw] = v.toString().toLower();
        updateJoined(raw);
    } else {
        writeRow(raw, values, changed);
        refreshRow(raw);
    }
    emit rowChanged(visibleRow);
}

void Dataset::applyUpdates() {
    if (dirty_.empty()) return;
    {
        Transaction tx(conn_);
        // The rows' updates go as one bulk: on the server one exchange for all of them, whatever
        // their number. One statement per set of changed columns, kept until the bulk is written.
        std::map<QString, std::unique_ptr<Statement>> statements;
        // Declared after the statements it is given, so it is destroyed before them if an error
        // unwinds this block.
        BulkWrite bulk(conn_);
        for (const auto& [raw, changed] : dirty_) writeRow(raw, rows_.values(raw), changed, &bulk, &statements);
        bulk.finish();
        tx.commit();
    }
    // Reached only after the commit. If a write fails, the marks remain and the same changes can
    // be applied again.
    dirty_.clear();
}

void Dataset::cancelUpdates() {
    if (dirty_.empty()) return;
    // The rows in memory already carry the batch values, so each marked row is read again from the
    // database to get its old ones back.
    for (const auto& entry : dirty_) refreshRow(entry.first);
    dirty_.clear();
    emit aboutToReset();
    emit reset();
}

// ---- filters --------------------------------------------------------------------------------

const QString& Dataset::lowerText(int raw, int col) const {
    auto& cache = lowerCache_[col];
    // Built for the whole column on first use, so columns never filtered cost nothing. Filter text
    // is lowered too, which makes the match ignore case.
    if (cache.empty() && rows_.size() > 0) {
        cache.resize(size_t(rows_.size()));
        for (int r = 0; r < rows_.size(); ++r) cache[size_t(r)] = rows_.value(r, col).toString().toLower();
    }
    return cache[raw];
}

namespace {
constexpr QChar kColumnBreak(0xFFFF);  // a noncharacter: never typed
}  // namespace

QString Dataset::joinedText(int raw) const {
    QString joined;
    for (size_t i = 0; i < joinedCols_.size(); ++i) {
        // The separator stops a match across two columns: "ab" and "cd" must not be found by "bc".
        if (i > 0) joined += kColumnBreak;
        joined += lowerText(raw, joinedCols_[i]);
    }
    return joined;
}

void Dataset::prepareTextFilter() {
    // One joined text per row replaces a search in each column. It isn't worth it for a single
    // column, and a filter text containing the separator could match across columns, so both cases
    // use the column caches.
    useJoined_ = filtered_ && !predicate_ && filterCols_.size() > 1 && !filterText_.contains(kColumnBreak);
    // The joined texts are kept up to date by post, insert and delete, so the same columns and row
    // count mean they can be reused.
    if (!useJoined_ || (joinedCols_ == filterCols_ && joined_.size() == size_t(rows_.size()))) return;
    joinedCols_ = filterCols_;
    joined_.resize(size_t(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) joined_[size_t(r)] = joinedText(r);
}

void Dataset::updateJoined(int raw) {
    if (!joined_.empty()) joined_[size_t(raw)] = joinedText(raw);
}

bool Dataset::matchesText(int raw) const {
    if (useJoined_) return joined_[size_t(raw)].contains(filterText_);
    // Any one column containing the text is enough; with no columns given, no row matches.
    for (int col : filterCols_)
        if (lowerText(raw, col).contains(filterText_)) return true;
    return false;
}

void Dataset::rebuildVisible() {
    visible_.clear();
    visible_.reserve(size_t(rows_.size()));
    const int n = rows_.size();
    if (!filtered_) {
        for (int r = 0; r < n; ++r) visible_.push_back(r);
    } else if (predicate_) {
        // The predicate gets the row directly, without moving the current record.
        for (int r = 0; r < n; ++r)
            if (predicate_(*this, Row(rows_, r))) visible_.push_back(r);
    } else {
        prepareTextFilter();
        for (int r = 0; r < n; ++r)
            if (matchesText(r)) visible_.push_back(r);
    }
    sortVisible();
}

void Dataset::sortVisible() {
    if (sortField_.isEmpty() || !sortCompare_) return;
    const int col = fieldIndex(sortField_);
    if (col < 0) return;
    // The values compared are read once each, not at every comparison.
    std::vector<QVariant> keys(size_t(rows_.size()));
    for (int r : visible_) keys[size_t(r)] = rows_.value(r, col);
    std::stable_sort(visible_.begin(), visible_.end(), [&](int a, int b) {
        const int c = sortCompare_(keys[size_t(a)], keys[size_t(b)]);
        // Descending tests c > 0 rather than negating the ascending answer, so equal keys still
        // compare as equal. The stable sort then keeps them in fetched order in both directions.
        return sortAscending_ ? c < 0 : c > 0;
    });
}

void Dataset::setSortOrder(const QString& field, bool ascending, ValueCompare compare) {
    if (!field.isEmpty() && isOpen()) requireColumn(fieldIndex(field));
    // The raw index identifies the current row across the reordering, so the same record stays
    // current if it is still shown; otherwise the first row is taken.
    const int raw = current_ >= 0 && current_ < recordCount() ? visible_[current_] : -1;
    emit aboutToReset();
    // Without a field or a comparison the sort is removed, and rebuildVisible() restores the
    // fetched order.
    sortField_ = compare ? field : QString();
    sortAscending_ = ascending;
    sortCompare_ = sortField_.isEmpty() ? nullptr : std::move(compare);
    rebuildVisible();
    const auto at = std::find(visible_.begin(), visible_.end(), raw);
    setCurrent(at == visible_.end() ? 0 : int(at - visible_.begin()));
    emit reset();
}

void Dataset::setFilter(const QString& text, const QStringList& columns) {
    if (text.isEmpty()) {
        clearFilter();
        return;
    }
    // All names are resolved before anything changes, so an unknown field leaves the old filter in
    // force.
    std::vector<int> cols;
    for (const QString& c : columns) {
        const int idx = fieldIndex(c);
        if (idx < 0) throw AppError(QStringLiteral("数据集 %1 中没有字段 %2").arg(name_, c));
        cols.push_back(idx);
    }
    const QString lowered = text.toLower();
    // A text holding the one in force (one more keystroke) can only narrow the rows it let through.
    const bool narrows = filtered_ && !predicate_ && filterCols_ == cols && lowered.contains(filterText_);
    emit aboutToReset();
    filtered_ = true;
    predicate_ = nullptr;
    filterText_ = lowered;
    filterCols_ = std::move(cols);
    if (narrows) {
        // Needs the new text and columns, so it follows their assignment. Removing entries keeps
        // the order of the rest, and no new sort is needed.
        prepareTextFilter();
        std::erase_if(visible_, [this](int raw) { return !matchesText(raw); });
    } else
        rebuildVisible();
    setCurrent(0);
    emit reset();
}

void Dataset::setFilter(RowPredicate predicate) {
    emit aboutToReset();
    // Read before the move, which may leave the parameter empty. An empty predicate turns
    // filtering off.
    filtered_ = bool(predicate);
    predicate_ = std::move(predicate);
    filterCols_.clear();
    rebuildVisible();
    setCurrent(0);
    emit reset();
}

void Dataset::clearFilter() {
    // Without a filter nothing changes: no signals are sent and the current row keeps its place.
    if (!filtered_) return;
    emit aboutToReset();
    filtered_ = false;
    predicate_ = nullptr;
    filterCols_.clear();
    filterText_.clear();
    rebuildVisible();
    setCurrent(0);
    emit reset();
}
