#include "table_form.h"

#include <QApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "float_column.h"
#include "input_tables.h"
#include "units.h"
#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

class TableForm : public ::testing::Test {
 protected:
  void SetUp() override { tables.Reset(); }

  TTableForm& Open(TGridTable& table) {
    TTableForm* form = windows.Show(table);
    EXPECT_NE(form, nullptr);
    ProcessEvents();
    return *form;
  }

  // The open cell editor; closed ones linger hidden until deleted.
  static QLineEdit* Editor(const TTableForm& form) {
    for (auto* editor : form.Grid()->viewport()->findChildren<QLineEdit*>()) {
      if (editor->isVisible()) return editor;
    }
    return nullptr;
  }

  // Types `text` into the cell's editor, as the user does.
  static QLineEdit* Type(TTableForm& form, int col, int row,
                         const QString& text) {
    EXPECT_TRUE(form.MoveTo(col, row));
    QTableWidget* grid = form.Grid();
    if (!Editor(form)) grid->edit(grid->currentIndex());
    QLineEdit* editor = Editor(form);
    EXPECT_NE(editor, nullptr);
    if (editor) editor->setText(text);
    return editor;
  }

  static std::pair<int, int> Cursor(const TTableForm& form) {
    const QModelIndex index = form.Grid()->currentIndex();
    return {form.TableColumn(index.column()), index.row()};
  }

  RecordedMessages recorded;
  InputTables tables;
  TTableWindows windows;
};

TEST_F(TableForm, OpensWithTitleStackedHeadersRowNumbersAndHelp) {
  TTableForm& form = Open(tables.BoundCond);
  EXPECT_EQ(form.windowTitle(), "Concentrated Loads on Wall ");
  EXPECT_EQ(form.HeaderRows(), 2);
  QTableWidget* grid = form.Grid();
  ASSERT_EQ(grid->columnCount(), 6);
  // Every column has the same number of lines; a float column's last line
  // carries its unit.
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Constant or Interpolate?\n");
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "From Node No.\n(Start)");
  EXPECT_EQ(grid->horizontalHeaderItem(3)->text(),
            "Lateral Load (lbs)  \n");
  EXPECT_FALSE(grid->horizontalHeaderItem(0)->toolTip().isEmpty());
  EXPECT_EQ(grid->verticalHeaderItem(0)->text(), "1");
  EXPECT_TRUE(form.LblComments()->isVisible());
  EXPECT_EQ(form.LblComments()->text(),
            QString::fromStdString(tables.BoundCond.Comments())
                .replace('\r', '\n'));
  EXPECT_FALSE(form.ImgHelp()->isVisible());
  EXPECT_TRUE(tables.BoundCond.EditorOpen());
  EXPECT_EQ(windows.Show(tables.BoundCond), &form) << "one window per table";

  TTableForm& dist = Open(tables.DistLoad);
  EXPECT_TRUE(dist.ImgHelp()->isVisible());
  EXPECT_FALSE(dist.ImgHelp()->pixmap().isNull());
  EXPECT_FALSE(dist.LblComments()->isVisible());
  // The help picture is never cut off by a narrow grid.
  EXPECT_GE(dist.width(), dist.ImgHelp()->geometry().right());
}

TEST_F(TableForm, OpeningRaisesTheRowCountToTheMinimum) {
  tables.PYMod.SetRowCount(0);
  Open(tables.PYMod);
  EXPECT_EQ(tables.PYMod.RowCount(), 2);
}

