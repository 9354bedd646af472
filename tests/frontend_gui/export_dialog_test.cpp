/*
 * Tests the dialog that writes ticked graph plots to an .xlsx workbook. The fixture replaces the
 * dialog's file chooser, file opener and open offer with callbacks that record what they were
 * asked. It activates the dialog with three one-line graphs, each with an enabling flag. Entries
 * reads back every list item's caption, enabled state and checked state, so expectations compare
 * whole lists. The last test goes through the main window's ExportExcel command: a zero-delay
 * timer reads the visible dialog's list and closes it with Button4, and only then is the command
 * triggered.
 */
#include "export_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "main_form.h"
#include "plot_data.h"
#include "widget_test_support.h"
#include "zip_parts.h"

namespace kestra {
namespace {

using testing::ProcessEvents;
using testing::RecordedMessages;

// One list item as the user sees it; the defaulted == lets whole vectors be compared, and PrintTo
// below names the items of a failed comparison.
struct EntryState {
  QString caption;
  bool enabled;
  bool checked;
  bool operator==(const EntryState&) const = default;
};

// Reads items in list order: enabled from the ItemIsEnabled flag, checked only for Qt::Checked, so
// a partly checked item counts as unchecked.
std::vector<EntryState> Entries(const TDlgExport& dialog) {
  std::vector<EntryState> entries;
  const QListWidget* list = dialog.CheckListBoxPlots();
  for (int i = 0; i < list->count(); ++i) {
    const QListWidgetItem* item = list->item(i);
    entries.push_back({item->text(), (item->flags() & Qt::ItemIsEnabled) != 0,
                       item->checkState() == Qt::Checked});
  }
  return entries;
}

// Found by GoogleTest through argument-dependent lookup, so a failure prints "caption enabled
// checked" instead of raw bytes.
void PrintTo(const EntryState& e, std::ostream* os) {
  *os << e.caption.toStdString() << (e.enabled ? " enabled" : " disabled")
      << (e.checked ? " checked" : " unchecked");
}

class ExportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i < 3; ++i) {
      // The cast only matches the vector's index type; each graph gets one line of two points so
      // it has data to export.
      TLine& line = graphs[static_cast<size_t>(i)].Line(CurveGroup::Lines, 0);
      line.Points = {{0, 0}, {1.5, 2}};
    }
    // Counts the chooser's calls and returns whatever answer holds when Generate asks for a name.
    dialog.ChooseFileName = [this] {
      ++choices;
      return answer;
    };
    dialog.OpenFile = [this](const QString& path) {
      opened.append(path);
      return true;
    };
    dialog.OfferToOpen = [this](const QString& message) {
      offers.append(message);
      return open_answer;
    };
    // The second graph's flag is false, so its entry is listed disabled.
    dialog.FormActivate({{&graphs[0], true}, {&graphs[1], false}, {&graphs[2], true}});
  }

  // Built by an immediately invoked lambda so each graph already has one slot in CurveGroup::Lines
  // before SetUp fills it.
  std::vector<TGraphPlot> graphs = [] {
    std::vector<TGraphPlot> g = {{"p-y Curves", "Depth "},
                                 {"Deflection vs Depth", "Load #"},
                                 {"Shear vs Depth", "Load #"}};
    for (TGraphPlot& plot : g) plot.SetLineCount(CurveGroup::Lines, 1);
    return g;
  }();
  QTemporaryDir dir;
  TDlgExport dialog;
  QString answer;
  int choices = 0;
  QStringList opened;
  QStringList offers;
  // What the open offer answers; the tests set it per click to decline or accept.
  bool open_answer = true;
  RecordedMessages recorded;
};

TEST_F(ExportDialog, TextsAndNames) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export to Excel"));
  QStringList labels;
  // The expected list also fixes the labels' order among the dialog's children.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels.append(label->text());
  EXPECT_EQ(labels,
            QStringList({"The ticked plots are written to an Excel workbook (.xlsx).",
                         "Please wait until all the data has been exported to Excel.",
                         "The workbook is saved where you choose; it can be opened afterwards."}));
  EXPECT_EQ(dialog.CheckListBoxPlots()->objectName(), QStringLiteral("CheckListBoxPlots"));
  const std::pair<QPushButton*, const char*> buttons[] = {
      {dialog.Button1(), "Select All"},
      {dialog.Button2(), "Unselect All"},
      {dialog.Button3(), "Generate Excel File"},
      {dialog.Button4(), "Close Window"}};
  for (const auto& [button, text] : buttons) EXPECT_EQ(button->text(), QString::fromLatin1(text));
}

