/*
 * Tests TTableChartForm, the window TTableWindows::Show gives tables that carry a chart, using
 * InputTables reset before each test. Open swaps the form's file chooser and file opener for
 * lambdas. These record the filter string and the opened path in fixture fields and return chosen
 * and opener_works, so Browse and View/Edit run without system dialogs or other programs. Data
 * reaches a table three ways: reading a named file, pasting clipboard text, or typing in the grid.
 * The tests check that table cells, grid, shown row count and chart points agree, and that
 * rejected input leaves the table as it was.
 */
#include "table_chart_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "float_column.h"
#include "input_tables.h"
#include "int_column.h"
#include "line_chart_widget.h"
#include "widget_test_support.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

class TableChartForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from the tables' default contents, so row counts set by one test do not
    // carry into the next.
    tables.Reset();
    ASSERT_TRUE(dir.isValid());
  }

  // The curve of the first p-y curve set and the points of the first
  // moment-EI section.
  TGridTable& Curve() { return *tables.PYCurves2.SubTable(1, 0); }
  TGridTable& MomentEI() { return *tables.MEICurves2.SubTable(2, 0); }

  TTableChartForm& Open(TGridTable& table) {
    // The cast yields null when Show returns a window without a chart; the expectation reports
    // that case.
    auto* form = dynamic_cast<TTableChartForm*>(windows.Show(table));
    EXPECT_NE(form, nullptr);
    // The chooser ignores its parent and caption, keeps the filter string for checking, and
    // returns whatever path the test put in chosen.
    form->SetFileChooser([this](QWidget*, const QString&, const QString& f) {
      filters = f;
      return chosen;
    });
    // The opener records the path and reports success or failure as opener_works says.
    form->SetFileOpener([this](const QString& path) {
      opened = path;
      return opener_works;
    });
    ProcessEvents();
    return *form;
  }

  // Creates or truncates the file in the temporary folder; the write's result is not checked.
  QString Write(const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

  // Names a file and reads it, as the user does.
  void ReadFile(TTableChartForm& form, const QByteArray& content) {
    // Every read uses the same name, curve.txt, so each call overwrites the file of the one
    // before.
    form.FileNameEdit()->setText(Write("curve.txt", content));
    // The Read button is enabled only for an existing file, so this also checks the write created
    // it.
    ASSERT_TRUE(form.BtnRead()->isEnabled());
    form.BtnRead()->click();
    ProcessEvents();
  }

  // Pairs the text of columns 0 and 1 for every row, the two columns a curve has.
  static std::vector<std::pair<std::string, std::string>> Rows(
      const TGridTable& table) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int r = 0; r < table.RowCount(); ++r) {
      rows.emplace_back(table.CellText(0, r), table.CellText(1, r));
    }
    return rows;
  }

  RecordedMessages recorded;
  InputTables tables;
  TTableWindows windows;
  QTemporaryDir dir;
  QString chosen;
  QString filters;
  QString opened;
  bool opener_works = true;
};