TEST_F(TableForm, RowButtonsFollowTheRowLimits) {
  struct Case {
    const char* name;
    TGridTable* table;
    int rows;
    bool shown, add, del;
  };
  const Case cases[] = {
      {"at the maximum", &tables.BoundCond, 20, true, false, true},
      {"at the minimum", &tables.BoundCond, 1, true, true, false},
      {"no upper limit", &tables.LongDist, 150, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.table->SetRowCount(c.rows);
    TTableForm& form = Open(*c.table);
    EXPECT_EQ(form.BtnAdd()->isVisible(), c.shown);
    EXPECT_EQ(form.BtnAdd()->isEnabled(), c.add);
    EXPECT_EQ(form.BtnIns()->isEnabled(), c.add);
    EXPECT_EQ(form.BtnDel()->isEnabled(), c.del);
    EXPECT_EQ(form.BtnAdd()->text(), "&Add Row");
    EXPECT_EQ(form.BtnIns()->text(), "&Insert Row");
    EXPECT_EQ(form.BtnDel()->text(), "&Delete Row");
  }
  // A soil parameter table has a fixed number of rows: no row buttons.
  TGridTable* clay = tables.NewSoil.SubTable(soil_layers::kParameters, 0);
  ASSERT_NE(clay, nullptr);
  TTableForm& form = Open(*clay);
  EXPECT_FALSE(form.BtnAdd()->isVisible());
  EXPECT_FALSE(form.BtnDel()->isVisible());
}

TEST_F(TableForm, LongTableShowsTenRowsAndAddScrollsToTheNewRow) {
  tables.DistLoad.SetRowCount(25);
  TTableForm& form = Open(tables.DistLoad);
  QTableWidget* grid = form.Grid();
  EXPECT_EQ(form.RowsShown(), 10);
  EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
  EXPECT_EQ(grid->viewport()->height(), 10 * grid->rowHeight(0));

  tables.DistLoad.ResetChanged();
  form.BtnAddClick();
  EXPECT_EQ(tables.DistLoad.RowCount(), 26);
  EXPECT_TRUE(tables.DistLoad.Changed());
  EXPECT_EQ(form.RowsShown(), 10);
  EXPECT_EQ(grid->verticalScrollBar()->value(), 16);
  EXPECT_EQ(grid->verticalHeaderItem(25)->text(), "26");
}

TEST_F(TableForm, AddGrowsTheWindowUntilTenRows) {
  TTableForm& form = Open(tables.BoundCond);
  const int height = form.height();
  form.BtnAddClick();
  EXPECT_EQ(form.RowsShown(), 2);
  EXPECT_EQ(form.height(), height + form.Grid()->rowHeight(0));
}

TEST_F(TableForm, EnterCommitsShowsTheValueAndMovesDown) {
  tables.PileSect.SetRowCount(3);
  TTableForm& form = Open(tables.PileSect);
  QLineEdit* editor = Type(form, 3, 0, "2*3");
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Cursor(form), std::make_pair(3, 1));
  EXPECT_EQ(form.Grid()->item(0, 3)->text(), "6");
  EXPECT_EQ(tables.PileSect.CellFloat(3, 0), 6);
  EXPECT_TRUE(recorded.messages.empty());
}

TEST_F(TableForm, EnterRunsDownThenToTheNextColumnThenBackToTheStart) {
  tables.PileSect.SetRowCount(3);
  TTableForm& form = Open(tables.PileSect);
  const struct {
    int col, row, next_col, next_row;
  } steps[] = {{0, 0, 0, 1}, {0, 2, 1, 0}, {3, 2, 0, 0}};
  for (const auto& s : steps) {
    ASSERT_TRUE(form.MoveTo(s.col, s.row));
    QTest::keyClick(form.Grid(), Qt::Key_Return);
    EXPECT_EQ(Cursor(form), std::make_pair(s.next_col, s.next_row));
  }
}

TEST_F(TableForm, RejectedEntryKeepsCursorTextAndWindowUntilCorrected) {
  tables.PileSect.SetRowCount(2);
  TTableForm& form = Open(tables.PileSect);
  QPointer<TTableForm> alive(&form);
  Type(form, 3, 0, "2x");

  // A click on another cell is refused with the column's message.
  QTableWidget* grid = form.Grid();
  const QRect other = grid->visualRect(grid->model()->index(1, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, other.center());
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0], "2x is not a valid number.");
  EXPECT_EQ(Cursor(form), std::make_pair(3, 0));
  QLineEdit* editor = Editor(form);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "2x");
  EXPECT_EQ(tables.PileSect.CellFloat(3, 0), 0);

  // The row buttons and closing are refused too, each with one message.
  form.BtnAddClick();
  EXPECT_EQ(tables.PileSect.RowCount(), 2);
  EXPECT_FALSE(form.close());
  ProcessEvents();
  EXPECT_TRUE(alive);
  EXPECT_EQ(recorded.messages.size(), 3u);

  editor = Editor(form);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "2x");
  editor->setText("4");
  EXPECT_TRUE(form.close());
  ProcessEvents();
  EXPECT_FALSE(alive);
  EXPECT_EQ(windows.Find(tables.PileSect), nullptr);
  EXPECT_FALSE(tables.PileSect.EditorOpen());
  EXPECT_EQ(tables.PileSect.CellFloat(3, 0), 4);
}