// An entry is usable exactly when its graph's command is; the selection
// buttons leave the others alone, and Generate needs a checked entry.
TEST_F(ExportDialog, EnablingRules) {
  const EntryState py{"p-y Curves", true, true}, def_off{"Deflection vs Depth", false, false},
      shear{"Shear vs Depth", true, true};
  EXPECT_EQ(Entries(dialog), (std::vector<EntryState>{py, def_off, shear}));
  EXPECT_TRUE(dialog.Button3()->isEnabled());

  // Unselect All unchecks only the enabled entries; the disabled one was unchecked already and
  // stays so, and with nothing checked Generate is disabled.
  dialog.Button2()->click();
  EXPECT_EQ(Entries(dialog), (std::vector<EntryState>{{"p-y Curves", true, false}, def_off,
                                                      {"Shear vs Depth", true, false}}));
  EXPECT_FALSE(dialog.Button3()->isEnabled());

  // Ticking one entry by hand enables Generate again.
  dialog.CheckListBoxPlots()->item(2)->setCheckState(Qt::Checked);
  EXPECT_TRUE(dialog.Button3()->isEnabled());
  dialog.CheckListBoxPlots()->item(2)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(dialog.Button3()->isEnabled());

  // Select All checks only enabled entries, so the deflection graph stays unchecked.
  dialog.Button1()->click();
  EXPECT_EQ(Entries(dialog), (std::vector<EntryState>{py, def_off, shear}));
  EXPECT_TRUE(dialog.Button3()->isEnabled());

  // Reopening refills the list from the commands.
  dialog.FormActivate({{&graphs[0], false}, {&graphs[1], false}});
  EXPECT_EQ(Entries(dialog), (std::vector<EntryState>{{"p-y Curves", false, false}, def_off}));
  EXPECT_FALSE(dialog.Button3()->isEnabled());
  dialog.Button1()->click();
  EXPECT_FALSE(dialog.Button3()->isEnabled());
}

TEST_F(ExportDialog, GenerateWritesAndOpensTheWorkbook) {
  // Cancelled: nothing written, opened or shown.
  dialog.Button3()->click();
  EXPECT_EQ(choices, 1);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(recorded.messages.empty());

  // Unticking p-y leaves the shear graph as the only checked, enabled entry.
  dialog.CheckListBoxPlots()->item(0)->setCheckState(Qt::Unchecked);
  answer = dir.filePath(QStringLiteral("plots.xlsx"));
  // Declined: written, said where, not opened.
  open_answer = false;
  dialog.Button3()->click();
  EXPECT_TRUE(opened.isEmpty());
  open_answer = true;
  // Accepted: the written workbook's path is passed to the opener once.
  dialog.Button3()->click();
  EXPECT_EQ(opened, QStringList{answer});
  // The offer shows the path with native separators and is the same text for both clicks.
  const QString offer = QStringLiteral("Export to Excel Completed\nThe workbook was written to\n") +
                        QDir::toNativeSeparators(answer) +
                        QStringLiteral("\nDo you want to open it now?");
  EXPECT_EQ(offers, QStringList({offer, offer}));
  EXPECT_TRUE(recorded.messages.empty());
  std::ifstream in(answer.toStdString(), std::ios::binary);
  std::vector<ZipPart> parts;
  std::string error;
  // The workbook is a zip; ReadZipParts splits it into named parts so the workbook and
  // shared-strings XML can be searched as text.
  ASSERT_TRUE(ReadZipParts(std::string(std::istreambuf_iterator<char>(in), {}), &parts, &error))
      << error;
  // Only the checked, enabled graph: the shear graph as Page_1.
  std::string workbook, strings;
  for (const ZipPart& p : parts) {
    if (p.Name == "xl/workbook.xml") workbook = p.Data;
    if (p.Name == "xl/sharedStrings.xml") strings = p.Data;
  }
  // A sheet named Plot_1 is present, and the unticked p-y graph's caption is absent from the
  // shared strings.
  EXPECT_NE(workbook.find("name=\"Plot_1\""), std::string::npos);
  EXPECT_EQ(workbook.find("name=\"Page_2\""), std::string::npos);
  EXPECT_NE(strings.find("Shear vs Depth"), std::string::npos);
  EXPECT_EQ(strings.find("p-y Curves"), std::string::npos);
}

