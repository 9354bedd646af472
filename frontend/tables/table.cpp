/*
 * Keeps a table's cells in its columns by row position, while row_ids_ gives each row an id from
 * next_row_id_ that TData cells hold on to across inserts and deletes. Row changes go through
 * InsertRows and EraseRows, which keep columns, ids and flex sub-tables in step, relabel the rows
 * that moved and send one table notification. Sub-tables are copies of template tables found in
 * the registry by id, the template picked by the row's value in a choice first column; CellStored
 * rebuilds them only when that value actually changes. A hold counter collects notifications into
 * one OnTableChanged, and the changed flag and titles are walked down through all sub-tables.
 */
#include "table.h"

#include <algorithm>

#include "assign_error.h"
#include "enum_column.h"
#include "table_column.h"
#include "units.h"

namespace kestra {

TGridTable::TGridTable(TableRegistry& registry, TGridTable* owner)
    : registry_(registry), owner_(owner) {
  // Registered here and unregistered at the end of the destructor, so registry lookups by
  // identifier see only live tables.
  registry_.Register(this);
  if (owner_) units_ = owner_->units_;
}

TGridTable::~TGridTable() {
  // Runs while the table is still whole, so a window bound to it can detach before the columns go.
  if (OnDiscarded) OnDiscarded();
  // Sub-tables go first: they report their own discarding.
  columns_.clear();
  registry_.Unregister(this);
}

void TGridTable::SetMinRows(int rows) {
  if (rows <= 0) {
    // While a definition loads, a value of 0 or less is coerced to 1 instead of rejected.
    if (!loading_definition_) {
      throw EAssignError("Value must be greater than 0");
    }
    rows = 1;
  }
  min_rows_ = rows;
}

void TGridTable::AppendColumn(std::unique_ptr<TColumn> column) {
  // Defaults for every existing row go in before the column joins, so all columns keep RowCount
  // entries.
  column->InsertDefaults(0, RowCount());
  columns_.push_back(std::move(column));
  // A new column can change the first column or add a flex column, so the template lists are
  // refitted, and a new flex column then gets sub-tables for the rows already there.
  FitTemplateLists();
  if (columns_.back()->Kind() == ColumnKind::kFlex) {
    for (int row = 0; row < RowCount(); ++row) BuildSubTables(row);
  }
  NotifyTable();
}

void TGridTable::FitTemplateLists() {
  // One template slot per choice of a choice first column, otherwise a single one: a first column
  // with 5 choices gives each flex column 5 slots.
  size_t entries = 1;
  if (!columns_.empty() && columns_[0]->Kind() == ColumnKind::kChoice) {
    entries = static_cast<const TEnumColumn&>(*columns_[0]).Choices().size();
  }
  for (auto& column : columns_) {
    if (column->Kind() == ColumnKind::kFlex) {
      static_cast<TTableColumn&>(*column).FitTemplates(entries);
    }
  }
}

std::string TGridTable::HeaderText(int col, int line) const {
  if (col < 0 || col >= ColumnCount() || line < 0) return std::string();
  return columns_[Index(col)]->HeaderLine(static_cast<size_t>(line), units_);
}

int TGridTable::HeaderRows() const {
  size_t rows = 0;
  for (const auto& column : columns_) {
    // Hidden columns do not add header lines.
    if (column->Visible()) rows = std::max(rows, column->Header().size());
  }
  return static_cast<int>(rows);
}

bool TGridTable::HasVisibleColumn() const {
  return std::any_of(columns_.begin(), columns_.end(),
                     [](const auto& c) { return c->Visible(); });
}

void TGridTable::SetRowCount(int rows) {
  rows = std::max(rows, 0);
  // Shrinking removes rows from the end; growing appends default rows.
  if (rows < RowCount()) {
    EraseRows(rows, RowCount() - rows);
  } else if (rows > RowCount()) {
    InsertRows(RowCount(), rows - RowCount());
  }
}

void TGridTable::AddRowBlock() { InsertRows(RowCount(), row_group_); }

void TGridTable::InsertRowBlock(int row) {
  // Rounds down to the start of the block: with row_group_ 3, row 7 gives 6; the clamp puts a row
  // past the end at the end.
  const int start = std::clamp(row / row_group_ * row_group_, 0, RowCount());
  InsertRows(start, row_group_);
}

void TGridTable::DeleteRowBlock(int row) {
  if (row < 0 || row >= RowCount()) return;
  // The whole block holding the row goes; the last block may be short: 8 rows, group 3 and row 7
  // give start 6 and min(3, 2) = 2 rows.
  const int start = row / row_group_ * row_group_;
  EraseRows(start, std::min(row_group_, RowCount() - start));
}

void TGridTable::InsertRows(int at, int count) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) {
    // Ids go in at consecutive positions, so the new rows get ascending ids in row order; ids are
    // not reused.
    row_ids_.insert(row_ids_.begin() + at + i, next_row_id_++);
  }
  for (auto& column : columns_) column->InsertDefaults(at, count);
  // Sub-tables are built after the column defaults exist, so FirstChoice reads the default choice;
  // rows pushed down behind the block are relabelled from at + count.
  for (int row = at; row < at + count; ++row) BuildSubTables(row);
  RenumberSubTables(at + count);
  NotifyTable();
}