TEST_F(TableForm, IntegerAndRangeRulesApplyToTypedCells) {
  TTableForm& form = Open(tables.PileSect);
  const struct {
    int col;
    const char* typed;
    const char* message;
  } cases[] = {
      {0, "2.5", "Entry must be an integer."},
      {0, "-1", "Entry must be between 0 and 2147483600."},
      {3, "", "Entry cannot be blank."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    recorded.messages.clear();
    Type(form, c.col, 0, c.typed);
    EXPECT_FALSE(form.CommitCell());
    ASSERT_EQ(recorded.messages.size(), 1u);
    EXPECT_EQ(recorded.messages[0], c.message);
    Editor(form)->setText("1");
    EXPECT_TRUE(form.CommitCell());
  }
}

TEST_F(TableForm, MovingTheCursorMarksChangedButKeepsStoredPrecision) {
  tables.PileSect.SetRowCount(2);
  const Extended precise = 1.23456789012345;
  tables.PileSect.SetCellFloat(3, 0, precise);
  TTableForm& form = Open(tables.PileSect);
  ASSERT_TRUE(form.MoveTo(3, 0));
  tables.ResetChanged();
  ASSERT_TRUE(form.MoveTo(3, 1));
  EXPECT_TRUE(tables.PileSect.Changed());
  EXPECT_EQ(tables.PileSect.CellFloat(3, 0), precise);
}

TEST_F(TableForm, FlexButtonsOpenSubTablesThatFollowTheirRow) {
  tables.NewSoil.SetRowCount(3);
  TTableForm& form = Open(tables.NewSoil);
  const int flex = soil_layers::kParameters;
  QPushButton* third = form.FlexButton(flex, 2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->text(), "3: Clay");
  third->click();
  TGridTable* clay3 = tables.NewSoil.SubTable(flex, 2);
  QPointer<TTableForm> sub(windows.Find(*clay3));
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->windowTitle(), "Clay  3");

  // Deleting row 2 renumbers the sub-table of the former row 3.
  ASSERT_TRUE(form.MoveTo(soil_layers::kSoilType, 1));
  form.BtnDelClick();
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->windowTitle(), "Clay  2");
  EXPECT_EQ(form.FlexButton(flex, 1)->text(), "2: Clay");

  // A new soil type replaces the sub-table: its window closes.
  QLineEdit* editor = Type(form, soil_layers::kSoilType, 1, "4");
  QTest::keyClick(editor, Qt::Key_Return);
  ProcessEvents();
  EXPECT_FALSE(sub);
  EXPECT_EQ(form.FlexButton(flex, 1)->text(), "2: Sand");
  EXPECT_TRUE(recorded.messages.empty());
}

// The drop-down open in a choice cell, if any.
QComboBox* ChoiceList(const TTableForm& form) {
  for (auto* combo : form.Grid()->viewport()->findChildren<QComboBox*>()) {
    if (combo->isVisible()) return combo;
  }
  return nullptr;
}

QRect CellRect(const TTableForm& form, int col, int row) {
  return form.Grid()->visualRect(
      form.Grid()->model()->index(row, form.GridColumn(col)));
}

// Columns of `rect` in the grid's picture that hold dark (text) pixels.
int InkedColumns(const TTableForm& form, const QRect& rect) {
  const QImage picture = form.Grid()->viewport()->grab(rect).toImage();
  int inked = 0;
  for (int x = 0; x < picture.width(); ++x) {
    for (int y = 0; y < picture.height(); ++y) {
      if (qGray(picture.pixel(x, y)) < 100) {
        ++inked;
        break;
      }
    }
  }
  return inked;
}

