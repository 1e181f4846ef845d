#pragma once
// Column widths an operator set by dragging a grid's column edge, remembered per grid and
// field. By default they last for the run; the program hands them to a store that keeps them
// between runs (see setColumnWidthStore).
#include <QString>

#include <functional>

namespace ui {

// -1 when nothing is remembered for the grid's field.
int rememberedColumnWidth(const QString& grid, const QString& field);
void rememberColumnWidth(const QString& grid, const QString& field, int width);
// Forgets every remembered width (tests).
void forgetColumnWidths();

// Where remembered widths live beyond the run: load gives the stored width (-1 for none), save
// keeps a changed one. Empty functions: for the run only.
struct ColumnWidthStore {
    std::function<int(const QString& grid, const QString& field)> load;
    std::function<void(const QString& grid, const QString& field, int width)> save;
};
void setColumnWidthStore(ColumnWidthStore store);

}  // namespace ui