void TGridTable::EraseRows(int at, int count) {
  if (count <= 0) return;
  row_ids_.erase(row_ids_.begin() + at, row_ids_.begin() + at + count);
  for (auto& column : columns_) column->Erase(at, count);
  // Rows from `at` onward moved up, so their sub-tables get their new 1-based numbers.
  RenumberSubTables(at);
  NotifyTable();
}

std::optional<int> TGridTable::FirstChoice(int row) const {
  if (columns_.empty() || columns_[0]->Kind() != ColumnKind::kChoice) {
    return std::nullopt;
  }
  // The row's stored choice code; with no choice first column there is none.
  return columns_[0]->Integer(row);
}

// The row's choice in the first column picks the template; without a
// choice column the first template is used.
void TGridTable::BuildSubTables(int row) {
  const int choice = FirstChoice(row).value_or(1);
  for (auto& column : columns_) {
    if (column->Kind() != ColumnKind::kFlex) continue;
    auto& flex = static_cast<TTableColumn&>(*column);
    std::unique_ptr<TGridTable> table;
    // A choice without a template id, or an id the registry does not find, leaves the cell without
    // a sub-table (null).
    if (std::optional<int> id = flex.TemplateFor(choice)) {
      if (const TGridTable* source = registry_.Find(*id)) {
        // The copy's label number is the row's 1-based number.
        table = source->CreateCopy(*this, row + 1);
      }
    }
    flex.SetSubTable(row, std::move(table));
  }
}

void TGridTable::RenumberSubTables(int from) {
  for (auto& column : columns_) {
    if (column->Kind() != ColumnKind::kFlex) continue;
    for (int row = from; row < RowCount(); ++row) {
      if (TGridTable* table = column->SubTable(row)) {
        table->SetLabelNumber(row + 1);
      }
    }
  }
}

void TGridTable::SetLabelNumber(int label) {
  // An unchanged number sends nothing, so relabelling after a row change notifies only the rows
  // that moved.
  if (label == label_number_) return;
  label_number_ = label;
  NotifyTitle();
}

void TGridTable::NotifyTitle() {
  // Sub-table titles include this table's number through WindowTitle, so the notification goes
  // down to every sub-table.
  if (OnTitleChanged) OnTitleChanged();
  for (auto& column : columns_) {
    if (column->Kind() != ColumnKind::kFlex) continue;
    for (int row = 0; row < RowCount(); ++row) {
      if (TGridTable* table = column->SubTable(row)) table->NotifyTitle();
    }
  }
}

bool TGridTable::InRange(int col, int row) const {
  return col >= 0 && col < ColumnCount() && row >= 0 && row < RowCount();
}

int TGridTable::RowOf(std::uint64_t id) const {
  auto it = std::find(row_ids_.begin(), row_ids_.end(), id);
  // -1 once the row with that id has been erased.
  return it == row_ids_.end() ? -1 : static_cast<int>(it - row_ids_.begin());
}

std::uint64_t TGridTable::RowId(int row) const {
  return row_ids_[static_cast<size_t>(row)];
}

TData TGridTable::Cell(int col, int row) {
  if (!InRange(col, row)) return TData();
  // The cell refers to the row by id, not index, so it keeps the same row after rows are inserted
  // above it.
  return TData(this, col, RowId(row));
}

std::string TGridTable::CellText(int col, int row) const {
  if (!InRange(col, row)) return std::string();
  return columns_[Index(col)]->Text(row);
}

void TGridTable::SetCellText(int col, int row, std::string_view text) {
  if (!InRange(col, row)) return;
  // The choice before the store, so CellStored can tell whether it changed.
  const std::optional<int> previous = FirstChoice(row);
  // SetText may throw EAssignError; then nothing after it runs: no group copy, no rebuild, no
  // notification.
  columns_[Index(col)]->SetText(row, text, editor_open_);
  CellStored(col, row, previous);
}

std::optional<Extended> TGridTable::CellFloat(int col, int row) const {
  if (!InRange(col, row)) return std::nullopt;
  return columns_[Index(col)]->Float(row);
}

std::optional<int> TGridTable::CellInteger(int col, int row) const {
  if (!InRange(col, row)) return std::nullopt;
  return columns_[Index(col)]->Integer(row);
}

TGridTable* TGridTable::SubTable(int col, int row) const {
  if (!InRange(col, row)) return nullptr;
  return columns_[Index(col)]->SubTable(row);
}

bool TGridTable::SetCellFloat(int col, int row, Extended value) {
  if (!InRange(col, row)) return false;
  const std::optional<int> previous = FirstChoice(row);
  // A column that refuses the value leaves the table unnotified and reports false.
  if (!columns_[Index(col)]->SetFloat(row, value)) return false;
  CellStored(col, row, previous);
  return true;
}