// Choice cells show the number with its name and an arrow; the number is
// what the cell holds.
TEST_F(TableForm, SoilTypeCellsShowTheNameBesideTheNumber) {
  tables.NewSoil.SetRowCount(3);
  tables.NewSoil.SetCellText(soil_layers::kSoilType, 1, "4");
  tables.NewSoil.SetCellText(soil_layers::kSoilType, 2, "9");
  TTableForm& form = Open(tables.NewSoil);
  QTableWidget* grid = form.Grid();
  const int g = form.GridColumn(soil_layers::kSoilType);
  // The commit and the other windows read the code.
  EXPECT_EQ(grid->item(1, g)->text(), "4");
  // Wide enough for the longest name beside the arrow.
  const QFontMetrics metrics(grid->font());
  EXPECT_GE(grid->columnWidth(g),
            metrics.horizontalAdvance("2: Stiff Clay with Free Water"));

  // "4: Sand" takes far more room than "9", a code the list does not name;
  // both carry the arrow.
  const int named =
      InkedColumns(form, CellRect(form, soil_layers::kSoilType, 1));
  const int bare =
      InkedColumns(form, CellRect(form, soil_layers::kSoilType, 2));
  EXPECT_GT(bare, metrics.horizontalAdvance("9"));
  EXPECT_GT(named, bare + metrics.horizontalAdvance("Sand") / 2);
}

// A click on a soil type cell opens the list of names; choosing one stores
// its number at once.
TEST_F(TableForm, ClickOpensTheSoilListAndChoosingANameStoresItsNumber) {
  tables.NewSoil.SetRowCount(2);
  TTableForm& form = Open(tables.NewSoil);
  form.show();
  ProcessEvents();
  QTableWidget* grid = form.Grid();
  // On the current cell, where no editor is open yet, ...
  ASSERT_EQ(Cursor(form), std::make_pair(int{soil_layers::kSoilType}, 0));
  ASSERT_EQ(Editor(form), nullptr);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    CellRect(form, soil_layers::kSoilType, 0).center());
  ProcessEvents();
  QComboBox* list = ChoiceList(form);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->view()->isVisible());
  list->hidePopup();
  // ... and on another row.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    CellRect(form, soil_layers::kSoilType, 1).center());
  ProcessEvents();
  EXPECT_EQ(Cursor(form), std::make_pair(int{soil_layers::kSoilType}, 1));
  list = ChoiceList(form);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->view()->isVisible());
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
  EXPECT_EQ(names, QStringList({"1: Soft Clay", "2: Stiff Clay with Free Water",
                                "3: Stiff Clay w/o Free Water", "4: Sand",
                                "5: Silt (c-phi soil)", "6: Strong Rock",
                                "7: Weak Rock"}));
  // The list opens on the stored choice.
  EXPECT_EQ(list->view()->currentIndex().row(), 0);

  // Down three and Enter, as the user picks "4: Sand".
  for (int i = 0; i < 3; ++i) QTest::keyClick(list->view(), Qt::Key_Down);
  QTest::keyClick(list->view(), Qt::Key_Return);
  ProcessEvents();
  EXPECT_FALSE(list->view()->isVisible());
  EXPECT_EQ(tables.NewSoil.CellInteger(soil_layers::kSoilType, 1), 4);
  EXPECT_EQ(grid->item(1, form.GridColumn(soil_layers::kSoilType))->text(),
            "4");
  EXPECT_EQ(form.FlexButton(soil_layers::kParameters, 1)->text(), "2: Sand");
  // The cell still shows the choice, selected so that typing replaces it.
  ASSERT_NE(Editor(form), nullptr);
  EXPECT_EQ(Editor(form)->text(), "4: Sand");
  EXPECT_EQ(Editor(form)->selectedText(), "4: Sand");

  // A click on the open drop-down's text opens the list again.
  list = ChoiceList(form);
  ASSERT_NE(list, nullptr);
  QTest::mouseClick(Editor(form), Qt::LeftButton, {},
                    Editor(form)->rect().center());
  ProcessEvents();
  EXPECT_TRUE(list->view()->isVisible());
  EXPECT_EQ(list->view()->currentIndex().row(), 3);
  list->hidePopup();
  EXPECT_TRUE(recorded.messages.empty());
}

