#pragma once
// The rows a Dataset holds, kept as the engine gave them: numbers as numbers, texts and blobs as
// their bytes, all in a few large blocks shared by the rows. Fetching a row allocates nothing of
// its own, and a value becomes a QVariant only when it is read (a text is converted from UTF-8).
// A value stored later (an edit, an appended row) is kept as the very QVariant it was given.
#include "storage/statement.h"

#include <QVariant>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

class RowStore {
public:
    // Empty, with `columns` cells to each row.
    void reset(int columns);
    void clear();  // no rows, the same columns
    int columnCount() const { return columns_; }
    int size() const { return int(rows_.size()); }

    // Appends a row read from the engine: columnCount() cells.
    void appendFetched(const EngineCell* cells);
    // Appends a row of given values (an inserted row), columnCount() of them.
    void append(const QVector<QVariant>& values);
    void erase(int row);

    QVariant value(int row, int col) const;
    QVector<QVariant> values(int row) const;
    // Keeps the value as given.
    void set(int row, int col, const QVariant& value);
    // The cell as read again from the engine.
    void setFetched(int row, int col, const EngineCell& cell);

private:
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob, Kept };
    struct Cell {
        union {
            std::int64_t integer;
            double real;
            const char* bytes;  // Text, Blob: in blocks_
            std::size_t kept;   // Kept: index into kept_
        };
        std::uint32_t size;
        Kind kind;
    };
    static_assert(sizeof(Cell) == 16);

    Cell* newRow();
    void store(Cell& cell, const EngineCell& from, const Cell* above);
    const char* copy(const char* bytes, int size);
    char* take(std::size_t size, std::size_t align);

    int columns_ = 0;
    // Each row's cells, like its texts, lie in the blocks; a row's place is kept here, so that
    // deleting one moves only these.
    std::vector<Cell*> rows_;
    // Blocks of one size after the first few: freed and taken again, they leave no holes.
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;       // the unused end of the last block
    std::size_t left_ = 0;
    std::size_t nextBlock_ = 0;  // size of the next block
    std::vector<QVariant> kept_;
    // The text last converted in each column, handed out again while the rows read one after
    // another share its bytes (a run of one estate or one item), instead of converting anew.
    struct Converted {
        const char* bytes = nullptr;
        QVariant value;
    };
    mutable std::vector<Converted> converted_;
};