bool TGridTable::SetCellInteger(int col, int row, int value) {
  if (!InRange(col, row)) return false;
  const std::optional<int> previous = FirstChoice(row);
  if (!columns_[Index(col)]->SetInteger(row, value)) return false;
  CellStored(col, row, previous);
  return true;
}

// A new soil type means a new parameter table. Only an actual change of the
// choice rebuilds: committing an unchanged cell must not throw away the
// layer's parameters.
void TGridTable::CellStored(int col, int row,
                            std::optional<int> previous_choice) {
  TColumn& column = *columns_[Index(col)];
  int first = row;
  int last = row;
  if (column.Grouped()) {
    // A grouped column holds one value per block: row 4 with group 3 copies to rows 3 and 5; the
    // last row is capped at RowCount - 1.
    first = row / row_group_ * row_group_;
    last = std::min(first + row_group_, RowCount()) - 1;
    for (int r = first; r <= last; ++r) {
      if (r != row) column.CopyValue(row, r);
    }
  }
  if (col == 0 && column.Kind() == ColumnKind::kChoice &&
      FirstChoice(row) != previous_choice) {
    // The copies carry the new choice into every row of the block, so each row's sub-tables are
    // rebuilt; ungrouped, the range is the single row.
    for (int r = first; r <= last; ++r) BuildSubTables(r);
  }
  for (int r = first; r <= last; ++r) NotifyCell(col, r);
}

void TGridTable::SetTableUnits(int units) {
  // Out-of-range systems are clamped first; columns convert from the old system to the new one
  // before units_ changes.
  units = ClampUnitSystem(units);
  if (units == units_) return;
  for (auto& column : columns_) column->ConvertUnits(units_, units);
  units_ = units;
  NotifyTable();
}

std::string TGridTable::WindowTitle() const {
  std::string numbers;
  // Walks out through the owners, inserting at the front, so the outermost number comes first:
  // owner 2 and this 3 give " 2 3".
  for (const TGridTable* t = this; t; t = t->owner_) {
    if (t->label_number_ != 0) {
      numbers.insert(0, " " + std::to_string(t->label_number_));
    }
  }
  return caption_ + " " + numbers;
}

bool TGridTable::Changed() const {
  // Own flag first, then each flex sub-table recursively.
  if (changed_) return true;
  for (const auto& column : columns_) {
    if (column->Kind() != ColumnKind::kFlex) continue;
    for (int row = 0; row < RowCount(); ++row) {
      const TGridTable* table = column->SubTable(row);
      if (table && table->Changed()) return true;
    }
  }
  return false;
}

void TGridTable::ResetChanged() {
  changed_ = false;
  for (auto& column : columns_) {
    if (column->Kind() != ColumnKind::kFlex) continue;
    for (int row = 0; row < RowCount(); ++row) {
      if (TGridTable* table = column->SubTable(row)) table->ResetChanged();
    }
  }
}

void TGridTable::HoldNotifications() { ++hold_; }

void TGridTable::ResumeNotifications() {
  // A resume without a hold does nothing; nested pairs send only on the last resume, and only if
  // something arrived meanwhile.
  if (hold_ == 0 || --hold_ > 0) return;
  if (held_change_) {
    held_change_ = false;
    if (OnTableChanged) OnTableChanged();
  }
}

void TGridTable::NotifyTable() {
  if (hold_ > 0) {
    held_change_ = true;
  } else if (OnTableChanged) {
    OnTableChanged();
  }
}

void TGridTable::NotifyCell(int col, int row) {
  if (hold_ > 0) {
    // A held cell change comes out as one table change on resuming.
    held_change_ = true;
  } else if (OnCellChanged) {
    OnCellChanged(col, row);
  }
}

std::unique_ptr<TGridTable> TGridTable::CreateCopy(TGridTable& owner,
                                                   int label_number) const {
  // NewOfSameKind is virtual, so a derived table copies as its own kind; the definition is copied
  // before the rows so SetRowCount fills the cloned columns with defaults.
  std::unique_ptr<TGridTable> copy = NewOfSameKind(owner);
  CopyDefinitionTo(*copy);
  copy->label_number_ = label_number;
  copy->SetRowCount(copy->min_rows_);
  return copy;
}

std::unique_ptr<TGridTable> TGridTable::NewOfSameKind(TGridTable& owner) const {
  // The new table shares the owner's registry and takes its unit system through the constructor.
  return std::make_unique<TGridTable>(owner.registry_, &owner);
}

void TGridTable::CopyDefinitionTo(TGridTable& copy) const {
  copy.caption_ = caption_;
  copy.comments_ = comments_;
  copy.top_left_ = top_left_;
  copy.help_picture_ = help_picture_;
  copy.row_labels_ = row_labels_;
  copy.min_rows_ = min_rows_;
  copy.max_rows_ = max_rows_;
  copy.row_group_ = row_group_;
  for (const auto& column : columns_) {
    // Going through AppendColumn gives each clone its row defaults and refits the template lists
    // as the copy's columns grow.
    copy.AppendColumn(column->CloneDefinition());
  }
}

}  // namespace kestra