// F4 and Alt+Down open the list from the keyboard.
TEST_F(TableForm, KeysOpenTheSoilList) {
  for (const QKeyCombination key :
       {QKeyCombination(Qt::Key_F4),
        QKeyCombination(Qt::AltModifier, Qt::Key_Down)}) {
    SCOPED_TRACE(key.toCombined());
    TTableForm& form = Open(tables.NewSoil);
    form.show();
    ProcessEvents();
    ASSERT_TRUE(form.MoveTo(soil_layers::kSoilType, 0));
    // From the grid, before any editor is open, ...
    if (QLineEdit* editor = Editor(form)) {
      QTest::keyClick(editor, Qt::Key_Escape);
      ProcessEvents();
    }
    ASSERT_EQ(Editor(form), nullptr);
    QTest::keyClick(form.Grid(), key.key(), key.keyboardModifiers());
    ProcessEvents();
    QComboBox* list = ChoiceList(form);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->view()->isVisible());
    list->hidePopup();
    // ... and from the open drop-down.
    QTest::keyClick(list, key.key(), key.keyboardModifiers());
    ProcessEvents();
    EXPECT_TRUE(list->view()->isVisible());
    list->hidePopup();
    // Other cells keep their keys.
    ASSERT_TRUE(form.MoveTo(soil_layers::kBottomDepth, 0));
    EXPECT_FALSE(form.OpenChoiceList(form.Grid()->currentIndex()));
    windows.CloseAll();
    ProcessEvents();
  }
}

// Typing a number, or a name, still works; a number the list does not name
// is kept as typed.
TEST_F(TableForm, TypedSoilTypesAreStoredAsNumbers) {
  TTableForm& form = Open(tables.NewSoil);
  form.show();
  ProcessEvents();
  const struct {
    const char* typed;
    int stored;
  } cases[] = {{"5", 5}, {"sand", 4}, {"6: Strong Rock", 6}, {"2+1", 3},
               {"9", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(form.MoveTo(soil_layers::kBottomDepth, 0));
    ASSERT_TRUE(form.MoveTo(soil_layers::kSoilType, 0));
    // Keys typed on the cell replace what it shows.
    QWidget* target = Editor(form) ? static_cast<QWidget*>(Editor(form))
                                   : form.Grid();
    QTest::keyClicks(target, c.typed);
    ASSERT_NE(Editor(form), nullptr);
    EXPECT_EQ(Editor(form)->text(), c.typed);
    QTest::keyClick(Editor(form), Qt::Key_Return);
    EXPECT_EQ(tables.NewSoil.CellInteger(soil_layers::kSoilType, 0), c.stored);
  }
  // A name that is not on the list is refused like any bad number.
  Type(form, soil_layers::kSoilType, 0, "Peat");
  EXPECT_FALSE(form.CommitCell());
  EXPECT_EQ(recorded.messages.size(), 1u);
}

// A layer's parameters are given at its top and its bottom.
TEST_F(TableForm, SoilParameterRowsAreLabelledTopAndBottom) {
  TTableForm& form = Open(tables.NewSoil);
  form.FlexButton(soil_layers::kParameters, 0)->click();
  ProcessEvents();
  TTableForm* params =
      windows.Find(*tables.NewSoil.SubTable(soil_layers::kParameters, 0));
  ASSERT_NE(params, nullptr);
  QTableWidget* grid = params->Grid();
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->verticalHeaderItem(0)->text(), "Top of Layer");
  EXPECT_EQ(grid->verticalHeaderItem(1)->text(), "Bottom of Layer");
  const QFontMetrics metrics(grid->verticalHeader()->font());
  EXPECT_GE(grid->verticalHeader()->width(),
            metrics.horizontalAdvance(QStringLiteral("Bottom of Layer")));
  // Other tables keep their row numbers.
  EXPECT_EQ(form.Grid()->verticalHeaderItem(0)->text(), "1");
}

// After a rejected entry the text is selected: typing replaces it.
TEST_F(TableForm, RejectedEntryIsSelectedSoTypingReplacesIt) {
  TTableForm& form = Open(tables.NewSoil);
  form.show();
  QLineEdit* editor = Type(form, soil_layers::kBottomDepth, 0, "12x");
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(form.CommitCell());
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(editor->text(), "12x");
  EXPECT_EQ(editor->selectedText(), "12x");
  QTest::keyClicks(editor, "15");
  EXPECT_EQ(editor->text(), "15");
  ASSERT_TRUE(form.CommitCell());
  EXPECT_EQ(tables.NewSoil.CellFloat(soil_layers::kBottomDepth, 0), 15);
}

