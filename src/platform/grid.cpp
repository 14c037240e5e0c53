/*
 * Implements the flex grid, the data grid and the table source's default searches. A bound grid
 * reads counts and cells from its GridSource and hands searches to it. An unbound flex grid keeps
 * its own sparse cells, and changes_ counts its edits. Searches without a faster route scan row by
 * row in findEachRow. A data grid's current row follows the source's current record through
 * gridMoveTo and sourceMoved.
 */
#include "platform/grid.h"

#include <algorithm>

namespace zuvo {

FlexGrid::FlexGrid(Window& owner, std::string name) : Control(owner, std::move(name), ControlKind::FlexGrid) {}

// rows_ and cols_, 2 by 2 at first, count only while unbound.
int64_t FlexGrid::Rows() const { return source_ ? source_->gridRows() : rows_; }
int64_t FlexGrid::Cols() const { return source_ ? source_->gridCols() : cols_; }
void FlexGrid::setRows(int64_t n) {
  // Shrinking leaves cells_ as it was; the bounds checks against Rows() and Cols() hide the cells
  // outside.
  rows_ = n < 0 ? 0 : n;
  ++changes_;
}
void FlexGrid::setCols(int64_t n) {
  cols_ = n < 0 ? 0 : n;
  ++changes_;
}

Text FlexGrid::TextMatrix(int64_t row, int64_t col) const {
  if (row < 0 || col < 0 || row >= Rows() || col >= Cols()) return {};
  if (source_) return source_->gridCell(row, col);
  // cells_ is ragged and grows only on a write, so an unwritten cell inside the size reads as
  // empty.
  if (row < static_cast<int64_t>(cells_.size()) && col < static_cast<int64_t>(cells_[row].size()))
    return cells_[row][col];
  return {};
}

TextView FlexGrid::cellView(int64_t row, int64_t col) const {
  if (row < 0 || col < 0 || row >= Rows() || col >= Cols()) return {};
  if (source_) return source_->gridCellView(row, col);
  if (row < static_cast<int64_t>(cells_.size()) && col < static_cast<int64_t>(cells_[row].size()))
    return cells_[row][col];
  return {};
}

int64_t GridSource::gridFind(int64_t col, TextView what, int64_t fromRow) {
  // A negative fromRow starts at row 0; no hit gives -1.
  for (int64_t r = fromRow < 0 ? 0 : fromRow, n = gridRows(); r < n; ++r)
    if (gridCellView(r, col).find(what) != TextView::npos) return r;
  return -1;
}

std::vector<int64_t> GridHits::rows() const {
  std::vector<int64_t> all;
  // Joins the parts' rows in part order. findEachRow always makes a single part.
  for (const Part& p : parts) all.insert(all.end(), p.rows.begin(), p.rows.end());
  return all;
}

namespace {

// A search of every row, a cell at a time, for a grid without a faster one.
template <class CellAt>
GridHits findEachRow(int64_t from, int64_t to, TextView what, bool withCells, CellAt cellAt) {
  GridHits hits;
  // ends holds end offsets: hit cells "ab" then "c" give cells "abc" and ends {2, 3}, so cell(1)
  // is substr(2, 1), which is "c".
  GridHits::Part& part = hits.parts.emplace_back();
  for (int64_t r = from < 0 ? 0 : from; r < to; ++r) {
    const TextView cell = cellAt(r);
    if (cell.find(what) == TextView::npos) continue;
    part.rows.push_back(r);
    // Without withCells, only rows is filled.
    if (!withCells) continue;
    part.cells += cell;
    part.ends.push_back(part.cells.size());
  }
  return hits;
}

}  // namespace

GridHits GridSource::gridFindAll(int64_t col, TextView what, int64_t fromRow, int64_t toRow, bool withCells) {
  // Clamping toRow to the row count lets the INT64_MAX default mean "to the end".
  return findEachRow(fromRow, std::min(toRow, gridRows()), what, withCells,
                     [&](int64_t r) { return gridCellView(r, col); });
}

int64_t FlexGrid::findInColumn(int64_t col, TextView what, int64_t fromRow) const {
  // A column out of range gives -1 before the source is asked.
  if (col < 0 || col >= Cols()) return -1;
  if (source_) return source_->gridFind(col, what, fromRow);
  for (int64_t r = fromRow < 0 ? 0 : fromRow, n = Rows(); r < n; ++r)
    if (cellView(r, col).find(what) != TextView::npos) return r;
  return -1;
}

std::vector<int64_t> FlexGrid::findAllInColumn(int64_t col, TextView what, int64_t fromRow, int64_t toRow) const {
  // No cell text is gathered, only rows.
  return findHitsInColumn(col, what, fromRow, toRow, false).rows();
}

GridHits FlexGrid::findHitsInColumn(int64_t col, TextView what, int64_t fromRow, int64_t toRow, bool withCells) const {
  if (col < 0 || col >= Cols()) return {};
  if (source_) return source_->gridFindAll(col, what, fromRow, toRow, withCells);
  return findEachRow(fromRow, std::min(toRow, Rows()), what, withCells, [&](int64_t r) { return cellView(r, col); });
}

void FlexGrid::setTextMatrix(int64_t row, int64_t col, TextView t) {
  // A bound grid ignores writes, and the bounds are the grid's own size, not its source's.
  if (source_ || row < 0 || col < 0 || row >= rows_ || col >= cols_) return;
  if (row >= static_cast<int64_t>(cells_.size())) cells_.resize(row + 1);
  if (col >= static_cast<int64_t>(cells_[row].size())) cells_[row].resize(col + 1);
  cells_[row][col] = Text(t);
  ++changes_;
}

DataGrid::DataGrid(Window& owner, std::string name) : Control(owner, std::move(name), ControlKind::DataGrid) {}

int64_t DataGrid::Rows() const { return source_ ? source_->gridRows() : 0; }

Text DataGrid::cell(int64_t row) const {
  if (!source_) return {};
  // The field is looked up by name on every call, so a run-time change of DataField takes effect
  // on the next read; an unknown field gives empty text.
  const int64_t col = source_->gridColumn(DataField);
  if (col < 0 || row < 0 || row >= source_->gridRows()) return {};
  return source_->gridCell(row, col);
}

void DataGrid::setRow(int64_t r) {
  if (source_ && source_->gridMoveTo(r)) return;  // the table's move runs sourceMoved
  // When the source keeps no current record, or there is no source, the grid keeps its own row,
  // and RowColChange runs only on a real change.
  if (r == row_) return;
  row_ = r;
  run(RowColChange);
}

void DataGrid::setText(TextView t) {
  if (!source_) return;
  const int64_t col = source_->gridColumn(DataField);
  // The write goes to row_. gridWrite's false return, when row_ is not the current record, is
  // ignored.
  if (col >= 0) source_->gridWrite(row_, col, t);
}

void DataGrid::sourceMoved() {
  if (!source_) return;
  const int64_t r = source_->gridCurrentRow();
  if (r < 0 || r == row_) return;  // no current record: the grid keeps its row
  row_ = r;
  run(RowColChange);
}

}  // namespace zuvo