TEST_F(TableChartForm, ChartAndFileControlsFollowTheTable) {
  struct Case {
    const char* name;
    TGridTable* table;
    bool chart;
    const char* bottom_title;
    const char* left_title;
  };
  const Case cases[] = {
      {"p-y curve", &Curve(), true, "Lateral Deflection, y (*)",
       "Soil Resistance, p"},
      {"moment-EI points", &MomentEI(), true, "Bending moment",
       "Flexural rigidity"},
      {"p-y curve sets", &tables.PYCurves2, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nine rows make the difference visible: a charted form shows at most 5 rows while the plain
    // curve-set form shows all 9.
    c.table->SetRowCount(9);
    TTableChartForm& form = Open(*c.table);
    EXPECT_EQ(form.Chart1()->isVisible(), c.chart);
    for (QWidget* w : {static_cast<QWidget*>(form.FileNameLabel()),
                       static_cast<QWidget*>(form.FileNameEdit()),
                       static_cast<QWidget*>(form.BtnBrowse()),
                       static_cast<QWidget*>(form.BtnEdit()),
                       static_cast<QWidget*>(form.BtnRead()),
                       static_cast<QWidget*>(form.BtnClip())}) {
      EXPECT_EQ(w->isVisible(), c.chart) << w->objectName().toStdString();
    }
    // Charted forms show min(rows, 5) rows, here 5; the plain form shows every row, here 9.
    EXPECT_EQ(form.RowsShown(), c.chart ? 5 : 9);
    // Layout and titles are checked only for forms that show a chart.
    if (!c.chart) continue;
    EXPECT_EQ(form.Chart1()->BottomTitle(), c.bottom_title);
    EXPECT_EQ(form.Chart1()->LeftTitle(), c.left_title);
    EXPECT_EQ(form.FileNameLabel()->text(), "File Name:");
    EXPECT_EQ(form.BtnClip()->text(), "Paste values from  Clipboard (text)");
    // Chart, grid, row buttons, path line, file buttons, clipboard button.
    const QRect grid = form.Grid()->geometry();
    EXPECT_LT(form.Chart1()->geometry().bottom(), grid.top());
    EXPECT_LT(grid.bottom(), form.BtnAdd()->geometry().top());
    EXPECT_LT(form.BtnAdd()->geometry().bottom(),
              form.FileNameEdit()->geometry().top());
    EXPECT_LT(form.FileNameEdit()->geometry().bottom(),
              form.BtnRead()->geometry().top());
    EXPECT_EQ(form.BtnBrowse()->geometry().top(),
              form.BtnRead()->geometry().top());
    EXPECT_LT(form.BtnBrowse()->geometry().right(),
              form.BtnEdit()->geometry().left());
    EXPECT_LT(form.BtnEdit()->geometry().right(),
              form.BtnRead()->geometry().left());
    EXPECT_EQ(form.BtnClip()->geometry().right(),
              form.BtnRead()->geometry().right());
    EXPECT_LT(form.BtnRead()->geometry().bottom(),
              form.BtnClip()->geometry().top());
    // Below the clipboard button comes the comments label when it is visible, otherwise the
    // window's bottom edge.
    EXPECT_LT(form.BtnClip()->geometry().bottom(),
              form.LblComments()->isVisible()
                  ? form.LblComments()->geometry().top()
                  : form.height());
    EXPECT_GE(form.width(), form.Chart1()->geometry().right());
    // Adding rows stops growing the window at five rows.
    form.BtnAddClick();
    EXPECT_EQ(form.RowsShown(), 5);
  }
  // BoundCond has no chart, so Show returns a plain form and the cast gives null.
  EXPECT_EQ(dynamic_cast<TTableChartForm*>(windows.Show(tables.BoundCond)),
            nullptr)
      << "plain tables keep the plain window";
}

TEST_F(TableChartForm, FileCommandsNeedAnExistingFile) {
  TTableChartForm& form = Open(Curve());
  EXPECT_FALSE(form.BtnEdit()->isEnabled());
  EXPECT_FALSE(form.BtnRead()->isEnabled());
  EXPECT_TRUE(form.BtnBrowse()->isEnabled());
  EXPECT_TRUE(form.BtnClip()->isEnabled());

  // Read stays disabled for a file that does not exist and for a path that names a folder.
  form.FileNameEdit()->setText(dir.filePath("none.txt"));
  EXPECT_FALSE(form.BtnRead()->isEnabled());
  form.FileNameEdit()->setText(dir.path());
  EXPECT_FALSE(form.BtnRead()->isEnabled()) << "a folder is not a file";

  // Browse takes the chooser's returned path into the field, which enables View/Edit and Read.
  chosen = Write("points.dat", "0 0\n");
  form.BtnBrowse()->click();
  EXPECT_EQ(form.FileNameEdit()->text(), chosen);
  EXPECT_TRUE(form.BtnEdit()->isEnabled());
  EXPECT_TRUE(form.BtnRead()->isEnabled());
  EXPECT_EQ(filters, "Text Files (*.txt);;Data Files (*.dat);;All Files (*)");

  // Cancelling the dialog keeps the path.
  chosen.clear();
  form.BtnBrowse()->click();
  EXPECT_EQ(form.FileNameEdit()->text(), dir.filePath("points.dat"));
}

TEST_F(TableChartForm, ViewEditOpensTheFileOrSaysItCannot) {
  TTableChartForm& form = Open(Curve());
  const QString path = Write("curve.txt", "0 0\n");
  form.FileNameEdit()->setText(path);
  form.BtnEdit()->click();
  EXPECT_EQ(opened, path);
  EXPECT_TRUE(recorded.messages.empty());

  // When the opener reports failure, View/Edit shows one message instead.
  opener_works = false;
  form.BtnEdit()->click();
  EXPECT_EQ(recorded.messages,
            std::vector<std::string>{
                "An error occurred in running the Word Processor"});
}

TEST_F(TableChartForm, ReadingAFileReplacesTheRows) {
  struct Case {
    const char* name;
    int rows_before;
    QByteArray content;
    std::vector<std::pair<std::string, std::string>> want;
  };
  // The first case reads a title line with no numbers, which is skipped, and grows 2 rows to 3.
  // The second reads CR LF lines and cuts 5 rows to 3.
  const Case cases[] = {
      {"title line skipped, rows appended", 2,
       "y (in)   p (lbs/in)\n0 0\n0.5 100\n1 150\n",
       {{"0", "0"}, {"0.5", "100"}, {"1", "150"}}},
      {"surplus rows deleted", 5, "1 10\r\n2 20\r\n3 30\r\n",
       {{"1", "10"}, {"2", "20"}, {"3", "30"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridTable& curve = Curve();
    curve.SetRowCount(c.rows_before);
    // Clearing the changed flag first lets the check below show that the read itself marked the
    // table changed.
    curve.ResetChanged();
    TTableChartForm& form = Open(curve);
    ReadFile(form, c.content);
    EXPECT_TRUE(recorded.messages.empty());
    EXPECT_EQ(Rows(curve), c.want);
    EXPECT_TRUE(curve.Changed());
    // The grid, the window and the chart show the rows read.
    EXPECT_EQ(form.Grid()->rowCount(), 3);
    // Row 2, column 1 is the last row's second value: 150 in the first case, 30 in the second.
    EXPECT_EQ(form.Grid()->item(2, 1)->text(),
              QString::fromStdString(c.want[2].second));
    EXPECT_EQ(form.RowsShown(), 3);
    EXPECT_EQ(form.Chart1()->Curve().points.size(), 3u);
    // The form is closed and its events handled before the next case opens the same table again.
    form.close();
    ProcessEvents();
  }
}

TEST_F(TableChartForm, ReadingStopsAtMaxRows) {
  TGridTable& curve = Curve();
  ASSERT_EQ(curve.MaxRows(), 17);
  TTableChartForm& form = Open(curve);
  QByteArray content;
  for (int i = 1; i <= 20; ++i) content += QByteArray::number(i) + " 5\n";
  ReadFile(form, content);
  EXPECT_EQ(curve.RowCount(), 17);
  EXPECT_EQ(curve.CellText(0, 16), "17");
  EXPECT_FALSE(form.BtnAdd()->isEnabled());
}

TEST_F(TableChartForm, UnreadableOrEmptyFileChangesNothing) {
  TGridTable& curve = Curve();
  curve.SetRowCount(3);
  curve.SetCellText(1, 2, "42");
  const auto before = Rows(curve);
  TTableChartForm& form = Open(curve);

  // No line has exactly two numbers: "y p" and the text line have none and "1 2 3" has three, so
  // one message is shown and nothing is read.
  ReadFile(form, "y p\nno numbers here\n1 2 3\n");
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0],
            "No values were read: no line holds exactly 2 numbers.");

  // The file goes after the button was enabled.
  const QString path = form.FileNameEdit()->text();
  // The file is removed while Read is still enabled; clicking then reports the path, disables Read
  // and keeps the rows.
  QFile::remove(path);
  form.BtnRead()->click();
  ASSERT_EQ(recorded.messages.size(), 2u);
  EXPECT_EQ(recorded.messages[1], "The file \"" + path.toStdString() +
                                      "\" cannot be opened. The table is "
                                      "unchanged.");
  EXPECT_FALSE(form.BtnRead()->isEnabled());
  EXPECT_EQ(Rows(curve), before);
}

TEST_F(TableChartForm, PastingFromTheClipboard) {
  struct Case {
    const char* name;
    QString text;
  };
  // The same three points in four line-end styles; the spreadsheet case has no title line, and all
  // must give the same rows.
  const Case cases[] = {
      {"CR", "y p\r0 0\r0.5 100\r1 150"},
      {"CR LF", "y p\r\n0 0\r\n0.5 100\r\n1 150\r\n"},
      {"LF", "y p\n0 0\n0.5 100\n1 150\n"},
      {"tabs from a spreadsheet", "0\t0\n0.5\t100\n1\t150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridTable& curve = Curve();
    curve.SetRowCount(2);
    TTableChartForm& form = Open(curve);
    QGuiApplication::clipboard()->setText(c.text);
    form.BtnClip()->click();
    ProcessEvents();
    EXPECT_TRUE(recorded.messages.empty());
    EXPECT_EQ(Rows(curve),
              (std::vector<std::pair<std::string, std::string>>{
                  {"0", "0"}, {"0.5", "100"}, {"1", "150"}}));
    form.close();
    ProcessEvents();
  }
}

TEST_F(TableChartForm, NoTextOnTheClipboard) {
  TGridTable& curve = Curve();
  const auto before = Rows(curve);
  TTableChartForm& form = Open(curve);
  // The clipboard takes ownership of the mime data, so it is not deleted here.
  auto* image_only = new QMimeData;
  image_only->setImageData(QImage(4, 4, QImage::Format_RGB32));
  QGuiApplication::clipboard()->setMimeData(image_only);
  // An image with no text and an empty clipboard each give the same message, two in all, and the
  // rows stay unchanged.
  form.BtnClip()->click();
  QGuiApplication::clipboard()->clear();
  form.BtnClip()->click();
  EXPECT_EQ(recorded.messages,
            std::vector<std::string>(2, "There is no text on the Clipboard"));
  EXPECT_EQ(Rows(curve), before);
}

// A value a column rejects leaves the whole table as it was, not the rows
// before the bad line read and the rest not.
TEST_F(TableChartForm, RejectedValueLeavesTheTableAsItWas) {
  // Builds a table with an integer column limited to 0 to 10 and a float column, with its chart
  // shown and file reading on, so it gets a chart form.
  TableRegistry registry;
  TGridTableChart table(registry);
  table.SetCaption("Points");
  table.SetMaxRows(10);
  table.AddColumn(std::make_unique<TIntColumn>(
      std::vector<std::string>{"Node"}, 0, 0, 10));
  table.AddColumn(std::make_unique<TFloatColumn>(
      std::vector<std::string>{"Load"}, "F", 0));
  ChartParameters chart;
  chart.show_chart = true;
  table.SetChart(chart);
  table.SetGetDataFromFile(true);
  table.SetRowCount(1);
  table.SetCellText(1, 0, "7");

  TTableChartForm& form = Open(table);
  // The third line's 20 is outside 0 to 10. The two lines before it are valid, yet the table keeps
  // its single original row of 0 and 7.
  QGuiApplication::clipboard()->setText("1 5\n2 6\n20 7\n3 8\n");
  form.BtnClip()->click();
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0],
            "Entry must be between 0 and 10.\rNo values were read.");
  EXPECT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.CellText(0, 0), "0");
  EXPECT_EQ(table.CellText(1, 0), "7");
  EXPECT_EQ(form.Grid()->rowCount(), 1);
  form.close();
  ProcessEvents();
}