TEST_F(TableForm, FlexCellsCannotTakeTheCursor) {
  tables.MEICurves2.SetRowCount(1);
  TTableForm& form = Open(tables.MEICurves2);
  EXPECT_FALSE(form.MoveTo(2, 0));
  ASSERT_TRUE(form.MoveTo(1, 0));
  QTest::keyClick(form.Grid(), Qt::Key_Right);
  EXPECT_EQ(Cursor(form), std::make_pair(1, 0));
}

TEST_F(TableForm, DiscardedTableClosesItsWindow) {
  TableRegistry registry;
  auto table = std::make_unique<TGridTable>(registry);
  table->SetCaption("Scratch");
  table->AddColumn(std::make_unique<TFloatColumn>(
      std::vector<std::string>{"Depth"}, "L2"));
  QPointer<TTableForm> form(windows.Show(*table));
  ASSERT_TRUE(form);
  table.reset();
  ProcessEvents();
  EXPECT_FALSE(form);
}

TEST_F(TableForm, ClosedByTheProgramWithoutCommitting) {
  TTableForm& opened = Open(tables.PileSect);
  QPointer<TTableForm> form(&opened);
  Type(opened, 3, 0, "not a number");
  windows.Close(tables.PileSect);
  ProcessEvents();
  EXPECT_FALSE(form);
  EXPECT_TRUE(recorded.messages.empty());
  EXPECT_FALSE(tables.PileSect.EditorOpen());
}

TEST_F(TableForm, UnitChangeRewritesHeadersAndValues) {
  tables.DistLoad.SetCellFloat(0, 0, 10);
  TTableForm& form = Open(tables.DistLoad);
  tables.DistLoad.SetTableUnits(kSIUnits);
  EXPECT_EQ(form.Grid()->horizontalHeaderItem(0)->text(),
            QString::fromStdString(tables.DistLoad.HeaderText(0, 0)));
  EXPECT_TRUE(form.Grid()->horizontalHeaderItem(0)->text().contains("(m)"));
  EXPECT_EQ(form.Grid()->item(0, 0)->text(),
            QString::fromStdString(tables.DistLoad.CellText(0, 0)));
}

TEST_F(TableForm, ResizingSnapsToWholeRows) {
  tables.BoundCond.SetRowCount(10);
  TTableForm& form = Open(tables.BoundCond);
  const int row = form.Grid()->rowHeight(0);
  form.resize(form.width(), form.height() - 3 * row - 5);
  ProcessEvents();
  EXPECT_EQ(form.RowsShown(), 6);
  EXPECT_EQ(form.Grid()->viewport()->height(), 6 * row);
  EXPECT_TRUE(form.Grid()->verticalScrollBar()->isVisible());
}