TEST_F(ExportDialog, FailedWriteIsShownAndNotOpened) {
  // The path lies inside a folder that does not exist, so the write fails; one message names the
  // failure and the folder, and nothing is opened.
  answer = dir.filePath(QStringLiteral("missing/plots.xlsx"));
  dialog.Button3()->click();
  EXPECT_TRUE(opened.isEmpty());
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_NE(recorded.messages[0].find("could not be written"), std::string::npos);
  EXPECT_NE(recorded.messages[0].find("missing"), std::string::npos);
}

// The menu command lists the seven graphs in export order with the Graphics
// menu's enabling, computed when the command runs.
TEST(ExportCommand, ListsTheGraphsOfTheMainWindow) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Returns the previous current folder, restored once the form is gone.
  const QString previous = testing::UseScratchFolder(dir);
  RecordedMessages recorded;
  {
    TMainForm form;
    form.ChooseOpenName = [] { return std::pair<QString, int>(); };
    const QString input = dir.filePath(QStringLiteral("wall.ks5d"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRA_EXAMPLES "/cantilever-sand.ks5d"), input));
    // The copy keeps the example's file mode; owner read-write lets the form write beside and over
    // it.
    QFile(input).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // One block, no p-y curves, three result rows.
    QFile plot(dir.filePath(QStringLiteral("wall.ks5p")));
    ASSERT_TRUE(plot.open(QIODevice::WriteOnly));
    plot.write("2\n0 1 1 0\n120 2 2 0\n1\n0\n1\n3 0\n"
               "0 0.5 0 0 0\n60 0.2 24000 1500 30\n120 0 0 0 0\n");
    plot.close();
    form.OpenFileName(input);
    ASSERT_TRUE(form.PlotDataLoaded());
    // UpdateMenu computes the Graphics menu's enabling from the loaded plot data; the command's
    // own computation is then compared with it.
    form.UpdateMenu(form.Menu(QStringLiteral("GraphicsMenu")));

    const auto run = [&form] {
      auto seen = std::make_shared<std::vector<EntryState>>();
      // Captured through a shared pointer so the timer's copy and the value returned after
      // ProcessEvents refer to the same list.
      QTimer::singleShot(0, [seen] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (auto* d = qobject_cast<TDlgExport*>(w); d && d->isVisible()) {
            *seen = Entries(*d);
            d->Button4()->click();
          }
        }
      });
      form.Action(QStringLiteral("ExportExcel"))->trigger();
      ProcessEvents();
      return *seen;
    };
    // p-y is the only entry listed disabled and unchecked, since the plot data hold no p-y curves.
    EXPECT_EQ(run(), (std::vector<EntryState>{{"p-y Curves", false, false},
                                              {"Deflection vs Depth", true, true},
                                              {"Shear vs Depth", true, true},
                                              {"Moment vs Depth", true, true},
                                              {"Net Reaction vs Depth", true, true},
                                              {"Earth Pressure Distribution", true, true},
                                              {"Earth Pressure Combined", true, true}}));

    // Without the plot data file nothing is offered, though the menu was
    // last computed with it.
    QFile::remove(plot.fileName());
    const std::vector<EntryState> after = run();
    ASSERT_EQ(after.size(), 7u);
    for (const EntryState& e : after) EXPECT_FALSE(e.enabled) << e.caption.toStdString();
  }
  // The form was destroyed at the end of the block; its queued deletions run before the working
  // folder goes back.
  ProcessEvents();
  QDir::setCurrent(previous);
}

}  // namespace
}  // namespace kestra