TEST_F(TableChartForm, PendingRejectedEntryStopsTheRead) {
  TGridTable& curve = Curve();
  const auto before = Rows(curve);
  TTableChartForm& form = Open(curve);
  // An editor is opened on a cell and given "2x" without committing, so the paste must first try
  // to commit that entry.
  ASSERT_TRUE(form.MoveTo(0, 0));
  QTableWidget* grid = form.Grid();
  grid->edit(grid->currentIndex());
  auto editors = grid->viewport()->findChildren<QLineEdit*>();
  ASSERT_FALSE(editors.empty());
  // Only the visible editor is the open one; hidden ones may linger from closed cells.
  for (QLineEdit* editor : editors) {
    if (editor->isVisible()) editor->setText("2x");
  }
  QGuiApplication::clipboard()->setText("1 1\n2 2\n3 3\n");
  form.BtnClip()->click();
  ASSERT_EQ(recorded.messages.size(), 1u);
  // The pending entry's rejection stops the paste before any clipboard line is read.
  EXPECT_EQ(recorded.messages[0], "2x is not a valid number.");
  EXPECT_EQ(Rows(curve), before);
}

TEST_F(TableChartForm, ChartFollowsTheStoredCells) {
  TGridTable& curve = Curve();
  TTableChartForm& form = Open(curve);
  ASSERT_TRUE(form.MoveTo(1, 1));
  QTableWidget* grid = form.Grid();
  grid->edit(grid->currentIndex());
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>()) {
    if (e->isVisible()) editor = e;
  }
  ASSERT_NE(editor, nullptr);
  // The redraw count is taken before the key so that any increase shows the digit caused a redraw.
  const int redraws = form.Chart1()->Redraws();
  QTest::keyClick(editor, Qt::Key_7);
  EXPECT_GT(form.Chart1()->Redraws(), redraws) << "redrawn on a digit key";
  // Typed but not committed: the chart still shows the stored value.
  EXPECT_EQ(form.Chart1()->Curve().points[1].second, 0);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(curve.CellText(1, 1), "7");
  EXPECT_EQ(form.Chart1()->Curve().points[1].second, 7);
}