// Writes the windows as pictures when KESTRA_GRAB_DIR names a folder, for a
// look at the result; otherwise checks only that they render.
TEST_F(TableForm, RendersToAPicture) {
  tables.NewSoil.SetRowCount(3);
  for (TGridTable* table : {&tables.NewSoil, &tables.DistLoad,
                            &tables.SoilStrength, &tables.PileSect}) {
    TTableForm& form = Open(*table);
    const QPixmap picture = form.grab();
    EXPECT_EQ(picture.size(), form.size());
    if (const char* dir = std::getenv("KESTRA_GRAB_DIR")) {
      picture.save(QString("%1/%2.png")
                       .arg(dir, QString::fromStdString(table->Caption())
                                     .replace(' ', '_')));
    }
  }
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Where keys typed now go: the open editor, else the grid.
QWidget* KeyTarget(TTableForm& form) {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus : form.Grid();
}

// A click on a cell, and keys typed at once after it, replace the cell's
// value: on another cell, on the current cell before any editor opened, on
// the current cell after Escape closed its editor, and on a cell whose
// whole text is selected.
TEST_F(TableForm, KeysTypedRightAfterAClickReplaceTheValue) {
  TGridTable& anchors = tables.TiebackTable1;
  anchors.SetRowCount(2);
  for (int row = 0; row < 2; ++row) {
    anchors.SetCellFloat(tiebacks::kUnbondedLength, row, 6);
    anchors.SetCellFloat(tiebacks::kAngle, row, 15);
  }
  TTableForm& form = Open(anchors);
  form.show();
  form.activateWindow();
  ProcessEvents();
  QTableWidget* grid = form.Grid();
  const auto click = [&](int col, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellRect(form, col, row).center());
  };
  const auto type_and_enter = [&](const char* keys) {
    QTest::keyClicks(KeyTarget(form), keys);
    QTest::keyClick(KeyTarget(form), Qt::Key_Return);
    ProcessEvents();
  };

  // Another cell.
  click(tiebacks::kUnbondedLength, 0);
  type_and_enter("30");
  EXPECT_EQ(anchors.CellFloat(tiebacks::kUnbondedLength, 0), 30);

  // The current cell, no editor open yet.
  ASSERT_TRUE(form.MoveTo(tiebacks::kAngle, 1));
  if (QLineEdit* editor = Editor(form)) QTest::keyClick(editor, Qt::Key_Escape);
  ProcessEvents();
  click(tiebacks::kAngle, 1);
  type_and_enter("17.5");
  EXPECT_EQ(anchors.CellFloat(tiebacks::kAngle, 1), 17.5);

  // The cell the user comes back to from another window.
  click(tiebacks::kAngle, 0);
  QWidget elsewhere;
  elsewhere.show();
  elsewhere.activateWindow();
  ProcessEvents();
  form.activateWindow();
  ProcessEvents();
  click(tiebacks::kAngle, 0);
  type_and_enter("20");
  EXPECT_EQ(anchors.CellFloat(tiebacks::kAngle, 0), 20);

  // An editor that gets the focus back from another window has its text
  // selected, whatever a focus change did to the selection.
  click(tiebacks::kAngle, 1);
  QLineEdit* back = Editor(form);
  ASSERT_NE(back, nullptr);
  back->deselect();
  back->end(false);
  QFocusEvent returned(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(back, &returned);
  EXPECT_EQ(back->selectedText(), back->text());
  type_and_enter("16");
  EXPECT_EQ(anchors.CellFloat(tiebacks::kAngle, 1), 16);

  // A click on the cell Enter moved to, its editor open with the text
  // selected, keeps the text selected: typing replaces it ...
  ASSERT_TRUE(form.MoveTo(tiebacks::kUnbondedLength, 0));
  QTest::keyClick(KeyTarget(form), Qt::Key_Return);
  ProcessEvents();
  QLineEdit* editor = Editor(form);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(form.Grid()->currentIndex().row(), 1);
  const QPoint end_of_text(editor->width() - 2, editor->height() / 2);
  QTest::mouseClick(editor, Qt::LeftButton, {}, end_of_text);
  EXPECT_EQ(editor->selectedText(), editor->text());
  type_and_enter("7");
  EXPECT_EQ(anchors.CellFloat(tiebacks::kUnbondedLength, 1), 7);

  // ... while a cell clicked a second time is edited: the click places the
  // caret.
  click(tiebacks::kUnbondedLength, 0);
  editor = Editor(form);
  ASSERT_NE(editor, nullptr);
  QTest::mouseClick(editor, Qt::LeftButton, {}, end_of_text);
  type_and_enter("0");
  EXPECT_EQ(anchors.CellFloat(tiebacks::kUnbondedLength, 0), 300);
  EXPECT_TRUE(recorded.messages.empty());
}

// A number typed after the soil list was closed with Escape replaces the
// shown choice. On a real display Escape closes the list alone and leaves
// the caret after the text; the offscreen display passes the key on and
// closes the cell, so the state the list leaves is set here directly.
TEST_F(TableForm, NumberTypedAfterEscapeFromTheSoilListReplacesTheChoice) {
  TTableForm& form = Open(tables.NewSoil);
  form.show();
  ProcessEvents();
  ASSERT_TRUE(form.MoveTo(soil_layers::kSoilType, 0));
  ASSERT_TRUE(form.OpenChoiceList(form.Grid()->currentIndex()));
  QComboBox* list = ChoiceList(form);
  ASSERT_NE(list, nullptr);
  QLineEdit* line = list->lineEdit();
  line->deselect();
  line->end(false);
  QHideEvent hidden;
  QCoreApplication::sendEvent(list->view(), &hidden);
  ProcessEvents();
  ASSERT_EQ(Editor(form), line);
  EXPECT_EQ(line->selectedText(), line->text());
  QTest::keyClicks(line, "4");
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_TRUE(recorded.messages.empty());
  EXPECT_EQ(tables.NewSoil.CellInteger(soil_layers::kSoilType, 0), 4);
}

}  // namespace
}  // namespace kestra