// Three moments 0, 100 and 200 all with EI 2e9 make a flat curve.
TEST_F(TableChartForm, EqualEIDrawsInsideAFixedAxis) {
  TGridTable& section = MomentEI();
  section.SetRowCount(3);
  for (int r = 0; r < 3; ++r) {
    section.SetCellText(0, r, std::to_string(100 * r));
    section.SetCellText(1, r, "2e9");
  }
  TTableChartForm& form = Open(section);
  const ChartCurve& curve = form.Chart1()->Curve();
  ASSERT_EQ(curve.points.size(), 3u);
  // The chart draws point 1 at 2.002e9 rather than the stored 2e9. The left axis is fixed at 1.8e9
  // to 2.2e9, a tenth below and above 2e9.
  EXPECT_DOUBLE_EQ(static_cast<double>(curve.points[1].second), 2.002e9);
  EXPECT_DOUBLE_EQ(static_cast<double>(curve.points[2].second), 2e9);
  EXPECT_DOUBLE_EQ(static_cast<double>(form.Chart1()->Scale().left.Min), 1.8e9);
  EXPECT_DOUBLE_EQ(static_cast<double>(form.Chart1()->Scale().left.Max), 2.2e9);
  // The stored values stay as typed.
  EXPECT_EQ(section.CellText(1, 1), "2000000000");
  // It draws without trouble.
  EXPECT_FALSE(form.grab().isNull());

  // One different value and the axis scales itself again.
  section.SetCellText(1, 2, "3e9");
  // With EI no longer equal, the fixed axis is gone and point 1 is drawn at its stored 2e9.
  EXPECT_FALSE(form.Chart1()->Curve().fixed_left.has_value());
  EXPECT_EQ(form.Chart1()->Curve().points[1].second, 2e9);
}

}  // namespace
}  // namespace kestra
